#pragma once

#include "ui/CellDelegate.h"

// An account of a record: its type's icon and its name without the type prefix. A value
// that does not begin with a type prefix draws nothing.
class MyAccountCell2 final : public CellDelegate {
    Q_OBJECT

public:
    using CellDelegate::CellDelegate;

protected:
    void drawInteriorWithFrame(QPainter& painter, const QRectF& frame, const QModelIndex& index,
                               bool selected) const override;
};
