/*
 * Runs the QIF and OFX importers on fixture files and small in-memory ones, then checks the ledger
 * rows they yield or the error, line and detail they report. Rows are flattened into bar-separated
 * strings, so one list comparison covers accounts, amounts, notes, repeat state and order
 * together. Most tests pair a data slot, which fills a table, with a slot of the same name that
 * runs once for each row of it. The later tests go further: they add imported rows to a ledger,
 * save and reopen it, and check that a second import is recognised by the transaction ids kept in
 * the records.
 */
#include "ledger/keys.h"
#include "ledger/ledger_codec.h"
#include "online/bank_file.h"
#include "online/ofx_import.h"
#include "online/qif_import.h"
#include "support/ledger_builder.h"

#include <QBuffer>
#include <QStringEncoder>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The folder comes from the KELVARO_FIXTURES environment variable, which must be set before the
// run. Unset, it reads as an empty string and the path turns into "/name".
QString fixture(const char* name)
{
    return qEnvironmentVariable("KELVARO_FIXTURES") + u'/' + QString::fromLatin1(name);
}

// A missing fixture ends the whole program through qFatal. This is called while a data table is
// being built, where an empty array would only surface later as a puzzling parser error.
QByteArray fixtureBytes(const char* name)
{
    QFile file(fixture(name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("no fixture %s", name);
    return file.readAll();
}

// A row as "yyyy-MM-dd|Account1|Account2|amount|line item|remark|state".
QString described(const DownRow& row)
{
    // The day is taken in local time, matching the day a user would see. QString::number keeps six
    // significant digits, so 1000.5 prints in full but 1234567.89 would print as 1.23457e+06;
    // expected amounts have to stay within that. Empty fields keep their bars: a row with only a
    // line item ends in "80|早餐||".
    return QStringList{row.date.toLocalTime().date().toString(Qt::ISODate),
                       row.account1,
                       row.account2,
                       QString::number(row.amount),
                       row.note1,
                       row.note2,
                       stateText(row.state)}
        .join(u'|');
}

// Keeps the order of the rows, so comparing two lists also checks the order in which the importer
// returned them.
QStringList described(const QList<DownRow>& rows)
{
    QStringList out;
    for (const DownRow& row : rows)
        out.append(described(row));
    return out;
}

// Ends every line with a newline, the last included. The parts are C strings, so a file holding a
// zero byte can't be built here; the binary case below passes an explicit length instead.
QByteArray qif(std::initializer_list<const char*> lines)
{
    QByteArray text;
    for (const char* line : lines)
        text += QByteArray(line) + '\n';
    return text;
}

}  // namespace

// Qt Test finds the tests by their being private slots, and calls a slot ending in "_data" before
// the test it is named after.
class TestBankFiles final : public QObject {
    Q_OBJECT

private slots:
    // The flag settles only the slash dates: dots mean day first even when it is false. An
    // impossible date gives the null QDate rather than another reading, so "13/01/2026" with month
    // first is not retried as 13 January.
    void qifDates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("dayFirst");
        QTest::addColumn<QDate>("date");
        QTest::newRow("month first") << QStringLiteral("12/31/2026") << false << QDate(2026, 12, 31);
        QTest::newRow("no leading zeros") << QStringLiteral("1/5/2026") << false << QDate(2026, 1, 5);
        QTest::newRow("Quicken's apostrophe") << QStringLiteral("12/31'26") << false << QDate(2026, 12, 31);
        // Blanks inside the date are ignored, and the one-digit year after the apostrophe counts
        // from 2000: ' 7 becomes 2007.
        QTest::newRow("padded with spaces") << QStringLiteral(" 1/ 5' 7") << false << QDate(2007, 1, 5);
        QTest::newRow("two-digit year of this century") << QStringLiteral("12/31/26") << false << QDate(2026, 12, 31);
        // Together with the row above, this pins only that 26 falls in this century and 99 in the
        // last; the year where the switch happens is left open.
        QTest::newRow("two-digit year of the last") << QStringLiteral("12/31/99") << false << QDate(1999, 12, 31);
        QTest::newRow("ISO") << QStringLiteral("2026-12-31") << false << QDate(2026, 12, 31);
        QTest::newRow("dots give the day first") << QStringLiteral("31.12.2026") << false << QDate(2026, 12, 31);
        QTest::newRow("slashes, day first") << QStringLiteral("5/1/2026") << true << QDate(2026, 1, 5);
        QTest::newRow("month 13") << QStringLiteral("13/01/2026") << false << QDate();
        QTest::newRow("February 30") << QStringLiteral("2/30/2026") << false << QDate();
        QTest::newRow("mixed separators") << QStringLiteral("2026-12/31") << false << QDate();
        QTest::newRow("three-digit year") << QStringLiteral("12/31/202") << false << QDate();
        QTest::newRow("words") << QStringLiteral("Dec 31 2026") << false << QDate();
        QTest::newRow("empty") << QString() << false << QDate();
    }
    void qifDates()
    {
        QFETCH(QString, text);
        QFETCH(bool, dayFirst);
        QFETCH(QDate, date);
        QCOMPARE(QifImport::parseDate(text, dayFirst), date);
    }

    // The optional keeps text that is no number apart from a real zero.
    void qifAmounts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<double>>("amount");
        QTest::newRow("plain") << QStringLiteral("-12.5") << std::optional(-12.5);
        // A lone comma is judged by the digits after it: three make it a thousands mark, so
        // "1,200" is 1200, while the two in "-12,50" make it a decimal comma and give -12.5.
        QTest::newRow("thousands") << QStringLiteral("1,200") << std::optional(1200.0);
        QTest::newRow("thousands and cents") << QStringLiteral("-1,234,567.89") << std::optional(-1234567.89);
        QTest::newRow("decimal comma") << QStringLiteral("-12,50") << std::optional(-12.5);
        // When both marks occur, the last one is the decimal mark: the dot in "1.234,56" groups
        // and the comma starts the cents.
        QTest::newRow("dots group, comma decimal") << QStringLiteral("1.234,56") << std::optional(1234.56);
        QTest::newRow("currency sign") << QStringLiteral("$ 12.00") << std::optional(12.0);
        QTest::newRow("plus sign") << QStringLiteral("+7") << std::optional(7.0);
        QTest::newRow("empty") << QString() << std::optional<double>();
        QTest::newRow("letters") << QStringLiteral("12a") << std::optional<double>();
        QTest::newRow("sign alone") << QStringLiteral("-") << std::optional<double>();
    }
    void qifAmounts()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<double>, amount);
        QCOMPARE(QifImport::parseAmount(text), amount);
    }

    // A Quicken-style export of two accounts: an opening balance, a split purchase, a
    // transfer written in both accounts' sections, an income with a class and a cheque
    // number, and a card section with European dates.
    void qifFileWithSplitsAndTransfers()
    {
        const BankFile::Result read = QifImport::readFile(fixture("household.qif"));
        QVERIFY2(read, qPrintable(read.detail));
        // The 1250.5 purchase comes out as one row per split, 1000.5 and 250, sharing date and
        // payee. The card payment stands in both sections of the file but must appear once, or
        // 3000 would be booked twice. The inner parentheses stop the macro from splitting its
        // arguments at the commas of the list.
        QCOMPARE(described(read.rows), (QStringList{
                                           u"2026-12-01|A-Checking|Equity|5000|Opening Balance||"_s,
                                           u"2026-12-03|E-Food:Groceries|A-Checking|1000.5|家樂福|蔬果|"_s,
                                           u"2026-12-03|E-Household|A-Checking|250|家樂福|週末採買|"_s,
                                           u"2026-12-05|L-Visa|A-Checking|3000|Card payment||"_s,
                                           u"2026-12-10|I-Salary|A-Checking|45000|公司|支票 1024|"_s,
                                           u"2026-12-31|E-Dining|L-Visa|200|星巴克||"_s,
                                       }));
        // Fresh rows start ticked, ready to be added; repeats start unticked, as the double import
        // below shows.
        for (const DownRow& row : read.rows)
            QVERIFY(row.selected);
    }

    // Which account a section's transactions belong to, and what their categories become.
    void qifAccounts_data()
    {
        // "known" holds the ledger's accounts with their type prefix, from which a bracketed
        // transfer name can get its type. Amounts in "rows" carry no minus sign: the sign in the
        // file decides which accounts are used and their order.
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("known");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("unnamed bank section takes the file's name")
            << qif({"!Type:Bank", "D1/2/2026", "T-80", "P早餐", "^"}) << QStringList()
            << QStringList{u"2026-01-02|E-未分類|A-玉山|80|早餐||"_s};
        // The sign also picks the kind of category: -80 for Food gives E-Food, +15 for Refund
        // gives I-Refund. The card account stays second in both.
        QTest::newRow("unnamed card section is a liability")
            << qif({"!Type:CCard", "D1/2/2026", "T-80", "LFood", "^", "D1/3/2026", "T15", "LRefund", "^"})
            << QStringList() << QStringList{u"2026-01-02|E-Food|L-玉山|80|||"_s, u"2026-01-03|I-Refund|L-玉山|15|||"_s};
        QTest::newRow("cash and other-asset sections are assets")
            << qif({"!Type:Cash", "D1/2/2026", "T-1", "^", "!Type:Oth A", "D1/2/2026", "T2", "^"}) << QStringList()
            << QStringList{u"2026-01-02|E-未分類|A-玉山|1|||"_s, u"2026-01-02|I-未分類|A-玉山|2|||"_s};
        // The file says only "房貸"; without the known L-房貸 the name would become an asset, as in
        // the next case.
        QTest::newRow("a transfer finds the ledger's liability")
            << qif({"!Type:Bank", "D1/2/2026", "T-500", "L[房貸]", "^"}) << QStringList{u"L-房貸"_s}
            << QStringList{u"2026-01-02|L-房貸|A-玉山|500|||"_s};
        // Money comes in here, so the section's own account moves to first place and the source
        // goes second. The class after the slash is dropped from the account name.
        QTest::newRow("a transfer to an unknown account makes an asset")
            << qif({"!Type:Bank", "D1/2/2026", "T500", "L[Savings]/Class", "^"}) << QStringList()
            << QStringList{u"2026-01-02|A-玉山|A-Savings|500|||"_s};
        // A transfer from an account to itself marks the opening balance. The other side is then
        // Equity, and -900 on a card becomes a debt of 900.
        QTest::newRow("a card's opening balance is its debt")
            << qif({"!Account", "NVisa", "TCCard", "^", "!Type:CCard", "D1/1/2026", "T-900", "L[Visa]", "^"})
            << QStringList() << QStringList{u"2026-01-01|L-Visa|Equity|900|||"_s};
        // Between the two AutoSwitch lines an account block is only a list entry. It still teaches
        // the reader that Visa is a card, hence L-Visa with nothing known, but the bank section
        // that follows keeps the fallback name 玉山.
        QTest::newRow("a listed account opens no section")
            << qif({"!Option:AutoSwitch", "!Account", "NVisa", "TCCard", "^", "!Clear:AutoSwitch", "!Type:Bank",
                    "D1/2/2026", "T-3000", "L[Visa]", "^"})
            << QStringList() << QStringList{u"2026-01-02|L-Visa|A-玉山|3000|||"_s};
        // 25 can't be a month, so 3/4 is read as 3 April too. The first date depends on a later
        // line, so no slash date can be settled before the rest of the file has been looked at.
        QTest::newRow("one date past 12 makes every slash date day-first")
            << qif({"!Type:Bank", "D3/4/2026", "T-1", "^", "D25/4/2026", "T-2", "^"}) << QStringList()
            << QStringList{u"2026-04-03|E-未分類|A-玉山|1|||"_s, u"2026-04-25|E-未分類|A-玉山|2|||"_s};
        // The category list and the investment buy give no rows, and skipping them must not
        // swallow the bank section behind them.
        QTest::newRow("lists and investments are skipped")
            << qif({"!Type:Cat", "NFood", "E", "^", "!Type:Invst", "D1/1/2026", "NBuy", "T-5", "^", "!Type:Bank",
                    "D1/2/2026", "T-3", "^"})
            << QStringList() << QStringList{u"2026-01-02|E-未分類|A-玉山|3|||"_s};
        // The end of the file closes an open transaction just as a caret would.
        QTest::newRow("a last transaction without its caret")
            << qif({"!Type:Bank", "D1/2/2026", "T-3", "MLast"}) << QStringList()
            << QStringList{u"2026-01-02|E-未分類|A-玉山|3|Last||"_s};
        QTest::newRow("carriage returns and a byte-order mark")
            << QByteArray("\xEF\xBB\xBF!Type:Bank\r\nD1/2/2026\r\nT-3\r\n^\r\n") << QStringList()
            << QStringList{u"2026-01-02|E-未分類|A-玉山|3|||"_s};
    }
    void qifAccounts()
    {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, known);
        QFETCH(QStringList, rows);
        const BankFile::Result read = QifImport::read(file, {.accountName = u"玉山"_s, .knownAccounts = known});
        QVERIFY2(read, qPrintable(read.detail));
        QCOMPARE(described(read.rows), rows);
    }

    // Bank sites write Big5 here and Windows-1252 elsewhere, without saying which.
    void qifEncodings()
    {
        // Big5 is not one of Qt's built-in encodings; whether it is available depends on the
        // platform and on how Qt was built, so the validity check comes before any bytes are made.
        QStringEncoder big5("Big5");
        QVERIFY(big5.isValid());
        const QByteArray file = big5.encode(u"!Type:Bank\nD12/1/2026\nT-1,200\nP全聯\nL餐費\n^\n"_s);
        const BankFile::Result read = QifImport::read(file, {.accountName = u"台銀"_s, .knownAccounts = {}});
        QCOMPARE(described(read.rows), QStringList{u"2026-12-01|E-餐費|A-台銀|1200|全聯||"_s});

        // The byte E9 followed by a space is valid in neither UTF-8 nor Big5, which leaves
        // Windows-1252, where it is "é". With no options given, the account is named QIF.
        const BankFile::Result western = QifImport::read("!Type:Bank\nD1/2/2026\nT-3\nPCaf\xe9 Noir\n^\n");
        QCOMPARE(described(western.rows), QStringList{u"2026-01-02|E-未分類|A-QIF|3|Café Noir||"_s});
    }

    // A file that can not be read changes nothing and says where the problem is.
    void badFiles_data()
    {
        // Lines count from 1. The expected number is that of the field or transaction at fault,
        // not the place where the reader noticed it.
        QTest::addColumn<bool>("ofx");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<BankFile::Error>("error");
        QTest::addColumn<int>("line");
        using E = BankFile::Error;
        QTest::newRow("QIF: a field before any section") << false << qif({"D1/2/2026", "T-3", "^"}) << E::NotQif << 1;
        QTest::newRow("QIF: a CSV file") << false << QByteArray("交易日期,摘要,支出\n2026/1/2,早餐,80\n") << E::NotQif
                                         << 1;
        // The length 20 is what carries the zero byte into the array: 11 bytes for the first line,
        // then "D1/", the zero and "/2026". Without it the text would stop at the zero.
        QTest::newRow("QIF: a binary file") << false << QByteArray("!Type:Bank\nD1/\0/2026\n", 20) << E::NotQif << 2;
        QTest::newRow("QIF: a date that is none")
            << false << qif({"!Type:Bank", "D1/2/2026", "T-3", "^", "D2026/13/01", "T-3", "^"}) << E::BadDate << 5;
        QTest::newRow("QIF: no date") << false << qif({"!Type:Bank", "", "T-3", "PX", "^"}) << E::BadDate << 3;
        QTest::newRow("QIF: an amount that is none")
            << false << qif({"!Type:Bank", "D1/2/2026", "Tabc", "^"}) << E::BadAmount << 3;
        QTest::newRow("QIF: a split without amount")
            << false << qif({"!Type:Bank", "D1/2/2026", "T-3", "SFood", "$-1", "SFuel", "^"}) << E::BadAmount << 6;
        // The following cases damage copies of one good statement. Their byte offset, search texts
        // and line numbers are tied to the layout of that fixture, so editing it means checking
        // them again.
        const QByteArray statement = fixtureBytes("bank-statement.ofx");
        QTest::newRow("OFX: no header") << true << QByteArray("hello\n") << E::NotOfx << 1;
        QTest::newRow("OFX: cut short inside a transaction") << true << statement.left(900) << E::Incomplete << 20;
        QTest::newRow("OFX: cut short after the transactions")
            << true << statement.left(statement.indexOf("</OFX>")) << E::Incomplete << 22;
        // This case and the next two all alter the salary of 2026-12-05. If the text to replace
        // were not found, the statement would stay whole and the test would fail on the error
        // code.
        QTest::newRow("OFX: no amount") << true << QByteArray(statement).replace("<TRNAMT>45000", "") << E::BadAmount
                                        << 18;
        QTest::newRow("OFX: an amount that is none")
            << true << QByteArray(statement).replace("<TRNAMT>45000", "<TRNAMT>4萬5") << E::BadAmount << 18;
        QTest::newRow("OFX: no date") << true << QByteArray(statement).replace("<DTPOSTED>20261205120000", "")
                                      << E::BadDate << 18;
        QTest::newRow("OFX: a transaction outside any statement")
            << true << QByteArray("OFXHEADER:100\n\n<OFX>\n<STMTTRN><DTPOSTED>20260101<TRNAMT>-1</STMTTRN>\n</OFX>\n")
            << E::Malformed << 4;
        // Including DTSERVER in the search text aims the change at the sign-on status, since an
        // OFX response can carry other status blocks. The file itself is well formed, so the
        // expected line is 0, meaning no line.
        QTest::newRow("OFX: the server refused")
            << true
            << QByteArray(statement).replace(
                   "<STATUS><CODE>0<SEVERITY>INFO</STATUS><DTSERVER>",
                   "<STATUS><CODE>15500<SEVERITY>ERROR<MESSAGE>Bad password</STATUS><DTSERVER>")
            << E::Refused << 0;
    }
    void badFiles()
    {
        QFETCH(bool, ofx);
        QFETCH(QByteArray, file);
        QFETCH(BankFile::Error, error);
        QFETCH(int, line);
        const BankFile::Result read = ofx ? OfxImport::read(file) : QifImport::read(file);
        QCOMPARE(read.error, error);
        QCOMPARE(read.line, line);
        QVERIFY(read.rows.isEmpty());
        QVERIFY(!read.detail.isEmpty());
    }

    // Account names end in the last four digits of the number. OFX gives no categories, so rows go
    // to 未分類 apart from interest and fees. Rows keep the order of the file, which is why the
    // card's 12-31 purchase precedes the one of 12-15.
    void ofxStatements_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("bank, OFX 1") << fixture("bank-statement.ofx")
                                     << QStringList{
                                            u"2026-12-03|E-未分類|A-銀行帳戶 6789|1200|全聯福利中心|晚餐食材|"_s,
                                            u"2026-12-05|I-未分類|A-銀行帳戶 6789|45000|薪資||"_s,
                                            u"2026-12-21|I-利息|A-銀行帳戶 6789|12.5|利息存入||"_s,
                                            u"2026-12-31|E-未分類|A-銀行帳戶 6789|3000|房租|支票 1024|"_s,
                                        };
        // The first purchase is 23:00 in New York, already the next day in Taipei: the
        // day is the one on the statement.
        QTest::newRow("card, QFX in OFX 2") << fixture("card-statement.qfx")
                                            << QStringList{
                                                   u"2026-12-31|E-未分類|L-信用卡 4444|200|Starbucks||"_s,
                                                   u"2026-12-15|E-手續費|L-信用卡 4444|35|Foreign fee||"_s,
                                                   u"2026-12-20|I-未分類|L-信用卡 4444|3000|Payment, thank you||"_s,
                                               };
    }
    void ofxStatements()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, rows);
        const BankFile::Result read = OfxImport::readFile(file);
        QVERIFY2(read, qPrintable(read.detail));
        QCOMPARE(described(read.rows), rows);
    }

    // The same statement read again after its rows went into the ledger and the ledger
    // was saved and opened again: every row is a repeat, and none is ticked.
    void ofxStatementImportedTwice()
    {
        // Reads against an empty ledger, so nothing can count as a repeat yet.
        BankFile::Result first = BankFile::readFile(fixture("bank-statement.ofx"), {}, {});
        QVERIFY2(first, qPrintable(first.detail));
        QCOMPARE(first.rows.size(), 4);
        const DownAddition added = addDownRows({}, first.rows);
        QCOMPARE(added.added, 4);
        // The stored id joins the account and the bank's transaction id with a slash. The account
        // part is needed because FITIDs are unique only within one account.
        QCOMPARE(added.records.at(0).extra.value(Key::FitId).toString(), u"812 000123456789/202612030001"_s);

        Ledger ledger;
        ledger.accounts = added.accounts;
        ledger.mainData = added.records;
        // Saves to memory and reads back from the same bytes, so the second import relies on what
        // the ledger format really kept, the ids in "extra" included.
        QBuffer file;
        file.open(QIODevice::WriteOnly);
        QVERIFY(LedgerCodec::writeLedger(&file, ledger));
        const LedgerCodec::FileResult reopened = LedgerCodec::readLedger(file.data());
        QVERIFY(reopened.ledger);

        BankFile::Result again = BankFile::readFile(fixture("bank-statement.ofx"), reopened.ledger->accounts,
                                                    reopened.ledger->mainData);
        QVERIFY2(again, qPrintable(again.detail));
        QCOMPARE(again.rows.size(), 4);
        for (const DownRow& row : std::as_const(again.rows)) {
            QCOMPARE(stateText(row.state), u"重複"_s);
            QVERIFY(!row.selected);
        }
        // Adding them anyway adds nothing, until a repeat is ticked on purpose.
        QCOMPARE(addDownRows(reopened.ledger->accounts, again.rows).added, 0);
        // The tick outweighs the repeat mark: one of the four rows is chosen, so exactly one is
        // added.
        again.rows[1].selected = true;
        QCOMPARE(addDownRows(reopened.ledger->accounts, again.rows).added, 1);
    }

    // Another statement of the same bank repeats only the transactions it shares; a
    // transaction listed twice in one file is a repeat the second time; another account's
    // transaction with the same FITID is no repeat.
    void ofxRepeatsByAccountAndId()
    {
        // The rows share date and accounts and differ only in their ids, so a match on the other
        // fields would wrongly mark A/2 and B/1 as repeats.
        QList<DownRow> rows(4);
        rows[0].fitId = u"A/1"_s;
        rows[1].fitId = u"A/2"_s;
        rows[2].fitId = u"A/2"_s;
        rows[3].fitId = u"B/1"_s;
        for (DownRow& row : rows) {
            row.date = noon(2026, 12, 1);
            row.account1 = u"E-未分類"_s;
            row.account2 = u"A-銀行帳戶"_s;
        }
        // Stands for a transaction already in the ledger from an earlier import; its id makes the
        // first row a repeat.
        Record kept = makeRecord(noon(2026, 12, 1), u"E-未分類"_s, u"A-銀行帳戶"_s, 0);
        kept.extra.insert(Key::FitId, u"A/1"_s);
        // Marks the rows in place. The first A/2 is new and stays blank, the second repeats it
        // within the file, and B/1 shares only the part after the slash with the kept A/1.
        BankFile::checkRows(rows, {kept});
        QStringList states;
        for (const DownRow& row : rows)
            states.append(stateText(row.state));
        QCOMPARE(states, (QStringList{u"重複"_s, QString(), u"重複"_s, QString()}));
    }

    // The last suffix decides, whatever its case, and anything else falls back to CSV. A bare
    // "qif" has no dot, so it is a name without a suffix.
    void formats_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<BankFile::Format>("format");
        QTest::newRow("qif") << u"/x/a.QIF"_s << BankFile::Format::Qif;
        QTest::newRow("ofx") << u"a.ofx"_s << BankFile::Format::Ofx;
        QTest::newRow("qfx") << u"a.b.qfx"_s << BankFile::Format::Ofx;
        QTest::newRow("csv") << u"a.csv"_s << BankFile::Format::Csv;
        QTest::newRow("none") << u"qif"_s << BankFile::Format::Csv;
    }
    void formats()
    {
        QFETCH(QString, path);
        QFETCH(BankFile::Format, format);
        QCOMPARE(BankFile::formatOf(path), format);
    }
};

// Runs on a core application without a display. The moc file is included below because the test
// class, with its Q_OBJECT, is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestBankFiles)
#include "tst_bank_files.moc"
