// The journal of every record: building and sorting it at 100k records, by the date (the
// order records are entered in), by an amount, by a text and while searching.
#include "ledger_generator.h"

#include "ledger/RecordIndex.h"
#include "records/journal.h"

#include <QTimeZone>

#include <benchmark/benchmark.h>

namespace {

// Times buildJournal over generated records under different sort keys and a search, and
// sortJournal alone for a list already built. A JournalCase holds the ledger, its index and a
// fixed time, and is made once per run, outside the timing. The shared journal function then
// builds the filter, the input and the sorted rows anew in each pass; the BM_ functions that use
// it differ only in the keys and search text they hand over.
struct JournalCase {
    // Must stay declared before index: members are initialized in declaration order, and the index
    // is built from this ledger's records.
    Ledger ledger;
    RecordIndex index;  // as the open ledger keeps it
    QDateTime now{QDate(2026, 12, 18), QTime(12, 0), QTimeZone("Asia/Taipei")};

    explicit JournalCase(int records) : ledger(generateLedger(records)), index(RecordIndex::build(ledger.mainData)) {}
};

void journal(benchmark::State& state, const QList<SortKey>& sort, const QString& search = QString())
{
    const JournalCase c(int(state.range(0)));
    qsizetype rows = 0;
    for (auto _ : state) {
        const DateFilter filter(c.ledger.dateScope, 0, false, c.now);
        JournalInput input{c.ledger.mainData, filter, normalizedSearch(search), sort};
        // Points into the case, which outlives the loop, so the index is reused and its building
        // is not timed.
        input.index = &c.index;
        const Journal built = buildJournal(input);
        rows = built.rows.size();
        benchmark::DoNotOptimize(built.rows.data());
    }
    state.counters["rows"] = double(rows);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_JournalByDate(benchmark::State& state)
{
    journal(state, kDateOrder);
}

void BM_JournalByAmountDescending(benchmark::State& state)
{
    // The flag in a key means ascending, so false puts the largest amounts first.
    journal(state, {{QStringLiteral("Amount"), false}});
}

void BM_JournalByLineItem(benchmark::State& state)
{
    journal(state, {{QStringLiteral("Note1"), true}});
}

void BM_JournalByInvoice(benchmark::State& state)
{
    journal(state, {{QStringLiteral("PayNum"), false}});
}

void BM_JournalByPayingAccountThenAmount(benchmark::State& state)
{
    journal(state, {{QStringLiteral("Account2"), true}, {QStringLiteral("Amount"), false}});
}

void BM_JournalSearching(benchmark::State& state)
{
    journal(state, {{QStringLiteral("Amount"), true}}, QStringLiteral("便當"));
}

// A click on a column header: the rows are there, only their order changes.
void BM_JournalResort(benchmark::State& state)
{
    const JournalCase c(int(state.range(0)));
    const DateFilter filter(c.ledger.dateScope, 0, false, c.now);
    JournalInput input{c.ledger.mainData, filter, QString()};
    input.index = &c.index;
    // Built once, outside the timing, so the loop measures sorting without filtering.
    const QList<int> rows = buildJournal(input).rows;
    bool ascending = true;
    for (auto _ : state) {
        // Sorting a copy leaves rows untouched, so each pass starts from the same order and never
        // from the previous result. QList shares its data until written to, so the real copying
        // falls inside the timed sort.
        QList<int> sorted = rows;
        sortJournal(sorted, {{QStringLiteral("Note2"), ascending}}, c.ledger.mainData, c.index);
        // Passes alternate: the first sorts ascending, the second descending.
        ascending = !ascending;
        benchmark::DoNotOptimize(sorted.data());
    }
}

}  // namespace

BENCHMARK(BM_JournalByDate)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JournalByAmountDescending)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JournalByLineItem)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JournalByInvoice)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JournalByPayingAccountThenAmount)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JournalSearching)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JournalResort)->Arg(100000)->Unit(benchmark::kMillisecond);
