/*
 * Checks how accounts, records and a date filter become the accounts list. Each ledger is put
 * together from accounts and makeRecord, goes through build, and its amounts are read back by
 * account name with amountOf. The clock is the constant kNow, so the filter's idea of today and of
 * the future does not move with the day of the run. The tests also cover what surrounds the
 * amounts: the bounds and labels of scopes, type totals, budgets, tooltips, row heights and
 * ledgers with nothing to show.
 */
#include "accounts/balances.h"
#include "accounts/date_filter.h"
#include "support/ledger_builder.h"

#include <QTest>

namespace {

const QDateTime kNow = QDateTime(QDate(2026, 12, 18), QTime(10, 30), QTimeZone("Asia/Taipei"));

// Tests reach into this list by index, so the order counts: 0 現金, 1 銀行, 2 信用卡, 3 薪資, 4 餐飲, 5 交通.
// The first two are given an opening amount.
QList<Account> chart()
{
    return {makeAccount(QStringLiteral("A-現金"), 1000), makeAccount(QStringLiteral("A-銀行"), 5000),
            makeAccount(QStringLiteral("L-信用卡")),     makeAccount(QStringLiteral("I-薪資")),
            makeAccount(QStringLiteral("E-餐飲")),       makeAccount(QStringLiteral("E-交通"))};
}

AccountsList build(const QList<Account>& accounts, const QList<Record>& records, const QList<DateScope>& scopes = {},
                   int position = 0, bool future = false)
{
    return buildAccountsList(accounts, records, DateFilter(scopes, position, future, kNow), AmountFormat());
}

// NaN stands for an account without a row, so that a missing row cannot be taken for an amount of
// 0; balanceRule asks for it with qIsNaN.
double amountOf(const AccountsList& list, const QString& account)
{
    const int row = rowForAccount(list.rows, account);
    return row < 0 ? qQNaN() : list.rows.at(row).amount;
}

}  // namespace

class TestBalances final : public QObject {
    Q_OBJECT

private slots:
    void scopeBounds_data()
    {
        QTest::addColumn<DateScope>("scope");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::newRow("today only") << relativeScope(QStringLiteral("今天"), 1) << 20261218 << 20261218;
        // A relative scope counts today as day 1. A count of 2 is the exception and means
        // yesterday alone, not yesterday and today.
        QTest::newRow("yesterday only") << relativeScope(QStringLiteral("昨天"), 2) << 20261217 << 20261217;
        QTest::newRow("last 7 days") << relativeScope(QStringLiteral("7"), 7) << 20261212 << 20261218;
        QTest::newRow("last 365 days") << relativeScope(QStringLiteral("365"), 365) << 20251219 << 20261218;
        QTest::newRow("fixed") << fixedScope(QStringLiteral("十一月"), noon(2026, 11, 1), noon(2026, 11, 30))
                               << 20261101 << 20261130;
    }

    void scopeBounds()
    {
        QFETCH(DateScope, scope);
        QFETCH(int, first);
        QFETCH(int, last);
        // The leading :: is needed because the test function of the same name hides the free
        // function inside the class.
        const ::ScopeBounds bounds = ::scopeBounds(scope, kNow);
        QCOMPARE(bounds.first, first);
        QCOMPARE(bounds.last, last);
    }

    void filterPositionsAndLabels()
    {
        const QList<DateScope> scopes = {relativeScope(QStringLiteral("昨天"), 2),
                                         fixedScope(QStringLiteral("倒過來"), noon(2026, 12, 10), noon(2026, 12, 1))};
        // Positions are those of the pop-up: 0 all dates, 1 a separator, then the scopes from 2
        // on. With two scopes, 2 and 3 pick scopes.at(0) and scopes.at(1).
        QVERIFY(DateFilter(scopes, 0, false, kNow).isAllDates());
        QVERIFY(DateFilter(scopes, 1, false, kNow).isAllDates());  // the separator line
        QVERIFY(DateFilter(scopes, 5, false, kNow).isAllDates());  // "編輯日期範圍"
        QVERIFY(DateFilter(scopes, 2, false, kNow).hasScope());
        const DateFilter reversed(scopes, 3, false, kNow);
        QVERIFY(!reversed.inScope(20261205));  // Date1 after Date2 holds no day
        QCOMPARE(scopeLabel(scopes.at(0), kNow), QStringLiteral("2026/12/17 - 2026/12/17"));
        QCOMPARE(scopeLabel(scopes.at(1), kNow), QStringLiteral("2026/12/10 - 2026/12/01"));
        QVERIFY(DateFilter({}, 0, true, kNow).shows(20261219));
        QVERIFY(!DateFilter({}, 0, true, kNow).shows(20261218));
    }

    void balanceRule_data()
    {
        QTest::addColumn<QString>("account1");
        QTest::addColumn<QString>("account2");
        QTest::addColumn<double>("change1");
        QTest::addColumn<double>("change2");
        // 100 moved; change of Account1's row, then of Account2's row.
        QTest::newRow("A from A") << QStringLiteral("A-銀行") << QStringLiteral("A-現金") << 100.0 << -100.0;
        QTest::newRow("A from L (borrow)") << QStringLiteral("A-現金") << QStringLiteral("L-信用卡") << 100.0 << 100.0;
        QTest::newRow("L from A (pay back)")
            << QStringLiteral("L-信用卡") << QStringLiteral("A-現金") << -100.0 << -100.0;
        QTest::newRow("I into A") << QStringLiteral("I-薪資") << QStringLiteral("A-現金") << 100.0 << 100.0;
        QTest::newRow("I into L") << QStringLiteral("I-薪資") << QStringLiteral("L-信用卡") << 100.0 << -100.0;
        QTest::newRow("E from A") << QStringLiteral("E-餐飲") << QStringLiteral("A-現金") << 100.0 << -100.0;
        QTest::newRow("E on L") << QStringLiteral("E-餐飲") << QStringLiteral("L-信用卡") << 100.0 << 100.0;
        // An income account on the paying side keeps its amount: the expense grows by 100 and
        // nothing is taken from 薪資.
        QTest::newRow("E with I on the paying side")
            << QStringLiteral("E-餐飲") << QStringLiteral("I-薪資") << 100.0 << 0.0;
        // With an unknown prefix in Account1 the whole record is ignored, so 現金 keeps its amount
        // too. In the next row the prefix is known and only the account is missing: 現金 still pays
        // the 100.
        QTest::newRow("unknown prefix") << QStringLiteral("X-其他") << QStringLiteral("A-現金") << 0.0 << 0.0;
        QTest::newRow("missing account") << QStringLiteral("E-不存在") << QStringLiteral("A-現金") << 0.0 << -100.0;
    }

    void balanceRule()
    {
        QFETCH(QString, account1);
        QFETCH(QString, account2);
        QFETCH(double, change1);
        QFETCH(double, change2);
        const QList<Account> accounts = chart();
        const AccountsList before = build(accounts, {});
        const AccountsList after = build(accounts, {makeRecord(noon(2026, 12, 1), account1, account2, 100)});
        // The list is built with and without the record and only the difference counts, which
        // keeps the opening amounts out of the table. The check for Account1 is skipped when it
        // has no row.
        const double was1 = amountOf(before, account1), now1 = amountOf(after, account1);
        if (!qIsNaN(was1))
            QCOMPARE(now1 - was1, change1);
        QCOMPARE(amountOf(after, account2) - amountOf(before, account2), change2);
    }

    void dateFilterDecidesWhatCounts()
    {
        const QList<Account> accounts = chart();
        const QList<Record> records = {
            makeRecord(noon(2026, 12, 18), QStringLiteral("E-餐飲"), QStringLiteral("A-現金"), 300),
            makeRecord(noon(2026, 12, 25), QStringLiteral("E-交通"), QStringLiteral("A-現金"), 50)};
        const QList<DateScope> scopes = {fixedScope(QStringLiteral("上個月"), noon(2026, 11, 1), noon(2026, 11, 30)),
                                         fixedScope(QStringLiteral("十二月"), noon(2026, 12, 1), noon(2026, 12, 31))};
        const AccountsList lastMonth = build(accounts, records, scopes, 2);
        QCOMPARE(amountOf(lastMonth, QStringLiteral("A-現金")), 1000.0);
        QCOMPARE(amountOf(lastMonth, QStringLiteral("E-餐飲")), 0.0);
        const AccountsList all = build(accounts, records);
        QCOMPARE(amountOf(all, QStringLiteral("A-現金")), 700.0);
        QCOMPARE(amountOf(all, QStringLiteral("E-餐飲")), 300.0);
        QCOMPARE(amountOf(all, QStringLiteral("E-交通")), 0.0);  // tomorrow's record counts nowhere
        const AccountsList future = build(accounts, records, scopes, 0, true);
        // Assets carry the movements up to the end of the period, 1000 - 300 - 50 = 650, while an
        // expense adds up only the records of the period itself.
        QCOMPARE(amountOf(future, QStringLiteral("A-現金")), 650.0);
        QCOMPARE(amountOf(future, QStringLiteral("E-交通")), 50.0);
        QCOMPARE(amountOf(future, QStringLiteral("E-餐飲")), 0.0);  // only future records in the period
        const AccountsList december = build(accounts, records, scopes, 3, true);
        QCOMPARE(amountOf(december, QStringLiteral("A-現金")), 650.0);
    }

    void rowsTotalsAndBudgets()
    {
        QList<Account> accounts = chart();
        accounts[1].note1 = QStringLiteral("薪轉戶");
        accounts[5].hide = Flag::boolean(true);
        // State off takes an account out of its type total but leaves its row; Hide takes away the
        // row.
        accounts[0].state = Flag::integer(false);
        DateScope scope = fixedScope(QStringLiteral("十二月"), noon(2026, 12, 1), noon(2026, 12, 31));
        // One entry names a whole type and the other a single account; the first ends up in
        // typeBudgets, the second in the account's row.
        scope.budget = QList<BudgetEntry>{{QStringLiteral("支出"), 20000, {}}, {QStringLiteral("E-餐飲"), 5000, {}}};
        const QList<Record> records = {
            makeRecord(noon(2026, 12, 5), QStringLiteral("E-餐飲"), QStringLiteral("L-信用卡"), 320)};
        const AccountsList list = build(accounts, records, {scope}, 2);

        QStringList shape;
        // The list is flattened into one line: a type header in brackets, an account by its name,
        // a separator as two dashes. The hidden 交通 must be absent from it.
        for (const AccountsRow& row : list.rows)
            shape.append(row.kind == AccountsRow::Kind::Header ? u"[" + row.typeName + u"]"
                         : row.isAccount()                     ? row.name
                                                               : QStringLiteral("--"));
        QCOMPARE(shape.join(u' '), QStringLiteral("[資產] 現金 銀行 -- [負債] 信用卡 -- [收入] 薪資 -- [支出] 餐飲"));
        const auto& totals = *list.totals;
        QCOMPARE(totals[0], 5000.0);  // 現金 has "State" off: its 1000 is left out
        QCOMPARE(totals[1], 320.0);
        QCOMPARE(totals[3], 320.0);
        QCOMPARE(amountOf(list, QStringLiteral("A-現金")), 1000.0);
        QCOMPARE(list.rows.at(0).typeTotal, QStringLiteral("5,000"));
        QCOMPARE(*list.typeBudgets[3], 20000.0);
        QVERIFY(!list.typeBudgets[0]);
        QCOMPARE(*list.stateLine, QStringLiteral("6 個科目"));

        const AccountsRow& food = list.rows.at(rowForAccount(list.rows, QStringLiteral("E-餐飲")));
        QCOMPARE(*food.budget, 5000.0);
        // idx points into the accounts, not into the rows: 餐飲 is account 4, though headers and
        // separators push its row further down.
        QCOMPARE(food.idx, 4);
        QCOMPARE(accountsRowTooltip(food), QStringLiteral("預算: 5000"));
        QCOMPARE(accountsRowHeight(food), 26);
        const AccountsRow& bank = list.rows.at(rowForAccount(list.rows, QStringLiteral("A-銀行")));
        QCOMPARE(accountsRowTooltip(bank), QStringLiteral("薪轉戶"));
        // Height 15 is an account without a budget; one with a budget, and a type header, take 26,
        // a separator 5.
        QCOMPARE(accountsRowHeight(bank), 15);
        QCOMPARE(accountsRowHeight(list.rows.last() /* 餐飲 */), 26);
        QCOMPARE(accountsRowHeight(list.rows.at(3)), 5);
        QCOMPARE(accountsRowHeight(list.rows.at(0)), 26);
        QCOMPARE(stateTotal(list.rows, 0), 5000.0);
        QCOMPARE(rowForAccount(list.rows, QStringLiteral("E-交通")), -1);  // hidden
        QCOMPARE(accountIndex(accounts, QStringLiteral("E-交通")), 5);
    }

    void emptyAndHiddenLedgers()
    {
        const AccountsList none = build({}, {});
        QVERIFY(none.rows.isEmpty());
        // An empty ledger sets the line to an empty text, which clears it; a ledger with only
        // hidden accounts sets no value at all.
        QCOMPARE(*none.stateLine, QString());
        QList<Account> hidden = {makeAccount(QStringLiteral("A-現金"))};
        hidden[0].hide = Flag::boolean(true);
        const AccountsList allHidden = build(hidden, {});
        QVERIFY(allHidden.rows.isEmpty());
        QVERIFY(!allHidden.totals);  // the window keeps what it shows
        QVERIFY(!allHidden.stateLine);
    }
};

QTEST_GUILESS_MAIN(TestBalances)
#include "tst_balances.moc"
