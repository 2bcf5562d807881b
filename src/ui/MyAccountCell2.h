#pragma once

#include "ui/CellDelegate.h"

// An account of a record: its type's icon and its name without the type prefix. A value
// that does not begin with a type prefix draws nothing, unless the cell shows such names
// as they are (the download list, whose rows may name no account yet).
class MyAccountCell2 final : public CellDelegate {
    Q_OBJECT

public:
    using CellDelegate::CellDelegate;

    void setShowsUntypedNames(bool on) { m_showsUntyped = on; }

protected:
    void drawInteriorWithFrame(QPainter& painter, const QRectF& frame, const QModelIndex& index,
                               bool selected) const override;

private:
    bool m_showsUntyped = false;
};
