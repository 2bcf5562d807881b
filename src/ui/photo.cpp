/*
 * Converts between encoded picture bytes and an image with a size in points, carrying that size in
 * the picture's resolution. Decoding derives points from dots per metre and encoding does the
 * reverse, so a drawn size survives the round trip up to rounding.
 */
#include "photo.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>

namespace {

constexpr double kMetersPerInch = 0.0254;
constexpr double kPointsPerInch = 72.0;

QSizeF displaySizeOf(const QImage& image)
{
    const auto points = [](int pixels, int dotsPerMeter) {
        // Without a stored resolution a pixel counts as a point. At 5906 dots per metre (about 150
        // dpi), 300 pixels come to about 144 points.
        const double dpi = dotsPerMeter > 0 ? dotsPerMeter * kMetersPerInch : kPointsPerInch;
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
    // A hostile file may claim a huge size: refuse what would exceed the reader's limit
    // before any pixel is allocated.
    const QSize size = reader.size();
    // Counted at 4 bytes a pixel in 64 bits, since the product could overflow an int; the limit is
    // in megabytes. A format that reports no size in advance goes straight on to read().
    if (size.isValid()
        && qint64(size.width()) * size.height() * 4 > qint64(QImageReader::allocationLimit()) * 1024 * 1024)
        return std::nullopt;
    QImage image;
    if (!reader.read(&image) || image.isNull())
        return std::nullopt;
    return Photo{image, displaySizeOf(image)};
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
