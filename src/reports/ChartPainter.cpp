/*
 * Paints the bar or line chart, the grouped bars and the pie from layouts that already hold the
 * positions, so nothing here decides where a label or a bar goes. Each of the three chart
 * functions works from back to front, ending with the callout, and wraps its work in save() and
 * restore(), also on the early return for an empty chart. Blurred shadows go through one small
 * cache that all charts share. It is static and has no lock, so painting must stay on one thread
 * at a time.
 */
#include "ChartPainter.h"

#include "ui/MyColor.h"
#include "ui/colors.h"
#include "ui/drawing.h"
#include "ui/fonts.h"
#include "ui/named_images.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

// The colours of the bars and of the line, by the account's type.
struct TypeColours {
    QColor bar;
    QColor barEnd;  // handed to the flat fill, which does not use it
    QColor line;
};

// Types other than the three tested share the last set. In each set the line has the same colour
// as barEnd.
TypeColours typeColours(const QString& type)
{
    if (type == AccountType::Liability)
        return {KVColor::rgb(0.72, 0.68, 0.12), KVColor::rgb(0.94, 0.89, 0.35), KVColor::rgb(0.94, 0.89, 0.35)};
    if (type == AccountType::Income)
        return {KVColor::rgb(0.39, 0.53, 0.71), KVColor::rgb(0.73, 0.8, 0.92), KVColor::rgb(0.73, 0.8, 0.92)};
    if (type == AccountType::Expense)
        return {KVColor::rgb(0.82, 0.4, 0.45), KVColor::rgb(0.92, 0.75, 0.76), KVColor::rgb(0.92, 0.75, 0.76)};
    return {KVColor::rgb(0.4, 0.39, 0.63), KVColor::rgb(0.7, 0.69, 0.84), KVColor::rgb(0.7, 0.69, 0.84)};
}

// The shadows, with their offsets in the view's coordinates (y downwards).
const Shadow kBoxShadow{{0, 3}, 3, KVColor::rgb(0, 0, 0, 0.4)};
const Shadow kBarShadow{{2, 0}, 3, KVColor::rgb(0, 0, 0, 0.4)};
const Shadow kDiscShadow{{3, 3}, 3, KVColor::rgb(0, 0, 0, 0.4)};
const Shadow kHighlightShadow{{5, 5}, 3, KVColor::rgb(0, 0, 0, 0.4)};

const QColor kSliceEdge = KVColor::rgb(0, 0, 0, 0.3);
const QColor kLabelBox = KVColor::rgb(0.99, 1.0, 0.58);

// The pixel ratio of what is really painted on: a view rendered into an image paints on
// that image, not on its window.
double ratioOf(const QPainter& painter)
{
    const QPaintEngine* engine = painter.paintEngine();
    const QPaintDevice* device = engine && engine->paintDevice() ? engine->paintDevice() : painter.device();
    return device ? device->devicePixelRatio() : 1.0;
}

// The blurred shadows drawn last, by their shape: a chart is painted again and again with
// the same slices and boxes, and a blur costs far more than drawing the image it makes.
struct ShadowImage {
    QPainterPath shape;  // the path, moved to start at the origin
    double ratio = 0;
    // Compared by address, not by value: a Shadow given to drawShadow() must stay alive and
    // unchanged, as the constants above do, or a kept image could be taken for another shadow's.
    const Shadow* shadow = nullptr;
    QImage image;
};

QImage shadowImage(const QPainterPath& path, const QRectF& bounds, const QSize& pixels, double ratio,
                   const Shadow& shadow);

void drawShadow(QPainter& painter, const QPainterPath& path, const Shadow& shadow)
{
    const double ratio = ratioOf(painter);
    // Room for the blur to fade out on every side. A blur of 3 gives 7, so a 40 by 20 box makes a
    // 54 by 34 image, or 108 by 68 pixels at ratio 2.
    const double margin = std::ceil(shadow.blur * 2 + 1);
    const QRectF bounds = path.boundingRect().adjusted(-margin, -margin, margin, margin);
    const QSize pixels = (bounds.size() * ratio).toSize();
    // Too small or too large for an image: the shadow is left out, and the caller still fills its
    // shape.
    if (pixels.isEmpty() || pixels.width() > 16384 || pixels.height() > 16384)
        return;
    // Eight entries, replaced in turn: `next` is the one stored longest ago, however recently it
    // was used. Entries not yet filled have a null shadow and match nothing.
    static std::array<ShadowImage, 8> recent;
    static size_t next = 0;
    // Moved to the origin, so a box that only changes its place, such as a callout, finds its
    // image again.
    const QPainterPath shape = path.translated(-bounds.topLeft());
    const auto same = [&](const ShadowImage& kept) {
        // The cheap comparisons come first; the paths are compared element by element only when
        // all the others agree.
        return kept.shadow == &shadow && kept.ratio == ratio && kept.image.size() == pixels && kept.shape == shape;
    };
    auto found = std::find_if(recent.begin(), recent.end(), same);
    if (found == recent.end()) {
        found = recent.begin() + qsizetype(next);
        next = (next + 1) % recent.size();
        *found = {shape, ratio, &shadow, shadowImage(path, bounds, pixels, ratio, shadow)};
    }
    painter.drawImage(bounds.topLeft() + shadow.offset, found->image);
}

// Paints the shape in black, blurs its alpha, then puts the shadow's colour in place of the black.
// The blur is scaled to pixels, so 3 becomes 6 at ratio 2 and looks equally wide on either screen.
QImage shadowImage(const QPainterPath& path, const QRectF& bounds, const QSize& pixels, double ratio,
                   const Shadow& shadow)
{
    QImage mask(pixels, QImage::Format_ARGB32);
    mask.fill(Qt::transparent);
    {
        // The inner block ends this painter before blurAlpha() changes the image's pixels.
        QPainter p(&mask);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(ratio, ratio);
        p.translate(-bounds.topLeft());
        p.fillPath(path, Qt::black);
    }
    blurAlpha(mask, int(std::lround(shadow.blur * ratio)));
    QImage coloured(pixels, QImage::Format_ARGB32_Premultiplied);
    coloured.fill(Qt::transparent);
    {
        QPainter p(&coloured);
        p.drawImage(0, 0, mask);
        // SourceIn keeps the alpha of the blurred mask and multiplies it into the fill, so the
        // colour fades out where the mask does.
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(coloured.rect(), shadow.color);
    }
    // Set only after painting. Had the image carried its ratio earlier, the painter above would
    // have worked in logical units and drawn the mask enlarged.
    coloured.setDevicePixelRatio(ratio);
    return coloured;
}

// The label's box is placed by its top left corner but text is drawn from its baseline, hence the
// ascent. `shift` moves a second copy, as for the dark one behind the pie's labels.
void drawLabel(QPainter& painter, const ChartLabel& label, const QColor& colour, const QPointF& shift = {})
{
    if (label.text.isEmpty())
        return;
    const QFont font = cellFont(label.size);
    painter.setPen(colour);
    drawShapedText(painter, QPointF(label.box.left(), label.box.top() + lineMetrics(font).ascent) + shift, label.text,
                   font);
}

QPainterPath rectPath(const QRectF& rect)
{
    QPainterPath path;
    path.addRect(rect);
    return path;
}

void paintMessage(QPainter& painter, const ChartMessage& message, const QColor& box, const QColor& text)
{
    QPainterPath path;
    RoundRect::appendBezierPathWithRoundedRect(path, message.box, 5);
    ChartPainter::fillWithShadow(painter, path, box, kBoxShadow);
    drawLabel(painter, message.label, text);
    if (message.hint)
        drawLabel(painter, *message.hint, text);
}

QPainterPath calloutPath(const ChartCallout& callout)
{
    QPainterPath path;
    RoundRect::appendBezierPathWithRoundedRect(path, callout.box, 5);
    path.moveTo(callout.pointer[0]);
    path.lineTo(callout.pointer[1]);
    path.lineTo(callout.pointer[2]);
    path.lineTo(callout.pointer[0]);
    path.closeSubpath();
    // Under QPainterPath's default odd-even rule, an area shared by box and pointer would come out
    // as a hole. Both are in one path so that they cast one shadow.
    path.setFillRule(Qt::WindingFill);
    return path;
}

// Angles are in degrees as arcTo() takes them: 0 at three o'clock, growing counter-clockwise. The
// path starts at the centre, so arcTo() draws the first edge and closing the path draws the
// second.
QPainterPath wedge(const QPointF& centre, double radius, double start, double sweep)
{
    // The whole pie is one disc: no edge runs from its centre.
    if (sweep >= 360) {
        QPainterPath disc;
        disc.addEllipse(centre, radius, radius);
        return disc;
    }
    QPainterPath path(centre);
    path.arcTo(QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius), start, sweep);
    path.closeSubpath();
    return path;
}

// The line of a long series as the screen can show it: of the points that fall into one
// pixel column, the first, the lowest, the highest and the last, in their order. Thirty
// years of days become a few points a pixel and look the same.
QPolygonF visiblePoints(const QList<QPointF>& points, double ratio)
{
    QPolygonF out;
    out.reserve(std::min<qsizetype>(points.size(), 4096));
    qsizetype i = 0;
    while (i < points.size()) {
        // The device pixel column: at ratio 2, x values 10.2 and 10.4 both fall into column 20,
        // and 10.6 starts column 21. Only neighbours in the list are grouped, so the points must
        // come in order of x.
        const double column = std::floor(points.at(i).x() * ratio);
        qsizetype j = i;
        qsizetype low = i;
        qsizetype high = i;
        while (j + 1 < points.size() && std::floor(points.at(j + 1).x() * ratio) == column) {
            ++j;
            if (points.at(j).y() < points.at(low).y())
                low = j;
            if (points.at(j).y() > points.at(high).y())
                high = j;
        }
        // Taking the smaller index first keeps the line running forwards. The four indexes never
        // decrease, so equal ones are adjacent and comparing with `last` drops them: points 5 to 9
        // with the extremes at 8 and 5 give 5, 5, 8, 9 and so 5, 8, 9.
        qsizetype kept[4] = {i, std::min(low, high), std::max(low, high), j};
        qsizetype last = -1;
        for (const qsizetype k : kept) {
            if (k != last)
                out.append(points.at(k));
            last = k;
        }
        i = j + 1;
    }
    return out;
}

QPen edgePen(const QColor& colour, double width)
{
    QPen pen(colour, width);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
    return pen;
}

}  // namespace

namespace ChartPainter {

// Uses the same font and advance as the drawing code, so text measured here takes that width when
// painted. The height is that of the line, not of the letters in it.
QSizeF measureText(const QString& text, int size)
{
    const QFont font = cellFont(size);
    return {textAdvance(font, text), lineMetrics(font).height};
}

// A palette index of 0 or more wins; a negative one means the colour's own components count.
QColor colorOf(const ChartColor& color, const MyColor& palette)
{
    if (color.palette >= 0)
        return palette.colorAtIndex(unsigned(color.palette));
    return KVColor::rgb(color.r, color.g, color.b, color.a);
}

// The shadow lies under the whole shape, not just around it, so it also shows through a
// translucent fill.
void fillWithShadow(QPainter& painter, const QPainterPath& path, const QColor& color, const Shadow& shadow)
{
    drawShadow(painter, path, shadow);
    painter.fillPath(path, color);
}

void paintBarChart(QPainter& painter, const QSizeF& size, const BarChartLayout& layout, const QString& type)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // This covers the whole area, so it has to come before everything else.
    GradientFill::linearGradientFillWithStartColor(painter, rectPath(QRectF(QPointF(0, 0), size)),
                                                   KVColor::rgb(0.28, 0.27, 0.35), KVColor::black);
    NamedImage::draw(painter, layout.styleButton, QStringLiteral("chartbutton1"));
    if (layout.empty) {
        paintMessage(painter, *layout.empty, KVColor::white, KVColor::black);
        painter.restore();
        return;
    }
    drawLabel(painter, layout.title, KVColor::white);
    for (const ChartLabel& label : layout.valueLabels)
        drawLabel(painter, label, KVColor::grid);
    painter.setPen(QPen(KVColor::gray, 1));
    painter.drawLines(layout.gridLines);
    painter.drawLines(layout.dayTicks);
    for (const ChartLabel& label : layout.dayLabels)
        drawLabel(painter, label, KVColor::white);

    const TypeColours colours = typeColours(type);
    if (!layout.line) {
        // All bars go into one path, so a single blurred image holds every shadow and no bar is
        // darkened by its neighbour's.
        QPainterPath bars;
        for (const BarChartLayout::Column& column : layout.columns)
            bars.addRect(column.bar);
        drawShadow(painter, bars, kBarShadow);
        painter.fillPath(bars, KVColor::gray);
        GradientFill::linearGradientFillWithStartColor(painter, bars, colours.bar, colours.barEnd);
    } else if (!layout.linePoints.isEmpty()) {
        // Thinned for the device that is painted on, so a chart saved at a higher ratio keeps more
        // points.
        const QPolygonF line = visiblePoints(layout.linePoints, ratioOf(painter));
        QPen pen(colours.line, 3);
        // Round joins, while they can be seen: where the points lie closer than two pixels
        // apart a join is smaller than a pixel, and round ones only cost time.
        const bool dense = double(line.size()) * 2 > size.width() * ratioOf(painter);
        // A chart 800 wide at ratio 2 has 1600 pixels, so the joins change from 801 points on.
        pen.setJoinStyle(dense ? Qt::BevelJoin : Qt::RoundJoin);
        painter.setPen(pen);
        painter.drawPolyline(line);
        // The area under the line, closed along the zero line, covers it at half strength.
        QPolygonF area = line;
        // The area reuses the thinned line and takes just its two closing corners from the layout.
        // They are the last two entries of layout.area, which must therefore hold at least two
        // points whenever there is a line.
        area << layout.area.at(layout.area.size() - 2) << layout.area.last();
        QColor half = colours.line;
        half.setAlphaF(0.5f);
        painter.setPen(Qt::NoPen);
        painter.setBrush(half);
        painter.drawPolygon(area);
    }

    if (layout.callout) {
        const ChartCallout& callout = *layout.callout;
        fillWithShadow(painter, calloutPath(callout), KVColor::rgb(1, 1, 1, 0.98), kBoxShadow);
        // The day and the colon in black, the value in blue, or in red below 0.
        const QString& text = callout.label.text;
        const QFont font = cellFont(callout.label.size);
        const QPointF baseline(callout.label.box.left(), callout.label.box.top() + lineMetrics(font).ascent);
        // The label is drawn in two pieces, the second moved right by the width of the first. With
        // "ab: 12" and calloutValueFrom 4, "ab: " is black and "12" starts where it ends.
        const QString head = text.left(layout.calloutValueFrom);
        painter.setPen(KVColor::black);
        drawShapedText(painter, baseline, head, font);
        painter.setPen(layout.calloutNegative ? KVColor::red : KVColor::blue);
        drawShapedText(painter, baseline + QPointF(textAdvance(font, head), 0), text.mid(layout.calloutValueFrom),
                       font);
    }
    painter.restore();
}

// `data` supplies only the series colours. Bars refer to them by series number and legend entries
// by position, so the layout must have been made from the same series in the same order.
void paintGroupedBars(QPainter& painter, const QSizeF& size, const GroupedBarLayout& layout, const TrendChartData& data,
                      const MyColor& palette)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    GradientFill::linearGradientFillWithStartColor(painter, rectPath(QRectF(QPointF(0, 0), size)),
                                                   KVColor::rgb(0.28, 0.27, 0.35), KVColor::black);
    if (layout.empty) {
        paintMessage(painter, *layout.empty, KVColor::white, KVColor::black);
        painter.restore();
        return;
    }
    drawLabel(painter, layout.title, KVColor::white);
    for (const ChartLabel& label : layout.valueLabels)
        drawLabel(painter, label, KVColor::grid);
    painter.setPen(QPen(KVColor::gray, 1));
    painter.drawLines(layout.gridLines);
    painter.drawLines(layout.groupTicks);
    for (const ChartLabel& label : layout.groupLabels)
        drawLabel(painter, label, KVColor::white);

    // Thirty years of weeks are thousands of bars: each is filled as a rectangle, over a
    // flat shadow of its own. A path of them, or a blurred shadow of the whole plot, would
    // take many frames.
    // Their edges fall on whole pixels: nothing to smooth.
    painter.setRenderHint(QPainter::Antialiasing, false);
    // A fainter shade than the blurred shadow's own, since it is filled flat with hard edges.
    QColor shade = kBarShadow.color;
    shade.setAlphaF(0.25f);
    // Bars narrower than the shadow's offset stand too close for a shadow to show.
    if (!layout.bars.isEmpty() && layout.bars.first().rect.width() >= kBarShadow.offset.x()) {
        // All shadows are laid down before the first bar, so none falls on a neighbour. A bar from
        // 100 to 110 gets a shadow from 102 to 113, of which the last 3 units show. The width of
        // the first bar decides for all of them.
        for (const GroupedBarLayout::Bar& bar : layout.bars)
            painter.fillRect(bar.rect.translated(kBarShadow.offset).adjusted(0, 0, 1, 0), shade);
    }
    // Looked up once for each series instead of once for each of thousands of bars.
    std::vector<QColor> colours;
    for (const TrendChartSeries& series : data.series)
        colours.push_back(colorOf(series.color, palette));
    for (const GroupedBarLayout::Bar& bar : layout.bars)
        painter.fillRect(bar.rect, colours[size_t(bar.series)]);
    painter.setRenderHint(QPainter::Antialiasing);
    for (qsizetype i = 0; i < layout.legend.size(); ++i) {
        painter.fillRect(layout.legend.at(i).swatch, colours[size_t(i)]);
        drawLabel(painter, layout.legend.at(i).label, KVColor::white);
    }

    if (layout.callout) {
        fillWithShadow(painter, calloutPath(*layout.callout), KVColor::rgb(1, 1, 1, 0.98), kBoxShadow);
        drawLabel(painter, layout.callout->label, KVColor::black);
    }
    painter.restore();
}

// `plain` leaves out the frame lines and the style button. Each slice's `item` is an index into
// `items`, so that must be the list the layout was made from.
void paintPieChart(QPainter& painter, const PieChartLayout& layout, const QList<ShareItem>& items,
                   const MyColor& palette, bool plain)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (!plain) {
        painter.setPen(QPen(KVColor::grid, 2));
        painter.drawPolyline(layout.frameLines.constData(), int(layout.frameLines.size()));
        NamedImage::draw(painter, layout.styleButton, QStringLiteral("chartbutton2"));
    }
    if (layout.empty) {
        paintMessage(painter, *layout.empty, KVColor::rgb(0, 0, 0, 0.7), KVColor::white);
        painter.restore();
        return;
    }
    if (layout.title)
        drawLabel(painter, *layout.title, KVColor::darkGray);
    if (layout.totalLine)
        drawLabel(painter, *layout.totalLine, KVColor::darkGray);

    const QPointF c = layout.centre;
    const double r = layout.radius;
    QPainterPath disc;
    disc.addEllipse(c, r, r);
    // One disc casts the shadow for the whole pie; slices with shadows of their own would darken
    // each other.
    fillWithShadow(painter, disc, KVColor::white, kDiscShadow);

    const auto colourOf = [&](int item) { return colorOf(items.at(item).color, palette); };
    for (const PieSlice& slice : layout.slices) {
        // Written this way round it also skips a sweep that is not a number. A slice of zero sweep
        // would otherwise still be stroked, as a line from the centre to the rim.
        if (!(slice.sweep > 0))
            continue;
        const QPainterPath path = wedge(c, r, slice.start, slice.sweep);
        QColor end = colourOf(slice.item);
        end.setAlphaF(0.5f);
        GradientFill::linearGradientFillWithStartColor(painter, path, colourOf(slice.item), end);
        painter.strokePath(path, edgePen(kSliceEdge, 1));
    }

    // Labels inside, white over a soft dark copy; leaders out to the small slices' boxes.
    for (const PieSlice& slice : layout.slices) {
        // Labels wait until all slices are painted, or the next slice could cover them. The
        // leaders drawn here come before the boxes of the following loop, which then lie over any
        // line end that reaches them.
        if (!slice.labelled)
            continue;
        if (!slice.small) {
            drawLabel(painter, slice.label, KVColor::rgb(0, 0, 0, 0.5), QPointF(1, 1));
            drawLabel(painter, slice.label, KVColor::white);
            continue;
        }
        painter.setPen(QPen(KVColor::darkGray, 1));
        painter.drawPolyline(slice.leader.constData(), int(slice.leader.size()));
    }
    // Connectors and box edges are gathered and stroked together at the end, so no later box fill
    // covers an edge already drawn.
    QPainterPath outlines;
    for (const PieSlice& slice : layout.slices) {
        if (!slice.small)
            continue;
        painter.fillRect(slice.labelBox, kLabelBox);
        outlines.moveTo(slice.connector.p1());
        outlines.lineTo(slice.connector.p2());
        outlines.addRect(slice.labelBox);
        drawLabel(painter, slice.label, KVColor::black);
    }
    painter.strokePath(outlines, QPen(KVColor::darkGray, 1));

    // These numbers index layout.slices, not `items`. A highlighted slice is painted again over
    // the finished pie, which also covers the label that was inside it.
    for (const int item : layout.highlighted) {
        const PieSlice& slice = layout.slices.at(item);
        // A tenth larger than the pie: a radius of 100 becomes 110, so the slice stands out past
        // the rim.
        const QPainterPath path = wedge(c, r * 1.1, slice.start, slice.sweep);
        drawShadow(painter, path, kHighlightShadow);
        painter.fillPath(path, KVColor::black);
        QColor colour = colourOf(slice.item);
        // At 0.7 over the black just filled, the colour comes out darker than in the pie: a
        // channel of 200 ends at 140.
        colour.setAlphaF(0.7f);
        GradientFill::linearGradientFillWithStartColor(painter, path, colour, colourOf(slice.item));
        painter.strokePath(path, edgePen(kSliceEdge, 1));
    }

    if (layout.callout) {
        fillWithShadow(painter, calloutPath(*layout.callout), KVColor::rgb(0, 0, 0, 0.7), kBoxShadow);
        drawLabel(painter, layout.callout->label, KVColor::white);
    }
    painter.restore();
}

}  // namespace ChartPainter
