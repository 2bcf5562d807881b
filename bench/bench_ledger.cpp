// Loading and saving ledger files of 1k, 10k and 100k records.
#include "ledger_generator.h"

#include "ledger/RecordIndex.h"
#include "ledger/file_stamp.h"
#include "ledger/ledger_codec.h"
#include "ledger/ledger_folder.h"
#include "ledger/plist.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Times reading, writing and stamping ledger files, and a full save through LedgerFolder. All
// cases work in one temporary folder, created on first use and removed when the program ends. The
// load and stamp cases share input files made on demand by ledgerFile, while the two save cases
// write to paths of their own inside that folder.
QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

// Writes the file only when it is absent, so one size is generated once: the stamp and load cases
// at 10000 records both use ledger-10000.plist, as do repeated runs of either.
QString ledgerFile(int records)
{
    const QString path = folder().filePath(QStringLiteral("ledger-%1.plist").arg(records));
    if (!QFile::exists(path))
        Plist::writeFile(path, LedgerCodec::toVariant(generateLedger(records)));
    return path;
}

void BM_LoadLedger(benchmark::State& state)
{
    const QString path = ledgerFile(int(state.range(0)));
    for (auto _ : state) {
        const LedgerCodec::FileResult read = LedgerCodec::readLedgerFile(path);
        benchmark::DoNotOptimize(read.ledger->mainData.size());
    }
    state.counters["MB"] = double(QFileInfo(path).size()) / 1e6;
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_SaveLedger(benchmark::State& state)
{
    const Ledger ledger = generateLedger(int(state.range(0)));
    // One path serves every pass and size, so after the first write each save replaces an existing
    // file.
    const QString path = folder().filePath(QStringLiteral("saved.plist"));
    for (auto _ : state) {
        const bool written = LedgerCodec::writeLedgerFile(path, ledger);
        benchmark::DoNotOptimize(written);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The index the open ledger builds over the records it loaded, whose repeated texts share
// their storage.
void BM_IndexLoadedLedger(benchmark::State& state)
{
    const LedgerCodec::FileResult read = LedgerCodec::readLedgerFile(ledgerFile(int(state.range(0))));
    for (auto _ : state)
        benchmark::DoNotOptimize(RecordIndex::build(read.ledger->mainData).keys().size());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// What opening a ledger adds to remember the file it read.
void BM_StampFile(benchmark::State& state)
{
    const QString path = ledgerFile(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(FileStamp::of(path).hash);
    state.counters["MB"] = double(QFileInfo(path).size()) / 1e6;
}

// A save as the program makes it: the check for changes by others, the backup of the
// previous file, the write and the stamp of what was written.
void BM_SaveThroughFolder(benchmark::State& state)
{
    const Ledger ledger = generateLedger(int(state.range(0)));
    const QString path = folder().filePath(QStringLiteral("guarded"));
    const LedgerFolder ledgers(path);
    QDir().mkpath(path);
    LedgerFolder::SaveOptions options;
    // A repeated run or the next size finds the ledger an earlier run saved here, so the starting
    // stamp is taken from what is on disk now.
    options.expected = FileStamp::of(*ledgers.ledgerFile(QStringLiteral("帳本")));
    for (auto _ : state) {
        const LedgerFolder::SaveOutcome outcome = ledgers.saveLedger(QStringLiteral("帳本"), ledger, options);
        // A failed save ends the run, so its stamp is never carried into another save.
        if (!outcome.saved) {
            state.SkipWithError(qPrintable(outcome.error.detail));
            break;
        }
        // The next save is checked against the file as this one left it, not against the starting
        // stamp.
        options.expected = outcome.stamp;
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

BENCHMARK(BM_StampFile)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveThroughFolder)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_IndexLoadedLedger)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadLedger)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveLedger)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
