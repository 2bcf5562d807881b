#include "MyAccountCell1.h"

#include "ui/colors.h"
#include "ui/fonts.h"

#include <QPainter>

namespace {

QFont nameFont()
{
    return cellFont(12);
}

}  // namespace

QRectF MyAccountCell1::nameLine(const QRectF& frame)
{
    return {frame.x(), frame.y() - 1, frame.width(), textHeight(nameFont())};
}

void MyAccountCell1::drawInteriorWithFrame(QPainter& painter, const QRectF& frame, const QModelIndex& index,
                                           bool selected) const
{
    const QString name = cellText(index);
    if (name.isEmpty())
        return;
    drawTextPieces(painter, frame.translated(0, -1), {{name, selected ? KVColor::white : KVColor::black, 0.6}},
                   nameFont(), selected);
}
