/*
 * Checks the edits of the settings window on plain lists of accounts, records and date scopes.
 * Most tests build their lists, call a free function that changes them in place or works out a
 * menu, and compare the outcome, often through names, titles or strings, which turn lists into
 * readable texts. Renaming and deleting must keep accounts, records and budgets in step, since
 * records and budgets refer to an account by its full name, the type prefix and the name.
 */
#include "accounts/settings.h"
#include "support/ledger_builder.h"

#include <QTest>

namespace {

QStringList strings(std::initializer_list<const char*> texts)
{
    QStringList out;
    for (const char* text : texts)
        out.append(QString::fromUtf8(text));
    return out;
}

QStringList names(const QList<Account>& accounts)
{
    QStringList out;
    for (const Account& a : accounts)
        out.append(a.fullName());
    return out;
}

// A separator becomes a bar, so one list of texts shows the groups of the menu as well as its
// items.
QStringList titles(const QList<BudgetMenuItem>& menu)
{
    QStringList out;
    for (const BudgetMenuItem& item : menu)
        out.append(item.separator ? QStringLiteral("|") : item.title);
    return out;
}

}  // namespace

class TestSettings final : public QObject {
    Q_OBJECT

private slots:
    void moveRow_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("order");
        QTest::addColumn<bool>("moved");
        QTest::newRow("onto itself") << 1 << 1 << "abc" << false;
        // The target is a gap between rows, counted before the row is taken out. Gaps 1 and 2 both
        // touch row 1, so neither moves it.
        QTest::newRow("just below itself") << 1 << 2 << "abc" << false;
        QTest::newRow("first to the end") << 0 << 3 << "bca" << true;
        QTest::newRow("last to the top") << 2 << 0 << "cab" << true;
        // Gap 2 lies below the second row: a taken out of abc and put there gives bac, though a
        // then stands at index 1.
        QTest::newRow("first below the second") << 0 << 2 << "bac" << true;
        // A target past the end counts as the end.
        QTest::newRow("past the end") << 0 << 9 << "bca" << true;
    }

    void moveRow()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QString, order);
        QFETCH(bool, moved);
        QList<QChar> list = {u'a', u'b', u'c'};
        // The :: picks the free function; the test function has the same name.
        QCOMPARE(::moveRow(list, from, to), moved);
        QCOMPARE(QString(list.constData(), list.size()), order);
    }

    void newAccountsJoinTheirGroup()
    {
        QList<Account> accounts = {makeAccount(QStringLiteral("E-餐飲")), makeAccount(QStringLiteral("L-信用卡")),
                                   makeAccount(QStringLiteral("X-怪")), makeAccount(QStringLiteral("I-薪資"))};
        // Type 1 is an asset. The call also sorts the list by type, A, L, I, E, then the unknown,
        // and returns the index the new account has after that, here 0.
        const int added = addAccount(accounts, 1);
        // An account of an unknown type is kept, after the known ones.
        QCOMPARE(names(accounts), strings({"A-新科目1", "L-信用卡", "I-薪資", "E-餐飲", "X-怪"}));
        QCOMPARE(added, 0);
        QCOMPARE(*accounts.at(0).typeNote, QStringLiteral("資產(A)"));
        QVERIFY(accounts.at(0).state.isOn());
        // The next free number is taken and the account goes to the end of its group, so it lands
        // at index 1.
        QCOMPARE(addAccount(accounts, 1), 1);
        QCOMPARE(accounts.at(1).name, QStringLiteral("新科目2"));
        QCOMPARE(addAccount(accounts, 0), -1);  // only regroups
        QCOMPARE(names(accounts), strings({"A-新科目1", "A-新科目2", "L-信用卡", "I-薪資", "E-餐飲", "X-怪"}));
    }

    void newAccountNamesAreNeverTaken()
    {
        // A name taken by an account of the type counts, whatever its category says.
        QList<Account> accounts = {makeAccount(QStringLiteral("A-新科目1"))};
        QCOMPARE(addAccount(accounts, 1), 1);
        QCOMPARE(accounts.at(1).fullName(), QStringLiteral("A-新科目2"));
    }

    void renameRewritesRecordsAndBudgets()
    {
        QList<Account> accounts = {makeAccount(QStringLiteral("A-現金")), makeAccount(QStringLiteral("A-銀行")),
                                   makeAccount(QStringLiteral("E-銀行"))};
        QList<Record> records = {makeRecord(noon(2026, 1, 1), QStringLiteral("E-銀行"), QStringLiteral("A-現金"), 1),
                                 makeRecord(noon(2026, 1, 2), QStringLiteral("A-銀行"), QStringLiteral("A-現金"), 2)};
        DateScope scope = fixedScope(QStringLiteral("一月"), noon(2026, 1, 1), noon(2026, 1, 31));
        scope.budget = QList<BudgetEntry>{{QStringLiteral("A-現金"), 100, {}}};
        QList<DateScope> scopes = {scope};
        // A result with a value is a refusal and holds the message to show; nullopt is success.
        // The name is taken here by A-銀行. That E-銀行 stands beside it shows that accounts of
        // different types may share a name.
        QCOMPARE(renameAccount(accounts, records, scopes, 0, QStringLiteral("銀行")),
                 std::optional<QString>(QStringLiteral("已經有同名的科目了，無法變更!")));
        QCOMPARE(accounts.at(0).name, QStringLiteral("現金"));
        // An empty name is refused with an empty message.
        QCOMPARE(renameAccount(accounts, records, scopes, 0, QString()), std::optional<QString>(QString()));
        QCOMPARE(renameAccount(accounts, records, scopes, 2, QStringLiteral("手續費")), std::nullopt);
        QCOMPARE(renameAccount(accounts, records, scopes, 0, QStringLiteral("錢包")), std::nullopt);
        // Renaming E-銀行 has to go by the full name; going by 銀行 alone would hit A-銀行 in the second
        // record too.
        QCOMPARE(records.at(0).account1, QStringLiteral("E-手續費"));
        QCOMPARE(records.at(0).account2, QStringLiteral("A-錢包"));
        QCOMPARE(records.at(1).account2, QStringLiteral("A-錢包"));
        QCOMPARE(scopes.at(0).budget->at(0).account, QStringLiteral("A-錢包"));
    }

    void deleteTakesRecordsAndBudgets()
    {
        QList<Account> accounts = {makeAccount(QStringLiteral("A-現金")), makeAccount(QStringLiteral("E-餐飲"))};
        QList<Record> records = {makeRecord(noon(2026, 1, 1), QStringLiteral("E-餐飲"), QStringLiteral("A-現金"), 1),
                                 makeRecord(noon(2026, 1, 2), QStringLiteral("E-餐飲"), QStringLiteral("A-銀行"), 2),
                                 makeRecord(noon(2026, 1, 3), QStringLiteral("I-薪資"), QStringLiteral("A-銀行"), 3)};
        DateScope scope = fixedScope(QStringLiteral("一月"), noon(2026, 1, 1), noon(2026, 1, 31));
        scope.budget = QList<BudgetEntry>{{QStringLiteral("E-餐飲"), 100, {}}, {QStringLiteral("支出"), 9, {}}};
        QList<DateScope> scopes = {scope, relativeScope(QStringLiteral("今天"), 1)};
        // Both records that name the account go, whichever account stands on their other side; the
        // budget of the whole type 支出 stays, since it names no account.
        deleteAccount(accounts, records, scopes, 1);
        QCOMPARE(names(accounts), strings({"A-現金"}));
        QCOMPARE(records.size(), 1);
        QCOMPARE(records.at(0).amount, 3.0);
        QCOMPARE(scopes.at(0).budget->size(), 1);
        QCOMPARE(scopes.at(0).budget->at(0).account, QStringLiteral("支出"));
    }

    void hidingTheLastShownAccountIsRefused()
    {
        QList<Account> accounts = {makeAccount(QStringLiteral("A-現金")), makeAccount(QStringLiteral("E-餐飲"))};
        QVERIFY(canHideAnother(accounts));
        accounts[0].hide = Flag::integer(true);
        // With one of two accounts hidden, hiding the other would leave nothing on show.
        QVERIFY(!canHideAnother(accounts));
    }

    void scopeNames()
    {
        QCOMPARE(firstFreeName(QStringLiteral("新範圍"), {}), QStringLiteral("新範圍1"));
        QCOMPARE(firstFreeName(QStringLiteral("新範圍"), {QStringLiteral("新範圍1")}), QStringLiteral("新範圍2"));
        // The lowest free number wins, so the gap before 新範圍2 is filled.
        QCOMPARE(firstFreeName(QStringLiteral("新範圍"), {QStringLiteral("新範圍2")}), QStringLiteral("新範圍1"));
        QCOMPARE(relativeScopeDays(0), 1);
        QCOMPARE(relativeScopeDays(2), 2);
        // The argument is a position, not a count of days: position 8 stands for 365 days.
        QCOMPARE(relativeScopeDays(8), 365);
    }

    void generatedScopes_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<int>("position");
        QTest::addColumn<QStringList>("expected");  // name:first:last
        QTest::newRow("leap February") << QDate(2024, 2, 10) << 1 << strings({"2024年2月:20240201:20240229"});
        QTest::newRow("December") << QDate(2026, 12, 18) << 1 << strings({"2026年12月:20261201:20261231"});
        QTest::newRow("this year") << QDate(2026, 12, 18) << 2 << strings({"2026年:20260101:20261231"});
        QTest::newRow("nothing") << QDate(2026, 12, 18) << 0 << QStringList{};
    }

    void generatedScopes()
    {
        QFETCH(QDate, today);
        QFETCH(int, position);
        QFETCH(QStringList, expected);
        QStringList got;
        // Each scope is reduced to name:first:last, which leaves the times of day out of the
        // comparison.
        for (const DateScope& scope : ::generatedScopes(position, QDateTime(today, QTime(9, 0))))
            got.append(
                QStringLiteral("%1:%2:%3").arg(scope.name).arg(dayNumber(*scope.date1)).arg(dayNumber(*scope.date2)));
        QCOMPARE(got, expected);
        const QList<DateScope> months = ::generatedScopes(3, QDateTime(QDate(2024, 5, 1), QTime(9, 0)));
        QCOMPARE(months.size(), 12);
        QCOMPARE(dayNumber(*months.at(1).date2), 20240229);
        QCOMPARE(dayNumber(*months.at(11).date2), 20241231);
    }

    void scopeEditRefusals()
    {
        const DateScope separator{QStringLiteral("--"), {}, {}, {}, {}, {}};
        const DateScope relative = relativeScope(QStringLiteral("今天"), 1);
        const DateScope fixed = fixedScope(QStringLiteral("一月"), noon(2026, 1, 1), noon(2026, 1, 31));
        QVERIFY(!canEditScope(separator, QStringLiteral("Name"), QStringLiteral("x")));
        QVERIFY(!canEditScope(fixed, QStringLiteral("Name"), QString()));
        // A relative scope has no dates of its own, so a date edit is refused, while its name may
        // still change.
        QVERIFY(!canEditScope(relative, QStringLiteral("Date1"), noon(2026, 1, 1)));
        QVERIFY(canEditScope(relative, QStringLiteral("Name"), QStringLiteral("本日")));
        QVERIFY(canEditScope(fixed, QStringLiteral("Date2"), noon(2026, 2, 1)));
    }

    void budgetMenus()
    {
        const QList<Account> accounts = {makeAccount(QStringLiteral("A-現金")), makeAccount(QStringLiteral("E-餐飲")),
                                         makeAccount(QStringLiteral("E-交通"))};
        // Groups come as expenses, income, assets and debts, each led by the whole type; the very
        // first item has an empty title.
        QCOMPARE(titles(budgetMenu(accounts, {})),
                 strings({"", "支出", "E-餐飲", "E-交通", "|", "收入", "|", "資產", "A-現金", "|", "負債"}));
        const QList<BudgetEntry> expenses = {
            {QStringLiteral("支出"), 1, {}}, {QStringLiteral("E-餐飲"), 1, {}}, {QStringLiteral("E-交通"), 1, {}}};
        // Once each entry of a group has a budget, the group goes together with its separator.
        QCOMPARE(titles(budgetMenu(accounts, expenses)), strings({"", "收入", "|", "資產", "A-現金", "|", "負債"}));
        QList<BudgetEntry> everything = expenses;
        for (const QString& name :
             {QStringLiteral("收入"), QStringLiteral("資產"), QStringLiteral("A-現金"), QStringLiteral("負債")})
            everything.append({name, 1, {}});
        // With nothing left to offer, a single dash takes the place of the groups.
        QCOMPARE(titles(budgetMenu(accounts, everything)), strings({"", "-"}));
        const QList<BudgetEntry> sums = {{QStringLiteral("收入"), 500, {}},
                                         {QStringLiteral("I-薪資"), 30000, {}},
                                         {QStringLiteral("E-餐飲"), 6000, {}},
                                         {QStringLiteral("E-交通"), 1500.4, {}}};
        // Only entries for single accounts are summed: the 500 of 收入 is left out, which gives
        // 30,000, and 6000 + 1500.4 = 7500.4 shows as 7,500.
        QCOMPARE(budgetSums(sums, AmountFormat()), QStringLiteral("收入總和: 30,000  支出總和: 7,500"));
        QCOMPARE(budgetSums({}, AmountFormat()), QStringLiteral("收入總和: 0  支出總和: 0"));
    }
};

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
