/*
 * Paints a table view by hand in place of QTableView's own painting. paintEvent turns the dirty
 * rectangle into a range of visual row positions and hands it to the background, selection and
 * grid steps, then draws the rows in that range one by one. Positions are turned into logical rows
 * before geometry or data is asked for, so reordered rows come out right. Later steps paint over
 * earlier ones, so their order decides what stays visible. The drag events maintain
 * m_dropIndicator, which is painted last of all. Changes of selection, window activation and drag
 * position repaint the whole viewport.
 */
#include "KVTableView.h"

#include "ui/CellDelegate.h"
#include "ui/colors.h"
#include "ui/named_images.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

KVTableView::KVTableView(QWidget* parent) : QTableView(parent)
{
    setItemDelegate(new DisplayTextDelegate(this));
    // Every pixel of the viewport is painted here.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
}

// The rectangle starts at the left edge of the scrolled content and reaches at least the right
// edge of the viewport, so narrow columns leave no gap beside them. With a 400 pixel viewport
// scrolled by 200 and columns 900 wide in all, it is max(600, 900) = 900 wide from x = -200.
QRect KVTableView::rowRect(int row) const
{
    const int width = std::max(viewport()->width() + horizontalOffset(), horizontalHeader()->length());
    return {-horizontalOffset(), rowViewportPosition(row), width, rowHeight(row)};
}

QRect KVTableView::cellFrame(int row, int column) const
{
    return {columnViewportPosition(column), rowViewportPosition(row), columnWidth(column), rowHeight(row)};
}

QString KVTableView::selectionImageName() const
{
    return isActiveWindow() ? QStringLiteral("selectionGradientBlue") : QStringLiteral("selectionGradientGrey");
}

// The range is inclusive and counts visual positions. It stays empty (0 to -1) without a model,
// without rows, or when the clip starts below the last row, so a loop over it can rely on model()
// being set.
KVTableView::Rows KVTableView::rowsIn(const QRect& clip) const
{
    Rows rows;
    const int count = model() ? model()->rowCount(rootIndex()) : 0;
    if (count == 0)
        return rows;
    QHeaderView* header = verticalHeader();
    const int first = header->visualIndexAt(std::max(clip.top(), 0));
    if (first < 0)
        return rows;
    const int last = header->visualIndexAt(clip.bottom());
    rows.first = first;
    // The header answers -1 below the last row. Three rows of 17 pixels end at y = 50, so a clip
    // reaching y = 99 gets last = 2.
    rows.last = last < 0 ? count - 1 : last;
    return rows;
}

void KVTableView::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    const QRect clip = event->rect();
    // The steps fill whole rows even when a small part is dirty; the clip keeps them off pixels
    // that are not being repainted.
    painter.setClipRect(clip);
    const Rows rows = rowsIn(clip);
    drawBackgroundInClipRect(painter, clip, rows);
    highlightSelectionInClipRect(painter, clip, rows);
    drawGridInClipRect(painter, clip, rows);
    QHeaderView* header = verticalHeader();
    for (int visual = rows.first; visual <= rows.last; ++visual) {
        const int row = header->logicalIndex(visual);
        if (!isRowHidden(row))
            drawRow(painter, row, clip);
    }
    // The drag state is checked as well, so a rectangle still stored after dragging has ended is
    // not drawn.
    if (m_dropIndicator && state() == DraggingState && showDropIndicator()) {
        QStyleOption option;
        option.initFrom(this);
        option.rect = *m_dropIndicator;
        style()->drawPrimitive(QStyle::PE_IndicatorItemViewItemDrop, &option, &painter, this);
    }
}

void KVTableView::dragMoveEvent(QDragMoveEvent* event)
{
    // The base class must run first: it decides whether the move is accepted and works out
    // dropIndicatorPosition(), and both are read below.
    QTableView::dragMoveEvent(event);
    m_dropIndicator.reset();
    const QModelIndex index = indexAt(event->position().toPoint());
    if (event->isAccepted() && index.isValid()) {
        const QRect row = rowRect(index.row());
        switch (dropIndicatorPosition()) {
        case AboveItem:
            m_dropIndicator = QRect(row.left(), row.top(), row.width(), 0);
            break;
        case BelowItem:
            // QRect::bottom() is the last pixel inside the row: a 17 pixel row at y = 17 ends at
            // 33, so the line goes to 34, the same place AboveItem gives for the next row.
            m_dropIndicator = QRect(row.left(), row.bottom() + 1, row.width(), 0);
            break;
        case OnItem:
            m_dropIndicator = row;
            break;
        case OnViewport:
            break;
        }
    }
    viewport()->update();
}

void KVTableView::dragLeaveEvent(QDragLeaveEvent* event)
{
    QTableView::dragLeaveEvent(event);
    m_dropIndicator.reset();
    viewport()->update();
}

void KVTableView::dropEvent(QDropEvent* event)
{
    QTableView::dropEvent(event);
    m_dropIndicator.reset();
    viewport()->update();
}

void KVTableView::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    QTableView::selectionChanged(selected, deselected);
    // The selection is drawn across whole rows, grid lines included.
    viewport()->update();
}

void KVTableView::changeEvent(QEvent* event)
{
    QTableView::changeEvent(event);
    if (event->type() == QEvent::ActivationChange)
        viewport()->update();  // blue while active, grey otherwise
}

void KVTableView::drawBackgroundInClipRect(QPainter& painter, const QRect& clip, const Rows& rows)
{
    // This also covers the space below the last row and right of the last column. Qt does not
    // erase an opaque viewport, so skipping it would leave old pixels there.
    painter.fillRect(clip, KVColor::white);
    if (!alternatingRowColors())
        return;
    for (int visual = rows.first; visual <= rows.last; ++visual) {
        const int row = verticalHeader()->logicalIndex(visual);
        // Stripes go by visual position (0 white, 1 coloured, 2 white), so they keep alternating
        // when rows are moved.
        if (visual % 2 == 1 && !isRowHidden(row))
            painter.fillRect(rowRect(row), KVColor::alternateRow);
    }
}

int KVTableView::selectedRow() const
{
    const QItemSelectionModel* selection = selectionModel();
    if (!selection)
        return -1;
    const QModelIndex current = currentIndex();
    if (current.isValid() && selection->isRowSelected(current.row(), rootIndex()))
        return current.row();
    const QModelIndexList selected = selection->selectedRows();
    int last = -1;
    for (const QModelIndex& index : selected)
        last = std::max(last, index.row());
    // selectedRows() lists only rows selected across all their columns. When single cells are
    // selected it is empty, and the lowest row with a selected cell is taken instead.
    if (last < 0 && selection->hasSelection()) {
        for (const QModelIndex& index : selection->selectedIndexes())
            last = std::max(last, index.row());
    }
    return last;
}

void KVTableView::highlightSelectionInClipRect(QPainter& painter, const QRect&, const Rows&)
{
    const int row = selectedRow();
    if (row >= 0)
        NamedImage::draw(painter, rowRect(row), selectionImageName());
}

void KVTableView::drawGridInClipRect(QPainter& painter, const QRect& clip, const Rows& rows)
{
    if (showGrid())
        drawGridLines(painter, clip, rows, true, true, clip.top());
}

void KVTableView::drawGridLines(QPainter& painter, const QRect& clip, const Rows& rows, bool vertical, bool horizontal,
                                int top)
{
    // The grid ends with the last row in range instead of running on through the empty space
    // below. An empty range gives -1, which is above any top inside the viewport, so nothing is
    // drawn.
    const int bottom = rows.last >= rows.first ? rowRect(verticalHeader()->logicalIndex(rows.last)).bottom() : -1;
    if (bottom < top)
        return;
    if (horizontal) {
        for (int visual = rows.first; visual <= rows.last; ++visual) {
            const int row = verticalHeader()->logicalIndex(visual);
            if (isRowHidden(row))
                continue;
            const QRect r = rowRect(row);
            // A line takes the last pixel row of its own table row. Rows that end above top get
            // none, which lets a caller keep the lines off the first rows.
            if (r.bottom() >= top)
                painter.fillRect(QRect(clip.left(), r.bottom(), clip.width(), 1), KVColor::grid);
        }
    }
    if (vertical) {
        QHeaderView* columns = horizontalHeader();
        for (int visual = 0; visual < columns->count(); ++visual) {
            const int column = columns->logicalIndex(visual);
            if (isColumnHidden(column))
                continue;
            // The line takes the last pixel of its column: one at x = 0 that is 100 wide gets it
            // at x = 99.
            const int x = columnViewportPosition(column) + columnWidth(column) - 1;
            if (x >= clip.left() && x <= clip.right())
                painter.fillRect(QRect(x, top, 1, bottom - top + 1), KVColor::grid);
        }
    }
}

void KVTableView::drawRow(QPainter& painter, int row, const QRect& clip)
{
    drawCells(painter, row, clip);
}

void KVTableView::drawCells(QPainter& painter, int row, const QRect& clip)
{
    QAbstractItemModel* items = model();
    if (!items)
        return;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    // Selection and enabled state are set again for each cell below. Focus and hover are dropped
    // for good, so no cell shows a focus frame or a hover look.
    const QStyle::State base = option.state
                             & ~(QStyle::State_Selected | QStyle::State_HasFocus | QStyle::State_MouseOver
                                 | QStyle::State_Enabled);
    QHeaderView* columns = horizontalHeader();
    // Either end of the clip may miss the columns and give -1; the range then opens to the first
    // or last column. With no columns, last becomes -1 and the loop does not run.
    const int first = std::max(columns->visualIndexAt(clip.left()), 0);
    int last = columns->visualIndexAt(clip.right());
    if (last < 0)
        last = columns->count() - 1;
    const QItemSelectionModel* selection = selectionModel();
    const QPalette palette = option.palette;
    QPalette selectedPalette = palette;
    // A delegate picks its colour group by whether the window is active and the cell enabled, so
    // all three groups need the same colours.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        selectedPalette.setColor(group, QPalette::Highlight, Qt::transparent);
        selectedPalette.setColor(group, QPalette::HighlightedText, KVColor::white);
    }
    for (int visual = first; visual <= last; ++visual) {
        const int column = columns->logicalIndex(visual);
        if (isColumnHidden(column))
            continue;
        const QModelIndex index = items->index(row, column, rootIndex());
        QAbstractItemDelegate* delegate = itemDelegateForIndex(index);
        if (!delegate)
            continue;
        option.rect = cellFrame(row, column);
        option.state = base;
        if (index.flags() & Qt::ItemIsEnabled)
            option.state |= QStyle::State_Enabled;
        if (selection && selection->isSelected(index)) {
            // The program's cells draw their own selected look. Any other cell is drawn
            // selected with nothing laid under it: its text light on the dark selection.
            option.state |= QStyle::State_Selected;
            if (!qobject_cast<CellDelegate*>(delegate)) {
                option.palette = selectedPalette;
                delegate->paint(&painter, option, index);
                // The option is shared by all cells of the row, so the usual palette must be back
                // before the next cell is drawn.
                option.palette = palette;
                continue;
            }
        }
        delegate->paint(&painter, option, index);
    }
}
