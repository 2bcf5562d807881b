#pragma once

#include <QByteArray>
#include <QList>

#include <cstdint>

// The contents of every QR code in a grey picture (one byte a pixel), as the code's bytes
// without any character conversion: an e-invoice's Big5 names stay Big5. Codes turned by
// any angle and photos larger than the codes need are found; pictures with nothing give none.
QList<QByteArray> findQrCodes(const std::uint8_t* grey, int width, int height, int bytesPerLine);
