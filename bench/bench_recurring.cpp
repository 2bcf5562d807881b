// Recurring records on large ledgers, as the window takes them in: the due list of 40
// schedules a year behind (about 900 occurrences), and adding them as one undo step with the
// rebuild of the balances and of the busiest account's record list that follows, and its
// undo. The goal is one frame (16 ms) at 100k records.
#include "ledger_generator.h"

#include "accounts/balances.h"
#include "ledger/LedgerDocument.h"
#include "records/AddOccurrencesCommand.h"
#include "records/record_list.h"
#include "records/recurring.h"

#include <QTemporaryDir>
#include <QTimeZone>
#include <QUndoStack>

#include <benchmark/benchmark.h>

namespace {

// Stands in for the window: it shows nothing, but it must still call the change it is handed,
// because the edit itself arrives as that callback.
class NoView final : public RecordEditView {
public:
    void showRecordStep(Step, const std::function<RecordId()>& change) override { change(); }
    void showLockedStep(Way, const QString&, const Record&, qsizetype) override {}
};

// Year, month and day in one number: 18 December 2026. Keep it on the same day as OpenLedger::now,
// or the due list and the balances are worked out for different days.
constexpr int kToday = 20261218;

Ledger withSchedules(int records)
{
    Ledger ledger = generateLedger(records);
    QList<Schedule> schedules;
    // Schedule i starts i days after this, so s0 starts on 19 December 2025 and s39 on 27 January
    // 2026. Ten weekly ones with about 52 dates each and thirty monthly ones with about 12 make up
    // the 900 or so.
    const QDateTime yearAgo(QDate(2025, 12, 19), QTime(9, 0), QTimeZone("Asia/Taipei"));
    for (int i = 0; i < 40; ++i) {
        Schedule schedule;
        schedule.id = QStringLiteral("s%1").arg(i);
        schedule.account1 = i % 2 ? QStringLiteral("E-居家") : QStringLiteral("E-電話網路");
        schedule.account2 = QStringLiteral("A-銀行存款");
        schedule.amount = 100 + i;
        schedule.note1 = QStringLiteral("定期 %1").arg(i);
        schedule.start = yearAgo.addDays(i);
        // Ten weekly, the rest monthly, some on the last day, some off the weekend.
        schedule.unit = i < 10 ? RhythmUnit::Weeks : RhythmUnit::Months;
        schedule.lastDay = i % 3 == 0;
        schedule.weekendRule = i % 4;
        schedule.autoAdd = true;
        schedules.append(schedule);
    }
    ledger.schedules = schedules;
    return ledger;
}

// Members are built from top to bottom and destroyed in reverse: dir has to come before folder,
// which takes its path, and undo after document, so that the commands go before the document they
// were given.
struct OpenLedger {
    QTemporaryDir dir;
    LedgerFolder folder{dir.path()};
    LedgerDocument document;
    QUndoStack undo;
    NoView view;
    QDateTime now{QDate(2026, 12, 18), QTime(12, 0), QTimeZone("Asia/Taipei")};
    AmountFormat format;

    explicit OpenLedger(int records)
    {
        document.setFolder(&folder);
        document.load(QStringLiteral("bench"), withSchedules(records));
    }

    qsizetype rebuild() const
    {
        const DateFilter filter(document.dateScopes(), 0, false, now);
        const AccountsList accounts = buildAccountsList(document.accounts(), document.records(), filter, format,
                                                        &document.index());
        // The balances come first because the record list takes its account from their rows. The
        // input below points into accounts.rows, so accounts has to outlive it.
        const int row = rowForAccount(accounts.rows, QStringLiteral("A-銀行存款"));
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

    // What the check at start or at midnight adds, and how far the schedules come.
    std::pair<QList<Record>, QList<ScheduleProgress>> due() const
    {
        // A copy, so marking occurrences as handled leaves the document's own schedules alone, and
        // due() can be called again for each iteration. d.schedule is an index into both lists.
        QList<Schedule> after = document.schedules();
        QList<Record> records;
        for (const DueOccurrence& d : dueAcross(document.schedules(), document.accounts(), kToday)) {
            records.append(occurrenceRecord(after.at(d.schedule), d.occurrence));
            markHandled(after[d.schedule], d.occurrence.index);
        }
        QList<ScheduleProgress> progress;
        for (const Schedule& schedule : after)
            progress.append(progressOf(schedule));
        return {records, progress};
    }
};

void BM_DueList(benchmark::State& state)
{
    OpenLedger l(int(state.range(0)));
    qsizetype due = 0;
    for (auto _ : state) {
        due = dueAcross(l.document.schedules(), l.document.accounts(), kToday).size();
        benchmark::DoNotOptimize(due);
    }
    state.counters["due"] = double(due);
}

void BM_AddDueAndRebuild(benchmark::State& state)
{
    OpenLedger l(int(state.range(0)));
    for (auto _ : state) {
        auto [records, progress] = l.due();
        // push() takes ownership and runs the command's redo at once, which does the adding. It
        // also deletes the command undone in the previous iteration, so commands don't pile up on
        // the stack.
        l.undo.push(new AddOccurrencesCommand(l.document, l.view, std::move(records), std::move(progress)));
        benchmark::DoNotOptimize(l.rebuild());
        state.PauseTiming();
        l.undo.undo();
        state.ResumeTiming();
    }
}

void BM_UndoAddDue(benchmark::State& state)
{
    OpenLedger l(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        // Adding is only the setup here; the clock runs for the undo and the rebuild after it.
        auto [records, progress] = l.due();
        l.undo.push(new AddOccurrencesCommand(l.document, l.view, std::move(records), std::move(progress)));
        state.ResumeTiming();
        l.undo.undo();
        benchmark::DoNotOptimize(l.rebuild());
    }
}

}  // namespace

// dueAcross takes schedules and accounts but no records, so one ledger size is enough here.
BENCHMARK(BM_DueList)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddDueAndRebuild)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoAddDue)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
