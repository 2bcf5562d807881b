/*
 * Checks how a ledger is summed into trend rows per week, month or year, plus a closing total row.
 * Most tests take the small fixed ledger of Book through trendOf, which builds the date filter and
 * record index, calls buildTrend and hands back the result. The rows are then compared as short
 * texts, so one expected line covers a whole row. Two tests build their own ledgers instead: a
 * random one checked against the statement and the account balances, and one laid around a clock
 * change. The data slots hold the cases, and the slots of the same name without "_data" run them.
 */
#include "accounts/balances.h"
#include "ledger/RecordIndex.h"
#include "records/record_list.h"
#include "reports/statement.h"
#include "reports/trend.h"
#include "support/ledger_builder.h"

#include <QRandomGenerator>
#include <QTest>

namespace {

// Splits the ledger into past and future: with this moment the salary of 4 March has happened and
// the meal of 25 March has not. Moving it across either day changes the expected rows.
const QDateTime kNow = noon(2024, 3, 20);  // a leap year

// A household from the end of January to March: salary, rent, meals, a bonus whose account
// is not counted, interest of a hidden account, a card paid off, a meal still to come.
struct Book {
    // The tests reach into these lists by position, as csv() does with accounts[0], records[1] and
    // records[7], so a new entry belongs at the end unless those numbers are changed too.
    QList<Account> accounts;
    QList<Record> records;
    QList<DateScope> scopes;

    Book()
    {
        accounts = {makeAccount(QStringLiteral("A-現金"), 1000), makeAccount(QStringLiteral("A-銀行"), 5000),
                    makeAccount(QStringLiteral("L-信用卡")),     makeAccount(QStringLiteral("I-薪資")),
                    makeAccount(QStringLiteral("I-獎金")),       makeAccount(QStringLiteral("I-利息")),
                    makeAccount(QStringLiteral("E-房租")),       makeAccount(QStringLiteral("E-餐飲"))};
        // Index 4 is I-獎金, which stays visible but is not counted in the income; index 5 is I-利息,
        // which is hidden. Both still move the bank balance, which the asset columns rely on.
        accounts[4].state = Flag::boolean(false);
        accounts[5].hide = Flag::boolean(true);
        // The year is fixed at 2024 and each record falls at noon, well away from the edges of its
        // day. In the calls below the first account is what the money was for or where it went,
        // the second is the account it was paid from or into.
        const auto add = [this](int m, int d, const char16_t* a1, const char16_t* a2, double amount,
                                const char16_t* note = u"") {
            records.append(makeRecord(noon(2024, m, d), QString::fromUtf16(a1), QString::fromUtf16(a2), amount,
                                      QString::fromUtf16(note)));
        };
        add(1, 31, u"I-薪資", u"A-銀行", 40000, u"一月薪水");
        add(1, 31, u"E-餐飲", u"A-現金", 150, u"午餐");
        add(2, 1, u"E-房租", u"A-銀行", 12000, u"房租");
        add(2, 29, u"E-餐飲", u"L-信用卡", 800, u"閏日晚餐");
        add(2, 29, u"I-獎金", u"A-銀行", 3000, u"紅包");
        add(2, 29, u"I-利息", u"A-銀行", 7);
        add(3, 1, u"L-信用卡", u"A-銀行", 800, u"繳卡費");
        add(3, 1, u"A-現金", u"A-銀行", 2000, u"提款");
        add(3, 4, u"I-薪資", u"A-銀行", 40000, u"二月薪水");
        add(3, 25, u"E-餐飲", u"A-現金", 600, u"聚餐");
        // A filter's position 0 means all dates, and this list starts at position 2: 2 is January
        // to March, 3 the days around 29 February, 4 the scope that ends before it starts and so
        // holds no days.
        scopes = {fixedScope(QStringLiteral("一到三月"), noon(2024, 1, 1), noon(2024, 3, 31)),
                  fixedScope(QStringLiteral("閏日前後"), noon(2024, 2, 28), noon(2024, 3, 1)),
                  fixedScope(QStringLiteral("倒過來"), noon(2024, 3, 10), noon(2024, 3, 5))};
    }
};

// "period income expense net [accounts…]", one text per row.
QStringList rowsText(const Trend& trend)
{
    QStringList out;
    for (const TrendRow& row : trend.rows) {
        // Numbers are written with Qt's default of six significant digits, so 1234567 would turn
        // into 1.23457e+06. Sums in Book have five digits at most and come out whole; larger
        // amounts there would need another format.
        QString line = QStringLiteral("%1 %2 %3 %4").arg(row.period).arg(row.income).arg(row.expense).arg(row.net);
        for (const double sum : row.accounts)
            line += u' ' + QString::number(sum);
        out.append(line);
    }
    return out;
}

QStringList texts(std::initializer_list<const char16_t*> rows)
{
    // Takes UTF-16 literals so that the expected rows can be written as plain u"" strings, without
    // wrapping each one in QStringLiteral.
    QStringList out;
    for (const char16_t* row : rows)
        out.append(QString::fromUtf16(row));
    return out;
}

// The filter and the index live only inside this call, and callers often pass a temporary Book
// that is gone by the next statement. The Trend therefore has to hold its own values and must not
// point back into any of them.
Trend trendOf(const Book& book, int position, bool future, TrendPeriod by, const QString& type = QString(),
              const QString& account = QString(), const QString& search = QString())
{
    const DateFilter filter(book.scopes, position, future, kNow);
    // Built from the records as they are now, so a test that edits its Book, as csv() does, has to
    // do so before calling trendOf.
    const RecordIndex index = RecordIndex::build(book.records);
    return buildTrend({book.records, book.accounts, filter, by, type, account, normalizedSearch(search), &index});
}

}  // namespace

// Qt Test runs the slot "x_data" first and then "x" once for each row it added. QFETCH finds a
// column by its name and needs the same type as addColumn gave, which is why periods and columns
// travel as int and are cast back where needed.
class TestTrend final : public QObject {
    Q_OBJECT

private slots:
    void periods_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<int>("by");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("end");
        const int month = int(TrendPeriod::Month);
        const int week = int(TrendPeriod::Week);
        const int year = int(TrendPeriod::Year);
        QTest::newRow("31 January") << QDate(2024, 1, 31) << month << QStringLiteral("2024-01") << QDate(2024, 1, 1)
                                    << QDate(2024, 1, 31);
        QTest::newRow("leap February") << QDate(2024, 2, 10) << month << QStringLiteral("2024-02") << QDate(2024, 2, 1)
                                       << QDate(2024, 2, 29);
        QTest::newRow("common February") << QDate(2023, 2, 10) << month << QStringLiteral("2023-02")
                                         << QDate(2023, 2, 1) << QDate(2023, 2, 28);
        QTest::newRow("29 February's year")
            << QDate(2024, 2, 29) << year << QStringLiteral("2024") << QDate(2024, 1, 1) << QDate(2024, 12, 31);
        // Weeks run Monday to Sunday and belong to the year of their Thursday.
        QTest::newRow("a Sunday") << QDate(2024, 3, 3) << week << QStringLiteral("2024-W09") << QDate(2024, 2, 26)
                                  << QDate(2024, 3, 3);
        QTest::newRow("a Monday") << QDate(2024, 3, 4) << week << QStringLiteral("2024-W10") << QDate(2024, 3, 4)
                                  << QDate(2024, 3, 10);
        // 30 December 2024 is a Monday and the Thursday of its week is 2 January 2025, so the key
        // takes the year 2025 while the start stays in 2024.
        QTest::newRow("December in next year's week")
            << QDate(2024, 12, 30) << week << QStringLiteral("2025-W01") << QDate(2024, 12, 30) << QDate(2025, 1, 5);
        // 3 January 2021 is a Sunday whose Thursday was 31 December 2020, so a key made from the
        // date's own year would be wrong here.
        QTest::newRow("January in last year's week 53")
            << QDate(2021, 1, 3) << week << QStringLiteral("2020-W53") << QDate(2020, 12, 28) << QDate(2021, 1, 3);
    }
    void periods()
    {
        QFETCH(QDate, date);
        QFETCH(int, by);
        QFETCH(QString, key);
        QFETCH(QDate, start);
        QFETCH(QDate, end);
        QCOMPARE(trendPeriodKey(date, TrendPeriod(by)), key);
        QCOMPARE(trendPeriodStart(date, TrendPeriod(by)), start);
        QCOMPARE(trendPeriodEnd(date, TrendPeriod(by)), end);
        // Both edges must lead back to the same key: the start and the end belong to the period,
        // and neighbouring periods do not share a day.
        QCOMPARE(trendPeriodKey(start, TrendPeriod(by)), key);
        QCOMPARE(trendPeriodKey(end, TrendPeriod(by)), key);
    }

    void rows_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<bool>("future");
        QTest::addColumn<int>("by");
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("rows");
        const int month = int(TrendPeriod::Month);
        const int week = int(TrendPeriod::Week);
        // All dates: from the first record shown to the last; the bonus is not counted and
        // the interest's account is hidden; the meal of the 25th waits for its day.
        QTest::newRow("all dates by month") << 0 << false << month << QString() << QString()
                                            << texts({u"2024-01 40000 150 39850", u"2024-02 0 12800 -12800",
                                                      u"2024-03 40000 0 40000", u"總計 80000 12950 67050"});
        QTest::newRow("future") << 0 << true << month << QString() << QString()
                                << texts({u"2024-03 0 600 -600", u"總計 0 600 -600"});
        // A scope's periods are every one it touches, with or without records.
        QTest::newRow("scope by week") << 3 << false << week << QString() << QString()
                                       << texts({u"2024-W09 0 800 -800", u"總計 0 800 -800"});
        // The scope runs from 28 February to 1 March, so the rent of 1 February is left out and
        // only the dinner of 800 remains. March is touched by one day, which holds only transfers,
        // and still gets its row of zeros.
        QTest::newRow("scope by month, cut to the scope")
            << 3 << false << month << QString() << QString()
            << texts({u"2024-02 0 800 -800", u"2024-03 0 0 0", u"總計 0 800 -800"});
        QTest::newRow("no days") << 4 << false << month << QString() << QString() << QStringList();
        // An account whose State is off counts once it is named itself.
        QTest::newRow("one income account") << 2 << false << month << QStringLiteral("I-獎金") << QString()
                                            << texts({u"2024-01 0 150 -150 0", u"2024-02 3000 12800 -9800 3000",
                                                      u"2024-03 0 0 0 0", u"總計 3000 12950 -9950 3000"});
        // The text matches 一月薪水 and 二月薪水 only. February has no match but lies between the two, so
        // it keeps a row of zeros.
        QTest::newRow("search in the notes")
            << 0 << false << month << QString() << QStringLiteral("薪水")
            << texts({u"2024-01 40000 0 40000", u"2024-02 0 0 0", u"2024-03 40000 0 40000", u"總計 80000 0 80000"});
    }
    void rows()
    {
        QFETCH(int, position);
        QFETCH(bool, future);
        QFETCH(int, by);
        QFETCH(QString, account);
        QFETCH(QString, search);
        QFETCH(QStringList, rows);
        const Trend trend = trendOf(Book(), position, future, TrendPeriod(by), QString(), account, search);
        QCOMPARE(rowsText(trend), rows);
        // A scope without days gives no rows at all, not even a total, and last() must not be
        // called on an empty list. Otherwise the total comes last and starts on the same day as
        // the first period.
        if (!trend.rows.isEmpty()) {
            QCOMPARE(trend.rows.last().kind, TrendRow::Kind::Total);
            QCOMPARE(trend.rows.first().first, trend.rows.last().first);
        }
    }

    // Income and expense accounts sum what they name as "Account1"; assets and liabilities
    // give how much their balance moved.
    void accountColumns_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QStringList>("accounts");
        QTest::addColumn<QStringList>("rows");
        // Bank in February: -12000 rent + 3000 bonus + 7 interest = -8993, so uncounted and hidden
        // income still moves a balance. In March: -800 - 2000 + 40000 = 37200. The initial amounts
        // of 1000 and 5000 appear nowhere, since the columns show movement and not balance.
        QTest::newRow("assets") << QStringLiteral("A-")
                                << QStringList{QStringLiteral("A-現金"), QStringLiteral("A-銀行")}
                                << texts({u"2024-01 40000 150 39850 -150 40000", u"2024-02 0 12800 -12800 0 -8993",
                                          u"2024-03 40000 0 40000 2000 37200", u"總計 80000 12950 67050 1850 68207"});
        // Buying on the card raises what is owed by 800 in February and paying it off lowers it by
        // 800 in March, so the total is 0.
        QTest::newRow("liabilities") << QStringLiteral("L-") << QStringList{QStringLiteral("L-信用卡")}
                                     << texts({u"2024-01 40000 150 39850 0", u"2024-02 0 12800 -12800 800",
                                               u"2024-03 40000 0 40000 -800", u"總計 80000 12950 67050 0"});
        // Hidden accounts have no column; an uncounted one has.
        QTest::newRow("income") << QStringLiteral("I-")
                                << QStringList{QStringLiteral("I-薪資"), QStringLiteral("I-獎金")}
                                << texts({u"2024-01 40000 150 39850 40000 0", u"2024-02 0 12800 -12800 0 3000",
                                          u"2024-03 40000 0 40000 40000 0", u"總計 80000 12950 67050 80000 3000"});
    }
    void accountColumns()
    {
        QFETCH(QString, type);
        QFETCH(QStringList, accounts);
        QFETCH(QStringList, rows);
        const Trend trend = trendOf(Book(), 0, false, TrendPeriod::Month, type);
        QCOMPARE(trend.accounts, accounts);
        QCOMPARE(rowsText(trend), rows);
    }

    // Over a random ledger, each month's income and expenses are what the statement sums
    // over that month's days, and an asset's or liability's columns add up to its balance
    // less its initial amount.
    void agreesWithStatementAndBalances()
    {
        // The fixed seed gives the same ledger on each run, so a failure can be repeated.
        QRandomGenerator random(20240229);
        QList<Account> accounts = {makeAccount(QStringLiteral("A-現金"), 300), makeAccount(QStringLiteral("A-銀行")),
                                   makeAccount(QStringLiteral("L-卡")),        makeAccount(QStringLiteral("I-薪資")),
                                   makeAccount(QStringLiteral("E-餐飲")),      makeAccount(QStringLiteral("E-房租"))};
        QList<Record> records;
        const QDate from(2023, 11, 15);
        for (int i = 0; i < 600; ++i) {
            const QString a1 = accounts.at(random.bounded(int(accounts.size()))).fullName();
            // The second account comes from the first three, the two assets and the liability, so
            // income and expense accounts appear only as the first one. The swap below keeps a
            // record from having the same account on both sides.
            QString a2 = accounts.at(random.bounded(3)).fullName();
            if (a2 == a1)
                a2 = a1 == u"A-現金" ? QStringLiteral("A-銀行") : QStringLiteral("A-現金");
            // Days 0 to 199 after 15 November 2023 reach 1 June 2024, so part of the ledger lies
            // after kNow and must be left out. Whole amounts from 1 to 1999 add up exactly in a
            // double, whatever the order of adding.
            records.append(makeRecord(noon(from.year(), from.month(), from.day()).addDays(random.bounded(200)), a1, a2,
                                      random.bounded(1, 2000)));
        }
        QList<DateScope> scopes;
        const Trend trend = buildTrend({records, accounts, DateFilter(scopes, 0, false, kNow), TrendPeriod::Month,
                                        QStringLiteral("A-"), QString(), QString()});
        QCOMPARE(trend.rows.first().period, QStringLiteral("2023-11"));
        // The last row is the total, so the last period is the one before it. It is March, the
        // month of kNow, because later records are still to come.
        QCOMPARE(trend.rows.at(trend.rows.size() - 2).period, QStringLiteral("2024-03"));
        for (const TrendRow& row : trend.rows) {
            if (row.kind == TrendRow::Kind::Total)
                continue;
            // The row's days are numbers of the form yyyymmdd: 20240229 gives 2024, then 202402 %
            // 100 = 2, then 29.
            const QDate first(row.first / 10000, row.first / 100 % 100, row.first % 100);
            const QDate last(row.last / 10000, row.last / 100 % 100, row.last % 100);
            // A scope made of just this period's days, picked by position 2 as the first of the
            // list. The statement then reaches the same sums by another path than buildTrend.
            const QList<DateScope> month = {fixedScope(row.period, noon(first.year(), first.month(), first.day()),
                                                       noon(last.year(), last.month(), last.day()))};
            const DateFilter filter(month, 2, false, kNow);
            const AccountsList list = buildAccountsList(accounts, records, filter, AmountFormat());
            const Statement statement = buildStatement(
                {records, accounts, month, list.rows, filter, kNow, QString(), QString(), 0, QString()});
            double income = 0;
            double expend = 0;
            for (const StatementRow& day : statement.rows) {
                income += day.income;
                expend += day.expend;
            }
            QCOMPARE(row.income, income);
            QCOMPARE(row.expense, expend);
            QCOMPARE(row.net, income - expend);
        }
        const AccountsList balances = buildAccountsList(accounts, records, DateFilter(scopes, 0, false, kNow),
                                                        AmountFormat());
        // Columns are matched to balances by account name, since the accounts list has its own row
        // order. The trend starts from zero, so the initial amount, 300 for A-現金, is taken off the
        // balance before comparing.
        for (qsizetype c = 0; c < trend.accounts.size(); ++c) {
            const AccountsRow& row = balances.rows.at(rowForAccount(balances.rows, trend.accounts.at(c)));
            const double initial = accounts.at(accountIndex(accounts, trend.accounts.at(c))).initialAmount();
            QCOMPARE(trend.rows.last().accounts.at(c), row.amount - initial);
        }
        const Trend liabilities = buildTrend({records, accounts, DateFilter(scopes, 0, false, kNow), TrendPeriod::Year,
                                              QStringLiteral("L-"), QString(), QString()});
        // L-卡 was made without an initial amount, so its balance is compared as it stands. Using
        // years here also shows that the total does not depend on the length of the periods.
        QCOMPARE(liabilities.rows.last().accounts.at(0),
                 balances.rows.at(rowForAccount(balances.rows, QStringLiteral("L-卡"))).amount);
    }

    // Where clocks go forward or back, a record late in the evening stays in its own day,
    // and so in its week.
    void daylightSaving()
    {
        const QByteArray zone = qgetenv("TZ");
        qputenv("TZ", "America/New_York");
        timeZoneChanged();
        // Makes sure the new zone is in force: New York is at UTC-5 on 1 March and UTC-4 on 15
        // March. In a zone without a clock change the rest would pass without testing anything.
        QVERIFY(QDateTime(QDate(2026, 3, 1), QTime(12, 0)).offsetFromUtc()
                != QDateTime(QDate(2026, 3, 15), QTime(12, 0)).offsetFromUtc());
        QList<Account> accounts = {makeAccount(QStringLiteral("E-餐飲")), makeAccount(QStringLiteral("A-現金"))};
        QList<Record> records;
        // Sundays and Mondays around the change of 8 March, at the edges of their days.
        for (const QDate day : {QDate(2026, 3, 1), QDate(2026, 3, 2), QDate(2026, 3, 8), QDate(2026, 3, 9)}) {
            // The amounts tell the two times apart: 1 for 23:30 and 10 for 0:30. Were the late
            // record of Sunday 8 March pushed an hour on into Monday, the weeks would read 21 and
            // 12 in place of 22 and 11.
            records.append(
                makeRecord(QDateTime(day, QTime(23, 30)), QStringLiteral("E-餐飲"), QStringLiteral("A-現金"), 1));
            records.append(
                makeRecord(QDateTime(day, QTime(0, 30)), QStringLiteral("E-餐飲"), QStringLiteral("A-現金"), 10));
        }
        // The scope ends at 0:00 on 9 March, yet both records of that day are expected in W11, so
        // the last day counts in full.
        const QList<DateScope> scopes = {fixedScope(QStringLiteral("三月初"), QDateTime(QDate(2026, 3, 1), QTime(0, 0)),
                                                    QDateTime(QDate(2026, 3, 9), QTime(0, 0)))};
        const QDateTime now(QDate(2026, 12, 18), QTime(12, 0));
        const Trend trend = buildTrend(
            {records, accounts, DateFilter(scopes, 2, false, now), TrendPeriod::Week, QString(), QString(), QString()});
        const QStringList text = rowsText(trend);
        // The zone is put back before the comparison, because a failing QCOMPARE returns at once
        // and would leave later tests running in New York time.
        qputenv("TZ", zone);
        timeZoneChanged();
        QCOMPARE(text, texts({u"2026-W09 0 11 -11", u"2026-W10 0 22 -22", u"2026-W11 0 11 -11", u"總計 0 44 -44"}));
    }

    void sort_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<bool>("ascending");
        QTest::addColumn<QStringList>("periods");
        // The total's net of 67050 is larger than any month's, so it would come first if it were
        // sorted like the others; it has to stay last in both directions.
        QTest::newRow("net, descending") << TrendColumn::Net << false
                                         << QStringList{QStringLiteral("2024-03"), QStringLiteral("2024-01"),
                                                        QStringLiteral("2024-02"), QStringLiteral("總計")};
        // January and March both have an income of 40000, so they must stay in the order they had
        // before sorting.
        QTest::newRow("income, ties keep their order")
            << TrendColumn::Income << true
            << QStringList{QStringLiteral("2024-02"), QStringLiteral("2024-01"), QStringLiteral("2024-03"),
                           QStringLiteral("總計")};
        QTest::newRow("period, descending") << TrendColumn::Period << false
                                            << QStringList{QStringLiteral("2024-03"), QStringLiteral("2024-02"),
                                                           QStringLiteral("2024-01"), QStringLiteral("總計")};
        // The second account column is the bank: -8993 in February, 37200 in March, 40000 in
        // January.
        QTest::newRow("an account") << TrendColumn::FirstAccount + 1 << true
                                    << QStringList{QStringLiteral("2024-02"), QStringLiteral("2024-03"),
                                                   QStringLiteral("2024-01"), QStringLiteral("總計")};
    }
    void sort()
    {
        QFETCH(int, column);
        QFETCH(bool, ascending);
        QFETCH(QStringList, periods);
        Trend trend = trendOf(Book(), 0, false, TrendPeriod::Month, QStringLiteral("A-"));
        sortTrendRows(trend.rows, column, ascending);
        QStringList got;
        for (const TrendRow& row : trend.rows)
            got.append(row.period);
        QCOMPARE(got, periods);
    }

    void csv()
    {
        Book book;
        // The comma in the name forces quotes in the CSV header. Records refer to accounts by full
        // name, so those of 31 January and 1 March are renamed as well; otherwise the cash column
        // would lose its -150 and +2000.
        book.accounts[0].name = QStringLiteral("現金, 零用");
        book.records[1].account2 = QStringLiteral("A-現金, 零用");
        book.records[7].account1 = QStringLiteral("A-現金, 零用");
        const Trend trend = trendOf(book, 0, false, TrendPeriod::Year, QStringLiteral("A-"));
        QCOMPARE(QString::fromUtf8(trendCsv(trend, true)),
                 QStringLiteral("期間,收入,支出,淨額,\"現金, 零用\",銀行\n"
                                "2024,80000.00,12950.00,67050.00,1850.00,68207.00\n"
                                "總計,80000.00,12950.00,67050.00,1850.00,68207.00\n"));
        // Position 4 has no days, so only the header line is written, without a total.
        const Trend empty = trendOf(book, 4, false, TrendPeriod::Month);
        QCOMPARE(QString::fromUtf8(trendCsv(empty, false)), QStringLiteral("期間,收入,支出,淨額\n"));
    }
};

// Runs the tests without a GUI application, so no display is needed. The moc include after it is
// required because a class with Q_OBJECT is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestTrend)
#include "tst_trend.moc"
