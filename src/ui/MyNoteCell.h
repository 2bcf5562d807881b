#pragma once

#include "ui/CellDelegate.h"

// A record's line item and the first line of its remark: side by side on a compact row,
// one under the other on a tall one.
class MyNoteCell final : public CellDelegate {
    Q_OBJECT

public:
    using CellDelegate::CellDelegate;

    // The two parts of "line item\nremark…" a note cell shows, each cut for a cell.
    static std::pair<QString, QString> partsOf(const QString& note);

protected:
    void drawInteriorWithFrame(QPainter& painter, const QRectF& frame, const QModelIndex& index,
                               bool selected) const override;
};
