#pragma once

#include "ui/DisplayTextDelegate.h"

#include <QColor>
#include <QList>

// A cell that draws itself: the base of the program's cells. It draws the same on every
// desktop style, cuts its texts as every cell does, takes no edits, and does not react
// to the mouse, so clicks go to the list. The list tells it whether its row is selected;
// a selected cell draws its own selected look over the selection the list drew.
class CellDelegate : public DisplayTextDelegate {
    Q_OBJECT

public:
    using DisplayTextDelegate::DisplayTextDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const final;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

protected:
    virtual void drawInteriorWithFrame(QPainter& painter, const QRectF& frame, const QModelIndex& index,
                                       bool selected) const = 0;
    // The text of `role` cut for a cell.
    QString cellText(const QModelIndex& index, int role = Qt::DisplayRole) const;
};

// Part of a line of text in a colour of its own; a selected row draws it a second time
// at `secondOpacity`.
struct TextPiece {
    QString text;
    QColor color;
    double secondOpacity = 1;
};

double textWidth(const QFont& font, const QString& text);
double textWidth(const QFont& font, const QList<TextPiece>& pieces);
// The height of a line of text in this font.
double textHeight(const QFont& font);
// The pieces one after the other on one line with its top at box.top(), clipped to the
// box; selected, in the selected look (a shadow, then the second pass).
void drawTextPieces(QPainter& painter, const QRectF& box, const QList<TextPiece>& pieces, const QFont& font,
                    bool selected);
