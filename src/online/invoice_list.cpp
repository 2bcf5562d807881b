/*
 * Keeps the invoice list in a property list file: LedgerCodec converts between entries and plist
 * values, Plist does the reading and writing, and a new entry starts with the placeholder number.
 */
#include "invoice_list.h"

#include "ledger/ledger_codec.h"
#include "ledger/plist.h"

namespace InvoiceList {

InvoiceEntry newEntry(const QDateTime& now)
{
    InvoiceEntry entry;
    entry.date = now.toUTC();
    entry.payNum = kNewNumber;
    return entry;
}

bool save(const QString& path, const QList<InvoiceEntry>& entries, SaveError* error)
{
    return Plist::writeFile(path, LedgerCodec::toVariant(entries), error);
}

std::optional<QList<InvoiceEntry>> load(const QString& path, QString* error)
{
    const Plist::ReadResult read = Plist::readFile(path);
    if (!read) {
        if (error)
            *error = read.error;
        return std::nullopt;
    }
    // A plist with another root, such as a dictionary, still parses, so the type is tested before
    // decoding.
    if (read.value->typeId() != QMetaType::QVariantList) {
        if (error)
            *error = QStringLiteral("the file does not hold an invoice list");
        return std::nullopt;
    }
    return LedgerCodec::invoiceListFromVariant(*read.value);
}

}  // namespace InvoiceList
