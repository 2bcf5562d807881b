#pragma once

#include "ui/photo.h"

#include <QWidget>

class QLabel;

// The photo window: the picture at its display size, the window keeping its bottom-left
// corner as it grows or shrinks to it.
class PhotoController final : public QWidget {
    Q_OBJECT

public:
    explicit PhotoController(QWidget* parent = nullptr);
    void setImage(const Photo& photo);

private:
    QLabel* PhotoView;
};
