#include "MyImageView.h"

#include "records/entry_form.h"

#include <QAction>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QUrl>

namespace {
constexpr double kDropWidth = 400;
}  // namespace

MyImageView::MyImageView(QWidget* parent) : QLabel(parent)
{
    setAcceptDrops(true);
    setAlignment(Qt::AlignCenter);
    // A click gives the well the focus (Tab passes it by), so that Ctrl+V pastes into it;
    // its menu offers the same.
    setFocusPolicy(Qt::ClickFocus);
    auto* paste = new QAction(QStringLiteral("貼上圖片"), this);
    paste->setObjectName(QStringLiteral("MainEdit_PastePhoto"));
    paste->setShortcut(QKeySequence::Paste);
    paste->setShortcutContext(Qt::WidgetShortcut);
    connect(paste, &QAction::triggered, this, &MyImageView::pastePhoto);
    addAction(paste);
    setContextMenuPolicy(Qt::ActionsContextMenu);
}

void MyImageView::keyPressEvent(QKeyEvent* event)
{
    // Where no shortcut reaches the well (a window not yet active), its own key.
    if (event->matches(QKeySequence::Paste)) {
        pastePhoto();
        event->accept();
        return;
    }
    QLabel::keyPressEvent(event);
}

void MyImageView::pastePhoto()
{
    // The clipboard as a drop: picture data, or a copied picture file.
    if (takeDrop(QGuiApplication::clipboard()->mimeData()))
        emit photoDropped();
}

void MyImageView::setPhoto(std::optional<Photo> photo)
{
    m_photo = std::move(photo);
    showPhoto();
}

bool MyImageView::takeDrop(const QMimeData* data)
{
    if (!data)
        return false;
    // Picture data first, then files.
    std::optional<Photo> photo;
    if (data->hasImage()) {
        const QImage image = qvariant_cast<QImage>(data->imageData());
        // A null picture empties the well and still counts as taken, whereas a refused drop leaves
        // the old photo untouched.
        if (image.isNull()) {
            setPhoto(std::nullopt);
            return true;
        }
        // Picture data carries no size of its own: a point a pixel.
        photo = decodePhoto(encodeJpeg(Photo{image, QSizeF(image.size())}));
        if (photo)
            photo->displaySize = QSizeF(image.size());
    } else if (data->hasUrls()) {
        const QList<QUrl> urls = data->urls();
        if (urls.isEmpty() || !urls.first().isLocalFile())
            return false;
        photo = loadPhotoFile(urls.first().toLocalFile());
        if (!photo)
            return false;
    } else {
        return false;
    }
    if (!photo) {
        setPhoto(std::nullopt);
        return true;
    }
    photo->displaySize = attachedDisplaySize(photo->displaySize, m_resizeImg == 1, kDropWidth);
    // The well always holds the picture as it will be stored.
    const QSizeF display = photo->displaySize;
    std::optional<Photo> stored = decodePhoto(encodeJpeg(*photo));
    // The display size is set aside before the JPEG round trip and put back here, so it does not
    // depend on what the encoded data carries. If decoding fails, the well ends up empty.
    if (stored)
        stored->displaySize = display;
    setPhoto(std::move(stored));
    return true;
}

void MyImageView::dragEnterEvent(QDragEnterEvent* event)
{
    const QMimeData* data = event->mimeData();
    // Looks only at the kind of data. takeDrop can still refuse later, for example when the first
    // URL is not a local file.
    if ((data->hasImage() || data->hasUrls()) && (event->possibleActions() & Qt::CopyAction))
        event->acceptProposedAction();
    else
        event->ignore();
}

void MyImageView::dropEvent(QDropEvent* event)
{
    if (takeDrop(event->mimeData())) {
        event->acceptProposedAction();
        emit photoDropped();
    } else {
        event->ignore();
    }
}

void MyImageView::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    // Scales from the stored photo, not from the pixmap on show, so repeated resizing does not
    // blur it.
    showPhoto();
}

void MyImageView::mouseDoubleClickEvent(QMouseEvent* event)
{
    QLabel::mouseDoubleClickEvent(event);
    emit clicked();
}

void MyImageView::showPhoto()
{
    if (!m_photo) {
        setPixmap(QPixmap());
        setText(QStringLiteral("拖入照片"));
        return;
    }
    // The text goes first: setting a QLabel's text clears its other content, the pixmap included.
    setText(QString());
    setPixmap(QPixmap::fromImage(m_photo->image).scaled(size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}
