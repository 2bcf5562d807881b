#pragma once

#include "reports/chart_data.h"

#include <QLineF>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <array>
#include <functional>
#include <optional>

// Where everything of a chart goes, from its data and the view's size: the views paint
// what these functions return and test clicks against the same places.

// The size of a line of text in the program's font at `size` points.
using ChartTextMeasure = std::function<QSizeF(const QString& text, int size)>;
// A value as the chart's labels write it (the amount format).
using ChartNumberText = std::function<QString(double value)>;

// The charts are designed from their bottom-left corner with y growing upwards. The
// views' y grows downwards; this is the one place that turns the one into the other.
class ChartFrame final {
public:
    ChartFrame(double width, double height) : m_width(width), m_height(height) {}
    double width() const { return m_width; }
    double height() const { return m_height; }
    // A designed point or rectangle (x, y its bottom-left corner) in the view.
    QPointF point(double x, double y) const { return {x, m_height - y}; }
    QRectF rect(double x, double y, double w, double h) const { return {x, m_height - y - h, w, h}; }
    // A point of the view (a click) in the designed coordinates.
    QPointF fromView(const QPointF& p) const { return {p.x(), m_height - p.y()}; }

private:
    double m_width;
    double m_height;
};

// A line of text and the box it fills, in view coordinates.
struct ChartLabel {
    QString text;
    QRectF box;
    int size = 12;
};

// A box with a pointer down to the point it tells about.
struct ChartCallout {
    QRectF box;
    std::array<QPointF, 3> pointer;  // the triangle's left corner, its tip, its right corner
    QPointF anchor;  // the tip
    ChartLabel label;
};

// The style button and the save button, in the top right corner.
QRectF chartStyleButton(const QSizeF& size);
QRectF chartSaveButton(const QSizeF& size);
// The box of "目前尚無圖表" (or any text) in the middle of a chart, with a smaller line
// below it when there is one.
struct ChartMessage {
    QRectF box;
    ChartLabel label;
    std::optional<ChartLabel> hint;
};
ChartMessage chartMessage(const ChartFrame& frame, const QString& text, int size, const ChartTextMeasure& measure,
                          const QString& hint = {});
// A callout for a text at an anchor given in designed coordinates: above the anchor,
// centred on it, kept 2 points inside the view.
ChartCallout chartCallout(const ChartFrame& frame, const QPointF& anchor, const QString& text, int size,
                          const ChartTextMeasure& measure);

struct BarChartInput {
    const ChartData& data;
    QSizeF size;
    std::optional<QPointF> mouse;  // the last click, in view coordinates
    ChartTextMeasure measure;
    ChartNumberText number;
};

struct BarChartLayout {
    QRectF styleButton;
    QRectF saveButton;
    std::optional<ChartMessage> empty;  // nothing to chart: only this box
    ChartLabel title;
    double zero = 0;  // the zero line's y
    QList<ChartLabel> valueLabels;
    QList<QLineF> gridLines;
    double step = 0;  // the width of one day's column
    int labelInterval = 1;  // every m-th day is labelled
    bool line = false;  // columns too narrow for bars: a line instead
    struct Column {
        QRectF area;  // what a click on the day hits
        QPointF end;  // the top (or bottom) of the bar: the line's point, the callout's anchor
        QRectF bar;
    };
    QList<Column> columns;
    QList<QLineF> dayTicks;
    QList<ChartLabel> dayLabels;
    QList<QPointF> linePoints;
    QList<QPointF> area;  // the line closed along the zero line
    int selected = -1;
    std::optional<ChartCallout> callout;
    int calloutValueFrom = 12;  // where the value starts in the callout's text
    bool calloutNegative = false;
};

BarChartLayout layoutBarChart(const BarChartInput& input);

struct PieChartInput {
    const QList<ShareItem>& items;
    QString type;  // the charted account's prefix, for the title
    QSizeF size;
    std::optional<QPointF> mouse;
    ChartTextMeasure measure;
    ChartNumberText number;
    // The plain pie beside the chart: no frame, button, title or total, and every slice
    // labelled inside.
    bool plain = false;
};

struct PieSlice {
    int item = 0;
    double start = 0;  // degrees, counter-clockwise from the right; the first starts at the top
    double sweep = 0;
    double percent = 0;
    QString percentText;  // "12.5"
    // Slices with a sweep above 0 are labelled: inside, or, below 4 %, on a yellow box at
    // the end of a leader.
    bool labelled = false;
    bool small = false;
    ChartLabel label;
    QList<QPointF> leader;  // from the slice's edge out, then across
    bool right = false;  // which side its leader goes to
    QRectF labelBox;
    QLineF connector;
};

struct PieChartLayout {
    QRectF styleButton;
    QRectF saveButton;
    QList<QPointF> frameLines;  // the bottom and left edges
    std::optional<ChartMessage> empty;
    std::optional<ChartLabel> title;
    std::optional<ChartLabel> totalLine;
    QPointF centre;
    double radius = 0;
    QList<PieSlice> slices;
    QList<int> highlighted;  // slices whose enlarged wedge holds the click
    int selected = -1;
    std::optional<ChartCallout> callout;
};

PieChartLayout layoutPieChart(const PieChartInput& input);

// Whether the wedge around `centre` from `start` over `sweep` degrees holds the point;
// designed coordinates.
bool wedgeContains(const QPointF& centre, double radius, double start, double sweep, const QPointF& point);
// The pie's percentage as the labels write it: one decimal.
QString piePercentText(double percent);
