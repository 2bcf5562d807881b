#pragma once

#include "ledger/model.h"

#include <QStringList>

#include <algorithm>
#include <optional>

// The changes made to a ledger's chart of accounts that reach its records and budgets.
// Each works on the ledger's arrays in place.

// The first "<prefix><i>" (i = 1, 2, …) not in `taken`.
QString firstFreeName(const QString& prefix, const QStringList& taken);

// Moving one row of a list by drag: dropped above position `to` (0 … size), the row at
// `from` moves there. Dropping a row on its own place or just below it moves nothing.
template <typename T>
bool moveRow(QList<T>& list, int from, int to)
{
    if (from < 0 || from >= list.size() || to < 0 || to == from || to == from + 1)
        return false;
    T element = list.takeAt(from);
    const int target = from < to ? to - 1 : to;
    list.insert(std::min<qsizetype>(target, list.size()), std::move(element));
    return true;
}

// Accounts.
// Regroups the chart by type (A, L, I, E, each in its order; accounts of other types follow) and,
// for `typePosition` 1 to 4, adds "新科目%i" at the end of that type's group. Returns the
// new account's index, or -1 when none was added.
int addAccount(QList<Account>& accounts, int typePosition);
// Removes the account, every record that names it and every budget entry for it.
void deleteAccount(QList<Account>& accounts, QList<Record>& records, QList<DateScope>& scopes, int index);
// Gives the account a new name, rewriting the records and budgets that name it. Returns
// the refusal for the status line, or nothing when the rename was made.
std::optional<QString> renameAccount(QList<Account>& accounts, QList<Record>& records, QList<DateScope>& scopes,
                                     int index, const QString& name);
// "Date1" or "Date2" of a scope.
using ScopeDateField = std::optional<QDateTime> DateScope::*;
