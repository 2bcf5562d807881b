#pragma once

#include "ui/photo.h"

#include <QWidget>

class QLabel;

// The photo window: the picture at its display size, the window keeping its bottom-left
// corner as it grows or shrinks to it, and staying whole on the screen.
class PhotoController final : public QWidget {
    Q_OBJECT

public:
    explicit PhotoController(QWidget* parent = nullptr);
    void setImage(const Photo& photo);

private:
    // Where windows may go on the screen the owning window is on.
    QRect availableArea() const;

    QLabel* PhotoView;
};
