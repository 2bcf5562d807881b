#pragma once

#include "ledger/ledger_error.h"
#include "ledger/model.h"

#include <QList>
#include <QString>

// The invoice list "PayNum.plist": receipts that were not booked, kept for the lottery.
namespace InvoiceList {

// The number of a new entry.
inline const QString kNewNumber = QStringLiteral("00000000");

InvoiceEntry newEntry(const QDateTime& now);

// Writes the whole list atomically: a complete new file replaces the old one.
bool save(const QString& path, const QList<InvoiceEntry>& entries, SaveError* error = nullptr);

// Reads a list file on its own (for the command line); nothing, with the reason in
// English, when it holds no invoice list.
std::optional<QList<InvoiceEntry>> load(const QString& path, QString* error = nullptr);

}  // namespace InvoiceList
