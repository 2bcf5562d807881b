#pragma once

#include "ledger_error.h"
#include "model.h"

#include <QVariant>

class LedgerKey;
class QIODevice;

// Conversions between the ledger structures and property-list values. Reading never
// fails: a missing key takes its default, a value of an unexpected kind is kept in
// `extra` so that it is written back as it was, and so is an element of the ledger's
// arrays that is no dictionary (see ForeignElement).
namespace LedgerCodec {

Ledger ledgerFromVariant(const QVariant& value);
QVariantMap toVariant(const Ledger& ledger);

Record recordFromVariant(const QVariant& value);
QVariantMap toVariant(const Record& record);

Account accountFromVariant(const QVariant& value);
QVariantMap toVariant(const Account& account);

DateScope dateScopeFromVariant(const QVariant& value);
QVariantMap toVariant(const DateScope& scope);

Schedule scheduleFromVariant(const QVariant& value);
QVariantMap toVariant(const Schedule& schedule);

// Reads a ledger file; records are converted while the file is read, so a large ledger is
// never held twice. Nothing, with the reason, when the file does not hold a ledger.
struct FileResult {
    std::optional<Ledger> ledger;
    QString error;  // in English, for a log
    LedgerError code = LedgerError::None;
    int line = 0;  // where the reading stopped; 0 when no line applies
};
// An encrypted file (see EncryptedFile) is opened with `key`; `encrypted`, when given, says
// whether the file was one.
FileResult readLedgerFile(const QString& path, const LedgerKey* key = nullptr, bool* encrypted = nullptr);
// The same from the bytes of a file.
FileResult readLedger(const QByteArray& bytes);
// Writes a ledger file whole or not at all, making each record's dictionary as it goes.
// A text that a property list cannot carry (see Plist::write) fails the write.
bool writeLedgerFile(const QString& path, const Ledger& ledger, QString* error = nullptr);
bool writeLedgerFile(const QString& path, const Ledger& ledger, SaveError* error);
// Encrypted with `key` when it is given (see EncryptedFile), as it is otherwise when not.
bool writeLedgerFile(const QString& path, const Ledger& ledger, const LedgerKey* key, SaveError* error);
// The same to a device, which holds part of the file when the write fails.
bool writeLedger(QIODevice* device, const Ledger& ledger, QString* error = nullptr);

QList<LedgerListEntry> ledgerListFromVariant(const QVariant& value);
QVariantList toVariant(const QList<LedgerListEntry>& list);

QList<InvoiceEntry> invoiceListFromVariant(const QVariant& value);
QVariantList toVariant(const QList<InvoiceEntry>& list);

}  // namespace LedgerCodec
