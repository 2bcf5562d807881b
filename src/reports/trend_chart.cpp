/*
 * Prepares the trend's bar chart in two steps and leaves the painting to others. trendChartData()
 * reshapes the period rows into one list of values per series, all in group order.
 * layoutGroupedBars() then finds the value range, places title and legend, gives the plot the
 * height left below them, and lays out scale, bars and the callout of a clicked bar. Positions are
 * worked out with y growing upward, and the frame turns them into view coordinates. The steps
 * depend on each other: the legend's rows fix the plot's top, and the widest scale label fixes its
 * left edge.
 */
#include "trend_chart.h"

#include <algorithm>

namespace {

const QString kNoChart = QStringLiteral("目前尚無圖表");
// Green beside the income's blue and the expenses' red, and light on the dark plot.
const ChartColor kNetColor = ChartColor::rgb(0.45, 0.75, 0.4);

// A text whose lower-left corner is at (x, y), designed coordinates.
ChartLabel labelAt(const ChartFrame& frame, const QString& text, int size, double x, double y, const QSizeF& measured)
{
    return {text, frame.rect(x, y, measured.width(), measured.height()), size};
}

}  // namespace

TrendChartData trendChartData(const Trend& trend, const QString& title)
{
    TrendChartData out;
    out.title = title;
    // The order of these three series is fixed: the loop over the rows fills them by index 0, 1
    // and 2.
    if (trend.accounts.isEmpty()) {
        out.series = {{TrendText::Income, ChartColors::Income, {}},
                      {TrendText::Expense, ChartColors::Expenses, {}},
                      {TrendText::Net, kNetColor, {}}};
    } else {
        // mid(2) drops the type prefix, so "A-Cash" is shown as "Cash".
        for (qsizetype c = 0; c < trend.accounts.size(); ++c)
            out.series.append({trend.accounts.at(c).mid(2), ChartColor::paletteAt(int(c)), {}});
    }
    for (const TrendRow& row : trend.rows) {
        if (row.kind == TrendRow::Kind::Total)
            continue;
        out.groups.append(row.period);
        if (trend.accounts.isEmpty()) {
            out.series[0].values.append(row.income);
            out.series[1].values.append(row.expense);
            out.series[2].values.append(row.net);
        } else {
            // The row's amounts index the series directly, so a row must not hold more amounts
            // than the trend has accounts.
            for (qsizetype c = 0; c < row.accounts.size(); ++c)
                out.series[c].values.append(row.accounts.at(c));
        }
    }
    return out;
}

GroupedBarLayout layoutGroupedBars(const GroupedBarInput& in)
{
    GroupedBarLayout out;
    const double W = in.size.width();
    const double H = in.size.height();
    const ChartFrame frame(W, H);
    out.saveButton = chartSaveButton(in.size);
    // Both limits start at 0 so that the zero line is always inside the range: values 20 and 50
    // give 0 to 50.
    double maxItem = 0;
    double minItem = 0;
    for (const TrendChartSeries& series : in.data.series) {
        for (const double value : series.values) {
            maxItem = std::max(maxItem, value);
            minItem = std::min(minItem, value);
        }
    }
    const qsizetype n = in.data.groups.size();
    // Leaving here when all values are 0 also keeps the range, a divisor below, above zero.
    if (n == 0 || in.data.series.isEmpty() || (maxItem == 0 && minItem == 0)) {
        out.empty = chartMessage(frame, kNoChart, 14, in.measure);
        return out;
    }

    const QSizeF titleSize = in.measure(in.data.title, 18);
    out.title = labelAt(frame, in.data.title, 18, (W - titleSize.width()) * 0.5, H - titleSize.height() - 7, titleSize);

    // The legend runs along the top below the title, a swatch and a name per series, on
    // as many rows as it needs left of the save button.
    double lx = 20;
    double ly = H - titleSize.height() - 28;
    for (const TrendChartSeries& series : in.data.series) {
        const QSizeF size = in.measure(series.name, 11);
        const double width = 14 + size.width();
        // The test for lx > 20 leaves a name wider than the row where it is instead of putting an
        // empty row above it.
        if (lx > 20 && lx + width > W - 80) {
            lx = 20;
            ly -= 18;
        }
        GroupedBarLayout::Legend entry;
        entry.swatch = frame.rect(lx, ly + 1, 10, 10);
        entry.label = labelAt(frame, series.name, 11, lx + 14, ly, size);
        out.legend.append(entry);
        lx += width + 14;
    }

    // The plot runs from y = 50 to below the legend, with the zero line where 0 falls.
    const double top = std::max(ly - 10, 60.0);
    // With values from -100 to 300 and top = 450, the range is 400 and z is 150; yOf(300) is then
    // 450 and yOf(-100) is 50, the plot's two edges.
    const double range = maxItem - minItem;
    const double z = 50 + (0 - minItem) * (top - 50) / range;
    out.zero = frame.point(0, z).y();
    const auto yOf = [&](double value) { return z + value * (top - 50) / range; };

    QList<std::pair<double, QString>> marks;
    // Gains get marks at the full, two thirds and one third of the maximum; below zero only the
    // minimum is marked.
    if (maxItem > 0) {
        marks.append({maxItem, in.number(maxItem)});
        marks.append({maxItem * 2 / 3, in.number(maxItem * 2 / 3)});
        marks.append({maxItem / 3, in.number(maxItem / 3)});
    }
    marks.append({0, QStringLiteral("0")});
    if (minItem < 0)
        marks.append({minItem, in.number(minItem)});
    // The labels are right-aligned at 20 + L, which leaves 5 units before the plot.
    double L = 0;
    for (const auto& mark : marks)
        L = std::max(L, in.measure(mark.second, 12).width());
    const double left = 25 + L;
    const double right = W - 20;
    for (const auto& mark : marks) {
        const QSizeF size = in.measure(mark.second, 12);
        const double y = yOf(mark.first);
        out.valueLabels.append(labelAt(frame, mark.second, 12, 20 + L - size.width(), y - size.height() * 0.5, size));
        out.gridLines.append(QLineF(frame.point(left, y), frame.point(right, y)));
    }

    const double s = (right - left) / double(n);
    out.step = s;
    if (!(s > 0))
        return out;  // no room for a single group
    const double labelWidth = in.measure(in.data.groups.first(), 9).width();
    // A 40 wide label in steps of 20 gives 46 / 20 + 1 = 3.3, so every third group is labelled.
    // Only the first name is measured, which relies on the names being about equally wide.
    out.labelInterval = int(std::clamp((labelWidth + 6) / s + 1, 1.0, double(n)));
    const qsizetype k = in.data.series.size();
    // The bars share 80% of the step, with 10% free on either side: a step of 100 and four series
    // give bars 20 wide.
    const double barWidth = s * 0.8 / double(k);
    for (qsizetype g = 0; g < n; ++g) {
        const double x = left + s * double(g);
        const double xc = x + s * 0.5;
        if (g % out.labelInterval == 0) {
            out.groupTicks.append(QLineF(frame.point(xc, 45), frame.point(xc, 50)));
            const QString& name = in.data.groups.at(g);
            const QSizeF size = in.measure(name, 9);
            out.groupLabels.append(labelAt(frame, name, 9, xc - size.width() * 0.5, 40 - size.height(), size));
        }
        for (qsizetype i = 0; i < k; ++i) {
            // value() gives 0 for a series with fewer values than groups, which makes a bar
            // without height.
            const double value = in.data.series.at(i).values.value(g);
            const double bx = x + s * 0.1 + barWidth * double(i);
            const double e = yOf(value) - z;
            GroupedBarLayout::Bar bar;
            bar.group = int(g);
            bar.series = int(i);
            // A negative bar starts at its lower end, z + e, so that the height passed on is not
            // negative.
            bar.rect = e >= 0 ? frame.rect(bx, z, barWidth, e) : frame.rect(bx, z + e, barWidth, -e);
            bar.area = frame.rect(bx, 50, barWidth, top - 50);
            bar.end = frame.point(bx + barWidth * 0.5, z + e);
            // The index is taken before the append, so it is the one this bar is about to get.
            if (in.mouse && bar.area.contains(*in.mouse))
                out.selected = int(out.bars.size());
            out.bars.append(bar);
        }
    }
    if (out.selected >= 0) {
        const GroupedBarLayout::Bar& bar = out.bars.at(out.selected);
        const TrendChartSeries& series = in.data.series.at(bar.series);
        const QString text = in.data.groups.at(bar.group) + u' ' + series.name + QStringLiteral(": ")
                           + in.number(series.values.value(bar.group));
        // bar.end is already in view coordinates and has to be turned back before the callout is
        // placed.
        out.callout = chartCallout(frame, frame.fromView(bar.end), text, 12, in.measure);
    }
    return out;
}
