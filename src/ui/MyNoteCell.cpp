/*
 * Paints a note as an item and one line of remark. The two parts come from the NoteLines role when
 * the model supplies it, otherwise partsOf splits the full text. The layout then depends on
 * whether the frame is below 30 high and on which part is empty.
 */
#include "MyNoteCell.h"

#include "ui/cell_roles.h"
#include "ui/colors.h"
#include "ui/display_text.h"
#include "ui/fonts.h"

#include <QPainter>

// Lines after the second are dropped: "Lunch\nnoodles\ntip" gives "Lunch" and "noodles". Without a
// line break the second part is empty.
std::pair<QString, QString> MyNoteCell::partsOf(const QString& note)
{
    const QStringView all(note);
    const qsizetype end1 = all.indexOf(u'\n');
    const QStringView first = end1 < 0 ? all : all.left(end1);
    QStringView second;
    if (end1 >= 0) {
        second = all.mid(end1 + 1);
        if (const qsizetype end2 = second.indexOf(u'\n'); end2 >= 0)
            second = second.left(end2);
    }
    const auto cut = [](QStringView part) {
        // Shortened before the copy to a string, so a very long remark is not copied whole.
        return ::displayText(part.left(DisplayLength::Cell + 2).toString(), DisplayLength::Cell);
    };
    return {cut(first), cut(second)};
}

void MyNoteCell::drawInteriorWithFrame(QPainter& painter, const QRectF& frame, const QModelIndex& index,
                                       bool selected) const
{
    QString s1;
    QString s2;
    if (const QVariant lines = index.data(CellRole::NoteLines); lines.isValid()) {
        const QStringList parts = lines.toStringList();
        // value() returns an empty string past the end, so a list with fewer than two entries is
        // fine.
        s1 = parts.value(0);
        s2 = parts.value(1);
    } else {
        std::tie(s1, s2) = partsOf(index.data(CellRole::Value).toString());
    }
    if (s1.isEmpty() && s2.isEmpty())
        return;
    const double x = frame.x() + 3;
    const double w = frame.width() - 3;
    const double y = frame.y();
    const double h = frame.height();
    const QColor itemColour = selected ? KVColor::white : KVColor::black;
    const QColor remarkColour = selected ? KVColor::grid : KVColor::darkGray;
    const QFont small = cellFont(11);
    const double th = textHeight(small);
    // A line no higher than boxLimit is centred by its real height, a higher one as if it were
    // boxHeight high. With h 17, a 14-high line starts at y + 1.5; in the compact remark-only case
    // an 18-high one does too.
    const auto centred = [&](double boxLimit, double boxHeight) {
        return th <= boxLimit ? y + (h - th) * 0.5 : y + (h - boxHeight) * 0.5;
    };

    if (h < 30) {
        if (!s1.isEmpty()) {
            QList<TextPiece> line = {{s1, itemColour, 0.6}};
            if (!s2.isEmpty())
                line.append({u" - " + s2, selected ? itemColour : remarkColour, 0.6});
            drawTextPieces(painter, QRectF(x, centred(h, th), w, th), line, small, selected);
        } else {
            drawTextPieces(painter, QRectF(x, centred(17, 14), w, th), {{s2, remarkColour, 0.6}}, small, selected);
        }
        return;
    }
    if (!s1.isEmpty()) {
        const QFont large = cellFont(12);
        // An item on its own moves down by 6; with a remark it starts at the top to make room for
        // the line at y + 15.
        drawTextPieces(painter, QRectF(x, s2.isEmpty() ? y + 6 : y, w, textHeight(large)), {{s1, itemColour, 0.6}},
                       large, selected);
        if (!s2.isEmpty())
            drawTextPieces(painter, QRectF(x, y + 15, w, 13), {{s2, remarkColour, 0.6}}, small, selected);
    } else {
        drawTextPieces(painter, QRectF(x, centred(30, 28), w, th), {{s2, remarkColour, 0.6}}, small, selected);
    }
}
