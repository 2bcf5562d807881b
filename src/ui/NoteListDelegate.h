#pragma once

#include "ui/DisplayTextDelegate.h"

// The editor of a line item in the note lists: Return ends the edit, Shift+Return starts
// the remark on a line of its own. The editor holds the whole text; the cell shows it cut
// like every cell.
class NoteListDelegate final : public DisplayTextDelegate {
    Q_OBJECT

public:
    using DisplayTextDelegate::DisplayTextDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

protected:
    bool eventFilter(QObject* editor, QEvent* event) override;
};
