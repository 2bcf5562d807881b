#pragma once

#include "ui/CellDelegate.h"

// An amount of a record list, in the amount format; negative amounts in the format's
// negative colour when it has one (the model's foreground colour for the amount).
class MyNumberCell2 final : public CellDelegate {
    Q_OBJECT

public:
    using CellDelegate::CellDelegate;

protected:
    void drawInteriorWithFrame(QPainter& painter, const QRectF& frame, const QModelIndex& index,
                               bool selected) const override;
};
