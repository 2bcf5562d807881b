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
        found = renderers.insert(name, made && made->isValid() ? made : nullptr);
    }
    return found.value().get();
}

// The pixel ratio of what is really painted on: a widget drawn into an image for a test or
// a screenshot paints on that image, not on its window.
double ratioOf(const QPainter& painter)
{
    const QPaintEngine* engine = painter.paintEngine();
    const QPaintDevice* device = engine && engine->paintDevice() ? engine->paintDevice() : painter.device();
    return device ? device->devicePixelRatio() : 1.0;
}

// A blur of `radius` device pixels over the alpha channel: three box blurs in each
// direction, which come close to a Gaussian.
void blurAlpha(QImage& image, int radius)
{
    if (radius <= 0)
        return;
    const int w = image.width();
    const int h = image.height();
    std::vector<int> alpha(size_t(w) * h);
    for (int y = 0; y < h; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < w; ++x)
            alpha[size_t(y) * w + x] = qAlpha(line[x]);
    }
    const int box = std::max(1, radius / 2);
    std::vector<int> pass(alpha.size());
    for (int round = 0; round < 3; ++round) {
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                int sum = 0;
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
        for (int x = 0; x < w; ++x)
            line[x] = qRgba(0, 0, 0, alpha[size_t(y) * w + x]);
    }
}

struct ShadowedImage {
    QPixmap pixmap;
    QPointF origin;  // where the image's own top-left corner lies in the pixmap, in points
};

struct ShadowKey {
    QString name;
    double ratio;
    double dx;
    double dy;
    double blur;
    QRgb colour;
    bool operator==(const ShadowKey&) const = default;
};

size_t qHash(const ShadowKey& key, size_t seed = 0)
{
    return qHashMulti(seed, key.name, key.ratio, key.dx, key.dy, key.blur, key.colour);
}

ShadowedImage shadowed(const QString& name, double ratio, const Shadow& shadow)
{
    static QHash<ShadowKey, ShadowedImage> made;
    const ShadowKey key{name, ratio, shadow.offset.x(), shadow.offset.y(), shadow.blur, shadow.color.rgba()};
    if (const auto found = made.constFind(key); found != made.constEnd())
        return found.value();
    const QPixmap image = NamedImage::pixmap(name, ratio);
    if (image.isNull())
        return {};
    const QSizeF size = NamedImage::size(name);
    const double margin = std::ceil(shadow.blur + std::max(std::abs(shadow.offset.x()), std::abs(shadow.offset.y())));
    const QSize pixels = ((size + QSizeF(2 * margin, 2 * margin)) * ratio).toSize();

    QImage mask(pixels, QImage::Format_ARGB32);
    mask.fill(Qt::transparent);
    {
        QPainter p(&mask);
        p.scale(ratio, ratio);
        p.drawPixmap(QRectF(QPointF(margin, margin) + shadow.offset, size), image, image.rect());
    }
    blurAlpha(mask, int(std::lround(shadow.blur * ratio)));

    QImage result(pixels, QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::transparent);
    {
        QPainter p(&result);
        p.drawImage(0, 0, mask);
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(result.rect(), shadow.color);
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        p.scale(ratio, ratio);
        p.drawPixmap(QRectF(QPointF(margin, margin), size), image, image.rect());
    }
    result.setDevicePixelRatio(ratio);
    ShadowedImage entry{QPixmap::fromImage(result), QPointF(margin, margin)};
    made.insert(key, entry);
    return entry;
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
        const QSize pixels = (QSizeF(svg->defaultSize()) * devicePixelRatio).toSize();
        QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        svg->render(&p, QRectF(QPointF(), QSizeF(pixels)));
        p.end();
        image.setDevicePixelRatio(devicePixelRatio);
        result = QPixmap::fromImage(image);
    }
    rendered.insert(key, result);
    return result;
}

QRectF topLeftPart(const QSizeF& imageSize, const QRectF& bottomLeftPart)
{
    return {bottomLeftPart.x(), imageSize.height() - bottomLeftPart.y() - bottomLeftPart.height(),
            bottomLeftPart.width(), bottomLeftPart.height()};
}

bool draw(QPainter& painter, const QRectF& target, const QString& name)
{
    return drawPart(painter, target, name, QRectF(QPointF(), size(name)));
}

bool drawPart(QPainter& painter, const QRectF& target, const QString& name, const QRectF& bottomLeftPart)
{
    if (!(target.width() > 0) || !(target.height() > 0) || !(bottomLeftPart.width() > 0)
        || !(bottomLeftPart.height() > 0))
        return false;
    const double ratio = ratioOf(painter);
    const QPixmap image = pixmap(name, ratio);
    if (image.isNull())
        return false;
    const QRectF part = topLeftPart(size(name), bottomLeftPart);
    const QRectF source(part.topLeft() * ratio, part.size() * ratio);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(target, image, source);
    painter.restore();
    return true;
}

void drawWithShadow(QPainter& painter, const QPointF& at, const QString& name, const Shadow& shadow)
{
    const ShadowedImage image = shadowed(name, ratioOf(painter), shadow);
    if (image.pixmap.isNull())
        return;
    painter.drawPixmap(at - image.origin, image.pixmap);
}

}  // namespace NamedImage
