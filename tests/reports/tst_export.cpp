/*
 * Checks what Export makes of a ledger and of one account's record list as CSV, HTML and
 * spreadsheet text, and how it names and writes files. Most tests fill a Book with records, scopes
 * and a position, then compare the text its two helpers return with a literal. Those helpers
 * rebuild the date filter and the Export::Input on each call, so a test may change the Book
 * between calls. The current time is a constant, so results don't depend on the day the tests run.
 */
#include "accounts/balances.h"
#include "records/record_list.h"
#include "reports/export.h"
#include "support/ledger_builder.h"

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Both the date filter and the export input get this time. It puts the record of 2026/12/25 in the
// future, and it dates the opening balances of a ledger that has no records.
const QDateTime kNow = noon(2026, 12, 18);

// A ledger, the filter of the date-scope pop-up and the record list of one account.
struct Book {
    // The initial amounts are where running totals start: cash opens at 1000, so an expense of 80
    // leaves 920. They are also the amounts of the opening rows in the ledger export.
    QList<Account> accounts = {makeAccount(QStringLiteral("A-現金"), 1000),
                               makeAccount(QStringLiteral("L-信用卡"), -250), makeAccount(QStringLiteral("I-薪資")),
                               makeAccount(QStringLiteral("E-餐飲"))};
    QList<Record> records;
    QList<DateScope> scopes;
    // A position in the pop-up, not an index into scopes. 0 stands for all dates and the first
    // scope sits at 2, so scopes[0] needs position 2.
    int position = 0;
    bool decimals = false;
    DateFilter filter() const { return DateFilter(scopes, position, false, kNow); }

    QString ledger(Export::Format format = Export::Format::Csv) const
    {
        // The input takes the filter by address, so it has to stay in a local until text() has
        // returned.
        const DateFilter f = filter();
        const Export::Input input{Export::Kind::Ledger,  format,   records, accounts, nullptr, &f,
                                  Export::scopeTitle(f), decimals, kNow};
        // Decoding drops a leading byte-order mark. A test that has to see the mark must look at
        // the bytes of Export::text() itself.
        return QString::fromUtf8(Export::text(input));
    }
    // Builds the rows with the same functions that make the list, accounts first and then the
    // records of one account, and exports those rows. Signed amounts and running totals therefore
    // come from buildRecordList and not from the Book.
    QString recordList(Export::Kind kind, Export::Format format, const QString& account) const
    {
        const DateFilter f = filter();
        const AmountFormat shown(decimals, true, true);
        const AccountsList list = buildAccountsList(accounts, records, f, shown);
        // The account must be one of the Book's accounts, because the row found here is used as an
        // index without another check.
        const int row = rowForAccount(list.rows, account);
        // The chosen row is passed as a pointer into list.rows, so list must stay alive and
        // unchanged until the record list is built.
        const RecordListInput listInput{records,   accounts, list.rows, &list.rows.at(row),    f,
                                        QString(), false,    shown,     QStringLiteral("家用")};
        const RecordList shownList = buildRecordList(listInput);
        // Unlike the ledger export, which passes a null pointer here, this one hands over the rows
        // already built. They are held by address too, so shownList has to outlive the call to
        // text().
        const Export::Input input{
            kind, format, records, accounts, &shownList.rows, &f, Export::recordListTitle(f, account), decimals, kNow};
        return QString::fromUtf8(Export::text(input));
    }
};

// An expense on the first day of December paid in cash. A positive amount lowers the cash account:
// 80 shows as -80 in its record list. The first note becomes the line item and the second the
// remark.
Record record(double amount, const QString& note1 = QString(), const QString& note2 = QString())
{
    return makeRecord(noon(2026, 12, 1), QStringLiteral("E-餐飲"), QStringLiteral("A-現金"), amount, note1, note2);
}

}  // namespace

// Qt Test finds the slots by name. A slot ending in _data fills a table first, and the slot
// without that ending then runs once for each of its rows.
class TestExport final : public QObject {
    Q_OBJECT

private slots:
    // One record in the transfer format, as both the ledger export and the record-list
    // transfer export write it.
    void transferLine_data()
    {
        // Names and types here must match the QFETCH calls in transferLine(), which look the
        // columns up by name at run time.
        QTest::addColumn<Record>("record");
        QTest::addColumn<bool>("decimals");
        QTest::addColumn<QString>("line");
        // A line has seven fields: date, two accounts, amount, line item, remark and invoice
        // number. Empty ones keep their commas, so this line ends in two.
        QTest::newRow("whole amount") << record(120, QStringLiteral("午餐")) << false
                                      << QStringLiteral("2026/12/01,E-餐飲,A-現金,120,午餐,,");
        // This format keeps the stored amount, so 120.5 stays 120.5 even with decimals off. The
        // record list as shown rounds instead: there 12.56 becomes -13.
        QTest::newRow("decimals kept with the switch off")
            << record(120.5) << false << QStringLiteral("2026/12/01,E-餐飲,A-現金,120.5,,,");
        QTest::newRow("two decimals with the switch on")
            << record(12) << true << QStringLiteral("2026/12/01,E-餐飲,A-現金,12.00,,,");
        // The switch sets the fewest decimals, not the most. 12 is filled up to 12.00, while 1.005
        // keeps its third decimal and isn't rounded to two.
        QTest::newRow("more decimals than the switch shows")
            << record(1.005) << true << QStringLiteral("2026/12/01,E-餐飲,A-現金,1.005,,,");
        // A thousands separator would be a comma, which also separates the fields.
        QTest::newRow("negative, no grouping")
            << record(-1234567) << false << QStringLiteral("2026/12/01,E-餐飲,A-現金,-1234567,,,");
        QTest::newRow("three-line remark on one line") << record(5, QString(), QStringLiteral("一\n二\n三")) << false
                                                       << QStringLiteral("2026/12/01,E-餐飲,A-現金,5,,一 二 三,");
        QTest::newRow("comma in the line item") << record(5, QStringLiteral("早餐,午餐")) << false
                                                << QStringLiteral("2026/12/01,E-餐飲,A-現金,5,\"早餐,午餐\",,");
        // A field that holds a quote is enclosed in quotes and its own quotes are doubled. This
        // one therefore ends in three: two for the quote in the text and one that closes the
        // field.
        QTest::newRow("quotes doubled") << record(5, QStringLiteral("他說\"好\"")) << false
                                        << QStringLiteral("2026/12/01,E-餐飲,A-現金,5,\"他說\"\"好\"\"\",,");
        // The order matters in the result: the line break becomes a space first, giving "a b,c",
        // and the comma left in it then calls for the quotes.
        QTest::newRow("remark joined, then quoted") << record(5, QString(), QStringLiteral("a\nb,c")) << false
                                                    << QStringLiteral("2026/12/01,E-餐飲,A-現金,5,,\"a b,c\",");
        // CR LF counts as one line break, so it leaves one space and not two.
        QTest::newRow("line item on one line too")
            << record(5, QStringLiteral("a\r\nb")) << false << QStringLiteral("2026/12/01,E-餐飲,A-現金,5,a b,,");
        Record withInvoice = record(80);
        withInvoice.payNum = QStringLiteral("AB12345678");
        QTest::newRow("invoice number") << withInvoice << false
                                        << QStringLiteral("2026/12/01,E-餐飲,A-現金,80,,,AB12345678");
    }
    void transferLine()
    {
        QFETCH(Record, record);
        QFETCH(bool, decimals);
        QFETCH(QString, line);
        Book book;
        book.decimals = decimals;
        book.records = {record};
        book.scopes = {fixedScope(QStringLiteral("十二月"), noon(2026, 12, 1), noon(2026, 12, 31))};
        book.position = 2;  // a scope: no opening balances
        // The whole text is compared, so a single extra row, such as an opening balance, fails the
        // test.
        QCOMPARE(book.ledger(), line + u'\n');
        // The list shows this expense with its sign turned for the cash account, but the transfer
        // export has to write the record's own amount and both accounts, exactly as the ledger
        // does.
        QCOMPARE(book.recordList(Export::Kind::RecordListTransfer, Export::Format::Csv, QStringLiteral("A-現金")),
                 line + u'\n');
    }

    // The record list as shown: signed amounts and running totals in the switch's format,
    // the line item and the first line of the remark; the previous-period and budget rows
    // are no records.
    void recordListCsv_data()
    {
        QTest::addColumn<bool>("decimals");
        QTest::addColumn<QString>("text");
        // Starting from 1000, 1000 - 12.56 = 987.44 is written as 987, and 987.44 + 50000 =
        // 50987.44 as 50987. The next row shows the same sums with both decimals.
        QTest::newRow("whole numbers") << false
                                       << QStringLiteral("2026/12/01,E-餐飲,-13,987,\"早餐,午餐\",第一行\n"
                                                         "2026/12/02,I-薪資,50000,50987,\"他說\"\"好\"\"\",\n");
        QTest::newRow("two decimals") << true
                                      << QStringLiteral("2026/12/01,E-餐飲,-12.56,987.44,\"早餐,午餐\",第一行\n"
                                                        "2026/12/02,I-薪資,50000.00,50987.44,\"他說\"\"好\"\"\",\n");
    }
    void recordListCsv()
    {
        QFETCH(bool, decimals);
        QFETCH(QString, text);
        Book book;
        book.decimals = decimals;
        // Of this three-line remark just the first line is written, where the transfer format
        // would join all three. The second record has no remark, so its line ends with an empty
        // field.
        book.records = {record(12.56, QStringLiteral("早餐,午餐"), QStringLiteral("第一行\n第二行\n第三行")),
                        makeRecord(noon(2026, 12, 2), QStringLiteral("I-薪資"), QStringLiteral("A-現金"), 50000,
                                   QStringLiteral("他說\"好\""))};
        DateScope december = fixedScope(QStringLiteral("十二月"), noon(2026, 12, 1), noon(2026, 12, 31));
        december.budget = QList<BudgetEntry>{{QStringLiteral("A-現金"), 100, {}}};
        book.scopes = {december};
        book.position = 2;  // a previous-period row and a budget row around the records
        QCOMPARE(book.recordList(Export::Kind::RecordList, Export::Format::Csv, QStringLiteral("A-現金")), text);
    }

    void ledgerCsv_data()
    {
        QTest::addColumn<QList<Record>>("records");
        QTest::addColumn<QList<DateScope>>("scopes");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("text");
        // Deliberately out of date order, with the earliest record in the middle. This tells the
        // order of adding from a sort by date, and the opening date from the date of the first
        // record in the list.
        const QList<Record> records = {
            makeRecord(noon(2026, 12, 10), QStringLiteral("E-餐飲"), QStringLiteral("A-現金"), 80),
            makeRecord(noon(2026, 11, 1), QStringLiteral("I-薪資"), QStringLiteral("A-現金"), 50000),
            makeRecord(noon(2026, 12, 25), QStringLiteral("E-餐飲"), QStringLiteral("L-信用卡"), 300),
        };
        // Every asset and liability, whatever its initial amount, dated with the earliest
        // record; then the records in the order they were added.
        QTest::newRow("all dates") << records << QList<DateScope>() << 0
                                   << QStringLiteral("2026/11/01,A-現金,Equity,1000,初值,,\n"
                                                     "2026/11/01,L-信用卡,Equity,-250,初值,,\n"
                                                     "2026/11/01,A-空的,Equity,0,初值,,\n"
                                                     "2026/12/10,E-餐飲,A-現金,80,,,\n"
                                                     "2026/11/01,I-薪資,A-現金,50000,,,\n"
                                                     "2026/12/25,E-餐飲,L-信用卡,300,,,\n");
        // Nothing after today, whatever the current/future selector shows.
        QTest::newRow("the last 30 days") << records << QList<DateScope>{relativeScope(QStringLiteral("30 天"), 30)}
                                          << 2 << QStringLiteral("2026/12/10,E-餐飲,A-現金,80,,,\n");
        // With no earliest record to take a date from, the opening rows get the day of kNow,
        // 2026/12/18.
        QTest::newRow("no records") << QList<Record>() << QList<DateScope>() << 0
                                    << QStringLiteral("2026/12/18,A-現金,Equity,1000,初值,,\n"
                                                      "2026/12/18,L-信用卡,Equity,-250,初值,,\n"
                                                      "2026/12/18,A-空的,Equity,0,初值,,\n");
    }
    void ledgerCsv()
    {
        QFETCH(QList<Record>, records);
        QFETCH(QList<DateScope>, scopes);
        QFETCH(int, position);
        QFETCH(QString, text);
        Book book;
        // Hidden and without an initial amount, yet expected with an opening row of 0. Leaving it
        // out would lose an account for whoever reads the file back in. The income and expense
        // accounts get no such row.
        Account hidden = makeAccount(QStringLiteral("A-空的"));
        hidden.hide = Flag::boolean(true);
        book.accounts.append(hidden);
        book.records = records;
        book.scopes = scopes;
        book.position = position;
        QCOMPARE(book.ledger(), text);
    }

    // The whole document, with every text escaped: a line item must not open a tag.
    void ledgerHtml()
    {
        Book book;
        // The notes hold all five characters that HTML escapes: <, >, &, and both quotes. The
        // amount of 12.5 comes out as 13, since HTML follows the decimals switch, and the remark
        // keeps its line break, unlike in CSV.
        book.records = {record(12.5, QStringLiteral("<b>魚&薯條</b>"), QStringLiteral("一\n\"二\"'")),
                        makeRecord(noon(2026, 12, 2), QStringLiteral("I-薪資"), QStringLiteral("A-現金"), 5)};
        // The scope's name goes into both the title and the heading, so its brackets have to be
        // escaped in two places.
        book.scopes = {fixedScope(QStringLiteral("<十二月>"), noon(2026, 12, 1), noon(2026, 12, 31))};
        book.position = 2;
        const QString expected = QStringLiteral(
            "<html><head><meta http-equiv=Content-Type content=text/html; charset=utf-8><title>&lt;十二月&gt;</title>"
            "<style type='text/css'>table { color:#222222; font-size:11pt; border:1px solid #DBDBDB; "
            "border-collapse: collapse; width: 95%; }th,td { border-right:1px solid #DBDBDB; border-bottom:1px solid "
            "#DBDBDB; padding:4px; }th { background: #EFEFEF; font-weight:bold; }</style></head><body><center>"
            "<h1>&lt;十二月&gt;</h1><table><tr><th width=8%>日期</th><th width=15%>科目1</th><th width=15%>科目2</th>"
            "<th width=8%>金額</th><th width=23%>明細</th><th width=23%>備註</th><th width=8%>發票</th></tr>"
            "<tr><td>2026/12/01</td><td>E-餐飲</td><td>A-現金</td><td>13</td><td>&lt;b&gt;魚&amp;薯條&lt;/b&gt;</td>"
            "<td>一\n&quot;二&quot;&#39;</td><td></td></tr>\n"
            "<tr><td>2026/12/02</td><td>I-薪資</td><td>A-現金</td><td>5</td><td></td><td></td><td></td></tr>\n"
            "</table></center></body></html>\n");
        QCOMPARE(book.ledger(Export::Format::Html), expected);
    }

    void recordListHtml()
    {
        // No scopes and position 0 mean all dates, which is where the title's first part comes
        // from.
        Book book;
        book.records = {record(80, QStringLiteral("A&B"), QStringLiteral("<i>\n第二行"))};
        const QString html = book.recordList(Export::Kind::RecordList, Export::Format::Html, QStringLiteral("A-現金"));
        QVERIFY(html.contains(QStringLiteral("<title>所有日期 A-現金</title>")));
        // The ledger's date column is 8% wide, so 9% shows that the record list has its own table
        // layout.
        QVERIFY(html.contains(QStringLiteral("<th width=9%>日期</th>")));
        // Cash opens at 1000, so the expense of 80 leaves 920. The remark is cut to its first line
        // and then escaped.
        QVERIFY(html.endsWith(QStringLiteral("<tr><td>2026/12/01</td><td>E-餐飲</td><td>-80</td><td>920</td>"
                                             "<td>A&amp;B</td><td>&lt;i&gt;</td></tr>\n"
                                             "</table></center></body></html>\n")));
    }

    // Texts a spreadsheet would run as formulas are written after a "'"; only the first
    // character counts, and amounts are numbers, never texts.
    void spreadsheetText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("written");
        QTest::newRow("plain") << QStringLiteral("午餐") << QStringLiteral("午餐");
        QTest::newRow("empty") << QString() << QString();
        for (const char* lead : {"=", "+", "-", "@"})
            QTest::addRow("starts with %s", lead) << QString::fromLatin1(lead) + QStringLiteral("1+1")
                                                  << u'\'' + QString::fromLatin1(lead) + QStringLiteral("1+1");
        QTest::newRow("formula later") << QStringLiteral("a=b") << QStringLiteral("a=b");
        // The space isn't skipped in the search for a leading sign, so this text stays as it is.
        QTest::newRow("leading space") << QStringLiteral(" =1") << QStringLiteral(" =1");
    }
    void spreadsheetText()
    {
        QFETCH(QString, text);
        QFETCH(QString, written);
        QCOMPARE(Export::spreadsheetText(text), written);
    }

    // The records of the scope by date (one day's as stored), after a byte-order mark and
    // a header row, each line ending in CR LF.
    void spreadsheet()
    {
        Book book;
        book.decimals = true;
        // The November record stands between two of the same December day. Sorting by date must
        // move it to the front and leave the other two in their stored order, 80.5 before 1200.
        book.records = {makeRecord(noon(2026, 12, 10), QStringLiteral("E-餐飲"), QStringLiteral("A-現金"), 80.5,
                                   QStringLiteral("=HYPERLINK(\"x\")"), QStringLiteral("一,\n二")),
                        makeRecord(noon(2026, 11, 1), QStringLiteral("I-薪資"), QStringLiteral("A-現金"), 50000),
                        makeRecord(noon(2026, 12, 10), QStringLiteral("E-餐飲"), QStringLiteral("L-信用卡"), 1200,
                                   QStringLiteral("@晚餐"), QStringLiteral("-"))};
        book.records[1].payNum = QStringLiteral("AB-12345678");
        // The line item gets its apostrophe first and is then quoted, with its inner quotes
        // doubled. The remark keeps its line break as a bare LF inside quotes. A lone "-" gets an
        // apostrophe too, but the hyphen inside the invoice number doesn't count.
        const QString expected = QStringLiteral(
            "日期,科目1,科目2,金額,明細,備註,發票\r\n"
            "2026/11/01,I-薪資,A-現金,50000.00,,,AB-12345678\r\n"
            "2026/12/10,E-餐飲,A-現金,80.50,\"'=HYPERLINK(\"\"x\"\")\",\"一,\n二\",\r\n"
            "2026/12/10,E-餐飲,L-信用卡,1200.00,'@晚餐,'-,\r\n");
        QCOMPARE(book.ledger(Export::Format::Spreadsheet), expected);  // the reading drops the mark
        // Built by hand because Book::ledger() returns decoded text, in which the mark can't be
        // seen. The filter is null here, which this format accepts.
        const Export::Input input{Export::Kind::Ledger,
                                  Export::Format::Spreadsheet,
                                  book.records,
                                  book.accounts,
                                  nullptr,
                                  nullptr,
                                  QString(),
                                  true,
                                  kNow};
        QVERIFY(Export::text(input).startsWith("\xEF\xBB\xBF\xE6\x97\xA5"));  // the mark, then "日"
        // A scope keeps its records only, and no opening balances come first.
        book.scopes = {fixedScope(QStringLiteral("十二月"), noon(2026, 12, 1), noon(2026, 12, 31))};
        book.position = 2;
        // One header row and the two December records make three. The line break inside the remark
        // is a bare LF and adds nothing to the count.
        QCOMPARE(book.ledger(Export::Format::Spreadsheet).count(QStringLiteral("\r\n")), 3);

        // Python's csv module reads the same rows and fields.
        const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
        // QSKIP leaves the function, so checks that must run on every machine belong above this
        // point.
        if (python.isEmpty())
            QSKIP("python3 is not installed: the file is not checked against Python's csv module");
        book.scopes.clear();
        book.position = 0;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("sheet.csv"));
        // This text has been decoded and encoded again, so it carries no mark. The utf-8-sig codec
        // in the script reads a file with or without one.
        QVERIFY(Export::writeFile(path, book.ledger(Export::Format::Spreadsheet).toUtf8()));
        QProcess reader;
        // newline='' hands line ends to the csv module untouched, which it needs to read a quoted
        // line break correctly. json.dumps writes plain ASCII by default, so the console's
        // encoding can't change the texts.
        reader.start(python, {QStringLiteral("-c"),
                              QStringLiteral("import csv, json, sys\n"
                                             "with open(sys.argv[1], encoding='utf-8-sig', "
                                             "newline='') as f:\n"
                                             "    print(json.dumps(list(csv.reader(f))))\n"),
                              path});
        QVERIFY(reader.waitForFinished());
        QVERIFY2(reader.exitCode() == 0, reader.readAllStandardError().constData());
        const QJsonArray rows = QJsonDocument::fromJson(reader.readAllStandardOutput()).array();
        // The header and three records, although one record covers two lines of the file.
        QCOMPARE(rows.size(), 4);
        const auto row = [&](int i) {
            QStringList fields;
            for (const QJsonValue& field : rows.at(i).toArray())
                fields.append(field.toString());
            return fields;
        };
        QCOMPARE(row(0), QStringLiteral("日期,科目1,科目2,金額,明細,備註,發票").split(u','));
        // Reading removes the CSV quoting but not the apostrophe, which is part of the field's
        // text.
        QCOMPARE(row(2), (QStringList{QStringLiteral("2026/12/10"), QStringLiteral("E-餐飲"), QStringLiteral("A-現金"),
                                      QStringLiteral("80.50"), QStringLiteral("'=HYPERLINK(\"x\")"),
                                      QStringLiteral("一,\n二"), QString()}));
        QCOMPARE(row(3).at(4), QStringLiteral("'@晚餐"));
    }

    void fileNames()
    {
        // The slash in the scope's name would separate folders in a path, so the proposed name has
        // a hyphen in its place: 2024-05.
        const QList<DateScope> scopes = {relativeScope(QStringLiteral("2024/05"), 30)};
        const DateFilter scope(scopes, 2, false, kNow);
        QCOMPARE(Export::proposedFileName(Export::recordListTitle(scope, QStringLiteral("A-現金"))),
                 QStringLiteral("2024-05 A-現金"));
        const DateFilter all(scopes, 0, false, kNow);
        QCOMPARE(Export::scopeTitle(all), QStringLiteral("所有日期"));
    }

    // Whole or nothing: a file is written through a temporary one, and a failure leaves
    // what was there.
    void writing()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("out.csv"));
        QVERIFY(Export::writeFile(path, "a,b\n"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The bytes are compared as they are, so the line end must not be translated on any
        // platform.
        QCOMPARE(file.readAll(), QByteArray("a,b\n"));

        SaveError error;
        // The folder "missing" doesn't exist and isn't created for the caller, so the write has to
        // fail and fill in both the kind and the detail of the error.
        QVERIFY(!Export::writeFile(dir.filePath(QStringLiteral("missing/out.csv")), "x\n", &error));
        QCOMPARE(error.kind, SaveError::Kind::CannotWrite);
        QVERIFY(!error.detail.isEmpty());

        // A device that is open but not for writing makes write() return false. This is the way to
        // test a failure without the file system.
        QBuffer readOnly;
        QVERIFY(readOnly.open(QIODevice::ReadOnly));
        QVERIFY(!Export::write(&readOnly, "x\n"));
    }
};

// Nothing here needs widgets, so a core application without a GUI is enough. The .moc include
// below is needed because a Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestExport)
#include "tst_export.moc"
