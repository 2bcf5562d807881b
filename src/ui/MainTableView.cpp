/*
 * Draws the record list on top of the steps of KVTableView: tag colours over the base background,
 * a highlight on each fully selected row, and two special kinds of row written as text across the
 * list instead of cells. The kind and the tag of a row are read from the model's column 0, and the
 * texts of special rows are found by column key, so columns may stand in any order. The vertical
 * header's default section size chooses between the compact and the tall look. Row heights that
 * differ from it are remembered and undone when the model is reset.
 */
#include "MainTableView.h"

#include "ui/colors.h"
#include "ui/display_text.h"
#include "ui/drawing.h"
#include "ui/fonts.h"
#include "ui/named_images.h"
#include "ui/record_cells.h"

#include <QBrush>
#include <QHeaderView>
#include <QPainter>

namespace {

// These are compared with the header's default section size, not with the height of a single row,
// so one row with its own height does not change the look of the list.
constexpr int kTallRow = 30;
constexpr int kCompactRow = 17;

}  // namespace

MainTableView::MainTableView(QWidget* parent) : KVTableView(parent)
{
    connect(verticalHeader(), &QHeaderView::sectionResized, this, [this](int row, int, int size) {
        // A row is listed once however often it is resized. One that returns to the default height
        // stays listed, which does no harm: it is merely set to the default again.
        if (size != verticalHeader()->defaultSectionSize() && !m_resizedRows.contains(row))
            m_resizedRows.append(row);
    });
}

void MainTableView::forgetRowHeights()
{
    // The header keeps the heights of the rows of the last list (the balance brought
    // forward, the budget row) by position; in the new list other rows may stand there.
    const QList<int> resized = std::exchange(m_resizedRows, {});
    // The list was emptied before this loop because resizeSection emits sectionResized, whose
    // handler may append to m_resizedRows; the loop walks its own copy. The new list can be
    // shorter: with rows 0 and 12 remembered and five rows now, only row 0 is reset.
    for (const int row : resized) {
        if (row < verticalHeader()->count())
            verticalHeader()->resizeSection(row, verticalHeader()->defaultSectionSize());
    }
    m_resizedRows.clear();
}

void MainTableView::setModel(QAbstractItemModel* model)
{
    // Without this, a reset of the former model would still clear the heights of the list shown
    // now. Disconnecting the empty connection of the first call does nothing.
    disconnect(m_modelReset);
    KVTableView::setModel(model);
    installRecordCells(this);
    // Slots run in the order they were connected, so connecting after the base class has set the
    // model lets the view and its headers handle a reset before the heights are put back.
    if (model)
        m_modelReset = connect(model, &QAbstractItemModel::modelReset, this, &MainTableView::forgetRowHeights);
}

// Any other number means no tag. That includes 0, which is what a row without tag data converts
// to.
std::optional<MainTableView::TagColour> MainTableView::tagColour(qint64 tag)
{
    switch (tag) {
    case 1:
        return TagColour{KVColor::rgb(0.99, 0.55, 0.66), 0.5, 0.5};
    case 2:
        return TagColour{KVColor::rgb(0.99, 0.66, 0.55), 0.5, 0.5};
    case 3:
        return TagColour{KVColor::rgb(0.99, 0.99, 0.55), 0.5, 0.2};
    case 4:
        return TagColour{KVColor::rgb(0.55, 0.99, 0.55), 0.5, 0.2};
    case 5:
        return TagColour{KVColor::rgb(0.55, 0.82, 0.99), 0.5, 0.5};
    case 6:
        return TagColour{KVColor::rgb(0.55, 0.66, 0.99), 0.5, 0.5};
    default:
        return std::nullopt;
    }
}

// A row is an ordinary record unless the model says otherwise, so models that know nothing of
// CellRole::Row work unchanged.
RowKind MainTableView::rowKind(int row) const
{
    const QVariant kind = model() ? model()->index(row, 0, rootIndex()).data(CellRole::Row) : QVariant();
    return kind.isValid() ? RowKind(kind.toInt()) : RowKind::Record;
}

// Gives the logical column whose header carries the key, or -1 without a model or a match; callers
// must check for -1 before building an index.
int MainTableView::columnOf(const QString& key) const
{
    if (!model())
        return -1;
    for (int column = 0; column < model()->columnCount(rootIndex()); ++column) {
        if (model()->headerData(column, Qt::Horizontal, CellRole::ColumnKey).toString() == key)
            return column;
    }
    return -1;
}

void MainTableView::drawBackgroundInClipRect(QPainter& painter, const QRect& clip, const Rows& rows)
{
    // The base colours go first because the tags are translucent and let the white or the stripe
    // show through.
    KVTableView::drawBackgroundInClipRect(painter, clip, rows);
    const int height = verticalHeader()->defaultSectionSize();
    for (int visual = rows.first; visual <= rows.last; ++visual) {
        const int row = verticalHeader()->logicalIndex(visual);
        // The row brought forward gets no tag or gradient; drawPreviousRow paints its background.
        if (isRowHidden(row) || (visual == rows.first && rowKind(row) == RowKind::Previous))
            continue;
        const QPainterPath rect = [&] {
            QPainterPath path;
            path.addRect(rowRect(row));
            return path;
        }();
        const std::optional<TagColour> tag = tagColour(
            model()->index(row, 0, rootIndex()).data(CellRole::TagColor).toLongLong());
        if (!tag) {
            // White on the white of a list without stripes changes nothing.
            if (height == kTallRow && alternatingRowColors())
                GradientFill::linearGradientFillWithStartColor(painter, rect, KVColor::white,
                                                               KVColor::rgb(0.95, 0.95, 0.95));
            continue;
        }
        QColor colour = tag->colour;
        if (height == kCompactRow) {
            colour.setAlphaF(float(tag->compactOpacity));
            painter.fillPath(rect, colour);
        } else {
            colour.setAlphaF(float(tag->otherOpacity));
            QColor end = tag->colour;
            // The gradient ends at opacity 0.2. Tag 1 fades from 0.5 to 0.2, while tags 3 and 4
            // start at 0.2 as well and so come out as an even tint.
            end.setAlphaF(0.2f);
            GradientFill::linearGradientFillWithStartColor(painter, rect, colour, end);
        }
    }
}

void MainTableView::highlightSelectionInClipRect(QPainter& painter, const QRect&, const Rows& rows)
{
    const QItemSelectionModel* selection = selectionModel();
    if (!selection || !selection->hasSelection())
        return;
    const QString image = selectionImageName();
    const QSizeF size = NamedImage::size(image);
    // All of the image but a one-point strip along its bottom edge.
    const QRectF part(0, 1, size.width(), size.height() - 1);
    for (int visual = rows.first; visual <= rows.last; ++visual) {
        const int row = verticalHeader()->logicalIndex(visual);
        // isRowSelected needs the whole row selected, so a row with only some cells selected gets
        // no highlight.
        if (!isRowHidden(row) && selection->isRowSelected(row, rootIndex()))
            NamedImage::drawPart(painter, rowRect(row), image, part);
    }
}

void MainTableView::drawGridInClipRect(QPainter& painter, const QRect& clip, const Rows& rows)
{
    // Vertical lines in both modes; the horizontal ones come with tall rows.
    const bool horizontal = showGrid();
    int top = clip.top();
    if (rows.first == 0 && rows.last >= 0 && rowKind(verticalHeader()->logicalIndex(0)) == RowKind::Previous) {
        // No grid line crosses the balance brought forward; a line runs under it.
        const QRect previous = rowRect(verticalHeader()->logicalIndex(0));
        // Compact lists may have no horizontal lines, so the one under this row is drawn by hand.
        // For a row from y = 0 to 16 it lies at 16 and the rest of the grid starts at 17.
        if (verticalHeader()->defaultSectionSize() < kTallRow) {
            painter.fillRect(QRect(clip.left(), previous.bottom(), clip.width(), 1), KVColor::grid);
            top = std::max(top, previous.bottom() + 1);
        } else {
            // Here drawGridLines can draw the line itself: for a row from y = 0 to 29 top becomes
            // 29, and the row's own line at 29 still passes its test against top.
            top = std::max(top, previous.bottom());
        }
    }
    drawGridLines(painter, clip, rows, true, horizontal, top);
}

void MainTableView::drawRow(QPainter& painter, int row, const QRect& clip)
{
    const bool selected = selectionModel() && selectionModel()->isRowSelected(row, rootIndex());
    // A selected row is drawn with plain cells whatever its kind. This step comes after the
    // selection, so the fill in drawPreviousRow would otherwise cover the highlight.
    const RowKind kind = selected ? RowKind::Record : rowKind(row);
    if (kind == RowKind::Previous && row == verticalHeader()->logicalIndex(0))
        drawPreviousRow(painter, row);
    else if (kind == RowKind::Budget)
        drawBudgetRow(painter, row);
    else
        drawCells(painter, row, clip);
}

// Runs after the background and the grid, so its fills cover both. The texts must follow the
// fills.
void MainTableView::drawPreviousRow(QPainter& painter, int row)
{
    const QRect r = rowRect(row);
    const int note = columnOf(QStringLiteral("Note1"));
    // The row has a note when it stands above the future records.
    const bool future = note >= 0 && model()->index(row, note, rootIndex()).data().isValid();
    // The bar above the future records is dark enough for its white texts and for the
    // pink of a negative amount to stand 4.5:1 against it.
    if (future)
        painter.fillRect(r, KVColor::darkGray);
    else
        painter.fillRect(QRect(r.x(), r.y(), r.width(), 9), KVColor::white);
    const QColor colour = future ? KVColor::white : KVColor::darkGray;
    drawRowText(painter, row, QStringLiteral("Amount1"), Align::Centre, colour);
    // A negative balance brought forward is red, as negatives are on white, and pink on the bar.
    const int amount = columnOf(QStringLiteral("Amount2"));
    // Only the presence of a foreground colour marks the amount as negative. The colour itself is
    // used on white and replaced by pink on the dark bar.
    const QVariant negative = amount >= 0 ? model()->index(row, amount, rootIndex()).data(Qt::ForegroundRole)
                                          : QVariant();
    const QColor amountColour = !negative.isValid() ? colour
                              : future              ? KVColor::pink
                                                    : negative.value<QBrush>().color();
    drawRowText(painter, row, QStringLiteral("Amount2"), Align::Centre, amountColour);
    // White is readable here because a note exists only together with the dark bar; without one
    // drawRowText finds no text and draws nothing.
    drawRowText(painter, row, QStringLiteral("Note1"), Align::Right, KVColor::white);
}

// Fills nothing, so the stripe or tag colour and the grid lines stay visible behind the texts.
void MainTableView::drawBudgetRow(QPainter& painter, int row)
{
    drawRowText(painter, row, QStringLiteral("Amount1"), Align::Centre, KVColor::darkGray);
    drawRowText(painter, row, QStringLiteral("Amount2"), Align::Centre, KVColor::darkGray);
    drawRowText(painter, row, QStringLiteral("Note1"), Align::Left, KVColor::darkGray);
}

// Places one value of the row within its column as the user has sized and moved it. A missing or
// hidden column or an empty text draws nothing.
void MainTableView::drawRowText(QPainter& painter, int row, const QString& columnKey, Align align, const QColor& colour)
{
    const int column = columnOf(columnKey);
    if (column < 0 || isColumnHidden(column))
        return;
    const QVariant value = model()->index(row, column, rootIndex()).data();
    const QString text = displayText(value.toString(), DisplayLength::Cell);
    if (text.isEmpty())
        return;
    const QFont font = cellFont(11);
    const double tw = textAdvance(font, text);
    const double th = lineMetrics(font).height;
    const QRect r = rowRect(row);
    const double cx = columnViewportPosition(column);
    const double cw = columnWidth(column);
    const Span wide{cx + 1, cw - 1};
    Span span;
    switch (align) {
    case Align::Centre:
        span = centredSpan(cx, cw, tw, wide);
        break;
    case Align::Right:
        span = rightAlignedSpan(cx, cw, tw, 3, wide);
        break;
    case Align::Left:
        // The text starts 3 pixels in and may run to the column's right edge: a column at x = 100
        // that is 80 wide gives 103 to 180.
        span = {cx + 3, cw - 3};
        break;
    }
    // The painter is shared with the rows drawn after this one, so the render hint must not
    // outlast the text.
    painter.save();
    painter.setRenderHint(QPainter::TextAntialiasing);
    // The line is centred in the row and then raised by one pixel: a text 14 high in a row of 30
    // starts (30 - 14) * 0.5 - 1 = 7 below the row's top.
    drawTextLine(painter, QRectF(span.x, r.y() + (r.height() - th) * 0.5 - 1, span.width, th), text, font, colour);
    painter.restore();
}
