#pragma once

#include "reports/chart_layout.h"
#include "reports/trend_chart.h"

#include <QColor>

class MyColor;
class QPainter;
class QPainterPath;
struct Shadow;

// Paints the layouts of chart_layout.h, and nothing that is not in them.
namespace ChartPainter {

// A line of text in the program's font at `size` points, as the charts measure it.
QSizeF measureText(const QString& text, int size);

QColor colorOf(const ChartColor& color, const MyColor& palette);

// The bar style of the chart view, for an account of the type "A-", "L-", "I-" or "E-".
void paintBarChart(QPainter& painter, const QSizeF& size, const BarChartLayout& layout, const QString& type);

// The trend's grouped bars, on the bar style's background.
void paintGroupedBars(QPainter& painter, const QSizeF& size, const GroupedBarLayout& layout, const TrendChartData& data,
                      const MyColor& palette);

// A pie: the round style of the chart view, or the plain pie beside it.
void paintPieChart(QPainter& painter, const PieChartLayout& layout, const QList<ShareItem>& items,
                   const MyColor& palette, bool plain);

// Fills the path over a blurred shadow of it.
void fillWithShadow(QPainter& painter, const QPainterPath& path, const QColor& color, const Shadow& shadow);

}  // namespace ChartPainter
