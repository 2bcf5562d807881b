#include "MyButtonCell.h"

#include "ui/colors.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

void MyButtonCell::drawInteriorWithFrame(QPainter& painter, const QRectF& frame, const QModelIndex& index, bool) const
{
    const QVariant state = index.data(Qt::CheckStateRole);
    if (!state.isValid())
        return;
    const double cx = frame.x() + frame.width() * 0.5 + 4;
    // Centred on the name's line, the height of an account row without a budget: in a
    // taller row with a budget the ring stays level with the name, above the bar.
    constexpr double kNameLine = 15;
    constexpr double kRadius = 6;
    const double cy = frame.y() + std::min(frame.height(), kNameLine) * 0.5;
    QPainterPath circle;
    circle.addEllipse(QPointF(cx, cy), kRadius, kRadius);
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
