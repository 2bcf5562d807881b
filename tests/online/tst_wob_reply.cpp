// Replies of the web bookkeeping service, read as they come from the network.
#include "online/wob_reply.h"

#include <QTest>
#include <QTimeZone>

namespace {

// Wraps a root element in a complete property list document, so a test states just the part that
// matters to it. The adjacent literals join into one string at compile time, and `root` is
// appended to that.
QByteArray document(const QByteArray& root)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n"
         + root + "\n</plist>\n";
}

// A reply of one row: a valid record whose keys `replaced` changes (an empty value removes
// the key).
QByteArray oneRow(const QList<std::pair<QByteArray, QByteArray>>& replaced)
{
    // A list of pairs and not a map: the keys are written in this order, and the tests that change
    // nothing rely on these very values.
    QList<std::pair<QByteArray, QByteArray>> keys = {
        {"Date", "<date>2026-12-05T04:00:00Z</date>"},
        {"Account1", "<string>E-交通</string>"},
        {"Account2", "<string>A-現金</string>"},
        {"Amount", "<real>120.5</real>"},
        {"Note1", "<string>捷運</string>"},
        {"Note2", "<string>上班</string>"},
        {"PayNum", "<string>AB12345678</string>"},
    };
    for (const auto& [key, value] : replaced) {
        bool found = false;
        for (auto& entry : keys) {
            if (entry.first == key) {
                // Replacing in place keeps the key's position. The search runs on after a hit,
                // which does no harm because the names in the list differ.
                entry.second = value;
                found = true;
            }
        }
        // A key the valid record lacks goes to the end. Without this branch a test that adds a new
        // key would quietly send the unchanged row.
        if (!found)
            keys.append({key, value});
    }
    QByteArray dict = "<dict>";
    for (const auto& [key, value] : keys) {
        // Key and value are left out together. A <key> without a value after it would break the
        // dictionary itself, and the test would then meet a failed reply instead of a row without
        // that key.
        if (!value.isEmpty())
            dict += "<key>" + key + "</key>" + value;
    }
    return document("<array>" + dict + "</dict></array>");
}

using Keys = QList<std::pair<QByteArray, QByteArray>>;

}  // namespace

// Lets the enum be a column of test data, since addColumn and QFETCH pass values through Qt's
// meta-type system. The macro has to stand outside the namespaces and ahead of the first such use.
Q_DECLARE_METATYPE(WobReply::Kind)

class TestWobReply final : public QObject {
    Q_OBJECT

private slots:
    // The two words are matched exactly. A trailing line break or another case turns the answer
    // into Failure, so trimming or case folding in readClear would break these rows.
    void clear_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<WobReply::Kind>("kind");
        QTest::newRow("done") << QByteArray("Done") << WobReply::Kind::Done;
        QTest::newRow("stop") << QByteArray("Stop") << WobReply::Kind::Stop;
        QTest::newRow("done and a line break") << QByteArray("Done\n") << WobReply::Kind::Failure;
        QTest::newRow("lower case") << QByteArray("done") << WobReply::Kind::Failure;
        // No body at all counts as a failure, not as a silent success.
        QTest::newRow("empty") << QByteArray() << WobReply::Kind::Failure;
        QTest::newRow("error page") << QByteArray("<html>500</html>") << WobReply::Kind::Failure;
    }
    void clear()
    {
        QFETCH(QByteArray, body);
        QFETCH(WobReply::Kind, kind);
        QCOMPARE(WobReply::readClear(body), kind);
    }

    // What the whole of a download reply is.
    void download_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<WobReply::Kind>("kind");
        QTest::addColumn<int>("rows");
        // Stop arrives as bare text, not as a property list, so it has to be recognised before the
        // body is parsed as XML.
        QTest::newRow("stop") << QByteArray("Stop") << WobReply::Kind::Stop << 0;
        QTest::newRow("stop and a line break") << QByteArray("Stop\n") << WobReply::Kind::Failure << 0;
        // An empty array is a successful answer with nothing in it. It must stay distinct from
        // Failure, which has zero rows too.
        QTest::newRow("no records") << document("<array/>") << WobReply::Kind::Records << 0;
        QTest::newRow("a record") << oneRow({}) << WobReply::Kind::Records << 1;
        QTest::newRow("wrong password") << QByteArray("Error") << WobReply::Kind::Failure << 0;
        QTest::newRow("dictionary root") << document("<dict><key>a</key><string>b</string></dict>")
                                         << WobReply::Kind::Failure << 0;
        QTest::newRow("number root") << document("<integer>3</integer>") << WobReply::Kind::Failure << 0;
        // The first 300 bytes end inside the record's dictionary, ahead of the closing tags.
        // Nothing read up to that point may be handed out as a row.
        QTest::newRow("cut short") << oneRow({}).left(300) << WobReply::Kind::Failure << 0;
        // 0xA5 is a continuation byte and can not begin a character in UTF-8, the encoding the
        // document declares.
        QTest::newRow("not UTF-8") << document("<array><dict><key>Note1</key><string>\xA5\xE6</string></dict></array>")
                                   << WobReply::Kind::Failure << 0;
        QTest::newRow("element no dictionary")
            << document("<array><string>x</string></array>") << WobReply::Kind::Failure << 0;
        // An account of the wrong type fails the whole reply, whereas an absent account, or a date
        // or amount of the wrong type, costs just its own row, as rowChecks_data shows.
        QTest::newRow("account no text") << oneRow({{"Account1", "<integer>1</integer>"}}) << WobReply::Kind::Failure
                                         << 0;
        QTest::newRow("note no text") << oneRow({{"Note2", "<array/>"}}) << WobReply::Kind::Failure << 0;
        // An invoice number made of digits alone is still refused when it comes as an integer; it
        // is not converted to text.
        QTest::newRow("invoice no text") << oneRow({{"PayNum", "<integer>12345678</integer>"}})
                                         << WobReply::Kind::Failure << 0;
        QTest::newRow("entity") << QByteArray("<?xml version=\"1.0\"?><!DOCTYPE plist [<!ENTITY x SYSTEM "
                                              "\"file:///etc/passwd\">]><plist><array><string>&x;</string></array>"
                                              "</plist>")
                                << WobReply::Kind::Failure << 0;
    }
    void download()
    {
        QFETCH(QByteArray, body);
        QFETCH(WobReply::Kind, kind);
        QFETCH(int, rows);
        const WobReply::Download read = WobReply::readDownload(body);
        QCOMPARE(read.kind, kind);
        QCOMPARE(read.rows.size(), rows);
        // A failure has to say something in `detail`. The other kinds are not checked for it.
        if (kind == WobReply::Kind::Failure)
            QVERIFY(!read.detail.isEmpty());
    }

    void tooLarge()
    {
        QByteArray body = oneRow({});
        // White space after the root element is legal XML, so the document stays well formed and
        // only its size can make it fail. The body exceeds kMaxReplyBytes by the length of the
        // record.
        body.append(QByteArray(WobReply::kMaxReplyBytes, ' '));
        QCOMPARE(WobReply::readDownload(body).kind, WobReply::Kind::Failure);
    }

    void validRow()
    {
        const WobReply::Download read = WobReply::readDownload(oneRow({}));
        // The size is compared first because first() needs a non-empty list; a failed QCOMPARE
        // leaves the function here.
        QCOMPARE(read.rows.size(), 1);
        const DownRow& row = read.rows.first();
        QCOMPARE(row.state, DownRow::State::Valid);
        QVERIFY(row.selected);
        // QDateTime compares moments, not clock readings, so this holds whether the row keeps the
        // date in UTC or in local time.
        QCOMPARE(row.date, QDateTime(QDate(2026, 12, 5), QTime(4, 0), QTimeZone::utc()));
        QCOMPARE(row.account1, QStringLiteral("E-交通"));
        QCOMPARE(row.amount, 120.5);
        // The two notes come back as one text with a line break between them.
        QCOMPARE(row.note(), QStringLiteral("捷運\n上班"));
        // value_or keeps a missing number from being dereferenced; it would show up as a plain
        // mismatch.
        QCOMPARE(row.payNum.value_or(QString()), QStringLiteral("AB12345678"));
    }

    // Rows that can not become records are listed, marked "錯誤" with the reason, and not ticked.
    void rowChecks_data()
    {
        QTest::addColumn<Keys>("keys");
        QTest::addColumn<QString>("reason");
        // An empty reason stands for a valid row; rowChecks derives the expected state and tick
        // from it.
        const QString ok;
        QTest::newRow("as sent") << Keys{} << ok;
        QTest::newRow("integer amount") << Keys{{"Amount", "<integer>120</integer>"}} << ok;
        // Empty values make oneRow leave these keys out, so this row shows that all three are
        // optional.
        QTest::newRow("no notes, no invoice") << Keys{{"Note1", ""}, {"Note2", ""}, {"PayNum", ""}} << ok;
        QTest::newRow("a liability pays") << Keys{{"Account2", "<string>L-信用卡</string>"}} << ok;
        QTest::newRow("an asset receives") << Keys{{"Account1", "<string>A-銀行</string>"}} << ok;
        // I- is a known category, so the text differs from the one for a missing prefix: the
        // second account must be an asset or a liability.
        QTest::newRow("income pays") << Keys{{"Account2", "<string>I-薪資</string>"}}
                                     << QStringLiteral("科目2「I-薪資」不是資產或負債科目");
        QTest::newRow("equity") << Keys{{"Account2", "<string>Equity</string>"}}
                                << QStringLiteral("科目2「Equity」沒有類別（A-、L-、I-、E-）");
        // Account1 becomes equal to the Account2 of the valid record. Both pass the prefix checks,
        // which leaves the equality as the sole reason.
        QTest::newRow("same accounts") << Keys{{"Account1", "<string>A-現金</string>"}}
                                       << QStringLiteral("科目1與科目2相同");
        QTest::newRow("no prefix") << Keys{{"Account1", "<string>交通</string>"}}
                                   << QStringLiteral("科目1「交通」沒有類別（A-、L-、I-、E-）");
        QTest::newRow("unknown prefix") << Keys{{"Account1", "<string>X-交通</string>"}}
                                        << QStringLiteral("科目1「X-交通」沒有類別（A-、L-、I-、E-）");
        QTest::newRow("prefix only") << Keys{{"Account2", "<string>A-</string>"}}
                                     << QStringLiteral("科目2「A-」沒有名稱");
        QTest::newRow("no first account") << Keys{{"Account1", ""}} << QStringLiteral("沒有科目1");
        QTest::newRow("no second account") << Keys{{"Account2", ""}} << QStringLiteral("沒有科目2");
        QTest::newRow("no date") << Keys{{"Date", ""}} << QStringLiteral("沒有日期");
        QTest::newRow("zero date") << Keys{{"Date", "<date>0000-00-00T00:00:00Z</date>"}} << QStringLiteral("沒有日期");
        // A date sent as text is reported as missing, although the text itself could be read as a
        // date.
        QTest::newRow("date as text") << Keys{{"Date", "<string>2026-12-05</string>"}} << QStringLiteral("沒有日期");
        QTest::newRow("no amount") << Keys{{"Amount", ""}} << QStringLiteral("金額不是數字");
        QTest::newRow("amount as text") << Keys{{"Amount", "<string>120</string>"}} << QStringLiteral("金額不是數字");
        // A boolean must not pass as the number 1.
        QTest::newRow("amount true") << Keys{{"Amount", "<true/>"}} << QStringLiteral("金額不是數字");
        // Both the date and the first account are wrong here. The reason names the date, so the
        // date check has to run ahead of the account check.
        QTest::newRow("first failure named")
            << Keys{{"Date", ""}, {"Account1", "<string>交通</string>"}} << QStringLiteral("沒有日期");
    }
    void rowChecks()
    {
        QFETCH(Keys, keys);
        QFETCH(QString, reason);
        const WobReply::Download read = WobReply::readDownload(oneRow(keys));
        QCOMPARE(read.kind, WobReply::Kind::Records);
        QCOMPARE(read.rows.size(), 1);
        const bool valid = reason.isEmpty();
        // A bad row leaves the reply's kind at Records; the error stays with the row.
        QCOMPARE(read.rows.first().state, valid ? DownRow::State::Valid : DownRow::State::Error);
        QCOMPARE(read.rows.first().selected, valid);
        QCOMPARE(read.rows.first().reason, reason);
    }

    // Only real <date> elements of year 0 are read as the missing date; texts that merely
    // look like one are kept.
    void zeroDateOnlyInElements()
    {
        // The zero date stands here in three places: in a comment, in CDATA and in a real element.
        // A plain search and replace over the bytes would also alter the note.
        const QByteArray body = document("<array><dict>"
                                         "<!-- <date>0000-01-01T00:00:00Z</date> -->"
                                         "<key>Note1</key><string><![CDATA[<date>0000-01-01</date>]]></string>"
                                         "<key>Date</key><date>0000-00-00T00:00:00Z</date>"
                                         "</dict><dict><key>Date</key><date>2026-01-01T00:00:00Z</date></dict>"
                                         "</array>");
        const WobReply::Download read = WobReply::readDownload(body);
        QCOMPARE(read.kind, WobReply::Kind::Records);
        QCOMPARE(read.rows.size(), 2);
        QCOMPARE(read.rows.at(0).note1, QStringLiteral("<date>0000-01-01</date>"));
        QVERIFY(!read.rows.at(0).date.isValid());
        // The zero date of the first row must not affect the date of the next one.
        QVERIFY(read.rows.at(1).date.isValid());
    }
};

// These tests need no window, so the generated main() makes a QCoreApplication. The moc file is
// included below it because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestWobReply)
#include "tst_wob_reply.moc"
