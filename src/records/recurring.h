#pragma once

#include "ledger/model.h"

#include <QList>
#include <optional>

// The calendar of recurring records: when a schedule's occurrences fall, which of them are
// due, and the records they make. Pure functions over a schedule and the day.

// One occurrence of a schedule: its place in the rhythm (0 for the first) and its date,
// already off the weekend as the schedule says.
struct Occurrence {
    int index = 0;
    QDateTime date;
    int day = 0;  // day number of date
    bool operator==(const Occurrence&) const = default;
};

// The date of occurrence `index`, whether or not the schedule's end allows it. Months and
// years count from the first date, so 31 January runs 28 (29) February, 31 March, 30 April,
// and 29 February falls on 28 February in the years without one.
QDateTime occurrenceDate(const Schedule& schedule, int index);
// Whether occurrence `index` lies within the schedule's end.
bool withinEnd(const Schedule& schedule, int index);

// Occurrences due on or before `today` (a day number) that were neither added nor skipped,
// in date order; at most `limit` of them. A paused schedule has none.
QList<Occurrence> dueOccurrences(const Schedule& schedule, int today, int limit = 1000);
// The next occurrence not yet added or skipped, however far ahead; none once the schedule
// has ended.
std::optional<Occurrence> nextOccurrence(const Schedule& schedule);

// Marks occurrence `index` as added or skipped.
void markHandled(Schedule& schedule, int index);
ScheduleProgress progressOf(const Schedule& schedule);

// Why a schedule can not add anything now, beside being paused.
enum class ScheduleProblem { None, AccountDeleted, AccountHidden };
ScheduleProblem scheduleProblem(const Schedule& schedule, const QList<Account>& accounts);
// "帳戶已刪除", "帳戶已隱藏", or empty.
QString problemText(ScheduleProblem problem);

// The record occurrence makes from the schedule's template.
Record occurrenceRecord(const Schedule& schedule, const Occurrence& occurrence);
// A schedule with the fields of `record` as its template, starting on its date, every month.
Schedule scheduleFromRecord(const Record& record);
// A fresh identity for a new schedule.
QString newScheduleId();

// The local day of a date as the lists show it: "2026/10/05 (一)".
QString dayText(const QDateTime& date);

// "每 1 個月", "每 2 週", "每月月底", … with the weekend rule and the end.
QString rhythmText(const Schedule& schedule);

// The occurrences due across all schedules on or before `today`, each with its schedule's
// position; schedules that are paused or have a problem give none.
struct DueOccurrence {
    int schedule = 0;  // position in the list given
    Occurrence occurrence;
};
QList<DueOccurrence> dueAcross(const QList<Schedule>& schedules, const QList<Account>& accounts, int today);
