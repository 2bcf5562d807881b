/*
 * Checks that date scopes count calendar days and not spans of 24 hours. The tests switch the zone
 * of the whole process with useZone and then call scopeBounds, generatedScopes or dayNumber, so
 * the zone has to be set before the call whose result is compared. It stays set for the tests that
 * follow, until cleanupTestCase goes back to Taipei.
 */
#include "accounts/date_filter.h"
#include "accounts/settings.h"
#include "ledger/model.h"

#include <QTest>
#include <QTimeZone>

#include <ctime>

namespace {

void useZone(const QByteArray& zone)
{
    // The variable is set before timeZoneChanged is called, so that the call meets the new zone.
    qputenv("TZ", zone);
    timeZoneChanged();
}

QDateTime local(int y, int m, int d, int h, int min)
{
    return QDateTime(QDate(y, m, d), QTime(h, min));
}

}  // namespace

// Days are calendar days: one of 23 or 25 hours counts once, in zones with summer time.
class TestDateFilter final : public QObject {
    Q_OBJECT

private slots:
    void cleanupTestCase() { useZone("Asia/Taipei"); }

    void relativeScopesCountCalendarDays_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<qint64>("days");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        // Half an hour after midnight, just after the night the clocks went forward.
        QTest::newRow("Berlin yesterday")
            << QByteArray("Europe/Berlin") << local(2026, 3, 30, 0, 30) << qint64(2) << 20260329 << 20260329;
        // Six times 24 hours before 00:30 on 31 March is 23:30 on the 24th, because the night of
        // the 29th lost an hour. Counting days gives the 25th.
        QTest::newRow("Berlin 7 days") << QByteArray("Europe/Berlin") << local(2026, 3, 31, 0, 30) << qint64(7)
                                       << 20260325 << 20260331;
        QTest::newRow("New York yesterday")
            << QByteArray("America/New_York") << local(2026, 3, 9, 0, 30) << qint64(2) << 20260308 << 20260308;
        QTest::newRow("New York 30 days")
            << QByteArray("America/New_York") << local(2026, 3, 20, 0, 30) << qint64(30) << 20260219 << 20260320;
        // A count no one means stays a date, without overflowing.
        QTest::newRow("huge count") << QByteArray("Europe/Berlin") << local(2026, 3, 31, 12, 0)
                                    << std::numeric_limits<qint64>::max() << 0 << 20260331;
    }

    void relativeScopesCountCalendarDays()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QDateTime, now);
        QFETCH(qint64, days);
        QFETCH(int, first);
        QFETCH(int, last);
        useZone(zone);
        DateScope scope;
        scope.name = QStringLiteral("最近");
        scope.day = days;
        const ScopeBounds bounds = scopeBounds(scope, now);
        // A 0 in the table means that the first day is left open, as for the huge count, where
        // only the last day is fixed.
        if (first != 0)
            QCOMPARE(bounds.first, first);
        QCOMPARE(bounds.last, last);
    }

    void monthsEndOnTheirLastDay_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<int>("year");
        // 2024: Europe went to summer time on March 31, the month's last day.
        QTest::newRow("Berlin 2024") << QByteArray("Europe/Berlin") << 2024;
        QTest::newRow("New York 2026") << QByteArray("America/New_York") << 2026;
    }

    void monthsEndOnTheirLastDay()
    {
        QFETCH(QByteArray, zone);
        QFETCH(int, year);
        useZone(zone);
        const QList<DateScope> months = generatedScopes(3, local(year, 6, 1, 12, 0));
        QCOMPARE(months.size(), 12);
        for (int m = 1; m <= 12; ++m) {
            // First of the next month less one day, worked out on QDate, which knows no hours;
            // December runs over into January of the next year and back.
            const QDate lastDay = QDate(year, m, 1).addMonths(1).addDays(-1);
            QCOMPARE(dayNumber(*months.at(m - 1).date2),
                     lastDay.year() * 10000 + lastDay.month() * 100 + lastDay.day());
        }
    }

    void dayNumbersFollowAChangeOfZone()
    {
        // 23:30 in Taipei is already the next day; 10:30 the same day in New York.
        const QDateTime moment(QDate(2026, 12, 18), QTime(15, 30), QTimeZone::utc());
        useZone("Asia/Taipei");
        QCOMPARE(dayNumber(moment), 20261218);
        useZone("America/New_York");
        QCOMPARE(dayNumber(moment), 20261218);
        // 17:00 UTC is 01:00 on the 19th in Taipei and noon on the 18th in New York, so the day
        // number must be worked out anew from the moment in the current zone.
        const QDateTime late(QDate(2026, 12, 18), QTime(17, 0), QTimeZone::utc());
        useZone("Asia/Taipei");
        QCOMPARE(dayNumber(late), 20261219);
        useZone("America/New_York");
        QCOMPARE(dayNumber(late), 20261218);
    }
};

QTEST_GUILESS_MAIN(TestDateFilter)
#include "tst_date_filter.moc"
