/*
 * Dates are never stored: each is computed afresh from the schedule's start and an occurrence
 * index, by way of baseDay(), the weekend rule and localMoment(). walkOpen() steps through the
 * indexes that are not yet handled, and both dueOccurrences() and nextOccurrence() are short
 * callbacks on it, while dueAcross() merges the due lists of many schedules. Progress lives in two
 * fields of the schedule, `handled` and `handledAfter`, which only markHandled() changes here, so
 * an occurrence comes up again until it has been marked. The remaining functions copy fields
 * between schedules and records and word a schedule for display.
 */
#include "recurring.h"

#include "records/installments.h"

#include <QUuid>

#include <algorithm>

namespace {

// The calendar day of occurrence `index` before the weekend rule. The step product is widened to
// 64 bits first, so a large index times a large interval does not overflow int.
QDate baseDay(const Schedule& schedule, int index)
{
    const QDate first = schedule.start.toLocalTime().date();
    const qint64 steps = qint64(index) * schedule.every;
    switch (schedule.unit) {
    case RhythmUnit::Days:
        return first.addDays(steps);
    case RhythmUnit::Weeks:
        return first.addDays(7 * steps);
    case RhythmUnit::Months:
    case RhythmUnit::Years: {
        // Counted from the first date each time, so that a short month does not pull the
        // later ones back: 31 January, 28 February, 31 March.
        const qint64 months = (schedule.unit == RhythmUnit::Years ? 12 : 1) * steps;
        // Months are numbered from year 0, with January as 0, so that December does not carry into
        // the next year. From 31 January 2024 one month on: 2024 * 12 + 0 + 1 = 24289, which
        // divides into year 2024 and remainder 1, February; its length of 29 then caps the day 31.
        const qint64 target = qint64(first.year()) * 12 + (first.month() - 1) + months;
        const QDate month(int(target / 12), int(target % 12) + 1, 1);
        const int length = month.daysInMonth();
        return QDate(month.year(), month.month(), schedule.lastDay ? length : std::min(first.day(), length));
    }
    }
    return {};
}

}  // namespace

namespace {

// The local moment of `time` on `day`. On a day whose clocks skip that time (a daylight-
// saving change at midnight), the first moment after the gap, still on that day.
QDateTime localMoment(QDate day, QTime time)
{
    QDateTime moment(day, time);
    // Tries later times in quarter-hour steps while Qt calls the moment invalid. With 00:00 to
    // 01:00 skipped, 00:10 becomes 01:10. QTime wraps at midnight, so a `later` smaller than
    // `time` means the day has run out, and its last second is taken instead.
    for (int minutes = 15; !moment.isValid() && minutes <= 24 * 60; minutes += 15) {
        const QTime later = time.addSecs(minutes * 60);
        moment = later < time ? QDateTime(day, QTime(23, 59, 59)) : QDateTime(day, later);
    }
    return moment;
}

}  // namespace

QDateTime occurrenceDate(const Schedule& schedule, int index)
{
    // The invalid result matters to walkOpen(), which takes it as the end of the schedule.
    if (!schedule.start.isValid() || index < 0)
        return {};
    QDate day = baseDay(schedule, index);
    if (!day.isValid())
        return {};
    // Off the weekend by the day alone (noon is on every day), then the first date's time.
    day = offWeekend(QDateTime(day, QTime(12, 0)), WeekendRule(std::clamp(schedule.weekendRule, 0, 3))).date();
    return localMoment(day, schedule.start.toLocalTime().time());
}

bool withinEnd(const Schedule& schedule, int index)
{
    switch (schedule.end) {
    case ScheduleEnd::Never:
        return true;
    case ScheduleEnd::AfterCount:
        // Indexes start at 0, so an endCount of 3 allows 0, 1 and 2. Skipped occurrences use up
        // the count as well, since the index is a place in the rhythm.
        return index < schedule.endCount;
    case ScheduleEnd::OnDate:
        // The day compared is the one after the weekend rule, so an occurrence moved past the end
        // date is outside even if its own day was not.
        return schedule.endDate.isValid() && dayNumber(occurrenceDate(schedule, index)) <= dayNumber(schedule.endDate);
    }
    return false;
}

namespace {

// Calls `take` with each occurrence not yet handled, in order, until it returns false or
// the schedule ends.
template <typename Take>
void walkOpen(const Schedule& schedule, Take take)
{
    // A schedule without an end gives this loop no bound of its own. It then runs until `take`
    // returns false or the dates become invalid, so a callback must refuse at some point.
    for (int index = std::max(schedule.handled, 0);; ++index) {
        if (!withinEnd(schedule, index))
            return;
        if (schedule.handledAfter.contains(index))
            continue;
        const QDateTime date = occurrenceDate(schedule, index);
        if (!date.isValid())
            return;
        if (!take(Occurrence{index, date, dayNumber(date)}))
            return;
    }
}

}  // namespace

QList<Occurrence> dueOccurrences(const Schedule& schedule, int today, int limit)
{
    QList<Occurrence> due;
    if (schedule.paused)
        return due;
    walkOpen(schedule, [&](const Occurrence& occurrence) {
        // Stopping at the first future day is enough because a later index never falls on an
        // earlier day, even when weekend days are moved. The limit is tested before appending, so
        // a limit of 0 gives an empty list.
        if (occurrence.day > today || due.size() >= limit)
            return false;
        due.append(occurrence);
        return true;
    });
    return due;
}

std::optional<Occurrence> nextOccurrence(const Schedule& schedule)
{
    std::optional<Occurrence> next;
    // Refusing after the first call leaves exactly the earliest open occurrence. Unlike
    // dueOccurrences(), this does not look at `paused`.
    walkOpen(schedule, [&](const Occurrence& occurrence) {
        next = occurrence;
        return false;
    });
    return next;
}

// `handled` counts the unbroken run from index 0, and `handledAfter` holds the indexes marked
// beyond it. With handled 2 and handledAfter {3}, marking 2 takes out 2, then 3, and leaves
// handled 4 with an empty list. Marking an index twice changes nothing.
void markHandled(Schedule& schedule, int index)
{
    if (index < schedule.handled || schedule.handledAfter.contains(index))
        return;
    schedule.handledAfter.append(index);
    // What follows on without a gap joins the count.
    while (schedule.handledAfter.removeOne(schedule.handled))
        ++schedule.handled;
    // Sorted, the same set of marks gives the same list in whatever order they were made.
    std::sort(schedule.handledAfter.begin(), schedule.handledAfter.end());
}

ScheduleProgress progressOf(const Schedule& schedule)
{
    return {schedule.id, schedule.handled, schedule.handledAfter};
}

ScheduleProblem scheduleProblem(const Schedule& schedule, const QList<Account>& accounts)
{
    // A hidden account is only noted, because the second one may still turn out to be deleted,
    // which outranks it and returns at once.
    ScheduleProblem problem = ScheduleProblem::None;
    for (const QString& name : {schedule.account1, schedule.account2}) {
        const auto it = std::find_if(accounts.cbegin(), accounts.cend(),
                                     [&](const Account& account) { return account.fullName() == name; });
        if (it == accounts.cend())
            return ScheduleProblem::AccountDeleted;
        if (it->hide.isOn())
            problem = ScheduleProblem::AccountHidden;
    }
    return problem;
}

QString problemText(ScheduleProblem problem)
{
    switch (problem) {
    case ScheduleProblem::AccountDeleted:
        return QStringLiteral("帳戶已刪除");
    case ScheduleProblem::AccountHidden:
        return QStringLiteral("帳戶已隱藏");
    case ScheduleProblem::None:
        break;
    }
    return {};
}

// The date is the occurrence's own, already off the weekend. Fields the schedule does not carry
// keep the defaults of a new Record.
Record occurrenceRecord(const Schedule& schedule, const Occurrence& occurrence)
{
    Record record;
    record.account1 = schedule.account1;
    record.account2 = schedule.account2;
    record.amount = schedule.amount;
    record.note1 = schedule.note1;
    record.note2 = schedule.note2;
    record.color = schedule.color;
    record.setDate(occurrence.date);
    return record;
}

Schedule scheduleFromRecord(const Record& record)
{
    Schedule schedule;
    schedule.id = newScheduleId();
    schedule.account1 = record.account1;
    schedule.account2 = record.account2;
    schedule.amount = record.amount;
    schedule.note1 = record.note1;
    schedule.note2 = record.note2;
    schedule.color = record.color;
    schedule.start = record.date();
    return schedule;
}

QString newScheduleId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

QString dayText(const QDateTime& date)
{
    static const char16_t* const weekdays[] = {u"日", u"一", u"二", u"三", u"四", u"五", u"六"};
    const QDate day = date.toLocalTime().date();
    // Qt numbers Monday 1 to Sunday 7; the remainder by 7 brings Sunday to 0, the first entry of
    // the table.
    return day.toString(QStringLiteral("yyyy/MM/dd"))
         + QStringLiteral(" (%1)").arg(QString::fromUtf16(weekdays[day.dayOfWeek() % 7]));
}

// Joins rhythm, weekend rule and end in that order. Every 2 months from the 31st, six times, with
// no weekend rule, reads "每 2 個月 31 日，共 6 次"; the day named is that of the first date, also where
// shorter months fall back.
QString rhythmText(const Schedule& schedule)
{
    const QString n = QString::number(schedule.every);
    QString text;
    switch (schedule.unit) {
    case RhythmUnit::Days:
        text = schedule.every == 1 ? QStringLiteral("每天") : QStringLiteral("每 %1 天").arg(n);
        break;
    case RhythmUnit::Weeks:
        text = schedule.every == 1 ? QStringLiteral("每週") : QStringLiteral("每 %1 週").arg(n);
        break;
    case RhythmUnit::Months:
        text = schedule.every == 1 ? QStringLiteral("每月") : QStringLiteral("每 %1 個月").arg(n);
        text += schedule.lastDay ? QStringLiteral("月底")
                                 : QStringLiteral(" %1 日").arg(schedule.start.toLocalTime().date().day());
        break;
    case RhythmUnit::Years: {
        const QDate first = schedule.start.toLocalTime().date();
        text = schedule.every == 1 ? QStringLiteral("每年") : QStringLiteral("每 %1 年").arg(n);
        text += schedule.lastDay ? QStringLiteral(" %1 月底").arg(first.month())
                                 : QStringLiteral(" %1 月 %2 日").arg(first.month()).arg(first.day());
        break;
    }
    }
    static const char16_t* const weekend[] = {u"", u"，遇週末延到週一", u"，遇週末提前到週五",
                                              u"，遇週末移到最近的平日"};
    // Clamped just as in occurrenceDate(), so the text names the rule the dates follow.
    text += QString::fromUtf16(weekend[std::clamp(schedule.weekendRule, 0, 3)]);
    switch (schedule.end) {
    case ScheduleEnd::AfterCount:
        text += QStringLiteral("，共 %1 次").arg(schedule.endCount);
        break;
    case ScheduleEnd::OnDate:
        text += QStringLiteral("，至 %1").arg(
            schedule.endDate.toLocalTime().date().toString(QStringLiteral("yyyy/MM/dd")));
        break;
    case ScheduleEnd::Never:
        break;
    }
    return text;
}

QList<DueOccurrence> dueAcross(const QList<Schedule>& schedules, const QList<Account>& accounts, int today)
{
    QList<DueOccurrence> due;
    for (int i = 0; i < schedules.size(); ++i) {
        const Schedule& schedule = schedules.at(i);
        if (schedule.paused || scheduleProblem(schedule, accounts) != ScheduleProblem::None)
            continue;
        for (const Occurrence& occurrence : dueOccurrences(schedule, today))
            due.append({i, occurrence});
    }
    // Stable, so occurrences on the same day stay in the order of the schedules list.
    std::stable_sort(due.begin(), due.end(), [](const DueOccurrence& a, const DueOccurrence& b) {
        return a.occurrence.day < b.occurrence.day;
    });
    return due;
}
