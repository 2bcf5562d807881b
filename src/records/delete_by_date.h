#pragma once

#include "ledger/model.h"

#include <QList>

#include <utility>

// Deleting the records before, after or on a date, inside a range of dates or outside it.
// What goes before the first date is first folded into the initial amounts of the assets
// and liabilities, so that their balances over the records left stay as they were.

// The segments of the panel, in its order.
enum class DeleteChoice { Before = 0, After = 1, On = 2, Inside = 3, Outside = 4 };
inline constexpr int kDeleteChoices = 5;

// The day number (yyyyMMdd as an integer) of a date as the panel's date fields show it.
inline int dayNumberOf(const QDate& date)
{
    return date.isValid() ? date.year() * 10000 + date.month() * 100 + date.day() : 0;
}

// Whether the choice deletes a record of day number `day`; `first` and `second` are the
// day numbers of the two dates (the second only counts for a range).
bool deletesDay(DeleteChoice choice, int first, int second, int day);

// A range whose first date comes after its second is refused: it would delete nothing
// inside it, and everything outside it.
bool isReversedRange(DeleteChoice choice, int first, int second);

struct DeleteByDateInput {
    const QList<Record>& records;
    const QList<Account>& accounts;
    DeleteChoice choice = DeleteChoice::Before;
    int first = 0;  // day number of the first date
    int second = 0;  // of the second date
};

struct DeleteByDatePlan {
    QList<int> deleted;  // positions in the records, ascending; locked records too
    // The initial amounts the fold changes: the account's position and its new amount.
    QList<std::pair<int, double>> amounts;
    qsizetype folded = 0;  // records whose amounts went into the initial amounts
    int lastFoldedDay = 0;  // the latest day number among them; 0 when none
    bool lockedDeleted = false;
};

// What a deletion removes and what it folds. The fold adds, for every deleted record
// before the first date whose "Account2" is an asset or a liability, the record's signed
// amount to each of its accounts that is an asset or a liability, in the records' order;
// records whose accounts no account of the chart names are left out of it.
DeleteByDatePlan planDeleteByDate(const DeleteByDateInput& input);

// Every account's initial amount once the plan is carried out, in the chart's order.
QList<double> initialAmountsAfter(const QList<Account>& accounts, const DeleteByDatePlan& plan);
