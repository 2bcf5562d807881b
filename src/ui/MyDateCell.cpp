/*
 * Turns a point in time into local date text, a weekday character and a day index, then paints
 * them centred. The frame height decides the layout: below 30 the weekday joins the date line, and
 * above 18 it gets a line of its own.
 */
#include "MyDateCell.h"

#include "ui/cell_roles.h"
#include "ui/colors.h"
#include "ui/drawing.h"
#include "ui/fonts.h"

#include <QDateTime>
#include <QPainter>

namespace {

// Indexed by dayIndex, so Sunday has to stay first.
constexpr char16_t kWeekdays[] = u"日一二三四五六";

// The caller passes the colour for Monday to Friday because it differs by place: on a selected row
// it is white in the date line but the grid colour in the weekday line.
QColor weekdayColour(int day, bool selected, const QColor& otherDays)
{
    if (day == 0)
        return selected ? KVColor::pink : KVColor::red;
    if (day == 6)
        return selected ? KVColor::selectedSaturday : KVColor::saturday;
    return otherDays;
}

}  // namespace

MyDateCell::Texts MyDateCell::textsFor(const QDateTime& date)
{
    if (!date.isValid())
        return {};
    const QDate day = date.toLocalTime().date();
    Texts texts;
    texts.mString1 = day.toString(QStringLiteral("yyyy/MM/dd"));
    // Qt numbers Monday 1 to Sunday 7; the remainder turns Sunday into 0 and leaves Saturday at 6.
    texts.dayIndex = day.dayOfWeek() % 7;
    texts.mString2 = QString(QChar(kWeekdays[texts.dayIndex]));
    return texts;
}

void MyDateCell::drawInteriorWithFrame(QPainter& painter, const QRectF& frame, const QModelIndex& index,
                                       bool selected) const
{
    const Texts texts = textsFor(index.data(CellRole::Value).toDateTime());
    // An invalid date comes back from textsFor with empty strings and stops here, so the cell
    // stays blank.
    if (texts.mString1.size() != 10)
        return;
    const double x = frame.x();
    const double y = frame.y();
    const double w = frame.width();
    const double h = frame.height();
    const bool compact = h < 30;

    // The date line.
    const QFont dateFont = cellFont(12);
    QList<TextPiece> line;
    if (selected) {
        line.append({texts.mString1, KVColor::white, 0.7});
        if (compact) {
            const QColor weekday = weekdayColour(texts.dayIndex, true, KVColor::white);
            line.append({u" (" + texts.mString2 + u')', weekday, weekday == KVColor::white ? 0.7 : 0.6});
        }
    } else {
        line.append({texts.mString1, KVColor::black});
        if (compact)
            line.append({u" (" + texts.mString2 + u')', weekdayColour(texts.dayIndex, false, KVColor::darkGray)});
    }
    const double th = textHeight(dateFont);
    const Span span = centredSpan(x, w, textWidth(dateFont, line), {x, w});
    double top = y;
    // In a 17-high row a 15-high line starts at y + 1, or at y when selected.
    if (compact)
        top = y + (h - th) * 0.5 - (selected ? 1 : 0);
    drawTextPieces(painter, QRectF(span.x, top, span.width, th), line, dateFont, selected);

    // The weekday line of a tall row.
    if (texts.mString2.isEmpty() || h <= 18)
        return;
    const QFont dayFont = cellFont(11);
    const QString weekday = u"星期" + texts.mString2;
    const Span daySpan = centredSpan(x, w, textWidth(dayFont, weekday), {x, w});
    const QColor colour = weekdayColour(texts.dayIndex, selected, selected ? KVColor::grid : KVColor::darkGray);
    drawTextPieces(painter, QRectF(daySpan.x, y + (selected ? 14 : 15), daySpan.width, 12), {{weekday, colour, 0.6}},
                   dayFont, selected);
}
