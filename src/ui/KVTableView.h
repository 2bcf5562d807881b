#pragma once

#include "ui/DisplayTextDelegate.h"

#include <QTableView>

#include <optional>

// The program's lists draw themselves, the same on every desktop style, in the steps of
// the overridable functions below: the background, the selection, the grid, then each
// row. Only the rows in view are drawn, so drawing costs the same for a list of ten rows
// as for one of a hundred thousand.
//
// Cells draw on the selection the list drew; no highlight colour is laid under them. A
// cell of the program's own (CellDelegate) learns that its row is selected and draws its
// selected look; any other cell draws its content in white, readable on the selection.
class KVTableView : public QTableView {
    Q_OBJECT

public:
    explicit KVTableView(QWidget* parent = nullptr);

    // A row across the whole width of the list, in viewport coordinates.
    QRect rowRect(int row) const;
    // The frame a cell draws in: its whole row and column; grid lines are drawn under it.
    QRect cellFrame(int row, int column) const;
    // "selectionGradientBlue" while the list's window is the active one, else "…Grey".
    QString selectionImageName() const;

protected:
    struct Rows {
        int first = 0;
        int last = -1;  // none when last < first
    };
    Rows rowsIn(const QRect& clip) const;

    void paintEvent(QPaintEvent* event) override;
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
    void changeEvent(QEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

    // White, or white and light blue stripes with alternating row colours.
    virtual void drawBackgroundInClipRect(QPainter& painter, const QRect& clip, const Rows& rows);
    // The selection image over the current row while it is selected.
    virtual void highlightSelectionInClipRect(QPainter& painter, const QRect& clip, const Rows& rows);
    // With the grid shown: a line right of every column and below every row.
    virtual void drawGridInClipRect(QPainter& painter, const QRect& clip, const Rows& rows);
    virtual void drawRow(QPainter& painter, int row, const QRect& clip);

    // What a row is drawn as when nothing special is done: its cells.
    void drawCells(QPainter& painter, int row, const QRect& clip);
    // Grid lines in the grid colour, only at y >= top.
    void drawGridLines(QPainter& painter, const QRect& clip, const Rows& rows, bool vertical, bool horizontal, int top);
    // The one row a list with a single selection shows selected: the current row when it
    // is selected, otherwise the last selected row; -1 without a selection.
    int selectedRow() const;

private:
    // Where a row being dragged would go: a line between two rows, or the row it would
    // land on.
    std::optional<QRect> m_dropIndicator;
};
