// Changes of many records on large ledgers, each as the window makes it: the undo step
// (what to change, then the change) and the rebuild of the balances and of the busiest
// account's record list that follows. A delete by date of half the records, its undo,
// and a multi-record edit of 10,000 records; the goal is under 200 ms each at 100k.
#include "ledger_generator.h"

#include "accounts/balances.h"
#include "ledger/LedgerDocument.h"
#include "records/RecordCommands.h"
#include "records/delete_by_date.h"
#include "records/mult_edit.h"
#include "records/record_list.h"

#include <QHash>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QUndoStack>

#include <benchmark/benchmark.h>

namespace {

// Stands in for the window's list so that only the data change is timed. The command passes its
// work in as a callback, so showRecordStep must run change() or nothing would be altered; the
// record id it returns is dropped.
class NoView final : public RecordEditView {
public:
    void showRecordStep(Step, const std::function<RecordId()>& change) override { change(); }
    void showLockedStep(Way, const QString&, const Record&, qsizetype) override {}
};

// The open ledger with its undo history, and the rebuild the window runs after a change.
struct OpenLedger {
    // Declared before folder, whose initializer calls dir.path(). Members are destroyed in reverse
    // order, so undo and the commands it owns go before the document they refer to.
    QTemporaryDir dir;
    LedgerFolder folder{dir.path()};
    LedgerDocument document;
    QUndoStack undo;
    NoView view;
    QString chosen;
    // A fixed time keeps the date filter the same from run to run.
    QDateTime now{QDate(2026, 12, 18), QTime(12, 0), QTimeZone("Asia/Taipei")};
    AmountFormat format;

    explicit OpenLedger(int records)
    {
        const Ledger ledger = generateLedger(records);
        QHash<QString, int> uses;
        for (const Record& record : ledger.mainData)
            ++uses[record.account2];
        // Picks the account used most often as account2. On a tie the first one in hash order
        // stays, since only a larger count replaces it.
        for (auto it = uses.cbegin(); it != uses.cend(); ++it) {
            if (chosen.isEmpty() || it.value() > uses.value(chosen))
                chosen = it.key();
        }
        document.setFolder(&folder);
        document.load(QStringLiteral("bench"), ledger);
    }

    // The accounts list comes first because the record list needs its rows: input holds a pointer
    // into accounts.rows, so accounts must stay alive and unchanged until buildRecordList returns.
    qsizetype rebuild() const
    {
        const DateFilter filter(document.dateScopes(), 0, false, now);
        const AccountsList accounts = buildAccountsList(document.accounts(), document.records(), filter, format,
                                                        &document.index());
        const int row = rowForAccount(accounts.rows, chosen);
        RecordListInput input{document.records(),
                              document.accounts(),
                              accounts.rows,
                              &accounts.rows.at(row),
                              filter,
                              QString(),
                              false,
                              format,
                              QStringLiteral("bench")};
        input.index = &document.index();
        return buildRecordList(input).rows.size();
    }

    // The day before which half the records lie.
    int middleDay() const
    {
        std::vector<int> days;
        days.reserve(size_t(document.records().size()));
        for (const Record& record : document.records())
            days.push_back(record.day());
        // Only the middle element has to be in its sorted place, which is cheaper than a full
        // sort. Days 5, 1, 9, 3 give element 2 of 1, 3, 5, 9, which is 5, with two records before
        // it. Several records on the middle day can leave fewer than half before it. The list must
        // not be empty.
        std::nth_element(days.begin(), days.begin() + days.size() / 2, days.end());
        return days[days.size() / 2];
    }

    // The plan names records by their index in the present list, so the indexes are turned into
    // ids before anything changes. The caller owns the returned command until it pushes it onto
    // the undo stack, which then runs it.
    MassChangeCommand* deleteBefore(int day)
    {
        const DeleteByDatePlan plan = planDeleteByDate(
            {document.records(), document.accounts(), DeleteChoice::Before, day, 0});
        MassChangeCommand::Change change;
        change.removed.reserve(plan.deleted.size());
        for (const int index : plan.deleted)
            change.removed.append(document.idAt(index));
        for (const auto& [account, amount] : plan.amounts)
            change.amounts.append({account, amount});
        return new MassChangeCommand(document, view, QStringLiteral("依日期刪除"), std::move(change));
    }
};

void BM_DeleteByDateHalf(benchmark::State& state)
{
    OpenLedger l(int(state.range(0)));
    const int day = l.middleDay();
    qsizetype deleted = 0;
    for (auto _ : state) {
        const qsizetype before = l.document.records().size();
        // The push applies the delete through the command's redo. It also frees the command undone
        // in the previous round, so the stack never holds more than one.
        l.undo.push(l.deleteBefore(day));
        benchmark::DoNotOptimize(l.rebuild());
        state.PauseTiming();
        deleted = before - l.document.records().size();
        // Untimed, so that each round deletes from the full ledger again.
        l.undo.undo();
        state.ResumeTiming();
    }
    state.counters["deleted"] = double(deleted);
}

void BM_DeleteByDateUndo(benchmark::State& state)
{
    OpenLedger l(int(state.range(0)));
    const int day = l.middleDay();
    // Deletes once before the loop, so the first timed undo has something to restore; the untimed
    // redo prepares the next round.
    l.undo.push(l.deleteBefore(day));
    for (auto _ : state) {
        l.undo.undo();
        benchmark::DoNotOptimize(l.rebuild());
        state.PauseTiming();
        l.undo.redo();
        state.ResumeTiming();
    }
}

void BM_MultEdit10000(benchmark::State& state)
{
    OpenLedger l(int(state.range(0)));
    QList<int> selection;
    // Spreads the selection evenly: 100,000 records give step 10 and indexes 0, 10, up to 99,990.
    // Fewer than 10,000 records would give step 0 and select index 0 over and over.
    const int step = int(l.document.records().size() / 10000);
    for (int i = 0; selection.size() < 10000; i += step)
        selection.append(i);
    MultEditFields fields;
    fields.amount = 120;
    fields.note1 = QStringLiteral("午餐");
    for (auto _ : state) {
        // Planning is timed too, and starts from unedited records because each round ends with an
        // undo.
        const MultEditPlan plan = planMultEdit(l.document.records(), selection, fields);
        MassChangeCommand::Change change;
        change.changed.reserve(plan.changed.size());
        for (const auto& [index, record] : plan.changed)
            change.changed.append({l.document.idAt(index), record});
        l.undo.push(new MassChangeCommand(l.document, l.view, QStringLiteral("多筆編輯"), std::move(change)));
        benchmark::DoNotOptimize(l.rebuild());
        state.PauseTiming();
        l.undo.undo();
        state.ResumeTiming();
    }
}

}  // namespace

BENCHMARK(BM_DeleteByDateHalf)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeleteByDateUndo)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
// With 10,000 records the edit covers the whole ledger, with 100,000 one record in ten.
BENCHMARK(BM_MultEdit10000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
