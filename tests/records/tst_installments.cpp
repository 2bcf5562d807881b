/*
 * Checks how one filled form becomes a series of records. The series is made in steps that are
 * tested one by one: dates a fixed step apart, a rule that moves weekend dates, and an amount
 * either repeated or split. Then buildInstallments is run on a whole input to see the steps
 * together with the numbered remarks. Typed counts and the choice among the weekend buttons, which
 * supply such input, have tests of their own.
 */
#include "records/installments.h"
#include "support/ledger_builder.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Without a time zone argument the value is in local time, the same in which texts() prints.
QDateTime local(int y, int m, int d, int h = 0, int min = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min));
}

// Turns dates into text with the weekday, so a failed comparison shows at once whether a date fell
// on a weekend.
QStringList texts(const QList<QDateTime>& dates)
{
    QStringList out;
    for (const QDateTime& date : dates)
        out.append(date.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm ddd")));
    return out;
}

// Fills the optional fields too, the invoice number and the photo. Tests that need them absent
// clear them afterwards.
EntryForm lunchForm(const QDateTime& date)
{
    EntryForm form;
    form.date = date;
    form.account1 = QStringLiteral("E-家電");
    form.account2 = QStringLiteral("L-信用卡");
    form.amountText = QStringLiteral("1,200");
    form.note1 = QStringLiteral("冰箱");
    form.note2 = QStringLiteral("分三期");
    form.payNum = QStringLiteral("AB12345678");
    form.photoJpeg = QByteArray("jpeg bytes");
    return form;
}

}  // namespace

class TestInstallments final : public QObject {
    Q_OBJECT

private slots:
    void baseDates_data()
    {
        QTest::addColumn<QDateTime>("first");
        QTest::addColumn<int>("unit");
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("dates");
        // The units travel as plain int, so the enum needs no registration as a meta-type;
        // baseDates casts them back.
        const auto M = int(InstallmentUnit::Months), Y = int(InstallmentUnit::Years), D = int(InstallmentUnit::Days);
        QTest::newRow("months: the first keeps its time, the others start the day")
            << local(2024, 3, 15, 10, 30) << M << 1 << 3
            << QStringList{u"2024-03-15 10:30 Fri"_s, u"2024-04-15 00:00 Mon"_s, u"2024-05-15 00:00 Wed"_s};
        // 31 February lies two days past the 29th and rolls over to 2 March. The next date is
        // counted from there and not from the 31st, so the series stays on the 2nd.
        QTest::newRow("31 January, leap year: 2 March, and on from there")
            << local(2024, 1, 31, 9) << M << 1 << 4
            << QStringList{u"2024-01-31 09:00 Wed"_s, u"2024-03-02 00:00 Sat"_s, u"2024-04-02 00:00 Tue"_s,
                           u"2024-05-02 00:00 Thu"_s};
        // With 28 days in February the same start rolls over by three days.
        QTest::newRow("31 January, common year: 3 March")
            << local(2025, 1, 31, 9) << M << 1 << 3
            << QStringList{u"2025-01-31 09:00 Fri"_s, u"2025-03-03 00:00 Mon"_s, u"2025-04-03 00:00 Thu"_s};
        QTest::newRow("months across the year")
            << local(2024, 11, 30, 8) << M << 2 << 3
            << QStringList{u"2024-11-30 08:00 Sat"_s, u"2025-01-30 00:00 Thu"_s, u"2025-03-30 00:00 Sun"_s};
        // 29 February 2025 does not exist and becomes 1 March. The following year again counts
        // from the date reached.
        QTest::newRow("29 February and a year")
            << local(2024, 2, 29, 12) << Y << 1 << 3
            << QStringList{u"2024-02-29 12:00 Thu"_s, u"2025-03-01 00:00 Sat"_s, u"2026-03-01 00:00 Sun"_s};
        // Unlike months and years, a step in days leaves the time as it is, 18:45 throughout.
        QTest::newRow("days keep the time of day")
            << local(2024, 12, 28, 18, 45) << D << 3 << 3
            << QStringList{u"2024-12-28 18:45 Sat"_s, u"2024-12-31 18:45 Tue"_s, u"2025-01-03 18:45 Fri"_s};
        // The empty list tells baseDates to check just the length and the last date.
        QTest::newRow("99 weeks") << local(2024, 1, 1, 7) << D << 7 << 99 << QStringList();
    }

    void baseDates()
    {
        QFETCH(QDateTime, first);
        QFETCH(int, unit);
        QFETCH(int, step);
        QFETCH(int, count);
        QFETCH(QStringList, dates);
        const QList<QDateTime> made = installmentBaseDates(first, InstallmentUnit(unit), step, count);
        QCOMPARE(made.size(), count);
        // Of 99 dates the last lies 98 steps after the first: 98 * 7 = 686 days, which leads from
        // 2024-01-01 to 2025-11-17.
        if (!dates.isEmpty())
            QCOMPARE(texts(made), dates);
        else
            QCOMPARE(made.last(), first.addDays(7 * 98));
    }

    void weekends_data()
    {
        QTest::addColumn<QDateTime>("date");
        QTest::addColumn<int>("rule");
        QTest::addColumn<QString>("moved");
        // 16 March 2024 is a Saturday. The time of nine o'clock has to survive each move.
        const QDateTime saturday = local(2024, 3, 16, 9), sunday = local(2024, 3, 17, 9),
                        friday = local(2024, 3, 15, 9);
        const int monday = int(WeekendRule::FollowingMonday), before = int(WeekendRule::PrecedingFriday),
                  nearest = int(WeekendRule::NearestWeekday), stay = int(WeekendRule::Stay);
        QTest::newRow("Saturday to Monday") << saturday << monday << "2024-03-18 09:00 Mon";
        QTest::newRow("Sunday to Monday") << sunday << monday << "2024-03-18 09:00 Mon";
        // Back to Friday is one day from Saturday but two from Sunday, so the shift depends on the
        // weekday.
        QTest::newRow("Saturday to Friday") << saturday << before << "2024-03-15 09:00 Fri";
        QTest::newRow("Sunday to Friday") << sunday << before << "2024-03-15 09:00 Fri";
        // The nearest weekday is one day away in both cases: back from Saturday, forward from
        // Sunday.
        QTest::newRow("nearest: Saturday to Friday") << saturday << nearest << "2024-03-15 09:00 Fri";
        QTest::newRow("nearest: Sunday to Monday") << sunday << nearest << "2024-03-18 09:00 Mon";
        QTest::newRow("no rule") << sunday << stay << "2024-03-17 09:00 Sun";
        QTest::newRow("a weekday never moves") << friday << monday << "2024-03-15 09:00 Fri";
        // Two days on from 31 December 2022, so month and year change as well.
        QTest::newRow("across the year") << local(2022, 12, 31) << monday << "2023-01-02 00:00 Mon";
    }

    void weekends()
    {
        QFETCH(QDateTime, date);
        QFETCH(int, rule);
        QFETCH(QString, moved);
        QCOMPARE(texts({offWeekend(date, WeekendRule(rule))}).first(), moved);
    }

    void theFirstWeekendButtonDecides()
    {
        // With several buttons on, the order of the arguments decides: Monday before Friday before
        // nearest.
        QCOMPARE(weekendRule(true, true, true), WeekendRule::FollowingMonday);
        QCOMPARE(weekendRule(false, true, true), WeekendRule::PrecedingFriday);
        QCOMPARE(weekendRule(false, false, true), WeekendRule::NearestWeekday);
        // No button on means the dates stay where they fall.
        QCOMPARE(weekendRule(false, false, false), WeekendRule::Stay);
    }

    void countsAndStepsOutOfRangeAreOne_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("value");
        QTest::newRow("0") << "0" << 1;
        // Too large a number falls back to 1; it is not cut down to 99.
        QTest::newRow("150") << "150" << 1;
        QTest::newRow("negative") << "-3" << 1;
        QTest::newRow("no number") << "三" << 1;
        QTest::newRow("empty") << "" << 1;
        QTest::newRow("99") << "99" << 99;
        // Spaces around the number are accepted.
        QTest::newRow("spaces around") << " 12 " << 12;
    }

    void countsAndStepsOutOfRangeAreOne()
    {
        QFETCH(QString, typed);
        QFETCH(int, value);
        QCOMPARE(correctedInstallmentValue(typed), value);
    }

    void recordsOfASeries()
    {
        // Unit and step keep their defaults here, which the dates below show to be one month.
        InstallmentsInput input;
        input.form = lunchForm(local(2024, 3, 15, 10, 30));
        input.count = 3;
        const QList<Record> records = buildInstallments(input);
        QCOMPARE(records.size(), 3);
        QStringList remarks;
        for (int i = 0; i < 3; ++i) {
            const Record& r = records.at(i);
            remarks.append(r.note2);
            QCOMPARE(r.amount, 1200.0);  // every installment carries the full amount
            QCOMPARE(r.account1, QStringLiteral("E-家電"));
            QCOMPARE(r.account2, QStringLiteral("L-信用卡"));
            QCOMPARE(r.note1, QStringLiteral("冰箱"));
            QCOMPARE(r.photo, QByteArray("jpeg bytes"));
            // As with a single new record, `done` is there but off and `lock` is missing.
            QVERIFY(r.done.isPresent() && !r.done.isOn());
            QCOMPARE(r.color, 0);
            QVERIFY(!r.lock.isPresent());
            QCOMPARE(r.payNum.has_value(), i == 0);  // the invoice goes with the first only
        }
        QCOMPARE(remarks, (QStringList{u"分三期 (1/3)"_s, u"分三期 (2/3)"_s, u"分三期 (3/3)"_s}));
        QCOMPARE(records.first().date(), local(2024, 3, 15, 10, 30));
        // Two months after 15 March, given as yyyymmdd.
        QCOMPARE(records.last().day(), 20240515);

        // An empty remark is still numbered; no photo and no invoice number stay absent.
        input.form.note2.clear();
        input.form.payNum.clear();
        input.form.photoJpeg.reset();
        input.count = 2;
        input.unit = InstallmentUnit::Days;
        input.step = 7;
        input.form.date = local(2024, 3, 16, 9);  // a Saturday
        input.rule = WeekendRule::FollowingMonday;
        const QList<Record> weekly = buildInstallments(input);
        // The number is appended with its space even when there is no remark in front of it.
        QCOMPARE(weekly.at(0).note2, QStringLiteral(" (1/2)"));
        QVERIFY(!weekly.at(0).payNum && !weekly.at(0).photo);
        // The unmoved dates, 16 and 23 March, are both Saturdays, so both go two days forward.
        QCOMPARE(texts({weekly.at(0).date(), weekly.at(1).date()}),
                 (QStringList{u"2024-03-18 09:00 Mon"_s, u"2024-03-25 09:00 Mon"_s}));
        // Only the rule changes, and the same two Saturdays now go back one day.
        input.rule = WeekendRule::PrecedingFriday;
        const QList<Record> fridays = buildInstallments(input);
        QCOMPARE(texts({fridays.at(0).date(), fridays.at(1).date()}),
                 (QStringList{u"2024-03-15 09:00 Fri"_s, u"2024-03-22 09:00 Fri"_s}));
    }

    void splitAmounts_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QList<double>>("shares");
        // 1000 / 3 is cut to 333, and the first record takes what the others leave: 1000 - 2 * 333
        // = 334.
        QTest::newRow("the remainder on the first") << 1000.0 << 3 << 0 << QList<double>{334, 333, 333};
        QTest::newRow("to the cent") << 1000.0 << 3 << 2 << QList<double>{333.34, 333.33, 333.33};
        // Counted in cents: 10010 / 3 gives 3336 with 2 left over, so the first share is 3338
        // cents.
        QTest::newRow("cents that do not divide") << 100.1 << 3 << 2 << QList<double>{33.38, 33.36, 33.36};
        QTest::newRow("even") << 1200.0 << 4 << 0 << QList<double>{300, 300, 300, 300};
        // The division cuts towards zero. Rounding down would give -334 for the later records and
        // -332 for the first.
        QTest::newRow("a refund: the same shares, negative") << -1000.0 << 3 << 0 << QList<double>{-334, -333, -333};
        // The later records get 0 and still belong to the series; the count is not reduced.
        QTest::newRow("fewer units than records") << 2.0 << 3 << 0 << QList<double>{2, 0, 0};
        // A lone record is not rounded, even though the ledger shows no decimals.
        QTest::newRow("one record: the whole amount") << 1234.5 << 1 << 0 << QList<double>{1234.5};
        QTest::newRow("zero") << 0.0 << 2 << 2 << QList<double>{0, 0};
        // The later share is a whole 50, and the half that can not be shown remains in the first.
        QTest::newRow("more decimals than shown stay on the first") << 100.5 << 2 << 0 << QList<double>{50.5, 50};
        // The later shares are 1247038272, and the first adds the remainder of 84. The total does
        // not fit into 32 bits.
        QTest::newRow("99 records of a large amount")
            << 123456789012.0 << 99 << 0 << (QList<double>{1247038356.0} << QList<double>(98, 1247038272.0));
    }

    void splitAmounts()
    {
        QFETCH(double, amount);
        QFETCH(int, count);
        QFETCH(int, decimals);
        QFETCH(QList<double>, shares);
        const QList<double> made = splitInstallmentAmount(amount, count, decimals);
        QCOMPARE(made, shares);
        // The shares add up to the amount, to the last unit shown.
        const double scale = decimals == 2 ? 100 : 1;
        // The sum is kept in whole units, cents or whole amounts, so no floating point error
        // builds up over 99 shares. For the half amounts both sides round alike: 50.5 and 50 give
        // 51 + 50 = 101, as does 100.5.
        qint64 sum = 0;
        for (const double share : made)
            sum += qRound64(share * scale);
        QCOMPARE(sum, qRound64(amount * scale));
    }

    void aSplitSeriesCarriesTheShares()
    {
        InstallmentsInput input;
        input.form = lunchForm(local(2024, 3, 15, 10, 30));
        input.count = 7;
        input.amount = InstallmentAmount::Split;
        QList<double> amounts;
        for (const Record& r : buildInstallments(input))
            amounts.append(r.amount);
        // 1200 / 7 is cut to 171, and 1200 - 6 * 171 = 174 falls to the first.
        QCOMPARE(amounts, (QList<double>{174, 171, 171, 171, 171, 171, 171}));

        // In a ledger with two decimals the shares keep the cents.
        input.form.amountFormat = AmountFormat(true, true, true);
        // The list is reused and has to be emptied, or the old shares would stand before the new
        // ones.
        amounts.clear();
        for (const Record& r : buildInstallments(input))
            amounts.append(r.amount);
        // In cents: 120000 / 7 gives 17142 with 6 left over, which makes the first share 171.48.
        QCOMPARE(amounts, (QList<double>{171.48, 171.42, 171.42, 171.42, 171.42, 171.42, 171.42}));
    }

    void aRemarkWithPlaceholdersIsTakenAsItIs()
    {
        InstallmentsInput input;
        input.form = lunchForm(local(2024, 3, 15));
        // If the remark were put into a pattern and filled in with chained QString::arg() calls,
        // its own %1 and %2 could be replaced by the installment numbers. The text has to come
        // through unchanged with the number after it.
        input.form.note2 = QStringLiteral("%1 與 %2");
        input.count = 2;
        QCOMPARE(buildInstallments(input).at(1).note2, QStringLiteral("%1 與 %2 (2/2)"));
    }
};

// Dates, amounts and texts need no window, so a main() without the GUI is enough.
QTEST_GUILESS_MAIN(TestInstallments)
#include "tst_installments.moc"
