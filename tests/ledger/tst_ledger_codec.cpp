/*
 * Checks that a ledger survives conversion between its typed form in memory, the property-list
 * variants and the XML of a file. Most tests convert a value one way and back, or reach the same
 * ledger by two routes, and then compare the variants; an empty difference text means the two
 * agree. The larger cases are table-driven in the Qt Test manner: a slot ending in _data fills
 * rows, and the slot of the same name runs once per row and fetches the columns by name. Tests
 * share no state, since each builds its own ledger and its own temporary folder, so they can run
 * alone or in any order.
 */
#include "ledger/ledger_codec.h"
#include "ledger/plist.h"
#include "support/variant_compare.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <array>
#include <limits>

namespace {

// The default hour keeps the calendar day the same in every zone from UTC-4 to UTC+14; a midnight
// time would fall on the day before anywhere west of UTC.
QDateTime utc(int y, int m, int d, int h = 4)
{
    return QDateTime(QDate(y, m, d), QTime(h, 0), QTimeZone::utc());
}

// A ledger that uses every structure, with keys the program does not know at every
// level, flags of every kind and a value of an unexpected kind.
QVariantMap fullLedger()
{
    // The unknown key carries a different kind of value at each place it is used: a list in an
    // account, an integer in its note, a date in a record, a boolean in a budget line and a real
    // in a date scope.
    const QString a = QStringLiteral("Account"), x = QStringLiteral("x-unknown");
    // Numbers are spelled qint64(...) or with a decimal point on purpose, because the variant's
    // type decides how a value counts. A plain 1 would become an int, which is neither of the
    // types used here.
    return {
        {QStringLiteral("Accounts"),
         QVariantList{
             QVariantMap{{QStringLiteral("Type"), QStringLiteral("A-")},
                         {QStringLiteral("Name"), QStringLiteral("現金")},
                         {QStringLiteral("TypeNote"), QStringLiteral("資產(A)")},
                         {QStringLiteral("State"), qint64(1)},
                         {QStringLiteral("Amount"), 1500.5},
                         {QStringLiteral("Hide"), false},
                         {QStringLiteral("Note1"), QStringLiteral("皮夾")},
                         {QStringLiteral("Note"),
                          QVariantList{QVariantMap{{QStringLiteral("Note"), QStringLiteral("早餐")}, {x, qint64(3)}}}},
                         {x, QVariantList{QStringLiteral("kept")}}},
             QVariantMap{{QStringLiteral("Type"), QStringLiteral("E-")},
                         {QStringLiteral("Name"), QStringLiteral("餐飲")},
                         {QStringLiteral("State"), true}},
         }},
        {QStringLiteral("MainData"),
         QVariantList{
             QVariantMap{{QStringLiteral("Date"), utc(2026, 1, 5)},
                         {QStringLiteral("Account1"), QStringLiteral("E-餐飲")},
                         {QStringLiteral("Account2"), QStringLiteral("A-現金")},
                         {QStringLiteral("Amount"), 80.0},
                         {QStringLiteral("Note1"), QStringLiteral("午餐")},
                         {QStringLiteral("Note2"), QStringLiteral("兩行\n備註")},
                         {QStringLiteral("PayNum"), QStringLiteral("AB12345678")},
                         {QStringLiteral("Color"), qint64(3)},
                         {QStringLiteral("Photo"), QByteArray("\xff\xd8\xff", 3)},
                         {QStringLiteral("Lock"), qint64(5)},
                         {QStringLiteral("Done"), true},
                         {x, utc(2000, 1, 1)}},
             // "Amount" and "Color" of an unexpected kind stay as they were.
             QVariantMap{{QStringLiteral("Date"), utc(2026, 1, 6)},
                         {QStringLiteral("Account1"), QStringLiteral("E-餐飲")},
                         {QStringLiteral("Account2"), QStringLiteral("A-現金")},
                         {QStringLiteral("Amount"), QStringLiteral("12")},
                         {QStringLiteral("Note1"), QString()},
                         {QStringLiteral("Note2"), QString()},
                         {QStringLiteral("Color"), true},
                         {QStringLiteral("Done"), qint64(0)}},
         }},
        {QStringLiteral("DateScope"),
         QVariantList{
             QVariantMap{{QStringLiteral("Name"), QStringLiteral("一月")},
                         {QStringLiteral("Date1"), utc(2026, 1, 1)},
                         {QStringLiteral("Date2"), utc(2026, 1, 31)},
                         {QStringLiteral("Budget"),
                          QVariantList{QVariantMap{
                              {a, QStringLiteral("支出")}, {QStringLiteral("Amount"), 20000.0}, {x, true}}}}},
             QVariantMap{{QStringLiteral("Name"), QStringLiteral("--")}},
             QVariantMap{
                 {QStringLiteral("Name"), QStringLiteral("最近 7 天")}, {QStringLiteral("Day"), qint64(7)}, {x, 1.25}},
         }},
        {QStringLiteral("Note"), QStringLiteral("家用帳")},
        {QStringLiteral("Amount Format1"), qint64(1)},
        {QStringLiteral("Amount Format2"), qint64(0)},
        {QStringLiteral("Amount Format3"), qint64(1)},
        {QStringLiteral("Window Frame"), QStringLiteral("{{0, 0}, {800, 600}}")},
    };
}

// The body lands directly inside the top-level dictionary, so it must be a run of complete key and
// value pairs; a lone value would make the document malformed.
QByteArray ledgerDocument(const QByteArray& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n" + body
         + "</dict>\n</plist>\n";
}

// A file of the ledger folder, read and written as the program does.
class LedgerFile {
public:
    QString path() const { return m_dir.filePath(QStringLiteral("ledger.plist")); }
    // Returns void because QVERIFY leaves the function with a plain return. After a failed open
    // the test is already marked as failed, but control goes back to the caller, which carries on.
    void write(const QByteArray& xml) const
    {
        QFile file(path());
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The file is flushed and closed when the local object goes out of scope, so the bytes are
        // on disk before read() opens the same path again.
        file.write(xml);
    }
    // Goes through a real file so that readLedgerFile does the work. Each call overwrites what the
    // previous one left at the path.
    LedgerCodec::FileResult read(const QByteArray& xml) const
    {
        write(xml);
        return LedgerCodec::readLedgerFile(path());
    }

private:
    // Deletes the folder with everything in it when the LedgerFile is destroyed, so the object has
    // to live as long as its path is in use.
    QTemporaryDir m_dir;
};

// Compares two ledgers by what they would save, so anything toVariant leaves out goes unnoticed
// here. The text is empty when they agree and otherwise fit to print in a failure message.
QString difference(const Ledger& a, const Ledger& b)
{
    return plistDifference(LedgerCodec::toVariant(a), LedgerCodec::toVariant(b));
}

}  // namespace

class TestLedgerCodec final : public QObject {
    Q_OBJECT

private slots:
    void loadAndSaveChangeNothing()
    {
        const QVariantMap original = fullLedger();
        const Ledger ledger = LedgerCodec::ledgerFromVariant(original);
        // This local name hides the helper function difference() for the rest of the slot, which
        // is why plistDifference is called directly.
        const QString difference = plistDifference(LedgerCodec::toVariant(ledger), original);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    void aKeyThatComesAgainReplacesTheFirst_data()
    {
        // Each file means the dictionary beside it, whether its records are read key by key
        // (as a file is) or as a whole (as the ledgers that ship with the program are).
        QTest::addColumn<QByteArray>("body");
        // A map holds one value per key, so this column can only state the final meaning, never
        // the repetition that the body contains.
        QTest::addColumn<QVariantMap>("meaning");
        const QString mainData = QStringLiteral("MainData"), note1 = QStringLiteral("Note1");
        const QString amount = QStringLiteral("Amount");
        // Only the array, without its key, so that rows can put any key or a second value in front
        // of it. The two arrays differ in a single letter, which shows which of them won.
        const QByteArray a = "<array><dict><key>Note1</key><string>A</string></dict></array>\n";
        const QByteArray b = "<array><dict><key>Note1</key><string>B</string></dict></array>\n";
        const QVariantList justB{QVariantMap{{note1, QStringLiteral("B")}}};
        // The return type is stated so that the lambda gives a real QByteArray even where Qt's
        // string builder is switched on; a builder would refer to the parameter after it is gone.
        const auto record = [](const QByteArray& keys) -> QByteArray {
            return "<key>MainData</key><array><dict>" + keys + "</dict></array>";
        };
        QTest::newRow("records twice") << QByteArray("<key>MainData</key>" + a + "<key>MainData</key>" + b)
                                       << QVariantMap{{mainData, justB}};
        // The records already read must go when the text takes their place; a reader that only
        // noted the text would still hold record A.
        QTest::newRow("records, then a text")
            << QByteArray("<key>MainData</key>" + a + "<key>MainData</key><string>x</string>")
            << QVariantMap{{mainData, QStringLiteral("x")}};
        // The opposite order: the text kept for the key has to be dropped once proper records
        // arrive, or a save would have two claims on one key.
        QTest::newRow("a text, then records")
            << QByteArray("<key>MainData</key><string>x</string><key>MainData</key>" + b)
            << QVariantMap{{mainData, justB}};
        // An empty array replaces as well. Appending its zero records to the earlier ones would
        // wrongly leave record A in the list.
        QTest::newRow("records, then none") << QByteArray("<key>MainData</key>" + a + "<key>MainData</key><array/>")
                                            << QVariantMap{{mainData, QVariantList()}};
        // The space in the tag means nothing in XML but gives the array another spelling. mid(7)
        // cuts the seven characters of "<array>" from the text of b, so the new opening tag fits
        // on the rest.
        QTest::newRow("records, then records not read one by one")
            << QByteArray("<key>MainData</key>" + a + "<key>MainData</key><array >" + b.mid(7))
            << QVariantMap{{mainData, justB}};
        // The member has to fall back from 5 to its unset value when the text comes, since a
        // member that is set outranks a kept value of the same key.
        QTest::newRow("a record's amount, then a text there")
            << record("<key>Amount</key><real>5</real><key>Amount</key><string>x</string>")
            << QVariantMap{{mainData, QVariantList{QVariantMap{{amount, QStringLiteral("x")}}}}};
        // Here the kept text must be forgotten. If it stayed beside the amount, it could come back
        // in a later save once the amount is 0.
        QTest::newRow("a text for the amount, then an amount")
            << record("<key>Amount</key><string>x</string><key>Amount</key><real>5</real>")
            << QVariantMap{{mainData, QVariantList{QVariantMap{{amount, 5.0}}}}};
        QTest::newRow("a date, then a text there")
            << record("<key>Date</key><date>2026-01-05T04:00:00Z</date><key>Date</key><string>x</string>")
            << QVariantMap{{mainData, QVariantList{QVariantMap{{QStringLiteral("Date"), QStringLiteral("x")}}}}};
        QTest::newRow("a flag, then a text there")
            << record("<key>Done</key><true/><key>Done</key><string>x</string>")
            << QVariantMap{{mainData, QVariantList{QVariantMap{{QStringLiteral("Done"), QStringLiteral("x")}}}}};
        QTest::newRow("an unknown key twice")
            << record("<key>x</key><integer>1</integer><key>x</key><integer>2</integer>")
            << QVariantMap{{mainData, QVariantList{QVariantMap{{QStringLiteral("x"), qint64(2)}}}}};
        QTest::newRow("a colour of another kind")
            << record("<key>Color</key><true/>")
            << QVariantMap{{mainData, QVariantList{QVariantMap{{QStringLiteral("Color"), true}}}}};
        // The three bytes are U+FEFF in UTF-8, so these are two different keys and both values
        // stay. The escape ends before "Note1" only because N is no hexadecimal digit; a key
        // starting with A to F or a digit would need a split literal.
        QTest::newRow("a key that only differs by a leading U+FEFF")
            << record("<key>\xEF\xBB\xBFNote1</key><string>x</string><key>Note1</key><string>y</string>")
            << QVariantMap{{mainData, QVariantList{QVariantMap{{QString(QChar(0xFEFF) + note1), QStringLiteral("x")},
                                                               {note1, QStringLiteral("y")}}}}};
        QTest::newRow("the note twice") << QByteArray(
            "<key>Note</key><string>a</string><key>Note</key><string>b</string>")
                                        << QVariantMap{{QStringLiteral("Note"), QStringLiteral("b")}};
    }

    void aKeyThatComesAgainReplacesTheFirst()
    {
        QFETCH(QByteArray, body);
        QFETCH(QVariantMap, meaning);
        const QByteArray xml = ledgerDocument(body);
        // Both routes are measured against this one ledger, so a failure tells which route strays.
        // It comes from the single-key dictionary and therefore never meets a repeated key.
        const Ledger expected = LedgerCodec::ledgerFromVariant(meaning);
        LedgerFile file;
        // First route: the XML goes to disk and the records are read from there.
        const LedgerCodec::FileResult streamed = file.read(xml);
        QVERIFY2(streamed.ledger, qPrintable(streamed.error));
        QString d = difference(*streamed.ledger, expected);
        QVERIFY2(d.isEmpty(), qPrintable(d));
        // Second route: the same bytes become a complete variant tree first, and only then a
        // ledger. Here the repeated keys are already settled by the time ledgerFromVariant sees
        // them.
        const Plist::ReadResult whole = Plist::read(xml);
        QVERIFY2(whole, qPrintable(whole.error));
        d = difference(LedgerCodec::ledgerFromVariant(*whole.value), expected);
        QVERIFY2(d.isEmpty(), qPrintable(d));
    }

    void elementsThatAreNoDictionaryStayWhereTheyWere()
    {
        // Records, accounts and date scopes are dictionaries; anything else in their arrays
        // is no record, account or scope: the program never sees it, and a save writes it
        // back in its place.
        const QByteArray record1 =
            "<dict><key>Account1</key><string>E-餐飲</string><key>Account2</key><string>A-現金</string>"
            "<key>Amount</key><real>80</real><key>Color</key><integer>0</integer>"
            "<key>Note1</key><string>午餐</string><key>Note2</key><string></string></dict>\n";
        // The records are told apart by small edits, so a swap or loss shows: the second has
        // another note text, and the third gets an unknown key ahead of the known ones. Each
        // replaced text occurs once in record1.
        QByteArray record2 = record1;
        record2.replace("午餐", "晚餐");
        QByteArray record3 = record1;
        record3.replace("<dict>", "<dict><key>a</key><string>b</string>");
        // The strangers stand before, between and after the real entries. In MainData the order is
        // 7, record1, a text, data, record2, record3, so the records sit at positions 1, 4 and 5
        // of the array but at 0, 1 and 2 of the ledger's list.
        const QByteArray xml = ledgerDocument(
            "<key>Accounts</key><array><string>舊的帳戶</string>"
            "<dict><key>Name</key><string>現金</string><key>Type</key><string>A-</string></dict>"
            "<array><string>x</string></array>"
            "<dict><key>Name</key><string>餐飲</string><key>Type</key><string>E-</string></dict><true/></array>\n"
            "<key>DateScope</key><array><dict><key>Name</key><string>一月</string></dict><integer>3</integer></array>\n"
            "<key>MainData</key><array>\n<integer>7</integer>\n"
            + record1 + "<string>x</string><data>AAE=</data>\n" + record2 + record3
            + "</array>\n"
              "<key>Note</key><string></string><key>Amount Format1</key><integer>0</integer>"
              "<key>Amount Format2</key><integer>1</integer><key>Amount Format3</key><integer>1</integer>\n");
        const Plist::ReadResult original = Plist::read(xml);
        QVERIFY2(original, qPrintable(original.error));

        LedgerFile file;
        const LedgerCodec::FileResult read = file.read(xml);
        QVERIFY2(read.ledger, qPrintable(read.error));
        const Ledger& ledger = *read.ledger;
        // Two of the five array elements are dictionaries. The second account is the fourth
        // element of the file, so its index here counts accounts only.
        QCOMPARE(ledger.accounts.size(), 2);
        QCOMPARE(ledger.accounts.at(1).fullName(), QStringLiteral("E-餐飲"));
        QCOMPARE(ledger.dateScope.size(), 1);
        QCOMPARE(ledger.mainData.size(), 3);
        QCOMPARE(ledger.mainData.at(1).note1, QStringLiteral("晚餐"));
        QCOMPARE(ledger.mainData.at(2).extra.value(QStringLiteral("a")), QVariant(QStringLiteral("b")));

        // Overwrites the input file. The comparison below therefore relies on the tree parsed
        // earlier from the bytes in memory.
        QVERIFY(LedgerCodec::writeLedgerFile(file.path(), ledger));
        // Reads back with the plain property-list reader and not with the codec, so an error in
        // writing cannot be hidden by a matching error in reading.
        const Plist::ReadResult written = Plist::readFile(file.path());
        QVERIFY2(written, qPrintable(written.error));
        QString d = plistDifference(*written.value, *original.value);
        QVERIFY2(d.isEmpty(), qPrintable(d));
        // Read as a whole, the same.
        d = plistDifference(LedgerCodec::toVariant(LedgerCodec::ledgerFromVariant(*original.value)), *original.value);
        QVERIFY2(d.isEmpty(), qPrintable(d));

        // Once the records before them are gone, they come after the rest, in their order.
        Ledger emptied = ledger;
        // Works on a copy, from which all records and the first account are taken while the
        // foreign elements stay. Their stored positions now point past the end of the record list.
        emptied.mainData.clear();
        emptied.accounts.removeFirst();
        const QVariantMap saved = LedgerCodec::toVariant(emptied);
        // The byte array needs its explicit length of 2: the literal begins with a zero byte, and
        // without the length it would be taken as empty.
        d = plistDifference(saved.value(QStringLiteral("MainData")),
                            QVariantList{qint64(7), QStringLiteral("x"), QByteArray("\0\1", 2)});
        QVERIFY2(d.isEmpty(), qPrintable(d));
        // Five elements less the removed account leaves four. The old text had no account in front
        // of it, so it is still the first.
        QCOMPARE(saved.value(QStringLiteral("Accounts")).toList().size(), 4);
        QCOMPARE(saved.value(QStringLiteral("Accounts")).toList().at(0), QVariant(QStringLiteral("舊的帳戶")));
    }

    void anAccountNameMayStartWithU_FEFF()
    {
        // U+FEFF is part of the name, so the records that name the account still find it.
        const QString name = QChar(0xFEFF) + QStringLiteral("現金");
        // In the account the character opens the text, while in the record it follows "A-". A
        // reader that took the leading bytes for a byte order mark would strip them from the name
        // only, and the two would no longer match.
        const QByteArray xml = ledgerDocument(
            "<key>Accounts</key><array><dict><key>Name</key><string>\xEF\xBB\xBF現金</string>"
            "<key>Type</key><string>A-</string></dict></array>\n"
            "<key>MainData</key><array><dict><key>Account1</key><string>A-\xEF\xBB\xBF現金</string></dict></array>\n");
        LedgerFile file;
        const LedgerCodec::FileResult read = file.read(xml);
        QVERIFY2(read.ledger, qPrintable(read.error));
        QCOMPARE(read.ledger->accounts.at(0).name, name);
        // fullName() puts the type "A-" before the name, which is the form in which records refer
        // to an account.
        QCOMPARE(read.ledger->mainData.at(0).account1, read.ledger->accounts.at(0).fullName());
    }

    void aTextFileCannotHoldIsNotSaved()
    {
        // A control character that came in from elsewhere fails the save; the file stays.
        LedgerFile file;
        // A readable file must exist beforehand; otherwise the test could not tell an untouched
        // file from one that was never written.
        const QByteArray old = ledgerDocument("<key>Note</key><string>舊</string>\n");
        file.write(old);
        Ledger ledger;
        Record record;
        // U+0001 is not allowed in XML 1.0, not even as a character reference, so there is no way
        // to escape it and the save has to give up.
        record.note2 = QStringLiteral("貼上的") + QChar(0x01);
        // The bad text is in the second record, so the writer meets it after a good one. A writer
        // that worked straight on the target would by then have destroyed the old content.
        ledger.mainData = {Record(), record};
        SaveError error;
        QVERIFY(!LedgerCodec::writeLedgerFile(file.path(), ledger, &error));
        QCOMPARE(error.kind, SaveError::Kind::CannotWrite);
        // The message has to name the character, since it cannot be seen in the text itself.
        QVERIFY2(error.detail.contains(u"U+0001"), qPrintable(error.detail));
        const LedgerCodec::FileResult kept = LedgerCodec::readLedgerFile(file.path());
        QVERIFY(kept.ledger);
        QCOMPARE(kept.ledger->note, QStringLiteral("舊"));
    }

    // Records are written straight from their members; the text must be the one their
    // dictionaries give, whatever the record holds.
    void recordsAreWrittenAsTheirDictionaries_data()
    {
        QTest::addColumn<Record>("record");
        // Fills a complete record, then lets the row change it. The change runs last, so it can
        // override any member or replace the record altogether.
        const auto record = [](auto change) {
            Record r;
            r.setDate(utc(2026, 1, 5));
            r.account1 = QStringLiteral("E-餐飲");
            r.account2 = QStringLiteral("A-現金");
            r.amount = 80.5;
            // The texts need care in XML: the ampersand and angle brackets must be escaped, the
            // next one holds a carriage return, and the money bag takes two UTF-16 units.
            r.note1 = QStringLiteral("午餐 & <飲料>");
            r.note2 = QStringLiteral("兩行\r\n備註 \U0001F4B0");
            change(r);
            return r;
        };
        QTest::newRow("plain") << record([](Record&) {});
        QTest::newRow("empty") << Record();
        QTest::newRow("no date") << record([](Record& r) { r.setDate(QDateTime()); });
        QTest::newRow("date before 1970, in local time") << record([](Record& r) {
            // In UTC this is 15:59:59.5 on the same day, or -28800.5 seconds from the epoch.
            // Cutting the half second toward zero gives 16:00:00 and rounding down gives 15:59:59,
            // so both writers must treat negative times alike.
            r.setDate(QDateTime(QDate(1969, 12, 31), QTime(23, 59, 59, 500), QTimeZone("Asia/Taipei")));
        });
        QTest::newRow("every optional member") << record([](Record& r) {
            r.payNum = QStringLiteral("AB12345678");
            // The number of bytes is not a multiple of three, so the Base64 text of 136 characters
            // ends in padding.
            r.photo = QByteArray(100, '\xd8');
            r.color = -3;
            r.lock = Flag::boolean(true);
            // Off, but present: such a flag is written as the integer 0 and not left out.
            r.done = Flag::integer(false);
        });
        QTest::newRow("flags stored as numbers") << record([](Record& r) {
            // Neither value is 0 or 1, and the one below is beyond the signed 64-bit range, so the
            // writer has to print the stored number itself and not just on or off.
            r.lock = Flag::storedInteger(-7);
            r.done = Flag::storedUnsigned(std::numeric_limits<quint64>::max());
        });
        QTest::newRow("empty texts") << record([](Record& r) {
            // Set to a null text, which is different from a member that was never set; whether the
            // key appears must depend on the latter alone.
            r.payNum = QString();
            r.photo = QByteArray();
        });
        QTest::newRow("amounts beyond numbers")
            << record([](Record& r) { r.amount = -std::numeric_limits<double>::infinity(); });
        // Variant maps are ordered by key, so the writer has to merge these among the members:
        // Account0 comes before Account1, FITID between Done and Lock, and Zeta after Photo.
        QTest::newRow("keys of its own") << record([](Record& r) {
            r.extra.insert(QStringLiteral("FITID"), QStringLiteral("123/456"));
            r.extra.insert(QStringLiteral("Zeta"), qint64(1));
            r.extra.insert(QStringLiteral("Account0"), true);
        });
        // An amount of 0 counts as unset, so the text kept under the same key is what should be
        // written.
        QTest::newRow("a member's key holding another kind") << record([](Record& r) {
            r.amount = 0;
            r.extra.insert(QStringLiteral("Amount"), QStringLiteral("12"));
        });
        // A value of another kind under every member's key: it stays while the member is
        // unset, and gives way once it is set.
        const auto keptUnderEveryKey = [](Record& r) {
            // Each kept value is a list holding its own key, a kind that no member takes. If a
            // value ended up under the wrong key, its content would give it away.
            for (const QString& key :
                 {QStringLiteral("Account1"), QStringLiteral("Account2"), QStringLiteral("Amount"),
                  QStringLiteral("Color"), QStringLiteral("Date"), QStringLiteral("Done"), QStringLiteral("Lock"),
                  QStringLiteral("Note1"), QStringLiteral("Note2"), QStringLiteral("PayNum"), QStringLiteral("Photo")})
                r.extra.insert(key, QVariantList{key});
            r.extra.insert(QStringLiteral("Bank"), qint64(2));  // between two members' keys
        };
        QTest::newRow("kept values, members unset") << record([&](Record& r) {
            // Drops what the factory has filled in; otherwise the date, accounts, amount and notes
            // would be set and push out their kept values.
            r = Record();
            keptUnderEveryKey(r);
        });
        QTest::newRow("kept values, members set") << record([&](Record& r) {
            keptUnderEveryKey(r);
            // The factory has set the other six members already, so with these five all eleven are
            // set and none of the kept values may appear. The lock is off but present, and that is
            // enough to count as set.
            r.color = 2;
            r.payNum = QStringLiteral("AB12345678");
            r.photo = QByteArray("\x89PNG");
            r.lock = Flag::boolean(false);
            r.done = Flag::integer(true);
        });
    }
    void recordsAreWrittenAsTheirDictionaries()
    {
        QFETCH(Record, record);
        Ledger ledger;
        ledger.note = QStringLiteral("家用帳");
        ledger.mainData = {record, record};
        // With the record on both sides of a foreign element, the direct writer is also tested on
        // going from one kind of array element to the other and back.
        ledger.foreignRecords = {{1, QStringLiteral("not a record")}};
        QBuffer buffer;
        QVERIFY(buffer.open(QIODevice::WriteOnly));
        QVERIFY(LedgerCodec::writeLedger(&buffer, ledger));
        // Compares bytes and not meaning, so key order, escaping, number format and white space
        // must all be the same.
        QCOMPARE(buffer.data(), Plist::write(LedgerCodec::toVariant(ledger)));
    }

    void readsTypedFields()
    {
        const Ledger ledger = LedgerCodec::ledgerFromVariant(fullLedger());
        QCOMPARE(ledger.accounts.size(), 2);
        const Account& cash = ledger.accounts.at(0);
        QCOMPARE(cash.fullName(), QStringLiteral("A-現金"));
        QCOMPARE(cash.initialAmount(), 1500.5);
        QVERIFY(cash.state.isOn());
        // The file stores 1 here, while the second account stores true. Both are on, but the kind
        // is remembered so that a save can write the same kind again.
        QCOMPARE(cash.state.kind(), Flag::Kind::Integer);
        QVERIFY(!cash.hide.isOn());
        QCOMPARE(cash.notes->at(0).note, QStringLiteral("早餐"));
        const Record& lunch = ledger.mainData.at(0);
        QCOMPARE(lunch.amount, 80.0);
        QCOMPARE(lunch.color, 3);
        // The stored lock is 5: any integer other than 0 is on.
        QVERIFY(lunch.lock.isOn());
        QCOMPARE(*lunch.payNum, QStringLiteral("AB12345678"));
        // The kind follows from the keys: two dates make a fixed scope, the name "--" a separator,
        // and a day count a relative one.
        QCOMPARE(ledger.dateScope.at(0).kind(), DateScope::Kind::Fixed);
        QCOMPARE(ledger.dateScope.at(1).kind(), DateScope::Kind::Separator);
        QCOMPARE(ledger.dateScope.at(2).kind(), DateScope::Kind::Relative);
        QCOMPARE(ledger.dateScope.at(0).budget->at(0).amount, 20000.0);
        QCOMPARE(ledger.amountFormat1, 1);
        QCOMPARE(ledger.amountFormat2, 0);
    }

    void missingKeysTakeTheirDefaults()
    {
        const Ledger ledger = LedgerCodec::ledgerFromVariant(QVariantMap());
        QVERIFY(ledger.accounts.isEmpty());
        QVERIFY(ledger.mainData.isEmpty());
        QVERIFY(ledger.dateScope.isEmpty());
        QCOMPARE(ledger.note, QString());
        // The three switches do not share one default: the first is off, the other two are on.
        QCOMPARE(ledger.amountFormat1, 0);
        QCOMPARE(ledger.amountFormat2, 1);
        QCOMPARE(ledger.amountFormat3, 1);
        const Record record = LedgerCodec::recordFromVariant(QVariantMap());
        QVERIFY(!record.done.isOn());
        // Stricter than being off: without a key the flag is absent, and a save must not invent
        // one.
        QVERIFY(!record.lock.isPresent());
        // A record without a date has day 0, which no real date can give in the year-month-day
        // number used for days.
        QCOMPARE(record.day(), 0);
    }

    void flags_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("on");
        QTest::addColumn<bool>("isFlag");
        QTest::newRow("boolean true") << QVariant(true) << true << true;
        QTest::newRow("boolean false") << QVariant(false) << false << true;
        QTest::newRow("integer 1") << QVariant(qint64(1)) << true << true;
        QTest::newRow("integer 0") << QVariant(qint64(0)) << false << true;
        QTest::newRow("integer 7") << QVariant(qint64(7)) << true << true;
        // Does not fit in a signed 64-bit integer, where the same bits would read as -1, so it has
        // to be held as unsigned to be written back unchanged.
        QTest::newRow("unsigned above INT64_MAX") << QVariant(std::numeric_limits<quint64>::max()) << true << true;
        // Text is never taken for a flag, whatever it says: the record reads as off with no flag
        // present, yet the text is still expected back in the saved dictionary.
        QTest::newRow("text") << QVariant(QStringLiteral("YES")) << false << false;
    }

    void flags()
    {
        QFETCH(QVariant, stored);
        QFETCH(bool, on);
        QFETCH(bool, isFlag);
        const QVariantMap file{{QStringLiteral("Done"), stored}};
        const Record record = LedgerCodec::recordFromVariant(file);
        QCOMPARE(record.done.isOn(), on);
        QCOMPARE(record.done.isPresent(), isFlag);
        // Whatever it was, it is written back as it was.
        QCOMPARE(LedgerCodec::toVariant(record).value(QStringLiteral("Done")), stored);
    }

    // Wherever a value is stored, the kind asked for is deliberately the other one, so a flag that
    // followed the caller and not its own history would fail.
    void settingAFlagKeepsItsKind_data()
    {
        // What a check box writes: a flag that was stored keeps its kind, a new one takes
        // the kind the caller names.
        QTest::addColumn<QVariant>("stored");  // invalid: no key
        QTest::addColumn<bool>("on");
        QTest::addColumn<Flag::Kind>("kindWhenAbsent");
        QTest::addColumn<QVariant>("written");
        using K = Flag::Kind;
        const QVariant none;
        QTest::newRow("absent, integer asked") << none << true << K::Integer << QVariant(qint64(1));
        QTest::newRow("absent, boolean asked") << none << true << K::Boolean << QVariant(true);
        QTest::newRow("absent, set off") << none << false << K::Integer << QVariant(qint64(0));
        // Asking for no kind still has to give a flag that can be written, and an integer is the
        // fallback.
        QTest::newRow("absent, no kind asked") << none << true << K::Absent << QVariant(qint64(1));
        QTest::newRow("boolean stays boolean") << QVariant(false) << true << K::Integer << QVariant(true);
        QTest::newRow("boolean turned off") << QVariant(true) << false << K::Integer << QVariant(false);
        QTest::newRow("integer stays integer") << QVariant(qint64(0)) << true << K::Boolean << QVariant(qint64(1));
        // Setting on what is already on changes nothing, so 7 stays 7. Turning it off gives 0, and
        // the 7 is then gone.
        QTest::newRow("integer 7 left on") << QVariant(qint64(7)) << true << K::Boolean << QVariant(qint64(7));
        QTest::newRow("integer 7 turned off") << QVariant(qint64(7)) << false << K::Boolean << QVariant(qint64(0));
        QTest::newRow("unsigned left on") << QVariant(std::numeric_limits<quint64>::max()) << true << K::Boolean
                                          << QVariant(std::numeric_limits<quint64>::max());
        // Off is a signed 0 even for a flag that was stored unsigned.
        QTest::newRow("unsigned turned off")
            << QVariant(std::numeric_limits<quint64>::max()) << false << K::Boolean << QVariant(qint64(0));
    }

    void settingAFlagKeepsItsKind()
    {
        QFETCH(QVariant, stored);
        QFETCH(bool, on);
        QFETCH(Flag::Kind, kindWhenAbsent);
        QFETCH(QVariant, written);
        // The result is dereferenced unchecked, so the stored column may hold only booleans,
        // integers or the invalid variant, which stands for a missing key and gives a default
        // flag.
        Flag flag = stored.isValid() ? *Flag::fromVariant(stored) : Flag();
        flag.set(on, kindWhenAbsent);
        QVERIFY(flag.isPresent());
        QCOMPARE(flag.isOn(), on);
        // A set flag is always written, in its kind.
        Record record;
        record.done = flag;
        const QString difference = plistDifference(LedgerCodec::toVariant(record).value(QStringLiteral("Done")),
                                                   written);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    void accountWithoutStateIsWrittenOnceItIsSet()
    {
        // Loading turns an absent "State" on (see LedgerDocument::load); saving must then write it.
        Account account = LedgerCodec::accountFromVariant(QVariantMap{
            {QStringLiteral("Type"), QStringLiteral("A-")}, {QStringLiteral("Name"), QStringLiteral("現金")}});
        // Shows that the starting point is a really absent flag; with a stored one, the check
        // below would prove nothing about newly set values.
        QVERIFY(!account.state.isPresent());
        account.state = Flag::boolean(true);
        const QString difference = plistDifference(LedgerCodec::toVariant(account).value(QStringLiteral("State")),
                                                   QVariant(true));
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    void amountFormatSwitches_data()
    {
        // A switch as stored: what it counts as, and what a save writes back when nothing
        // changed and after it was switched the other way. Format1 is off by default,
        // Format2 and Format3 on.
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<qint64>("read");
        QTest::addColumn<QVariant>("switched");
        const QString one = QStringLiteral("Amount Format1"), two = QStringLiteral("Amount Format2");
        QTest::newRow("integer 1") << one << QVariant(qint64(1)) << qint64(1) << QVariant(qint64(0));
        QTest::newRow("integer 0") << two << QVariant(qint64(0)) << qint64(0) << QVariant(qint64(1));
        // The kind is kept when switching, as with flags: a real 1.0 turns into 0.0 and not into
        // an integer 0.
        QTest::newRow("real 1.0") << one << QVariant(1.0) << qint64(1) << QVariant(0.0);
        QTest::newRow("real 0.0") << two << QVariant(0.0) << qint64(0) << QVariant(1.0);
        // The value equals the default of this switch but must still be written as the real it
        // was, not replaced by an integer 1.
        QTest::newRow("real 1.0, the default") << two << QVariant(1.0) << qint64(1) << QVariant(0.0);
        QTest::newRow("boolean true") << one << QVariant(true) << qint64(1) << QVariant(false);
        QTest::newRow("boolean false") << QStringLiteral("Amount Format3") << QVariant(false) << qint64(0)
                                       << QVariant(true);
        // Not a switch: the default, and the value is kept until the switch changes.
        QTest::newRow("real 0.5") << two << QVariant(0.5) << qint64(1) << QVariant(qint64(0));
        // The text "1" is not converted. Format1 stays at its default 0, and switching it replaces
        // the text with the integer 1.
        QTest::newRow("text") << one << QVariant(QStringLiteral("1")) << qint64(0) << QVariant(qint64(1));
    }

    void amountFormatSwitches()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, stored);
        QFETCH(qint64, read);
        QFETCH(QVariant, switched);
        Ledger ledger = LedgerCodec::ledgerFromVariant(QVariantMap{{key, stored}});
        const std::array<qint64*, 3> switches = {&ledger.amountFormat1, &ledger.amountFormat2, &ledger.amountFormat3};
        // The last character of the key picks the member: "Amount Format2" ends in 2 and so gives
        // index 1. Keys in the table must therefore end in 1, 2 or 3. The reference points into
        // the ledger, so assigning to it changes what is saved.
        qint64& value = *switches[key.back().digitValue() - 1];
        QCOMPARE(value, read);
        // Saved before any change, so even a value that is no switch must come back exactly as
        // stored.
        QString difference = plistDifference(LedgerCodec::toVariant(ledger).value(key), stored);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
        // Flips the switch as read, not as stored: the real 0.5 reads as 1, so it goes to 0 and
        // the kept value has to give way.
        value = read == 0 ? 1 : 0;
        difference = plistDifference(LedgerCodec::toVariant(ledger).value(key), switched);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    void longTextsThatRepeatAreKeptOnce()
    {
        // A long account name repeated in every record is one text in memory, not a copy
        // per record.
        Ledger ledger;
        // The records built below share this one string already, so the check on sharing means
        // something only after a trip through bytes.
        const QString name = QStringLiteral("E-") + QString(3000, u'長');
        for (int i = 0; i < 3; ++i) {
            Record record;
            record.setDate(QDateTime(QDate(2026, 1, 5), QTime(4, 0), QTimeZone::utc()));
            record.account1 = name;
            record.account2 = QStringLiteral("A-現金");
            record.note2 = QString(200, QChar(u'a' + i));  // long and different each time
            ledger.mainData.append(record);
        }
        QBuffer buffer;
        QVERIFY(buffer.open(QIODevice::WriteOnly));
        QVERIFY(LedgerCodec::writeLedger(&buffer, ledger));
        // Builds every text anew from the buffer, so any sharing found in the result was made by
        // the reader.
        const LedgerCodec::FileResult read = LedgerCodec::readLedger(buffer.data());
        QVERIFY(read.ledger);
        const QList<Record>& records = read.ledger->mainData;
        QCOMPARE(records.size(), 3);
        QCOMPARE(records.at(2).account1, name);
        // Asks whether both strings use the same storage; equal content alone would not pass.
        QVERIFY(records.at(0).account1.isSharedWith(records.at(2).account1));
        // The long notes differ from record to record, here 200 times the letter b, so texts must
        // be matched by content and not by length.
        QCOMPARE(records.at(1).note2, QString(200, u'b'));
    }

    void recordCachesItsLocalDay()
    {
        // 16:30 UTC is already the next day in Taipei.
        Record record = LedgerCodec::recordFromVariant(
            QVariantMap{{QStringLiteral("Date"), QDateTime(QDate(2026, 1, 5), QTime(16, 30), QTimeZone::utc())}});
        // At UTC+8 the time is 00:30 on the 6th. The day is one number, year * 10000 + month * 100
        // + day, hence 20260106.
        QCOMPARE(record.day(), 20260106);
        // Gives the same record a second date, so the cached day has to be worked out again. 03:00
        // UTC is 11:00 at UTC+8, still the 31st.
        record.setDate(QDateTime(QDate(2025, 12, 31), QTime(3, 0), QTimeZone::utc()));
        QCOMPARE(record.day(), 20251231);
    }

    void ledgerListEntries()
    {
        // The first entry has no note and the second has an empty one. The two must stay distinct,
        // or saving would add or drop a key.
        const QVariantList file{
            QVariantMap{{QStringLiteral("Name"), QStringLiteral("家用")}, {QStringLiteral("Count"), qint64(12)}},
            QVariantMap{{QStringLiteral("Name"), QStringLiteral("公司")},
                        {QStringLiteral("Count"), qint64(0)},
                        {QStringLiteral("Note"), QString()}},
        };
        const QList<LedgerListEntry> list = LedgerCodec::ledgerListFromVariant(file);
        QCOMPARE(list.size(), 2);
        QCOMPARE(list.at(0).count, 12);
        QVERIFY(!list.at(0).note);
        const QString difference = plistDifference(LedgerCodec::toVariant(list), file);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }
};

// Supplies a main() with a QCoreApplication, so the tests need no display. The moc file has to be
// included below because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestLedgerCodec)
#include "tst_ledger_codec.moc"
