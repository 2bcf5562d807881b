/*
 * Wraps the caller's pixels in a ZXing view without copying them and collects the raw bytes of
 * each QR code that decodes.
 */
#include "qr_codes.h"

#include <ZXing/ReadBarcode.h>

QList<QByteArray> findQrCodes(const std::uint8_t* grey, int width, int height, int bytesPerLine)
{
    QList<QByteArray> codes;
    if (!grey || width <= 0 || height <= 0)
        return codes;
    const ZXing::ImageView view(grey, width, height, ZXing::ImageFormat::Lum, bytesPerLine);
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode);
    hints.setTryHarder(true);
    hints.setTryRotate(true);
    hints.setTryDownscale(true);
    for (const ZXing::Result& result : ZXing::ReadBarcodes(view, hints)) {
        if (!result.isValid())
            continue;
        const ZXing::ByteArray& bytes = result.bytes();
        // The length is passed explicitly, because the bytes may contain zeros, where a plain C
        // string would end.
        codes.append(QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
    }
    return codes;
}
