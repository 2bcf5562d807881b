// The property-list reader and the ledger codec on any bytes. Whatever reads is written and
// read again and must come back the same, both as a property list and as a ledger; the
// ledger read record by record must be the one read as a whole; and a document that one
// way refuses, the other refuses too. A difference aborts, with what differed.
#include "ledger/ledger_codec.h"
#include "ledger/plist.h"
#include "support/variant_compare.h"

#include <QBuffer>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// Aborting is what makes the fuzzer keep the input as a failure. The detail argument is computed
// before the call even when the check holds, so it must be valid in both cases.
void check(bool holds, const char* what, const QString& detail = {})
{
    if (holds)
        return;
    std::fprintf(stderr, "plist_fuzzer: %s%s%s\n", what, detail.isEmpty() ? "" : ": ", qPrintable(detail));
    std::abort();
}

// Compares the variant forms, so a field that toVariant does not carry would not show up as a
// difference.
QString ledgerDifference(const Ledger& a, const Ledger& b)
{
    return plistDifference(LedgerCodec::toVariant(a), LedgerCodec::toVariant(b));
}

QByteArray written(const Ledger& ledger)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QString error;
    check(LedgerCodec::writeLedger(&buffer, ledger, &error), "a ledger that was read cannot be written", error);
    return buffer.data();
}

// whole must be the result of Plist::read on these same bytes. There are three outcomes: both
// readers refuse, the root is no dictionary, or both give a ledger.
void checkLedger(const QByteArray& bytes, const Plist::ReadResult& whole)
{
    const LedgerCodec::FileResult streamed = LedgerCodec::readLedger(bytes);
    if (!whole) {
        check(!streamed.ledger, "a ledger was read from a document that is refused", whole.error);
        // The property-list code is mapped to a ledger code first, as the two readers report in
        // different enums.
        check(streamed.code == ledgerError(whole.code), "the two readers refuse with different codes",
              whole.error + QStringLiteral(" / ") + streamed.error);
        check(streamed.line == whole.line, "the two readers stop on different lines",
              whole.error + QStringLiteral(" / ") + streamed.error);
        return;
    }
    // A sound property list can still have, say, an array as its root. Plist::read accepts it, so
    // only the ledger reader has to refuse, and with this very code.
    if (whole.value->typeId() != QMetaType::QVariantMap) {
        check(!streamed.ledger && streamed.code == LedgerError::NotALedger,
              "a ledger was read from a root of another kind");
        return;
    }
    check(streamed.ledger.has_value(), "the document reads but its ledger does not", streamed.error);
    const Ledger& ledger = *streamed.ledger;
    check(ledgerDifference(ledger, LedgerCodec::ledgerFromVariant(*whole.value)).isEmpty(),
          "read record by record, the ledger is another",
          ledgerDifference(ledger, LedgerCodec::ledgerFromVariant(*whole.value)));

    const QByteArray file = written(ledger);
    // Byte for byte: the record-by-record writer must match the one that builds the whole variant
    // first.
    check(file == Plist::write(LedgerCodec::toVariant(ledger)), "written record by record, the file is another");
    const LedgerCodec::FileResult again = LedgerCodec::readLedger(file);
    check(again.ledger.has_value(), "a written ledger cannot be read", again.error);
    check(ledgerDifference(*again.ledger, ledger).isEmpty(), "the ledger read back is another",
          ledgerDifference(*again.ledger, ledger));
    // Writing once more must change nothing, which also catches differences the variant comparison
    // would pass over.
    check(written(*again.ledger) == file, "the ledger read back is written otherwise");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Wraps the fuzzer's memory without copying it, so a read past the end leaves the input itself
    // and a sanitizer can notice. The bytes are valid only during this call.
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const Plist::ReadResult read = Plist::read(bytes);
    if (read) {
        QString error;
        // An empty result is taken as a failed write.
        const QByteArray document = Plist::write(*read.value, &error);
        check(!document.isEmpty(), "a value that was read cannot be written", error);
        const Plist::ReadResult again = Plist::read(document);
        check(bool(again), "a written document cannot be read", again.error);
        check(plistDifference(*again.value, *read.value).isEmpty(), "the value read back is another",
              plistDifference(*again.value, *read.value));
        check(Plist::write(*again.value) == document, "the value read back is written otherwise");
    }
    // Runs for refused input too, because the ledger reader must then refuse it in the same way.
    checkLedger(bytes, read);
    return 0;
}
