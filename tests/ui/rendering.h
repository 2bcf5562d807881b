#pragma once

// Drawing into images for the drawing tests, at a device pixel ratio, and reading the
// colours back at logical points.
#include <QColor>
#include <QImage>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <functional>

inline QImage blankImage(const QSize& size, double ratio)
{
    QImage image((QSizeF(size) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    return image;
}

// The widget as it paints itself, into an image of `ratio` device pixels per point.
inline QImage renderWidget(QWidget* widget, double ratio)
{
    QImage image = blankImage(widget->size(), ratio);
    widget->render(&image);
    return image;
}

// The colour at the logical point (x, y): the device pixel at its centre.
inline QColor colourAt(const QImage& image, double x, double y)
{
    const double ratio = image.devicePixelRatio();
    return image.pixelColor(int((x + 0.5) * ratio), int((y + 0.5) * ratio));
}

// How many device pixels of the logical rectangle satisfy `test`.
inline int countPixels(const QImage& image, const QRectF& area, const std::function<bool(const QColor&)>& test)
{
    const double ratio = image.devicePixelRatio();
    const QRect pixels = QRectF(area.topLeft() * ratio, area.size() * ratio).toRect() & image.rect();
    int count = 0;
    for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
        for (int x = pixels.left(); x <= pixels.right(); ++x) {
            if (test(image.pixelColor(x, y)))
                ++count;
        }
    }
    return count;
}

// Within `tolerance` of the colour in each component (0 to 255).
inline bool near(const QColor& seen, const QColor& expected, int tolerance = 6)
{
    return std::abs(seen.red() - expected.red()) <= tolerance && std::abs(seen.green() - expected.green()) <= tolerance
        && std::abs(seen.blue() - expected.blue()) <= tolerance;
}

inline bool isReddish(const QColor& c)
{
    return c.red() > 180 && c.green() < 110 && c.blue() < 110;
}

// WCAG 2 relative luminance of an opaque colour, and the contrast ratio of two colours
// (1 to 21; readable text needs 4.5).
inline double relativeLuminance(const QColor& c)
{
    const auto linear = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}

inline double contrastRatio(const QColor& a, const QColor& b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The best contrast any device pixel of the area has against `ground`: how well the ink
// drawn there (text, an icon) stands out from it.
inline double bestContrast(const QImage& image, const QRectF& area, const QColor& ground)
{
    const double ratio = image.devicePixelRatio();
    const QRect pixels = QRectF(area.topLeft() * ratio, area.size() * ratio).toRect() & image.rect();
    double best = 1;
    for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
        for (int x = pixels.left(); x <= pixels.right(); ++x)
            best = std::max(best, contrastRatio(image.pixelColor(x, y), ground));
    }
    return best;
}
