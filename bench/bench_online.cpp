// The lottery check over a whole ledger, and reading a large download reply.
#include "ledger_generator.h"

#include "ledger/plist.h"
#include "online/lottery.h"
#include "online/wob_reply.h"

#include <benchmark/benchmark.h>

namespace {

// Every record holds an invoice number; the period is a whole year's worth of checks
// (all six periods of the ledger's last year).
void BM_LotteryCheck(benchmark::State& state)
{
    Ledger ledger = generateLedger(int(state.range(0)));
    // Gives each record its own number, padded to eight digits: record 1 gets AB00007919, and
    // record 12,628 gives 100,001,132, which wraps to AB00001132. As 7919 shares no factor with
    // 100,000,000, no number repeats before that many records.
    for (qsizetype i = 0; i < ledger.mainData.size(); ++i)
        ledger.mainData[i].payNum = QStringLiteral("AB%1").arg(i * 7919 % 100000000, 8, 10, QLatin1Char('0'));
    // One set of numbers serves all periods, so the checks differ only in the period asked for.
    Lottery::WinningNumbers numbers;
    numbers.special = {QStringLiteral("12345678"), QStringLiteral("87654321"), QString(), QString(), QString()};
    numbers.regular = {QStringLiteral("55556666"),
                       QStringLiteral("99998888"),
                       QStringLiteral("123"),
                       QStringLiteral("456"),
                       QString(),
                       QString(),
                       QString(),
                       QString()};
    // Left empty, so the entries to check come from the ledger's records alone.
    const QList<InvoiceEntry> invoices;
    qsizetype rows = 0;
    for (auto _ : state) {
        for (int item = 0; item < Lottery::kPeriodCount; ++item) {
            const Lottery::CheckResult result = Lottery::check(
                {QStringLiteral("115"), item, numbers, &ledger.mainData, &invoices});
            // Adds up over all periods and passes; the counter below divides by both to get the
            // mean for one check.
            rows += result.rows.size();
            benchmark::DoNotOptimize(result.total);
        }
    }
    state.counters["rows per check"] = double(rows) / double(state.iterations() * Lottery::kPeriodCount);
    // A record counts once for each period it is checked against, so 100,000 records and six
    // periods make 600,000 items in a pass.
    state.SetItemsProcessed(state.iterations() * state.range(0) * Lottery::kPeriodCount);
}
BENCHMARK(BM_LotteryCheck)->Arg(100000)->Unit(benchmark::kMillisecond);

// A reply of `n` online records, as the service writes them.
void BM_ReadDownloadReply(benchmark::State& state)
{
    const Ledger ledger = generateLedger(int(state.range(0)));
    QVariantList rows;
    for (const Record& record : ledger.mainData) {
        rows.append(QVariantMap{{QStringLiteral("Date"), record.date()},
                                {QStringLiteral("Account1"), record.account1},
                                {QStringLiteral("Account2"), record.account2},
                                {QStringLiteral("Amount"), record.amount},
                                {QStringLiteral("Note1"), record.note1},
                                {QStringLiteral("Note2"), record.note2}});
    }
    // The reply is written once, ahead of the loop, so that only reading it is timed.
    const QByteArray reply = Plist::write(rows);
    for (auto _ : state) {
        const WobReply::Download read = WobReply::readDownload(reply);
        // Marks the rows as used, so that the compiler cannot drop the reading.
        benchmark::DoNotOptimize(read.rows.data());
    }
    // Decimal megabytes: a reply of 2,500,000 bytes is shown as 2.5.
    state.counters["MB"] = double(reply.size()) / 1e6;
    state.SetBytesProcessed(state.iterations() * reply.size());
}
BENCHMARK(BM_ReadDownloadReply)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace
