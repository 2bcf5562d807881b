#include "ledger/model.h"

#include <QTest>
#include <QTimeZone>

#include <ctime>

// Day numbers must match a plain conversion to local time, also in a zone with summer
// time, across its changes and far from today.
class TestDayNumber final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        qputenv("TZ", "America/New_York");
        tzset();
    }

    void matchesLocalTime()
    {
        const auto expected = [](const QDateTime& moment) {
            const QDate day = moment.toLocalTime().date();
            return day.year() * 10000 + day.month() * 100 + day.day();
        };
        int checked = 0;
        for (const int year : {1950, 2007, 2025, 2026}) {
            const qint64 start = QDateTime(QDate(year, 1, 1), QTime(0, 0), QTimeZone::utc()).toMSecsSinceEpoch();
            for (qint64 ms = start; ms < start + 366LL * 86400 * 1000; ms += 37 * 60 * 1000) {
                const QDateTime moment = QDateTime::fromMSecsSinceEpoch(ms, QTimeZone::utc());
                QCOMPARE(dayNumber(moment), expected(moment));
                ++checked;
            }
        }
        // Around a change of offset, to the millisecond, and local midnight beside it.
        const QDateTime change(QDate(2026, 3, 8), QTime(7, 0), QTimeZone::utc());  // 02:00 EST → 03:00 EDT
        for (const qint64 delta : {-1LL, 0LL, 1LL, -7LL * 3600 * 1000, 17LL * 3600 * 1000 - 1, 17LL * 3600 * 1000}) {
            const QDateTime moment = change.addMSecs(delta);
            QCOMPARE(dayNumber(moment), expected(moment));
        }
        QVERIFY(checked > 50000);
        QCOMPARE(dayNumber(QDateTime()), 0);
    }
};

QTEST_GUILESS_MAIN(TestDayNumber)
#include "tst_day_number.moc"
