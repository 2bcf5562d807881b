// How long the main window takes to answer the everyday actions on large ledgers.
//
// The real controller is started on a generated ledger of 10,000 and of 100,000 records
// with its main window shown, and each action is called the way its control calls it.
// An action is timed from the call until the window has handled everything the call
// queued (list rebuilds, layouts, repaints), because that is when the user sees the
// answer. A save is also watched from the event loop's side: a 1 ms timer runs through
// the save and the time after it, and its longest gap is how long the window froze.
//
//   QT_QPA_PLATFORM=offscreen kelvaro_latency
#include "ledger_generator.h"
#include "window_session.h"

#include "accounts/AccountsListController.h"
#include "accounts/DateScopeController.h"
#include "app/Application.h"
#include "app/CredentialStore.h"
#include "app/MyController.h"
#include "ledger/clock.h"
#include "ledger/ledger_codec.h"
#include "records/EntryFormController.h"
#include "records/RecordListController.h"
#include "reports/ChartController.h"
#include "reports/StatementController.h"
#include "shell/Dialogs.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QHash>
#include <QLineEdit>
#include <QMainWindow>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QTimer>
#include <QUndoStack>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace {

using bench::eventCounter;
using bench::idle;
using bench::median;
using bench::settle;
using bench::timeAction;

constexpr int kSizes[] = {10'000, 100'000};
constexpr int kRepetitions = 20;
constexpr int kSaveRepetitions = 15;
// After a save the window is watched this long, so that writing done later on another
// thread still shows up as a stall if it holds the window up.
constexpr qint64 kSaveWatchNs = 1'500'000'000;
// A save that has not rewritten the file by then is reported as not finished.
constexpr qint64 kSaveGiveUpNs = 3'000'000'000;
constexpr double kLatencyGoalMs = 8;  // one frame at 120 Hz, median at 100k records
constexpr double kStallGoalMs = 50;  // the longest a save may freeze the window

const QString kSearchText = QStringLiteral("便當");  // a food line item: about 1% of records

// --- Results ----------------------------------------------------------------------------

enum Goal : int { Latency, Stall, None };

using bench::Measurement;
using bench::Results;
using bench::worst;

// The goal applies to the largest ledger only; smaller ones are there to show the trend.
QString goalVerdict(const Measurement& m)
{
    if (m.records != kSizes[std::size(kSizes) - 1] || m.goal == Goal::None)
        return QString();
    if (m.goal == Goal::Latency) {
        const bool met = median(m.ms) <= kLatencyGoalMs;
        return QStringLiteral("median <= %1 ms: %2")
            .arg(kLatencyGoalMs)
            .arg(met ? QStringLiteral("ok") : QStringLiteral("MISSED"));
    }
    const bool met = worst(m.ms) <= kStallGoalMs;
    return QStringLiteral("worst <= %1 ms: %2")
        .arg(kStallGoalMs)
        .arg(met ? QStringLiteral("ok") : QStringLiteral("MISSED"));
}

void printTable(const Results& results)
{
    bench::printTable(results, kSizes[0], goalVerdict);
}

// --- One ledger, one controller ---------------------------------------------------------

using bench::Accounts;
using bench::chooseAccounts;
using bench::Session;

// Chooses a row of the accounts list, as a click does.
void chooseAccount(Session& s, const QString& fullName)
{
    const int row = s.controller->parts().accounts->TableViewRowForAccountShow(fullName);
    if (row < 0) {
        std::fprintf(stderr, "the accounts list has no row for %s\n", qPrintable(fullName));
        std::exit(1);
    }
    s.controller->parts().accounts->selectAccountRow(row);
}

// Picks an account in one of the form's pop-ups and tells the controller, as the user's
// choice in the pop-up does.
void pickInPopup(QComboBox* popup, const QString& fullName)
{
    popup->setCurrentText(fullName);
    Q_EMIT popup->activated(popup->currentIndex());
}

// Types a new expense into the entry form. Not timed: this is the user typing; the
// action is the press of the add button.
void fillEntryForm(Session& s, const Accounts& accounts)
{
    auto* paidFrom = s.widget<QComboBox>(u"MainEdit_Type2");
    pickInPopup(s.widget<QComboBox>(u"MainEdit_Type1"), QStringLiteral("E-餐飲"));
    // Paid from the busiest account when it can pay, so the list in view has to follow.
    pickInPopup(paidFrom, paidFrom->findText(accounts.busiest) >= 0 ? accounts.busiest : QStringLiteral("A-現金"));
    s.widget<QDateTimeEdit>(u"MainEdit_Date")->setDateTime(s.now());
    s.widget<QLineEdit>(u"MainEdit_Amount")->setText(QStringLiteral("120"));
    s.widget<QLineEdit>(u"MainEdit_Note1")->setText(QStringLiteral("午餐"));
}

void addRecord(Session& s, const Accounts& accounts)
{
    fillEntryForm(s, accounts);
    s.controller->parts().form->MainEdit_New();
}

QDateTime modificationTime(const QString& path)
{
    return QFileInfo(path).fileTime(QFileDevice::FileModificationTime);
}

struct SaveTiming {
    double callMs = 0;  // from the call until the window settled
    double stallMs = 0;  // the longest the event loop went without a turn
    double writtenMs = 0;  // from the call until the file was rewritten
    bool finished = false;
};

// Saves with a 1 ms timer running, then keeps the loop going until the file has been
// rewritten (a save done on a worker thread finishes later) and the watch time is over.
SaveTiming timeSave(Session& s)
{
    settle();
    SaveTiming timing;
    const QDateTime before = modificationTime(s.ledgerFile());
    const auto saved = [&] {
        return modificationTime(s.ledgerFile()) != before && !s.controller->mainWindow()->isWindowModified();
    };

    QEventLoop loop;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(1);
    QElapsedTimer clock;
    qint64 lastTurn = 0;
    qint64 longestGap = 0;
    QObject::connect(&ticker, &QTimer::timeout, &loop, [&] {
        const qint64 now = clock.nsecsElapsed();
        longestGap = std::max(longestGap, now - lastTurn);
        lastTurn = now;
        if (!timing.finished && saved()) {
            timing.finished = true;
            timing.writtenMs = double(now) / 1e6;
        }
        if (now >= kSaveWatchNs && (timing.finished || now >= kSaveGiveUpNs))
            loop.quit();
    });

    ticker.start();
    clock.start();
    trigger(*s.controller, "actionSave");
    settle();
    timing.callMs = double(clock.nsecsElapsed()) / 1e6;
    loop.exec();
    ticker.stop();
    timing.stallMs = double(longestGap) / 1e6;
    return timing;
}

// Every timed action on one ledger, in the order a user might do them.
void measureLedger(const QTemporaryDir& dir, const QString& dataHome, int records, Results& results)
{
    std::printf("%d records: generating the ledger and starting the window\n", records);
    std::fflush(stdout);
    Ledger ledger = generateLedger(records);
    DateScope year;  // the statement's longest everyday scope: a row for each of its days
    year.name = QStringLiteral("最近 366 天");
    year.day = 366;
    ledger.dateScope.append(year);
    const Accounts accounts = chooseAccounts(ledger);
    const QString ledgerFolder = dataHome + QStringLiteral("/Kelvaro");
    const QString name = QStringLiteral("Bench%1").arg(records);
    bench::writeLedger(ledgerFolder, name, ledger);
    Session s(ledgerFolder, dir.filePath(QStringLiteral("prefs-%1.ini").arg(records)), name,
              bench::dayAfterLast(ledger));
    s.checkOpened(name);

    const auto add = [&](const char* action, Goal goal = Goal::Latency) -> std::vector<double>& {
        results.push_back({action, goal, records, {}});
        return results.back().ms;
    };

    // Switching between the busiest and the quietest account, timed apart: the busiest
    // account's list is the one that has to be fast.
    std::vector<double>& busy = add("choose busiest account");
    std::vector<double>& quiet = add("choose quiet account");
    for (int i = 0; i < kRepetitions; ++i) {
        busy.push_back(timeAction([&] { chooseAccount(s, accounts.busiest); }));
        quiet.push_back(timeAction([&] { chooseAccount(s, accounts.quiet); }));
    }
    chooseAccount(s, accounts.busiest);  // the rest runs on the longest list

    auto* scope = s.widget<QComboBox>(u"Main_DateScope");
    const int recent = scope->findText(QStringLiteral("最近 30 天"));
    std::vector<double>& narrow = add("scope: last 30 days");
    std::vector<double>& wide = add("scope: all dates");
    for (int i = 0; i < kRepetitions; ++i) {
        for (const auto& [index, times] : {std::pair{recent, &narrow}, std::pair{0, &wide}}) {
            const int choice = index;
            times->push_back(timeAction([&] {
                scope->setCurrentIndex(choice);
                s.controller->parts().scopes->Main_DateScope();
            }));
        }
    }

    auto* search = s.widget<QLineEdit>(u"Main_Search");
    std::vector<double>& find = add("search");
    std::vector<double>& clear = add("clear search");
    for (int i = 0; i < kRepetitions; ++i) {
        for (const auto& [text, times] : {std::pair{kSearchText, &find}, std::pair{QString(), &clear}}) {
            const QString typed = text;
            times->push_back(timeAction([&] {
                search->setText(typed);
                s.controller->parts().records->Main_Search();
            }));
        }
    }

    // The statement tab over a year of days, and the bar chart of the busiest account over
    // all dates (one day a column: a line), each rebuilt as a change rebuilds it.
    auto* tabs = s.widget<QTabWidget>(u"Main_Tab");
    const auto showTab = [tabs](const QString& id) {
        for (int i = 0; i < tabs->count(); ++i) {
            if (tabs->widget(i)->objectName() == id)
                tabs->setCurrentIndex(i);
        }
        settle();
    };
    showTab(QStringLiteral("note"));
    scope->setCurrentIndex(scope->findText(year.name));
    s.controller->parts().scopes->Main_DateScope();
    std::vector<double>& statement = add("statement: 366 days");
    for (int i = 0; i < kRepetitions; ++i)
        statement.push_back(timeAction(
            [&] { s.controller->parts().statement->showIES(s.controller->parts().accounts->Accounts_Show()); }));
    scope->setCurrentIndex(0);
    s.controller->parts().scopes->Main_DateScope();
    showTab(QStringLiteral("info"));
    s.controller->parts().chart->setChartStyle(1);
    std::vector<double>& chart = add("bar chart: all dates");
    for (int i = 0; i < kRepetitions; ++i)
        chart.push_back(timeAction([&] {
            s.controller->parts().chart->showChart(accounts.busiest, {s.controller->parts().accounts->Accounts_Show(),
                                                                      s.controller->parts().records->MainData_Show(),
                                                                      s.controller->parts().records->total()});
        }));
    s.controller->parts().chart->setChartStyle(0);
    std::vector<double>& pie = add("pie chart");
    for (int i = 0; i < kRepetitions; ++i)
        pie.push_back(timeAction([&] {
            s.controller->parts().chart->showChart(accounts.busiest, {s.controller->parts().accounts->Accounts_Show(),
                                                                      s.controller->parts().records->MainData_Show(),
                                                                      s.controller->parts().records->total()});
        }));

    // Adds, then undoes all of them, then redoes all of them: each undo and redo acts on
    // one of the records just added.
    std::vector<double>& added = add("add record");
    for (int i = 0; i < kRepetitions; ++i) {
        fillEntryForm(s, accounts);
        added.push_back(timeAction([&] { s.controller->parts().form->MainEdit_New(); }));
    }
    QUndoStack* undo = s.controller->undoStack();
    std::vector<double>& undone = add("undo add");
    for (int i = 0; i < kRepetitions; ++i)
        undone.push_back(timeAction([&] { undo->undo(); }));
    std::vector<double>& redone = add("redo add");
    for (int i = 0; i < kRepetitions; ++i)
        redone.push_back(timeAction([&] { undo->redo(); }));

    // Each save has an edit to write.
    std::vector<double>& saveCall = add("save");
    std::vector<double>& saveStall = add("save: longest window freeze", Goal::Stall);
    std::vector<double>& saveWritten = add("save: until file written", Goal::None);
    for (int i = 0; i < kSaveRepetitions; ++i) {
        addRecord(s, accounts);
        const SaveTiming timing = timeSave(s);
        if (!timing.finished)
            std::fprintf(stderr, "  save %d had not rewritten the ledger file after %lld s\n", i + 1,
                         kSaveGiveUpNs / 1'000'000'000);
        saveCall.push_back(timing.callMs);
        saveStall.push_back(timing.stallMs);
        if (timing.finished)
            saveWritten.push_back(timing.writtenMs);
    }
}

}  // namespace

int main(int argc, char* argv[])
{
    // No display is needed: the window draws into memory unless told otherwise.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The ledger folder follows XDG_DATA_HOME, which must be set before anything reads it.
    QTemporaryDir dir;
    const QString dataHome = dir.filePath(QStringLiteral("data"));
    qputenv("XDG_DATA_HOME", dataHome.toUtf8());

    // Started like the program, so that the window draws the same faces in the same locale.
    QApplication app(argc, argv);
    configureApplication(app);
    eventCounter();

    Results results;
    for (const int records : kSizes)
        measureLedger(dir, dataHome, records, results);
    printTable(results);
    std::printf("\ngoals at %d records: every action's median <= %g ms; a save freezes the window <= %g ms\n",
                kSizes[std::size(kSizes) - 1], kLatencyGoalMs, kStallGoalMs);
    return 0;
}
