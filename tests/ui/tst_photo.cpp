/*
 * Checks decodePhoto and encodeJpeg on bytes built in memory, and the geometry PhotoController
 * takes when given a picture. The two helpers make the inputs, so no picture files are needed. The
 * decoding tests pass those bytes through the codec, while the window tests use a 10 × 10 image
 * with a chosen display size, which shows that the display size and not the pixel count sets the
 * window's size.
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
    qToBigEndian(width, header.data());
    qToBigEndian(height, header.data() + 4);
    header[8] = 8;  // bit depth
    header[9] = 6;  // RGBA
    header[10] = header[11] = header[12] = 0;
    // The checksum below covers the chunk's type and data but not its length, so these two are
    // joined first.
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

}  // namespace

class TestPhoto final : public QObject {
    Q_OBJECT

private slots:
    void refusesWhatIsNoPicture_data()
    {
        // 60000 × 60000 is 3.6 billion pixels, about 14 GB at four bytes each, claimed by a file
        // of a few dozen bytes. The cut JPEG keeps 40 bytes, fewer than the 64 entries of a single
        // quantisation table, so no picture data is left.
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("text") << QByteArray("not a picture at all");
        QTest::newRow("truncated JPEG") << jpegOf(64, 64).left(40);
        QTest::newRow("claims 60000 x 60000") << pngClaiming(60000, 60000);
        QTest::newRow("claims 2^31 wide") << pngClaiming(0x7fffffff, 1);
    }

    void refusesWhatIsNoPicture()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY(!decodePhoto(bytes));
    }

    void displaySizeSurvivesJpeg()
    {
        const std::optional<Photo> picture = decodePhoto(jpegOf(2000, 1000));
        QVERIFY(picture);
        // 2000 pixels over 500 points is 4 pixels a point, or 288 dots per inch.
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
        // QRect counts its bottom row as inside, so the corner is at 100 + 300 - 1 = 399. Heights
        // of 200 and 80 must then move the top to 200 and 320.
        window.setGeometry(100, 100, 300, 300);
        window.setImage(Photo{image, QSizeF(400, 200)});
        QCOMPARE(window.geometry().size(), QSize(400, 200));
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
        // Twice the width and four times the height need a scale of 1/4, set by the height, which
        // leaves half the screen's width.
        QCOMPARE(window->height(), screen.height());
        QCOMPARE(window->width(), screen.width() / 2);
    }
};

// The moc output has to be included below because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestPhoto)
#include "tst_photo.moc"
