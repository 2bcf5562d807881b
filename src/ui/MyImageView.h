#pragma once

#include "ui/photo.h"

#include <QLabel>

class QMimeData;

// The photo well of the entry form. Takes a picture dropped or pasted onto it (picture data
// or the first of several files), shrinking wide pictures to 400 points when asked to.
class MyImageView final : public QLabel {
    Q_OBJECT

public:
    explicit MyImageView(QWidget* parent = nullptr);

    void setResizeImg(int resize) { m_resizeImg = resize; }
    int resizeImg() const { return m_resizeImg; }

    bool hasImage() const { return m_photo.has_value(); }
    const std::optional<Photo>& photo() const { return m_photo; }
    void setPhoto(std::optional<Photo> photo);

    // The drop: true when it was taken (the well may then be empty).
    bool takeDrop(const QMimeData* data);
    // Takes the clipboard's picture as a drop (Ctrl+V in the well, or its menu).
    void pastePhoto();

signals:
    void clicked();
    // The user dropped or pasted a picture (or something that emptied the well) on it.
    void photoDropped();

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void showPhoto();

    int m_resizeImg = 0;
    std::optional<Photo> m_photo;
};
