/*
 * Runs the statement list functions over one small fixed ledger and compares rows, totals, sort
 * order and exported text with literal expectations. Each test builds its own Book, whose list()
 * puts the records and a DateFilter into buildIES2, so no test sees rows that another has
 * re-sorted. The resulting rows then go through sortIES2Rows, setIES2RunningTotals or
 * ies2ExportText as the test needs. Rows are told apart by their first note, so the notes in Book
 * have to stay distinct. A changed amount or date there shifts expected sums and orders in several
 * tests.
 */
#include "reports/statement_window.h"
#include "support/ledger_builder.h"

#include <QTest>

namespace {

// Two days before the record of the 20th, which therefore lies in the future for the filter.
const QDateTime kNow = noon(2026, 12, 18);

struct Book {
    // The records are not in date order, so a list in date order shows that buildIES2 sorted them.
    // The one of 30 November is the only one outside the scope below and the only one without a
    // note.
    QList<Record> records = {
        makeRecord(noon(2026, 12, 3), QStringLiteral("I-薪資"), QStringLiteral("A-銀行"), 100, QStringLiteral("薪水")),
        makeRecord(noon(2026, 12, 1), QStringLiteral("E-餐飲"), QStringLiteral("A-現金"), 80,
                   QStringLiteral("早餐,午餐"), QStringLiteral("兩人\n分攤")),
        makeRecord(noon(2026, 12, 2), QStringLiteral("A-現金"), QStringLiteral("A-銀行"), 500, QStringLiteral("提款")),
        makeRecord(noon(2026, 12, 5), QStringLiteral("I-利息"), QStringLiteral("A-銀行"), 50, QStringLiteral("<利息>")),
        makeRecord(noon(2026, 12, 20), QStringLiteral("L-信用卡"), QStringLiteral("A-銀行"), 30,
                   QStringLiteral("繳\"卡費\"")),
        makeRecord(noon(2026, 11, 30), QStringLiteral("X-其他"), QStringLiteral("A-銀行"), 7),
    };
    // Filter position 0 takes all dates, position 2 takes this scope. The record of the 1st has
    // exactly the start time and is expected in the December rows, so the start is inclusive.
    QList<DateScope> scopes = {fixedScope(QStringLiteral("十二月"), noon(2026, 12, 1), noon(2026, 12, 31))};
    // makeRecord takes no payNum, so it is set by index: 3 is the interest record, and the exports
    // expect the value in its last column. Reordering the list would give it to another record.
    Book() { records[3].payNum = QStringLiteral("AB12345678"); }

    IES2List list(IES2Kind kind, int position = 0) const
    {
        return buildIES2({records, DateFilter(scopes, position, false, kNow), kind});
    }
};

QStringList notes(const QList<IES2Row>& rows)
{
    QStringList out;
    for (const IES2Row& row : rows)
        out.append(row.note1);
    return out;
}

}  // namespace

class TestStatementWindow final : public QObject {
    Q_OBJECT

private slots:
    void kinds_data()
    {
        // Column names and types must match the QFETCH calls in kinds(). The kind travels as an
        // int and is cast back there.
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("position");
        QTest::addColumn<QStringList>("notes");
        QTest::addColumn<QString>("stateLine");
        // In date order; no current/future test, so the record of the 20th is there.
        QTest::newRow("all") << int(IES2Kind::All) << 0
                             << QStringList{QString(),
                                            QStringLiteral("早餐,午餐"),
                                            QStringLiteral("提款"),
                                            QStringLiteral("薪水"),
                                            QStringLiteral("<利息>"),
                                            QStringLiteral("繳\"卡費\"")}
                             << QStringLiteral("6 筆記錄");
        // Transfers: whatever is neither income nor an expense.
        QTest::newRow("transfers") << int(IES2Kind::Transfers) << 0
                                   << QStringList{QString(), QStringLiteral("提款"), QStringLiteral("繳\"卡費\"")}
                                   << QStringLiteral("3 筆記錄");
        // The two I- records give 100 + 50 = 150, the sum the state line shows.
        QTest::newRow("income") << int(IES2Kind::Income) << 0
                                << QStringList{QStringLiteral("薪水"), QStringLiteral("<利息>")}
                                << QStringLiteral("2 筆收入記錄，收入總計 150");
        QTest::newRow("expenses in december")
            << int(IES2Kind::Expenses) << 2 << QStringList{QStringLiteral("早餐,午餐")}
            << QStringLiteral("1 筆支出記錄，支出總計 80");
        // Position 2 drops the record of 30 November, so the count falls from 3 to 2.
        QTest::newRow("transfers in december")
            << int(IES2Kind::Transfers) << 2 << QStringList{QStringLiteral("提款"), QStringLiteral("繳\"卡費\"")}
            << QStringLiteral("2 筆記錄");
    }
    void kinds()
    {
        QFETCH(int, kind);
        QFETCH(int, position);
        QFETCH(QStringList, notes);
        QFETCH(QString, stateLine);
        const IES2List list = Book().list(IES2Kind(kind), position);
        // The fetched variable hides the function of the same name, hence the leading ::.
        QCOMPARE(::notes(list.rows), notes);
        QCOMPARE(ies2StateLine(IES2Kind(kind), list.rows.size(), list.total, AmountFormat()), stateLine);
        // Income and expenses carry their running totals; the others none until re-sorted.
        const bool sums = kind == int(IES2Kind::Income) || kind == int(IES2Kind::Expenses);
        for (const IES2Row& row : list.rows)
            QCOMPARE(row.amount2.has_value(), sums);
    }

    void runningTotalsInTableOrder()
    {
        const IES2List income = Book().list(IES2Kind::Income);
        // Dereferencing needs a total to be present; kinds() checks that for income rows.
        QCOMPARE(*income.rows.at(0).amount2, 100.0);
        QCOMPARE(*income.rows.at(1).amount2, 150.0);
        QCOMPARE(income.total, 150.0);
        // Re-sorting gives every row a running total, whatever the kind.
        QList<IES2Row> all = Book().list(IES2Kind::All).rows;
        // false sorts downwards: 500, 100, 80, 50, 30, 7.
        sortIES2Rows(all, {{QStringLiteral("Amount1"), false}});
        // Totals add up in the current row order, so this has to follow the sort. The last row
        // then holds the sum of all six, 767.
        setIES2RunningTotals(all);
        QCOMPARE(all.first().amount1, 500.0);
        QCOMPARE(*all.first().amount2, 500.0);
        QCOMPARE(*all.last().amount2, 767.0);
        QCOMPARE(all.last().amount1, 7.0);
    }

    void sortsByEveryColumn_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<bool>("ascending");
        QTest::addColumn<QString>("first");
        QTest::newRow("date, newest first") << QStringLiteral("Date") << false << QStringLiteral("繳\"卡費\"");
        // A- sorts before E-, I-, L- and X-, and only the withdrawal has an A- account in first
        // place.
        QTest::newRow("account 1") << QStringLiteral("Account1") << true << QStringLiteral("提款");
        QTest::newRow("note 1") << QStringLiteral("Note1") << true << QString();
        // The smallest amount, 7, belongs to the record without a note.
        QTest::newRow("amount") << QStringLiteral("Amount1") << true << QString();
    }
    void sortsByEveryColumn()
    {
        QFETCH(QString, column);
        QFETCH(bool, ascending);
        QFETCH(QString, first);
        QList<IES2Row> rows = Book().list(IES2Kind::All).rows;
        sortIES2Rows(rows, {{column, ascending}});
        QCOMPARE(rows.first().note1, first);
    }

    // Texts with commas, quotes and line breaks stay in their fields; HTML escapes them.
    void exports()
    {
        const Book book;
        const QList<IES2Row> rows = book.list(IES2Kind::Income).rows;
        const QString title = ies2ExportTitle(DateFilter(book.scopes, 0, false, kNow), IES2Kind::Income);
        QCOMPARE(title, QStringLiteral("所有日期 收入"));
        // Fields are date, both accounts, amount, both notes and payNum. This form has no total
        // column, and with false and a default AmountFormat the amounts show no decimals.
        QCOMPARE(QString::fromUtf8(ies2ExportText(rows, IES2ExportType::Csv, title, false, AmountFormat())),
                 QStringLiteral("2026/12/03,I-薪資,A-銀行,100,薪水,,\n"
                                "2026/12/05,I-利息,A-銀行,50,<利息>,,AB12345678\n"));
        // The running total follows the amount, and passing true gives both two decimals.
        QCOMPARE(QString::fromUtf8(ies2ExportText(rows, IES2ExportType::CsvWithTotals, title, true, AmountFormat())),
                 QStringLiteral("2026/12/03,I-薪資,A-銀行,100.00,100.00,薪水,,\n"
                                "2026/12/05,I-利息,A-銀行,50.00,150.00,<利息>,,AB12345678\n"));

        const QList<IES2Row> all = book.list(IES2Kind::All).rows;
        const QString csv = QString::fromUtf8(
            ies2ExportText(all, IES2ExportType::CsvWithTotals, title, false, AmountFormat()));
        // Rows of this kind have no running total yet, so that field stays empty but keeps its
        // comma. The line break survives inside the quoted second note.
        QVERIFY(csv.contains(QStringLiteral("2026/12/01,E-餐飲,A-現金,80,,\"早餐,午餐\",\"兩人\n分攤\",\n")));
        // A quote inside a field is doubled and the field itself quoted, so this note ends in
        // three quotes.
        QVERIFY(csv.contains(QStringLiteral(",30,,\"繳\"\"卡費\"\"\",,\n")));

        const QString html = QString::fromUtf8(
            ies2ExportText(rows, IES2ExportType::Html, QStringLiteral("A&B"), false, AmountFormat(true, true, true)));
        QVERIFY(html.startsWith(QStringLiteral("<html><head><meta http-equiv=Content-Type content=text/html; "
                                               "charset=utf-8><title>A&amp;B</title>")));
        QVERIFY(html.contains(QStringLiteral("<h1>A&amp;B</h1><table><tr><th width=9%>日期</th><th width=13%>科目1")));
        // The decimals come from AmountFormat(true, true, true) here, since the flag before it is
        // false.
        QVERIFY(
            html.contains(QStringLiteral("<tr><td>2026/12/05</td><td>I-利息</td><td>A-銀行</td><td>50.00</td>"
                                         "<td>150.00</td><td>&lt;利息&gt;</td><td></td><td>AB12345678</td></tr>\n")));
        QVERIFY(html.endsWith(QStringLiteral("</table></center></body></html>\n")));
    }
};

// No widgets are used, so a core application is enough. The moc include is needed because the
// Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestStatementWindow)
#include "tst_statement_window.moc"
