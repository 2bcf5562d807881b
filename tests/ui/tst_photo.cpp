/*
 * Tests how photos are decoded, sized and shown in a window. Helpers in the anonymous namespace
 * build picture bytes in memory, some of them then patched to drop their resolution, so no sample
 * files are needed. Those bytes go through decodePhoto, which yields an empty optional for a
 * refusal or a Photo pairing an image with a display size. The window tests skip decoding and hand
 * Photo values straight to PhotoController, then check the resulting geometry.
 */
#include "ui/PhotoController.h"
#include "ui/photo.h"

#include <QBuffer>
#include <QScreen>
#include <QTest>
#include <QtEndian>

#include <zlib.h>

namespace {

// A PNG whose header claims `width` × `height` pixels and that holds no image data.
QByteArray pngClaiming(quint32 width, quint32 height)
{
    QByteArray header;
    header.resize(13);
    // PNG stores integers in big-endian order: width fills bytes 0 to 3 and height bytes 4 to 7,
    // leaving 8 to 12 for the single-byte fields.
    qToBigEndian(width, header.data());
    qToBigEndian(height, header.data() + 4);
    header[8] = 8;  // bit depth
    header[9] = 6;  // RGBA
    header[10] = header[11] = header[12] = 0;
    // Type and data are joined first because a PNG chunk's CRC covers both, but not the length. A
    // wrong CRC could get the file refused for damage instead of for its claimed size.
    QByteArray chunk = "IHDR" + header;
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    QByteArray length(4, 0);
    qToBigEndian(quint32(13), length.data());
    QByteArray crc(4, 0);
    qToBigEndian(quint32(crc32(0, reinterpret_cast<const Bytef*>(chunk.constData()), uInt(chunk.size()))), crc.data());
    return png + length + chunk + crc;
}

QByteArray jpegOf(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

// A picture of 300 × 150 pixels in `format` at `dotsPerMeter`.
QByteArray pictureOf(const char* format, int dotsPerMeter)
{
    QImage image(300, 150, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// The same PNG without its "pHYs" chunk: a file that states no resolution.
QByteArray withoutPhys(QByteArray png)
{
    // A chunk starts with its 4-byte length, just before the type. When "pHYs" is absent, indexOf
    // gives -1, so `at` is -5 and the bytes are returned unchanged.
    const qsizetype at = png.indexOf("pHYs") - 4;
    // Length, type and CRC take 12 bytes and the pHYs data 9. Removing all 21 leaves the
    // neighbouring chunks and their CRCs intact.
    return at < 0 ? png : png.remove(at, 12 + 9);
}

// The same JPEG with the JFIF density unit 0: only an aspect ratio, as cameras write.
QByteArray withAspectRatioOnly(QByteArray jpeg)
{
    // The explicit length 5 keeps the terminating zero in the search. After those five bytes come
    // two of version, so the density unit is at offset 7.
    const qsizetype at = jpeg.indexOf(QByteArray("JFIF\0", 5));
    if (at >= 0)
        jpeg[at + 7] = 0;
    return jpeg;
}

// The same BMP with no pixels per metre in its header.
QByteArray withoutBmpResolution(QByteArray bmp)
{
    // Bytes 38 to 41 hold the horizontal and 42 to 45 the vertical pixels per metre.
    for (qsizetype at = 38; at < 46 && at < bmp.size(); ++at)
        bmp[at] = 0;
    return bmp;
}

}  // namespace

class TestPhoto final : public QObject {
    Q_OBJECT

private slots:
    void refusesWhatIsNoPicture_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("text") << QByteArray("not a picture at all");
        // Forty bytes still begin like a JPEG, so the refusal can't rest on the signature alone.
        QTest::newRow("truncated JPEG") << jpegOf(64, 64).left(40);
        // 3.6 billion pixels, or 14.4 GB at four bytes each, claimed by a file of a few dozen
        // bytes.
        QTest::newRow("claims 60000 x 60000") << pngClaiming(60000, 60000);
        QTest::newRow("claims 2^31 wide") << pngClaiming(0x7fffffff, 1);
    }

    void refusesWhatIsNoPicture()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY(!decodePhoto(bytes));
    }

    void displaySizeFollowsTheStatedResolution_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QSizeF>("displaySize");
        // Dots per metre: 96 / 0.0254 is about 3780 and 144 / 0.0254 about 5669.
        const int dpi96 = 3780, dpi144 = 5669;
        // Display sizes are in points, 72 to the inch: 300 pixels at 144 dpi give 300 * 72 / 144 =
        // 150. Without a stated resolution, one pixel counts as one point.
        QTest::newRow("PNG at 144 dpi") << pictureOf("png", dpi144) << QSizeF(150, 75);
        QTest::newRow("PNG stating 96 dpi") << pictureOf("png", dpi96) << QSizeF(225, 112.5);
        QTest::newRow("PNG stating none") << withoutPhys(pictureOf("png", dpi144)) << QSizeF(300, 150);
        QTest::newRow("JPEG stating 96 dpi") << pictureOf("jpeg", dpi96) << QSizeF(225, 112.5);
        QTest::newRow("JPEG with an aspect ratio only")
            << withAspectRatioOnly(pictureOf("jpeg", dpi144)) << QSizeF(300, 150);
        QTest::newRow("BMP at 144 dpi") << pictureOf("bmp", dpi144) << QSizeF(150, 75);
        QTest::newRow("BMP stating none") << withoutBmpResolution(pictureOf("bmp", dpi144)) << QSizeF(300, 150);
    }

    void displaySizeFollowsTheStatedResolution()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QSizeF, displaySize);
        const std::optional<Photo> photo = decodePhoto(bytes);
        QVERIFY(photo);
        QCOMPARE(photo->image.size(), QSize(300, 150));
        // Resolutions are kept in whole units: compare to a tenth of a point.
        QCOMPARE(qRound(photo->displaySize.width() * 10), qRound(displaySize.width() * 10));
        QCOMPARE(qRound(photo->displaySize.height() * 10), qRound(displaySize.height() * 10));
    }

    void displaySizeSurvivesJpeg()
    {
        const std::optional<Photo> picture = decodePhoto(jpegOf(2000, 1000));
        QVERIFY(picture);
        // 2000 pixels across 500 points means 2000 * 72 / 500 = 288 dpi, which the JPEG must carry
        // for the size to come back.
        const QByteArray jpeg = encodeJpeg(Photo{picture->image, QSizeF(500, 250)});
        const std::optional<Photo> back = decodePhoto(jpeg);
        QVERIFY(back);
        QCOMPARE(back->image.size(), QSize(2000, 1000));
        // Resolution is kept in whole dots per inch: the size comes back to within a point.
        QVERIFY(qAbs(back->displaySize.width() - 500) < 1);
        QVERIFY(qAbs(back->displaySize.height() - 250) < 1);
    }

    void photoWindowKeepsItsBottomLeftCorner()
    {
        PhotoController window;
        QImage image(10, 10, QImage::Format_RGB32);
        window.setGeometry(100, 100, 300, 300);
        window.setImage(Photo{image, QSizeF(400, 200)});
        QCOMPARE(window.geometry().size(), QSize(400, 200));
        // QRect's bottom is top + height - 1, so 100 + 300 - 1 = 399. Keeping it fixed moves the
        // top to 200 for a height of 200, and to 320 for a height of 80.
        QCOMPARE(window.geometry().bottomLeft(), QPoint(100, 399));
        window.setImage(Photo{image, QSizeF(120, 80)});
        QCOMPARE(window.geometry().size(), QSize(120, 80));
        QCOMPARE(window.geometry().bottomLeft(), QPoint(100, 399));
    }

    void photoWindowStaysOnTheScreen()
    {
        QWidget owner;
        owner.setGeometry(50, 50, 800, 600);
        const QRect screen = owner.screen()->availableGeometry();
        auto* window = new PhotoController(&owner);
        const QImage image(10, 10, QImage::Format_RGB32);
        // Opened the first time, a tall picture would reach above the top of the screen.
        window->setImage(Photo{image, QSizeF(500, screen.height() - 20)});
        QVERIFY2(screen.contains(window->geometry()), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                     .arg(window->x())
                                                                     .arg(window->y())
                                                                     .arg(window->width())
                                                                     .arg(window->height())));
        // One larger than the screen is shown smaller, in proportion.
        window->setImage(Photo{image, QSizeF(screen.width() * 2, screen.height() * 4)});
        QVERIFY(screen.contains(window->geometry()));
        QCOMPARE(window->height(), screen.height());
        QCOMPARE(window->width(), screen.width() / 2);
    }
};

QTEST_MAIN(TestPhoto)
#include "tst_photo.moc"
