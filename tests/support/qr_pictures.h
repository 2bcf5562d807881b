#pragma once

// Pictures of QR codes made from known texts with libqrencode, as a receipt shows them.
#include <QImage>
#include <QPainter>

#include <qrencode.h>

// The code of `text` (its bytes as they are), `module` pixels a module, with its quiet zone.
inline QImage qrPicture(const QByteArray& text, int module = 4)
{
    QRcode* code = QRcode_encodeData(int(text.size()), reinterpret_cast<const unsigned char*>(text.constData()), 0,
                                     QR_ECLEVEL_L);
    if (!code)
        return {};
    const int quiet = 4;
    const int side = (code->width + 2 * quiet) * module;
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (int y = 0; y < code->width; ++y) {
        for (int x = 0; x < code->width; ++x) {
            if (code->data[y * code->width + x] & 1)
                painter.fillRect((x + quiet) * module, (y + quiet) * module, module, module, Qt::black);
        }
    }
    QRcode_free(code);
    return image;
}

// A receipt's two codes side by side on white paper, as wide as `width` pixels or wider.
inline QImage receiptPicture(const QList<QByteArray>& codes, int module = 4)
{
    QList<QImage> pictures;
    int width = 40;
    int height = 0;
    for (const QByteArray& code : codes) {
        pictures.append(qrPicture(code, module));
        width += pictures.last().width() + 40;
        height = std::max(height, pictures.last().height());
    }
    QImage paper(width, height + 80, QImage::Format_RGB32);
    paper.fill(Qt::white);
    QPainter painter(&paper);
    int x = 40;
    for (const QImage& picture : pictures) {
        painter.drawImage(x, 40, picture);
        x += picture.width() + 40;
    }
    return paper;
}

// The picture turned by `degrees` on white, as a photo taken at a slant.
inline QImage turned(const QImage& picture, double degrees)
{
    const QImage rotated = picture.transformed(QTransform().rotate(degrees), Qt::SmoothTransformation);
    QImage paper(rotated.size(), QImage::Format_RGB32);
    paper.fill(Qt::white);
    QPainter painter(&paper);
    painter.drawImage(0, 0, rotated);
    return paper;
}
