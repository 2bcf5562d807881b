// The QIF reader on any bytes. It must come back with rows or with an error, never both;
// an error names a line of the file, or none; every row has a day, two accounts and an
// amount of no sign; and the same bytes read from a device give the same result.
#include "online/qif_import.h"

#include <QBuffer>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void check(bool holds, const char* what)
{
    if (holds)
        return;
    std::fprintf(stderr, "qif_fuzzer: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const QifImport::Options options{.accountName = QStringLiteral("帳戶"), .knownAccounts = {QStringLiteral("L-卡")}};
    const BankFile::Result read = QifImport::read(bytes, options);
    if (!read) {
        check(read.rows.isEmpty(), "rows came with an error");
        check(read.line >= 0 && read.line <= bytes.count('\n') + 1, "the error names a line the file does not have");
        check(!read.detail.isEmpty(), "an error without detail");
    }
    for (const DownRow& row : read.rows) {
        check(row.date.isValid(), "a row without a date");
        check(!row.account1.isEmpty() && !row.account2.isEmpty(), "a row without its accounts");
        check(std::isfinite(row.amount), "an amount that is no number");
        check(row.amount >= 0 || row.isOpeningBalance(), "a record's amount below zero");
    }
    QBuffer device;
    device.setData(bytes);
    const BankFile::Result again = QifImport::read(&device, options);
    check(again.error == read.error && again.line == read.line && again.rows.size() == read.rows.size(),
          "read from a device, the file reads otherwise");
    return 0;
}
