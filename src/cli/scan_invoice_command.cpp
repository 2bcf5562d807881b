/*
 * Reads the e-invoices in photos and prints a JSON object for each image. The command's entry
 * names runScan as its function, which scans the images in the order given and has invoiceJson lay
 * out those that were read. No ledger is involved.
 */
#include "scan_invoice_command.h"

#include "online/invoice_photo.h"

#include <QJsonArray>

#include <limits>

namespace {

QJsonObject invoiceJson(const EInvoice& invoice)
{
    QJsonArray items;
    for (const EInvoiceItem& item : invoice.items)
        items.append(QJsonObject{{QStringLiteral("name"), item.name},
                                 {QStringLiteral("quantity"), item.quantity},
                                 {QStringLiteral("price"), item.unitPrice}});
    // The date is written out as text, since JSON has no date type.
    return {{QStringLiteral("number"), invoice.number},
            {QStringLiteral("date"), invoice.date.toString(QStringLiteral("yyyy-MM-dd"))},
            {QStringLiteral("total"), invoice.totalAmount},
            {QStringLiteral("sales"), invoice.salesAmount},
            {QStringLiteral("seller"), invoice.seller},
            {QStringLiteral("items"), items}};
}

int runScan(const CliCall& call)
{
    int status = 0;
    // An image that fails does not stop the rest: with three images and the second unreadable,
    // three objects are printed, the second with "error", and the status is 1.
    for (const QString& image : call.arguments) {
        const EInvoiceText::Result read = scanInvoiceFile(image);
        QJsonObject out = read ? invoiceJson(*read.invoice) : QJsonObject{{QStringLiteral("error"), read.error}};
        out.insert(QStringLiteral("image"), image);
        printJson(out);
        if (!read)
            status = 1;
    }
    return status;
}

}  // namespace

CliCommand scanInvoiceCommand()
{
    // With readsLedger false, runCommand calls runScan before it looks for a ledger, so the first
    // argument is taken as an image and the call carries an empty ledger path and no key.
    return {
        .name = QStringLiteral("scan-invoice"),
        .arguments = QStringLiteral("IMAGE..."),
        .summary = QStringLiteral("read the e-invoices in receipt photos"),
        .description = QStringLiteral(
            "Reads the QR codes of the Taiwanese e-invoice in each photo and prints, one JSON\n"
            "object a line per image, its number, date, total and sales amounts, the seller's\n"
            "business number and the items, or the reason nothing was read. Exit status 0 when\n"
            "every image gave an invoice, 1 when some did not."),
        .options = {},
        .minArguments = 1,
        .maxArguments = std::numeric_limits<int>::max(),
        .run = runScan,
        .readsLedger = false,
    };
}
