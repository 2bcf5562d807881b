// The OFX reader, libofx included, on any bytes. It must come back with rows or with an
// error, never both; an error names a line of the file, or none; every row has a day, two
// accounts, an amount of no sign and the transaction's FITID when the file gives one.
#include "online/ofx_import.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void check(bool holds, const char* what)
{
    if (holds)
        return;
    std::fprintf(stderr, "ofx_fuzzer: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const BankFile::Result read = OfxImport::read(bytes);
    if (!read) {
        check(read.rows.isEmpty(), "rows came with an error");
        check(read.line >= 0 && read.line <= bytes.count('\n') + 1, "the error names a line the file does not have");
        check(!read.detail.isEmpty(), "an error without detail");
    }
    for (const DownRow& row : read.rows) {
        check(row.date.isValid(), "a row without a date");
        check(!row.account1.isEmpty() && !row.account2.isEmpty(), "a row without its accounts");
        check(std::isfinite(row.amount) && row.amount >= 0, "a record's amount below zero or no number");
    }
    return 0;
}
