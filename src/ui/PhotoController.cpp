#include "PhotoController.h"

#include <QLabel>
#include <QVBoxLayout>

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
    const QRect before = geometry();
    const QSize content = photo.displaySize.toSize().expandedTo(QSize(1, 1));
    PhotoView->setPixmap(QPixmap::fromImage(photo.image));
    setFixedSize(content);
    setGeometry(QRect(QPoint(before.left(), before.bottom() - content.height() + 1), content));
}
