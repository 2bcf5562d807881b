/*
 * Paints an amount towards the right of its cell, on a rounded badge unless the row is selected. A
 * valid foreground role changes the text colour.
 */
#include "MyNumberCell1.h"

#include "ui/cell_roles.h"
#include "ui/colors.h"
#include "ui/fonts.h"

#include <QBrush>
#include <QPainter>

void MyNumberCell1::drawInteriorWithFrame(QPainter& painter, const QRectF& frame, const QModelIndex& index,
                                          bool selected) const
{
    const QString text = cellText(index);
    // The zero test reads the raw value, not the text, so a tiny amount is still drawn even if its
    // text is rounded.
    if (text.isEmpty() || index.data(CellRole::Value).toDouble() == 0)
        return;
    const double x = frame.x();
    const double y = frame.y();
    const double w = frame.width();
    const double h = frame.height();
    const QFont font = cellFont(11);
    const double tw = textWidth(font, text);
    const bool wide = tw > w;
    const QVariant negative = index.data(Qt::ForegroundRole);
    if (selected) {
        const QRectF box = wide ? QRectF(x, y, w, h + 1) : QRectF(x + w - tw - 11, y, tw, h + 1);
        drawTextPieces(painter, box, {{text, negative.isValid() ? KVColor::pink : KVColor::white, 0.7}}, font, true);
        return;
    }
    // In a frame 100 wide at x 0, text 40 wide gives a line from 50 to 87. The round caps of the
    // 14-wide pen add 7 at each end, so the badge spans 43 to 94 behind text starting at 49.
    double u = x + w - tw - 10;
    if (u < x)
        u = x + 1;
    const double pw = wide ? w - 1 : tw;
    painter.setPen(QPen(KVColor::badge, 14, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(u, y + 7), QPointF(u + pw - 3, y + 7));
    double tx = x + w - tw - 11;
    if (tx < x)
        tx = x + 1;
    const QColor colour = negative.isValid() ? negative.value<QBrush>().color() : KVColor::white;
    drawTextPieces(painter, QRectF(tx, y, wide ? w - 1 : tw, h), {{text, colour}}, font, false);
}
