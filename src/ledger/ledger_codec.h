#pragma once

#include "ledger_error.h"
#include "model.h"

#include <QVariant>

// Conversions between the ledger structures and property-list values. Reading never
// fails: a missing key takes its default, a value of an unexpected kind is kept in
// `extra` so that it is written back as it was.
namespace LedgerCodec {

Ledger ledgerFromVariant(const QVariant& value);
QVariantMap toVariant(const Ledger& ledger);

Record recordFromVariant(const QVariant& value);
QVariantMap toVariant(const Record& record);

Account accountFromVariant(const QVariant& value);
QVariantMap toVariant(const Account& account);

DateScope dateScopeFromVariant(const QVariant& value);
QVariantMap toVariant(const DateScope& scope);

// Reads a ledger file; records are converted while the file is read, so a large ledger is
// never held twice. Nothing, with the reason, when the file does not hold a ledger.
struct FileResult {
    std::optional<Ledger> ledger;
    QString error;  // in English, for a log
    LedgerError code = LedgerError::None;
    int line = 0;  // where the reading stopped; 0 when no line applies
};
FileResult readLedgerFile(const QString& path);
// Writes a ledger file whole or not at all, making each record's dictionary as it goes.
bool writeLedgerFile(const QString& path, const Ledger& ledger, QString* error = nullptr);
bool writeLedgerFile(const QString& path, const Ledger& ledger, SaveError* error);

QList<LedgerListEntry> ledgerListFromVariant(const QVariant& value);
QVariantList toVariant(const QList<LedgerListEntry>& list);

QList<InvoiceEntry> invoiceListFromVariant(const QVariant& value);
QVariantList toVariant(const QList<InvoiceEntry>& list);

}  // namespace LedgerCodec
