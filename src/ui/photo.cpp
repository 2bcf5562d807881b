#include "photo.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>

namespace {

constexpr double kMetersPerInch = 0.0254;
constexpr double kPointsPerInch = 72.0;

quint32 bigEndian32(const QByteArray& bytes, qsizetype at)
{
    return quint32(quint8(bytes.at(at))) << 24 | quint32(quint8(bytes.at(at + 1))) << 16
         | quint32(quint8(bytes.at(at + 2))) << 8 | quint32(quint8(bytes.at(at + 3)));
}

// A PNG states its resolution in a "pHYs" chunk in pixels per metre (unit 1); with the
// unit 0 it gives only the pixels' aspect ratio.
bool pngStatesResolution(const QByteArray& bytes)
{
    for (qsizetype at = 8; at + 8 <= bytes.size();) {
        const quint32 length = bigEndian32(bytes, at);
        const QByteArray type = bytes.mid(at + 4, 4);
        if (type == "pHYs")
            return length >= 9 && at + 8 + 9 <= bytes.size() && bytes.at(at + 8 + 8) == 1;
        if (type == "IDAT" || type == "IEND" || length > quint32(bytes.size()))
            return false;
        at += 12 + qsizetype(length);
    }
    return false;
}

// A JPEG states its resolution in its JFIF header: density unit 1 (dots per inch) or 2
// (per centimetre); the unit 0 gives only the aspect ratio, as many cameras write.
bool jpegStatesResolution(const QByteArray& bytes)
{
    for (qsizetype at = 2; at + 4 <= bytes.size();) {
        if (quint8(bytes.at(at)) != 0xff)
            return false;
        const quint8 marker = quint8(bytes.at(at + 1));
        if (marker == 0xda || marker == 0xd9)  // the image data, or its end
            return false;
        const qsizetype length = quint8(bytes.at(at + 2)) << 8 | quint8(bytes.at(at + 3));
        if (marker == 0xe0 && bytes.mid(at + 4, 5) == QByteArray("JFIF\0", 5) && at + 4 + 8 <= bytes.size()) {
            const quint8 unit = quint8(bytes.at(at + 4 + 7));
            return unit == 1 || unit == 2;
        }
        at += 2 + length;
    }
    return false;
}

// Whether the picture's file gives its resolution. Where it gives none, Qt answers the
// screen's default (96 dpi), which would show the picture at 75 % of its pixels.
bool statesResolution(const QByteArray& bytes, const QByteArray& format, const QImage& image)
{
    if (format == "png")
        return pngStatesResolution(bytes);
    if (format == "jpeg" || format == "jpg")
        return jpegStatesResolution(bytes);
    const QImage unstated(1, 1, QImage::Format_RGB32);
    return image.dotsPerMeterX() != unstated.dotsPerMeterX() || image.dotsPerMeterY() != unstated.dotsPerMeterY();
}

// The size in points at the picture's resolution; at its pixel size (72 dpi, a point per
// pixel) when the file states no resolution.
QSizeF displaySizeOf(const QImage& image, bool stated)
{
    const auto points = [stated](int pixels, int dotsPerMeter) {
        const double dpi = stated && dotsPerMeter > 0 ? dotsPerMeter * kMetersPerInch : kPointsPerInch;
        return pixels * kPointsPerInch / dpi;
    };
    return QSizeF(points(image.width(), image.dotsPerMeterX()), points(image.height(), image.dotsPerMeterY()));
}

}  // namespace

std::optional<Photo> decodePhoto(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QByteArray format = reader.format().toLower();  // known before reading, not after
    // A hostile file may claim a huge size: refuse what would exceed the reader's limit
    // before any pixel is allocated.
    const QSize size = reader.size();
    if (size.isValid()
        && qint64(size.width()) * size.height() * 4 > qint64(QImageReader::allocationLimit()) * 1024 * 1024)
        return std::nullopt;
    QImage image;
    if (!reader.read(&image) || image.isNull())
        return std::nullopt;
    return Photo{image, displaySizeOf(image, statesResolution(bytes, format, image))};
}

std::optional<Photo> loadPhotoFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return decodePhoto(file.readAll());
}

QByteArray encodeJpeg(const Photo& photo)
{
    QImage image = photo.image;
    if (photo.displaySize.width() > 0 && photo.displaySize.height() > 0) {
        const auto dotsPerMeter = [](int pixels, double points) {
            // 300 pixels over 144 points are 150 dpi, stored as 5906 dots per metre.
            return qRound(pixels * kPointsPerInch / points / kMetersPerInch);
        };
        image.setDotsPerMeterX(dotsPerMeter(image.width(), photo.displaySize.width()));
        image.setDotsPerMeterY(dotsPerMeter(image.height(), photo.displaySize.height()));
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    // JPEG has no alpha channel, so the image is made opaque first.
    writer.write(image.hasAlphaChannel() ? image.convertToFormat(QImage::Format_RGB32) : image);
    return bytes;
}
