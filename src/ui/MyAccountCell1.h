#pragma once

#include "ui/CellDelegate.h"

// An account's name in the accounts list.
class MyAccountCell1 final : public CellDelegate {
    Q_OBJECT

public:
    using CellDelegate::CellDelegate;

    // The line the name stands on at the top of a cell's frame; the State ring beside it
    // is centred on this line, also in the taller rows that have a budget bar below.
    static QRectF nameLine(const QRectF& frame);

protected:
    void drawInteriorWithFrame(QPainter& painter, const QRectF& frame, const QModelIndex& index,
                               bool selected) const override;
};
