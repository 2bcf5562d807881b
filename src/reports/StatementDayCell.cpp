/*
 * Draws a statement label in one or two coloured pieces. pieces() splits off the weekday part on
 * weekends, and the drawing code recolours the pieces for a selected row.
 */
#include "StatementDayCell.h"

#include "reports/StatementModel.h"
#include "reports/statement.h"
#include "ui/cell_roles.h"
#include "ui/colors.h"
#include "ui/display_text.h"
#include "ui/fonts.h"

QList<TextPiece> StatementDayCell::pieces(const QString& label, const QVariant& weekday)
{
    const QString shown = ::displayText(label, DisplayLength::Cell);
    // A row without a weekday becomes -1, because 0 would make it a Sunday.
    const int day = weekday.isValid() ? weekday.toInt() : -1;
    // A label no longer than WeekdayFrom stays whole, so there is no empty second piece.
    if ((day != 0 && day != 6) || shown.size() <= StatementText::WeekdayFrom)
        return {{shown, KVColor::black, 0.6}};
    return {{shown.left(StatementText::WeekdayFrom), KVColor::black, 0.6},
            {shown.mid(StatementText::WeekdayFrom), day == 6 ? KVColor::saturday : KVColor::red, 0.6}};
}

void StatementDayCell::drawInteriorWithFrame(QPainter& painter, const QRectF& frame, const QModelIndex& index,
                                             bool selected) const
{
    QList<TextPiece> parts = pieces(index.data(CellRole::Value).toString(), index.data(StatementModel::DayRole));
    if (selected) {
        // Black turns white and red turns pink; what is left can only be the Saturday colour.
        for (TextPiece& part : parts)
            part.color = part.color == KVColor::black ? KVColor::white
                       : part.color == KVColor::red   ? KVColor::pink
                                                      : KVColor::selectedSaturday;
    }
    const QFont font = cellFont(11);
    const double h = textHeight(font);
    // Centred by height: a frame of 20 and text of 14 start the text 3 down.
    drawTextPieces(painter, QRectF(frame.x() + 3, frame.y() + (frame.height() - h) * 0.5, frame.width() - 3, h + 1),
                   parts, font, selected);
}
