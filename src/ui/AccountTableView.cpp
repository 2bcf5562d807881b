/*
 * Paints a list in which a row's kind decides its look. The base class's paint event calls the two
 * overrides here: the selection step, which puts the selected row's image and budget bar down,
 * then drawRow for the rows in view, which draws bar, header, separator lines or cells. Facts
 * about a row as a whole, such as its kind and budget, are read from column 0 through item roles,
 * while the amount and the total come from the last column. The delegates that draw the cells are
 * chosen in setModel.
 */
#include "AccountTableView.h"

#include "ui/MyAccountCell1.h"
#include "ui/MyButtonCell.h"
#include "ui/MyNumberCell1.h"
#include "ui/colors.h"
#include "ui/display_text.h"
#include "ui/drawing.h"
#include "ui/fonts.h"
#include "ui/named_images.h"

#include <QHeaderView>
#include <QPainter>

AccountTableView::AccountTableView(QWidget* parent) : KVTableView(parent) {}

void AccountTableView::setModel(QAbstractItemModel* model)
{
    KVTableView::setModel(model);
    if (!model)
        return;
    // One cell of each kind, made the first time.
    if (!m_stateCell) {
        // The view does not own delegates set on its columns, so the parent given here is what
        // frees them. A later model gets these same three objects.
        m_stateCell = new MyButtonCell(this);
        m_nameCell = new MyAccountCell1(this);
        m_amountCell = new MyNumberCell1(this);
    }
    for (int column = 0; column < model->columnCount(); ++column) {
        // Columns are matched by key and not by position, so a model may order them freely. A
        // column with another key is left as it is.
        const QString key = model->headerData(column, Qt::Horizontal, CellRole::ColumnKey).toString();
        if (key == u"State")
            setItemDelegateForColumn(column, m_stateCell);
        else if (key == u"Name")
            setItemDelegateForColumn(column, m_nameCell);
        else if (key == u"Amount")
            setItemDelegateForColumn(column, m_amountCell);
    }
}

QRectF AccountTableView::budgetBarRect(RowKind kind, const QRectF& row, bool selected)
{
    const double x = row.x();
    const double y = row.y();
    const double w = row.width();
    const double h = row.height();
    // The selected bar grows with the row: for x 0, y 100, width 300 and height 40 it is 265 wide
    // from x 28 and 20 high from y 117. This test comes before the kind, so the kind has no effect
    // on a selected row.
    if (selected)
        return {x + 28, y + 17, w - 35, h - 20};
    // For the same 300 by 40 row a header's bar runs from x 9, 283 wide, and from y 128 to 137. An
    // account's lies one point lower and starts at x 28.
    if (kind == RowKind::Header)
        return {x + 9, y + h - 12, w - 17, 9};
    return {x + 28, y + h - 11, w - 35, 9};
}

void AccountTableView::drawBudgetBar(QPainter& painter, int row, const QRectF& bar, bool selected)
{
    const QModelIndex first = model()->index(row, 0, rootIndex());
    const QVariant budget = first.data(CellRole::Budget);
    // A row without the role has no bar at all; a budget of 0 is still a valid value and goes on
    // to be drawn.
    if (!budget.isValid())
        return;
    // The bar needs the raw number, which the last column gives under its Value role, and not the
    // formatted text.
    const double amount =
        model()->index(row, model()->columnCount(rootIndex()) - 1, rootIndex()).data(CellRole::Value).toDouble();
    const BudgetBarFill fill = budgetBarFill(amount, budget.toDouble(), bar.width());
    // The selected row's bar leaves out a two-point strip along each image's top edge.
    const auto draw = [&](const QString& image, const QRectF& target) {
        const QSizeF size = NamedImage::size(image);
        const QRectF part = selected ? QRectF(0, 0, size.width(), size.height() - 2) : QRectF(QPointF(), size);
        NamedImage::drawPart(painter, target, image, part);
    };
    // The order matters, since the images overlap: grey fills the bar, blue covers its left part,
    // and red goes over the full width last.
    draw(QStringLiteral("progressGrey"), bar);
    // A selected bar is the row's height less 20, so a row of 20 points or less leaves no height
    // for the blue part.
    if (fill.blueWidth > 0 && bar.height() > 0)
        draw(QStringLiteral("progressBlue"), QRectF(bar.x(), bar.y(), fill.blueWidth, bar.height()));
    if (fill.red)
        draw(QStringLiteral("progressRed"), bar);
}

void AccountTableView::highlightSelectionInClipRect(QPainter& painter, const QRect&, const Rows&)
{
    const int row = selectedRow();
    if (row < 0)
        return;
    // The bar goes on top of the selection image and, as this step runs before the rows are drawn,
    // under the row's text.
    const QRect rect = rowRect(row);
    NamedImage::draw(painter, rect, selectionImageName());
    drawBudgetBar(painter, row, budgetBarRect(RowKind::Account, rect, true), true);
}

void AccountTableView::drawRow(QPainter& painter, int row, const QRect& clip)
{
    const QVariant kindValue = model()->index(row, 0, rootIndex()).data(CellRole::Row);
    // A model that does not give a row's kind gets plain account rows.
    const RowKind kind = kindValue.isValid() ? RowKind(kindValue.toInt()) : RowKind::Account;
    const QRect rect = rowRect(row);
    // The selection step has already drawn this row's bar, and a second one here would lie over
    // it. A selected row of whatever kind shows its cells.
    if (row == selectedRow()) {
        drawCells(painter, row, clip);
        return;
    }
    drawBudgetBar(painter, row, budgetBarRect(kind, rect, false), false);
    switch (kind) {
    case RowKind::Header:
        drawHeader(painter, row, rect);
        break;
    case RowKind::Separator:
        // A blue-gray line over a white one along the bottom of the row.
        painter.fillRect(QRect(rect.x(), rect.bottom() - 1, rect.width(), 1), KVColor::badge);
        // QRect's bottom() is the last pixel line inside the rectangle, so both lines stay within
        // the row.
        painter.fillRect(QRect(rect.x(), rect.bottom(), rect.width(), 1), KVColor::white);
        break;
    default:
        drawCells(painter, row, clip);
        break;
    }
}

void AccountTableView::drawHeader(QPainter& painter, int row, const QRect& rect)
{
    const double x = rect.x();
    const double y = rect.y();
    const double w = rect.width();
    const double h = rect.height();
    const int columns = model()->columnCount(rootIndex());
    const QModelIndex first = model()->index(row, 0, rootIndex());
    // The painter is shared with the rows drawn after this one, so the pen and the hints must be
    // put back.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    // The icon and the type's name stand on a shadow two points right and down.
    const ::Shadow shadow{QPointF(2, 2), 2, QColor::fromRgbF(0, 0, 0, 0.4f)};
    // Types 0 to 3 use the images "type1" to "type4", so 2 gives "type3". A missing value reads as
    // 0; one outside the range draws no icon.
    const int type = first.data(CellRole::AccountType).toInt();
    if (type >= 0 && type < 4)
        NamedImage::drawWithShadow(painter, QPointF(x + 9, y + 6), QStringLiteral("type%1").arg(type + 1), shadow);
    const QString typeName = displayText(model()->index(row, 1, rootIndex()).data().toString(), DisplayLength::Cell);
    const QFont nameFont = cellFont(13);
    // The name starts 29 points in and may reach the row's right edge. In a row narrower than that
    // the width turns negative and the name is skipped.
    const QSizeF nameSize(std::min(textAdvance(nameFont, typeName), w - 29), lineMetrics(nameFont).height);
    if (nameSize.width() > 0) {
        drawWithShadow(painter, QRectF(QPointF(x + 29, y + 5), nameSize), shadow, u"typeName:" + typeName,
                       [&](QPainter& p) {
                           drawTextLine(p, QRectF(QPointF(), nameSize), typeName, nameFont, KVColor::headerText);
                       });
    }

    const QString total = model()->index(row, columns - 1, rootIndex()).data().toString();
    // The test is on the text: an empty total or exactly "0" gets no badge.
    if (!total.isEmpty() && total != u"0") {
        const QFont font = cellFont(12);
        const double tw = textWidth(font, total);
        const bool wide = tw > w;
        // The badge is placed from the right. With x 0, a width of 300 and a text of 40, px is 247
        // and the text starts at 246. A text too long for that starts one point inside the left
        // edge.
        double px = x + w - tw - 13;
        if (px < x)
            px = x + 1;
        const double pw = wide ? w - 1 : tw;
        // One thick line makes the badge: a 16-point pen with round caps gives a pill from y + 7
        // to y + 23, reaching 8 points past both ends of the line.
        const auto badge = [&](const QPointF& offset, const QColor& colour) {
            painter.setPen(QPen(colour, 16, Qt::SolidLine, Qt::RoundCap));
            painter.drawLine(QPointF(px, y + 15) + offset, QPointF(px + pw - 3, y + 15) + offset);
        };
        // The shadow: two points left and up, a little blurred.
        badge(QPointF(-2, -2), QColor::fromRgbF(0, 0, 0, 0.25f));
        // The same line, shifted by the same two points, with a pen one point wider: it adds a
        // fainter rim of half a point that softens the shadow's edge.
        painter.setPen(QPen(QColor::fromRgbF(0, 0, 0, 0.15f), 17, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(px - 2, y + 13), QPointF(px + pw - 5, y + 13));
        badge(QPointF(), KVColor::grid);
        double tx = x + w - tw - 14;
        if (tx < x)
            tx = x + 1;
        drawTextLine(painter, QRectF(tx, y + 6, wide ? w - 1 : tw, h), total, font, KVColor::headerText);
    }
    painter.restore();
}
