/*
 * Computes the geometry of the bar and pie charts from their data and a view size; nothing is
 * painted here. layoutBarChart and layoutPieChart work in designed coordinates, with y growing
 * upwards, and pass results through ChartFrame into view coordinates. A click arrives in view
 * coordinates and is either tested against converted rectangles or turned back with fromView. With
 * nothing to chart, both return early with a message box. Text sizes and number texts come from
 * the callbacks in the input, and the functions keep nothing between calls.
 */
#include "chart_layout.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Multiplying turns degrees into radians; wedgeContains divides by it to go back.
constexpr double kRadians = std::numbers::pi / 180;

const QString kNoChart = QStringLiteral("目前尚無圖表");

// Angles run counter-clockwise because y grows upwards here: centre (100, 100), radius 50 and 90
// degrees give (100, 150), the top.
QPointF polar(const QPointF& centre, double radius, double degrees)
{
    return {centre.x() + radius * std::cos(degrees * kRadians), centre.y() + radius * std::sin(degrees * kRadians)};
}

// A text whose lower-left corner is at (x, y), designed coordinates.
ChartLabel labelAt(const ChartFrame& frame, const QString& text, int size, double x, double y, const QSizeF& measured)
{
    return {text, frame.rect(x, y, measured.width(), measured.height()), size};
}

// Any other type gives an empty string; layoutPieChart then leaves out the title and lets the pie
// use the height up to the view's top.
QString pieTitle(const QString& type)
{
    if (type == AccountType::Asset)
        return QStringLiteral("資產圓餅圖");
    if (type == AccountType::Liability)
        return QStringLiteral("負債圓餅圖");
    if (type == AccountType::Income)
        return QStringLiteral("收入圓餅圖");
    if (type == AccountType::Expense)
        return QStringLiteral("支出圓餅圖");
    return {};
}

}  // namespace

// Measured from the top right corner, so the button keeps 7 points to the top and right edges at
// any size.
QRectF chartStyleButton(const QSizeF& size)
{
    return ChartFrame(size.width(), size.height()).rect(size.width() - 36, size.height() - 34, 29, 27);
}

// Ends at width − 41, which leaves 5 points before the style button.
QRectF chartSaveButton(const QSizeF& size)
{
    return ChartFrame(size.width(), size.height()).rect(size.width() - 71, size.height() - 34, 30, 27);
}

ChartMessage chartMessage(const ChartFrame& frame, const QString& text, int size, const ChartTextMeasure& measure,
                          const QString& hint)
{
    const QSizeF t = measure(text, size);
    constexpr int kHintSize = 12;
    // The line below goes only where the box with it still fits the chart.
    const QSizeF h = hint.isEmpty() ? QSizeF() : measure(hint, kHintSize);
    // The box needs 5 points on each side of the hint and 2 more to each edge of the view: a view
    // 300 wide takes a hint of up to 286.
    const bool withHint = !hint.isEmpty() && h.width() + 10 <= frame.width() - 4;
    const double w = (withHint ? std::max(t.width(), h.width()) : t.width()) + 10;
    const double boxHeight = t.height() + 7 + (withHint ? h.height() + 2 : 0);
    const double x = (frame.width() - w) * 0.5;
    // Adding 10 puts the box above the exact middle, since y grows upwards.
    const double y = (frame.height() - boxHeight) * 0.5 + 10;
    ChartMessage message{frame.rect(x, y, w, boxHeight), {}, std::nullopt};
    if (!withHint) {
        message.label = labelAt(frame, text, size, x + 5, y + 5, t);
        return message;
    }
    // The main text is raised by the hint's height because y is its lower edge. Each text is
    // centred by itself, as the box is as wide as the wider one.
    message.label = labelAt(frame, text, size, (frame.width() - t.width()) * 0.5, y + 5 + h.height() + 2, t);
    message.hint = labelAt(frame, hint, kHintSize, (frame.width() - h.width()) * 0.5, y + 4, h);
    return message;
}

// The box starts 10 points above the anchor, at the height of the pointer's two upper corners, so
// the triangle joins it.
ChartCallout chartCallout(const ChartFrame& frame, const QPointF& anchor, const QString& text, int size,
                          const ChartTextMeasure& measure)
{
    const QSizeF t = measure(text, size);
    const double w = t.width() + 10;
    const double h = t.height() + 7;
    const double ax = anchor.x();
    const double ay = anchor.y();
    const double y = ay + 10;
    // In a view 300 wide with a box of 100, an anchor at 20 gives x = −30, moved to 2; an anchor
    // at 280 gives 230, which would end at 330, so x becomes 198.
    double x = ax - w * 0.5;
    if (x < 0)
        x = 2;
    if (x + w > frame.width())
        x = frame.width() - w - 2;
    return {frame.rect(x, y, w, h),
            {frame.point(ax - 8, ay + 10), frame.point(ax, ay), frame.point(ax + 8, ay + 10)},
            frame.point(ax, ay),
            labelAt(frame, text, size, x + 5, y + 5, t)};
}

// The steps depend on each other: the value range gives the zero line, the widest value label
// gives the plot's left edge, and the width left over gives the column step that decides between
// bars and a line.
BarChartLayout layoutBarChart(const BarChartInput& in)
{
    BarChartLayout out;
    const double W = in.size.width();
    const double H = in.size.height();
    const ChartFrame frame(W, H);
    out.styleButton = chartStyleButton(in.size);
    out.saveButton = chartSaveButton(in.size);
    double maxItem = in.data.maxItem;
    double minItem = in.data.minItem;
    // Past this check at least one limit is not 0, which the divisions by maxItem or minItem below
    // rely on.
    if (maxItem == 0 && minItem == 0) {
        out.empty = chartMessage(frame, kNoChart, 14, in.measure, kFirstRecordHint);
        return out;
    }

    const QString name = in.data.account.mid(2);
    const QSizeF titleSize = in.measure(name, 18);
    out.title = labelAt(frame, name, 18, (W - titleSize.width()) * 0.5, H - titleSize.height() - 7, titleSize);

    // The plot runs from y = 50 to H − 50, with the zero line where 0 falls between.
    float z = 50;
    if (minItem < 0 && maxItem > 0) {
        // With values from −100 to 300 and H = 500, the zero line is at 100 * 400 / 400 + 50 =
        // 150.
        z = float((0 - minItem) * (H - 100) / (maxItem - minItem) + 50);
    } else if (minItem < 0) {
        // No value is above 0: the zero line is the top of the plot and the bars hang from it.
        maxItem = 0;
        z = float(H - 50);
    } else {
        minItem = 0;
    }
    out.zero = frame.point(0, z).y();

    const QString maxText = in.number(maxItem);
    const QSizeF maxSize = in.measure(maxText, 12);
    out.valueLabels.append(labelAt(frame, maxText, 12, 20, (H - 50) - maxSize.height() * 0.5, maxSize));
    // The width of the label column; the other labels end at x = 20 + L.
    float L = float(maxSize.width());
    const auto rightAligned = [&](const QString& text, double y) {
        const QSizeF size = in.measure(text, 12);
        out.valueLabels.append(labelAt(frame, text, 12, 20 + L - size.width(), y - size.height() * 0.5, size));
    };
    if (minItem < 0) {
        const QString minText = in.number(minItem);
        // With nothing above 0 the label at the top is just zero, so the column takes its width
        // from the minimum instead.
        if (maxItem == 0)
            L = float(in.measure(minText, 12).width());
        rightAligned(minText, 50);
    }
    // A third of the space above the zero line. With H = 500 and z = 150 it is 100, so the labels
    // stand at 150, 250 and 350, below the maximum at 450.
    const double third = (H - z - 50) / 3;
    if (maxItem > 0) {
        rightAligned(QStringLiteral("0"), z);
        rightAligned(in.number(maxItem / 3), third + z);
        rightAligned(in.number((maxItem / 3) * 2), 2 * third + z);
    }

    const double left = 25 + L;
    const double right = W - 20;
    const auto across = [&](double y) { return QLineF(frame.point(left, y), frame.point(right, y)); };
    out.gridLines.append(QLineF(frame.point(right, H - 50), frame.point(left, H - 50)));
    if (minItem < 0)
        out.gridLines.append(across(50));
    if (maxItem > 0) {
        out.gridLines.append(across(z));
        out.gridLines.append(across(z + third));
        out.gridLines.append(across(z + 2 * third));
    }

    const qsizetype n = in.data.series.size();
    const double x0 = left;
    const double plot = W - 20 - 25 - L;
    // With W = 600 and L = 35 the plot is 520 wide: 30 days get 17.3 points each and are bars, 60
    // days get 8.7 and become a line.
    const float s = n > 0 ? float(plot / double(n)) : 0;
    out.step = s;
    out.line = s < 10;
    // Also keeps a zero or negative step out of the division below. The title, value labels and
    // grid lines made so far are still returned.
    if (n == 0 || !(s > 0))
        return out;  // no room for a single column
    const float half = s / 2;
    const double w10 = in.measure(QStringLiteral("1234/12/12"), 9).width();
    // Leaves at least 3 points between dates. With a date 50 wide and a step of 20, 53 / 20 + 1 =
    // 3.65 gives every third day, 60 points apart. The clamp keeps the interval at 1 or more, as
    // the loop takes a remainder by it.
    out.labelInterval = int(std::clamp((w10 + 3) / s + 1, 1.0, double(n)));

    float xi = float(x0);
    for (qsizetype i = 0; i < n; ++i, xi += s) {
        const SeriesPoint& point = in.data.series.at(i);
        const double xc = xi + half;
        // Line charts get a tick through the whole plot height, bar charts a short one below the
        // plot.
        if (i % out.labelInterval == 0) {
            out.dayTicks.append(out.line ? QLineF(frame.point(xc, 45), frame.point(xc, H - 45))
                                         : QLineF(frame.point(xc, 45), frame.point(xc, 50)));
            const QString name = point.name();
            const QSizeF size = in.measure(name, 9);
            out.dayLabels.append(labelAt(frame, name, 9, (s - size.width()) * 0.5 + xi, 40 - size.height(), size));
        }
        // The signed distance from the zero line. With H = 500, z = 150 and a maximum of 300, a
        // value of 150 gives 150 and a value of −100 gives −100, which ends at y = 50. Without a
        // positive maximum both numbers in the quotient are 0 or below, hence the subtraction.
        const float e = maxItem > 0 ? float((H - z - 50) * (point.number / maxItem))
                                    : float(0 - (H - 100) * (point.number / minItem));
        const double yi = z + e;
        BarChartLayout::Column column;
        column.area = frame.rect(xi, 50, s, H - 100);
        column.end = frame.point(xc, yi);
        // The bar takes 90 % of the step, with 5 % free on each side. A bar below zero starts at
        // its lower end, so that the height stays positive.
        column.bar = e >= 0 ? frame.rect(xi + 0.05 * s, z, 0.9 * s, e) : frame.rect(xi + 0.05 * s, z + e, 0.9 * s, -e);
        out.columns.append(column);
        if (out.line)
            out.linePoints.append(column.end);
        // The area covers the full plot height, so a click above a short bar counts. An edge
        // shared by two days goes to the later one.
        if (in.mouse && column.area.contains(*in.mouse))
            out.selected = int(i);
    }
    // The last point lies half a step before the plot's right end, so the outline first goes to
    // that end on the zero line and then back to below the first point.
    if (out.line) {
        out.area = out.linePoints;
        out.area.append(frame.point(W - 20, z));
        out.area.append(frame.point(x0 + half, z));
    }
    if (out.selected >= 0) {
        const SeriesPoint& point = in.data.series.at(out.selected);
        const QString name = point.name();
        const QString text = name + QStringLiteral(": ") + in.number(point.number);
        // Column ends are stored in view coordinates, while chartCallout takes designed ones.
        out.callout = chartCallout(frame, frame.fromView(out.columns.at(out.selected).end), text, 12, in.measure);
        // Skips the date and the two characters ": "; a ten-character date puts the value at 12.
        out.calloutValueFrom = int(name.size()) + 2;
        out.calloutNegative = point.number < 0;
    }
    return out;
}

bool wedgeContains(const QPointF& centre, double radius, double start, double sweep, const QPointF& point)
{
    const double dx = point.x() - centre.x();
    const double dy = point.y() - centre.y();
    // A point on the circle itself still counts; a slice without a positive sweep holds nothing.
    if (std::hypot(dx, dy) > radius || !(sweep > 0))
        return false;
    // The centre has no direction, so it belongs to every slice with a sweep.
    if (sweep >= 360 || (dx == 0 && dy == 0))
        return true;
    // How far the point lies counter-clockwise from the start, brought into 0 to 360. With start
    // 90 and sweep 90, a point at 135 degrees gives 45 and is inside; one at 0 degrees gives −90,
    // then 270, and is outside. fmod keeps the sign, hence the correction.
    double turned = std::fmod(std::atan2(dy, dx) / kRadians - start, 360.0);
    if (turned < 0)
        turned += 360;
    return turned <= sweep;
}

QString piePercentText(double percent)
{
    return QString::number(percent, 'f', 1);
}

// Works in passes: the first places the slices and the leaders, the next two give the small labels
// their rows from the top down on each side, and only then are their boxes, the highlight and the
// callout made. The slices, the items, leaderEnds and rows share one index.
PieChartLayout layoutPieChart(const PieChartInput& in)
{
    PieChartLayout out;
    const double W = in.size.width();
    const double H = in.size.height();
    const ChartFrame frame(W, H);
    if (!in.plain) {
        out.styleButton = chartStyleButton(in.size);
        out.saveButton = chartSaveButton(in.size);
        out.frameLines = {frame.point(W, 0), frame.point(0, 0), frame.point(0, H)};
    }
    double t = 0;
    for (const ShareItem& item : in.items)
        t += item.number;
    // The total divides every share below, so a sum of 0 has to stop here.
    if (in.items.isEmpty() || t == 0) {
        // The plain pie beside the chart leaves the line about the first record to the chart.
        out.empty = chartMessage(frame, kNoChart, 14, in.measure, in.plain ? QString() : kFirstRecordHint);
        return out;
    }
    // The band between the total line and the title, designed coordinates.
    double bandBottom = 0;
    double bandTop = H;
    if (!in.plain) {
        if (const QString title = pieTitle(in.type); !title.isEmpty()) {
            const QSizeF size = in.measure(title, 16);
            out.title = labelAt(frame, title, 16, (W - size.width()) * 0.5, H - size.height() - 7, size);
            bandTop = H - size.height() - 7 - 1;
        }
        const QString total = QStringLiteral("總計 ") + in.number(t);
        const QSizeF size = in.measure(total, 11);
        out.totalLine = labelAt(frame, total, 11, (W - size.width()) * 0.5, 7, size);
        bandBottom = 7 + size.height() + 1;
    }

    // The pie in the middle, unless its leaders (out to 1.08 of the radius) would reach the
    // title or the total: then smaller, in the middle of the band between them.
    constexpr double kLeaderReach = 1.08;
    QPointF C(W * 0.5, H * 0.5);
    float r = float(std::min(W, H) * 0.5 * 0.8);
    // A view of 600 by 400 gives a radius of 160 and leaders up to 200 + 172.8 = 372.8. If the
    // band runs from 22 to 362, the centre moves to 192 and the radius drops to 170 / 1.08 =
    // 157.4. The lower limit of 0 covers a band with no height.
    if (C.y() + kLeaderReach * r > bandTop || C.y() - kLeaderReach * r < bandBottom) {
        C.setY((bandTop + bandBottom) * 0.5);
        r = float(std::max(0.0, std::min(double(r), (bandTop - bandBottom) * 0.5 / kLeaderReach)));
    }
    out.centre = frame.point(C.x(), C.y());
    out.radius = r;
    const std::optional<QPointF> mouse = in.mouse ? std::optional(frame.fromView(*in.mouse)) : std::nullopt;
    struct Selection {
        int slice = -1;
        QPointF anchor;  // designed coordinates
    } selection;
    // Where the leaders of the small slices end, designed coordinates.
    QList<QPointF> leaderEnds;

    double a = 90;
    for (int i = 0; i < in.items.size(); ++i) {
        const ShareItem& item = in.items.at(i);
        PieSlice slice;
        slice.item = i;
        slice.start = a;
        // Items of 30 and 10 give sweeps of 270 and 90 degrees.
        slice.sweep = item.number / t * 360;
        slice.percent = float(item.number / t * 100);
        slice.percentText = piePercentText(slice.percent);
        const double s = slice.sweep;
        QPointF end;
        if (s > 0) {
            slice.labelled = true;
            const QString text = item.name + u' ' + slice.percentText + u'%';
            const double m = a + s * 0.5;
            QPointF anchor;
            // The unrounded percentage decides: 3.96 is written "4.0" yet still goes outside.
            if (in.plain || slice.percent >= 4) {
                const QPointF Q = polar(C, 0.7 * r, m);
                const QSizeF size = in.measure(text, 11);
                slice.label = labelAt(frame, text, 11, Q.x() - size.width() * 0.5, Q.y(), size);
                anchor = Q;
            } else {
                slice.small = true;
                const QPointF P1 = polar(C, 0.92 * r, m);
                const QPointF P2 = polar(C, kLeaderReach * r, m);
                slice.right = P2.x() > W * 0.5;
                // The leader's second part is horizontal and ends half the view's height away from
                // the centre.
                end = QPointF(slice.right ? C.x() + H * 0.5 : C.x() - H * 0.5, P2.y());
                slice.leader = {frame.point(P1.x(), P1.y()), frame.point(P2.x(), P2.y()),
                                frame.point(end.x(), end.y())};
                // Only the text is known now; its box waits for the row chosen after the loop.
                slice.label.text = text;
                slice.label.size = 11;
                anchor = P1;
            }
            if (mouse && wedgeContains(C, r, a, s, *mouse))
                selection = {i, anchor};
        }
        // Appended for slices without a leader too, which keeps the indexes in step.
        leaderEnds.append(end);
        out.slices.append(slice);
        a += s;
    }

    // The small slices' label rows: on each side from the top down (below the title, and
    // on the right below the buttons), each at least 19 points below the one above it, so
    // that neither the rows nor their leaders cross.
    QList<double> rows(out.slices.size(), 0);
    double y0 = bandTop;
    // Slices run counter-clockwise from the top, so on the left their order is already top to
    // bottom. From 362, leader ends at 355, 340 and 290 get rows 343, 324 and 290.
    for (int i = 0; i < out.slices.size(); ++i) {
        if (!out.slices.at(i).small || out.slices.at(i).right)
            continue;
        const double ey = leaderEnds.at(i).y();
        y0 = y0 - ey < 19 ? y0 - 19 : ey;
        rows[i] = y0;
    }
    // The first row is then at H − 47 or lower and its box ends at H − 39, under the buttons'
    // lower edge at H − 34.
    y0 = std::min(H - 28, bandTop);
    // On the right the last slice is the topmost, so this side is read backwards.
    for (int i = int(out.slices.size()) - 1; i >= 0; --i) {
        if (!out.slices.at(i).small || !out.slices.at(i).right)
            continue;
        const double ey = leaderEnds.at(i).y();
        y0 = y0 - ey < 19 ? y0 - 19 : ey;
        rows[i] = y0;
    }
    for (int i = 0; i < out.slices.size(); ++i) {
        PieSlice& slice = out.slices[i];
        if (!slice.small)
            continue;
        const QPointF E = leaderEnds.at(i);
        const double y = rows.at(i);
        const QSizeF size = in.measure(slice.label.text, 11);
        const double w = size.width();
        const double boxX = slice.right ? E.x() + 15 : E.x() - 19 - w;
        // Boxes are 16 high and rows at least 19 apart, which leaves 3 points between them.
        const QRectF box = frame.rect(boxX, y - 8, w + 4, 16);
        slice.labelBox = box;
        slice.connector = QLineF(frame.point(E.x(), E.y()), frame.point(slice.right ? E.x() + 15 : E.x() - 15, y));
        slice.label = labelAt(frame, slice.label.text, 11, slice.right ? E.x() + 17 : E.x() - 17 - w, y - 7, size);
        // Runs after the wedge tests, so a label box under the click wins over a slice there.
        if (mouse && frame.rect(boxX, y - 8, w + 4, 16).contains(frame.point(mouse->x(), mouse->y())))
            selection = {i, QPointF(boxX + (w + 4) * 0.5, y + 8 - 3)};
    }

    // The slice under the click stands out, also from the ring just outside the pie.
    for (const PieSlice& slice : out.slices) {
        // Separate from the selection: a click in the outer ring highlights a slice without
        // opening a callout.
        if (mouse && wedgeContains(C, 1.1 * r, slice.start, slice.sweep, *mouse))
            out.highlighted.append(slice.item);
    }

    if (selection.slice >= 0) {
        const ShareItem& item = in.items.at(selection.slice);
        const QString text = item.name + QStringLiteral(": ") + in.number(item.number) + QStringLiteral(" (")
                           + out.slices.at(selection.slice).percentText + QStringLiteral("%)");
        out.selected = selection.slice;
        out.callout = chartCallout(frame, selection.anchor, text, in.plain ? 12 : 14, in.measure);
    }
    return out;
}
