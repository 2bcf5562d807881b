/*
 * Paints one account name at font size 12, white when selected and black otherwise, shifted up by
 * one; an empty name paints nothing.
 */
#include "MyAccountCell1.h"

#include "ui/colors.h"
#include "ui/fonts.h"

#include <QPainter>

void MyAccountCell1::drawInteriorWithFrame(QPainter& painter, const QRectF& frame, const QModelIndex& index,
                                           bool selected) const
{
    const QString name = cellText(index);
    if (name.isEmpty())
        return;
    drawTextPieces(painter, frame.translated(0, -1), {{name, selected ? KVColor::white : KVColor::black, 0.6}},
                   cellFont(12), selected);
}
