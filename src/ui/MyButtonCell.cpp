/*
 * Paints a check state as a ring of radius 6, centred 4 to the right of the frame's middle.
 * Unchecked alone goes on to the fill and then the cross, which must come last or the disc would
 * hide it.
 */
#include "MyButtonCell.h"

#include "ui/colors.h"

#include <QPainter>
#include <QPainterPath>

void MyButtonCell::drawInteriorWithFrame(QPainter& painter, const QRectF& frame, const QModelIndex& index, bool) const
{
    const QVariant state = index.data(Qt::CheckStateRole);
    // An index that supplies no check state leaves its cell blank.
    if (!state.isValid())
        return;
    const double cx = frame.x() + frame.width() * 0.5 + 4;
    const double cy = frame.y() + frame.height() * 0.5;
    QPainterPath circle;
    circle.addEllipse(QPointF(cx, cy), 6, 6);
    painter.setPen(QPen(KVColor::badge, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(circle);
    if (state.toInt() != Qt::Unchecked)
        return;
    painter.fillPath(circle, KVColor::badge);
    QPainterPath cross;
    cross.moveTo(cx + 4, cy + 4);
    cross.lineTo(cx - 4, cy - 4);
    cross.moveTo(cx - 4, cy + 4);
    cross.lineTo(cx + 4, cy - 4);
    painter.setPen(QPen(KVColor::white, 2));
    painter.drawPath(cross);
}
