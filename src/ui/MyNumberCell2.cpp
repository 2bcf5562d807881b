/*
 * Paints an amount centred in its cell, with a larger font from a height of 30 on.
 */
#include "MyNumberCell2.h"

#include "ui/colors.h"
#include "ui/drawing.h"
#include "ui/fonts.h"

#include <QBrush>
#include <QPainter>

void MyNumberCell2::drawInteriorWithFrame(QPainter& painter, const QRectF& frame, const QModelIndex& index,
                                          bool selected) const
{
    const QString text = cellText(index);
    if (text.isEmpty())
        return;
    const double x = frame.x();
    const double y = frame.y();
    const double w = frame.width();
    const double h = frame.height();
    // The faint fill reaches one unit past the frame on each side; selected rows go without it,
    // leaving the selection image as it is.
    if (!selected && h > 18)
        painter.fillRect(QRectF(x - 1, y - 1, w + 2, h + 2), KVColor::rgb(0.8, 0.8, 0.8, 0.1));
    const QFont font = cellFont(h < 30 ? 11 : 12);
    const QVariant negative = index.data(Qt::ForegroundRole);
    QColor colour = selected ? KVColor::white : KVColor::black;
    // A valid foreground role overrides black with its brush colour, but on a selected row pink is
    // used instead.
    if (negative.isValid())
        colour = selected ? KVColor::pink : negative.value<QBrush>().color();
    const double th = textHeight(font);
    const Span span = centredSpan(x, w, textWidth(font, text), {x + 1, w - 1});
    drawTextPieces(painter, QRectF(span.x, y + (h - th) * 0.5, span.width, th + 1), {{text, colour, 0.7}}, font,
                   selected);
}
