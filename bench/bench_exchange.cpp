// Exporting a ledger of 10k and 100k records to a file, and importing such a file into a
// new ledger: reading and checking it, then adding every row.
#include "ledger_generator.h"

#include "accounts/date_filter.h"
#include "ledger/LedgerDocument.h"
#include "online/csv_import.h"
#include "reports/export.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>

#include <benchmark/benchmark.h>

namespace {

// Times a ledger going out to CSV or HTML and a CSV file coming back in, using generated records.
// The export cases build the whole text in memory with ledgerExport and write it to disk in each
// pass. The import case makes its CSV with the same ledgerExport before timing starts, then reads
// it and appends the rows to a fresh document in each pass. A fixed time keeps the date filter and
// the export input independent of the day of the run.
const QDateTime kNow(QDate(2026, 12, 18), QTime(12, 0), QTimeZone("Asia/Taipei"));

QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

// The input points at the local filter, so the text has to be finished before this returns.
QByteArray ledgerExport(const Ledger& ledger, Export::Format format)
{
    const DateFilter all(ledger.dateScope, 0, false, kNow);
    const Export::Input input{
        Export::Kind::Ledger,      format, ledger.mainData, ledger.accounts, nullptr, &all, QStringLiteral("所有日期"),
        ledger.amountFormat1 != 0, kNow};
    return Export::text(input);
}

void exportLedger(benchmark::State& state, Export::Format format)
{
    // Generated ahead of the loop, so only building and writing the text is timed.
    const Ledger ledger = generateLedger(int(state.range(0)));
    const QString path = folder().filePath(QStringLiteral("export.out"));
    qsizetype bytes = 0;
    for (auto _ : state) {
        const QByteArray text = ledgerExport(ledger, format);
        if (!Export::writeFile(path, text))
            state.SkipWithError("the export could not be written");
        bytes = text.size();
    }
    state.counters["MB"] = double(bytes) / 1e6;
    // Passes times records lets the report show records per second: 20 passes over 10000 records
    // count as 200000 items.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_ExportLedgerCsv(benchmark::State& state)
{
    exportLedger(state, Export::Format::Csv);
}

void BM_ExportLedgerHtml(benchmark::State& state)
{
    exportLedger(state, Export::Format::Html);
}

void BM_ImportCsv(benchmark::State& state)
{
    const QString path = folder().filePath(QStringLiteral("import-%1.csv").arg(state.range(0)));
    {
        // The inner block closes the file, flushing what is still buffered, before the loop reads
        // it by path.
        QFile file(path);
        const QByteArray text = ledgerExport(generateLedger(int(state.range(0))), Export::Format::Csv);
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
            state.SkipWithError("the file to import could not be written");
    }
    qsizetype records = 0;
    for (auto _ : state) {
        // A new document in each pass keeps rows from piling up across passes.
        LedgerDocument document;
        CsvImport::Result read = CsvImport::readFile(path);
        DownAddition addition = addDownRows(document.accounts(), read.rows);
        document.appendRecords(std::move(addition.records), std::move(addition.accounts));
        records = document.records().size();
        benchmark::DoNotOptimize(records);
    }
    state.counters["records"] = double(records);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

BENCHMARK(BM_ExportLedgerCsv)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportLedgerHtml)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportCsv)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
