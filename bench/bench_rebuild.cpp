// The rebuild after an edit: balances of every account and the record list of the
// busiest account, at 10k and 100k records.
#include "ledger_generator.h"

#include "accounts/balances.h"
#include "ledger/RecordIndex.h"
#include "records/record_list.h"

#include <QHash>
#include <QTimeZone>

#include <benchmark/benchmark.h>

namespace {

// Measures how long the lists take to be computed again from an unchanged ledger, first as a whole
// and then in parts. The ledger, its index and the chosen account are prepared outside the timed
// loops. Inside, a date filter feeds the accounts list, and the chosen account's row in that list
// feeds the record list, so the accounts list has to be built first. busiestAccount counts both
// sides of every record, so that the chosen account gives the record list plenty of work.
QString busiestAccount(const Ledger& ledger)
{
    QHash<QString, int> uses;
    for (const Record& record : ledger.mainData) {
        ++uses[record.account1];
        ++uses[record.account2];
    }
    QString best;
    for (auto it = uses.cbegin(); it != uses.cend(); ++it) {
        // The first account is taken as it comes, and later ones only with a strictly higher
        // count; between equals the hash order decides.
        if (best.isEmpty() || it.value() > uses.value(best))
            best = it.key();
    }
    return best;
}

void BM_RebuildAfterEdit(benchmark::State& state)
{
    const Ledger ledger = generateLedger(int(state.range(0)));
    const QString chosen = busiestAccount(ledger);
    // Fixed, so that runs on different days filter by the same date.
    const QDateTime now(QDate(2026, 12, 18), QTime(12, 0), QTimeZone("Asia/Taipei"));
    const AmountFormat format;
    const RecordIndex index = RecordIndex::build(ledger.mainData);  // as the open ledger keeps it
    qsizetype rows = 0;
    for (auto _ : state) {
        // Built inside the loop because a rebuild starts with a new filter, and its cost belongs
        // to the result.
        const DateFilter filter(ledger.dateScope, 0, false, now);
        const AccountsList accounts = buildAccountsList(ledger.accounts, ledger.mainData, filter, format, &index);
        const int row = rowForAccount(accounts.rows, chosen);
        // Holds the address of a row in this pass's accounts list, so that list must outlive the
        // input.
        RecordListInput input{ledger.mainData, ledger.accounts, accounts.rows, &accounts.rows.at(row), filter,
                              QString(),       false,           format,        QStringLiteral("bench")};
        input.index = &index;
        const RecordList list = buildRecordList(input);
        rows = list.rows.size();
        benchmark::DoNotOptimize(list.rows.data());
    }
    state.counters["rows"] = double(rows);
    // Lets the report show records per second, which makes the 10,000 and 100,000 runs comparable.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

BENCHMARK(BM_RebuildAfterEdit)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

namespace {

// The two halves of a rebuild apart, and the record list while searching.
struct RebuildCase {
    // Has to stay ahead of chosen and index: members are initialized in the order they are
    // declared, and both are computed from the ledger.
    Ledger ledger;
    QString chosen;
    QDateTime now{QDate(2026, 12, 18), QTime(12, 0), QTimeZone("Asia/Taipei")};
    AmountFormat format;

    RecordIndex index;  // as the open ledger keeps it

    explicit RebuildCase(int records)
        : ledger(generateLedger(records)), chosen(busiestAccount(ledger)), index(RecordIndex::build(ledger.mainData))
    {
    }
};

// The first half alone: the balances with the index at hand, without looking up a row or building
// a record list.
void BM_AccountsList(benchmark::State& state)
{
    const RebuildCase c(int(state.range(0)));
    for (auto _ : state) {
        const DateFilter filter(c.ledger.dateScope, 0, false, c.now);
        const AccountsList accounts = buildAccountsList(c.ledger.accounts, c.ledger.mainData, filter, c.format,
                                                        &c.index);
        benchmark::DoNotOptimize(accounts.rows.data());
    }
}

// The second half alone, shared by the plain and the searching benchmark. The accounts list is
// built once before the loop, so its cost stays out of the result and the row pointer holds for
// all passes.
void recordList(benchmark::State& state, const QString& search)
{
    const RebuildCase c(int(state.range(0)));
    const DateFilter filter(c.ledger.dateScope, 0, false, c.now);
    // Built without the index, unlike in the other benchmarks; as this is not timed, it does not
    // affect the result.
    const AccountsList accounts = buildAccountsList(c.ledger.accounts, c.ledger.mainData, filter, c.format);
    const int row = rowForAccount(accounts.rows, c.chosen);
    for (auto _ : state) {
        // Made anew in each pass, so normalizing the search text is timed along with the list.
        RecordListInput input{c.ledger.mainData,
                              c.ledger.accounts,
                              accounts.rows,
                              &accounts.rows.at(row),
                              filter,
                              normalizedSearch(search),
                              false,
                              c.format,
                              QStringLiteral("bench")};
        input.index = &c.index;
        const RecordList list = buildRecordList(input);
        benchmark::DoNotOptimize(list.rows.data());
    }
}

void BM_RecordList(benchmark::State& state)
{
    recordList(state, QString());
}

void BM_RecordListSearching(benchmark::State& state)
{
    // All else is as in BM_RecordList, so the difference between the two results is what searching
    // costs or saves.
    recordList(state, QStringLiteral("便當"));
}

}  // namespace

BENCHMARK(BM_AccountsList)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecordList)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecordListSearching)->Arg(100000)->Unit(benchmark::kMillisecond);
