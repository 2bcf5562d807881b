#include "model.h"

#include <QTimeZone>

#include <array>
#include <atomic>

#if defined(Q_OS_UNIX)
#include <ctime>
#endif

namespace {

// Counts the changes of the system's time zone, so that every thread's caches know when
// what they remember no longer holds.
std::atomic<int> zoneGeneration{0};

#if defined(Q_OS_UNIX)
// The moment in local time from the C library, which Qt's own local time asks too. The
// zone is read once (tzset) rather than at every conversion, as a round trip through
// QDateTime does: that looks at the zone file each time.
bool localTimeAt(qint64 ms, tm* local)
{
    static const bool zoneRead = [] {
        tzset();
        return true;
    }();
    Q_UNUSED(zoneRead);
    const time_t seconds = time_t(ms >= 0 ? ms / 1000 : (ms - 999) / 1000);
    return localtime_r(&seconds, local) != nullptr;
}
#endif

// Seconds east of UTC that local time keeps at the moment.
int localOffsetAt(qint64 ms)
{
#if defined(Q_OS_UNIX)
    if (tm local; localTimeAt(ms, &local))
        return int(local.tm_gmtoff);
#endif
    return QDateTime::fromMSecsSinceEpoch(ms).offsetFromUtc();
}

int localDayNumber(qint64 ms)
{
#if defined(Q_OS_UNIX)
    if (tm local; localTimeAt(ms, &local))
        return (local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday;
#endif
    const QDate day = QDateTime::fromMSecsSinceEpoch(ms).date();
    return day.year() * 10000 + day.month() * 100 + day.day();
}

}  // namespace

void timeZoneChanged()
{
#if defined(Q_OS_UNIX)
    tzset();
#endif
    zoneGeneration.fetch_add(1, std::memory_order_relaxed);
}

int dayNumber(const QDateTime& moment)
{
    return moment.isValid() ? dayNumberAt(moment.toMSecsSinceEpoch()) : 0;
}

int dayNumberAt(qint64 ms)
{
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
    // Records come in date order, many to a day.
    thread_local struct {
        qint64 localDay = std::numeric_limits<qint64>::min();
        int number = 0;
    } last;
    thread_local int generation = 0;
    if (const int now = zoneGeneration.load(std::memory_order_relaxed); generation != now) {
        cache.fill(Slot{});
        last = {};
        generation = now;
    }
    const qint64 week = ms >= 0 ? ms / kWeek : (ms - kWeek + 1) / kWeek;
    Slot& slot = cache[size_t(week & 1023)];
    if (slot.week != week) {
        const int first = localOffsetAt(week * kWeek);
        slot = {week, first == localOffsetAt(week * kWeek + kWeek - 1) ? first : kVaries};
    }
    if (slot.offset == kVaries)
        return localDayNumber(ms);
    const qint64 localMs = ms + qint64(slot.offset) * 1000;
    const qint64 localDay = localMs >= 0 ? localMs / kDay : (localMs - kDay + 1) / kDay;
    if (last.localDay == localDay)
        return last.number;
    // The civil date of the day, by arithmetic on the proleptic Gregorian calendar.
    const qint64 z = localDay + 719468;  // days from 0000-03-01
    const qint64 era = (z >= 0 ? z : z - 146096) / 146097;
    const qint64 dayOfEra = z - era * 146097;
    const qint64 yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const qint64 dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const qint64 shiftedMonth = (5 * dayOfYear + 2) / 153;  // 0 for March
    const int d = int(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
    const int m = int(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
    const qint64 y = yearOfEra + era * 400 + (m <= 2 ? 1 : 0);
    int number = int(y) * 10000 + m * 100 + d;
    if (y < 1) {
        // Qt's calendar has no year 0; such days are far from any ledger.
        int qy = 0, qm = 0, qd = 0;
        QDate::fromJulianDay(localDay + 2440588).getDate(&qy, &qm, &qd);  // 2440588: 1970-01-01
        number = qy * 10000 + qm * 100 + qd;
    }
    last = {localDay, number};
    return number;
}

void Record::setUtcDate(qint64 msecsSinceEpoch)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    m_date = QDateTime::fromMSecsSinceEpoch(msecsSinceEpoch, QTimeZone::UTC);
#else
    m_date = QDateTime::fromMSecsSinceEpoch(msecsSinceEpoch, Qt::UTC);
#endif
    m_time = msecsSinceEpoch;
    m_day = dayNumberAt(msecsSinceEpoch);
}

int typeIndex(QStringView name)
{
    if (name.size() < 2 || name[1] != u'-')
        return -1;
    switch (name[0].unicode()) {
    case u'A':
        return 0;
    case u'L':
        return 1;
    case u'I':
        return 2;
    case u'E':
        return 3;
    default:
        return -1;
    }
}

void swapWithinDay(QList<Record>& records, int i, int j)
{
    records.swapItemsAt(i, j);
    const QDateTime first = records.at(i).date();
    records[i].setDate(records.at(j).date());
    records[j].setDate(first);
}
