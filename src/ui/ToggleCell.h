#pragma once

#include "ui/CellDelegate.h"

// A two-state cell: a click anywhere in it, or the space bar on its row, turns its check
// state on or off (the model decides whether it takes the change).
class ToggleCell : public CellDelegate {
    Q_OBJECT

public:
    using CellDelegate::CellDelegate;

    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
};
