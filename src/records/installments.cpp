/*
 * Turns one filled-in entry form into a series of dated records. buildInstallments first gets all
 * base dates, each computed from the one before, and then moves each record's own date off the
 * weekend, so a shift never carries into later dates. It takes count and step as they come, so
 * typed values have to pass through correctedInstallmentValue first.
 */
#include "installments.h"

int correctedInstallmentValue(const QString& typed)
{
    bool ok = false;
    const int value = typed.trimmed().toInt(&ok);
    // Out-of-range numbers are not clamped to the nearest limit: "100", "0" and "abc" all give 1.
    return ok && value >= 1 && value <= kMaxInstallments ? value : 1;
}

WeekendRule weekendRule(bool followingMonday, bool precedingFriday, bool nearestWeekday)
{
    if (followingMonday)
        return WeekendRule::FollowingMonday;
    if (precedingFriday)
        return WeekendRule::PrecedingFriday;
    if (nearestWeekday)
        return WeekendRule::NearestWeekday;
    return WeekendRule::Stay;
}

namespace {

QDateTime nextBaseDate(const QDateTime& date, InstallmentUnit unit, int step)
{
    if (unit == InstallmentUnit::Days)
        return date.addDays(step);
    const QDate day = date.toLocalTime().date();
    // The month k months (or years) on, then the day of the month counted from its first
    // day, so that a day the month lacks runs over into the next one.
    const int months = (unit == InstallmentUnit::Years ? 12 : 1) * step;
    // Months counted from year 0, so the year carries by itself: November 2023 and 3 months is
    // 2023 * 12 + 10 + 3 = 24289, which divides into year 2024 and remainder 1, February.
    const int target = day.year() * 12 + (day.month() - 1) + months;
    const QDate firstOfMonth(target / 12, target % 12 + 1, 1);
    return QDateTime(firstOfMonth.addDays(day.day() - 1), QTime(0, 0));
}

}  // namespace

QList<QDateTime> installmentBaseDates(const QDateTime& first, InstallmentUnit unit, int step, int count)
{
    QList<QDateTime> dates;
    dates.reserve(count);
    QDateTime date = first;
    for (int i = 0; i < count; ++i) {
        dates.append(date);
        // A carried-over day stays: monthly from 31 January 2023 gives 3 March, then 3 April.
        date = nextBaseDate(date, unit, step);
    }
    return dates;
}

QDateTime offWeekend(const QDateTime& date, WeekendRule rule)
{
    const int weekday = date.toLocalTime().date().dayOfWeek();  // Monday 1 to Sunday 7
    const bool saturday = weekday == 6;
    if (!saturday && weekday != 7)
        return date;
    switch (rule) {
    case WeekendRule::FollowingMonday:
        return date.addDays(saturday ? 2 : 1);
    case WeekendRule::PrecedingFriday:
        return date.addDays(saturday ? -1 : -2);
    case WeekendRule::NearestWeekday:
        return date.addDays(saturday ? -1 : 1);
    case WeekendRule::Stay:
        break;
    }
    return date;
}

QList<Record> buildInstallments(const InstallmentsInput& input)
{
    const QList<QDateTime> dates = installmentBaseDates(input.form.date, input.unit, input.step, input.count);
    const QString count = QString::number(input.count);
    QList<Record> records;
    records.reserve(dates.size());
    for (int i = 0; i < dates.size(); ++i) {
        Record record = newRecordFromForm(input.form);
        record.setDate(offWeekend(dates.at(i), input.rule));
        // All three texts go into one arg() call, so a "%2" typed in the remark is not taken for a
        // placeholder.
        record.note2 = QStringLiteral("%1 (%2/%3)").arg(input.form.note2, QString::number(i + 1), count);
        if (i > 0)
            record.payNum.reset();
        records.append(std::move(record));
    }
    return records;
}
