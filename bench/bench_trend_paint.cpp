// Painting the trend window's chart at 100,000 records (thirty years): by month, week and
// year, for income and expenses and for each asset account, at device pixel ratios 1 and
// 2. The frame is the window's: 880 by 400 points.
//
//   QT_QPA_PLATFORM=offscreen kelvaro_trend_paint
#include "ledger_generator.h"

#include "ledger/RecordIndex.h"
#include "reports/TrendChartView.h"
#include "reports/trend.h"
#include "ui/fonts.h"

#include <QApplication>
#include <QImage>
#include <QTimeZone>

#include <benchmark/benchmark.h>

namespace {

const Ledger& ledger()
{
    static const Ledger generated = generateLedger(100'000);
    return generated;
}

void BM_PaintTrendChart(benchmark::State& state)
{
    const TrendPeriod by = TrendPeriod(state.range(0));
    const QString type = state.range(1) == 0 ? QString() : AccountType::Asset;
    const double ratio = double(state.range(2));
    const Ledger& book = ledger();
    const QDateTime now(QDate(2026, 12, 18), QTime(12, 0), QTimeZone("Asia/Taipei"));
    const DateFilter filter(book.dateScope, 0, false, now);
    const RecordIndex index = RecordIndex::build(book.mainData);
    const Trend trend = buildTrend({book.mainData, book.accounts, filter, by, type, QString(), QString(), &index});
    const AmountFormat format;
    TrendChartView view;
    view.setFormatter(&format);
    view.resize(880, 400);
    view.setData(trendChartData(trend, QStringLiteral("趨勢")));
    QImage frame((QSizeF(view.size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    frame.setDevicePixelRatio(ratio);
    for (auto _ : state) {
        view.render(&frame);
        benchmark::DoNotOptimize(frame.constBits());
    }
    state.counters["bars"] = double(view.data().groups.size() * view.data().series.size());
}

}  // namespace

// Arguments: 0 by month, 1 by week, 2 by year; 0 income and expenses or 1 each asset;
// pixel ratio.
BENCHMARK(BM_PaintTrendChart)
    ->ArgsProduct({{int(TrendPeriod::Month), int(TrendPeriod::Week), int(TrendPeriod::Year)}, {0, 1}, {1, 2}})
    ->ArgNames({"by", "assets", "ratio"})
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("TZ", qgetenv("TZ").isEmpty() ? QByteArray("Asia/Taipei") : qgetenv("TZ"));
    QApplication app(argc, argv);
    installTraditionalChineseFonts(app);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
