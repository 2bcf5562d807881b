// Receipt photos read into e-invoices: codes made here from known texts, drawn as a receipt
// prints them, photographed larger, smaller or at a slant; pictures with no code or another
// code; and kelvaro-cli scan-invoice over such files.
#include "online/invoice_photo.h"
#include "online/qr_codes.h"
#include "support/einvoice_texts.h"
#include "support/qr_pictures.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <zlib.h>

namespace {

using Items = QList<std::tuple<QString, QByteArray, QByteArray>>;

// Together the two lists come to 2 × 89 + 45 + 10 × 6 + 2 = 285, while the invoice's total is 150.
// The tests can therefore tell a total read from the header from one summed over the items.
const Items kLeftItems{{QStringLiteral("鮮乳"), "2", "89"}, {QStringLiteral("吐司"), "1", "45"}};
const Items kRightItems{{QStringLiteral("雞蛋"), "10", "6"}, {QStringLiteral("購物袋"), "1", "2"}};

// The left code is told there are 4 items although it carries only 2; the other 2 are in the right
// code. Both codes must use the same encoding.
QImage receipt(int encoding = 1, int module = 4)
{
    return receiptPicture({leftCode(kLeftItems, encoding, 4), rightCode(kRightItems, encoding)}, module);
}

// A PNG whose header claims `width` × `height` pixels and that holds no image data.
QByteArray pngClaiming(quint32 width, quint32 height)
{
    // An IHDR chunk holds 13 bytes: width and height in four bytes each, then five single bytes.
    // The last three stay 0, for standard compression, standard filtering and no interlacing.
    QByteArray header(13, 0);
    qToBigEndian(width, header.data());
    qToBigEndian(height, header.data() + 4);
    header[8] = 8;  // bit depth
    header[9] = 6;  // RGBA
    const QByteArray chunk = "IHDR" + header;
    QByteArray length(4, 0);
    qToBigEndian(quint32(13), length.data());
    QByteArray crc(4, 0);
    // The checksum covers the chunk's type and data but not its length. It has to be right, or a
    // reader could refuse the file as damaged before it looks at the size.
    qToBigEndian(quint32(crc32(0, reinterpret_cast<const Bytef*>(chunk.constData()), uInt(chunk.size()))), crc.data());
    // The signature is 8 bytes long. The escape \x89 ends before the P, since P is no hexadecimal
    // digit.
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + length + chunk + crc;
}

// Keeps the order of the items, so a comparison also shows that the left code's items come before
// the right code's.
QStringList names(const EInvoice& invoice)
{
    QStringList out;
    for (const EInvoiceItem& item : invoice.items)
        out.append(item.name);
    return out;
}

}  // namespace

// The tests climb through the layers: findQrCodes on raw grey pixels, scanInvoiceImage on a
// picture in memory, and the command line on files.
class TestInvoicePhoto final : public QObject {
    Q_OBJECT

private slots:
    // Each code's bytes come back as they were written: Big5 stays Big5.
    void codesComeBackByteForByte()
    {
        const QByteArray left = leftCode(kLeftItems, 0, 4);
        const QByteArray right = rightCode(kRightItems, 0);
        // findQrCodes takes one byte per pixel. The line length is passed separately because
        // QImage pads each line to a multiple of four bytes: a picture 701 pixels wide has lines
        // of 704 bytes.
        const QImage grey = receiptPicture({left, right}).convertToFormat(QImage::Format_Grayscale8);
        QList<QByteArray> codes = findQrCodes(grey.constBits(), grey.width(), grey.height(), int(grey.bytesPerLine()));
        // The order in which codes are found is not part of the promise, so both lists are sorted
        // before they are compared. A code found twice would still fail.
        std::sort(codes.begin(), codes.end());
        QList<QByteArray> written{left, right};
        std::sort(written.begin(), written.end());
        QCOMPARE(codes, written);
    }

    // Each row shows the same invoice, so photos() can hold one set of expected values; only the
    // picture and the encoding change.
    void photos_data()
    {
        QTest::addColumn<QImage>("photo");
        QTest::addColumn<int>("encoding");
        for (int encoding : {0, 1, 2})
            QTest::addRow("encoding %d", encoding) << receipt(encoding) << encoding;
        // Keeping the aspect ratio fits the picture inside 2400 × 1200 without stretching the
        // codes.
        QTest::newRow("photographed large")
            << receipt(1, 4).scaled(2400, 1200, Qt::KeepAspectRatio, Qt::SmoothTransformation) << 1;
        QTest::newRow("photographed small") << receipt(1, 6).scaledToWidth(700, Qt::SmoothTransformation) << 1;
        QTest::newRow("at a slant") << turned(receipt(1, 5), 17) << 1;
        QTest::newRow("upside down") << turned(receipt(2, 4), 180) << 2;
        // Turning and scaling both smear the edges of the squares, here combined with the Big5
        // encoding.
        QTest::newRow("turned and scaled")
            << turned(receipt(0, 5), -35).scaledToWidth(1500, Qt::SmoothTransformation) << 0;
    }
    void photos()
    {
        QFETCH(QImage, photo);
        QFETCH(int, encoding);
        const EInvoiceText::Result read = scanInvoiceImage(photo);
        // Has to come before the comparisons, which dereference read.invoice; on failure it prints
        // the reader's own reason.
        QVERIFY2(read, qPrintable(read.error));
        QCOMPARE(read.invoice->number, QStringLiteral("AB12345678"));
        QCOMPARE(read.invoice->date, QDate(2024, 6, 15));
        QCOMPARE(read.invoice->totalAmount, 150);
        QCOMPARE(read.invoice->encoding, encoding);
        QCOMPARE(names(*read.invoice), (QStringList{QStringLiteral("鮮乳"), QStringLiteral("吐司"),
                                                    QStringLiteral("雞蛋"), QStringLiteral("購物袋")}));
    }

    // The expected texts are only parts of the messages, so the wording around them may change.
    void noInvoice_data()
    {
        QTest::addColumn<QImage>("photo");
        QTest::addColumn<QString>("error");
        // A new QImage has undefined pixels until it is filled; without fill() the blank picture
        // could hold anything.
        QImage blank(800, 600, QImage::Format_RGB32);
        blank.fill(Qt::white);
        QTest::newRow("no code") << blank << QStringLiteral("找不到 QR 碼");
        QTest::newRow("web address") << receiptPicture({"https://www.example.com.tw/menu"})
                                     << QStringLiteral("不是電子發票");
        // The code is readable and is an invoice, but its encoding 5 is none of 0, 1 and 2. The
        // message has to name that value instead of calling the picture no invoice.
        QTest::newRow("faulty invoice") << receiptPicture({leftCode(kLeftItems, 5)}) << QStringLiteral("文字編碼「5」");
        QTest::newRow("no picture") << QImage() << QStringLiteral("圖片是空的");
    }
    void noInvoice()
    {
        QFETCH(QImage, photo);
        QFETCH(QString, error);
        const EInvoiceText::Result read = scanInvoiceImage(photo);
        QVERIFY(!read);
        QVERIFY2(read.error.contains(error), qPrintable(read.error));
    }

    // Files as the user gives them: a photo, a file that is no picture, one that is not there.
    void commandLine()
    {
        QTemporaryDir dir;
        // The Chinese name also checks that a path survives the way into the program's arguments
        // and back out in its JSON.
        const QString photo = dir.filePath(QStringLiteral("發票.jpg"));
        // JPEG loses detail at sharp edges, so this also covers codes that are no longer pure
        // black and white.
        QVERIFY(receipt(0, 5).save(photo, "JPEG", 90));
        const QString noCode = dir.filePath(QStringLiteral("blank.png"));
        QImage blank(300, 300, QImage::Format_RGB32);
        blank.fill(Qt::white);
        QVERIFY(blank.save(noCode));
        // The name ends in .png but the content is text, so the error has to come from the
        // content.
        const QString text = dir.filePath(QStringLiteral("notes.png"));
        QFile file(text);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a picture");
        file.close();
        const QString huge = dir.filePath(QStringLiteral("huge.png"));
        QFile hugeFile(huge);
        QVERIFY(hugeFile.open(QIODevice::WriteOnly));
        // At four bytes a pixel, 100000 × 100000 would take 40 GB. The size has to be refused from
        // the header alone.
        hugeFile.write(pngClaiming(100000, 100000));
        hugeFile.close();

        // Adds to lines without clearing it, so callers clear the list between runs. The output is
        // one JSON object per line; the empty piece after the last line break is skipped.
        const auto run = [](const QStringList& args, QList<QJsonObject>* lines) {
            QProcess cli;
            cli.start(QStringLiteral(KELVARO_CLI), QStringList{QStringLiteral("scan-invoice")} + args);
            cli.waitForFinished(30000);
            for (const QByteArray& line : cli.readAllStandardOutput().split('\n')) {
                if (!line.isEmpty())
                    lines->append(QJsonDocument::fromJson(line).object());
            }
            return cli.exitCode();
        };
        QList<QJsonObject> out;
        // The exit code is 0 when each file gave an invoice, 1 when at least one did not, and 2
        // when no file was named.
        QCOMPARE(run({photo}, &out), 0);
        QCOMPARE(out.size(), 1);
        const QJsonObject invoice = out.first();
        QCOMPARE(invoice.value(u"image").toString(), photo);
        QCOMPARE(invoice.value(u"number").toString(), QStringLiteral("AB12345678"));
        QCOMPARE(invoice.value(u"date").toString(), QStringLiteral("2024-06-15"));
        QCOMPARE(invoice.value(u"total").toInteger(), 150);
        // The sales amount and the total are two separate values, 143 and 150; neither follows
        // from the items.
        QCOMPARE(invoice.value(u"sales").toInteger(), 143);
        QCOMPARE(invoice.value(u"seller").toString(), QStringLiteral("24549210"));
        const QJsonArray items = invoice.value(u"items").toArray();
        QCOMPARE(items.size(), 4);
        // Quantity and price come out as JSON numbers, although the code carries them as text.
        QCOMPARE(items.at(0).toObject(), (QJsonObject{{QStringLiteral("name"), QStringLiteral("鮮乳")},
                                                      {QStringLiteral("quantity"), 2},
                                                      {QStringLiteral("price"), 89}}));

        out.clear();
        QCOMPARE(run({photo, noCode, text, dir.filePath(QStringLiteral("missing.jpg")), huge}, &out), 1);
        // A failed file does not stop the run: each argument gets its line, in the order given,
        // with either a number or an error.
        QCOMPARE(out.size(), 5);
        QVERIFY(out.at(0).contains(u"number"));
        QVERIFY(out.at(1).value(u"error").toString().contains(QStringLiteral("找不到 QR 碼")));
        QVERIFY(out.at(2).value(u"error").toString().contains(QStringLiteral("不是讀得出的圖片")));
        QVERIFY(out.at(3).value(u"error").toString().contains(QStringLiteral("找不到檔案")));
        QVERIFY(out.at(4).value(u"error").toString().contains(QStringLiteral("圖片太大")));

        out.clear();
        QCOMPARE(run({}, &out), 2);
        // Without arguments nothing goes to standard output, so a program reading the lines sees
        // none.
        QVERIFY(out.isEmpty());
    }
};

QTEST_MAIN(TestInvoicePhoto)
#include "tst_invoice_photo.moc"
