/*
 * Checks that property lists keep their values when written as XML and read back, that the written
 * bytes have one exact form, and that unusable input or devices fail with the right code, line and
 * message. Qt Test runs a slot once for each row of the slot with the same name plus _data, and
 * QFETCH picks up that row's values by column name. document() wraps a fragment in the head the
 * writer produces, so it serves both as expected output and as input with known line numbers.
 * referenceValue() is shared by the round trip and the two exchanges with a Python script. The
 * slots share no state, and those that need files make their own temporary directory, so their
 * order does not matter.
 */
#include "ledger/plist.h"
#include "support/variant_compare.h"

#include <QBuffer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <cmath>
#include <limits>

namespace {

// One dictionary that reaches the number limits, the value kinds, empty containers and nesting.
// The Python script is run against the same dictionary in both directions, so a change here needs
// the same change there, or readsWhatPlistlibWrites() and plistlibReadsWhatWeWrite() fail.
QVariantMap referenceValue()
{
    // Holds the byte values 0 to 255 once, so that NUL and bytes above 127 pass through base64.
    // 256 bytes are 85 groups of three and one byte over, so the encoded text also ends in
    // padding.
    QByteArray bytes;
    for (int i = 0; i < 256; ++i)
        bytes.append(char(i));
    // The numbers sit where a careless conversion shows. UINT64_MAX does not fit a qint64, 5e-324
    // is the smallest positive double and 1.7976931348623157e308 the largest, and 1.0 / 3.0 comes
    // back changed if too few digits are written. 100.0 has no fraction but is still a real, and
    // -0.0 equals 0.0 under ==, so only its sign tells them apart. The cast in qint64(1) << 62 is
    // needed because an int is too narrow for that shift.
    return {
        {QStringLiteral("中文鍵"), QStringLiteral("繁體中文字串 & <標籤> \"引號\"")},
        {QStringLiteral("negative"), qint64(-42)},
        {QStringLiteral("big"), qint64(1) << 62},
        {QStringLiteral("min"), std::numeric_limits<qint64>::min()},
        {QStringLiteral("unsigned"), std::numeric_limits<quint64>::max()},
        {QStringLiteral("tenth"), 0.1},
        {QStringLiteral("third"), 1.0 / 3.0},
        {QStringLiteral("tiny"), 5e-324},
        {QStringLiteral("huge"), 1.7976931348623157e308},
        {QStringLiteral("whole"), 100.0},
        {QStringLiteral("negzero"), -0.0},
        {QStringLiteral("yes"), true},
        {QStringLiteral("no"), false},
        {QStringLiteral("date"), QDateTime(QDate(2026, 12, 18), QTime(3, 4, 5), QTimeZone::utc())},
        {QStringLiteral("data"), bytes},
        {QStringLiteral("empty"), QString()},
        {QStringLiteral("emptyList"), QVariantList()},
        {QStringLiteral("emptyDict"), QVariantMap()},
        {QStringLiteral("nested"),
         QVariantList{QVariantMap{{QStringLiteral("a"),
                                   QVariantList{qint64(1), QVariantList{2.5, QVariantList{QStringLiteral("深")}}}}},
                      QStringLiteral("x")}},
        {QStringLiteral("multiline"), QStringLiteral("第一行\n第二行\t定位  ")},
    };
}

// Path of the Python script that the last two tests run. KELVARO_FIXTURES must name its directory
// before the tests start. If it is not set, the path becomes /plist_interop.py at the root of the
// file system and python3 finds nothing to run there.
QString interopScript()
{
    return qEnvironmentVariable("KELVARO_FIXTURES") + QStringLiteral("/plist_interop.py");
}

// Builds the whole file around a body. The write tests compare the writer's output with this byte
// for byte, so a changed space or line end here fails them. The two line ends before the plist tag
// also fix the line numbers that the refusal tests expect.
QByteArray document(const QByteArray& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\">"
         + body + "</plist>\n";
}

// A device that takes no bytes.
class FullDevice final : public QIODevice {
public:
    // Opened here because QIODevice::write() refuses a device that is not open for writing before
    // it ever calls writeData(), and the test wants the failure to come from writeData().
    FullDevice() { open(QIODevice::WriteOnly); }

protected:
    // QIODevice leaves this pure virtual, so it must exist even though the device is open only for
    // writing.
    qint64 readData(char*, qint64) override { return -1; }
    // Reports the failure without setting an error string, unlike FillingDevice. The test
    // therefore asks only that the write fails, not for a certain message.
    qint64 writeData(const char*, qint64) override { return -1; }
};

// A device that fills up: it takes a few bytes, then nothing, and says why.
class FillingDevice final : public QIODevice {
public:
    // The room is the total number of bytes the device accepts over its life, not a limit for a
    // single write. It must not be negative, since writeData() takes exactly zero as the sign of a
    // full device.
    explicit FillingDevice(qint64 room) : m_room(room) { open(QIODevice::WriteOnly); }
    // The accepted bytes in order, public so that a test can compare them with the output
    // expected.
    QByteArray taken;

protected:
    qint64 readData(char*, qint64) override { return -1; }
    // Accepts as much as fits and returns that count, which may be less than was offered. With 10
    // bytes of room and a first piece of 30, it takes 10 and returns 10; the next call finds no
    // room, sets the error string and returns -1. A caller must therefore offer the rest again to
    // learn why the device stopped.
    qint64 writeData(const char* data, qint64 size) override
    {
        if (m_room == 0) {
            setErrorString(QStringLiteral("No space left on device"));
            return -1;
        }
        // Cannot exceed the room left, so m_room goes down to zero and not below.
        const qint64 part = std::min(size, m_room);
        taken.append(data, part);
        m_room -= part;
        return part;
    }

private:
    // Bytes that may still be taken.
    qint64 m_room;
};

}  // namespace

// The private slots are the tests. Qt Test finds them through the meta-object, so a new one needs
// only a declaration here, and a _data slot belongs to its test by name, not by its place in the
// class.
class TestPlist final : public QObject {
    Q_OBJECT

private slots:
    void roundTrip_data()
    {
        // The column holds QVariant itself, and QTest wants a value of exactly the column's type,
        // so the rows wrap even plain strings and numbers.
        QTest::addColumn<QVariant>("value");
        QTest::newRow("reference dictionary") << QVariant(referenceValue());
        // XML readers turn a bare CR LF into LF, so this text survives only if the CR is written
        // as a character reference. The ]]> is here because XML does not allow it unescaped in
        // text.
        QTest::newRow("string with markup and CR") << QVariant(QStringLiteral("a\r\nb & <c> ]]> \"d\" 'e'"));
        // Blanks at the ends of a string are part of its value. A reader that trims text, as it
        // may for numbers, would lose them here.
        QTest::newRow("leading and trailing blanks") << QVariant(QStringLiteral("  \n 中 \t "));
        // U+1F4B0 takes two UTF-16 units in a QString and four bytes in UTF-8, so it breaks if the
        // units are converted one at a time.
        QTest::newRow("emoji outside the BMP") << QVariant(QStringLiteral("記帳 \U0001F4B0"));
        QTest::newRow("max integer") << QVariant(std::numeric_limits<qint64>::max());
        QTest::newRow("max unsigned integer") << QVariant(std::numeric_limits<quint64>::max());
        QTest::newRow("zero integer") << QVariant(qint64(0));
        // The sum is 0.30000000000000004 and not 0.3, so it needs 17 significant digits to come
        // back as the same double.
        QTest::newRow("real 0.1 + 0.2") << QVariant(0.1 + 0.2);
        QTest::newRow("real infinity") << QVariant(std::numeric_limits<double>::infinity());
        QTest::newRow("real -infinity") << QVariant(-std::numeric_limits<double>::infinity());
        QTest::newRow("empty data") << QVariant(QByteArray());
        QTest::newRow("array root") << QVariant(QVariantList{true, qint64(-1), QStringLiteral("x")});
        // The moment lies before the epoch, so its count of milliseconds is negative.
        QTest::newRow("date before 1970") << QVariant(QDateTime(QDate(1911, 1, 1), QTime(0, 0, 0), QTimeZone::utc()));
        // A leading U+FEFF is text like any other; only the file's first bytes can be a byte-order mark.
        const QString feff(QChar(0xFEFF));
        // UTF-8 decoders commonly drop EF BB BF at the start of what they are given. If a reader
        // decodes a text on its own with such a decoder, the first character is lost. The rows
        // below try this with two marks, a long text and a key.
        QTest::newRow("leading U+FEFF") << QVariant(feff + QStringLiteral("現金"));
        QTest::newRow("two leading U+FEFF") << QVariant(feff + feff);
        QTest::newRow("leading U+FEFF in a long text") << QVariant(feff + QString(80, u'長'));
        QTest::newRow("leading U+FEFF in a key")
            << QVariant(QVariantMap{{QString(feff + QStringLiteral("MainData")), true}});
        // These lie right at the edges of the refused ranges: U+0020 follows the controls, U+D7FF
        // and U+E000 enclose the surrogates, and U+FFFD comes just before U+FFFE. A range check
        // that is off by one refuses one of them. refusesToWriteWhatXmlCannotCarry() tests the
        // other side of the same edges.
        QTest::newRow("characters beside the ones XML refuses")
            << QVariant(QStringLiteral("\t\n") + QChar(0x20) + QChar(0xD7FF) + QChar(0xE000) + QChar(0xFFFD)
                        + QStringLiteral("\U0010FFFF"));
    }

    // Writes to bytes, reads them back and compares with the original. This alone would miss an
    // error that reader and writer share, which is why other tests compare exact bytes and
    // exchange files with Python.
    void roundTrip()
    {
        QFETCH(QVariant, value);
        const Plist::ReadResult read = Plist::read(Plist::write(value));
        QVERIFY2(read, qPrintable(read.error));
        // An empty string means the values are equal; otherwise the text says where they differ
        // and becomes the failure message. The value may be taken out only because the line above
        // has stopped the test if the read failed.
        const QString difference = plistDifference(*read.value, value);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    // Dates and texts are written without Qt's conversions; the text must be what those
    // give, byte for byte.
    void writesDatesAsQtFormatsThem_data()
    {
        // Milliseconds since the epoch rather than a QDateTime, so that the rows can give moments
        // just before zero directly.
        QTest::addColumn<qint64>("msecs");
        // Takes a UTC date and time and gives its milliseconds since the epoch, so the rows do not
        // depend on the time zone of the machine.
        const auto at = [](int y, int m, int d, int h, int min, int s, int ms) {
            return QDateTime(QDate(y, m, d), QTime(h, min, s, ms), QTimeZone::utc()).toMSecsSinceEpoch();
        };
        QTest::newRow("epoch") << qint64(0);
        // Must give 1969-12-31T23:59:59Z. Plain integer division rounds towards zero, so -1 / 1000
        // is 0 and would give the epoch itself; the seconds have to be rounded down instead.
        QTest::newRow("a moment before the epoch") << qint64(-1);
        QTest::newRow("half a second before the epoch") << qint64(-500);
        // One day and one millisecond back is 1969-12-30T23:59:59.999. Both the day and the time
        // within the day must round down: the day is -2, not -1, and the time left over is
        // positive.
        QTest::newRow("a day and a bit before the epoch") << qint64(-86'400'001);
        // Rounding to the nearest second would carry this into the year 2027. The text must stay
        // at 23:59:59 on 31 December 2026.
        QTest::newRow("milliseconds dropped") << at(2026, 12, 31, 23, 59, 59, 999);
        QTest::newRow("leap day") << at(2024, 2, 29, 12, 0, 0, 0);
        // 2000 divides by 400 and so has a 29 February, while 1900 in the next row divides only by
        // 100 and has none. Together they check the century rules of the calendar arithmetic.
        QTest::newRow("leap day of 2000") << at(2000, 2, 29, 0, 0, 0, 0);
        QTest::newRow("after 1900's 28 February") << at(1900, 3, 1, 1, 2, 3, 0);
        QTest::newRow("1911") << at(1911, 1, 1, 0, 0, 0, 0);
        QTest::newRow("year 1") << at(1, 1, 1, 0, 0, 0, 0);
        // The year needs a leading zero to fill four digits, as in 0999.
        QTest::newRow("year 999") << at(999, 12, 31, 23, 59, 59, 0);
        QTest::newRow("year 9999") << at(9999, 12, 31, 23, 59, 59, 0);
        QTest::newRow("year 10000") << at(10000, 1, 1, 0, 0, 0, 0);
        // QDate has no year 0, so the year -1 is directly followed by the year 1 and this is the
        // last day before it. Arithmetic that counts a year 0 has to allow for that gap.
        QTest::newRow("before year 1") << at(-1, 12, 31, 0, 0, 0, 0);
    }
    // The expected text comes from Qt's own formatting of the same moment, so unusual years need
    // no text written out by hand in the rows.
    void writesDatesAsQtFormatsThem()
    {
        QFETCH(qint64, msecs);
        const QDateTime date = QDateTime::fromMSecsSinceEpoch(msecs, QTimeZone::utc());
        const QByteArray expected = "<date>" + date.toString(u"yyyy-MM-ddTHH:mm:ssZ").toLatin1() + "</date>\n";
        QCOMPARE(Plist::write(date), document("\n" + expected));
        // The same moment in another time zone is the same text.
        QCOMPARE(Plist::write(date.toTimeZone(QTimeZone("Asia/Taipei"))), document("\n" + expected));
    }

    void writesTextsAsUtf8WithMarkupEscaped_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QString();
        QTest::newRow("ASCII") << QStringLiteral("Lunch 12:30, 2 people");
        QTest::newRow("markup") << QStringLiteral("a & b <c> \"d\" 'e' ]]>");
        QTest::newRow("line ends and tabs") << QStringLiteral("a\r\nb\tc\rd\n");
        QTest::newRow("two- and three-byte characters") << QStringLiteral("café 午餐 ½ ü �");
        QTest::newRow("pairs") << QStringLiteral("\U0001F4B0\U0010FFFF\U00010000");
        // The pair counts as two units. After 4095 characters its halves have the indexes 4095 and
        // 4096, so a piece of 4096 units would end between them, while 4094 and 4096 put the pair
        // just before and just after that place. 8191 does the same one piece later. Half a pair
        // converted alone cannot give the right four bytes.
        const QString pair = QStringLiteral("\U0001F4B0");
        // The writer takes a long text in pieces; nothing may be lost or split where one ends.
        for (const qsizetype before : {4094, 4095, 4096, 8191}) {
            // The cast makes the argument fit %lld on platforms where qsizetype is a different
            // type.
            QTest::addRow("a pair after %lld characters", qlonglong(before)) << QString(before, u'中') + pair + u'&';
            // Escaping makes the output grow: the three characters in the middle become 14 bytes,
            // and each é after them takes two. Space reckoned by the number of characters would
            // run out here.
            QTest::addRow("markup after %lld characters", qlonglong(before))
                << QString(before, u'a') + QStringLiteral("&\r<") + QString(5000, u'é');
        }
    }
    // Runs each text twice, as a string and as a dictionary key, because both must be escaped in
    // the same way.
    void writesTextsAsUtf8WithMarkupEscaped()
    {
        QFETCH(QString, text);
        QString escaped = text;
        // The ampersand must go first. Otherwise a < that has become &lt; would have its own &
        // replaced and end up as &amp;lt;. Quotes, tabs and line feeds stay as they are, since
        // they need no escape in element text.
        escaped.replace(u'&', QStringLiteral("&amp;"))
            .replace(u'<', QStringLiteral("&lt;"))
            .replace(u'>', QStringLiteral("&gt;"))
            .replace(u'\r', QStringLiteral("&#13;"));
        QCOMPARE(Plist::write(text), document("\n<string>" + escaped.toUtf8() + "</string>\n"));
        // For the empty text this is a dictionary with an empty key, which must be written like
        // any other key.
        const QVariantMap keyed{{text, true}};
        const QByteArray key = "<key>" + escaped.toUtf8() + "</key>";
        QCOMPARE(Plist::write(keyed), document("\n<dict>\n\t" + key + "\n\t<true/>\n</dict>\n"));
    }

    void refusesToWriteWhatXmlCannotCarry_data()
    {
        // No XML 1.0 document can hold these characters, not even as references: writing
        // them anyway would make a file that no reader accepts, leaving them out a file that
        // reads back as something else (a key "MainData" + U+0001 turning into "MainData").
        QTest::addColumn<QVariant>("value");
        // Puts the character between two letters, so it is neither first nor last. A surrogate
        // placed here has no partner beside it.
        const auto text = [](char16_t c) -> QString { return QStringLiteral("a") + QChar(c) + u'b'; };
        QTest::newRow("NUL") << QVariant(text(0x0000));
        QTest::newRow("U+0001") << QVariant(text(0x0001));
        QTest::newRow("U+000B") << QVariant(text(0x000B));
        QTest::newRow("U+001F") << QVariant(text(0x001F));
        QTest::newRow("U+FFFE") << QVariant(text(0xFFFE));
        QTest::newRow("U+FFFF") << QVariant(text(0xFFFF));
        QTest::newRow("lone high surrogate") << QVariant(text(0xD800));
        QTest::newRow("lone low surrogate") << QVariant(text(0xDC00));
        // The high surrogate is the last unit, so a check that looks at the next one for its
        // partner must first see that there is one.
        QTest::newRow("high surrogate at the end") << QVariant(QStringLiteral("ab") + QChar(0xDBFF));
        // Two keys that differ only in the refused character. If it were dropped, both would be
        // written as MainData and one entry would be lost on reading.
        QTest::newRow("in a key") << QVariant(
            QVariantMap{{QString(QStringLiteral("MainData") + QChar(0x01)), QVariantList()},
                        {QStringLiteral("MainData"), QVariantList()}});
        // The refusal has to come back out through the levels above, not only from a value at the
        // root.
        QTest::newRow("deep in a list") << QVariant(QVariantList{QVariantMap{{QStringLiteral("Note"), text(0x08)}}});
        // QStringList is a type of its own in a QVariant, apart from QVariantList, so its texts
        // need the same check on that path too.
        QTest::newRow("in a string list") << QVariant(QStringList{QStringLiteral("x"), text(0x0C)});
    }

    // Tries the three ways to write. The device form returns false and names the character as U+
    // and its code, the form that returns bytes has only an empty result to show failure, and the
    // file form fills in a SaveError.
    void refusesToWriteWhatXmlCannotCarry()
    {
        QFETCH(QVariant, value);
        QString error;
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(!Plist::write(&buffer, value, &error));
        QVERIFY2(error.contains(u"U+"), qPrintable(error));
        QVERIFY(Plist::write(value).isEmpty());
        // The file that was there stays.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("keep.plist"));
        // The first write must succeed, because the last check reads this value back to show that
        // the refused write did not touch the file.
        QVERIFY(Plist::writeFile(path, QVariant(QStringLiteral("old"))));
        SaveError failure;
        QVERIFY(!Plist::writeFile(path, value, &failure));
        QCOMPARE(failure.kind, SaveError::Kind::CannotWrite);
        QVERIFY(!failure.detail.isEmpty());
        QCOMPARE(Plist::readFile(path).value->toString(), QStringLiteral("old"));
    }

    // Input that the writer here would not produce itself, but that other programs may. These rows
    // have no round trip, so each gives the expected value.
    void readsFormsOtherWritersUse_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("real without fraction") << QByteArray("<real>100</real>") << QVariant(100.0);
        QTest::newRow("real with exponent") << QByteArray("<real> 1.5E+3 </real>") << QVariant(1500.0);
        QTest::newRow("hex integer") << QByteArray("<integer>0x1F</integer>") << QVariant(qint64(31));
        QTest::newRow("integer with plus") << QByteArray("<integer>+7</integer>") << QVariant(qint64(7));
        // 9223372036854775808 is 2 to the power 63, one more than a qint64 holds. From here up to
        // UINT64_MAX the value is expected as a quint64, and in the rows before as a qint64.
        QTest::newRow("unsigned integer just above INT64_MAX")
            << QByteArray("<integer>9223372036854775808</integer>") << QVariant(quint64(1) << 63);
        QTest::newRow("unsigned integer at UINT64_MAX")
            << QByteArray("<integer>18446744073709551615</integer>") << QVariant(std::numeric_limits<quint64>::max());
        QTest::newRow("unsigned hex integer")
            << QByteArray("<integer>0xFFFFFFFFFFFFFFFF</integer>") << QVariant(std::numeric_limits<quint64>::max());
        // The digits without the sign are 2 to the power 63, too large for a qint64. A reader that
        // parses first and negates afterwards has to allow for that.
        QTest::newRow("integer at INT64_MIN")
            << QByteArray("<integer>-9223372036854775808</integer>") << QVariant(std::numeric_limits<qint64>::min());
        QTest::newRow("real with fifteen digits")
            << QByteArray("<real>-123456789.012345</real>") << QVariant(-123456789.012345);
        // The digits spell out the double nearest to 0.1 more finely than a double can tell apart,
        // so they must round to that same double. Cutting them off or adding them up one by one
        // may give a neighbour.
        QTest::newRow("real with more digits than a double holds")
            << QByteArray("<real>0.1000000000000000055511151231257827</real>") << QVariant(0.1);
        QTest::newRow("negative zero real") << QByteArray("<real>-0.0</real>") << QVariant(-0.0);
        QTest::newRow("date without time") << QByteArray("<date>2024-02-29Z</date>")
                                           << QVariant(QDateTime(QDate(2024, 2, 29), QTime(0, 0), QTimeZone::utc()));
        QTest::newRow("self-closing string") << QByteArray("<string/>") << QVariant(QString());
        QTest::newRow("character references")
            << QByteArray("<string>&#x4E2D;&amp;&#13;</string>") << QVariant(QStringLiteral("中&\r"));
        QTest::newRow("CDATA") << QByteArray("<string><![CDATA[<b>]]></string>") << QVariant(QStringLiteral("<b>"));
        QTest::newRow("comments between values")
            << QByteArray("<array><!-- x --><true/><!-- y --></array>") << QVariant(QVariantList{true});
        // The entry has the value 2 afterwards, not 1, and the repeated key is no error.
        QTest::newRow("duplicate key, last wins")
            << QByteArray("<dict><key>k</key><integer>1</integer><key>k</key><integer>2</integer></dict>")
            << QVariant(QVariantMap{{QStringLiteral("k"), qint64(2)}});
        // AAEC stands for the bytes 0, 1 and 2 and Aw== for 3; the blanks around them are skipped.
        // The length 4 has to be given because the expected data starts with a NUL, where a plain
        // C string would end.
        QTest::newRow("data with line breaks")
            << QByteArray("<data>\n\tAAEC\n\tAw==\n</data>") << QVariant(QByteArray("\x00\x01\x02\x03", 4));
        // The second value replaces the first even when it is of another type. The key j between
        // the two must keep its own value.
        QTest::newRow("duplicate key of another kind, last wins")
            << QByteArray("<dict><key>k</key><array/><key>j</key><true/><key>k</key><string>s</string></dict>")
            << QVariant(QVariantMap{{QStringLiteral("j"), true}, {QStringLiteral("k"), QStringLiteral("s")}});
        const QString feff(QChar(0xFEFF));
        QTest::newRow("leading U+FEFF in a string")
            << QByteArray("<string>\xEF\xBB\xBFx</string>") << QVariant(feff + u'x');
        QTest::newRow("leading U+FEFF as a reference")
            << QByteArray("<string>&#xFEFF;x</string>") << QVariant(feff + u'x');
        QTest::newRow("leading U+FEFF in a key") << QByteArray("<dict><key>\xEF\xBB\xBFk</key><true/></dict>")
                                                 << QVariant(QVariantMap{{QString(feff + u'k'), true}});
        // The same edges as in roundTrip_data(), now as references. These are turned into
        // characters on a path apart from that of plain bytes, so they need rows of their own.
        QTest::newRow("allowed controls and their neighbours as references")
            << QByteArray("<string>&#9;&#10;&#13;&#x20;&#xD7FF;&#xE000;&#xFFFD;&#x10FFFF;</string>")
            << QVariant(QStringLiteral("\t\n\r ") + QChar(0xD7FF) + QChar(0xE000) + QChar(0xFFFD)
                        + QStringLiteral("\U0010FFFF"));
    }

    // The input has three marks in a row of roles: one before the document and two inside the
    // string. Only the first goes, so the text still has two U+FEFF before the x.
    void aByteOrderMarkOnlyStartsTheFile()
    {
        // The file's mark goes; the same bytes at the start of the first text stay.
        const QByteArray xml = "\xEF\xBB\xBF<plist><string>\xEF\xBB\xBF\xEF\xBB\xBFx</string></plist>";
        const Plist::ReadResult read = Plist::read(xml);
        QVERIFY2(read, qPrintable(read.error));
        QCOMPARE(read.value->toString(), QString(QChar(0xFEFF)) + QChar(0xFEFF) + u'x');
        // A second mark before the document is no mark but text where none may be.
        const Plist::ReadResult twice = Plist::read("\xEF\xBB\xBF\xEF\xBB\xBF<plist><true/></plist>");
        QVERIFY(!twice);
        // The code is Malformed and not NotUtf8, because the bytes of the second mark are valid
        // UTF-8.
        QCOMPARE(twice.code, Plist::ReadError::Malformed);
    }

    // Its rows come from the _data slot of the same name, even though another test stands between
    // them.
    void readsFormsOtherWritersUse()
    {
        QFETCH(QByteArray, body);
        QFETCH(QVariant, expected);
        const Plist::ReadResult read = Plist::read(document(body));
        QVERIFY2(read, qPrintable(read.error));
        const QString difference = plistDifference(*read.value, expected);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    void refusesWhatIsNotAPropertyList_data()
    {
        // The line is where the reader stopped; document() puts the body on line 3.
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<Plist::ReadError>("code");
        QTest::addColumn<int>("line");
        using E = Plist::ReadError;
        // A valid document, used below only to be cut short.
        const QByteArray good = document("<dict><key>a</key><string>b</string></dict>");
        QTest::newRow("empty file") << QByteArray() << E::Empty << 1;
        QTest::newRow("only a declaration")
            << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n") << E::Empty << 2;
        QTest::newRow("empty plist") << document("") << E::Empty << 3;
        QTest::newRow("self-closing plist") << QByteArray("<plist/>") << E::Empty << 1;
        // The last 20 bytes are the closing plist and dict tags with the line end and four bytes
        // of the string's end tag, so the input stops at </str.
        QTest::newRow("truncated") << good.left(good.size() - 20) << E::Malformed << 3;
        QTest::newRow("cut after a key") << QByteArray("<plist><dict><key>Note</key>") << E::Malformed << 1;
        QTest::newRow("cut inside an array") << QByteArray("<plist>\n<array>\n<true/>\n") << E::Malformed << 4;
        // The value is complete here but the root is still open. Returning as soon as a value has
        // been read would accept this.
        QTest::newRow("cut after the value") << QByteArray("<plist><true/>") << E::Malformed << 1;
        QTest::newRow("plain text") << QByteArray("hello\n") << E::Malformed << 1;
        QTest::newRow("mismatched end tag") << document("<array></dict>") << E::Malformed << 3;
        QTest::newRow("second root") << QByteArray(document("<true/>") + "<plist><true/></plist>") << E::Malformed << 4;
        QTest::newRow("unterminated comment") << document("<!-- x") << E::Malformed << 3;
        QTest::newRow("undeclared entity") << document("<string>&nbsp;</string>") << E::Malformed << 3;
        QTest::newRow("bad character reference") << document("<string>&#0;</string>") << E::Malformed << 3;
        // Characters XML 1.0 does not allow, as bytes or as references, in texts and keys.
        QTest::newRow("NUL in a string") << document(QByteArray("<string>a\0b</string>", 20)) << E::Malformed << 3;
        QTest::newRow("U+0001 in a string") << document("<string>a\x01</string>") << E::Malformed << 3;
        QTest::newRow("U+0008 in a string") << document("<string>\x08</string>") << E::Malformed << 3;
        QTest::newRow("U+000B in a string") << document("<string>\x0B</string>") << E::Malformed << 3;
        QTest::newRow("U+000C in a string") << document("<string>\x0C</string>") << E::Malformed << 3;
        QTest::newRow("U+000E in a string") << document("<string>\x0E</string>") << E::Malformed << 3;
        QTest::newRow("U+001F in a long string")
            << document("<string>" + QByteArray(100, 'x') + "\x1F</string>") << E::Malformed << 3;
        QTest::newRow("U+0001 in a key") << document(
            "<dict><key>MainData\x01</key><array/><key>MainData</key><array/></dict>")
                                         << E::Malformed << 3;
        QTest::newRow("U+0001 beside a reference") << document("<string>&amp;\x01</string>") << E::Malformed << 3;
        QTest::newRow("U+0001 in CDATA") << document("<string><![CDATA[\x01]]></string>") << E::Malformed << 3;
        // Comments are dropped from the value, but their characters are still checked.
        QTest::newRow("U+0001 in a comment") << document("<!-- \x01 --><true/>") << E::Malformed << 3;
        QTest::newRow("U+0001 on a later line")
            << document("<array>\n<string>a</string>\n<string>\x01</string></array>") << E::Malformed << 5;
        QTest::newRow("U+FFFE in a string") << document("<string>\xEF\xBF\xBE</string>") << E::Malformed << 3;
        QTest::newRow("U+FFFF in a key") << document("<dict><key>\xEF\xBF\xBF</key><true/></dict>") << E::Malformed
                                         << 3;
        QTest::newRow("reference to U+0001") << document("<string>&#1;</string>") << E::Malformed << 3;
        QTest::newRow("reference to U+001F in a key")
            << document("<dict><key>a&#x1F;</key><true/></dict>") << E::Malformed << 3;
        QTest::newRow("reference to U+FFFE") << document("<string>&#xFFFE;</string>") << E::Malformed << 3;
        QTest::newRow("reference to U+FFFF") << document("<string>&#65535;</string>") << E::Malformed << 3;
        QTest::newRow("reference to a lone surrogate") << document("<string>&#xD800;</string>") << E::Malformed << 3;
        // This is well-formed XML, so the fault is in what it means. From here on NotAPropertyList
        // stands for a sound document with the wrong structure, and further down BadValue for the
        // right element with text that does not parse.
        QTest::newRow("wrong root") << QByteArray("<html><body/></html>") << E::NotAPropertyList << 1;
        QTest::newRow("two values") << document("<true/><false/>") << E::NotAPropertyList << 3;
        QTest::newRow("unknown element") << document("<number>1</number>") << E::NotAPropertyList << 3;
        QTest::newRow("key without value") << document("<dict><key>a</key></dict>") << E::NotAPropertyList << 3;
        QTest::newRow("value without key") << document("<dict><string>a</string></dict>") << E::NotAPropertyList << 3;
        QTest::newRow("text inside dict") << document("<dict>x<key>a</key><true/></dict>") << E::NotAPropertyList << 3;
        QTest::newRow("text inside array on a later line")
            << document("\n<array>\n<true/>\nx\n</array>\n") << E::NotAPropertyList << 6;
        QTest::newRow("element inside string") << document("<string>a<b/></string>") << E::NotAPropertyList << 3;
        QTest::newRow("other document type")
            << QByteArray("<?xml version=\"1.0\"?><!DOCTYPE html><plist><true/></plist>") << E::NotAPropertyList << 1;
        QTest::newRow("bad base64") << document("<data>@@@@</data>") << E::BadValue << 3;
        QTest::newRow("bad date") << document("<date>2024-13-01T00:00:00Z</date>") << E::BadValue << 3;
        QTest::newRow("date without Z") << document("<date>2024-01-01T00:00:00</date>") << E::BadValue << 3;
        QTest::newRow("bad integer") << document("<integer>12abc</integer>") << E::BadValue << 3;
        // 2 to the power 64, one more than a quint64 holds. It must be refused and not wrap round
        // to 0.
        QTest::newRow("integer above UINT64_MAX")
            << document("<integer>18446744073709551616</integer>") << E::BadValue << 3;
        QTest::newRow("integer below INT64_MIN")
            << document("<integer>-9223372036854775809</integer>") << E::BadValue << 3;
        QTest::newRow("bad real") << document("<real>1,5</real>") << E::BadValue << 3;
        QTest::newRow("bad value on a later line")
            << document("\n<array>\n<integer>1</integer>\n<integer>x</integer>\n</array>\n") << E::BadValue << 6;
        // None of the 100001 arrays is closed, so a reader that went on to the end would answer
        // Malformed. TooDeep shows that it stopped at its depth limit, which also keeps recursion
        // from using up the stack.
        QByteArray deep = "<array>";
        for (int i = 0; i < 100000; ++i)
            deep += "<array>";
        QTest::newRow("deep nesting") << document(deep) << E::TooDeep << 3;
        // Forbidden differs from the Malformed given for an undeclared entity such as &nbsp;. Here
        // the entity is declared, and the document is refused for declaring it.
        QTest::newRow("external entity") << QByteArray(
            "<?xml version=\"1.0\"?><!DOCTYPE plist [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
            "<plist><string>&x;</string></plist>")
                                         << E::Forbidden << 1;
        // Here b stands for 40 characters and the string for 120. Each further level of such
        // entities multiplies the size, so a short file could grow without bound.
        QTest::newRow("entity expansion") << QByteArray(
            "<?xml version=\"1.0\"?><!DOCTYPE plist [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]>"
            "<plist><string>&b;&b;&b;</string></plist>")
                                          << E::Forbidden << 1;
        QTest::newRow("Latin-1 bytes") << document("<string>caf\xe9</string>") << E::NotUtf8 << 3;
        QTest::newRow("Latin-1 bytes on a later line") << document("\n\n<string>caf\xe9</string>") << E::NotUtf8 << 5;
        // The bytes themselves are plain ASCII, so only the declared encoding can cause the
        // refusal.
        QTest::newRow("declared Latin-1")
            << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><plist><string>x</string></plist>")
            << E::NotUtf8 << 1;
        // Bytes that are not UTF-8 are refused wherever they lie, and before any other fault.
        QTest::newRow("not UTF-8 in a comment") << document("<!-- \xff -->\n<true/>") << E::NotUtf8 << 3;
        // C0 AF is an overlong form of the slash. Its bit pattern looks like a two-byte sequence,
        // but UTF-8 does not allow it.
        QTest::newRow("not UTF-8 in a processing instruction") << document("<?x \xc0\xaf?><true/>") << E::NotUtf8 << 3;
        QTest::newRow("not UTF-8 in the declaration")
            << QByteArray("<?xml version=\"1.0\xff\" encoding=\"UTF-8\"?><plist><true/></plist>") << E::NotUtf8 << 1;
        // ED A0 80 would decode to the surrogate U+D800, which UTF-8 does not allow either.
        QTest::newRow("not UTF-8 in the document type")
            << QByteArray("<!DOCTYPE plist PUBLIC \"\xed\xa0\x80\" \"x\">\n<plist><true/></plist>") << E::NotUtf8 << 1;
        QTest::newRow("not UTF-8 in an attribute")
            << QByteArray("<plist version=\"\xe4\xb8\">\n<true/></plist>") << E::NotUtf8 << 1;
        QTest::newRow("not UTF-8 in a key") << document("<dict><key>\xf8</key><true/></dict>") << E::NotUtf8 << 3;
        // The three bytes E4 B8 AD make one character, but the end of the CDATA section lies
        // between the first and the second. Joining the texts before checking them would hide
        // this, so the check must run on the bytes as they stand in the file.
        QTest::newRow("not UTF-8 in CDATA") << document("<string><![CDATA[\xe4]]>\xb8\xad</string>") << E::NotUtf8 << 3;
        QTest::newRow("not UTF-8 beside a reference") << document("<string>&amp;\xe4</string>") << E::NotUtf8 << 3;
        QTest::newRow("not UTF-8 in a number") << document("<real>1\xff</real>") << E::NotUtf8 << 3;
        QTest::newRow("not UTF-8 between elements") << document("<array>\xa0<true/></array>") << E::NotUtf8 << 3;
        QTest::newRow("not UTF-8 after the root") << QByteArray(document("<true/>") + "\n\xff") << E::NotUtf8 << 5;
        QTest::newRow("not UTF-8 after a fault")
            << document("<dict><key>a</key></dict>\n\n<string>\xff</string>") << E::NotUtf8 << 5;
    }

    // Checks that the read fails with a message, then the code and the line. The wording of the
    // message is left open.
    void refusesWhatIsNotAPropertyList()
    {
        QFETCH(QByteArray, xml);
        QFETCH(Plist::ReadError, code);
        QFETCH(int, line);
        const Plist::ReadResult read = Plist::read(xml);
        QVERIFY(!read);
        QVERIFY(!read.error.isEmpty());
        QCOMPARE(read.code, code);
        QCOMPARE(read.line, line);
    }

    void streamedRecordsReportWhereTheyFail_data()
    {
        // Dictionaries handed to a cursor fail with the same codes and lines. The records
        // start on line 3.
        QTest::addColumn<QByteArray>("records");
        QTest::addColumn<Plist::ReadError>("code");
        QTest::addColumn<int>("line");
        using E = Plist::ReadError;
        // Closes what the test opens in front of the records. The rows that are cut short leave it
        // out.
        const QByteArray close = "</array></dict></plist>";
        const QByteArray good =
            "<dict><key>Note1</key><string>早餐</string><key>Date</key><date>2024-02-29T10:00:00Z</date></dict>\n";
        QTest::newRow("bad date") << QByteArray("<dict>\n<key>Date</key>\n<date>soon</date>\n</dict>" + close)
                                  << E::BadValue << 5;
        // The day is the same as in the record before, so a reader that keeps the last day it
        // worked out must still check the hour. 24 is outside the range 0 to 23.
        QTest::newRow("bad hour on a day read before")
            << QByteArray(good + "<dict>\n<key>Date</key>\n<date>2024-02-29T24:00:00Z</date>\n</dict>" + close)
            << E::BadValue << 6;
        QTest::newRow("key without value")
            << QByteArray("<dict>\n<key>Date</key>\n</dict>" + close) << E::NotAPropertyList << 5;
        QTest::newRow("cut after a key") << QByteArray("<dict>\n<key>Date</key>\n") << E::Malformed << 5;
        QTest::newRow("not UTF-8 in a key")
            << QByteArray(good + "<dict>\n<key>Note\xff</key><string>x</string></dict>" + close) << E::NotUtf8 << 5;
        QTest::newRow("not UTF-8 in a text")
            << QByteArray(good + "<dict>\n<key>Note1</key><string>\xe6\x97</string></dict>" + close) << E::NotUtf8 << 5;
        // The long texts here and below put the fault after 80 plain characters, in case short and
        // long texts are scanned in different ways.
        QTest::newRow("not UTF-8 in a long text") << QByteArray(good + "<dict>\n<key>Note1</key><string>"
                                                                + QByteArray(80, 'x') + "\xc3</string></dict>" + close)
                                                  << E::NotUtf8 << 5;
        QTest::newRow("U+0001 in a short key")
            << QByteArray(good + "<dict>\n<key>Note1\x01</key><string>x</string></dict>" + close) << E::Malformed << 5;
        QTest::newRow("U+0001 in a long key")
            << QByteArray(good + "<dict>\n<key>" + QByteArray(40, 'k') + "\x01</key><string>x</string></dict>" + close)
            << E::Malformed << 5;
        QTest::newRow("U+0001 in a text")
            << QByteArray(good + "<dict>\n<key>Note1</key><string>\x01</string></dict>" + close) << E::Malformed << 5;
        QTest::newRow("U+001F in a long text") << QByteArray(good + "<dict>\n<key>Note1</key><string>"
                                                             + QByteArray(80, 'x') + "\x1F</string></dict>" + close)
                                               << E::Malformed << 5;
        QTest::newRow("U+FFFF in a text")
            << QByteArray(good + "<dict>\n<key>Note1</key><string>\xEF\xBF\xBF</string></dict>" + close) << E::Malformed
            << 5;
        QTest::newRow("reference to U+0001 in a text")
            << QByteArray(good + "<dict>\n<key>Note1</key><string>&#1;</string></dict>" + close) << E::Malformed << 5;
    }

    void streamedRecordsReportWhereTheyFail()
    {
        QFETCH(QByteArray, records);
        QFETCH(Plist::ReadError, code);
        QFETCH(int, line);
        // Names the key whose array is streamed. The callback that takes a QVariant ignores what
        // it gets; the one with the cursor goes through a record key by key and treats what is not
        // a string as a date, which fits the rows above. It does not look at failures itself: they
        // have to come out through the result of read().
        const Plist::StreamedArray streamed{QStringLiteral("Rows"),
                                            [](QVariant&&) {},
                                            [](Plist::Cursor& cursor) {
                                                QByteArrayView key;
                                                QString text;
                                                while (cursor.nextKey(&key)) {
                                                    if (cursor.valueKind() == Plist::Cursor::Kind::String)
                                                        cursor.readString(&text);
                                                    else
                                                        cursor.readDateMSecs();
                                                }
                                            },
                                            {}};
        const Plist::ReadResult read = Plist::read("<plist><dict><key>Rows</key>\n<array>\n" + records, &streamed);
        QVERIFY(!read);
        QCOMPARE(read.code, code);
        QCOMPARE(read.line, line);
    }

    // The accepted side of the limit that the deep nesting row exceeds. The start and end tags use
    // the same count, since a mismatch would fail as Malformed and not because of the depth.
    void deepButAllowedNestingReads()
    {
        QByteArray body;
        for (int i = 0; i < Plist::kMaxDepth - 1; ++i)
            body += "<array>";
        for (int i = 0; i < Plist::kMaxDepth - 1; ++i)
            body += "</array>";
        QVERIFY(Plist::read(document(body)));
    }

    void aDeviceThatFillsUpSaysWhy()
    {
        // Part of a piece taken, the rest offered again: the failure carries the reason.
        FillingDevice device(10);
        // Must end up holding the device's own error string, passed on unchanged by the writer.
        QString error;
        QVERIFY(!Plist::write(&device, QVariant(QStringLiteral("長一點的文字")), &error));
        // All the room was used before the write gave up, so the bytes that did fit were really
        // handed over.
        QCOMPARE(device.taken.size(), 10);
        QCOMPARE(error, QStringLiteral("No space left on device"));
        // With room for all of it, a piece taken in parts is all written.
        FillingDevice roomy(1 << 20);
        QVERIFY(Plist::write(&roomy, QVariant(QStringLiteral("長一點的文字")), &error));
        // The device form and the form that returns bytes must give the same output.
        QCOMPARE(roomy.taken, Plist::write(QVariant(QStringLiteral("長一點的文字"))));
    }

    void failingDeviceReportsAnError()
    {
        FullDevice device;
        QString error;
        QVERIFY(!Plist::write(&device, QVariant(qint64(1)), &error));
        // This buffer is not opened, so the reader has nothing to read from and must say so,
        // rather than treat it as an empty file, which would be ReadError::Empty.
        QBuffer unreadable;
        const Plist::ReadResult read = Plist::read(&unreadable);
        QVERIFY(!read);
        QCOMPARE(read.code, Plist::ReadError::CannotOpen);
    }

    void missingFileCannotBeOpened()
    {
        QTemporaryDir dir;
        const Plist::ReadResult read = Plist::readFile(dir.filePath(QStringLiteral("none.plist")));
        QVERIFY(!read);
        QCOMPARE(read.code, Plist::ReadError::CannotOpen);
        QVERIFY(!read.error.isEmpty());
        // Lines count from 1, so 0 means that the failure has no place in the file.
        QCOMPARE(read.line, 0);
    }

    void aLargeFileReadsAsItsBytesDo_data()
    {
        // Files of more than the few megabytes that are read ahead and given back at a
        // time: what was given back is read again for the line of a failure near the end.
        QTest::addColumn<QByteArray>("tail");
        // The one tail that completes the document. The others end in a fault on the second line
        // of the last record, so a line number that is off by one shows.
        QTest::newRow("whole") << QByteArray("</array></dict></plist>\n");
        QTest::newRow("bad date at the end") << QByteArray("<dict><key>Date</key>\n<date>soon</date></dict>");
        QTest::newRow("not UTF-8 at the end") << QByteArray("<dict><key>Note1</key>\n<string>\xff</string></dict>");
        QTest::newRow("cut at the end") << QByteArray("<dict><key>Note1</key>\n<string>早");
    }

    // The same bytes are read once from a file and once from memory. The rows give no expected
    // outcome: the read from memory is the measure, and the two must agree on success, code, line,
    // message and texts.
    void aLargeFileReadsAsItsBytesDo()
    {
        QFETCH(QByteArray, tail);
        QByteArray xml = "<plist><dict><key>Rows</key>\n<array>\n";
        // Grows to at least 12 MiB. A record is at most 107 bytes long, so this makes more than
        // 117,000 of them, enough for the count checked at the end.
        for (int i = 0; xml.size() < (12 << 20); ++i)
            xml += "<dict><key>Note1</key><string>第 " + QByteArray::number(i % 5000)
                 + " 筆</string><key>Date</key><date>2024-02-29T10:00:00Z</date></dict>\n";
        xml += tail;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("large.plist"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(xml) == xml.size());
        // Closed before the read so that no bytes are still waiting in QFile's buffer.
        file.close();
        QStringList fromFile, fromBytes;
        // Makes a receiver that appends the texts to the given list. It keeps only the pointer, so
        // the list must live until the read is over.
        const auto streamed = [](QStringList* texts) {
            return Plist::StreamedArray{QStringLiteral("Rows"),
                                        [](QVariant&&) {},
                                        [texts](Plist::Cursor& cursor) {
                                            QByteArrayView key;
                                            while (cursor.nextKey(&key)) {
                                                // A text is appended only if it was read without
                                                // failure, so a faulty last record must leave both
                                                // lists with the same texts.
                                                if (QString text; cursor.valueKind() == Plist::Cursor::Kind::String
                                                                  && cursor.readString(&text))
                                                    texts->append(text);
                                                else
                                                    cursor.readDateMSecs();
                                            }
                                        },
                                        {}};
        };
        // Kept in variables because the readers take a pointer to them.
        const Plist::StreamedArray intoFile = streamed(&fromFile), intoBytes = streamed(&fromBytes);
        const Plist::ReadResult read = Plist::readFile(path, &intoFile);
        const Plist::ReadResult expected = Plist::read(xml, &intoBytes);
        QCOMPARE(bool(read), bool(expected));
        QCOMPARE(read.code, expected.code);
        QCOMPARE(read.line, expected.line);
        QCOMPARE(read.error, expected.error);
        QCOMPARE(fromFile, fromBytes);
        // Two empty lists would also be equal, so this makes sure that the records really reached
        // the callback.
        QVERIFY(fromFile.size() > 100'000);
    }

    void aFileCutShortWhileReadIsRefused()
    {
        // Another program truncates the file in the middle of the read: the reader meets
        // the end, and the program goes on.
        QByteArray xml = "<plist><dict><key>Rows</key>\n<array>\n";
        // The records are 55 to 59 bytes long, so the file is over a megabyte and the cut below
        // removes nearly all of it.
        for (int i = 0; i < 20000; ++i)
            xml += "<dict><key>Note1</key><string>早餐 " + QByteArray::number(i) + "</string></dict>\n";
        xml += "</array></dict></plist>\n";
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("cut.plist"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(xml) == xml.size());
        file.close();
        int rows = 0;
        const Plist::StreamedArray streamed{QStringLiteral("Rows"),
                                            [](QVariant&&) {},
                                            [&rows, &path](Plist::Cursor& cursor) {
                                                // The cut is made from inside the callback, while
                                                // the read is under way. The head is 37 bytes and
                                                // the first ten records are 55 each, so the tenth
                                                // ends at byte 587 and the new end at 8192 still
                                                // lies ahead, after about 145 records.
                                                if (++rows == 10)
                                                    QFile::resize(path, 8192);
                                                QByteArrayView key;
                                                QString text;
                                                while (cursor.nextKey(&key))
                                                    cursor.readString(&text);
                                            },
                                            {}};
        // Must come back with a result instead of crashing, although the file is shorter than it
        // was when it was opened.
        const Plist::ReadResult read = Plist::readFile(path, &streamed);
        QVERIFY(!read);
        QCOMPARE(read.code, Plist::ReadError::Malformed);
        // A loose bound on purpose of the check: records read ahead before the cut may still
        // arrive, so no exact number is expected.
        QVERIFY2(rows < 20000, "the rows past the cut were not read");
        // The file as it is now reads as cut short, like any other.
        QCOMPARE(Plist::readFile(path).code, Plist::ReadError::Malformed);
    }

    void failedFileWriteKeepsTheOldFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("keep.plist"));
        QVERIFY(Plist::writeFile(path, QVariant(QStringLiteral("old"))));
        QString error;
        // The directory named missing does not exist, so the file cannot be created there.
        QVERIFY(!Plist::writeFile(dir.filePath(QStringLiteral("missing/x.plist")), QVariant(1), &error));
        QVERIFY(!error.isEmpty());
        SaveError failure;
        QVERIFY(!Plist::writeFile(dir.filePath(QStringLiteral("missing/x.plist")), QVariant(1), &failure));
        QCOMPARE(failure.kind, SaveError::Kind::CannotWrite);
        // The two forms of writeFile() must give the same text for the same failure, whether it
        // goes into a QString or a SaveError.
        QCOMPARE(failure.detail, error);
        QCOMPARE(Plist::readFile(path).value->toString(), QStringLiteral("old"));
    }

    void readsWhatPlistlibWrites()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("python.plist"));
        // execute() waits for the script and returns its exit code, or a negative number if
        // python3 crashes or cannot be started. A machine without python3 therefore fails here and
        // not at the read below.
        QCOMPARE(QProcess::execute(QStringLiteral("python3"), {interopScript(), QStringLiteral("write"), path}), 0);
        const Plist::ReadResult read = Plist::readFile(path);
        QVERIFY2(read, qPrintable(read.error));
        const QString difference = plistDifference(*read.value, referenceValue());
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    // The other direction: the script reads the file, compares it with its own copy of the values
    // and reports the outcome as its exit code.
    void plistlibReadsWhatWeWrite()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("ours.plist"));
        QVERIFY(Plist::writeFile(path, referenceValue()));
        QProcess python;
        python.start(QStringLiteral("python3"), {interopScript(), QStringLiteral("check"), path});
        // Also false if python3 could not be started or takes longer than the default 30 seconds.
        // The exit code means something only after this.
        QVERIFY(python.waitForFinished());
        // What the script printed becomes the failure message.
        QVERIFY2(python.exitCode() == 0, python.readAllStandardOutput().constData());
    }
};

// Runs with a QCoreApplication, so no display is needed; the event loop support is still there for
// QProcess. The moc include below has to stay because the Q_OBJECT class is defined in a source
// file and not in a header.
QTEST_GUILESS_MAIN(TestPlist)
#include "tst_plist.moc"
