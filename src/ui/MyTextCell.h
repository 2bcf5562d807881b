#pragma once

#include "ui/CellDelegate.h"

// A plain text in the lists' small font.
class MyTextCell final : public CellDelegate {
    Q_OBJECT

public:
    using CellDelegate::CellDelegate;

protected:
    void drawInteriorWithFrame(QPainter& painter, const QRectF& frame, const QModelIndex& index,
                               bool selected) const override;
};
