#include "PhotoController.h"

#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

PhotoController::PhotoController(QWidget* parent) : QWidget(parent, Qt::Window), PhotoView(new QLabel(this))
{
    setObjectName(QStringLiteral("Photo"));
    setWindowTitle(QStringLiteral("照片"));
    PhotoView->setObjectName(QStringLiteral("PhotoView"));
    PhotoView->setScaledContents(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(PhotoView);
}

void PhotoController::setImage(const Photo& photo)
{
    const QRect screen = availableArea();
    QPoint corner = geometry().bottomLeft();
    QSize content = photo.displaySize.toSize().expandedTo(QSize(1, 1));
    // A picture larger than the screen is shown smaller, keeping its proportions.
    if (!screen.isEmpty() && (content.width() > screen.width() || content.height() > screen.height()))
        content = content.scaled(screen.size(), Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    PhotoView->setPixmap(QPixmap::fromImage(photo.image));
    setFixedSize(content);
    // The window keeps its bottom-left corner; the first time it opens over the middle of
    // the window it belongs to.
    if (!testAttribute(Qt::WA_Moved)) {
        const QRect owner = parentWidget() ? parentWidget()->window()->geometry() : screen;
        corner = QPoint(owner.center().x() - content.width() / 2, owner.center().y() + content.height() / 2);
    }
    QRect frame(QPoint(corner.x(), corner.y() - content.height() + 1), content);
    // Wherever the corner is, the whole window stays on the screen.
    if (!screen.isEmpty()) {
        frame.moveLeft(std::clamp(frame.left(), screen.left(), screen.right() - frame.width() + 1));
        frame.moveTop(std::clamp(frame.top(), screen.top(), screen.bottom() - frame.height() + 1));
    }
    setGeometry(frame);
}

QRect PhotoController::availableArea() const
{
    const QWidget* owner = parentWidget() ? parentWidget()->window() : this;
    const QScreen* on = owner->screen();
    return on ? on->availableGeometry() : QRect();
}
