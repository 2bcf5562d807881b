// The statement tab and the chart after an edit: the statement of a 366-day scope, of all
// dates, and the chart data of the busiest account, at 10k and 100k records.
#include "ledger_generator.h"

#include "accounts/balances.h"
#include "ledger/RecordIndex.h"
#include "records/record_list.h"
#include "reports/chart_data.h"
#include "reports/chart_layout.h"
#include "reports/statement.h"

#include <QHash>
#include <QTimeZone>

#include <benchmark/benchmark.h>

namespace {

// Times the statement, the chart data and the bar layout separately, each on lists prepared ahead
// of its loop. ReportCase holds the ledger with an added one-year scope, and the index made from
// its records. From there a date filter leads to the accounts list; the statement is built from
// that directly, while the chart also needs the record list of the busiest account, and the bar
// layout needs the finished chart data. Only the last step of each path is inside the timed loop.
struct ReportCase {
    Ledger ledger;
    QDateTime now{QDate(2026, 12, 18), QTime(12, 0), QTimeZone("Asia/Taipei")};
    AmountFormat format;
    RecordIndex index;  // as the open ledger keeps it

    explicit ReportCase(int records) : ledger(generateLedger(records))
    {
        DateScope year;
        year.name = QStringLiteral("最近 366 天");
        year.day = 366;
        // Appended last, which yearPosition() relies on; a scope added after it would be picked in
        // its place.
        ledger.dateScope.append(year);
        index = RecordIndex::build(ledger.mainData);
    }
    // A filter position is two higher than the scope's index in the ledger, since two choices come
    // before the ledger's own scopes. With three scopes the year has index 2 and so position 4.
    int yearPosition() const { return int(ledger.dateScope.size()) - 1 + 2; }

    QString busiestAccount() const
    {
        QHash<QString, int> uses;
        for (const Record& record : ledger.mainData) {
            // Both sides count, so a record adds one use to each of its two accounts.
            ++uses[record.account1];
            ++uses[record.account2];
        }
        QString best;
        for (auto it = uses.cbegin(); it != uses.cend(); ++it) {
            // A tie keeps the account met first, so with equal counts the choice depends on the
            // order of the hash.
            if (best.isEmpty() || it.value() > uses.value(best))
                best = it.key();
        }
        return best;
    }
};

// Common body of the statement benchmarks: the year flag picks the scope, and an empty search text
// means no searching.
void statement(benchmark::State& state, bool year, const QString& search)
{
    const ReportCase c(int(state.range(0)));
    // Position 0 stands for all dates. The accounts list below is made with the same filter as the
    // statement, so that both cover the same days.
    const DateFilter filter(c.ledger.dateScope, year ? c.yearPosition() : 0, false, c.now);
    const AccountsList accounts = buildAccountsList(c.ledger.accounts, c.ledger.mainData, filter, c.format, &c.index);
    qsizetype rows = 0;
    for (auto _ : state) {
        // The search text is normalized in every pass, so that small cost is part of the measured
        // time.
        const Statement built = buildStatement({c.ledger.mainData, c.ledger.accounts, c.ledger.dateScope, accounts.rows,
                                                filter, c.now, QString(), QString(), 0, normalizedSearch(search),
                                                &c.index});
        rows = built.rows.size();
        benchmark::DoNotOptimize(built.rows.data());
    }
    // The row count of the last pass; the ledger does not change, so it holds for every pass.
    state.counters["rows"] = double(rows);
}

void BM_StatementYear(benchmark::State& state)
{
    statement(state, true, QString());
}

void BM_StatementYearSearching(benchmark::State& state)
{
    // Same scope as BM_StatementYear, so comparing the two shows the effect of the search alone.
    statement(state, true, QStringLiteral("便當"));
}

void BM_StatementAllDates(benchmark::State& state)
{
    statement(state, false, QString());
}

// The chart of the account with the most records, over all dates (thirty years of days)
// and over the 366-day scope; the record list it reads is built once, as the window has it.
void chartData(benchmark::State& state, bool year)
{
    const ReportCase c(int(state.range(0)));
    const QString chosen = c.busiestAccount();
    // The one filter goes into the accounts list, the record list and the chart, which have to
    // agree on the dates they cover.
    const DateFilter filter(c.ledger.dateScope, year ? c.yearPosition() : 0, false, c.now);
    const AccountsList accounts = buildAccountsList(c.ledger.accounts, c.ledger.mainData, filter, c.format, &c.index);
    const int row = rowForAccount(accounts.rows, chosen);
    // Points at the account's row inside accounts.rows, which stays untouched for the rest of the
    // function.
    RecordListInput input{
        c.ledger.mainData, c.ledger.accounts, accounts.rows, &accounts.rows.at(row), filter, QString(), false,
        c.format,          QString()};
    input.index = &c.index;
    const RecordList records = buildRecordList(input);
    qsizetype days = 0;
    for (auto _ : state) {
        // Takes both the rows and the total of the record list, so that list has to be complete
        // before the chart data can be built.
        const ChartData data = buildChartData({chosen, accounts.rows, c.ledger.accounts, records.rows,
                                               c.ledger.mainData, records.total, filter, QString(), &c.index});
        days = data.series.size();
        benchmark::DoNotOptimize(data.series.data());
    }
    // Shown next to the number of list rows, to tell whether time follows the days charted or the
    // records read.
    state.counters["days"] = double(days);
    state.counters["listRows"] = double(records.rows.size());
}

void BM_ChartDataAllDates(benchmark::State& state)
{
    chartData(state, false);
}

void BM_ChartDataYear(benchmark::State& state)
{
    chartData(state, true);
}

// The bar chart's layout of thirty years of days in a view 800 points wide: the line.
void BM_BarLayoutAllDates(benchmark::State& state)
{
    const ReportCase c(int(state.range(0)));
    const QString chosen = c.busiestAccount();
    const DateFilter filter(c.ledger.dateScope, 0, false, c.now);
    const AccountsList accounts = buildAccountsList(c.ledger.accounts, c.ledger.mainData, filter, c.format, &c.index);
    const int row = rowForAccount(accounts.rows, chosen);
    RecordListInput input{
        c.ledger.mainData, c.ledger.accounts, accounts.rows, &accounts.rows.at(row), filter, QString(), false,
        c.format,          QString()};
    input.index = &c.index;
    const RecordList records = buildRecordList(input);
    // Computed once, so that the loop times nothing but the placing of the bars and labels.
    const ChartData data = buildChartData({chosen, accounts.rows, c.ledger.accounts, records.rows, c.ledger.mainData,
                                           records.total, filter, QString(), &c.index});
    // Estimates text size by arithmetic, so no font is needed and font measuring stays out of the
    // result: five characters at size 10 come to 30 by 12.
    const auto measure = [](const QString& text, int size) { return QSizeF(text.size() * size * 0.6, size * 1.2); };
    // Refers to the case's format instead of copying it, which is fine as long as the case lives
    // to the end of this function.
    const auto number = [&c](double value) { return c.format.text(value); };
    for (auto _ : state) {
        const BarChartLayout layout = layoutBarChart({data, QSizeF(800, 400), QPointF(400, 200), measure, number});
        benchmark::DoNotOptimize(layout.columns.data());
    }
}

}  // namespace

// Run at the large size only, unlike the reports below, which also run at 10,000 records to show
// how their cost grows.
BENCHMARK(BM_BarLayoutAllDates)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StatementYear)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StatementYearSearching)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StatementAllDates)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChartDataAllDates)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChartDataYear)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
