// The e-invoice QR texts read into invoices: the fixed fields, the three encodings of the
// item names, the right code's further items and the faults of codes that are not invoices.
#include "online/einvoice.h"
#include "support/einvoice_texts.h"

#include <QTest>

using Items = QList<std::tuple<QString, QByteArray, QByteArray>>;

// Feeds made-up code texts to the e-invoice reader and compares the resulting invoice or error
// text. readLeftCode() is tested with a single left code; read() takes all codes found in a
// picture, picks out the invoice's and joins their items. A result tests true when it holds an
// invoice, so each test checks it before using read.invoice, and a failure prints the reader's own
// error. The texts come from leftCode(), rightCode() and invoiceHeader(), whose parameters let a
// row spoil one field at a time.
class TestEInvoice final : public QObject {
    Q_OBJECT

private slots:
    void fixedFields()
    {
        const EInvoiceText::Result read = EInvoiceText::readLeftCode(leftCode({{QStringLiteral("咖啡"), "1", "150"}}));
        QVERIFY2(read, qPrintable(read.error));
        const EInvoice& invoice = *read.invoice;
        QCOMPARE(invoice.number, QStringLiteral("AB12345678"));
        // The date field counts years from 1911: 1130615 is year 113 + 1911 = 2024, June 15.
        QCOMPARE(invoice.date, QDate(2024, 6, 15));
        QCOMPARE(invoice.randomCode, QStringLiteral("4821"));
        // Amounts are eight hexadecimal digits: 0000008F is 8 × 16 + 15 = 143, and 00000096 is 9 ×
        // 16 + 6 = 150.
        QCOMPARE(invoice.salesAmount, 143);
        QCOMPARE(invoice.totalAmount, 150);
        QCOMPARE(invoice.buyer, QStringLiteral("00000000"));
        QCOMPARE(invoice.seller, QStringLiteral("24549210"));
        QCOMPARE(invoice.itemsOnInvoice, 1);
    }

    void items_data()
    {
        QTest::addColumn<int>("encoding");
        QTest::addColumn<Items>("items");
        const Items one{{QStringLiteral("珍珠奶茶（大）"), "1", "65"}};
        // Covers a fractional price and a negative one, as a discount line has.
        const Items several{{QStringLiteral("鮮乳"), "2", "89.5"},
                            {QStringLiteral("吐司"), "1", "45"},
                            {QStringLiteral("折價"), "1", "-10"}};
        // Encoding 0 is Big5, 1 is UTF-8 and 2 is Base64. Both item lists run through each, which
        // gives six rows.
        for (int encoding : {0, 1, 2}) {
            QTest::addRow("one item, encoding %d", encoding) << encoding << one;
            QTest::addRow("several items, encoding %d", encoding) << encoding << several;
        }
        QTest::newRow("no items") << 1 << Items{};
    }
    void items()
    {
        QFETCH(int, encoding);
        // The alias Items is needed here: the commas in the full type would split the macro's
        // arguments.
        QFETCH(Items, items);
        const EInvoiceText::Result read = EInvoiceText::readLeftCode(leftCode(items, encoding));
        QVERIFY2(read, qPrintable(read.error));
        QCOMPARE(read.invoice->encoding, encoding);
        // The sizes must match before the loop, which indexes the read items by the expected
        // count.
        QCOMPARE(read.invoice->items.size(), items.size());
        for (qsizetype i = 0; i < items.size(); ++i) {
            const auto& [name, quantity, price] = items.at(i);
            // The name must come back as the same text whichever encoding carried it. The extra
            // parentheses keep the macro from splitting the braces at their commas.
            QCOMPARE(read.invoice->items.at(i), (EInvoiceItem{name, quantity.toDouble(), price.toDouble()}));
        }
    }

    // A header alone is an invoice too: some printers write no items.
    void headerOnly()
    {
        const EInvoiceText::Result read = EInvoiceText::readLeftCode(invoiceHeader());
        QVERIFY2(read, qPrintable(read.error));
        QVERIFY(read.invoice->items.isEmpty());
    }

    void faults_data()
    {
        // Each row spoils one thing in an otherwise valid code. The error column holds a fragment
        // of the expected message, enough to tell which check refused the text.
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("error");
        const Items item{{QStringLiteral("咖啡"), "1", "150"}};
        QTest::newRow("web address") << QByteArray("https://www.einvoice.nat.gov.tw/")
                                     << QStringLiteral("不是電子發票");
        QTest::newRow("lower-case letters")
            << leftCode(item, 1, -1, invoiceHeader("ab12345678")) << QStringLiteral("不是電子發票");
        QTest::newRow("too short") << invoiceHeader().left(60) << QStringLiteral("太短");
        // Reads as year 113, month 13, day 15. The message quotes the field as it stood in the
        // code.
        QTest::newRow("month 13") << leftCode(item, 1, -1, invoiceHeader("AB12345678", "1131315"))
                                  << QStringLiteral("發票日期「1131315」");
        QTest::newRow("30 February") << leftCode(item, 1, -1, invoiceHeader("AB12345678", "1130230"))
                                     << QStringLiteral("發票日期「1130230」");
        QTest::newRow("year 0") << leftCode(item, 1, -1, invoiceHeader("AB12345678", "0000101"))
                                << QStringLiteral("發票日期「0000101」");
        // The fourth character is the letter O, not a zero.
        QTest::newRow("date with a letter")
            << leftCode(item, 1, -1, invoiceHeader("AB12345678", "113O615")) << QStringLiteral("發票日期");
        QTest::newRow("sales not hex") << leftCode(item, 1, -1, invoiceHeader("AB12345678", "1130615", "0000008G"))
                                       << QStringLiteral("銷售額「0000008G」不是十六進位");
        // A number parser that accepts a sign would read this as -150, so the field has to be
        // refused for not being purely hexadecimal digits.
        QTest::newRow("total not hex") << leftCode(item, 1, -1,
                                                   invoiceHeader("AB12345678", "1130615", "0000008F", "-0000096"))
                                       << QStringLiteral("總計額「-0000096」不是十六進位");
        QTest::newRow("seller not digits")
            << leftCode(item, 1, -1, invoiceHeader("AB12345678", "1130615", "0000008F", "00000096", "2454921X"))
            << QStringLiteral("賣方統一編號");
        QTest::newRow("encoding 3") << leftCode(item, 3) << QStringLiteral("文字編碼「3」");
        // The text stops after the first count, so the encoding needed to read any name is not
        // there.
        QTest::newRow("encoding missing")
            << QByteArray(invoiceHeader() + ":**********:1") << QStringLiteral("少了品項數或文字編碼");
        QTest::newRow("no colon after the header")
            << QByteArray(invoiceHeader() + "X:1:1:1") << QStringLiteral("少了「:」");
        QTest::newRow("Base64 name that is not Base64")
            << QByteArray(invoiceHeader() + ":**********:1:1:2:咖啡!:1:150") << QStringLiteral("不是 Base64");
        // The code declares encoding 1 while the name's bytes are Big5, which do not decode as
        // UTF-8.
        QTest::newRow("UTF-8 name in Big5")
            << QByteArray(invoiceHeader() + ":**********:1:1:1:" + encodedName(QStringLiteral("咖啡"), 0) + ":1:150")
            << QStringLiteral("不是 UTF-8");
        // The message names the item by its decoded name, so the user can find it on the invoice.
        QTest::newRow("quantity not a number")
            << leftCode({{QStringLiteral("咖啡"), "one", "150"}}) << QStringLiteral("「咖啡」的數量或單價不是數字");
    }
    void faults()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, error);
        // Goes through read() with a list of one code, so texts that are not invoices at all are
        // covered too.
        const EInvoiceText::Result read = EInvoiceText::read({text});
        QVERIFY(!read);
        QVERIFY2(read.error.contains(error), qPrintable(read.error));
    }

    // The codes of one picture: the right code's items follow the left code's in the left
    // code's encoding, whatever order the codes were found in; other codes are passed over.
    void codesOfAPicture_data()
    {
        QTest::addColumn<QList<QByteArray>>("codes");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("error");
        // One item here and two in the right code make the 3 passed for the whole invoice. Both
        // use encoding 0, as the right code carries no encoding of its own.
        const QByteArray left = leftCode({{QStringLiteral("鮮乳"), "1", "89"}}, 0, 3);
        const QByteArray right = rightCode({{QStringLiteral("吐司"), "1", "45"}, {QStringLiteral("蛋"), "10", "6"}}, 0);
        const QByteArray web = "https://example.com/";
        const QStringList all{QStringLiteral("鮮乳"), QStringLiteral("吐司"), QStringLiteral("蛋")};
        QTest::newRow("left then right") << QList<QByteArray>{left, right} << all << QString();
        QTest::newRow("right then left") << QList<QByteArray>{right, left} << all << QString();
        QTest::newRow("with a web address") << QList<QByteArray>{web, left, right} << all << QString();
        // A right code with nothing after its "**" mark is valid and adds no items.
        QTest::newRow("empty right code")
            << QList<QByteArray>{left, "**"} << QStringList{QStringLiteral("鮮乳")} << QString();
        QTest::newRow("no code") << QList<QByteArray>{} << QStringList{} << QStringLiteral("找不到 QR 碼");
        QTest::newRow("only a web address")
            << QList<QByteArray>{web} << QStringList{} << QStringLiteral("不是電子發票");
        QTest::newRow("only the right code")
            << QList<QByteArray>{right} << QStringList{} << QStringLiteral("只讀到電子發票右邊的 QR 碼");
        // The left code is good by itself, but a fault in the right code fails the whole invoice
        // instead of yielding a partial item list.
        QTest::newRow("faulty right code")
            << QList<QByteArray>{left, QByteArray("**" + encodedName(QStringLiteral("吐司"), 0) + ":x:45")}
            << QStringList{} << QStringLiteral("數量或單價不是數字");
    }
    void codesOfAPicture()
    {
        QFETCH(QList<QByteArray>, codes);
        QFETCH(QStringList, names);
        QFETCH(QString, error);
        const EInvoiceText::Result read = EInvoiceText::read(codes);
        // A non-empty error column means the reading must fail; the test stops there, as no
        // invoice exists to take names from.
        if (!error.isEmpty()) {
            QVERIFY(!read);
            QVERIFY2(read.error.contains(error), qPrintable(read.error));
            return;
        }
        QVERIFY2(read, qPrintable(read.error));
        QStringList got;
        for (const EInvoiceItem& item : read.invoice->items)
            got.append(item.name);
        // Compares the order as well as the names: the left code's items come first even when the
        // right code was found first.
        QCOMPARE(got, names);
    }

    void recordTexts()
    {
        EInvoice invoice;
        // No items give an empty summary, one item gives its name, and from two on the summary is
        // a count.
        QCOMPARE(EInvoiceText::itemSummary(invoice), QString());
        invoice.items = {{QStringLiteral("鮮乳"), 2, 89.5}};
        QCOMPARE(EInvoiceText::itemSummary(invoice), QStringLiteral("鮮乳"));
        invoice.items.append({QStringLiteral("吐司"), 1, 45});
        QCOMPARE(EInvoiceText::itemSummary(invoice), QStringLiteral("2 項"));
        // One line per item without a newline at the end; numbers are written without needless
        // decimals, 89.5 and 45.
        QCOMPARE(EInvoiceText::itemLines(invoice), QStringLiteral("鮮乳 2 × 89.5\n吐司 1 × 45"));
    }
};

// The reader works on text alone, so a core application without a display is enough.
QTEST_GUILESS_MAIN(TestEInvoice)
#include "tst_einvoice.moc"
