/*
 * Builds the journal over one small ledger, Book, and checks which records it shows and in what
 * order. The record list of each account serves as the yardstick: for the same filter, search and
 * sort, the journal's rows that name an account must equal that account's list. Rows are positions
 * in Book::records, the numbers written beside the add() calls, so expected orders are plain lists
 * of them. What the record lists cannot confirm, such as a record of an unknown account type, is
 * checked against fixed lists.
 */
#include "accounts/balances.h"
#include "records/journal.h"
#include "records/record_list.h"
#include "support/ledger_builder.h"

#include <QTest>

namespace {

// The current moment is fixed, with its zone, so that what counts as future does not depend on the
// day or place of the run: records of 20 and 25 December come after it.
const QDateTime kNow = QDateTime(QDate(2026, 12, 18), QTime(10, 30), QTimeZone("Asia/Taipei"));

QDateTime at(int month, int day, int hour)
{
    return QDateTime(QDate(2026, month, day), QTime(hour, 0), QTimeZone("Asia/Taipei"));
}

// Records of every kind, not all entered in date order.
struct Book {
    QList<Account> accounts = {makeAccount(QStringLiteral("A-現金"), 1000), makeAccount(QStringLiteral("A-銀行"), 5000),
                               makeAccount(QStringLiteral("L-信用卡")),     makeAccount(QStringLiteral("I-薪資")),
                               makeAccount(QStringLiteral("E-餐飲")),       makeAccount(QStringLiteral("E-交通"))};
    QList<Record> records;
    // The tests pass a position to choose the dates: 0 takes all dates, while a higher one such as
    // 2 narrows them.
    QList<DateScope> scopes = {fixedScope(QStringLiteral("十二月"), at(12, 1, 0), at(12, 31, 23)),
                               relativeScope(QStringLiteral("最近 7 天"), 7)};

    Book()
    {
        // Returns the new record's position and not a reference, since a later append may move the
        // list's storage. The positions are also what the tests expect as rows, so adding a record
        // anywhere but at the end renumbers them.
        const auto add = [this](const QDateTime& date, const char16_t* a1, const char16_t* a2, double amount,
                                const char16_t* note1, const char16_t* note2 = u"") {
            records.append(makeRecord(date, QString::fromUtf16(a1), QString::fromUtf16(a2), amount,
                                      QString::fromUtf16(note1), QString::fromUtf16(note2)));
            return records.size() - 1;
        };
        add(at(11, 2, 12), u"E-餐飲", u"A-現金", 120, u"午餐", u"和同事");  // 0
        add(at(12, 1, 9), u"I-薪資", u"A-銀行", 50000, u"薪資");  // 1
        // Entered before record 3 but twelve hours later on the same day, so date order puts 3
        // ahead of 2.
        const auto taxi = add(at(12, 5, 20), u"E-交通", u"L-信用卡", 250, u"計程車");  // 2
        records[taxi].payNum = QStringLiteral("AB12345678");
        add(at(12, 5, 8), u"E-餐飲", u"L-信用卡", 80, u"Breakfast", u"250 元的套餐");  // 3
        const auto withdrawal = add(at(12, 12, 10), u"A-現金", u"A-銀行", 2000, u"提款");  // 4
        records[withdrawal].done = Flag::boolean(true);
        records[withdrawal].lock = Flag::boolean(true);
        records[withdrawal].color = 3;
        add(at(12, 20, 12), u"E-餐飲", u"A-現金", 300, u"午餐", u"聚餐");  // 5, after today
        add(at(12, 25, 9), u"L-信用卡", u"A-銀行", 330, u"繳卡費");  // 6, after today
        // No account in the list above has this name, and its type letter is unknown, so only the
        // journal can show it.
        add(at(11, 30, 9), u"X-舊科目", u"A-現金", 40, u"搬家");  // 7, of no known type
        // Shares its moment with record 4, so the ledger position has to decide between them; the
        // zero amount and empty line item test the low end of the sorts.
        const auto gift = add(at(12, 12, 10), u"E-餐飲", u"A-現金", 0, u"");  // 8, the moment of 4
        records[gift].done = Flag::boolean(true);
        records[gift].color = 1;
        // Last in the ledger but earliest by date, so a journal in mere ledger order would fail.
        add(at(10, 15, 18), u"E-交通", u"A-現金", 250, u"breakfast 的車錢");  // 9, entered late
    }

    QList<int> journal(int position, bool future, const QString& search, const QList<SortKey>& sort = kDateOrder) const
    {
        const DateFilter filter(scopes, position, future, kNow);
        return buildJournal({records, filter, normalizedSearch(search), sort}).rows;
    }

    // The record list of the account, as its record positions.
    QList<int> recordList(const QString& account, int position, bool future, const QString& search,
                          const QList<SortKey>& sort = kDateOrder) const
    {
        const DateFilter filter(scopes, position, future, kNow);
        const AmountFormat format;
        // The record list needs the account's row from the accounts list, so that list is built
        // first with the same filter and must outlive the input that points into it.
        const AccountsList list = buildAccountsList(accounts, records, filter, format);
        // The account must have a row, because at() below requires a valid position.
        const int row = rowForAccount(list.rows, account);
        RecordListInput input{records, accounts, list.rows, &list.rows.at(row), filter, normalizedSearch(search),
                              false,   format,   QString()};
        input.sort = sort;
        QList<int> shown;
        for (const RecordRow& r : buildRecordList(input).rows) {
            // The list can hold rows that are not records; these have no place in the comparison.
            if (r.isRecord())
                shown.append(r.idx);
        }
        return shown;
    }

    // The rows of records that name the account; an account list leaves out the records
    // with an account of no known type.
    QList<int> naming(const QList<int>& rows, const QString& account) const
    {
        QList<int> kept;
        for (const int idx : rows) {
            const Record& r = records.at(idx);
            // Record 7 names cash, yet it is dropped here because typeIndex() is negative for its
            // other account.
            if ((r.account1 == account || r.account2 == account) && typeIndex(r.account1) >= 0
                && typeIndex(r.account2) >= 0)
                kept.append(idx);
        }
        return kept;
    }
};

}  // namespace

class TestJournal final : public QObject {
    Q_OBJECT

private slots:
    // Every filter and search against the record list: the journal's rows of an account
    // are that account's record list, in the same order.
    void followsTheRecordListsRules_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<bool>("future");
        QTest::addColumn<QString>("search");
        // The texts differ from the stored ones in case, as with BREAKFAST, or occur in several
        // fields: 250 is the amount of records 2 and 9 and part of the remark of record 3.
        const QStringList searches = {
            QString(),           QStringLiteral("午餐"),  QStringLiteral("BREAKFAST"), QStringLiteral("250"),
            QStringLiteral("0"), QStringLiteral("#星號"), QStringLiteral("ab12345678")};
        // Three positions, two future settings and seven searches make 42 rows.
        for (const int position : {0, 2, 3}) {
            for (const bool future : {false, true}) {
                for (const QString& search : searches) {
                    QTest::addRow("scope %d %s \"%s\"", position, future ? "future" : "current", qPrintable(search))
                        << position << future << search;
                }
            }
        }
    }
    void followsTheRecordListsRules()
    {
        QFETCH(int, position);
        QFETCH(bool, future);
        QFETCH(QString, search);
        const Book book;
        const QList<int> journal = book.journal(position, future, search);
        for (const Account& account : book.accounts) {
            const QString name = account.fullName();
            // A record between two known accounts is checked twice, once in the list of each.
            QCOMPARE(book.naming(journal, name), book.recordList(name, position, future, search));
        }
    }

    void showsWhatNoAccountListShows()
    {
        const Book book;
        // All dates, current records: everything up to today, in date order, the record of
        // an unknown account type among them.
        QCOMPARE(book.journal(0, false, QString()), (QList<int>{9, 0, 7, 1, 3, 2, 4, 8}));
        // Only records 5 and 6 are dated after 18 December, and current and future records do not
        // overlap.
        QCOMPARE(book.journal(0, true, QString()), (QList<int>{5, 6}));
        QCOMPARE(book.journal(2, false, QStringLiteral("搬家")), QList<int>());  // before the scope
        QCOMPARE(book.journal(0, false, QStringLiteral("搬家")), QList<int>{7});
        const DateFilter filter(book.scopes, 0, false, kNow);
        // The first number counts the rows shown, the second the whole ledger: 8 current records
        // and 2 future ones make 10.
        QCOMPARE(buildJournal({book.records, filter, QString()}).stateLine, QStringLiteral("8 筆記錄，總筆數 10 筆"));
    }

    // Each column both ways; rows that compare equal keep their dates' order, then the
    // ledger's.
    void sortsByEveryColumn_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<bool>("ascending");
        QTest::addColumn<QList<int>>("order");
        const QList<int> rows = {9, 0, 7, 1, 3, 2, 4, 8};
        QTest::newRow("date") << "Date" << true << rows;
        // Not the plain reverse of the ascending order: 4 and 8 have the same moment and stay in
        // ledger order.
        QTest::newRow("date, latest first") << "Date" << false << QList<int>{4, 8, 2, 3, 1, 7, 0, 9};
        // A-現金 < E-交通 < E-餐飲 < I-薪資 < X-舊科目 in UTF-16 order.
        QTest::newRow("account1") << "Account1" << true << QList<int>{4, 9, 2, 0, 3, 8, 1, 7};
        QTest::newRow("account2") << "Account2" << false << QList<int>{3, 2, 1, 4, 9, 0, 7, 8};
        // Records 9 and 2 both cost 250. The earlier date, 9, comes first here and also in the
        // descending row below.
        QTest::newRow("amount") << "Amount" << true << QList<int>{8, 7, 3, 0, 9, 2, 4, 1};
        QTest::newRow("amount, largest first") << "Amount" << false << QList<int>{1, 4, 9, 2, 0, 3, 7, 8};
        // The empty line item first; "B" < "b" < Chinese.
        QTest::newRow("line item") << "Note1" << true << QList<int>{8, 3, 9, 0, 4, 7, 1, 2};
        // Six records have no remark and lead in date order; then comes the digit 2 of record 3
        // and last the Chinese remark of record 0.
        QTest::newRow("remark") << "Note2" << true << QList<int>{9, 7, 1, 2, 4, 8, 3, 0};
        // Only record 2 has an invoice number; the others count as equal and keep their date
        // order.
        QTest::newRow("invoice") << "PayNum" << false << QList<int>{2, 9, 0, 7, 1, 3, 4, 8};
        QTest::newRow("star") << "Done" << false << QList<int>{4, 8, 9, 0, 7, 1, 3, 2};
        QTest::newRow("lock") << "Lock" << false << QList<int>{4, 9, 0, 7, 1, 3, 2, 8};
        // Colour 0 comes first, then record 8 with colour 1 and record 4 with colour 3.
        QTest::newRow("colour") << "Color" << true << QList<int>{9, 0, 7, 1, 3, 2, 8, 4};
        // A column that cannot be sorted by leaves the rows in date order.
        QTest::newRow("unknown column") << "Photo" << true << rows;
    }
    void sortsByEveryColumn()
    {
        QFETCH(QString, column);
        QFETCH(bool, ascending);
        QFETCH(QList<int>, order);
        const Book book;
        QCOMPARE(book.journal(0, false, QString(), {{column, ascending}}), order);
        // Sorting rows already built gives the same order.
        QList<int> rows = book.journal(0, false, QString());
        // Sorts in place, starting from rows in date order; the index has to be built from the
        // same records that the rows point into.
        sortJournal(rows, {{column, ascending}}, book.records, RecordIndex::build(book.records));
        QCOMPARE(rows, order);
    }

    // The columns both lists have sort an account's records alike.
    void sortsAsTheRecordList_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<bool>("ascending");
        QTest::newRow("date") << "Date" << false;
        QTest::newRow("star") << "Done" << true;
        QTest::newRow("colour") << "Color" << false;
    }
    void sortsAsTheRecordList()
    {
        QFETCH(QString, column);
        QFETCH(bool, ascending);
        const Book book;
        const QList<SortKey> sort = {{column, ascending}};
        for (const Account& account : book.accounts) {
            const QString name = account.fullName();
            // The journal is sorted as a whole and then narrowed to the account, so this holds
            // only if both lists break ties alike.
            QCOMPARE(book.naming(book.journal(0, false, QString(), sort), name),
                     book.recordList(name, 0, false, QString(), sort));
        }
    }

    void sortsBySeveralColumns()
    {
        const Book book;
        // The amount decides only within equal accounts: the three E-餐飲 records, in date order 0,
        // 3, 8, become 8, 3, 0 for amounts 0, 80 and 120. Records 9 and 2 tie on both keys and
        // fall back to their dates.
        QCOMPARE(
            book.journal(0, false, QString(), {{QStringLiteral("Account1"), true}, {QStringLiteral("Amount"), true}}),
            (QList<int>{4, 9, 2, 8, 3, 0, 1, 7}));
    }
};

QTEST_GUILESS_MAIN(TestJournal)
#include "tst_journal.moc"
