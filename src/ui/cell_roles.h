#pragma once

#include <Qt>

// What the program's list models answer beyond Qt's own roles, so that the cells and
// views draw from any list: the record list, the search results, the download list.
namespace CellRole {
// What a cell draws: a date (QDateTime), a full account name, an amount (double), a note
// as "line item\nremark", or a flag. Every list model's raw role.
inline constexpr int Value = Qt::UserRole + 1;
// The kind of row (RowKind), answered by every column of the row.
inline constexpr int Row = Qt::UserRole + 2;
// A record's tag colour, 0 to 6.
inline constexpr int TagColor = Qt::UserRole + 3;
// An accounts-list row's budget (double); nothing when it has none.
inline constexpr int Budget = Qt::UserRole + 4;
// A note's two lines as a note cell shows them, each already cut for a cell: the line
// item and the first line of the remark (QStringList). Without it the cell splits Value.
inline constexpr int NoteLines = Qt::UserRole + 5;
// An accounts-list row's type, 0 to 3 for assets, liabilities, income and expenses.
inline constexpr int AccountType = Qt::UserRole + 6;
// Of a horizontal header section: the identifier of the column ("Date", "Amount1", …).
inline constexpr int ColumnKey = Qt::UserRole + 7;
}  // namespace CellRole

enum class RowKind {
    Record,  // also a search result or a downloaded row
    Previous,  // the balance brought forward, first in the record list
    Budget,  // the chosen account's budget, last in the record list
    Account,
    Header,  // a type's header in the accounts list
    Separator,
};
