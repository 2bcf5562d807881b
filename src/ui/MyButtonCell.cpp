#include "MyButtonCell.h"

#include "ui/MyAccountCell1.h"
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
    // Level with the account's name, which stands at the top of its row, so that in a row
    // with a budget the bar below keeps its room; the ring (its pen included) stays inside
    // the row, and never sits lower than the row's middle.
    constexpr double kRadius = 6;
    constexpr double kPen = 2;
    const double top = frame.y() + kRadius + kPen * 0.5;
    const double cy = std::min(std::max(MyAccountCell1::nameLine(frame).center().y(), top),
                               std::max(frame.y() + frame.height() * 0.5, top));
    QPainterPath circle;
    circle.addEllipse(QPointF(cx, cy), kRadius, kRadius);
    painter.setPen(QPen(KVColor::badge, kPen));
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
