#include "model.h"

#include <array>

namespace {

int localDayNumber(const QDateTime& moment)
{
    const QDate day = moment.toLocalTime().date();
    return day.year() * 10000 + day.month() * 100 + day.day();
}

}  // namespace

int dayNumber(const QDateTime& moment)
{
    if (!moment.isValid())
        return 0;
    // Converting to local time is slow. A time zone changes its offset at most a few
    // times a year, so a small table remembers, per UTC week, the offset the week keeps
    // from start to end, and the local day follows by arithmetic. Weeks in which the
    // offset changes are converted record by record.
    constexpr qint64 kDay = 86400 * 1000;
    constexpr qint64 kWeek = 7 * kDay;
    constexpr int kVaries = std::numeric_limits<int>::min();
    struct Slot {
        qint64 week = std::numeric_limits<qint64>::min();
        int offset = 0;  // seconds east of UTC, or kVaries
    };
    thread_local std::array<Slot, 1024> cache;
    const qint64 ms = moment.toMSecsSinceEpoch();
    const qint64 week = ms >= 0 ? ms / kWeek : (ms - kWeek + 1) / kWeek;
    Slot& slot = cache[size_t(week & 1023)];
    if (slot.week != week) {
        const auto offsetAt = [](qint64 at) { return QDateTime::fromMSecsSinceEpoch(at).offsetFromUtc(); };
        const int first = offsetAt(week * kWeek);
        slot = {week, first == offsetAt(week * kWeek + kWeek - 1) ? first : kVaries};
    }
    if (slot.offset == kVaries)
        return localDayNumber(moment);
    const qint64 localMs = ms + qint64(slot.offset) * 1000;
    const qint64 localDay = localMs >= 0 ? localMs / kDay : (localMs - kDay + 1) / kDay;
    int y = 0, m = 0, d = 0;
    QDate::fromJulianDay(localDay + 2440588).getDate(&y, &m, &d);  // 2440588: 1970-01-01
    return y * 10000 + m * 100 + d;
}
