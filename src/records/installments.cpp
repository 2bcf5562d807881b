#include "installments.h"

#include <algorithm>
#include <cmath>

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

QList<double> splitInstallmentAmount(double amount, int count, int decimals)
{
    count = std::max(count, 1);
    const double scale = std::pow(10.0, decimals);
    const double scaled = amount * scale;
    const double whole = std::round(scaled);
    QList<double> shares(count);
    // 2^53: beyond it a double no longer holds every whole number.
    constexpr double kExact = 9007199254740992.0;
    if (std::isfinite(scaled) && std::abs(whole) < kExact
        && std::abs(scaled - whole) <= 1e-9 * std::max(1.0, std::abs(whole))) {
        // An amount in whole units of the last decimal (the usual case): shared out in
        // integers, so no share is off by a binary fraction.
        const auto units = qint64(whole);
        const qint64 share = units / count;  // cut towards zero
        shares.fill(double(share) / scale);
        shares.first() = double(units - share * (count - 1)) / scale;
        return shares;
    }
    // More decimals than the ledger shows, or no number at all: the shares are still cut
    // to the decimals, and the first keeps the rest as typed.
    const double share = std::isfinite(scaled) ? std::trunc(scaled / count) / scale : amount;
    shares.fill(share);
    shares.first() = std::isfinite(scaled) ? amount - share * (count - 1) : amount;
    return shares;
}

QList<double> installmentAmounts(const InstallmentsInput& input)
{
    const double typed = formAmount(input.form.amountText, input.form.amountFormat);
    const int count = std::max(input.count, 1);
    if (input.amount == InstallmentAmount::Full)
        return QList<double>(count, typed);
    return splitInstallmentAmount(typed, count, input.form.amountFormat.decimals() ? 2 : 0);
}

QList<Record> buildInstallments(const InstallmentsInput& input)
{
    const QList<QDateTime> dates = installmentBaseDates(input.form.date, input.unit, input.step, input.count);
    const QString count = QString::number(input.count);
    const QList<double> amounts = installmentAmounts(input);
    QList<Record> records;
    records.reserve(dates.size());
    for (int i = 0; i < dates.size(); ++i) {
        Record record = newRecordFromForm(input.form);
        record.setDate(offWeekend(dates.at(i), input.rule));
        record.amount = amounts.value(i, record.amount);
        record.note2 = QStringLiteral("%1 (%2/%3)").arg(input.form.note2, QString::number(i + 1), count);
        if (i > 0)
            record.payNum.reset();
        records.append(std::move(record));
    }
    return records;
}
