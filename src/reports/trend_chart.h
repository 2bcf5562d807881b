#pragma once

#include "reports/chart_layout.h"
#include "reports/trend.h"

#include <QList>
#include <QString>
#include <QStringList>

// The trend's picture: a group of bars per period, a bar per column of the table (income,
// expense and net, or the accounts of the chosen type), drawn with the chart pane's frame,
// scale, callout and save button.

struct TrendChartSeries {
    QString name;
    ChartColor color;
    QList<double> values;  // one per group
};

struct TrendChartData {
    QString title;
    QStringList groups;  // the periods, oldest first
    QList<TrendChartSeries> series;
};

// The groups and bars of a trend: its period rows in their order, never the total.
TrendChartData trendChartData(const Trend& trend, const QString& title);

struct GroupedBarInput {
    const TrendChartData& data;
    QSizeF size;
    std::optional<QPointF> mouse;  // the last click, in view coordinates
    ChartTextMeasure measure;
    ChartNumberText number;
};

struct GroupedBarLayout {
    QRectF saveButton;
    std::optional<ChartMessage> empty;  // nothing to chart: only this box
    ChartLabel title;
    double zero = 0;  // the zero line's y
    QList<ChartLabel> valueLabels;
    QList<QLineF> gridLines;
    double step = 0;  // the width of one group
    int labelInterval = 1;  // every m-th group is labelled
    struct Bar {
        int group = 0;
        int series = 0;
        QRectF rect;
        QRectF area;  // what a click on the bar hits: its band over the plot's height
        QPointF end;  // the end away from the zero line: the callout's anchor
    };
    QList<Bar> bars;
    QList<QLineF> groupTicks;
    QList<ChartLabel> groupLabels;
    struct Legend {
        QRectF swatch;
        ChartLabel label;
    };
    QList<Legend> legend;  // one per series
    int selected = -1;  // the bar under the click
    std::optional<ChartCallout> callout;
};

GroupedBarLayout layoutGroupedBars(const GroupedBarInput& input);
