/*
 * Builds statements from one small made-up ledger and compares their rows, as text, with totals
 * worked out by hand. Book holds the accounts, records and date scopes, and Choice holds what a
 * user could pick. statementOf runs both through the date filter, the accounts list and the record
 * index into buildStatement, and rowsText flattens the result for comparison. A fixed moment
 * stands in for the present, so relative scopes give the same days on each run. Further tests
 * cover the account menus, the day labels, and a scope in which the clocks change; that last one
 * builds its own ledger in a New York time zone.
 */
#include "accounts/balances.h"
#include "ledger/RecordIndex.h"
#include "records/record_list.h"
#include "reports/statement.h"
#include "support/ledger_builder.h"

#include <QTest>

namespace {

// With this moment fixed, the 17th is yesterday, the dinner on the 19th is still to come, and the
// last seven days run from the 12th to the 18th.
const QDateTime kNow = noon(2026, 12, 18);  // a Friday

// A household's December: salary, meals, a bonus whose account is not counted, a refund,
// a starred dinner, a meal still to come, interest of a hidden account, a transfer.
struct Book {
    // The order matters: the constructor changes the bonus and interest accounts by their places,
    // 3 and 4.
    QList<Account> accounts;
    QList<Record> records;
    QList<DateScope> scopes;

    Book()
    {
        accounts = {makeAccount(QStringLiteral("A-現金")), makeAccount(QStringLiteral("A-銀行")),
                    makeAccount(QStringLiteral("I-薪資")), makeAccount(QStringLiteral("I-獎金")),
                    makeAccount(QStringLiteral("I-利息")), makeAccount(QStringLiteral("E-餐飲")),
                    makeAccount(QStringLiteral("E-交通"))};
        // State off takes the bonus out of the income total, but it can still be picked in the
        // menu. Hiding the interest account also removes it from the menu.
        accounts[3].state = Flag::boolean(false);
        accounts[4].hide = Flag::boolean(true);
        const auto add = [this](int day, const char16_t* a1, const char16_t* a2, double amount, const char16_t* note1,
                                const char16_t* note2 = u"") {
            records.append(makeRecord(noon(2026, 12, day), QString::fromUtf16(a1), QString::fromUtf16(a2), amount,
                                      QString::fromUtf16(note1), QString::fromUtf16(note2)));
        };
        add(1, u"I-薪資", u"A-銀行", 50000, u"十二月薪水");
        add(2, u"E-餐飲", u"A-現金", 120, u"午餐", u"Bento 便當");
        add(6, u"E-交通", u"A-現金", 300, u"計程車");
        add(12, u"I-獎金", u"A-銀行", 8000, u"年終");
        // A negative expense lowers the total instead of counting as income: the seven days to the
        // 18th give -20 + 200 = 180.
        add(13, u"E-餐飲", u"A-現金", -20, u"退款");
        // A transfer between two asset accounts is neither income nor expense, so the row of the
        // 14th stays at zero.
        add(14, u"A-現金", u"A-銀行", 1000, u"提款");
        add(17, u"E-餐飲", u"A-現金", 200, u"晚餐");
        // The flag goes to the record appended last, so this must directly follow the dinner of
        // the 17th. It is what the "#星號" search finds.
        records.last().done = Flag::boolean(true);
        add(19, u"E-餐飲", u"A-現金", 500, u"聚餐");
        // Lies before December, so only the row for all dates could include it. Were the hidden
        // account counted, that row would show 50005 instead of 50000.
        records.append(makeRecord(noon(2026, 11, 20), QStringLiteral("I-利息"), QStringLiteral("A-銀行"), 5));
        // A choice's position is the index here plus 2, as 0 means all dates: December is 2, the
        // seven days 3, today 8. The separator takes up position 4 although it yields no row, so
        // inserting or moving a scope shifts the positions used in the tests.
        scopes = {fixedScope(QStringLiteral("十二月"), noon(2026, 12, 1), noon(2026, 12, 31)),
                  relativeScope(QStringLiteral("最近 7 天"), 7),
                  DateScope{QStringLiteral("--"), {}, {}, {}, {}, {}},
                  fixedScope(QStringLiteral("上半月"), noon(2026, 12, 1), noon(2026, 12, 15)),
                  fixedScope(QStringLiteral("倒過來"), noon(2026, 12, 10), noon(2026, 12, 5)),
                  relativeScope(QStringLiteral("昨天"), 2),
                  relativeScope(QStringLiteral("今天"), 1)};
    }
};

// The tests fill this by position in braces, so the order of the fields must stay. An empty
// account name means the total of all counted accounts of that type. The weekday is 0 for every
// day, then 1 for Sunday up to 7 for Saturday.
struct Choice {
    int position = 0;
    bool future = false;
    QString income;
    QString expend;
    int weekday = 0;
    QString search;
};

// The accounts list and the statement share one filter, so both see the same scope, future setting
// and present moment. The search text is normalized first, which lets "BENTO" find "Bento".
// Without the index a null pointer is passed, and the statement has to come from the records
// alone.
Statement statementOf(const Book& book, const Choice& choice, bool withIndex = true)
{
    const DateFilter filter(book.scopes, choice.position, choice.future, kNow);
    const AccountsList list = buildAccountsList(book.accounts, book.records, filter, AmountFormat());
    const RecordIndex index = RecordIndex::build(book.records);
    return buildStatement({book.records, book.accounts, book.scopes, list.rows, filter, kNow, choice.income,
                           choice.expend, choice.weekday, normalizedSearch(choice.search),
                           withIndex ? &index : nullptr});
}

// "label income expend gains", one text per row.
QStringList rowsText(const Statement& statement)
{
    QStringList out;
    for (const StatementRow& row : statement.rows) {
        // Twelve significant digits keep whole amounts free of exponents and trailing zeros, so
        // 50000 reads "50000" and the expected texts can be typed plainly.
        out.append(QStringLiteral("%1 %2 %3 %4")
                       .arg(row.label)
                       .arg(row.income, 0, 'g', 12)
                       .arg(row.expend, 0, 'g', 12)
                       .arg(row.gains, 0, 'g', 12));
    }
    return out;
}

QStringList texts(std::initializer_list<const char16_t*> rows)
{
    QStringList out;
    for (const char16_t* row : rows)
        out.append(QString::fromUtf16(row));
    return out;
}

}  // namespace

// The data-driven rows test covers most combinations of scope, account, weekday and search; the
// single tests check what its texts leave out, such as the date fields and the expense choice.
class TestStatement final : public QObject {
    Q_OBJECT

private slots:
    // There is no column for the expense account: rows() leaves it empty, and oneExpenseAccount()
    // tests it separately.
    void rows_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<bool>("future");
        QTest::addColumn<QString>("income");
        QTest::addColumn<int>("weekday");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("rows");

        // All dates: every scope a row (they overlap), the separator none, no total even
        // with a weekday chosen. The bonus's account is not counted, the hidden interest
        // neither; the refund lowers the meals; the meal of tomorrow waits.
        QTest::newRow("all dates") << 0 << false << QString() << 1 << QString()
                                   << texts({u"所有日期 50000 600 49400", u"十二月 50000 600 49400",
                                             u"最近 7 天 0 180 -180", u"上半月 50000 400 49600", u"倒過來 0 0 0",
                                             u"昨天 0 200 -200", u"今天 0 0 0"});
        QTest::newRow("future") << 0 << true << QString() << 0 << QString()
                                << texts({u"所有日期 0 500 -500", u"十二月 0 500 -500", u"最近 7 天 0 0 0",
                                          u"上半月 0 0 0", u"倒過來 0 0 0", u"昨天 0 0 0", u"今天 0 0 0"});
        // An account whose State is off counts once it is chosen itself.
        QTest::newRow("one income account, not counted")
            << 0 << false << QStringLiteral("I-獎金") << 0 << QString()
            << texts({u"所有日期 8000 600 7400", u"十二月 8000 600 7400", u"最近 7 天 8000 180 7820",
                      u"上半月 8000 400 7600", u"倒過來 0 0 0", u"昨天 0 200 -200", u"今天 0 0 0"});
        // Seven days ending today, the Sundays of them and their total.
        QTest::newRow("7 days, Sundays") << 3 << false << QString() << 1 << QString()
                                         << texts({u"2026/12/13 (日) 0 -20 20", u"總計 0 -20 20"});
        // The 12th is the only Saturday among the seven days, and its 8000 appears because the
        // bonus account is chosen by name. In the next case, with no account chosen, the same day
        // shows 0.
        QTest::newRow("7 days, Saturdays") << 3 << false << QStringLiteral("I-獎金") << 7 << QString()
                                           << texts({u"2026/12/12 (六) 8000 0 8000", u"總計 8000 0 8000"});
        QTest::newRow("7 days") << 3 << false << QString() << 0 << QString()
                                << texts({u"2026/12/12 (六) 0 0 0", u"2026/12/13 (日) 0 -20 20",
                                          u"2026/12/14 (一) 0 0 0", u"2026/12/15 (二) 0 0 0", u"2026/12/16 (三) 0 0 0",
                                          u"2026/12/17 (四) 0 200 -200", u"2026/12/18 (五) 0 0 0"});
        // The notes, in either case, decide; an account's name does not.
        QTest::newRow("search in the remark")
            << 0 << false << QString() << 0 << QStringLiteral("BENTO")
            << texts({u"所有日期 0 120 -120", u"十二月 0 120 -120", u"最近 7 天 0 0 0", u"上半月 0 120 -120",
                      u"倒過來 0 0 0", u"昨天 0 0 0", u"今天 0 0 0"});
        // The expected list is empty because rows() first drops the days that show only zeros. A
        // match on the account name would leave the meal days behind and fail the comparison.
        QTest::newRow("search an account name")
            << 2 << false << QString() << 0 << QStringLiteral("餐飲") << QStringList();
        QTest::newRow("starred") << 0 << false << QString() << 0 << QStringLiteral("#星號")
                                 << texts({u"所有日期 0 200 -200", u"十二月 0 200 -200", u"最近 7 天 0 200 -200",
                                           u"上半月 0 0 0", u"倒過來 0 0 0", u"昨天 0 200 -200", u"今天 0 0 0"});
        QTest::newRow("dates the wrong way round") << 6 << false << QString() << 0 << QString() << QStringList();
        // A chosen weekday adds the total row even when the scope holds no day at all; without a
        // weekday the same scope gives no rows.
        QTest::newRow("dates the wrong way round, a weekday")
            << 6 << false << QString() << 3 << QString() << texts({u"總計 0 0 0"});
        // Although made with 2, this scope covers yesterday alone and not today as well.
        QTest::newRow("yesterday") << 7 << false << QString() << 0 << QString()
                                   << texts({u"2026/12/17 (四) 0 200 -200"});
        // A day without records still gets its row.
        QTest::newRow("today") << 8 << false << QString() << 0 << QString() << texts({u"2026/12/18 (五) 0 0 0"});
    }
    void rows()
    {
        QFETCH(int, position);
        QFETCH(bool, future);
        QFETCH(QString, income);
        QFETCH(int, weekday);
        QFETCH(QString, search);
        QFETCH(QStringList, rows);
        const Book book;
        const Choice choice{position, future, income, QString(), weekday, search};
        const Statement statement = statementOf(book, choice);
        QStringList seen = rowsText(statement);
        // December has 31 days, and each keeps its row even though the search matches nothing. The
        // count is checked before the zero rows are removed, since an empty list alone could also
        // mean that no rows were built.
        if (QByteArray(QTest::currentDataTag()) == "search an account name") {
            // Every day of the scope shows nothing.
            QCOMPARE(seen.size(), 31);
            seen.removeIf([](const QString& row) { return row.endsWith(u" 0 0 0"); });
        }
        QCOMPARE(seen, rows);
        // The statement reports the weekday it really used: with all dates it falls back to 0,
        // whatever was chosen.
        QCOMPARE(statement.weekday, position == 0 ? 0 : weekday);
        // The index the open ledger keeps gives what the records give.
        QCOMPARE(rowsText(statementOf(book, choice, false)), rowsText(statement));
    }

    void rowsKnowTheirDays()
    {
        const Statement statement = statementOf(Book(), {3, false, {}, {}, 0, {}});
        // The seven days start on Saturday the 12th, so index 1 is Sunday the 13th.
        const StatementRow& sunday = statement.rows.at(1);
        QCOMPARE(sunday.kind, StatementRow::Kind::Day);
        // Dates are kept as the number year * 10000 + month * 100 + day; a day row starts and ends
        // on the same date.
        QCOMPARE(sunday.date1, 20261213);
        QCOMPARE(sunday.date2, 20261213);
        // Rows count weekdays from 0 for Sunday, whereas the choice uses 1 for Sunday because its
        // 0 means every day.
        QCOMPARE(sunday.day, 0);
        const StatementRow& all = statementOf(Book(), {}).rows.first();
        QVERIFY(!all.date1 && !all.date2 && !all.day);
    }

    void oneExpenseAccount()
    {
        const Statement statement = statementOf(Book(), {2, false, {}, QStringLiteral("E-交通"), 0, {}});
        // Row 0 is the 1st, so row 5 is the 6th, the day of the taxi.
        QCOMPARE(statement.rows.at(5).label, QStringLiteral("2026/12/06 (日)"));
        QCOMPARE(statement.rows.at(5).expend, 300.0);
        double expend = 0;
        for (const StatementRow& row : statement.rows)
            expend += row.expend;
        // The sum over the whole month shows that no meal slipped in under the chosen transport
        // account.
        QCOMPARE(expend, 300.0);
    }

    void noAccounts()
    {
        Book book;
        // The records stay and still name accounts that are gone; even the row for all dates must
        // then be missing.
        book.accounts.clear();
        QVERIFY(statementOf(book, {}).rows.isEmpty());
        const StatementMenus menus = statementMenus(book.accounts);
        QVERIFY(menus.income.isEmpty() && menus.expend.isEmpty());
    }

    void menusLeaveHiddenAccountsOut()
    {
        const StatementMenus menus = statementMenus(Book().accounts);
        // The bonus account is offered although its State is off; only hiding an account removes
        // it, as with the interest.
        QCOMPARE(menus.income, QStringList({QStringLiteral("I-薪資"), QStringLiteral("I-獎金")}));
        QCOMPARE(menus.expend, QStringList({QStringLiteral("E-餐飲"), QStringLiteral("E-交通")}));
    }

    // Where clocks go forward or back, every calendar day of the scope is one row.
    void daylightSaving_data()
    {
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        // New York changes its clocks on March 8 and November 1, 2026, each inside its scope.
        QTest::newRow("spring forward") << QDate(2026, 3, 1) << QDate(2026, 3, 15);
        QTest::newRow("fall back") << QDate(2026, 10, 25) << QDate(2026, 11, 8);
    }
    void daylightSaving()
    {
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        const QByteArray zone = qgetenv("TZ");
        qputenv("TZ", "America/New_York");
        timeZoneChanged();
        // The clocks do change inside the scope.
        QVERIFY(QDateTime(first, QTime(12, 0)).offsetFromUtc() != QDateTime(last, QTime(12, 0)).offsetFromUtc());
        // A scope chosen from midnight to midnight, as the date pickers give it.
        QList<DateScope> scopes = {
            fixedScope(QStringLiteral("範圍"), QDateTime(first, QTime(0, 0)), QDateTime(last, QTime(0, 0)))};
        QList<Account> accounts = {makeAccount(QStringLiteral("E-餐飲")), makeAccount(QStringLiteral("A-現金"))};
        QList<Record> records;
        // A record late on each day catches days counted as 24 hours. From midnight on October 25,
        // eight such steps end at 23:00 on November 1, so that date would come twice and its 23:30
        // record would land in the wrong step. The last record also shows that a scope ending at
        // midnight includes the whole of its last day.
        for (QDate day = first; day <= last; day = day.addDays(1))
            records.append(
                makeRecord(QDateTime(day, QTime(23, 30)), QStringLiteral("E-餐飲"), QStringLiteral("A-現金"), 1));
        // Later than both scopes, so no record is held back as still to come.
        const QDateTime now(QDate(2026, 12, 18), QTime(12, 0));
        const DateFilter filter(scopes, 2, false, now);
        const AccountsList list = buildAccountsList(accounts, records, filter, AmountFormat());
        const Statement statement = buildStatement(
            {records, accounts, scopes, list.rows, filter, now, QString(), QString(), 0, QString()});
        QStringList labels;
        for (const StatementRow& row : statement.rows) {
            labels.append(row.label);
            // Each day has one record of 1, so a row that joined two days would show 2 and one
            // that missed its record 0.
            QCOMPARE(row.expend, 1.0);
        }
        QStringList expected;
        // Stepping by calendar date involves no clock time, so the expected labels do not depend
        // on the time zone.
        for (QDate day = first; day <= last; day = day.addDays(1))
            expected.append(statementDayLabel(day));
        qputenv("TZ", zone);
        timeZoneChanged();
        QCOMPARE(labels, expected);
    }

    void dayLabel_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("label");
        QTest::newRow("sunday") << QDate(2011, 5, 8) << QStringLiteral("2011/05/08 (日)");
        QTest::newRow("saturday") << QDate(2026, 12, 19) << QStringLiteral("2026/12/19 (六)");
        // The year is padded to four digits, which keeps the weekday part at the same place in the
        // label.
        QTest::newRow("year 1") << QDate(1, 1, 1) << QStringLiteral("0001/01/01 (一)");
    }
    void dayLabel()
    {
        QFETCH(QDate, date);
        QFETCH(QString, label);
        QCOMPARE(statementDayLabel(date), label);
        // WeekdayFrom must point at the space before the bracket: in "2011/05/08 (日)" the date
        // fills ten characters and the last four are " (日)".
        QCOMPARE(label.mid(StatementText::WeekdayFrom), label.right(4));
    }
};

// These tests need no window, so a main without GUI support is enough.
QTEST_GUILESS_MAIN(TestStatement)
#include "tst_statement.moc"
