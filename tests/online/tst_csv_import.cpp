/*
 * Checks the CSV reader and the step that turns its rows into ledger records. Bytes go through
 * CsvImport::read, which gives rows already checked, or an error with a line number and no rows.
 * addDownRows then takes the ticked rows and returns new accounts and records, while it changes
 * the state and tick of the rows handed to it. Rows built by hand go through checkCsvRows first
 * where the test needs them judged. The last test closes the circle: export, read, add, and export
 * again to the same bytes.
 */
#include "online/csv_import.h"
#include "reports/export.h"
#include "support/ledger_builder.h"

#include <QBuffer>
#include <QTest>

#include <limits>

#include <time.h>

namespace {

// A fixed present for the export round trip, so its result does not depend on the day the test
// runs.
const QDateTime kNow = noon(2026, 12, 18);

// Lets expected lists be written as u"..." literals. An empty literal stays in the list as an
// empty field, so the number of fields is compared as well as their text.
QStringList texts(std::initializer_list<QStringView> items)
{
    QStringList list;
    for (const QStringView item : items)
        list.append(item.toString());
    return list;
}

CsvImport::Result readText(const QByteArray& text)
{
    return CsvImport::read(text);
}

// A row as the reader would give it, not yet checked. The invoice number is set to an empty text,
// not left without a value, because the reader does the same for a field that is absent; comparing
// the two optionals would fail otherwise. The date is noon, the time of day the reader gives to a
// plain date.
DownRow row(const QString& account1, const QString& account2, double amount = 100)
{
    DownRow r;
    r.date = noon(2026, 12, 1);
    r.account1 = account1;
    r.account2 = account2;
    r.amount = amount;
    r.payNum = QString();
    return r;
}

// Names in list order, so that comparing them also checks where a new account was placed.
QStringList fullNames(const QList<Account>& accounts)
{
    QStringList names;
    for (const Account& account : accounts)
        names.append(account.fullName());
    return names;
}

}  // namespace

// Each slot with a partner ending in _data runs once per row of that table. The slots share no
// members and can run in any order; the one that changes the process's time zone puts it back
// itself.
class TestCsvImport final : public QObject {
    Q_OBJECT

private slots:
    // RFC 4180 fields, and lines as earlier versions wrote them.
    void fields_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("fields");
        QTest::newRow("plain") << QStringLiteral("a,b,c") << texts({u"a", u"b", u"c"});
        // Two commas make three fields: a trailing comma stands for one more empty field.
        QTest::newRow("empty fields") << QStringLiteral("a,,") << texts({u"a", u"", u""});
        QTest::newRow("quoted comma") << QStringLiteral("\"早餐,午餐\",x") << texts({u"早餐,午餐", u"x"});
        // Inside a quoted field two quotes mean one. The last three quotes are thus a doubled
        // quote, which is text, and the one that closes the field.
        QTest::newRow("doubled quote") << QStringLiteral("\"他說\"\"好\"\"\",x") << texts({u"他說\"好\"", u"x"});
        QTest::newRow("empty quoted") << QStringLiteral("\"\",x") << texts({u"", u"x"});
        QTest::newRow("carriage return dropped") << QStringLiteral("a,b\r") << texts({u"a", u"b"});
        QTest::newRow("carriage return after a quote") << QStringLiteral("a,\"b\"\r") << texts({u"a", u"b"});
        // One carriage return belongs to the CRLF line end; a second one is data and stays in the
        // last field.
        QTest::newRow("only one carriage return") << QStringLiteral("a,b\r\r") << texts({u"a", u"b\r"});
        // Earlier versions quoted a text with a comma but left its quotes single.
        QTest::newRow("old inner quote") << QStringLiteral("\"a\"b,c\",d") << texts({u"a\"b,c", u"d"});
        // ... and wrote a text without a comma as it was, a leading quote included.
        QTest::newRow("old leading quote") << QStringLiteral("\"好\"的,x") << texts({u"\"好\"的", u"x"});
        // With no closing quote the field is read as plain text: the opening quote stays in it and
        // the comma separates again. A lost quote thus spoils one line and does not swallow the
        // next.
        QTest::newRow("quote not closed on the line") << QStringLiteral("\"a,b") << texts({u"\"a", u"b"});
        QTest::newRow("quote inside a plain field") << QStringLiteral("a\"b,c") << texts({u"a\"b", u"c"});
        QTest::newRow("eighth field ignored")
            << QStringLiteral("1,2,3,4,5,6,7,8") << texts({u"1", u"2", u"3", u"4", u"5", u"6", u"7"});
    }
    void fields()
    {
        QFETCH(QString, line);
        QFETCH(QStringList, fields);
        QCOMPARE(CsvImport::splitLine(line), fields);
    }

    // An invalid QDate as the expected value means that the text is no date. The reader leaves out
    // lines whose first field gives one, so what is refused here decides which lines of a file are
    // taken for headers.
    void dates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("date");
        QTest::newRow("slashes") << QStringLiteral("2024/05/01") << QDate(2024, 5, 1);
        QTest::newRow("no leading zeros") << QStringLiteral("2024/5/1") << QDate(2024, 5, 1);
        QTest::newRow("dashes") << QStringLiteral("2024-05-01") << QDate(2024, 5, 1);
        QTest::newRow("dashes, no zeros") << QStringLiteral("2024-12-9") << QDate(2024, 12, 9);
        // The separator must be the same in both places; slash and dash are each accepted alone.
        QTest::newRow("mixed separators") << QStringLiteral("2024/05-01") << QDate();
        QTest::newRow("two-digit year") << QStringLiteral("24/05/01") << QDate();
        QTest::newRow("month 13") << QStringLiteral("2024/13/01") << QDate();
        QTest::newRow("February 30") << QStringLiteral("2024/02/30") << QDate();
        QTest::newRow("with a time") << QStringLiteral("2024/05/01 10:00") << QDate();
        QTest::newRow("leading space") << QStringLiteral(" 2024/05/01") << QDate();
        // Full-width digits are refused in a date, although an amount in the same digits is read.
        // Such a line is skipped, not marked as an error.
        QTest::newRow("full-width digits") << QStringLiteral("２０２４/05/01") << QDate();
        QTest::newRow("header") << QStringLiteral("日期") << QDate();
        QTest::newRow("empty") << QString() << QDate();
    }
    void dates()
    {
        QFETCH(QString, text);
        QFETCH(QDate, date);
        QCOMPARE(CsvImport::parseDate(text), date);
    }

    // Amounts read as the entry form reads them; what is no amount marks the row.
    void amounts_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("readable");
        // Tells an amount of zero from one that could not be read: both give 0.0, but a missing
        // field is readable and leaves the row valid.
        QTest::addColumn<double>("amount");
        QTest::newRow("whole") << QStringLiteral("120") << true << 120.0;
        QTest::newRow("decimals") << QStringLiteral("120.5") << true << 120.5;
        QTest::newRow("negative") << QStringLiteral("-5") << true << -5.0;
        // The quotes belong to the CSV line. Without them the comma would split the amount into 1
        // and 200, and the second part would move into the remark.
        QTest::newRow("grouped, quoted") << QStringLiteral("\"1,200\"") << true << 1200.0;
        QTest::newRow("full-width") << QStringLiteral("１２００") << true << 1200.0;
        QTest::newRow("missing") << QString() << true << 0.0;
        QTest::newRow("nan") << QStringLiteral("nan") << false << 0.0;
        QTest::newRow("inf") << QStringLiteral("inf") << false << 0.0;
        // Four hundred nines are about 1e400, beyond the largest double of about 1.8e308. The row
        // must be marked, since an infinite amount would spoil sums it enters.
        QTest::newRow("overflow") << QString(400, u'9') << false << 0.0;
        QTest::newRow("exponent") << QStringLiteral("1e999") << false << 0.0;
        QTest::newRow("words") << QStringLiteral("一百") << false << 0.0;
    }
    void amounts()
    {
        QFETCH(QString, field);
        QFETCH(bool, readable);
        QFETCH(double, amount);
        // The field is put into a whole line, so quoting, splitting, amount and row check are
        // tested together. The accounts are valid, which leaves the amount as the one thing that
        // can make the row an error.
        const CsvImport::Result read = readText(
            (QStringLiteral("2026/12/01,E-餐飲,A-現金,") + field + QStringLiteral(",午餐")).toUtf8());
        QVERIFY(read);
        // An unreadable amount does not drop the row. It stays in the list, unticked and in error,
        // where the user can see it.
        QCOMPARE(read.rows.size(), 1);
        const DownRow& r = read.rows.at(0);
        QCOMPARE(r.amount, amount);
        QCOMPARE(r.amountUnreadable, !readable);
        QCOMPARE(r.state, readable ? DownRow::State::Valid : DownRow::State::Error);
        QCOMPARE(r.selected, readable);
    }

    // Both accounts need a known prefix and a name after it, and must differ. Equity has no
    // prefix: it is accepted as the second account, in that exact spelling, and marks an opening
    // balance. An income account is refused in second place.
    void rowChecks_data()
    {
        QTest::addColumn<QString>("account1");
        QTest::addColumn<QString>("account2");
        QTest::addColumn<bool>("valid");
        QTest::newRow("expense from an asset") << QStringLiteral("E-餐飲") << QStringLiteral("A-現金") << true;
        QTest::newRow("transfer to a liability") << QStringLiteral("A-現金") << QStringLiteral("L-信用卡") << true;
        QTest::newRow("opening balance") << QStringLiteral("L-信用卡") << QStringLiteral("Equity") << true;
        QTest::newRow("income as the second") << QStringLiteral("E-餐飲") << QStringLiteral("I-薪資") << false;
        QTest::newRow("equal accounts") << QStringLiteral("A-現金") << QStringLiteral("A-現金") << false;
        QTest::newRow("unknown prefix") << QStringLiteral("X-其他") << QStringLiteral("A-現金") << false;
        QTest::newRow("too short for a prefix") << QStringLiteral("A") << QStringLiteral("A-現金") << false;
        QTest::newRow("prefix without a name") << QStringLiteral("E-") << QStringLiteral("A-現金") << false;
        QTest::newRow("equity first") << QStringLiteral("Equity") << QStringLiteral("A-現金") << false;
        QTest::newRow("lowercase equity") << QStringLiteral("A-現金") << QStringLiteral("equity") << false;
        QTest::newRow("missing second") << QStringLiteral("E-餐飲") << QString() << false;
    }
    void rowChecks()
    {
        QFETCH(QString, account1);
        QFETCH(QString, account2);
        QFETCH(bool, valid);
        QList<DownRow> rows = {row(account1, account2)};
        rows[0].state = DownRow::State::Added;  // a check starts afresh
        // The check writes both the state and the tick. The row starts unlike either result, so a
        // check that left the state alone would fail in both cases.
        checkCsvRows(rows);
        QCOMPARE(rows.at(0).selected, valid);
        QCOMPARE(rows.at(0).state, valid ? DownRow::State::Valid : DownRow::State::Error);
        QCOMPARE(stateText(rows.at(0).state), valid ? QString() : QStringLiteral("錯誤"));
    }

    // A file from Windows: a byte-order mark, CRLF line ends, a header and an empty last line.
    void windowsFile()
    {
        const CsvImport::Result read = readText("\xEF\xBB\xBF"
                                                "2026/01/01,A-現金,Equity,5000,初值,,\r\n"
                                                "日期,科目1,科目2,金額,明細,備註,發票\r\n"
                                                "2026/1/5,E-餐飲,A-現金,120,便當,,AB12345678\r\n"
                                                "\r\n");
        QVERIFY(read);
        // Four lines give two rows: the header and the empty line have no date in the first field
        // and are passed over without an error. The byte-order mark must go before that test, or
        // the first line would be lost as well.
        QCOMPARE(read.rows.size(), 2);
        QCOMPARE(read.rows.at(0).account1, QStringLiteral("A-現金"));
        QVERIFY(read.rows.at(0).isOpeningBalance());
        QCOMPARE(read.rows.at(1).payNum.value_or(QString()), QStringLiteral("AB12345678"));
        // The two remarks are joined by a line feed, which stays even when the second is empty.
        QCOMPARE(read.rows.at(1).note(), QStringLiteral("便當\n"));
        // The row holds a moment in UTC, so it is turned back to local time before its day is
        // compared.
        QCOMPARE(read.rows.at(1).date.toLocalTime().date(), QDate(2026, 1, 5));
    }

    void missingFields()
    {
        // The first line stops after the accounts, and the absent amount counts as 0, which is
        // valid. The second has a date and nothing else; the date makes it a row, and the missing
        // accounts make that row an error.
        const CsvImport::Result read = readText("2026/12/01,E-餐飲,A-現金\n2026/12/02\n");
        QCOMPARE(read.rows.size(), 2);
        const DownRow& first = read.rows.at(0);
        QCOMPARE(first.amount, 0.0);
        QCOMPARE(first.note1, QString());
        QCOMPARE(first.payNum, std::optional<QString>(QString()));
        QVERIFY(first.selected);
        QCOMPARE(read.rows.at(1).state, DownRow::State::Error);
    }

    // A file that is no CSV text is refused whole, with the line where that shows.
    void brokenFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<CsvImport::Error>("error");
        QTest::addColumn<int>("line");
        // One whole valid line with its line feed. Each copy put before the bad bytes moves the
        // expected line number up by one, and its row must not survive in the result.
        const QByteArray good = "2026/12/01,E-餐飲,A-現金,120,午餐,,\n";
        // In Big5 the second byte of a character can be an ASCII byte, here 5C, the backslash. C0
        // cannot occur in UTF-8 at all, so the line is refused at that byte.
        QTest::newRow("Big5") << good + "2026/12/02,E-\xC0\x5C,A-現金,1,,,\n" << CsvImport::Error::NotUtf8 << 2;
        // Wherever the bytes are: a line without a date, a quoted text, an amount, a field
        // past the seventh, a text cut short before a known one, the last line.
        QTest::newRow("not UTF-8 in a header") << good + "\xE6\x97,x\n" + good << CsvImport::Error::NotUtf8 << 2;
        QTest::newRow("not UTF-8 in quotes") << good + good + "2026/12/02,E-餐飲,A-現金,1,\"a,\xFF\",,\n"
                                             << CsvImport::Error::NotUtf8 << 3;
        QTest::newRow("not UTF-8 in an amount")
            << "2026/12/02,E-餐飲,A-現金,1\xC3,,,\n" + good << CsvImport::Error::NotUtf8 << 1;
        // ED A0 80 has the shape of a three-byte character but encodes a surrogate, which UTF-8
        // forbids. It stands in the eighth field, whose text is not used, and the file is refused
        // all the same.
        QTest::newRow("not UTF-8 past the fields") << good + "2026/12/02,E-餐飲,A-現金,1,,,,\xED\xA0\x80\n"
                                                   << CsvImport::Error::NotUtf8 << 2;
        // E9 87 are the first two of the three bytes of 金. The line before holds the complete
        // A-現金, so a reader that recognises repeated texts must not take this one for it.
        QTest::newRow("a known text cut short") << good + "2026/12/02,E-餐飲,A-現\xE9\x87,1,,,\n"
                                                << CsvImport::Error::NotUtf8 << 2;
        // C0 AF is the slash written in two bytes instead of one, which UTF-8 forbids. No line
        // feed follows, so the check must reach the end of the data too.
        QTest::newRow("overlong, on the last line") << good + "2026/12/02,E-\xC0\xAF" << CsvImport::Error::NotUtf8 << 2;
        // An octal escape takes at most three digits, so \0000 is a zero byte and then the digit
        // 0. The length is given because the text would otherwise end at its first zero byte. The
        // bytes are 2, 0, 2 and 6, each followed by a zero.
        QTest::newRow("UTF-16") << QByteArray("2\0000\0002\0006\0", 8) << CsvImport::Error::NulByte << 1;
        QTest::newRow("zero byte") << good + good + QByteArray("x\0y", 3) << CsvImport::Error::NulByte << 3;
        // Three mebibytes in one field are over the limit for a line. The test does not fix where
        // that limit lies.
        QTest::newRow("a line of megabytes")
            << good + "2026/12/02,E-餐飲,A-現金,1," + QByteArray(3 * 1024 * 1024, 'x') + "\n"
            << CsvImport::Error::LineTooLong << 2;
    }
    void brokenFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(CsvImport::Error, error);
        QFETCH(int, line);
        const CsvImport::Result read = readText(bytes);
        QVERIFY(!read);
        QCOMPARE(read.error, error);
        QCOMPARE(read.line, line);
        // The good lines before the fault must not come back: a caller that overlooked the error
        // would otherwise import half a file.
        QVERIFY(read.rows.isEmpty());
    }

    // The rows read from the bytes are those of the decoded text split into fields, for
    // byte-order marks, quotes, repeated texts in and out of quotes, and amounts of every
    // form.
    void bytesReadAsText_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // Of two marks none is left and the line gives a row. Of three one is left, in front of
        // the year, so the date does not parse and no row is expected.
        QTest::newRow("two byte-order marks") << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF"
                                                            "2026/12/01,E-餐飲,A-現金,1,,,\n");
        QTest::newRow("three byte-order marks") << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF\xEF\xBB\xBF"
                                                              "2026/12/01,E-餐飲,A-現金,1,,,\n");
        QTest::newRow("a mark inside a text") << QByteArray("2026/12/01,E-餐飲,A-現金,1,\xEF\xBB\xBF午餐,,\n"
                                                            "2026/12/02,E-餐飲,A-現金,1,午餐,\xEF\xBB\xBF,\n");
        // The same text comes in several forms: the second remark of the first line, quoted with a
        // doubled quote, and that of the second line, plain with a single one, both mean 午餐". The
        // third line opens a quote and does not close it, so its comma splits the field.
        QTest::newRow("quoted and plain") << QByteArray("2026/12/01,\"E-餐飲\",A-現金,1,\"午餐\",\"午餐\"\"\",\n"
                                                        "2026/12/02,E-餐飲,\"A-現金\",1,午餐,午餐\",\"AB1\"\r\n"
                                                        "2026/12/03,E-餐飲,A-現金,\"1,200\",\"未關,午餐\n"
                                                        "\"2026/12/04\",E-餐飲,A-現金,2,a\"b,\"\",\"\"\"\"\n");
        QTest::newRow("amounts") << QByteArray("2026/12/01,E-餐飲,A-現金,１２００,,,\n"
                                               "2026/12/01,E-餐飲,A-現金,-5.5,,,\n"
                                               "2026/12/01,E-餐飲,A-現金,abc,,,\n"
                                               "2026/12/01,E-餐飲,A-現金,1e999,,,\n"
                                               "2026/12/01,E-餐飲,A-現金, ,,,\n"
                                               "2026/12/01,E-餐飲,A-現金,--1,,,\n");
        // Three of the seven lines give rows: 2026-1-2, 2026/1/2 and the last, which has a date
        // alone and no line feed. The header, the empty line, February 30 and the full-width year
        // are skipped. In the long line c is the invoice number, and d and e are dropped.
        QTest::newRow("dates and skipped lines") << QByteArray("日期,科目1\n\n2026-1-2,E-餐飲,A-現金,1\n"
                                                               "2026/02/30,E-餐飲,A-現金,1\n２０２６/1/2,E-a,A-b,1\n"
                                                               "2026/1/2,E-餐飲,A-現金,1,a,b,c,d,e\n2026/1/3");
    }
    void bytesReadAsText()
    {
        QFETCH(QByteArray, bytes);
        // The expected rows are built the slow, plain way, from decoded text and the public
        // helpers. The comparison shows that the reader's path over raw bytes agrees with them;
        // the helpers' own results are fixed by the tests above.
        QList<DownRow> expected;
        QString text = QString::fromUtf8(bytes);  // drops one byte-order mark, as the reader does
        if (text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
        for (const QString& line : text.split(u'\n')) {
            // value() gives an empty text for an index past the end, so a short line needs no
            // check of its length.
            const QStringList fields = CsvImport::splitLine(line);
            const QDate day = CsvImport::parseDate(fields.value(0));
            if (!day.isValid())
                continue;
            DownRow r = row(fields.value(1), fields.value(2));
            r.date = QDateTime(day, QTime(12, 0)).toUTC();
            const std::optional<double> amount = CsvImport::parseAmount(fields.value(3));
            r.amount = amount.value_or(0);
            // No value means unreadable, while an empty field gives a value of zero. The amount
            // alone cannot tell them apart, and checkCsvRows needs the difference below.
            r.amountUnreadable = !amount;
            r.note1 = fields.value(4);
            r.note2 = fields.value(5);
            r.payNum = fields.value(6);
            expected.append(r);
        }
        // Must come after all fields are set, since it derives reason and tick from them; both are
        // compared at the end.
        checkCsvRows(expected);
        const CsvImport::Result read = readText(bytes);
        QVERIFY(read);
        QCOMPARE(read.rows.size(), expected.size());
        for (qsizetype i = 0; i < expected.size(); ++i) {
            const DownRow& is = read.rows.at(i);
            const DownRow& was = expected.at(i);
            QCOMPARE(is.date, was.date);
            QCOMPARE(is.account1, was.account1);
            QCOMPARE(is.account2, was.account2);
            QCOMPARE(is.amount, was.amount);
            QCOMPARE(is.amountUnreadable, was.amountUnreadable);
            QCOMPARE(is.note1, was.note1);
            QCOMPARE(is.note2, was.note2);
            QCOMPARE(is.payNum, was.payNum);
            QCOMPARE(is.reason, was.reason);
            QCOMPARE(is.selected, was.selected);
        }
    }

    // Every day gets its noon in local time, in UTC, across changes to and from summer
    // time, a day a zone skipped, and zones whose offsets are not whole hours.
    void noonInEveryZone_data()
    {
        QTest::addColumn<QByteArray>("zone");
        for (const char* zone : {"Asia/Taipei", "America/New_York", "Europe/London", "Australia/Lord_Howe",
                                 "Pacific/Apia", "America/St_Johns", "UTC"})
            QTest::newRow(zone) << QByteArray(zone);
    }
    void noonInEveryZone()
    {
        QFETCH(QByteArray, zone);
        // The zone belongs to the whole process. It is kept here and put back below, or the tests
        // that follow would run in the wrong one.
        const QByteArray was = qgetenv("TZ");
        qputenv("TZ", zone);
        // The C library takes up a changed TZ when tzset is called; setting the variable alone may
        // leave the old zone in use.
        tzset();
        QByteArray csv;
        QList<QDate> days;
        for (const QDate& from : {QDate(1945, 8, 1), QDate(1974, 1, 1), QDate(2011, 1, 1), QDate(2024, 1, 1)}) {
            for (QDate day = from; day < from.addYears(1); day = day.addDays(1))
                days.append(day);
        }
        // These days are in the list a second time or out of order: the dates go from 2011 back to
        // 1970 and forward again. An offset remembered from the line before would give a wrong
        // noon here. Pacific/Apia had no 30 December 2011, the day it moved across the date line.
        days.append({QDate(2011, 12, 29), QDate(2011, 12, 31), QDate(1970, 1, 1), QDate(2011, 12, 30)});
        for (const QDate& day : days)
            csv += day.toString(u"yyyy/MM/dd").toLatin1() + ",E-餐飲,A-現金,1,,,\n";
        const CsvImport::Result read = readText(csv);
        // Worked out by Qt while the tested zone is still set; after the reset below the same
        // expression would give the noon of another zone.
        QList<QDateTime> expected;
        for (const QDate& day : days)
            expected.append(QDateTime(day, QTime(12, 0)).toUTC());
        // Restored before the first check, because a failing QVERIFY returns from the function at
        // once and would leave the zone changed.
        qputenv("TZ", was);
        tzset();
        QVERIFY(read);
        QCOMPARE(read.rows.size(), days.size());
        for (qsizetype i = 0; i < days.size(); ++i) {
            QVERIFY2(read.rows.at(i).date == expected.at(i), qPrintable(days.at(i).toString(Qt::ISODate)));
            // Comparing two QDateTime values compares moments, so a local time would pass the line
            // above. The rows must hold UTC itself.
            QCOMPARE(read.rows.at(i).date.timeSpec(), Qt::UTC);
        }
    }

    // A long file tells how far it is, up to its end.
    void progress()
    {
        QByteArray text;
        // Each line has 34 bytes, as a Chinese character takes three, so the text has 340,000:
        // enough for a report before the one at the end.
        for (int i = 0; i < 10000; ++i)
            text += "2026/12/01,E-餐飲,A-現金,1,,,\n";
        QList<qint64> done;
        qint64 total = 0;
        const CsvImport::Result read = CsvImport::read(text, [&](qint64 at, qint64 of) {
            done.append(at);
            total = of;
        });
        QCOMPARE(read.rows.size(), 10000);
        QVERIFY(done.size() >= 2);
        // Positions may repeat but must not go back, and the last one equals the total, so a
        // progress bar ends full.
        QVERIFY(std::is_sorted(done.cbegin(), done.cend()));
        QCOMPARE(done.last(), total);
    }

    void unreadableDevice()
    {
        QCOMPARE(CsvImport::readFile(QStringLiteral("/nonexistent/file.csv")).error, CsvImport::Error::CannotOpen);
        // This device is open, yet not for reading. It must give the same error as a missing file,
        // not an empty result that looks like a file without rows.
        QBuffer writeOnly;
        QVERIFY(writeOnly.open(QIODevice::WriteOnly));
        QCOMPARE(CsvImport::read(&writeOnly).error, CsvImport::Error::CannotOpen);
    }

    // Adding: a record with its invoice number and an empty remark, an opening balance on
    // a new account, and new accounts placed after the last of their type.
    void add()
    {
        const QList<Account> accounts = {makeAccount(QStringLiteral("A-現金")), makeAccount(QStringLiteral("E-餐飲")),
                                         makeAccount(QStringLiteral("I-薪資"))};
        // The second row is an opening balance: it creates A-銀行 with 5000 and makes no record. The
        // last row uses that new account, and E-交通, which the third has just created, so neither
        // may be created twice.
        QList<DownRow> rows = {row(QStringLiteral("E-餐飲"), QStringLiteral("A-現金"), 120),
                               row(QStringLiteral("A-銀行"), QStringLiteral("Equity"), 5000),
                               row(QStringLiteral("E-交通"), QStringLiteral("L-信用卡"), 30),
                               row(QStringLiteral("E-交通"), QStringLiteral("A-銀行"), 40)};
        rows[0].note1 = QStringLiteral("便當");
        rows[0].payNum = QStringLiteral("AB12345678");
        checkCsvRows(rows);
        const DownAddition a = addDownRows(accounts, rows);

        // A-銀行 goes behind A-現金 and E-交通 behind E-餐飲. The given order of the types, expenses
        // before income here, is left as it is.
        QCOMPARE(fullNames(a.accounts), texts({u"A-現金", u"A-銀行", u"E-餐飲", u"E-交通", u"I-薪資", u"L-信用卡"}));
        const Account& bank = a.accounts.at(1);
        QCOMPARE(bank.typeNote, QStringLiteral("資產(A)"));
        QVERIFY(bank.state.isOn());
        QCOMPARE(bank.initialAmount(), 5000.0);
        QCOMPARE(a.accounts.at(3).typeNote, QStringLiteral("支出(E)"));
        // The fallback of -1 makes a new account without an amount fail; it must hold a real zero.
        QCOMPARE(a.accounts.at(3).amount.value_or(-1), 0.0);
        QCOMPARE(a.accounts.at(5).typeNote, QStringLiteral("負債(L)"));  // no liability yet: at the end
        QVERIFY(a.accountsChanged && a.amountsChanged);

        QCOMPARE(a.records.size(), 3);
        const Record& lunch = a.records.at(0);
        QCOMPARE(lunch.amount, 120.0);
        QCOMPARE(lunch.payNum.value_or(QString()), QStringLiteral("AB12345678"));
        QCOMPARE(lunch.note1, QStringLiteral("便當"));
        QCOMPARE(lunch.note2, QString());
        QCOMPARE(lunch.color, qint64(0));
        QCOMPARE(lunch.done, Flag::boolean(false));
        // The day as one number: 2026 * 10000 + 12 * 100 + 1.
        QCOMPARE(lunch.day(), 20261201);

        // Four added against three records: the opening balance counts as added although it
        // changes an account instead.
        QCOMPARE(a.added, 4);
        QCOMPARE(a.notAdded, 0);
        QCOMPARE(rows.at(0).state, DownRow::State::Added);
        QCOMPARE(rows.at(1).state, DownRow::State::Valid);  // an opening balance adds no record
        for (const DownRow& r : rows)
            QVERIFY(!r.selected);
    }

    // Added rows are unticked: a second add adds nothing, unless a row is ticked again.
    void addTwice()
    {
        // Two equal rows in one batch are both added: checkCsvRows compares them with neither each
        // other nor a ledger.
        QList<DownRow> rows = {row(QStringLiteral("E-餐飲"), QStringLiteral("A-現金")),
                               row(QStringLiteral("E-餐飲"), QStringLiteral("A-現金"))};
        checkCsvRows(rows);
        const DownAddition first = addDownRows({}, rows);
        QCOMPARE(first.records.size(), 2);
        // The accounts of the first result are passed on, as a caller must do, or the same names
        // would be created again. Unticked rows count as not added.
        const DownAddition second = addDownRows(first.accounts, rows);
        QCOMPARE(second.records.size(), 0);
        QCOMPARE(second.added, 0);
        QCOMPARE(second.notAdded, 2);
        // The tick decides, not the state: this row is still marked as added and goes in a second
        // time.
        rows[1].selected = true;
        const DownAddition third = addDownRows(first.accounts, rows);
        QCOMPARE(third.records.size(), 1);
        QCOMPARE(fullNames(third.accounts), texts({u"E-餐飲", u"A-現金"}));  // created once
    }

    // Ten rows, three of them wrong and two unticked: five added, five not.
    void counts()
    {
        QList<DownRow> rows;
        for (int i = 0; i < 7; ++i)
            rows.append(row(QStringLiteral("E-餐飲"), QStringLiteral("A-現金")));
        for (int i = 0; i < 3; ++i)
            rows.append(row(QStringLiteral("E-餐飲"), QStringLiteral("I-薪資")));
        checkCsvRows(rows);
        selectAllRows(rows, true);  // the wrong ones too: their state keeps them out
        rows[0].selected = false;
        rows[1].selected = false;
        const DownAddition a = addDownRows({makeAccount(QStringLiteral("A-現金"))}, rows);
        QCOMPARE(a.added, 5);
        // The two unticked rows and the three wrong ones. The wrong ones keep their tick and their
        // error, as nothing was done with them.
        QCOMPARE(a.notAdded, 5);
        QCOMPARE(rows.at(9).state, DownRow::State::Error);
        QVERIFY(rows.at(9).selected);
    }

    // A row of the web service that names a new account without a type prefix has no label
    // to give it: nothing is added for it.
    void accountWithoutPrefix()
    {
        // The row skips checkCsvRows and is ticked by hand, so addDownRows has to refuse it by
        // itself. It stays ticked, and A-現金 remains the sole account: a refused row must not leave
        // a half-made one behind.
        QList<DownRow> rows = {row(QStringLiteral("餐飲"), QStringLiteral("A-現金"))};
        rows[0].selected = true;
        const DownAddition a = addDownRows({makeAccount(QStringLiteral("A-現金"))}, rows);
        QCOMPARE(a.added, 0);
        QVERIFY(a.records.isEmpty());
        QCOMPARE(a.accounts.size(), 1);
        QVERIFY(rows.at(0).selected);
    }

    // A ledger export of all dates, imported into an empty ledger, gives back the records
    // and the initial amounts of the assets and liabilities.
    void roundTrip()
    {
        // The data is chosen to strain the format: a comma in an account name, quotes at the start
        // and inside of remarks, a line break, negative amounts, and the largest double, which
        // comes back equal only if it is written with full precision.
        Ledger ledger;
        ledger.accounts = {makeAccount(QStringLiteral("A-現金"), 1234.5), makeAccount(QStringLiteral("A-銀行,郵局"), 0),
                           makeAccount(QStringLiteral("L-信用卡"), -300.25), makeAccount(QStringLiteral("I-薪資"), 0),
                           makeAccount(QStringLiteral("E-餐飲"), 0)};
        // A hidden account must still be exported; the loop over the accounts below looks for it
        // too.
        ledger.accounts[1].hide = Flag::boolean(true);
        ledger.mainData = {
            makeRecord(noon(2025, 3, 1), QStringLiteral("E-餐飲"), QStringLiteral("A-現金"), 120.5,
                       QStringLiteral("早餐,午餐"), QStringLiteral("他說\"好\"\n第二行, 還有")),
            makeRecord(noon(2024, 12, 31), QStringLiteral("I-薪資"), QStringLiteral("A-銀行,郵局"), 50000.125),
            makeRecord(noon(2025, 1, 2), QStringLiteral("A-現金"), QStringLiteral("L-信用卡"), -0.01,
                       QStringLiteral("\"引號開頭"), QStringLiteral("'單引號'")),
            makeRecord(noon(2025, 1, 3), QStringLiteral("E-餐飲"), QStringLiteral("L-信用卡"),
                       std::numeric_limits<double>::max()),
        };
        ledger.mainData[0].payNum = QStringLiteral("AB12345678");
        ledger.amountFormat1 = 0;  // amounts shown without decimals

        const DateFilter all({}, 0, false, kNow);
        const Export::Input input{Export::Kind::Ledger,
                                  Export::Format::Csv,
                                  ledger.mainData,
                                  ledger.accounts,
                                  nullptr,
                                  &all,
                                  QString(),
                                  false,
                                  kNow};
        const QByteArray csv = Export::text(input);
        CsvImport::Result read = CsvImport::read(csv);
        QVERIFY(read);
        // A row in error would be left out by the next step and show up as a wrong count. Checking
        // the ticks first names the accounts of the row at fault.
        for (const DownRow& r : read.rows)
            QVERIFY2(r.selected, qPrintable(r.account1 + u' ' + r.account2));
        // With no accounts given, all are made from the names in the file, and the initial amounts
        // come from its opening balance rows.
        const DownAddition a = addDownRows({}, read.rows);

        QCOMPARE(a.records.size(), ledger.mainData.size());
        // Records are compared by position. Those of the ledger are not in date order, so this
        // also requires that export and import keep the ledger's order.
        for (qsizetype i = 0; i < a.records.size(); ++i) {
            const Record& was = ledger.mainData.at(i);
            const Record& is = a.records.at(i);
            QCOMPARE(is.day(), was.day());
            QCOMPARE(is.account1, was.account1);
            QCOMPARE(is.account2, was.account2);
            QCOMPARE(is.amount, was.amount);
            QCOMPARE(is.note1, was.note1);
            // A CSV record must fit on one line, so the export writes a space for the line break.
            // This is the one change the round trip makes to the record fields compared here.
            QCOMPARE(is.note2, QString(was.note2).replace(u'\n', u' '));
            QCOMPARE(is.payNum.value_or(QString()), was.payNum.value_or(QString()));
        }
        // Income and expense accounts are passed over: initial amounts are carried by assets and
        // liabilities.
        for (const Account& account : ledger.accounts) {
            if (account.type != u"A-" && account.type != u"L-")
                continue;
            const auto found = std::find_if(a.accounts.cbegin(), a.accounts.cend(),
                                            [&](const Account& b) { return b.fullName() == account.fullName(); });
            QVERIFY2(found != a.accounts.cend(), qPrintable(account.fullName()));
            QCOMPARE(found->initialAmount(), account.initialAmount());
        }
        // And the export of the new ledger is the same file.
        const Export::Input again{
            Export::Kind::Ledger, Export::Format::Csv, a.records, a.accounts, nullptr, &all, QString(), false, kNow};
        // Comparing bytes also covers what the loops above leave out, such as the order of the
        // lines. The line break lost in the first export does no harm here, as a space is written
        // both times.
        QCOMPARE(Export::text(again), csv);
    }
};

// Runs with a QCoreApplication alone, as nothing here needs a window or a display.
QTEST_GUILESS_MAIN(TestCsvImport)
#include "tst_csv_import.moc"
