#include "accounts/balances.h"
#include "ledger/RecordIndex.h"
#include "records/record_list.h"
#include "reports/chart_data.h"
#include "support/ledger_builder.h"

#include <QTest>

namespace {

const QDateTime kNow = noon(2026, 12, 18);

// Cash spent on meals and fares, a salary into the bank, a meal on the credit card, and
// a meal still to come.
struct Book {
    QList<Account> accounts = {makeAccount(QStringLiteral("A-現金"), 1000), makeAccount(QStringLiteral("A-銀行"), 5000),
                               makeAccount(QStringLiteral("L-信用卡")),     makeAccount(QStringLiteral("I-薪資")),
                               makeAccount(QStringLiteral("E-餐飲")),       makeAccount(QStringLiteral("E-交通"))};
    QList<Record> records = {
        makeRecord(noon(2026, 12, 10), QStringLiteral("I-薪資"), QStringLiteral("A-銀行"), 3000),
        makeRecord(noon(2026, 12, 13), QStringLiteral("E-餐飲"), QStringLiteral("A-現金"), 100),
        makeRecord(noon(2026, 12, 13).addSecs(3600), QStringLiteral("E-餐飲"), QStringLiteral("A-現金"), 50),
        makeRecord(noon(2026, 12, 15), QStringLiteral("E-交通"), QStringLiteral("A-現金"), 30),
        makeRecord(noon(2026, 12, 16), QStringLiteral("E-餐飲"), QStringLiteral("L-信用卡"), 200),
        makeRecord(noon(2026, 12, 20), QStringLiteral("E-餐飲"), QStringLiteral("A-現金"), 70),
    };
    QList<DateScope> scopes = {relativeScope(QStringLiteral("最近 7 天"), 7),
                               fixedScope(QStringLiteral("十二月"), noon(2026, 12, 1), noon(2026, 12, 31)),
                               fixedScope(QStringLiteral("下週"), noon(2026, 12, 19), noon(2026, 12, 25))};
};

struct Chart {
    int position = 0;
    bool future = false;
    QString search;
    QList<SortKey> sort = kDateOrder;
};

// The chart as the window builds it: the accounts list, the record list of the account
// in its order, then the chart of them.
ChartData chartOf(const Book& book, const QString& account, const Chart& chart = {},
                  const QList<Account>* accountsNow = nullptr)
{
    const DateFilter filter(book.scopes, chart.position, chart.future, kNow);
    const AccountsList list = buildAccountsList(book.accounts, book.records, filter, AmountFormat());
    const int row = rowForAccount(list.rows, account);
    const AmountFormat format;
    RecordListInput input{book.records, book.accounts, list.rows, &list.rows.at(row), filter,
                          QString(),    false,         format,    QString()};
    input.sort = chart.sort;
    input.searchString = normalizedSearch(chart.search);
    const RecordList records = buildRecordList(input);
    const RecordIndex index = RecordIndex::build(book.records);
    return buildChartData({account, list.rows, accountsNow ? *accountsNow : book.accounts, records.rows, book.records,
                           records.total, filter, input.searchString, &index});
}

QList<double> values(const ChartData& data)
{
    QList<double> out;
    for (const SeriesPoint& point : data.series)
        out.append(point.number);
    return out;
}

}  // namespace

class TestChartData final : public QObject {
    Q_OBJECT

private slots:
    void series_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<int>("position");
        QTest::addColumn<bool>("future");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QList<double>>("values");

        // Seven days ending today; the balance of a day without records is the one before.
        QTest::newRow("cash, 7 days") << QStringLiteral("A-現金") << 2 << false << QStringLiteral("2026/12/12")
                                      << QList<double>{1000, 850, 850, 820, 820, 820, 820};
        QTest::newRow("card, 7 days") << QStringLiteral("L-信用卡") << 2 << false << QStringLiteral("2026/12/12")
                                      << QList<double>{0, 0, 0, 0, 200, 200, 200};
        // Income and expenses: each day's own total.
        QTest::newRow("meals, 7 days") << QStringLiteral("E-餐飲") << 2 << false << QStringLiteral("2026/12/12")
                                       << QList<double>{0, 150, 0, 0, 200, 0, 0};
        // All dates run from the ledger's first day to its last; after today the current
        // records show nothing.
        QTest::newRow("cash, all dates") << QStringLiteral("A-現金") << 0 << false << QStringLiteral("2026/12/10")
                                         << QList<double>{1000, 1000, 1000, 850, 850, 820, 820, 820, 820, 0, 0};
        // The future: nothing up to today, nothing until the first day with a record, then
        // the balances carried forward.
        QList<double> december(18, 0);
        december << 0 << QList<double>(12, 750);
        QTest::newRow("cash, future, december")
            << QStringLiteral("A-現金") << 3 << true << QStringLiteral("2026/12/01") << december;
        // A range wholly after today starts from where the balance stands.
        QTest::newRow("cash, future, next week")
            << QStringLiteral("A-現金") << 4 << true << QStringLiteral("2026/12/19")
            << QList<double>{820, 750, 750, 750, 750, 750, 750};
        QTest::newRow("meals, all dates") << QStringLiteral("E-餐飲") << 0 << false << QStringLiteral("2026/12/10")
                                          << QList<double>{0, 0, 0, 150, 0, 0, 200, 0, 0, 0, 0};
    }
    void series()
    {
        QFETCH(QString, account);
        QFETCH(int, position);
        QFETCH(bool, future);
        QFETCH(QString, first);
        QFETCH(QList<double>, values);
        const Book book;
        const ChartData data = chartOf(book, account, {position, future, QString()});
        QCOMPARE(::values(data), values);
        QCOMPARE(data.series.first().name(), first);
        QCOMPARE(data.maxItem, std::max(0.0, *std::max_element(values.cbegin(), values.cend())));
        QCOMPARE(data.minItem, std::min(0.0, *std::min_element(values.cbegin(), values.cend())));
        // The record list sorted the other way, with its carried-forward row on top,
        // gives the same chart.
        const ChartData descending = chartOf(book, account, {position, future, {}, {{QStringLiteral("Date"), false}}});
        QCOMPARE(::values(descending), values);
    }

    void searchLeavesBalancesOut()
    {
        const ChartData cash = chartOf(Book(), QStringLiteral("A-現金"), {2, false, QStringLiteral("x")});
        QVERIFY(cash.series.isEmpty());
        QVERIFY(!cash.items.isEmpty());  // the pie does not search
        // A day total is of the records found.
        Book book;
        book.records[1].note1 = QStringLiteral("早餐");
        const ChartData meals = chartOf(book, QStringLiteral("E-餐飲"), {2, false, QStringLiteral("早餐")});
        QCOMPARE(::values(meals), (QList<double>{0, 100, 0, 0, 0, 0, 0}));
    }

    // Where the clocks change, every calendar day is one column, each with its own total.
    void daylightSaving()
    {
        const QByteArray zone = qgetenv("TZ");
        qputenv("TZ", "Europe/Berlin");
        timeZoneChanged();
        Book book;
        book.records.clear();
        const QDate first(2026, 10, 20);
        for (QDate day = first; day <= QDate(2026, 11, 5); day = day.addDays(1))
            book.records.append(makeRecord(QDateTime(day, QTime(0, 30)), QStringLiteral("E-餐飲"),
                                           QStringLiteral("A-現金"), day.day()));
        const ChartData data = chartOf(book, QStringLiteral("E-餐飲"));
        QStringList days;
        QList<double> totals;
        for (const SeriesPoint& point : data.series) {
            days.append(point.name());
            totals.append(point.number);
        }
        qputenv("TZ", zone);
        timeZoneChanged();
        QCOMPARE(days.size(), 17);
        QCOMPARE(days.at(6), QStringLiteral("2026/10/26"));  // the day after the clocks went back
        QCOMPARE(days.last(), QStringLiteral("2026/11/05"));
        for (int i = 0; i < totals.size(); ++i)
            QCOMPARE(totals.at(i), double(first.addDays(i).day()));
    }

    void noRecordsNoSeries()
    {
        Book book;
        book.records.clear();
        const ChartData data = chartOf(book, QStringLiteral("A-現金"));
        QVERIFY(data.series.isEmpty());
        QCOMPARE(data.maxItem, 0.0);
        QCOMPARE(data.minItem, 0.0);
        QCOMPARE(data.items.size(), 2);  // the initial amounts still make a pie
    }

    // The counted accounts of the type with something in them, in the palette's order;
    // the state comes from the accounts even when the list was made before it changed.
    void shareItems()
    {
        Book book;
        const ChartData assets = chartOf(book, QStringLiteral("A-現金"));
        QCOMPARE(assets.items.size(), 2);
        QCOMPARE(assets.items.at(0).name, QStringLiteral("現金"));
        QCOMPARE(assets.items.at(0).number, 820.0);
        QCOMPARE(assets.items.at(0).color, ChartColor::paletteAt(0));
        QCOMPARE(assets.items.at(1).name, QStringLiteral("銀行"));
        QCOMPARE(assets.items.at(1).color, ChartColor::paletteAt(1));

        QList<Account> now = book.accounts;
        now[4].state = Flag::boolean(false);  // E-餐飲 no longer counts
        const ChartData expenses = chartOf(book, QStringLiteral("E-交通"), {}, &now);
        QCOMPARE(expenses.items.size(), 1);
        QCOMPARE(expenses.items.at(0).name, QStringLiteral("交通"));
        QCOMPARE(expenses.items.at(0).color, ChartColor::paletteAt(0));
    }

    void twoSlicePie()
    {
        Book book;
        const ChartData assets = chartOf(book, QStringLiteral("L-信用卡"));
        QCOMPARE(assets.roundItems.size(), 2);
        QCOMPARE(assets.roundItems.at(0).name, QStringLiteral("資產"));
        QCOMPARE(assets.roundItems.at(0).number, 8820.0);
        QCOMPARE(assets.roundItems.at(0).color, ChartColors::Assets);
        QCOMPARE(assets.roundItems.at(1).number, 200.0);
        const ChartData income = chartOf(book, QStringLiteral("E-餐飲"));
        QCOMPARE(income.roundItems.at(0).name, QStringLiteral("收入"));
        QCOMPARE(income.roundItems.at(0).number, 3000.0);
        QCOMPARE(income.roundItems.at(1).name, QStringLiteral("支出"));
        QCOMPARE(income.roundItems.at(1).number, 380.0);
        // A side without anything gives no pie at all.
        book.records.removeAt(4);
        QVERIFY(chartOf(book, QStringLiteral("A-現金")).roundItems.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestChartData)
#include "tst_chart_data.moc"
