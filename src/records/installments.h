#pragma once

#include "records/entry_form.h"

#include <QList>

// A purchase paid in installments, or any repeating payment: one record of the entry form
// made into a series of records at regular dates.

// The items of the unit pop-up, in its order.
enum class InstallmentUnit { Years = 0, Months = 1, Days = 2 };

// What happens to a date that falls on a Saturday or a Sunday.
enum class WeekendRule {
    Stay,
    FollowingMonday,  // both days move to the Monday after
    PrecedingFriday,  // both days move to the Friday before
    NearestWeekday,  // Saturday to Friday, Sunday to Monday
};

// The count and the step lie between 1 and 99; anything else typed (or no number) is 1.
inline constexpr int kMaxInstallments = 99;
int correctedInstallmentValue(const QString& typed);

// Of the three weekend buttons, the first one that is on decides.
WeekendRule weekendRule(bool followingMonday, bool precedingFriday, bool nearestWeekday);

// The base dates d(1) to d(count). Days keep the time of day; years and months keep the
// day of the month of the date before, at 00:00, and a day the month lacks carries over
// into the next month (31 January and a month: 2 or 3 March).
QList<QDateTime> installmentBaseDates(const QDateTime& first, InstallmentUnit unit, int step, int count);

// The date a record takes for a base date: off the weekend as the rule says. The weekday
// is the Gregorian one of the local date.
QDateTime offWeekend(const QDateTime& date, WeekendRule rule);

// What each record of the series carries of the amount typed.
enum class InstallmentAmount {
    Full,  // every record the whole amount (a repeating payment)
    Split,  // the amount shared out over the records (a purchase paid in installments)
};

// The amount shared out over `count` records: every share cut (towards zero) to
// `decimals` places, and what is left over added to the first, so the shares add up to
// the amount exactly. 1,000 over 3 records without decimals: 334, 333, 333.
QList<double> splitInstallmentAmount(double amount, int count, int decimals);

struct InstallmentsInput {
    EntryForm form;  // as for adding one record
    InstallmentUnit unit = InstallmentUnit::Months;
    int count = 1;  // N, already corrected
    int step = 1;  // k, already corrected
    WeekendRule rule = WeekendRule::Stay;
    InstallmentAmount amount = InstallmentAmount::Full;
};

// The amount of each record of the series, the first first: the amount typed in the form,
// whole or shared out in the decimals the ledger shows.
QList<double> installmentAmounts(const InstallmentsInput& input);

// The records of the series, in date order: each with the full amount typed or its share
// (in the decimals the ledger shows), the remark numbered "%@ (%i/%i)", the photo on every
// record and the invoice number on the first only.
QList<Record> buildInstallments(const InstallmentsInput& input);
