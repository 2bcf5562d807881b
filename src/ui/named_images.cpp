/*
 * Turns image names into SVG renderers and pixmaps, and paints them whole, in part or over a
 * shadow. A drawing call asks paintedRatio() for the device's ratio and pixmap() for a rendering
 * at that ratio, which in turn takes the parsed file from renderer(). Both steps keep their
 * results in static tables that are never emptied and take no lock, so all of this belongs on the
 * GUI thread, as QPixmap does.
 */
#include "named_images.h"

#include <QFile>
#include <QHash>
#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QSvgRenderer>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

QString pathOf(const QString& name)
{
    return QStringLiteral(":/images/%1.svg").arg(name);
}

QSvgRenderer* renderer(const QString& name)
{
    static QHash<QString, std::shared_ptr<QSvgRenderer>> renderers;
    auto found = renderers.constFind(name);
    if (found == renderers.constEnd()) {
        std::shared_ptr<QSvgRenderer> made;
        if (QFile::exists(pathOf(name)))
            made = std::make_shared<QSvgRenderer>(pathOf(name));
        // A missing or invalid file is kept as a null entry, so a name without an image is looked
        // for only once.
        found = renderers.insert(name, made && made->isValid() ? made : nullptr);
    }
    return found.value().get();
}

}  // namespace

namespace NamedImage {

QSizeF size(const QString& name)
{
    const QSvgRenderer* svg = renderer(name);
    return svg ? QSizeF(svg->defaultSize()) : QSizeF();
}

QPixmap pixmap(const QString& name, double devicePixelRatio)
{
    static QHash<std::pair<QString, double>, QPixmap> rendered;
    const std::pair<QString, double> key{name, devicePixelRatio};
    if (const auto found = rendered.constFind(key); found != rendered.constEnd())
        return found.value();
    QSvgRenderer* svg = renderer(name);
    QPixmap result;
    if (svg) {
        // In device pixels, rounded: 15 points at ratio 1.5 give 22.5, so 23 pixels.
        const QSize pixels = (QSizeF(svg->defaultSize()) * devicePixelRatio).toSize();
        QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        svg->render(&p, QRectF(QPointF(), QSizeF(pixels)));
        p.end();
        // Set only after rendering: a painter on an image that already had the ratio would scale
        // by it, and the pixel-sized target would overshoot.
        image.setDevicePixelRatio(devicePixelRatio);
        result = QPixmap::fromImage(image);
    }
    rendered.insert(key, result);
    return result;
}

QString onSelection(const QString& name)
{
    const QString light = name + u"Selected";
    return renderer(light) ? light : name;
}

QRectF topLeftPart(const QSizeF& imageSize, const QRectF& bottomLeftPart)
{
    // In an image 20 high, a part at y 0 with height 5 starts at 20 - 0 - 5 = 15 from the top.
    return {bottomLeftPart.x(), imageSize.height() - bottomLeftPart.y() - bottomLeftPart.height(),
            bottomLeftPart.width(), bottomLeftPart.height()};
}

bool draw(QPainter& painter, const QRectF& target, const QString& name)
{
    return drawPart(painter, target, name, QRectF(QPointF(), size(name)));
}

bool drawPart(QPainter& painter, const QRectF& target, const QString& name, const QRectF& bottomLeftPart)
{
    // Written as negated comparisons so that a NaN size is turned away too.
    if (!(target.width() > 0) || !(target.height() > 0) || !(bottomLeftPart.width() > 0)
        || !(bottomLeftPart.height() > 0))
        return false;
    const double ratio = paintedRatio(painter);
    const QPixmap image = pixmap(name, ratio);
    if (image.isNull())
        return false;
    const QRectF part = topLeftPart(size(name), bottomLeftPart);
    // The source rectangle counts the pixmap's own pixels, not points: at ratio 2 a part starting
    // at 4 points starts at pixel 8.
    const QRectF source(part.topLeft() * ratio, part.size() * ratio);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(target, image, source);
    painter.restore();
    return true;
}

void drawWithShadow(QPainter& painter, const QPointF& at, const QString& name, const Shadow& shadow)
{
    const QSizeF imageSize = size(name);
    if (imageSize.isEmpty())
        return;
    const double ratio = paintedRatio(painter);
    ::drawWithShadow(painter, QRectF(at, imageSize), shadow, u"image:" + name, [&](QPainter& p) {
        const QPixmap image = pixmap(name, ratio);
        p.drawPixmap(QRectF(QPointF(), imageSize), image, image.rect());
    });
}

}  // namespace NamedImage
