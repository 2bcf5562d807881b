// How long the main window takes to answer a user's keys and clicks on large ledgers.
//
// The real controller is started on a generated ledger of 100,000 and of 1,000,000
// records with its main window shown on an X server (the xcb platform; run-bench.sh
// starts an Xvfb for it). Every action is done with real input: keys and pointer buttons
// sent through the X server with XTest, at the places on the screen where the widgets
// are, so that they reach the window the way a user's do.
//
// An action is timed from the moment its events have been flushed to the server until
// the end of the last repaint it caused: the window's update request or exposure, whose
// handling paints the widgets and flushes the backing store to the screen, once the
// event loop has nothing left to do (nothing for a while after). What the action had to
// show is checked at the start of every repaint, and a try counts only when a repaint
// began with the answer there (the list shows the new row count, the field holds the
// text): an event that went astray is reported as lost, never timed as fast.
//
// The window lives on the main thread, as in the program; the benchmark drives it from a
// thread of its own, which sends the input, watches the clock and asks the main thread
// for widget places and states only while nothing is being timed.
//
//   DISPLAY=:1 QT_QPA_PLATFORM=xcb kelvaro_input_latency [RECORDS…]
#include "ledger_generator.h"
#include "window_session.h"
#include "x_input.h"

#include "accounts/AccountsListController.h"
#include "accounts/AccountsShowModel.h"
#include "app/Application.h"
#include "app/MyController.h"
#include "records/JournalController.h"
#include "records/RecordListController.h"
#include "records/RecordListModels.h"
#include "ui/SegmentedControl.h"
#include "ui/popups.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <QUndoStack>
#include <QWindow>

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace {

using bench::Measurement;
using bench::median;
using bench::Results;
using bench::Session;

constexpr int kDefaultSizes[] = {100'000, 1'000'000};
constexpr int kRepetitions = 16;
// The goal for a median: half a frame at 60 Hz on a 30-year household ledger, one frame
// at ten times that.
double goalMs(int records)
{
    return records <= 100'000 ? 8 : 16;
}

// An action is done once its answer has been painted and the event loop has had nothing
// to do for this long: longer than the 5 ms a window may wait to gather its repaints,
// shorter than the 16 ms between the frames of an animation, so that the fading in of the
// search field's clear button is not taken for the program's work.
constexpr int kSettledMs = 12;
// Before the next action the window is left alone this long, and the answer must still
// be on screen after it.
constexpr int kQuietAfterMs = 150;
// Before the events of an action are sent, the window must have been idle this long
// (shorter than the tool-tip delay, so that the pointer moved onto a button shows none).
constexpr int kQuietBeforeMs = 40;
// A try whose answer has not been painted by then is lost; a step that is not timed
// that has not happened by then stops the run.
constexpr int kLoseTryMs = 30'000;
constexpr int kGiveUpMs = 120'000;

// The food line item 便當 under a name that plain keys can type: no input method is
// needed, and the one letter "b" finds it alone (about 1.3 % of the records).
const QString kTypedLineItem = QStringLiteral("bento");
const QString kSearchKey = QStringLiteral("b");

// --- What the main thread shows the driver ------------------------------------------------

qint64 nowNs()
{
    static const QElapsedTimer clock = [] {
        QElapsedTimer c;
        c.start();
        return c;
    }();
    return clock.nsecsElapsed();
}

// What an action must have put on screen, checked on the main thread at the start of
// every repaint of `window` while the action is timed.
struct Answer {
    std::function<bool()> shown;
    std::function<const QWidget*()> window;
};

// Written by the main thread as it handles events; read by the driver.
struct Watch {
    std::atomic<qint64> lastStart{0};  // when the latest event began to be handled
    std::atomic<qint64> lastEnd{0};  // when the latest event handled was done
    std::atomic<qint64> releases{0};  // key and button releases the windows received from the server
    std::atomic<qint64> lastPaintEnd{0};
    std::atomic<qint64> answerPaintEnd{0};  // the end of the first repaint that began with the answer
    std::optional<Answer> answer;  // main thread only
};
Watch watch;

// Sees every event of the main thread: when its handling begins and ends, which ones
// repaint a window, and which came from the X server as a release of a key or button.
class InputLatencyApplication final : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        const bool window = receiver->isWindowType();
        // The widgets of a window are painted and flushed when the window or its top-level
        // widget handles an update request, or the window an exposure.
        const bool topLevel = window || (receiver->isWidgetType() && static_cast<QWidget*>(receiver)->isWindow());
        const bool repaint = topLevel && (type == QEvent::UpdateRequest || (window && type == QEvent::Expose));
        const bool release = window && event->spontaneous()
                          && (type == QEvent::KeyRelease || type == QEvent::MouseButtonRelease);
        bool answered = false;
        if (repaint && watch.answer && watch.answerPaintEnd == 0) {
            const QWidget* shownIn = watch.answer->window();
            answered = shownIn && (receiver == shownIn || static_cast<QObject*>(shownIn->windowHandle()) == receiver)
                    && watch.answer->shown();
        }
        watch.lastStart = nowNs();
        const bool handled = QApplication::notify(receiver, event);
        const qint64 end = nowNs();
        if (repaint) {
            watch.lastPaintEnd = end;
            if (answered)
                watch.answerPaintEnd = end;
        }
        if (release)
            ++watch.releases;
        watch.lastEnd = end;
        return handled;
    }
};

// Runs `f` on the main thread and waits for it.
template <typename F>
auto onGui(F&& f)
{
    using Result = decltype(f());
    if constexpr (std::is_void_v<Result>) {
        QMetaObject::invokeMethod(qApp, std::forward<F>(f), Qt::BlockingQueuedConnection);
    } else {
        Result result{};
        QMetaObject::invokeMethod(
            qApp, [&] { result = f(); }, Qt::BlockingQueuedConnection);
        return result;
    }
}

void sleepMs(double ms)
{
    std::this_thread::sleep_for(std::chrono::microseconds(qint64(ms * 1000)));
}

long peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

[[noreturn]] void fail(const QString& what)
{
    std::fprintf(stderr, "%s\n", qPrintable(what));
    std::fflush(stdout);
    std::_Exit(1);
}

// --- Places on the screen (main thread) --------------------------------------------------

QPoint centreOf(const QWidget* widget)
{
    return widget->mapToGlobal(widget->rect().center());
}

QPoint centreOf(const QAbstractItemView* view, const QModelIndex& index)
{
    return view->viewport()->mapToGlobal(view->visualRect(index).center());
}

QPoint centreOf(const QMenu* menu, QAction* action)
{
    return menu->mapToGlobal(menu->actionGeometry(action).center());
}

// --- The driver --------------------------------------------------------------------------

class Driver {
public:
    explicit Driver(QTemporaryDir& dir, const QString& dataHome) : m_dir(dir), m_dataHome(dataHome) {}

    void run(const std::vector<int>& sizes)
    {
        for (const int records : sizes)
            measureLedger(records);
        bench::printTable(m_results, sizes.front(), [this](const Measurement& m) {
            QString verdict = QStringLiteral("median <= %1 ms: %2")
                                  .arg(goalMs(m.records))
                                  .arg(median(m.ms) <= goalMs(m.records) ? QStringLiteral("ok")
                                                                         : QStringLiteral("MISSED"));
            if (m.lost > 0)
                verdict += QStringLiteral("; %1 tries lost").arg(m.lost);
            if (const auto later = m_repaintedLaterTries.find(&m); later != m_repaintedLaterTries.end())
                verdict += QStringLiteral("; %1 repainted later").arg(later->second);
            return verdict;
        });
        std::printf("\ngoals: every action's median <= 8 ms at 100,000 records, <= 16 ms at 1,000,000\n");
        std::printf("timed from the input flushed to the X server to the end of the last repaint it caused;\n"
                    "\"repainted later\": tries whose window painted again after it had settled (the search\n"
                    "field's clear button fades in and out), not part of the time\n");
        for (const Measurement& m : m_results)
            m_lost += m.lost;
    }

    int lostTries() const { return m_lost; }

private:
    // --- Waiting ---------------------------------------------------------------------

    bool quietFor(int ms) const
    {
        const qint64 start = watch.lastStart;
        const qint64 end = watch.lastEnd;
        return end >= start && nowNs() - end >= qint64(ms) * 1'000'000;
    }

    void waitQuiet(int ms) const
    {
        const qint64 giveUp = nowNs() + qint64(kGiveUpMs) * 1'000'000;
        while (!quietFor(ms)) {
            if (nowNs() > giveUp)
                fail(QStringLiteral("the window never went idle"));
            sleepMs(0.5);
        }
    }

    // Waits until the window has received `releases` more releases than `before`, has
    // gone idle, and `ready` holds; for the steps that are not timed.
    void waitUntil(const std::function<bool()>& ready, const char* what, qint64 before = -1, int releases = 0) const
    {
        const qint64 giveUp = nowNs() + qint64(kGiveUpMs) * 1'000'000;
        for (;;) {
            if (nowNs() > giveUp)
                fail(QStringLiteral("gave up waiting: %1").arg(QString::fromLatin1(what)));
            if (before >= 0 && watch.releases < before + releases) {
                sleepMs(0.5);
                continue;
            }
            waitQuiet(20);
            if (onGui(ready))
                return;
            sleepMs(5);
        }
    }

    // --- Untimed input -------------------------------------------------------------------

    // Keeps two clicks at one place further apart than a double click.
    void spaceClicks(QPoint at)
    {
        const int interval = onGui([] { return QApplication::doubleClickInterval(); });
        const qint64 since = (nowNs() - m_lastClickNs) / 1'000'000;
        if ((at - m_lastClick).manhattanLength() < 20 && since < interval + 50)
            sleepMs(double(interval + 50 - since));
    }

    void moveTo(QPoint at)
    {
        spaceClicks(at);
        m_x.moveTo(at.x(), at.y());
        waitQuiet(kQuietBeforeMs);
    }

    void clickAt(QPoint at, const std::function<bool()>& ready, const char* what, int button = 1)
    {
        moveTo(at);
        const qint64 before = watch.releases;
        m_x.click(button);
        noteClick(at);
        waitUntil(ready, what, before, 1);
    }

    void key(const char* name, const std::function<bool()>& ready, const char* what,
             std::initializer_list<const char*> modifiers = {})
    {
        waitQuiet(kQuietBeforeMs);
        const qint64 before = watch.releases;
        m_x.key(name, modifiers);
        waitUntil(ready, what, before, int(modifiers.size()) + 1);
    }

    void type(const QString& text, QLineEdit* field, const char* what)
    {
        waitQuiet(kQuietBeforeMs);
        const qint64 before = watch.releases;
        const int keys = m_x.type(text.toStdString());
        waitUntil([field, text] { return field->text() == text; }, what, before, keys);
    }

    void noteClick(QPoint at)
    {
        m_lastClick = at;
        m_lastClickNs = nowNs();
    }

    // Chooses an item of the focused pop-up button with the arrow keys, as tst_entry_typing does.
    void chooseByKeys(QComboBox* popup, const QString& title)
    {
        if (!onGui([popup] { return QApplication::focusWidget() == popup; }))
            fail(QStringLiteral("the focus is not on the pop-up for %1").arg(title));
        key(
            "Home", [] { return true; }, "Home in a pop-up");
        const int count = onGui([popup] { return popup->count(); });
        for (int i = 0; i < count && onGui([popup] { return currentTitle(popup); }) != title; ++i)
            key(
                "Down", [] { return true; }, "Down in a pop-up");
        if (onGui([popup] { return currentTitle(popup); }) != title)
            fail(QStringLiteral("no pop-up item %1").arg(title));
    }

    void focusOn(const char* key, QWidget* widget, const char* what, std::initializer_list<const char*> modifiers = {})
    {
        this->key(
            key, [widget] { return QApplication::focusWidget() == widget; }, what, modifiers);
    }

    void activateMainWindow()
    {
        QWidget* window = m_session->controller->mainWindow();
        onGui([window] { window->activateWindow(); });
        waitUntil([window] { return QGuiApplication::focusWindow() == window->windowHandle(); },
                  "the main window to take the keyboard");
    }

    // --- Timed input ---------------------------------------------------------------------

    // Sends the events of one action (`send` returns how many releases it sent) and times
    // it; returns nothing when the answer never appeared.
    std::optional<double> timed(const Answer& answer, const std::function<int()>& send)
    {
        waitQuiet(kQuietBeforeMs);
        onGui([&answer] {
            watch.answer = answer;
            watch.answerPaintEnd = 0;
        });
        const qint64 before = watch.releases;
        const int releases = send();  // flushed to the server
        const qint64 sent = nowNs();
        const qint64 giveUp = sent + qint64(kLoseTryMs) * 1'000'000;
        bool painted = false;
        qint64 paintEnd = 0;
        for (;;) {
            painted = watch.releases >= before + releases && watch.answerPaintEnd > sent;
            paintEnd = watch.lastPaintEnd;  // read before the quiet is checked, so no later repaint slips in
            if ((painted && quietFor(kSettledMs)) || nowNs() > giveUp)
                break;
            sleepMs(0.25);
        }
        // The answer must still be there once everything has settled; a repaint after the
        // settled point (an animation, work on a timer) is counted apart, not timed.
        waitQuiet(kQuietAfterMs);
        m_repaintedLater = watch.lastPaintEnd > paintEnd;
        const bool stillShown = onGui([&answer] {
            watch.answer.reset();
            return answer.shown();
        });
        if (!painted || !stillShown) {
            std::fprintf(stderr, "  a try showed no answer (%s)\n",
                         !painted ? (watch.releases < before + releases ? "the input never arrived" : "never painted")
                                  : "gone again after the repaint");
            return std::nullopt;
        }
        return double(paintEnd - sent) / 1e6;
    }

    std::optional<double> timedClick(QPoint at, const Answer& answer, int button = 1)
    {
        moveTo(at);
        return timed(answer, [&] {
            m_x.click(button);
            noteClick(at);
            return 1;
        });
    }

    std::optional<double> timedKey(const char* name, const Answer& answer,
                                   std::initializer_list<const char*> modifiers = {})
    {
        return timed(answer, [&] {
            m_x.key(name, modifiers);
            return int(modifiers.size()) + 1;
        });
    }

    Measurement& add(const char* action, int records)
    {
        m_results.push_back({action, 0, records, {}});
        return m_results.back();
    }

    void record(Measurement& m, std::optional<double> ms)
    {
        if (ms)
            m.ms.push_back(*ms);
        else
            ++m.lost;
        if (ms && m_repaintedLater)
            ++m_repaintedLaterTries[&m];
    }

    // --- One ledger ------------------------------------------------------------------------

    void measureLedger(int records);
    void measureAccounts(int records);
    void measureScopes(int records);
    void measureSearch(int records);
    void measureTabs(int records);
    void measureMarks(int records);
    void measureEditing(int records);
    void measureUndo(int records);
    void measureJournal(int records);

    // What the record list shows: its state line and its row count.
    QString listShows() const
    {
        return m_stateLine->text() + u'|' + QString::number(m_recordView->model()->rowCount());
    }
    // An answer that `done` says the action happened and the record list shows what the
    // first such try showed (learned into `shown`).
    Answer listAnswer(std::function<bool()> done, QString* shown) const
    {
        return {[this, done = std::move(done), shown] { return done() && (shown->isEmpty() || listShows() == *shown); },
                [this] { return m_session->controller->mainWindow(); }};
    }
    // Learns what the first try of `m` that showed its answer left on screen.
    void learn(const Measurement& m, QString* shown) const
    {
        if (shown->isEmpty() && !m.ms.empty())
            *shown = onGui([this] { return listShows(); });
    }

    template <typename T>
    T* widget(const char16_t* name) const
    {
        return onGui([this, name] { return m_session->widget<T>(name); });
    }

    QTemporaryDir& m_dir;
    QString m_dataHome;
    bench::XInput m_x;
    QPoint m_lastClick;
    qint64 m_lastClickNs = 0;
    Results m_results;
    int m_lost = 0;
    bool m_repaintedLater = false;  // of the last try
    std::map<const Measurement*, int> m_repaintedLaterTries;

    std::unique_ptr<Session> m_session;
    std::map<int, QString> m_listAtUndoIndex;  // what the record list showed at each step of the undo stack
    bench::Accounts m_accounts;
    QLabel* m_stateLine = nullptr;
    QTableView* m_recordView = nullptr;
};

// The generated ledger with its food line item 便當 renamed to what plain keys type.
Ledger inputLedger(int records)
{
    Ledger ledger = generateLedger(records);
    const QString bento = QStringLiteral("便當");
    for (Record& record : ledger.mainData) {
        if (record.note1 == bento)
            record.note1 = kTypedLineItem;  // one shared text, as a loaded file has it
    }
    for (Account& account : ledger.accounts) {
        if (!account.notes)
            continue;
        for (NoteEntry& note : *account.notes) {
            if (note.note == bento)
                note.note = kTypedLineItem;
        }
    }
    return ledger;
}

void Driver::measureLedger(int records)
{
    std::printf("%d records: generating the ledger\n", records);
    std::fflush(stdout);
    qint64 started = nowNs();
    Ledger ledger = inputLedger(records);
    m_accounts = bench::chooseAccounts(ledger);
    const QString folder = m_dataHome + QStringLiteral("/Kelvaro");
    const QString name = QStringLiteral("Input%1").arg(records);
    std::printf("  generated in %.1f s; writing it\n", double(nowNs() - started) / 1e9);
    std::fflush(stdout);
    started = nowNs();
    bench::writeLedger(folder, name, ledger);
    const QDateTime now = bench::dayAfterLast(ledger);
    ledger = {};
    std::printf("  written in %.1f s; starting the window on it\n", double(nowNs() - started) / 1e9);
    std::fflush(stdout);
    started = nowNs();
    const QString preferences = m_dir.filePath(QStringLiteral("input-prefs-%1.ini").arg(records));
    onGui([&] {
        m_session = std::make_unique<Session>(folder, preferences, name, now);
        m_session->checkOpened(name);
    });
    std::printf("  window shown in %.1f s (peak memory of the run so far %ld MB)\n", double(nowNs() - started) / 1e9,
                peakMegabytes());
    std::fflush(stdout);
    m_stateLine = widget<QLabel>(u"Main_MainDataStateLine");
    m_recordView = widget<QTableView>(u"TableView_MainDataShow");
    activateMainWindow();

    measureAccounts(records);
    measureScopes(records);
    measureSearch(records);
    measureTabs(records);
    measureMarks(records);
    measureEditing(records);
    measureUndo(records);
    measureJournal(records);

    onGui([this] { m_session.reset(); });
    waitQuiet(kQuietAfterMs);
}

// The busiest account and a quiet one, each chosen with a click on its row.
void Driver::measureAccounts(int records)
{
    std::printf("  choosing accounts\n");
    std::fflush(stdout);
    auto* view = widget<QTableView>(u"TableView_AccountsShow");
    AccountsListController* accounts = m_session->controller->parts().accounts;
    struct Target {
        Measurement* m;
        int row;
        QPoint at;
        QString shown;
    };
    std::vector<Target> targets;
    for (const auto& [action, account] :
         {std::pair{"click busiest account", m_accounts.busiest}, std::pair{"click quiet account", m_accounts.quiet}}) {
        const int row = onGui([&, account = account] { return accounts->TableViewRowForAccountShow(account); });
        if (row < 0)
            fail(QStringLiteral("the accounts list has no row for %1").arg(account));
        const QPoint at = onGui([&] {
            const QModelIndex index = view->model()->index(row, AccountsShowModel::Name);
            view->scrollTo(index);
            return centreOf(view, index);
        });
        targets.push_back({&add(action, records), row, at, {}});
    }
    // From the quiet account, so that every click changes the account.
    clickAt(
        targets.back().at, [accounts, row = targets.back().row] { return accounts->currentRow() == row; },
        "choosing the quiet account");
    for (int i = 0; i < kRepetitions; ++i) {
        for (Target& t : targets) {
            const int row = t.row;
            record(*t.m,
                   timedClick(t.at, listAnswer([accounts, row] { return accounts->currentRow() == row; }, &t.shown)));
            learn(*t.m, &t.shown);
        }
    }
    // The rest runs on the busiest account's list, the longest.
    clickAt(
        targets.front().at, [accounts, row = targets.front().row] { return accounts->currentRow() == row; },
        "choosing the busiest account");
}

// The date scope pop-up (所有日期, 最近 30 天) with clicks, and the current/future selector.
void Driver::measureScopes(int records)
{
    std::printf("  changing the date scope\n");
    std::fflush(stdout);
    auto* scope = widget<QComboBox>(u"Main_DateScope");
    const QPoint face = onGui([scope] { return centreOf(scope); });
    const int interval = onGui([] { return QApplication::doubleClickInterval(); });
    struct Target {
        Measurement* m;
        QString title;
        QString shown;
    };
    Target targets[] = {{&add("scope: last 30 days", records), QStringLiteral("最近 30 天"), {}},
                        {&add("scope: all dates", records), QStringLiteral("所有日期"), {}}};
    for (int i = 0; i < kRepetitions; ++i) {
        for (Target& t : targets) {
            clickAt(
                face, [scope] { return scope->view()->isVisible(); }, "the date scope pop-up to open");
            const qint64 opened = nowNs();
            const QString title = t.title;
            const QPoint at = onGui([scope, title] {
                const int item = scope->findText(title);
                if (item < 0)
                    fail(QStringLiteral("the date scope pop-up has no %1").arg(title));
                return centreOf(scope->view(), scope->model()->index(item, 0));
            });
            moveTo(at);
            // A release that soon after the pop-up opened is taken for the end of the click
            // that opened it.
            const double wait = interval + 50 - double(nowNs() - opened) / 1e6;
            if (wait > 0)
                sleepMs(wait);
            record(*t.m, timedClick(at, listAnswer(
                                            [scope, title] {
                                                return !scope->view()->isVisible() && scope->currentText() == title;
                                            },
                                            &t.shown)));
            learn(*t.m, &t.shown);
        }
    }

    auto* selector = widget<SegmentedControl>(u"Main_DateScope2");
    const std::vector<QPoint> segments = onGui([selector] {
        std::vector<QPoint> points;
        for (const QToolButton* button : selector->findChildren<QToolButton*>())
            points.push_back(centreOf(button));
        return points;
    });
    if (segments.size() != 2)
        fail(QStringLiteral("the current/future selector has %1 segments").arg(segments.size()));
    Target choices[] = {{&add("selector: future", records), {}, {}}, {&add("selector: current", records), {}, {}}};
    for (int i = 0; i < kRepetitions; ++i) {
        for (int segment : {1, 0}) {
            Target& t = choices[1 - segment];
            record(*t.m, timedClick(segments.at(size_t(segment)),
                                    listAnswer([selector, segment] { return selector->selectedSegment() == segment; },
                                               &t.shown)));
            learn(*t.m, &t.shown);
        }
    }
}

// One key in the search field that finds about 1 % of the records, and Backspace clearing it.
void Driver::measureSearch(int records)
{
    std::printf("  searching\n");
    std::fflush(stdout);
    auto* search = widget<QLineEdit>(u"Main_Search");
    clickAt(
        onGui([search] { return centreOf(search); }), [search] { return search->hasFocus(); },
        "the search field to take the keyboard");
    Measurement& find = add("search: type one letter", records);
    Measurement& clear = add("search: backspace", records);
    QString found, cleared;
    for (int i = 0; i < kRepetitions; ++i) {
        const QString typed = kSearchKey;
        record(find, timedKey(typed.toLatin1().constData(), listAnswer(
                                                                [search, typed, this] {
                                                                    return search->text() == typed
                                                                        && m_stateLine->text().startsWith(u"搜尋到");
                                                                },
                                                                &found)));
        learn(find, &found);
        record(clear, timedKey("BackSpace", listAnswer(
                                                [search, this] {
                                                    return search->text().isEmpty()
                                                        && !m_stateLine->text().startsWith(u"搜尋到");
                                                },
                                                &cleared)));
        learn(clear, &cleared);
    }
    std::printf("    \"%s\" shows: %s\n", qPrintable(kSearchKey), qPrintable(found));
}

// Clicks on the tabs below the list: 資訊 (the chart), 收支 (the statement), 記錄 (the form).
void Driver::measureTabs(int records)
{
    std::printf("  switching tabs\n");
    std::fflush(stdout);
    auto* tabs = widget<QTabWidget>(u"Main_Tab");
    // The tab bar moves with the page shown (each page takes the height it needs), so a
    // tab's place is taken anew before each click.
    const auto tabAt = [tabs](const QString& id) {
        return onGui([tabs, id] {
            for (int i = 0; i < tabs->count(); ++i) {
                if (tabs->widget(i)->objectName() == id)
                    return tabs->tabBar()->mapToGlobal(tabs->tabBar()->tabRect(i).center());
            }
            fail(QStringLiteral("no tab %1").arg(id));
        });
    };
    const auto showing = [tabs](const QString& id) { return tabs->currentWidget()->objectName() == id; };
    struct Target {
        Measurement* m;
        QString id;
    };
    std::vector<Target> targets;
    for (const auto& [action, id] :
         {std::pair{"tab: info (chart)", u"info"}, std::pair{"tab: note (statement)", u"note"},
          std::pair{"tab: edit (form)", u"edit"}})
        targets.push_back({&add(action, records), QString::fromUtf16(id)});
    QWidget* window = m_session->controller->mainWindow();
    // From the last tab, so that every click changes the tab.
    const QString last = targets.back().id;
    clickAt(
        tabAt(last), [showing, last] { return showing(last); }, "the last tab");
    for (int i = 0; i < kRepetitions; ++i) {
        for (Target& t : targets) {
            const QString id = t.id;
            record(*t.m, timedClick(tabAt(id), {[showing, id] { return showing(id); }, [window] { return window; }}));
        }
    }
}

// Right-clicks a record, then clicks 打上星號 or 取消星號 in its menu; timed from that click.
void Driver::measureMarks(int records)
{
    std::printf("  marking from the context menu\n");
    std::fflush(stdout);
    const LedgerDocument& document = m_session->controller->document();
    RecordListController* list = m_session->controller->parts().records;
    QTableView* view = m_recordView;
    // A record in the middle of the list in view, not locked (a locked one takes no star).
    const auto [row, idx, at] = onGui([&] {
        const int middle = view->rowAt(view->viewport()->height() / 2);
        for (int r = std::max(middle, 0); r < view->model()->rowCount(); ++r) {
            const RecordRow& shown = list->MainData_Show().at(r);
            if (shown.isRecord() && !document.records().at(shown.idx).lock.isOn())
                return std::tuple{r, shown.idx, centreOf(view, view->model()->index(r, MainDataShowModel::Note1))};
        }
        fail(QStringLiteral("no record to mark in view"));
    });
    auto* menu = onGui([view] { return view->findChild<QMenu*>(QStringLiteral("recordContextMenu")); });
    if (!menu)
        fail(QStringLiteral("the record list has no context menu"));
    Measurement& marks = add("context menu: star/unstar", records);
    QWidget* window = m_session->controller->mainWindow();
    for (int i = 0; i < kRepetitions; ++i) {
        clickAt(
            at, [menu] { return menu->isVisible(); }, "the context menu to open", 3);
        const bool star = onGui([&, idx = idx] { return !document.records().at(idx).done.isOn(); });
        const QPoint item = onGui([menu, star] {
            const QString title = star ? QStringLiteral("打上星號") : QStringLiteral("取消星號");
            for (QAction* action : menu->actions()) {
                if (action->text() == title)
                    return centreOf(menu, action);
            }
            fail(QStringLiteral("the context menu has no %1").arg(title));
        });
        record(marks, timedClick(item, {[&, row = row, idx = idx, star] {
                                            return !menu->isVisible() && document.records().at(idx).done.isOn() == star
                                                && row < list->MainData_Show().size()
                                                && list->MainData_Show().at(row).done == star;
                                        },
                                        [window] { return window; }}));
    }
}

// Adds a record typed into the form, edits it, deletes it.
void Driver::measureEditing(int records)
{
    std::printf("  adding, editing and deleting records\n");
    std::fflush(stdout);
    const LedgerDocument& document = m_session->controller->document();
    RecordListController* list = m_session->controller->parts().records;
    QTableView* view = m_recordView;
    QWidget* window = m_session->controller->mainWindow();
    QUndoStack* undo = m_session->controller->undoStack();
    auto* type1 = widget<QComboBox>(u"MainEdit_Type1");
    auto* type2 = widget<QComboBox>(u"MainEdit_Type2");
    auto* amount = widget<QLineEdit>(u"MainEdit_Amount");
    auto* note1 = widget<QLineEdit>(u"MainEdit_Note1");
    auto* editButton = widget<QPushButton>(u"MainEdit_Edit");
    auto* deleteButton = widget<QPushButton>(u"MainEdit_Delete");
    const QPoint editAt = onGui([editButton] { return centreOf(editButton); });
    const QPoint deleteAt = onGui([deleteButton] { return centreOf(deleteButton); });
    const QString payer = onGui(
        [&] { return type2->findText(m_accounts.busiest) >= 0 ? m_accounts.busiest : QStringLiteral("A-現金"); });
    const QString lineItem = QStringLiteral("7-11");

    Measurement& added = add("add record (Return)", records);
    Measurement& edited = add("edit record (button)", records);
    Measurement& deleted = add("delete record (button)", records);
    m_listAtUndoIndex[onGui([undo] { return undo->index(); })] = onGui([this] { return listShows(); });
    const auto remember = [this, undo] { m_listAtUndoIndex[undo->index()] = listShows(); };
    for (int i = 0; i < kRepetitions; ++i) {
        // The form, filled with keys: a new record, Shift+Tab back to the accounts.
        focusOn("n", amount, "Ctrl+N to focus the amount", {"Control_L"});
        focusOn("Tab", type2, "Shift+Tab to the second account", {"Shift_L"});
        focusOn("Tab", type1, "Shift+Tab to the first account", {"Shift_L"});
        chooseByKeys(type1, QStringLiteral("E-餐飲"));
        focusOn("Tab", type2, "Tab to the second account");
        chooseByKeys(type2, payer);
        focusOn("Tab", amount, "Tab to the amount");
        type(QStringLiteral("120"), amount, "typing the amount");
        focusOn("Tab", note1, "Tab to the line item");
        type(lineItem, note1, "typing the line item");
        const qsizetype before = onGui([&] { return document.records().size(); });
        const int rows = onGui([view] { return view->model()->rowCount(); });
        record(added, timedKey("Return", {[&, before, rows] {
                                              return document.records().size() == before + 1
                                                  && view->model()->rowCount() == rows + 1;
                                          },
                                          [window] { return window; }}));
        onGui(remember);

        // The new record chosen in the list, its amount typed over, then 修改.
        const auto [row, at] = onGui([&] {
            for (int r = int(list->MainData_Show().size()) - 1; r >= 0; --r) {
                const RecordRow& shown = list->MainData_Show().at(r);
                if (shown.isRecord() && document.records().at(shown.idx).note1 == lineItem) {
                    const QModelIndex index = view->model()->index(r, MainDataShowModel::Note1);
                    view->scrollTo(index);
                    return std::pair{r, centreOf(view, index)};
                }
            }
            fail(QStringLiteral("the added record is not in the list"));
        });
        clickAt(
            at, [editButton, amount] { return editButton->isEnabled() && amount->text() == u"120"; },
            "the added record in the form");
        clickAt(
            onGui([amount] { return centreOf(amount); }), [amount] { return amount->hasFocus(); },
            "a click in the amount");
        key("a", [amount] { return amount->selectedText() == amount->text(); }, "Ctrl+A in the amount", {"Control_L"});
        const QString newAmount = QString::number(300 + i);
        type(newAmount, amount, "typing over the amount");
        const double value = newAmount.toDouble();
        record(edited, timedClick(editAt, {[&, row = row, value] {
                                               if (row >= list->MainData_Show().size())
                                                   return false;
                                               const RecordRow& shown = list->MainData_Show().at(row);
                                               return document.records().at(shown.idx).amount == value
                                                   && std::abs(shown.amount1) == value;
                                           },
                                           [window] { return window; }}));
        onGui(remember);

        record(deleted, timedClick(deleteAt, {[&, before, rows] {
                                                  return document.records().size() == before
                                                      && view->model()->rowCount() == rows;
                                              },
                                              [window] { return window; }}));
        onGui(remember);
    }
}

// Ctrl+Z and Ctrl+Shift+Z over the additions, edits and deletions just made.
void Driver::measureUndo(int records)
{
    std::printf("  undoing and redoing\n");
    std::fflush(stdout);
    QUndoStack* undo = m_session->controller->undoStack();
    QWidget* window = m_session->controller->mainWindow();
    Measurement& undone = add("undo (Ctrl+Z)", records);
    Measurement& redone = add("redo (Ctrl+Shift+Z)", records);
    const auto press = [&](Measurement& m, int step) {
        for (int i = 0; i < kRepetitions; ++i) {
            const int target = onGui([undo] { return undo->index(); }) + step;
            if (!m_listAtUndoIndex.contains(target))
                fail(QStringLiteral("nothing known of undo step %1").arg(target));
            const QString shown = m_listAtUndoIndex.at(target);
            const Answer answer{[this, undo, target, shown] { return undo->index() == target && listShows() == shown; },
                                [window] { return window; }};
            record(m,
                   step < 0 ? timedKey("z", answer, {"Control_L"}) : timedKey("z", answer, {"Control_L", "Shift_L"}));
        }
    };
    press(undone, -1);
    press(redone, 1);
}

// 所有記錄… from the toolbar's action menu; timed from the click on the menu item until
// the journal window has painted its rows.
void Driver::measureJournal(int records)
{
    std::printf("  opening the journal window\n");
    std::fflush(stdout);
    JournalController* journal = m_session->controller->parts().journal;
    auto* actionButton = widget<QToolButton>(u"Main_Action");
    auto* menu = widget<QMenu>(u"Main_ActionMenu");
    const QPoint face = onGui([actionButton] { return centreOf(actionButton); });
    Measurement& opened = add("open journal window", records);
    int expectedRows = -1;
    for (int i = 0; i < kRepetitions; ++i) {
        clickAt(
            face, [menu] { return menu->isVisible(); }, "the action menu to open");
        const QPoint item = onGui([menu] {
            for (QAction* action : menu->actions()) {
                if (action->objectName() == u"actionJournal")
                    return centreOf(menu, action);
            }
            fail(QStringLiteral("the action menu has no 所有記錄…"));
        });
        const auto shown = [journal, &expectedRows] {
            QWidget* window = journal->window();
            auto* table = window ? window->findChild<QTableView*>(QStringLiteral("TableView_Journal")) : nullptr;
            return window && window->isVisible() && table && table->model()->rowCount() > 0
                && (expectedRows < 0 || table->model()->rowCount() == expectedRows);
        };
        record(opened, timedClick(item, {shown, [journal] { return journal->window(); }}));
        expectedRows = onGui([journal] {
            return journal->window()->findChild<QTableView*>(QStringLiteral("TableView_Journal"))->model()->rowCount();
        });
        onGui([journal] { journal->window()->close(); });
        activateMainWindow();
    }
}

}  // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    // The ledger folder follows XDG_DATA_HOME, which must be set before anything reads it.
    QTemporaryDir dir;
    const QString dataHome = dir.filePath(QStringLiteral("data"));
    qputenv("XDG_DATA_HOME", dataHome.toUtf8());

    // Started like the program, so that the window draws the same faces in the same locale.
    InputLatencyApplication app(argc, argv);
    configureApplication(app);
    nowNs();
    // The window stays up between ledgers, with none open.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    // A blinking cursor repaints twice a second and would never let the window go idle;
    // pop-ups that slide open would time their animation.
    QApplication::setCursorFlashTime(0);
    for (const Qt::UIEffect effect :
         {Qt::UI_AnimateMenu, Qt::UI_FadeMenu, Qt::UI_AnimateCombo, Qt::UI_AnimateTooltip, Qt::UI_FadeTooltip})
        QApplication::setEffectEnabled(effect, false);
    if (QGuiApplication::platformName() != u"xcb") {
        std::fprintf(stderr, "this benchmark sends X input: it needs QT_QPA_PLATFORM=xcb and an X display\n");
        return 2;
    }

    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.push_back(QString::fromLocal8Bit(argv[i]).toInt());
    if (sizes.empty())
        sizes.assign(std::begin(kDefaultSizes), std::end(kDefaultSizes));

    int lost = 0;
    std::thread driver([&] {
        {
            Driver d(dir, dataHome);
            d.run(sizes);
            lost = d.lostTries();
        }
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    });
    app.exec();
    driver.join();
    return lost > 0 ? 1 : 0;
}
