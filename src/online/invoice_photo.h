#pragma once

#include "online/einvoice.h"

#include <QImage>
#include <QString>

// The e-invoice in a receipt photo: its QR codes found and read.
EInvoiceText::Result scanInvoiceImage(const QImage& image);
// The same for a picture file, within the photo well's limits: a file that is no picture or
// too large to hold says so.
EInvoiceText::Result scanInvoiceFile(const QString& path);
