#pragma once

#include "ui/CellDelegate.h"

// The first column of the statement: a period's name, or a day with its weekday, the
// weekday part in green on Saturdays and in red on Sundays.
class StatementDayCell final : public CellDelegate {
    Q_OBJECT

public:
    using CellDelegate::CellDelegate;

    // The label in its pieces and their colours, as the cell draws them unselected.
    static QList<TextPiece> pieces(const QString& label, const QVariant& weekday);

protected:
    void drawInteriorWithFrame(QPainter& painter, const QRectF& frame, const QModelIndex& index,
                               bool selected) const override;
};
