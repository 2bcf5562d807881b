#pragma once

#include "ui/CellDelegate.h"

// An account's name in the accounts list.
class MyAccountCell1 final : public CellDelegate {
    Q_OBJECT

public:
    using CellDelegate::CellDelegate;

protected:
    void drawInteriorWithFrame(QPainter& painter, const QRectF& frame, const QModelIndex& index,
                               bool selected) const override;
};
