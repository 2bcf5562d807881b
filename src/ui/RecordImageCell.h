#pragma once

#include "ui/CellDelegate.h"

// A record's "Img": the named image of its value ("lock" for a locked record, otherwise
// "photo" for one with a photo), centred in the cell at its own size, or smaller in a
// row too low for it. On a selected row the image's light variant is drawn.
class RecordImageCell final : public CellDelegate {
    Q_OBJECT

public:
    using CellDelegate::CellDelegate;

    // Where the image of `imageSize` is drawn in a cell's frame.
    static QRectF imageRect(const QRectF& frame, const QSizeF& imageSize);

protected:
    void drawInteriorWithFrame(QPainter& painter, const QRectF& frame, const QModelIndex& index,
                               bool selected) const override;
};
