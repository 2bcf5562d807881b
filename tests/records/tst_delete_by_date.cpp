/*
 * Checks the deletion of records by date and the folding that goes with it, where the effect of
 * deleted early records moves into the initial amounts of the accounts. planDeleteByDate gets the
 * records, the chart, a choice and one or two days, and returns a plan of record indexes and new
 * amounts; initialAmountsAfter turns that plan into one amount for each account. The tests cover
 * which days go, what one record adds to its two accounts, and whether the balances of a whole
 * ledger still add up afterwards.
 */
#include "accounts/balances.h"
#include "records/delete_by_date.h"
#include "support/ledger_builder.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Packs a date into one number whose order is the order of the dates: 10 March 2026 becomes
// 20260310. 0 is free to mean that there is no date.
int day(int y, int m, int d)
{
    return y * 10000 + m * 100 + d;
}

// The order matters: plans and lists of amounts refer to an account by its position here. The
// amounts are whole numbers, which doubles hold exactly, so the tests can compare sums with ==.
const QList<Account> kChart = {
    makeAccount(QStringLiteral("A-現金"), 1000),  makeAccount(QStringLiteral("A-銀行"), 5000),
    makeAccount(QStringLiteral("L-信用卡"), 300), makeAccount(QStringLiteral("L-房貸")),
    makeAccount(QStringLiteral("I-薪資")),        makeAccount(QStringLiteral("E-餐飲"))};

// The balances of every asset and liability, over all dates, as the accounts list shows them.
QHash<QString, double> balances(const QList<Account>& accounts, const QList<Record>& records)
{
    // The day in 2100 lies after all the records of these tests, so none of them counts as still
    // to come.
    const DateFilter filter({}, 0, false, noon(2100, 1, 1));
    QHash<QString, double> out;
    for (const AccountsRow& row : buildAccountsList(accounts, records, filter, AmountFormat()).rows) {
        if (row.isAccount() && (row.type == u"A-" || row.type == u"L-"))
            out.insert(row.account, row.amount);
    }
    return out;
}

// Works on its own copy of the accounts, so kChart stays as it is for the comparison. The amounts
// come in the order of the accounts, one for each.
QList<Account> withAmounts(QList<Account> accounts, const DeleteByDatePlan& plan)
{
    const QList<double> amounts = initialAmountsAfter(accounts, plan);
    for (qsizetype k = 0; k < accounts.size(); ++k)
        accounts[k].amount = amounts.at(k);
    return accounts;
}

// Records on the 1st, 5th, 10th, 15th and 20th of March, of every pair of types.
QList<Record> marchLedger()
{
    const QStringList firsts = {u"A-銀行"_s, u"L-信用卡"_s, u"I-薪資"_s, u"E-餐飲"_s, u"A-現金"_s, u"L-房貸"_s};
    const QStringList seconds = {u"A-現金"_s, u"L-信用卡"_s, u"A-銀行"_s, u"L-房貸"_s};
    QList<Record> records;
    int serial = 0;
    for (const int d : {1, 5, 10, 15, 20}) {
        for (const QString& first : firsts) {
            for (const QString& second : seconds) {
                // Leaves out a transfer from an account to itself. Of the 6 × 4 pairs 20 remain,
                // so five days give 100 records with amounts from 10 to 109. As the amounts all
                // differ, a mix-up of two records shows in the balances.
                if (first != second)
                    records.append(makeRecord(noon(2026, 3, d), first, second, 10 + serial++));
            }
        }
    }
    return records;
}

}  // namespace

class TestDeleteByDate final : public QObject {
    Q_OBJECT

private slots:
    void whatEachChoiceDeletes_data()
    {
        QTest::addColumn<int>("choice");
        // Day of March that ends the range, or 0 for the choices that take a single date. The
        // first date is the 10th in all rows.
        QTest::addColumn<int>("second");
        QTest::addColumn<QList<int>>("deletedDays");
        const int c = 10;
        QTest::newRow("before") << int(DeleteChoice::Before) << 0 << QList<int>{1, 5};
        QTest::newRow("after: not the day itself") << int(DeleteChoice::After) << 0 << QList<int>{15, 20};
        QTest::newRow("on") << int(DeleteChoice::On) << 0 << QList<int>{c};
        QTest::newRow("inside, both ends") << int(DeleteChoice::Inside) << 15 << QList<int>{10, 15};
        // Both ends of the range stay: with 10 to 15 the records of those two days are kept, and
        // the 1st, 5th and 20th go.
        QTest::newRow("outside") << int(DeleteChoice::Outside) << 15 << QList<int>{1, 5, 20};
        QTest::newRow("a range of one day") << int(DeleteChoice::Inside) << 10 << QList<int>{10};
    }

    void whatEachChoiceDeletes()
    {
        QFETCH(int, choice);
        QFETCH(int, second);
        QFETCH(QList<int>, deletedDays);
        QList<Record> records;
        for (const int d : {1, 5, 10, 15, 20})
            records.append(makeRecord(noon(2026, 3, d), QStringLiteral("E-餐飲"), QStringLiteral("A-現金"), d));
        // Index 2 is the record of the 10th, so the plan has to report a locked record exactly
        // when the 10th is among the deleted days.
        records[2].lock = Flag::boolean(true);  // locked records go too
        const DeleteByDatePlan plan = planDeleteByDate(
            {records, kChart, DeleteChoice(choice), day(2026, 3, 10), second ? day(2026, 3, second) : 0});
        QList<int> days;
        // The plan holds indexes into the records it was given, so they are valid as long as that
        // list is unchanged. The comparison below also fixes their order, which is ascending.
        for (const int index : plan.deleted)
            days.append(records.at(index).date().date().day());
        QCOMPARE(days, deletedDays);
        QCOMPARE(plan.lockedDeleted, deletedDays.contains(10));
    }

    void theFoldOfEachPairOfTypes_data()
    {
        QTest::addColumn<QString>("account1");
        QTest::addColumn<QString>("account2");
        // The expected change of each account's initial amount for one record of 100. A
        // liability's amount is what is owed, so paying the card from cash lowers both by 100, and
        // a cash advance raises both by 100.
        QTest::addColumn<double>("added1");
        QTest::addColumn<double>("added2");
        const double a = 100;
        QTest::newRow("A from A: a transfer") << "A-銀行"
                                              << "A-現金" << a << -a;
        QTest::newRow("L from A: paying the card") << "L-信用卡"
                                                   << "A-現金" << -a << -a;
        QTest::newRow("I into A") << "I-薪資"
                                  << "A-現金" << 0.0 << a;
        QTest::newRow("E from A") << "E-餐飲"
                                  << "A-現金" << 0.0 << -a;
        QTest::newRow("A from L: a cash advance") << "A-現金"
                                                  << "L-信用卡" << a << a;
        // Between two liabilities the first rises and the second falls, although a purchase on the
        // second, as in "E on the card", raises it.
        QTest::newRow("L from L") << "L-房貸"
                                  << "L-信用卡" << a << -a;
        QTest::newRow("I into L") << "I-薪資"
                                  << "L-信用卡" << 0.0 << -a;
        QTest::newRow("E on the card") << "E-餐飲"
                                       << "L-信用卡" << 0.0 << a;
        // A-現金 is in the chart and still gets nothing: when Account2 is no asset or liability,
        // neither side is folded.
        QTest::newRow("Account2 an expense: no balance") << "A-現金"
                                                         << "E-餐飲" << 0.0 << 0.0;
        QTest::newRow("Account2 an income: no balance") << "A-現金"
                                                        << "I-薪資" << 0.0 << 0.0;
        // The unknown account is passed over, but the cash that went to it still leaves A-現金.
        QTest::newRow("an account the chart lacks") << "A-舊帳戶"
                                                    << "A-現金" << 0.0 << -a;
    }

    void theFoldOfEachPairOfTypes()
    {
        QFETCH(QString, account1);
        QFETCH(QString, account2);
        QFETCH(double, added1);
        QFETCH(double, added2);
        // The record of the 20th is not before the 10th, so it stays. If its 7 were folded by
        // mistake, A-現金 would be off by 7.
        const QList<Record> records = {
            makeRecord(noon(2026, 3, 1), account1, account2, 100),
            makeRecord(noon(2026, 3, 20), QStringLiteral("E-餐飲"), QStringLiteral("A-現金"), 7)};
        const DeleteByDatePlan plan = planDeleteByDate({records, kChart, DeleteChoice::Before, day(2026, 3, 10), 0});
        QCOMPARE(plan.deleted, QList<int>{0});
        const QList<double> after = initialAmountsAfter(kChart, plan);
        // Goes through the whole chart, so an amount that moves on an account outside the record
        // is caught as well.
        for (int k = 0; k < kChart.size(); ++k) {
            const QString name = kChart.at(k).fullName();
            const double expected = kChart.at(k).initialAmount() + (name == account1 ? added1 : 0)
                                  + (name == account2 ? added2 : 0);
            QVERIFY2(after.at(k) == expected, qPrintable(name));
        }
        // Only the amounts that changed are given, so an unchanged account keeps its key.
        for (const auto& [k, amount] : plan.amounts)
            QVERIFY(amount != kChart.at(k).initialAmount());
    }

    // After every choice, each asset's and liability's balance is what it was less the
    // records that went without being folded.
    void balancesStayAsTheyWere_data()
    {
        QTest::addColumn<int>("choice");
        for (int choice = 0; choice < kDeleteChoices; ++choice)
            QTest::addRow("choice %d", choice) << choice;
    }

    void balancesStayAsTheyWere()
    {
        QFETCH(int, choice);
        const QList<Record> records = marchLedger();
        const int first = day(2026, 3, 5), second = day(2026, 3, 15);
        const DeleteByDatePlan plan = planDeleteByDate({records, kChart, DeleteChoice(choice), first, second});
        QVERIFY(!plan.deleted.isEmpty());
        QList<Record> kept, droppedUnfolded;
        // Splits the records in a single pass with a cursor into the deleted indexes. This works
        // because they ascend; an index out of order would never be matched, and its record would
        // count as kept.
        for (int i = 0, next = 0; i < records.size(); ++i) {
            if (next < plan.deleted.size() && plan.deleted.at(next) == i) {
                ++next;
                // Deleted records from the first date on are dropped without folding. Outside 5 to
                // 15 March folds those of the 1st and just drops those of the 20th, while Inside
                // drops all it deletes.
                if (choice == int(DeleteChoice::After) || records.at(i).day() >= first)
                    droppedUnfolded.append(records.at(i));
            } else {
                kept.append(records.at(i));
            }
        }
        // With initial amounts of 0 the balances of the dropped records are purely their own
        // effect. Otherwise the subtraction below would take the initial amounts off a second
        // time.
        QList<Account> zero = kChart;
        for (Account& account : zero)
            account.amount = 0;
        const QHash<QString, double> before = balances(kChart, records);
        const QHash<QString, double> after = balances(withAmounts(kChart, plan), kept);
        const QHash<QString, double> dropped = balances(zero, droppedUnfolded);
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            QVERIFY2(after.value(it.key()) == it.value() - dropped.value(it.key()), qPrintable(it.key()));
        const bool folds = choice == int(DeleteChoice::Before) || choice == int(DeleteChoice::Outside);
        QCOMPARE(plan.folded > 0, folds);
        // Before and Outside both start at the 5th here, so the 1st is the last day with folded
        // records. Where nothing is folded the day is 0.
        QCOMPARE(plan.lastFoldedDay, folds ? day(2026, 3, 1) : 0);
    }

    void cashBeforeTheTenthOfMarch()
    {
        const QList<Account> chart = {makeAccount(QStringLiteral("A-現金"), 1000),
                                      makeAccount(QStringLiteral("E-餐飲")), makeAccount(QStringLiteral("I-薪資"))};
        const QList<Record> records = {
            makeRecord(noon(2026, 3, 1), QStringLiteral("E-餐飲"), QStringLiteral("A-現金"), 100),
            makeRecord(noon(2026, 3, 5), QStringLiteral("I-薪資"), QStringLiteral("A-現金"), 500)};
        const DeleteByDatePlan plan = planDeleteByDate({records, chart, DeleteChoice::Before, day(2026, 3, 10), 0});
        QCOMPARE(plan.deleted.size(), 2);
        // 1000 less the meal of 100 plus the salary of 500 is 1400. Income and expense accounts
        // carry no balance, so they stay at 0 and the plan names one changed amount.
        QCOMPARE(initialAmountsAfter(chart, plan), (QList<double>{1400, 0, 0}));
        QCOMPARE(plan.amounts.size(), 1);
    }

    void aReversedRangeIsRefused()
    {
        QVERIFY(isReversedRange(DeleteChoice::Inside, day(2026, 3, 10), day(2026, 3, 9)));
        QVERIFY(isReversedRange(DeleteChoice::Outside, day(2026, 3, 10), day(2026, 3, 9)));
        // A range that begins and ends on the same day is valid and covers that one day.
        QVERIFY(!isReversedRange(DeleteChoice::Outside, day(2026, 3, 10), day(2026, 3, 10)));
        QVERIFY(!isReversedRange(DeleteChoice::Before, day(2026, 3, 10), day(2026, 3, 9)));  // no second date
    }
};

QTEST_GUILESS_MAIN(TestDeleteByDate)
#include "tst_delete_by_date.moc"
