#pragma once

#include "model.h"

#include <QByteArray>

#include <optional>

// The ledgers that ship with the program.
namespace LedgerResources {

// The content of every ledger whose file does not exist yet.
std::optional<Ledger> defaultLedger();
// The file copied into an empty ledger folder as the ledger "Sample".
std::optional<QByteArray> sampleLedgerFile();

}  // namespace LedgerResources
