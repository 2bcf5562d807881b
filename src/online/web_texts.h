#pragma once

#include "ledger/model.h"

#include <QList>
#include <QString>

// Texts for the web bookkeeping service's settings pages, pasted there so that both sides
// name accounts and line items alike.
namespace WebTexts {

// Every account's full name, in the chart's order, one a line, each line ended by "\n".
QString accountsText(const QList<Account>& accounts);

// Every note-list entry, account by account: the account's full name, a space and the
// entry's text with its line breaks removed, each line ended by "\n".
QString notesText(const QList<Account>& accounts);

}  // namespace WebTexts
