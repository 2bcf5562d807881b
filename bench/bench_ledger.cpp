// Loading and saving ledger files of 1k, 10k and 100k records.
#include "ledger_generator.h"

#include "ledger/ledger_codec.h"
#include "ledger/plist.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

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
    const QString path = folder().filePath(QStringLiteral("saved.plist"));
    for (auto _ : state) {
        const bool written = LedgerCodec::writeLedgerFile(path, ledger);
        benchmark::DoNotOptimize(written);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

BENCHMARK(BM_LoadLedger)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveLedger)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
