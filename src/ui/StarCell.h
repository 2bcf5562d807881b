#pragma once

#include "ui/ToggleCell.h"

// A record's star: "star1" when it is on, "star2" otherwise (also for the mixed state);
// on a selected row the empty star is drawn light.
class StarCell final : public ToggleCell {
    Q_OBJECT

public:
    using ToggleCell::ToggleCell;

    static QString imageFor(Qt::CheckState state);

protected:
    void drawInteriorWithFrame(QPainter& painter, const QRectF& frame, const QModelIndex& index,
                               bool selected) const override;
};
