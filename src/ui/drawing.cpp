/*
 * Builds rounded paths, fills them with colours or vertical gradients, places and draws lines of
 * text, and draws shapes with a blurred shadow. Text goes through a cache per font, which holds
 * the line metrics, the shaped texts and the cut texts, so that measuring and drawing share the
 * same shaping. Shadowed drawings are rendered once into a pixmap and reused while the caller's
 * key, the size, the shadow and the device pixel ratio stay the same. Both caches live as long as
 * the program and are emptied when they reach a limit, except for the list of fonts.
 */
#include "drawing.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QLinearGradient>
#include <QPaintEngine>
#include <QPainter>
#include <QPixmap>
#include <QStaticText>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace RoundRect {

QPainterPath bezierPathWithRoundedRect(const QRectF& rect, float cornerRadius)
{
    QPainterPath path;
    appendBezierPathWithRoundedRect(path, rect, cornerRadius);
    return path;
}

void appendBezierPathWithRoundedRect(QPainterPath& path, const QRectF& rect, float cornerRadius)
{
    const double x = rect.x();
    const double y = rect.y();
    const double w = rect.width();
    const double h = rect.height();
    // Written as a negation so that a size that is not a number is turned away too.
    if (!(w > 0) || !(h > 0))
        return;
    if (!(cornerRadius > 0)) {  // also a radius that is not a number
        path.addRect(rect);
        return;
    }
    // At most half the shorter side, so that two arcs on one side cannot overlap: a radius of 15
    // in a 100 by 20 rectangle becomes 10.
    const double radius = float(std::min(double(cornerRadius), std::min(w, h) * 0.5));
    // Starting in the middle of the bottom edge gives the first arc a straight line to come from.
    // The path then runs over the left, top and right sides, and closing it draws the other half
    // of the bottom edge.
    path.moveTo(x + w * 0.5, y + h);
    appendArcFromPoint(path, {x, y + h}, {x, y}, radius);
    appendArcFromPoint(path, {x, y}, {x + w, y}, radius);
    appendArcFromPoint(path, {x + w, y}, {x + w, y + h}, radius);
    appendArcFromPoint(path, {x + w, y + h}, {x, y + h}, radius);
    path.closeSubpath();
}

}  // namespace RoundRect

namespace {

QPointF unit(const QPointF& v)
{
    const double length = std::hypot(v.x(), v.y());
    // A vector without length gives the null point, which appendArcFromPoint takes as a missing
    // direction.
    return length > 0 ? v / length : QPointF();
}

// Qt counts arc angles counter-clockwise as seen on screen, where y grows downwards.
double screenAngle(const QPointF& from, const QPointF& to)
{
    return std::atan2(-(to.y() - from.y()), to.x() - from.x()) * 180 / std::numbers::pi;
}

}  // namespace

// Rounds the corner between the path's current position and `toward`, so the path needs a position
// first. It ends where the arc meets the second side, not at `toward`; the next call or line goes
// on from there.
void appendArcFromPoint(QPainterPath& path, const QPointF& corner, const QPointF& toward, double radius)
{
    const QPointF start = path.currentPosition();
    const QPointF in = unit(start - corner);
    const QPointF out = unit(toward - corner);
    const double cosine = std::clamp(QPointF::dotProduct(in, out), -1.0, 1.0);
    const double half = std::acos(cosine) / 2;
    // With the two sides on one line, folded back or straight on, the tangent and sine below would
    // give no usable arc.
    if (radius <= 0 || in.isNull() || out.isNull() || half < 1e-9 || std::abs(half - std::numbers::pi / 2) < 1e-9) {
        path.lineTo(corner);  // no corner to round
        return;
    }
    // The circle touches both sides at radius / tan(half) from the corner, and its centre lies on
    // the bisector at radius / sin(half). For a right angle and a radius of 10 these are 10 and
    // about 14.1.
    const double tangentDistance = radius / std::tan(half);
    const QPointF first = corner + in * tangentDistance;
    const QPointF second = corner + out * tangentDistance;
    const QPointF centre = corner + unit(in + out) * (radius / std::sin(half));
    path.lineTo(first);
    const double from = screenAngle(centre, first);
    double sweep = screenAngle(centre, second) - from;
    // Takes the short way round: from 170 to -170 degrees the difference is -340, which becomes a
    // sweep of 20.
    while (sweep > 180)
        sweep -= 360;
    while (sweep < -180)
        sweep += 360;
    path.arcTo(QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius), from, sweep);
}

namespace GradientFill {

ShadingInfo shadingInfo(const QColor& first, const QColor& second)
{
    // The device's RGB components, whatever space the colours were given in.
    const QColor a = first.toRgb();
    const QColor b = second.toRgb();
    const std::array<double, 4> one = {a.redF(), a.greenF(), a.blueF(), a.alphaF()};
    const std::array<double, 4> two = {b.redF(), b.greenF(), b.blueF(), b.alphaF()};
    // Slots 0 to 3 hold the first colour, 4 to 7 the second and 8 to 11 the difference, so a
    // shading function needs one multiplication per component. A red going from 0.2 to 0.8 is
    // stored as 0.2, 0.8 and 0.6.
    ShadingInfo info{};
    for (int i = 0; i < 4; ++i) {
        info[i] = one[i];
        info[4 + i] = two[i];
        info[8 + i] = two[i] - one[i];
    }
    return info;
}

void bilinearShadedColor(const ShadingInfo& info, double t, ShadingColor& out)
{
    // Rises from 0 at the top to 1 halfway and falls back to 0: t = 0.25 and t = 0.75 both give
    // 0.5. The first colour is thus at both ends and the second in the middle.
    const double a = t > 0.5 ? 2 - 2 * t : 2 * t;
    for (int i = 0; i < 4; ++i)
        out[i] = info[i] + info[8 + i] * a;
}

void linearGradientFillWithStartColor(QPainter& painter, const QPainterPath& path, const QColor& start,
                                      const QColor& end)
{
    Q_UNUSED(end);
    painter.setBrush(start);
    // Most fills are of plain rectangles, which the painter fills far faster as such.
    if (path.elementCount() == 5 && path.boundingRect().isValid()) {
        // Five elements are a move and four lines, which other four-sided shapes have too, so the
        // path is compared with a real rectangle before its bounds are filled.
        QPainterPath plain;
        plain.addRect(path.boundingRect());
        if (plain == path) {
            painter.fillRect(path.boundingRect(), start);
            return;
        }
    }
    painter.fillPath(path, start);
}

void customVerticalFillWithCallbacks(QPainter& painter, const QPainterPath& path, ShadingFunction function,
                                     const QColor& first, const QColor& second)
{
    if (path.isEmpty() || !function)
        return;
    const ShadingInfo info = shadingInfo(first, second);
    const QRectF bounds = path.boundingRect();
    // Sampled at 65 evenly spaced stops and blended straight between them: exact for
    // functions that are straight between those stops, as the bilinear one is.
    constexpr int kSteps = 64;
    QLinearGradient shading(QPointF(0, bounds.top()), QPointF(0, bounds.bottom()));
    for (int i = 0; i <= kSteps; ++i) {
        const double t = double(i) / kSteps;
        ShadingColor c{};
        function(info, t, c);
        // A shading function may overshoot, while QColor takes these components from 0 to 1.
        for (double& component : c)
            component = std::clamp(component, 0.0, 1.0);
        shading.setColorAt(t, QColor::fromRgbF(float(c[0]), float(c[1]), float(c[2]), float(c[3])));
    }
    painter.save();
    // Intersecting keeps the caller's own clip in force; the restore below takes this one off
    // again.
    painter.setClipPath(path, Qt::IntersectClip);
    painter.fillRect(bounds, shading);
    painter.restore();
}

void bilinearGradientFillWithOuterColor(QPainter& painter, const QPainterPath& path, const QColor& outer,
                                        const QColor& inner)
{
    // The inner colour goes in first, so it shows at the top and bottom edges and the outer one
    // along the middle.
    customVerticalFillWithCallbacks(painter, path, &bilinearShadedColor, inner, outer);
}

}  // namespace GradientFill

Span centredSpan(double x, double width, double textWidth, Span wide)
{
    // Text that does not fit gets the span the caller chose for that case. Otherwise a text of 40
    // in a width of 100 at x = 10 starts at 40.
    if (textWidth > width)
        return wide;
    return {x + (width - textWidth) * 0.5, textWidth};
}

Span rightAlignedSpan(double x, double width, double textWidth, double inset, Span wide)
{
    if (textWidth > width)
        return wide;
    // A text of 30 in a width of 100 at x = 0 with an inset of 4 starts at 66 and ends 4 before
    // the right edge.
    return {x + width - textWidth - inset, textWidth};
}

BudgetBarFill budgetBarFill(double amount, double budget, double width)
{
    BudgetBarFill fill;
    if (!(width > 0))
        return fill;
    // Over budget, the bar is full and red, and no share is worked out.
    if (amount > budget) {
        fill.blueWidth = width;
        fill.red = true;
        return fill;
    }
    const double share = amount / budget;
    // An amount of 30 of 120 fills 50 of a width of 200. Nothing spent of a zero budget is 0 / 0,
    // not a finite number, and gives an empty bar; a negative amount against a positive budget
    // does too.
    fill.blueWidth = std::isfinite(share) ? std::clamp(width * share, 0.0, width) : 0.0;
    return fill;
}

namespace {

// What is kept of a font: its line and its shaped texts.
struct FontEntry {
    LineMetrics line;
    double ascent = 0;  // the face's own, where a shaped text's top lies above its baseline
    QHash<QString, QStaticText> texts;
    // Texts cut with "…" to a width (in quarter points).
    QHash<std::pair<QString, int>, QString> elided;
};

FontEntry& fontEntry(const QFont& font)
{
    // The lists draw in a handful of fonts: comparing them is quicker than hashing them.
    static std::vector<std::pair<QFont, std::unique_ptr<FontEntry>>> fonts;
    for (auto& [known, entry] : fonts) {
        if (known == font)
            return *entry;
    }
    const QFontMetricsF metrics(font);
    // A font set in points has no pixel size of its own, so the resolved font is asked for it.
    const double em = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
    auto entry = std::make_unique<FontEntry>();
    // Faces with tall metrics are held to an ascent of one em and a height of 1.2 em: with an em
    // of 10, an ascent of 11 counts as 10 and a height of 14 as 12.
    entry->line = {std::min(metrics.ascent(), em), std::min(metrics.height(), 1.2 * em)};
    entry->ascent = metrics.ascent();
    fonts.emplace_back(font, std::move(entry));
    return *fonts.back().second;
}

// The reference points into the hash and holds only until the next text is added, so callers use
// it at once.
const QStaticText& shapedText(FontEntry& entry, const QString& text, const QFont& font)
{
    auto found = entry.texts.find(text);
    if (found == entry.texts.end()) {
        // Enough for the rows of several screens; older texts are shaped again when needed.
        constexpr qsizetype kKept = 4096;
        if (entry.texts.size() >= kKept)
            entry.texts.clear();
        QStaticText shaped(text);
        // Without this Qt guesses the format, and a name that looks like markup would be drawn as
        // rich text.
        shaped.setTextFormat(Qt::PlainText);
        shaped.prepare(QTransform(), font);
        found = entry.texts.insert(text, shaped);
    }
    return found.value();
}

QString elidedText(const QString& text, const QFont& font, double width)
{
    FontEntry& entry = fontEntry(font);
    // The width is rounded down to a quarter, 50.3 to 50.25, and the text is cut to that rounded
    // width. Widths that share a key therefore share one result, which fits them all.
    const std::pair<QString, int> key{text, int(width * 4)};
    auto found = entry.elided.constFind(key);
    if (found == entry.elided.constEnd()) {
        if (entry.elided.size() >= 1024)
            entry.elided.clear();
        found = entry.elided.insert(key, QFontMetricsF(font).elidedText(text, Qt::ElideRight, key.second / 4.0));
    }
    return found.value();
}

}  // namespace

LineMetrics lineMetrics(const QFont& font)
{
    return fontEntry(font).line;
}

double textAdvance(const QFont& font, const QString& text)
{
    if (text.isEmpty())
        return 0;
    return shapedText(fontEntry(font), text, font).size().width();
}

void drawShapedText(QPainter& painter, const QPointF& baseline, const QString& text, const QFont& font)
{
    if (text.isEmpty())
        return;
    FontEntry& entry = fontEntry(font);
    painter.setFont(font);
    // drawStaticText wants the top-left corner, so the baseline is raised by the face's full
    // ascent, not by the capped one of the line metrics.
    painter.drawStaticText(QPointF(baseline.x(), baseline.y() - entry.ascent), shapedText(entry, text, font));
}

void drawTextLine(QPainter& painter, const QRectF& box, const QString& text, const QFont& font, const QColor& color)
{
    if (text.isEmpty() || !(box.width() > 0))
        return;
    // Only a text wider than the box is cut; the others skip the second lookup and keep their
    // shaped form.
    const QString shown = textAdvance(font, text) > box.width() ? elidedText(text, font, box.width()) : text;
    painter.setPen(color);
    drawShapedText(painter, QPointF(box.left(), box.top() + lineMetrics(font).ascent), shown, font);
}

// A blur of `radius` device pixels over the alpha channel: three box blurs in each
// direction, which come close to a Gaussian.
void blurAlpha(QImage& image, int radius)
{
    if (radius <= 0)
        return;
    const int w = image.width();
    const int h = image.height();
    // Only the alpha is worked on. The pixels are read as 32-bit values, so the image must be in a
    // 32-bit ARGB format.
    std::vector<int> alpha(size_t(w) * h);
    for (int y = 0; y < h; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < w; ++x)
            alpha[size_t(y) * w + x] = qAlpha(line[x]);
    }
    // The box reaches this far to each side: a radius of 6 gives 3, an average over 7 pixels. A
    // radius of 1 still gets a box of 1.
    const int box = std::max(1, radius / 2);
    // Rows are averaged from `alpha` into `pass` and columns back again, because a pixel's
    // neighbours must still hold their values from before the step.
    std::vector<int> pass(alpha.size());
    for (int round = 0; round < 3; ++round) {
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                int sum = 0;
                // Beyond the border the edge pixel is repeated, which keeps the index in range and
                // the divisor the same everywhere.
                for (int k = -box; k <= box; ++k)
                    sum += alpha[size_t(y) * w + std::clamp(x + k, 0, w - 1)];
                pass[size_t(y) * w + x] = sum / (2 * box + 1);
            }
        }
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                int sum = 0;
                for (int k = -box; k <= box; ++k)
                    sum += pass[size_t(std::clamp(y + k, 0, h - 1)) * w + x];
                alpha[size_t(y) * w + x] = sum / (2 * box + 1);
            }
        }
    }
    for (int y = 0; y < h; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        // The colour is dropped here; drawWithShadow tints the mask afterwards.
        for (int x = 0; x < w; ++x)
            line[x] = qRgba(0, 0, 0, alpha[size_t(y) * w + x]);
    }
}

namespace {

// Everything the cached pixmap depends on. The paint function cannot be compared, so the caller's
// key has to differ whenever the drawing does.
struct ShadowKey {
    QString key;
    double ratio;
    double width;
    double height;
    double dx;
    double dy;
    double blur;
    QRgb colour;
    bool operator==(const ShadowKey&) const = default;
};

size_t qHash(const ShadowKey& key, size_t seed = 0)
{
    return qHashMulti(seed, key.key, key.ratio, key.width, key.height, key.dx, key.dy, key.blur, key.colour);
}

struct Shadowed {
    QPixmap pixmap;
    double margin = 0;  // around the drawing, in points
};

}  // namespace

double paintedRatio(const QPainter& painter)
{
    const QPaintEngine* engine = painter.paintEngine();
    // The engine's device goes first, since a widget's painting may be redirected to another
    // device with its own ratio.
    const QPaintDevice* device = engine && engine->paintDevice() ? engine->paintDevice() : painter.device();
    return device ? device->devicePixelRatio() : 1.0;
}

// `paint` runs only when no cached pixmap fits, so it must not be relied on for side effects. It
// draws with the area's top-left corner at (0, 0), wherever the area lies.
void drawWithShadow(QPainter& painter, const QRectF& area, const Shadow& shadow, const QString& key,
                    const std::function<void(QPainter&)>& paint)
{
    static QHash<ShadowKey, Shadowed> made;
    const double ratio = paintedRatio(painter);
    const ShadowKey cacheKey{key,
                             ratio,
                             area.width(),
                             area.height(),
                             shadow.offset.x(),
                             shadow.offset.y(),
                             shadow.blur,
                             shadow.color.rgba()};
    auto found = made.constFind(cacheKey);
    if (found == made.constEnd()) {
        if (made.size() > 256)
            made.clear();
        // Room for the blur and the larger offset on every side. A blur of 3 with an offset of (0,
        // 1) gives 4, so a 20 by 10 area becomes 28 by 18, or 56 by 36 pixels at a ratio of 2.
        const double margin = std::ceil(shadow.blur
                                        + std::max(std::abs(shadow.offset.x()), std::abs(shadow.offset.y())));
        const QSize pixels = ((area.size() + QSizeF(2 * margin, 2 * margin)) * ratio).toSize();
        QImage ink(pixels, QImage::Format_ARGB32_Premultiplied);
        ink.fill(Qt::transparent);
        {
            // The inner scope ends this painter before the image is read; the two scopes below do
            // the same.
            QPainter p(&ink);
            p.setRenderHint(QPainter::Antialiasing);
            p.setRenderHint(QPainter::TextAntialiasing);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.scale(ratio, ratio);
            p.translate(margin, margin);
            paint(p);
        }
        QImage mask(pixels, QImage::Format_ARGB32);
        mask.fill(Qt::transparent);
        {
            QPainter p(&mask);
            // The offset is scaled by hand because these images still count in pixels.
            p.drawImage(shadow.offset * ratio, ink);
        }
        blurAlpha(mask, int(std::lround(shadow.blur * ratio)));
        QImage result(pixels, QImage::Format_ARGB32_Premultiplied);
        result.fill(Qt::transparent);
        {
            QPainter p(&result);
            p.drawImage(0, 0, mask);
            // Keeps the mask's alpha and replaces its black by the shadow colour, the two alphas
            // being multiplied: half-covered pixels under a half-transparent colour end at a
            // quarter.
            p.setCompositionMode(QPainter::CompositionMode_SourceIn);
            p.fillRect(result.rect(), shadow.color);
            // Back to normal blending, so that the drawing lies over its shadow instead of
            // replacing it.
            p.setCompositionMode(QPainter::CompositionMode_SourceOver);
            p.drawImage(0, 0, ink);
        }
        // Set only now, since drawing into the image with a ratio already set would have been
        // scaled once more.
        result.setDevicePixelRatio(ratio);
        found = made.insert(cacheKey, {QPixmap::fromImage(result), margin});
    }
    // Moved back by the margin, so that the drawing and not its shadow's border lands on the area.
    painter.drawPixmap(area.topLeft() - QPointF(found->margin, found->margin), found->pixmap);
}

void drawSelectedTextLine(QPainter& painter, const QRectF& box, const QString& text, const QFont& font,
                          const QColor& color, double secondOpacity)
{
    // A half-transparent black copy 1.2 lower serves as the shadow and has to be drawn first to
    // lie beneath the text.
    drawTextLine(painter, box.translated(0, 1.2), text, font, QColor::fromRgbF(0, 0, 0, 0.5f));
    drawTextLine(painter, box, text, font, color);
    const double opacity = painter.opacity();
    // The second pass over the same place strengthens the soft edges of the letters. It scales the
    // painter's current opacity, so 0.8 with a second opacity of 0.5 draws at 0.4, and the old
    // value is put back afterwards.
    painter.setOpacity(opacity * secondOpacity);
    drawTextLine(painter, box, text, font, color);
    painter.setOpacity(opacity);
}
