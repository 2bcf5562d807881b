#pragma once

#include "ui/CellDelegate.h"

// An account's amount in the accounts list, white on a blue-gray badge; selected, without
// the badge. An amount of exactly 0 draws nothing.
class MyNumberCell1 final : public CellDelegate {
    Q_OBJECT

public:
    using CellDelegate::CellDelegate;

protected:
    void drawInteriorWithFrame(QPainter& painter, const QRectF& frame, const QModelIndex& index,
                               bool selected) const override;
};
