#pragma once

#include <QStyledItemDelegate>

// The item delegate of the program's table views: whatever model a view shows, the style
// gets no more of a cell's text, and the tool tip no more of its tip, than they can show.
// Painting and size hints then cost the same for a very long text as for a short one.
class DisplayTextDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QString displayText(const QVariant& value, const QLocale& locale) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
};
