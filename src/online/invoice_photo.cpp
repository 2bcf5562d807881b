/*
 * Takes a receipt picture through the QR finder to the invoice reader; a file is first checked and
 * loaded, then goes the same way.
 */
#include "invoice_photo.h"

#include "online/qr_codes.h"
#include "ui/photo.h"

#include <QFileInfo>

EInvoiceText::Result scanInvoiceImage(const QImage& image)
{
    if (image.isNull())
        return {std::nullopt, QStringLiteral("圖片是空的。")};
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    // Rows of a QImage may be padded, so the row length in bytes goes along with the width.
    return EInvoiceText::read(findQrCodes(grey.constBits(), grey.width(), grey.height(), int(grey.bytesPerLine())));
}

EInvoiceText::Result scanInvoiceFile(const QString& path)
{
    if (!QFileInfo(path).isFile())
        return {std::nullopt, QStringLiteral("找不到檔案。")};
    const std::optional<Photo> photo = loadPhotoFile(path);
    if (!photo)
        return {std::nullopt, QStringLiteral("檔案不是讀得出的圖片，或是圖片太大。")};
    return scanInvoiceImage(photo->image);
}
