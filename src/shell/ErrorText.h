#pragma once

#include "ledger/ledger_error.h"
#include "ledger/plist.h"
#include "records/amount_expression.h"

#include <QString>

namespace BankCsv {
enum class Error;
}
namespace CsvImport {
enum class Error;
}
namespace BankFile {
enum class Error;
}
namespace LedgerList {
struct Outcome;
}

// What the interface says when a file could not be read or saved: one short sentence in
// Traditional Chinese for each code of the core. The English detail that comes with a
// code is for a log or a tooltip and never part of these sentences.
namespace ErrorText {

// Why a file could not be read. A line above 0 is named where it helps to find the
// place ("（第 12 行）"). Empty for None.
QString describe(Plist::ReadError error, int line = 0);
QString describe(LedgerError error, int line = 0);

// Why a CSV file could not be imported. Empty for None.
QString describe(CsvImport::Error error, int line = 0);
// Why a bank's CSV file cannot be read in the chosen encoding. Empty for None.
QString describe(BankCsv::Error error, int line = 0);

// Why a QIF, OFX or QFX file could not be imported. Empty for None.
QString describe(BankFile::Error error, int line = 0);

// Why the ledger sheet refused a new, copied or renamed ledger's name. Empty when nothing
// was refused.
QString describe(const LedgerList::Outcome& outcome);

// Why a file could not be saved; the system's reason stays in `error.detail`. Empty for
// SaveError::Kind::None.
QString describe(const SaveError& error);

// Why a typed amount could not be stored, and what the field takes. Empty for None.
QString describe(ReadAmount::Error error);

}  // namespace ErrorText
