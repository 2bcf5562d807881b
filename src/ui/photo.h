#pragma once

#include <QByteArray>
#include <QImage>
#include <QSizeF>

#include <optional>

// A picture with the size it is drawn at (points), which may differ from its pixels.
struct Photo {
    QImage image;
    QSizeF displaySize;
};

// Decodes picture bytes (JPEG, PNG, GIF, TIFF, …) within Qt's allocation limit; nothing
// for data that is no picture or would be too large to hold. The display size follows
// the resolution the file states, and is the pixel size when it states none.
std::optional<Photo> decodePhoto(const QByteArray& bytes);
std::optional<Photo> loadPhotoFile(const QString& path);
// JPEG with default settings; the display size is kept as the picture's resolution.
QByteArray encodeJpeg(const Photo& photo);
