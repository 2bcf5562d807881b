/*
 * Draws a star for the check state, centred but for a point up and left, at its own size whatever
 * the row's height.
 */
#include "StarCell.h"

#include "ui/named_images.h"

#include <QPainter>

QString StarCell::imageFor(Qt::CheckState state)
{
    return state == Qt::Checked ? QStringLiteral("star1") : QStringLiteral("star2");
}

void StarCell::drawInteriorWithFrame(QPainter& painter, const QRectF& frame, const QModelIndex& index,
                                     bool selected) const
{
    const QVariant state = index.data(Qt::CheckStateRole);
    if (!state.isValid())
        return;  // a row without a star, such as the balance brought forward
    const QString own = imageFor(Qt::CheckState(state.toInt()));
    // Chosen before measuring, so that the size belongs to the variant drawn.
    const QString image = selected ? NamedImage::onSelection(own) : own;
    const QSizeF size = NamedImage::size(image);
    // A 16-wide star in a 30-wide frame starts at x + 7 - 1 = x + 6.
    const QPointF at(frame.x() + (frame.width() - size.width()) * 0.5 - 1,
                     frame.y() + (frame.height() - size.height()) * 0.5 - 1);
    NamedImage::draw(painter, QRectF(at, size), image);
}
