#pragma once

#include "ui/ToggleCell.h"

// Whether an account counts in its type's sum: a ring when it does (also for the mixed
// state), a filled disc with a white cross when it does not.
class MyButtonCell final : public ToggleCell {
    Q_OBJECT

public:
    using ToggleCell::ToggleCell;

protected:
    void drawInteriorWithFrame(QPainter& painter, const QRectF& frame, const QModelIndex& index,
                               bool selected) const override;
};
