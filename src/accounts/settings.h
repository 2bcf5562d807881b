#pragma once

#include "accounts/amount_format.h"
#include "ledger/chart_edits.h"
#include "ledger/model.h"

#include <QStringList>

// The changes the settings panel makes to a ledger's chart of accounts, date scopes,
// budgets and note lists. Each works on the ledger's arrays in place.

// Whether hiding one more account would still leave one shown.
bool canHideAnother(const QList<Account>& accounts);

// Date scopes.
// The "Day" of a relative scope by the position of its pop-up.
qint64 relativeScopeDays(int position);
// Month and year scopes for position 1 (this month), 2 (this year), 3 (each month of this
// year); nothing for other positions. Dates are local midnight.
QList<DateScope> generatedScopes(int position, const QDateTime& now);

// Whether a scope's list cell may take the edit (names must not be empty, separators keep
// theirs, relative scopes have no dates).
bool canEditScope(const DateScope& scope, const QString& key, const QVariant& value);

// Budgets.
struct BudgetMenuItem {
    QString title;  // empty for the pull-down's title item; "-" when nothing is left
    QString image;  // "new", "type1" … "type4"
    bool separator = false;
};
// The names that can still get a budget in `budget`, grouped E, I, A, L.
QList<BudgetMenuItem> budgetMenu(const QList<Account>& accounts, const QList<BudgetEntry>& budget);
// "收入總和: %@  支出總和: %@" over the account entries (type-level ones are left out).
QString budgetSums(const QList<BudgetEntry>& budget, const AmountFormat& format);
