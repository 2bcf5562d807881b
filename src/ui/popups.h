#pragma once

#include "ledger/model.h"

#include <QComboBox>

// Pop-up buttons whose items are names from the ledger. A pop-up sizes itself to its
// widest item, so an item shows its title cut to DisplayLength::Title (the full title in
// its tool tip); the full title is kept as the item's data, and that is what the program
// reads back and looks for.

void addTitle(QComboBox* popup, const QIcon& icon, const QString& title);
// The full title of an item, also of one added without addTitle().
QString titleAt(const QComboBox* popup, int index);
QString currentTitle(const QComboBox* popup);

// Selects the item with this title, or none when the pop-up has no such item (a pop-up
// button selecting a title it lacks shows nothing).
void selectTitle(QComboBox* popup, const QString& title);

// The two account pop-ups of a record, emptied and filled from the chart of accounts: the
// first offers every account (expenses, income, assets, liabilities, each type set apart
// from the next), the second the assets and the liabilities.
void fillRecordAccountPopups(QComboBox* first, QComboBox* second, const QList<Account>& accounts);
