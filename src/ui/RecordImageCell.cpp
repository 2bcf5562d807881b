/*
 * Draws the image named by a cell's value, centred and shrunk to fit the row's height, measuring
 * the same variant it then draws.
 */
#include "RecordImageCell.h"

#include "ui/cell_roles.h"
#include "ui/named_images.h"

#include <algorithm>

QRectF RecordImageCell::imageRect(const QRectF& frame, const QSizeF& imageSize)
{
    // Keeps a zero height out of the division below.
    if (imageSize.isEmpty())
        return {};
    // A point of room above and below, so that the image never touches the grid.
    const double scale = std::min(1.0, std::max(frame.height() - 2, 0.0) / imageSize.height());
    // A 20 by 20 image in a row 17 high gets scale 15 / 20 = 0.75, so 15 by 15.
    const QSizeF size = imageSize * scale;
    return {
        QPointF(frame.x() + (frame.width() - size.width()) * 0.5, frame.y() + (frame.height() - size.height()) * 0.5),
        size};
}

void RecordImageCell::drawInteriorWithFrame(QPainter& painter, const QRectF& frame, const QModelIndex& index,
                                            bool selected) const
{
    const QString name = index.data(CellRole::Value).toString();
    if (name.isEmpty())
        return;
    const QString image = selected ? NamedImage::onSelection(name) : name;
    NamedImage::draw(painter, imageRect(frame, NamedImage::size(image)), image);
}
