#pragma once

#include "ledger/model.h"

namespace Plist {
class Cursor;
class ElementWriter;
}  // namespace Plist

// The records of a ledger file, read and written in the file's own text one at a time.
namespace LedgerCodec {

// Reads the record dictionary at the cursor into `record`: its known keys into members,
// any other key into `extra`, as the general path does with a dictionary.
void readRecord(Plist::Cursor& cursor, Record& record);
// Writes the record as the dictionary the general path would make of it.
void writeRecord(const Record& record, Plist::ElementWriter& out);
// Room for the records of a file of `fileBytes`.
void reserveForRecords(QList<Record>& records, qint64 fileBytes);

}  // namespace LedgerCodec
