/*
 * Gives cells a common way to draw. The view calls paint, which prepares the painter and passes
 * the frame and the selected state to the subclass's drawInteriorWithFrame; that can fetch its
 * text with cellText and use the free functions below to measure and draw it. Measuring and
 * placing pieces both rest on textAdvance, so a measured width matches what is drawn.
 */
#include "CellDelegate.h"

#include "ui/display_text.h"
#include "ui/drawing.h"

#include <QPainter>

void CellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::TextAntialiasing);
    drawInteriorWithFrame(*painter, QRectF(option.rect), index, option.state & QStyle::State_Selected);
    painter->restore();
}

QWidget* CellDelegate::createEditor(QWidget*, const QStyleOptionViewItem&, const QModelIndex&) const
{
    // With no editor the view opens none, even where the item's flags allow editing.
    return nullptr;
}

bool CellDelegate::editorEvent(QEvent*, QAbstractItemModel*, const QStyleOptionViewItem&, const QModelIndex&)
{
    // False leaves the event to the view and skips the base class's toggling of check boxes.
    return false;
}

QString CellDelegate::cellText(const QModelIndex& index, int role) const
{
    const QVariant value = index.data(role);
    // A string goes straight to the cutting function; another type is first formatted by the
    // inherited displayText, which cuts the result itself.
    return value.typeId() == QMetaType::QString ? ::displayText(value.toString(), DisplayLength::Cell)
                                                : displayText(value, QLocale());
}

double textWidth(const QFont& font, const QString& text)
{
    return textAdvance(font, text);
}

double textWidth(const QFont& font, const QList<TextPiece>& pieces)
{
    double width = 0;
    for (const TextPiece& piece : pieces)
        width += textAdvance(font, piece.text);
    return width;
}

double textHeight(const QFont& font)
{
    return lineMetrics(font).height;
}

void drawTextPieces(QPainter& painter, const QRectF& box, const QList<TextPiece>& pieces, const QFont& font,
                    bool selected)
{
    if (pieces.size() == 1) {
        // One piece is cut with "…" where it does not fit.
        const TextPiece& piece = pieces.first();
        if (selected)
            drawSelectedTextLine(painter, box, piece.text, font, piece.color, piece.secondOpacity);
        else
            drawTextLine(painter, box, piece.text, font, piece.color);
        return;
    }
    painter.save();
    // The clip is a box height taller above and below, so it cuts at the left and right and spares
    // tall letters and the shadow. Intersecting keeps the clip the caller had set.
    painter.setClipRect(box.adjusted(0, -box.height(), 0, box.height()), Qt::IntersectClip);
    const double baseline = box.top() + lineMetrics(font).ascent;
    const auto pass = [&](const QPointF& offset, const QColor* colour, bool second) {
        double x = box.left();
        for (const TextPiece& piece : pieces) {
            const double opacity = painter.opacity();
            if (second)
                painter.setOpacity(opacity * piece.secondOpacity);
            painter.setPen(colour ? *colour : piece.color);
            drawShapedText(painter, QPointF(x, baseline) + offset, piece.text, font);
            // The opacity is restored after each piece; otherwise two pieces at 0.5 would leave
            // the second at 0.25.
            painter.setOpacity(opacity);
            x += textAdvance(font, piece.text);
        }
    };
    if (selected) {
        const QColor shadow = QColor::fromRgbF(0, 0, 0, 0.5f);
        pass(QPointF(0, 1.2), &shadow, false);
    }
    // The passes stack from the bottom up: shadow, text, then the text again at its second
    // opacity.
    pass(QPointF(), nullptr, false);
    if (selected)
        pass(QPointF(), nullptr, true);
    painter.restore();
}
