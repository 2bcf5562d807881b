#pragma once

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QRectF>

#include <array>
#include <functional>

class QFont;
class QPainter;

// Small drawing operations shared by the lists and the charts. Lengths are in points (one
// logical pixel); the painter maps them to device pixels, so they draw the same at every
// device pixel ratio.

// The rounded rectangle.
namespace RoundRect {

// A new path holding only the rounded rectangle.
QPainterPath bezierPathWithRoundedRect(const QRectF& rect, float cornerRadius);
// Appends the rounded rectangle: nothing for an empty rectangle, the plain rectangle for a
// radius that is not above 0, and corners of at most half the shorter side otherwise. The
// outline starts in the middle of the edge at y + height and runs through the corners at
// (x, y + h), (x, y), (x + w, y) and (x + w, y + h).
void appendBezierPathWithRoundedRect(QPainterPath& path, const QRectF& rect, float cornerRadius);

}  // namespace RoundRect

// From the path's current point toward `corner`, then an arc of `radius` tangent to both
// the line into the corner and the line from it to `toward`, ending on the second line.
void appendArcFromPoint(QPainterPath& path, const QPointF& corner, const QPointF& toward, double radius);

// The fills.
namespace GradientFill {

// What a shading function reads: the first colour's red, green, blue and alpha, the
// second colour's, then second minus first for each of the four.
using ShadingInfo = std::array<double, 12>;
using ShadingColor = std::array<double, 4>;
// t from 0 (the top of the path's bounds in a list, the bottom in a chart) to 1.
using ShadingFunction = void (*)(const ShadingInfo& info, double t, ShadingColor& out);

ShadingInfo shadingInfo(const QColor& first, const QColor& second);

// The inner colour (the first) at t = 0 and t = 1, the outer colour (the second) at
// t = 0.5, straight blends between.
void bilinearShadedColor(const ShadingInfo& info, double t, ShadingColor& out);

// A flat fill in the start colour; the end colour changes nothing. The painter keeps the
// start colour as its brush afterwards.
void linearGradientFillWithStartColor(QPainter& painter, const QPainterPath& path, const QColor& start,
                                      const QColor& end);
// Paints the inside of the path with the function's colours from its bounds' top edge
// (t = 0) to its bottom edge (t = 1), each component kept within 0 and 1.
void customVerticalFillWithCallbacks(QPainter& painter, const QPainterPath& path, ShadingFunction function,
                                     const QColor& first, const QColor& second);
void bilinearGradientFillWithOuterColor(QPainter& painter, const QPainterPath& path, const QColor& outer,
                                        const QColor& inner);

}  // namespace GradientFill

// Where a text goes across a column: centred when it fits, else `wide`.
struct Span {
    double x = 0;
    double width = 0;
};
Span centredSpan(double x, double width, double textWidth, Span wide);
// Right-aligned `inset` points from the right edge when it fits, else `wide`.
Span rightAlignedSpan(double x, double width, double textWidth, double inset, Span wide);

// A budget bar of `width` for amount A against budget B: the blue part is width × A ÷ B
// while A ≤ B and the whole bar above it, never less than nothing nor more than the bar
// (a negative amount or a budget of 0 leave it empty); above the budget the bar is red.
struct BudgetBarFill {
    double blueWidth = 0;
    bool red = false;
};
BudgetBarFill budgetBarFill(double amount, double budget, double width);

// A blur of `radius` device pixels over the alpha channel of `image` (premultiplied
// ARGB), leaving it a black mask: three box blurs each way, close to a Gaussian.
void blurAlpha(QImage& image, int radius);

// A shadow under what is drawn: its offset, how far it spreads, its colour.
struct Shadow {
    QPointF offset;
    double blur = 0;
    QColor color;
};

// The device pixel ratio of what the painter really paints on: a widget drawn into an
// image (for a test or a screenshot) paints on that image, not on its window.
double paintedRatio(const QPainter& painter);

// Draws what `paint` draws in a box of `area`'s size (with the box's top-left corner at
// 0, 0) into `area`, over its blurred shadow. The drawing and its shadow are made once for
// each `key`, shadow and pixel ratio, and kept: `key` must name what `paint` draws.
void drawWithShadow(QPainter& painter, const QRectF& area, const Shadow& shadow, const QString& key,
                    const std::function<void(QPainter&)>& paint);

// The line of a text in a font, as the lists place it. Faces with tall line boxes (the CJK
// faces put about 1.45 em between lines) are measured as a face of 1 em above the baseline
// and 1.2 em per line, which is where their glyphs are; so a line of 11-pixel text fits a
// 15-pixel row and sits in it as it was designed.
struct LineMetrics {
    double ascent = 0;
    double height = 0;
};
LineMetrics lineMetrics(const QFont& font);

// The width of one line of text. Texts are shaped once and kept for a while (the rows in
// view are drawn again and again), so measuring and drawing them costs little after the
// first time.
double textAdvance(const QFont& font, const QString& text);
// Draws one line of text with its baseline's left end at `baseline`, in the pen's colour.
void drawShapedText(QPainter& painter, const QPointF& baseline, const QString& text, const QFont& font);

// One line of text with its top at box.top() and its left end at box.left(), cut with
// "…" where it is wider than the box.
void drawTextLine(QPainter& painter, const QRectF& box, const QString& text, const QFont& font, const QColor& color);
// The same line as a selected row shows it: first with a shadow 1.2 points below, then
// again in the same colour at `secondOpacity`.
void drawSelectedTextLine(QPainter& painter, const QRectF& box, const QString& text, const QFont& font,
                          const QColor& color, double secondOpacity);
