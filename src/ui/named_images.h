#pragma once

#include "ui/drawing.h"

#include <QPixmap>
#include <QSizeF>
#include <QString>

class QPainter;

// The application's named images ("type1", "star1", "selectionGradientBlue", …), drawn
// from their SVG files at the resolution of the device they are painted on, so they are
// sharp at any device pixel ratio. Each size is rendered once and kept.
namespace NamedImage {

// The image's own size in points; empty when there is no image of that name.
QSizeF size(const QString& name);
// The image rendered for `devicePixelRatio`; a null pixmap when there is no such image.
QPixmap pixmap(const QString& name, double devicePixelRatio);

// The image drawn on a selected row: the light variant "NAMESelected" where there is one,
// so that a grey icon stays visible on the dark selection; otherwise the image itself.
QString onSelection(const QString& name);

// Image parts are given the way the images were made, from the image's bottom-left
// corner with y growing upwards; this is the same part measured from the top-left corner.
QRectF topLeftPart(const QSizeF& imageSize, const QRectF& bottomLeftPart);

// Draws the image, or the part of it (measured from its bottom-left corner), stretched
// over `target`, upright. Nothing is drawn when the image is missing or `target` or the
// part is empty. Returns whether something was drawn.
bool draw(QPainter& painter, const QRectF& target, const QString& name);
bool drawPart(QPainter& painter, const QRectF& target, const QString& name, const QRectF& bottomLeftPart);
// Draws the image at its own size with its top-left corner at `at`, over its shadow.
void drawWithShadow(QPainter& painter, const QPointF& at, const QString& name, const Shadow& shadow);

}  // namespace NamedImage
