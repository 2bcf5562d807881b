// The trend window after an edit, at 100k records (thirty years): all dates by month and
// by week, each expense account by week, with a search, and the grouped bars' layout of
// thirty years of weeks. Each should stay well within a frame (16 ms).
#include "ledger_generator.h"

#include "ledger/RecordIndex.h"
#include "records/record_list.h"
#include "reports/trend.h"
#include "reports/trend_chart.h"

#include <QTimeZone>

#include <benchmark/benchmark.h>

namespace {

struct TrendCase {
    Ledger ledger;
    QDateTime now{QDate(2026, 12, 18), QTime(12, 0), QTimeZone("Asia/Taipei")};
    RecordIndex index;  // as the open ledger keeps it

    explicit TrendCase(int records) : ledger(generateLedger(records)), index(RecordIndex::build(ledger.mainData)) {}

    Trend build(TrendPeriod by, const QString& type, const QString& search) const
    {
        const DateFilter filter(ledger.dateScope, 0, false, now);
        return buildTrend(
            {ledger.mainData, ledger.accounts, filter, by, type, QString(), normalizedSearch(search), &index});
    }
};

void trend(benchmark::State& state, TrendPeriod by, const QString& type, const QString& search)
{
    const TrendCase c(int(state.range(0)));
    qsizetype rows = 0;
    for (auto _ : state) {
        const Trend built = c.build(by, type, search);
        rows = built.rows.size();
        benchmark::DoNotOptimize(built.rows.data());
    }
    state.counters["rows"] = double(rows);
}

void BM_TrendByMonth(benchmark::State& state)
{
    trend(state, TrendPeriod::Month, QString(), QString());
}

void BM_TrendByWeek(benchmark::State& state)
{
    trend(state, TrendPeriod::Week, QString(), QString());
}

void BM_TrendExpenseAccountsByWeek(benchmark::State& state)
{
    trend(state, TrendPeriod::Week, AccountType::Expense, QString());
}

void BM_TrendAssetsByMonthSearching(benchmark::State& state)
{
    trend(state, TrendPeriod::Month, AccountType::Asset, QStringLiteral("便當"));
}

// Thirty years of weeks, a bar for each account of a type, in a view 800 points wide.
void BM_TrendLayoutWeeks(benchmark::State& state)
{
    const TrendCase c(int(state.range(0)));
    const TrendChartData data = trendChartData(c.build(TrendPeriod::Week, AccountType::Asset, QString()), {});
    const auto measure = [](const QString& text, int size) { return QSizeF(text.size() * size * 0.6, size * 1.2); };
    const AmountFormat format;
    const auto number = [&format](double value) { return format.text(value); };
    for (auto _ : state) {
        const GroupedBarLayout layout = layoutGroupedBars({data, QSizeF(800, 400), QPointF(400, 200), measure, number});
        benchmark::DoNotOptimize(layout.bars.data());
    }
    state.counters["bars"] = double(data.groups.size() * data.series.size());
}

}  // namespace

BENCHMARK(BM_TrendByMonth)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TrendByWeek)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TrendExpenseAccountsByWeek)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TrendAssetsByMonthSearching)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TrendLayoutWeeks)->Arg(100000)->Unit(benchmark::kMillisecond);
