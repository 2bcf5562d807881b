// Painting the record list: the rows in view of the busiest account's list (about 40),
// at 10,000 and 100,000 records, in tall and compact rows and at device pixel ratios 1
// and 2. Only the rows in view are drawn, so the time per frame must not grow with the
// ledger.
//
//   QT_QPA_PLATFORM=offscreen kelvaro_list_paint
#include "ledger_generator.h"

#include "accounts/balances.h"
#include "ledger/RecordIndex.h"
#include "records/RecordListModels.h"
#include "records/record_list.h"
#include "ui/MainTableView.h"
#include "ui/fonts.h"

#include <QApplication>
#include <QHash>
#include <QHeaderView>
#include <QImage>
#include <QTimeZone>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace {

constexpr int kRowsInView = 40;

QString busiestAccount(const Ledger& ledger)
{
    QHash<QString, int> uses;
    for (const Record& record : ledger.mainData) {
        ++uses[record.account1];
        ++uses[record.account2];
    }
    QString best;
    for (auto it = uses.cbegin(); it != uses.cend(); ++it) {
        if (best.isEmpty() || it.value() > uses.value(best))
            best = it.key();
    }
    return best;
}

// The record list of the busiest account of a generated ledger, built as the window
// builds it, in the view the window uses.
struct RecordListView {
    Ledger ledger;
    AmountFormat format;
    MainDataShowModel model{&format, nullptr};
    MainTableView view;

    explicit RecordListView(int records) : ledger(generateLedger(records))
    {
        const QDateTime now = ledger.mainData.last().date().addDays(1);
        const RecordIndex index = RecordIndex::build(ledger.mainData);
        const DateFilter filter(ledger.dateScope, 0, false, now);
        const AccountsList accounts = buildAccountsList(ledger.accounts, ledger.mainData, filter, format, &index);
        const int chosen = rowForAccount(accounts.rows, busiestAccount(ledger));
        RecordListInput input{ledger.mainData, ledger.accounts, accounts.rows, &accounts.rows.at(chosen), filter,
                              QString(),       false,           format,        QStringLiteral("bench")};
        input.index = &index;
        model.setRows(buildRecordList(input).rows);
        model.setRecords(&ledger.mainData);
        view.setModel(&model);
        view.verticalHeader()->hide();
        view.horizontalHeader()->setSectionResizeMode(MainDataShowModel::Note1, QHeaderView::Stretch);
        view.horizontalHeader()->resizeSection(MainDataShowModel::Done, 24);
        view.verticalHeader()->resizeSection(0, 18);
        view.verticalHeader()->resizeSection(model.rowCount() - 1, 22);
    }

    void setRowHeight(int height)
    {
        view.verticalHeader()->setMinimumSectionSize(height);
        view.verticalHeader()->setDefaultSectionSize(height);
        view.setAlternatingRowColors(height == 17);
        view.setShowGrid(height != 17);
        view.resize(1000, kRowsInView * height + view.horizontalHeader()->height() + 4);
        view.show();
        QApplication::processEvents();
        view.scrollTo(model.index(model.rowCount() / 2, 0),
                      QAbstractItemView::PositionAtTop);  // the middle of the list
        QApplication::processEvents();
    }
};

// The lists are kept between the benchmarks' runs and go before the application does.
std::map<int, std::unique_ptr<RecordListView>>& lists()
{
    static std::map<int, std::unique_ptr<RecordListView>> made;
    return made;
}

RecordListView& listOf(int records)
{
    auto& list = lists()[records];
    if (!list)
        list = std::make_unique<RecordListView>(records);
    return *list;
}

void BM_PaintRecordRows(benchmark::State& state)
{
    const int records = int(state.range(0));
    const int height = int(state.range(1));
    const double ratio = double(state.range(2));
    RecordListView& list = listOf(records);
    list.setRowHeight(height);
    QWidget* viewport = list.view.viewport();
    QImage frame((QSizeF(viewport->size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    frame.setDevicePixelRatio(ratio);
    viewport->render(&frame);  // the images are rendered for this ratio once, as on screen
    for (auto _ : state) {
        viewport->render(&frame);
        benchmark::DoNotOptimize(frame.constBits());
    }
    state.counters["rows in list"] = double(list.model.rowCount());
    state.counters["rows in view"] = double(viewport->height() / height);
}

}  // namespace

// Arguments: records, row height (30 tall, 17 compact), device pixel ratio.
BENCHMARK(BM_PaintRecordRows)
    ->ArgsProduct({{10'000, 100'000}, {30, 17}, {1, 2}})
    ->ArgNames({"records", "row", "ratio"})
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
    lists().clear();
    return 0;
}
