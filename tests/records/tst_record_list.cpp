/*
 * Checks how one account's record list comes out of a whole ledger: which records it shows, with
 * what sign and running total, and which labels, search hits and budget message go with it. A test
 * fills a Ledgerette with records and settings and calls build(), which makes the accounts list
 * first and then the record list from the same filter. Several tests play the two against each
 * other: the running total in the last row must equal the account's balance. Expected hits and
 * rows are given as indices into the ledger's records.
 */
#include "accounts/balances.h"
#include "records/record_list.h"
#include "support/ledger_builder.h"

#include <QTest>

namespace {

// A fixed present keeps the split between current and future records the same on whatever day the
// tests run. The 18th itself counts as current, January 2027 as future.
const QDateTime kNow = QDateTime(QDate(2026, 12, 18), QTime(10, 30), QTimeZone("Asia/Taipei"));

// Holds a ledger together with the settings that shape its lists. 現金 opens with 1,000 and 銀行 with
// 5,000. Settings stay in place between builds, so a test that sets search or future must reset it
// before it builds a plain list.
struct Ledgerette {
    QList<Account> accounts = {makeAccount(QStringLiteral("A-現金"), 1000), makeAccount(QStringLiteral("A-銀行"), 5000),
                               makeAccount(QStringLiteral("L-信用卡")), makeAccount(QStringLiteral("I-薪資")),
                               makeAccount(QStringLiteral("E-餐飲"))};
    QList<Record> records;
    QList<DateScope> scopes;
    int position = 0;
    bool future = false;
    QString search;
    bool searchInsideFilter = false;
    AccountsList accountsList;

    // The accounts list comes first because the record list needs its rows and the chosen
    // account's place in them. Both use the same filter, which is what lets a test expect the last
    // running total to equal the balance.
    RecordList build(const QString& account)
    {
        const DateFilter filter(scopes, position, future, kNow);
        const AmountFormat format;
        accountsList = buildAccountsList(accounts, records, filter, format);
        const int row = rowForAccount(accountsList.rows, account);
        // Aggregate initialization goes by position, so the values must keep the order in which
        // RecordListInput declares its fields. A negative row becomes a null pointer instead of an
        // index.
        const RecordListInput input{records,
                                    accounts,
                                    accountsList.rows,
                                    row < 0 ? nullptr : &accountsList.rows.at(row),
                                    filter,
                                    normalizedSearch(search),
                                    searchInsideFilter,
                                    format,
                                    QStringLiteral("家用")};
        return buildRecordList(input);
    }
    // Reads the latest build, so build() must have run before and the account must be in its list.
    double balance(const QString& account) const
    {
        return accountsList.rows.at(rowForAccount(accountsList.rows, account)).amount;
    }
};

// Leaves out rows that are not records, such as the initial amount and the budget. The amounts
// keep the order of the rows, so a comparison checks sorting along with signs.
QList<double> signedAmounts(const QList<RecordRow>& rows)
{
    QList<double> amounts;
    for (const RecordRow& row : rows) {
        if (row.isRecord())
            amounts.append(row.amount1);
    }
    return amounts;
}

QList<double> signedAmounts(const RecordList& list)
{
    return signedAmounts(list.rows);
}

}  // namespace

// Qt Test runs the private slots as tests. A slot ending in _data fills a table, and the slot of
// the same name without the ending runs once per row, reading it with QFETCH. A Ledgerette is
// local to its test, so no records or settings pass to another.
class TestRecordList final : public QObject {
    Q_OBJECT

private slots:
    // A ledger large enough to be searched and summed by several threads gives what a
    // plain pass over its records gives.
    void largeLedgersAreSearchedAndSummedWhole()
    {
        Ledgerette l;
        const QStringList notes = {QStringLiteral("便當"), QStringLiteral("午餐便當"), QStringLiteral("車票"),
                                   QStringLiteral("咖啡")};
        // The different divisors mix account, sign, amount and note: record 1 is an expense of 1.5
        // from 現金, record 3 an income of 3.5 into it. Two hundred records share a day, so the last
        // falls 1,249 days after the first, still before kNow.
        for (int i = 0; i < 250'000; ++i) {
            l.records.append(makeRecord(
                noon(2020, 1, 1).addDays(i / 200), i % 3 ? QStringLiteral("E-餐飲") : QStringLiteral("I-薪資"),
                i % 5 ? QStringLiteral("A-現金") : QStringLiteral("A-銀行"), double(i % 97) + 0.5, notes.at(i % 4)));
        }
        l.search = QStringLiteral("便當");
        const RecordList list = l.build(QStringLiteral("A-現金"));
        // Indices are collected in ledger order, so the comparison demands the same order of the
        // hits and not just the same set. Two of the four notes hold the text, which is 125,000
        // records.
        QList<int> expected;
        for (int i = 0; i < l.records.size(); ++i) {
            if (matchesSearch(l.records.at(i), normalizedSearch(l.search)))
                expected.append(i);
        }
        QList<int> found;
        for (const SearchRow& row : list.search)
            found.append(row.idx);
        QCOMPARE(found, expected);

        // Starts from the account's initial amount. The balance is compared while the search is
        // still set, so a search text must not narrow it. The amounts end in .5, which a double
        // holds exactly, so a gap above 1e-6 means a record was missed, counted twice or given the
        // wrong sign.
        double cash = 1000;
        for (const Record& r : l.records) {
            if (r.account2 == u"A-現金")
                cash += r.account1.startsWith(u"I-") ? r.amount : -r.amount;
        }
        QVERIFY(qAbs(l.balance(QStringLiteral("A-現金")) - cash) < 1e-6);

        // The account's own list, long enough to be made in parts, in the records' order.
        l.search.clear();
        const RecordList own = l.build(QStringLiteral("A-現金"));
        QList<int> listed;
        for (const RecordRow& row : own.rows) {
            if (row.isRecord())
                listed.append(row.idx);
        }
        QList<int> cashRecords;
        for (int i = 0; i < l.records.size(); ++i) {
            if (l.records.at(i).account2 == u"A-現金")
                cashRecords.append(i);
        }
        QCOMPARE(listed, cashRecords);
        QVERIFY(qAbs(own.rows.last().amount2 - cash) < 1e-6);
    }

    // The rows describe one record of 100 and the account whose list is looked at. Money goes to
    // account1 and comes from account2, except that an income account stands in account1 and its
    // money goes to account2. A liability's amount is what is owed, so it falls when paid off and
    // rises when something is bought or borrowed on it.
    void signedAmount_data()
    {
        QTest::addColumn<QString>("account1");
        QTest::addColumn<QString>("account2");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<double>("expected");
        QTest::newRow("transfer, receiving asset") << "A-銀行"
                                                   << "A-現金"
                                                   << "A-銀行" << 100.0;
        QTest::newRow("transfer, paying asset") << "A-銀行"
                                                << "A-現金"
                                                << "A-現金" << -100.0;
        QTest::newRow("income into asset") << "I-薪資"
                                           << "A-現金"
                                           << "A-現金" << 100.0;
        QTest::newRow("liability paid from asset") << "L-信用卡"
                                                   << "A-現金"
                                                   << "L-信用卡" << -100.0;
        QTest::newRow("the paying asset of that") << "L-信用卡"
                                                  << "A-現金"
                                                  << "A-現金" << -100.0;
        QTest::newRow("purchase on liability") << "E-餐飲"
                                               << "L-信用卡"
                                               << "L-信用卡" << 100.0;
        QTest::newRow("borrowing into asset") << "A-現金"
                                              << "L-信用卡"
                                              << "L-信用卡" << 100.0;
        QTest::newRow("income paid into liability") << "I-薪資"
                                                    << "L-信用卡"
                                                    << "L-信用卡" << -100.0;
        QTest::newRow("expense account") << "E-餐飲"
                                         << "A-現金"
                                         << "E-餐飲" << 100.0;
        // The record is still listed for the income account, but with an amount of 0, so it leaves
        // the running total alone.
        QTest::newRow("income account as Account2") << "E-餐飲"
                                                    << "I-薪資"
                                                    << "I-薪資" << 0.0;
    }

    void signedAmount()
    {
        QFETCH(QString, account1);
        QFETCH(QString, account2);
        QFETCH(QString, chosen);
        QFETCH(double, expected);
        Ledgerette l;
        l.records = {makeRecord(noon(2026, 12, 1), account1, account2, 100)};
        const RecordList list = l.build(chosen);
        QCOMPARE(signedAmounts(list), QList<double>{expected});
        // The comparison above leaves the test when it fails, so here exactly one row is a record
        // and the result of find_if can be dereferenced.
        const RecordRow& row = *std::find_if(list.rows.cbegin(), list.rows.cend(),
                                             [](const RecordRow& r) { return r.isRecord(); });
        QCOMPARE(row.account(l.records), chosen == account1 ? account2 : account1);
    }

    // The records are stored out of date order. For 現金 the list holds the initial amount and two
    // records: 1,000, then 1,500 after the income of 1 December, then 1,380 after the lunch of 3
    // December.
    void allDatesStartFromTheInitialAmount()
    {
        Ledgerette l;
        l.records = {makeRecord(noon(2026, 12, 3), QStringLiteral("E-餐飲"), QStringLiteral("A-現金"), 120,
                                QStringLiteral("午餐")),
                     makeRecord(noon(2026, 12, 1), QStringLiteral("I-薪資"), QStringLiteral("A-現金"), 500),
                     makeRecord(noon(2026, 12, 2), QStringLiteral("E-餐飲"), QStringLiteral("A-銀行"), 80)};
        const RecordList list = l.build(QStringLiteral("A-現金"));
        QCOMPARE(list.rows.size(), 3);
        QCOMPARE(list.edges.lastLabel, QStringLiteral("初始金額"));
        QCOMPARE(*list.edges.lastAmount, QStringLiteral("1,000"));
        QVERIFY(!list.edges.lastNote);
        // Sorted by date, running from the initial amount to the balance.
        QCOMPARE(list.rows.at(1).idx, 1);
        QCOMPARE(list.rows.at(2).idx, 0);
        QCOMPARE(list.rows.at(2).noteText(l.records), QStringLiteral("午餐\n"));
        QCOMPARE(list.rows.last().amount2, l.balance(QStringLiteral("A-現金")));
        QCOMPARE(list.rows.last().amount2, 1380.0);
        QCOMPARE(list.stateLine, QStringLiteral("2 筆記錄，總筆數 3 筆"));
        QCOMPARE(list.toolbarLabel, QStringLiteral("3 筆"));
        // Turns a ledger index back into a row: record 0 stands in row 2, after the initial amount
        // and record 1. Record 2 belongs to 銀行 and has no row here, which gives -1.
        QCOMPARE(rowForRecordIdx(list.rows, 0), 2);
        QCOMPARE(rowForRecordIdx(list.rows, 2), -1);
        QCOMPARE(list.recentSearches, QStringList{QStringLiteral("#星號")});
    }

    void scopeCarriesWhatCameBefore()
    {
        Ledgerette l;
        l.records = {makeRecord(noon(2026, 10, 5), QStringLiteral("E-餐飲"), QStringLiteral("A-現金"), 100),
                     makeRecord(noon(2026, 11, 5), QStringLiteral("E-餐飲"), QStringLiteral("A-現金"), 30),
                     makeRecord(noon(2026, 12, 5), QStringLiteral("E-餐飲"), QStringLiteral("A-現金"), 7)};
        l.scopes = {fixedScope(QStringLiteral("十一月"), noon(2026, 11, 1), noon(2026, 11, 30))};
        l.position = 2;
        // October's 100 falls before the scope and goes into the carried sum, 1,000 - 100 = 900.
        // November's 30 is listed and brings it to 870. December's 7 lies after the scope and
        // counts neither in the list nor in the balance.
        const RecordList list = l.build(QStringLiteral("A-現金"));
        QCOMPARE(list.edges.lastLabel, QStringLiteral("前期累計"));
        QCOMPARE(list.total, 900.0);
        QCOMPARE(signedAmounts(list), QList<double>{-30});
        QCOMPARE(list.rows.last().amount2, 870.0);
        QCOMPARE(list.rows.last().amount2, l.balance(QStringLiteral("A-現金")));
        // Income and expense accounts carry nothing.
        const RecordList food = l.build(QStringLiteral("E-餐飲"));
        QCOMPARE(food.total, 0.0);
        QVERIFY(food.rows.at(0).isRecord());
    }

    void futureRecords()
    {
        Ledgerette l;
        l.records = {makeRecord(noon(2026, 12, 10), QStringLiteral("E-餐飲"), QStringLiteral("A-現金"), 100),
                     makeRecord(noon(2026, 12, 18), QStringLiteral("E-餐飲"), QStringLiteral("A-現金"), 10),
                     makeRecord(noon(2027, 1, 5), QStringLiteral("E-餐飲"), QStringLiteral("A-現金"), 40)};
        l.future = true;
        // The carried sum takes in what is dated up to and including today: 1,000 - 100 - 10 =
        // 890, with the record of kNow's own day in it. The 40 of January is what remains to be
        // listed.
        const RecordList cash = l.build(QStringLiteral("A-現金"));
        QCOMPARE(cash.edges.lastLabel, QStringLiteral("前期累計"));
        QCOMPARE(*cash.edges.lastNote, QStringLiteral("目前顯示在未來記錄"));
        QCOMPARE(cash.total, 890.0);
        QCOMPARE(signedAmounts(cash), QList<double>{-40});
        QCOMPARE(cash.toolbarLabel, QStringLiteral("1 筆"));
        const RecordList food = l.build(QStringLiteral("E-餐飲"));
        QCOMPARE(food.edges.lastLabel, QString());
        QVERIFY(!food.edges.lastAmount);
        QCOMPARE(*food.edges.lastNote, QStringLiteral("目前顯示在未來記錄"));
        l.future = false;
        QVERIFY(l.build(QStringLiteral("E-餐飲")).rows.at(0).isRecord());
    }

    void search()
    {
        Ledgerette l;
        l.records = {makeRecord(noon(2026, 12, 1), QStringLiteral("E-餐飲"), QStringLiteral("A-現金"), 100,
                                QStringLiteral("早餐")),
                     makeRecord(noon(2026, 12, 2), QStringLiteral("E-餐飲"), QStringLiteral("A-銀行"), 55,
                                QStringLiteral("買了100元的票")),
                     makeRecord(noon(2026, 12, 3), QStringLiteral("E-餐飲"), QStringLiteral("A-現金"), 0,
                                QStringLiteral("試吃"), QStringLiteral("Free")),
                     makeRecord(noon(2027, 1, 3), QStringLiteral("E-餐飲"), QStringLiteral("A-現金"), 100)};
        l.records[1].payNum = QStringLiteral("AB12345678");  // invoice numbers are stored in capitals
        l.records[2].done = Flag::boolean(true);

        // Captures l by reference, so the text stays set in l.search, and a later change of
        // searchInsideFilter takes effect in the next call.
        const auto found = [&l](const QString& text) {
            l.search = text;
            QList<int> idx;
            for (const SearchRow& row : l.build(QStringLiteral("A-現金")).search)
                idx.append(row.idx);
            return idx;
        };
        // Hits come from the whole ledger, whatever account is chosen: records 0 and 3 match by
        // amount, the latter in the future, and record 1 of 銀行 by its note.
        QCOMPARE(found(QStringLiteral("100")), (QList<int>{0, 1, 3}));
        // A number has to equal the entire amount to match it: 0 finds record 2 but not the
        // amounts of 100.
        QCOMPARE(found(QStringLiteral("0")), (QList<int>{1, 2}));  // "100元" holds a 0
        QCOMPARE(found(QStringLiteral("FREE")), QList<int>{2});
        QCOMPARE(found(QStringLiteral("AB12345678")), QList<int>{1});
        QCOMPARE(found(QStringLiteral("ab12345678")), QList<int>{1});
        QCOMPARE(found(QStringLiteral("#星號")), QList<int>{2});
        l.searchInsideFilter = true;
        // The filter cuts by date and not by account: the January record drops out, the one of 銀行
        // stays.
        QCOMPARE(found(QStringLiteral("100")), (QList<int>{0, 1}));

        l.searchInsideFilter = false;
        l.search = QStringLiteral("100");
        // The rows hold the chosen account's hits within the dates, 1 of the 3 found. No amount is
        // carried into a search, so the running total begins at -100 instead of 900.
        const RecordList list = l.build(QStringLiteral("A-現金"));
        QCOMPARE(list.total, 0.0);
        QCOMPARE(signedAmounts(list), QList<double>{-100});  // labels left out; tomorrow's not shown
        QCOMPARE(list.rows.at(0).amount2, -100.0);
        QCOMPARE(list.stateLine, QStringLiteral("搜尋到 1 筆記錄，全區搜尋共 3 筆"));
    }

    // The expected numbers are indices into the five records of searchTexts(), where record 1 has
    // #星號 in its note and record 2 is the starred one. Record 4 has the amount 150, which the
    // search for 100+50 must not find.
    void searchTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("found");
        QTest::newRow("#星號 alone: the starred records") << QStringLiteral("#星號") << QList<int>{2};
        QTest::newRow("#星號 inside a text is text") << QStringLiteral("買#星號貼紙") << QList<int>{1};
        QTest::newRow("#星號 at the start of a text") << QStringLiteral("#星號貼紙") << QList<int>{1};
        QTest::newRow("amount as the lists show it") << QStringLiteral("1,000") << QList<int>{0};
        QTest::newRow("amount as typed") << QStringLiteral("1000") << QList<int>{0};
        QTest::newRow("full-width digits and comma") << QStringLiteral("１，０００") << QList<int>{0};
        QTest::newRow("decimals with grouping") << QStringLiteral("1,280.50") << QList<int>{3};
        QTest::newRow("grouped number before a word") << QStringLiteral("1,000元") << QList<int>{0};
        QTest::newRow("number before a word") << QStringLiteral("80元") << QList<int>{2};
        QTest::newRow("arithmetic is text, not its value") << QStringLiteral("100+50") << QList<int>{};
    }
    void searchTexts()
    {
        QFETCH(QString, text);
        QFETCH(QList<int>, found);
        Ledgerette l;
        const auto food = [](int day, double amount, const QString& note) {
            return makeRecord(noon(2026, 12, day), QStringLiteral("E-餐飲"), QStringLiteral("A-現金"), amount, note);
        };
        l.records = {food(1, 1000, QStringLiteral("聚餐")), food(2, 55, QStringLiteral("買#星號貼紙")),
                     food(3, 80, QStringLiteral("午餐")), food(4, 1280.5, QStringLiteral("晚餐")),
                     food(5, 150, QStringLiteral("點心"))};
        l.records[2].done = Flag::boolean(true);
        l.search = text;
        QList<int> idx;
        for (const SearchRow& row : l.build(QStringLiteral("A-現金")).search)
            idx.append(row.idx);
        QCOMPARE(idx, found);
    }

    void accountsOfUnknownTypesCountNowhere()
    {
        Ledgerette l;
        l.accounts.append(makeAccount(QStringLiteral("X-舊制")));
        l.records = {makeRecord(noon(2026, 12, 1), QStringLiteral("X-舊制"), QStringLiteral("A-現金"), 300),
                     makeRecord(noon(2026, 12, 2), QStringLiteral("E-餐飲"), QStringLiteral("A-現金"), 40),
                     makeRecord(noon(2026, 12, 3), QStringLiteral("A-現金"), QStringLiteral("X-舊制"), 7)};
        // Two of the three records have 舊制 on the other side and are left out whole, both the 300
        // and the 7. That leaves -40 and a balance of 960.
        const RecordList cash = l.build(QStringLiteral("A-現金"));
        QCOMPARE(signedAmounts(cash), QList<double>{-40});
        QCOMPARE(cash.rows.last().amount2, l.balance(QStringLiteral("A-現金")));  // the list agrees with the balance
        l.search = QStringLiteral("300");
        QVERIFY(l.build(QStringLiteral("A-現金")).search.isEmpty());
    }

    void amountsThatAreNoNumbersCountAsZero()
    {
        Ledgerette l;
        // NaN and infinity carry over into a sum they enter, so a single one taken as it is would
        // spoil the running totals and the balance.
        l.records = {makeRecord(noon(2026, 12, 1), QStringLiteral("E-餐飲"), QStringLiteral("A-現金"), qQNaN()),
                     makeRecord(noon(2026, 12, 2), QStringLiteral("E-餐飲"), QStringLiteral("A-現金"), qInf()),
                     makeRecord(noon(2026, 12, 3), QStringLiteral("E-餐飲"), QStringLiteral("A-現金"), 50)};
        l.accounts[0].amount = qQNaN();  // an initial amount that is no number either
        const RecordList cash = l.build(QStringLiteral("A-現金"));
        QCOMPARE(cash.rows.last().amount2, -50.0);
        QCOMPARE(l.balance(QStringLiteral("A-現金")), -50.0);
        // The four totals are assets, liabilities, income and expenses. Assets are 0 - 50 for 現金
        // plus the 5,000, which makes 4,950.
        QCOMPARE(*l.accountsList.totals, (std::array<double, 4>{4950, 0, 0, 50}));  // 銀行 holds 5,000
        // NaN is unequal to itself, so this holds as long as the stored amount is still NaN and
        // was not replaced by 0.
        QCOMPARE(l.records.at(0).amount != l.records.at(0).amount, true);  // the record itself is kept
    }

    // The type numbers are 0 for assets, 1 for liabilities, 2 for income and 3 for expenses.
    void budgetMessages_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<double>("amount");
        QTest::addColumn<double>("budget");
        QTest::addColumn<QString>("message");
        QTest::newRow("expense over") << 3 << 5200.0 << 5000.0 << QStringLiteral("警告!支出超出預算200元");
        QTest::newRow("expense within") << 3 << 3000.0 << 5000.0 << QStringLiteral("最多只能再花2,000元 (60%)");
        QTest::newRow("asset short") << 0 << 250.0 << 1000.0 << QStringLiteral("離目標還差750元 (25%)");
        QTest::newRow("asset reached") << 0 << 1000.0 << 1000.0 << QStringLiteral("資產已達目標!");
        QTest::newRow("liability over") << 1 << 10.0 << 5.0 << QStringLiteral("警告!負債已高於預算");
        QTest::newRow("liability within") << 1 << 5.0 << 10.0 << QString();
        QTest::newRow("income reached") << 2 << 9.0 << 8.0 << QStringLiteral("收入已達目標!");
        // No percentage can be worked out from a budget of zero, so dashes take its place.
        QTest::newRow("zero budget") << 3 << 0.0 << 0.0 << QStringLiteral("最多只能再花0元 (--%)");
        // Sums of decimals land a hair beside the budget; what counts is the cents.
        QTest::newRow("expense exactly at a decimal budget")
            << 3 << 0.1 + 0.2 << 0.3 << QStringLiteral("最多只能再花0元 (100%)");
        // As doubles, 0.1 + 0.2 gives slightly more than 0.3. For the expense above, a raw
        // comparison would call that over budget; for an asset, equality already counts as
        // reached.
        QTest::newRow("asset exactly at a decimal goal") << 0 << 0.1 + 0.2 << 0.3 << QStringLiteral("資產已達目標!");
    }

    void budgetMessages()
    {
        QFETCH(int, type);
        QFETCH(double, amount);
        QFETCH(double, budget);
        QFETCH(QString, message);
        QCOMPARE(budgetMessage(type, amount, budget, AmountFormat()), message);
    }

    void budgetRowFollowsTheRecords()
    {
        Ledgerette l;
        DateScope scope = fixedScope(QStringLiteral("十二月"), noon(2026, 12, 1), noon(2026, 12, 31));
        scope.budget = QList<BudgetEntry>{{QStringLiteral("E-餐飲"), 5000, {}}};
        l.scopes = {scope};
        l.position = 2;
        l.records = {makeRecord(noon(2026, 12, 1), QStringLiteral("E-餐飲"), QStringLiteral("A-現金"), 3000)};
        // The budget row comes after the records. Its message is worked out from the 3,000 spent
        // within the scope: 5,000 - 3,000 = 2,000 left, 60% used.
        const RecordList list = l.build(QStringLiteral("E-餐飲"));
        const RecordRow& budget = list.rows.last();
        QCOMPARE(budget.kind, RecordRow::Kind::Budget);
        QCOMPARE(list.edges.budgetLabel, QStringLiteral("預算"));
        QCOMPARE(list.edges.budgetAmount, QStringLiteral("5,000"));
        QCOMPARE(list.edges.budgetNote, QStringLiteral("最多只能再花2,000元 (60%)"));
    }

    void sortIsStableByFullDateTime()
    {
        Ledgerette l;
        QDateTime evening = noon(2026, 12, 1).addSecs(6 * 3600);
        l.records = {makeRecord(evening, QStringLiteral("E-餐飲"), QStringLiteral("A-現金"), 3),
                     makeRecord(noon(2026, 12, 1), QStringLiteral("E-餐飲"), QStringLiteral("A-現金"), 1),
                     makeRecord(noon(2026, 12, 1), QStringLiteral("E-餐飲"), QStringLiteral("A-現金"), 2)};
        // The two records with the same time keep their ledger order, 1 before 2, and the one six
        // hours later goes last though it is stored first.
        const RecordList list = l.build(QStringLiteral("A-現金"));
        QCOMPARE(signedAmounts(list), (QList<double>{-1, -2, -3}));
        QList<RecordRow> rows = list.rows;
        sortRecordRows(rows, {{QStringLiteral("Amount1"), true}}, l.records);
        // Running totals depend on the order of the rows and are set again after the sort,
        // starting from list.total: the first record now shows 1,000 - 3 = 997.
        setRunningTotals(rows, list.total);
        QVERIFY(!rows.first().isRecord());
        QCOMPARE(rows.at(1).amount1, -3.0);
        QCOMPARE(rows.at(1).amount2, 997.0);
    }

    void sortByImageGroupsPhotosThenLocks()
    {
        // A locked record shows the lock even with a photo; the column sorts plain
        // records first, then photos, then locks, each group in date order.
        Ledgerette l;
        for (int day = 1; day <= 4; ++day)
            l.records.append(makeRecord(noon(2026, 12, day), QStringLiteral("E-餐飲"), QStringLiteral("A-現金"), day));
        l.records[0].lock = Flag::boolean(true);
        l.records[0].photo = QByteArray("jpeg");
        l.records[1].photo = QByteArray("jpeg");
        l.records[3].lock = Flag::boolean(true);
        const RecordList list = l.build(QStringLiteral("A-現金"));
        QList<RecordRow::Image> images;
        for (const RecordRow& row : list.rows) {
            if (row.isRecord())
                images.append(row.img);
        }
        using Image = RecordRow::Image;
        QCOMPARE(images, (QList<Image>{Image::Lock, Image::Photo, Image::None, Image::Lock}));
        QList<RecordRow> rows = list.rows;
        sortRecordRows(rows, {{QStringLiteral("Img"), true}}, l.records);
        QCOMPARE(signedAmounts(rows), (QList<double>{-3, -2, -1, -4}));
        // Descending order reverses the groups but not the records within them: the locks stay -1
        // before -4. Turning the ascending list round would put -4 first.
        sortRecordRows(rows, {{QStringLiteral("Img"), false}}, l.records);
        QCOMPARE(signedAmounts(rows), (QList<double>{-1, -4, -2, -3}));
    }

    void informationText()
    {
        Ledgerette l;
        // Without records the text has no line for the range of dates. The last lines show the
        // defaults of AmountFormat, which build() uses.
        QCOMPARE(l.build(QStringLiteral("A-現金")).info,
                 QStringLiteral("帳本名稱: 家用\n科目數量: 5\n記錄筆數: 0\n當前記錄: 0\n未來記錄: 0\n\n"
                                "顯示小數點: NO\n顯示千位符號: YES\n負數顯示為紅色: YES\n"));
        l.records = {makeRecord(noon(2026, 3, 1), QStringLiteral("E-餐飲"), QStringLiteral("A-現金"), 1),
                     makeRecord(noon(2027, 2, 1), QStringLiteral("E-餐飲"), QStringLiteral("A-銀行"), 1)};
        const RecordList list = l.build(QStringLiteral("A-現金"));
        QVERIFY(list.info.contains(QStringLiteral("記錄範圍: 2026/03/01 至 2027/02/01\n當前記錄: 1\n未來記錄: 1\n")));
        QCOMPARE(list.futureCount, 1);
        // A record without a date leaves the range to the dated ones.
        l.records.append(makeRecord(QDateTime(), QStringLiteral("E-餐飲"), QStringLiteral("A-現金"), 1));
        QVERIFY(
            l.build(QStringLiteral("A-現金")).info.contains(QStringLiteral("記錄範圍: 2026/03/01 至 2027/02/01\n")));
    }

    void nothingChosenGivesAnEmptyList()
    {
        Ledgerette l;
        l.records = {makeRecord(noon(2026, 3, 1), QStringLiteral("E-餐飲"), QStringLiteral("A-現金"), 1)};
        // rowForAccount() finds no such account, so build() passes a null row. The ledger's record
        // is then not listed and the state line stays empty.
        const RecordList list = l.build(QStringLiteral("A-不存在"));
        QVERIFY(list.rows.isEmpty());
        QCOMPARE(list.stateLine, QString());
    }
};

QTEST_GUILESS_MAIN(TestRecordList)
#include "tst_record_list.moc"
