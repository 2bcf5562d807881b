// The e-invoice QR text reader on any bytes, as the left code and as the right code after a
// good left code. It must come back with an invoice or with an error, never both; an
// invoice has a number of two letters and eight digits, a valid date, amounts of no sign,
// an encoding of 0 to 2 and items with numbers.
#include "online/einvoice.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void check(bool holds, const char* what)
{
    if (holds)
        return;
    std::fprintf(stderr, "einvoice_fuzzer: %s\n", what);
    std::abort();
}

void checkResult(const EInvoiceText::Result& read)
{
    check(read.invoice.has_value() == read.error.isEmpty(), "an invoice with an error, or neither");
    if (!read)
        return;
    const EInvoice& invoice = *read.invoice;
    check(invoice.number.size() == 10, "an invoice number not of ten characters");
    check(invoice.date.isValid(), "an invoice without a valid date");
    check(invoice.salesAmount >= 0 && invoice.totalAmount >= 0, "an amount below zero");
    check(invoice.encoding >= 0 && invoice.encoding <= 2, "an encoding other than 0, 1 or 2");
    for (const EInvoiceItem& item : invoice.items)
        check(std::isfinite(item.quantity) && std::isfinite(item.unitPrice), "an item's number that is no number");
    (void)EInvoiceText::itemLines(invoice);
    (void)EInvoiceText::itemSummary(invoice);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    checkResult(EInvoiceText::readLeftCode(bytes));
    // The codes of one picture: the input split where it has a newline.
    checkResult(EInvoiceText::read(bytes.split('\n')));
    EInvoice left;
    left.number = QStringLiteral("AB12345678");
    left.date = QDate(2024, 6, 15);
    for (int encoding : {0, 1, 2}) {
        left.encoding = encoding;
        checkResult(EInvoiceText::readRightCode(bytes, left));
    }
    return 0;
}
