/*
 * Draws the cell's text as one piece, white on a selected row and black otherwise, in a box inset
 * 2 from the left and 1 from the top.
 */
#include "MyTextCell.h"

#include "ui/colors.h"
#include "ui/fonts.h"

#include <QPainter>

void MyTextCell::drawInteriorWithFrame(QPainter& painter, const QRectF& frame, const QModelIndex& index,
                                       bool selected) const
{
    const QRectF box = frame.adjusted(2, 1, 0, 0);
    drawTextPieces(painter, box, {{cellText(index), selected ? KVColor::white : KVColor::black, 0.6}}, cellFont(11),
                   selected);
}
