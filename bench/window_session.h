#pragma once

// What the window benchmarks share: the services the controller is started with, the
// controller started on a generated ledger, waiting for the window to have nothing left
// to do, and the table of results.
#include "app/CredentialStore.h"
#include "app/MyController.h"
#include "ledger/clock.h"
#include "ledger/ledger_codec.h"
#include "shell/Dialogs.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHash>
#include <QMainWindow>
#include <QSettings>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Presses a menu command or an item of the action menu as the user does.
inline void trigger(const MyController& controller, const char* name)
{
    controller.mainWindow()->findChild<QAction*>(QString::fromLatin1(name))->trigger();
}

namespace bench {

// --- Services the controller is started with -------------------------------------------

// Passwords kept in memory: a benchmark must not touch the desktop keyring.
class MemoryCredentialStore final : public CredentialStore {
public:
    std::optional<QString> readPassword(const QString& user, QString*) override
    {
        if (!m_passwords.contains(user))
            return std::nullopt;
        return m_passwords.value(user);
    }
    bool writePassword(const QString& user, const QString& password, QString*) override
    {
        m_passwords.insert(user, password);
        return true;
    }
    bool removePassword(const QString& user, QString*) override
    {
        m_passwords.remove(user);
        return true;
    }

private:
    QHash<QString, QString> m_passwords;
};

// Nobody is there to answer: every alert takes its default button and every panel is
// cancelled, so that nothing modal stops the run.
class DefaultAnswerDialogs final : public Dialogs {
public:
    int alert(QWidget*, const Alert& alert) override
    {
        std::fprintf(stderr, "alert (answered with its default): %s\n", qPrintable(alert.message));
        return 0;
    }
    int chooseRow(QWidget*, const RowChoice&) override { return -1; }
    QString openFile(QWidget*, const QString&, const QString&) override { return {}; }
    QString saveFile(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    QString chooseFolder(QWidget*, const QString&) override { return {}; }
    void openUrl(const QUrl&) override {}
};

// --- Waiting for the window -------------------------------------------------------------

// Counts the events delivered to any object, to tell when the window has nothing left.
class EventCounter final : public QObject {
public:
    qint64 count = 0;
    bool eventFilter(QObject*, QEvent*) override
    {
        ++count;
        return false;
    }
};

inline EventCounter* eventCounter()
{
    static EventCounter* counter = [] {
        auto* c = new EventCounter;
        QCoreApplication::instance()->installEventFilter(c);
        return c;
    }();
    return counter;
}

// Handles what the last call queued, and what handling it queued in turn (a layout asks
// for a repaint, and so on), until a round delivers nothing. Timers not yet due are left
// alone, so a blinking cursor does not keep this going.
inline void settle()
{
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    for (int round = 0; round < 10'000; ++round) {
        const qint64 before = eventCounter()->count;
        QCoreApplication::sendPostedEvents();
        const bool dispatched = dispatcher->processEvents(QEventLoop::AllEvents);
        if (!dispatched && eventCounter()->count == before)
            return;
    }
}

// Lets the event loop run for a while, as when the user looks at the window.
inline void idle(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
    settle();
}

// Wall time in milliseconds from the call until the window has settled.
template <typename Action>
double timeAction(Action&& action)
{
    settle();  // what earlier steps left over is not this action's cost
    QElapsedTimer timer;
    timer.start();
    action();
    settle();
    return double(timer.nsecsElapsed()) / 1e6;
}

inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

inline double worst(const std::vector<double>& values)
{
    return *std::max_element(values.begin(), values.end());
}

// --- One ledger, one controller ---------------------------------------------------------

// Writes a generated ledger into the ledger folder under `name`.
inline void writeLedger(const QString& ledgerFolder, const QString& name, const Ledger& ledger)
{
    QDir().mkpath(ledgerFolder);
    if (!LedgerCodec::writeLedgerFile(ledgerFolder + u'/' + name + QStringLiteral(".plist"), ledger)) {
        std::fprintf(stderr, "cannot write the ledger file\n");
        std::exit(1);
    }
}

// "Today" for a generated ledger: the day after its last entry, so that the recent scopes
// hold records.
inline QDateTime dayAfterLast(const Ledger& ledger)
{
    return ledger.mainData.last().date().addDays(1);
}

// How many records each account takes part in, to pick the accounts to switch between.
inline QHash<QString, int> recordsPerAccount(const Ledger& ledger)
{
    QHash<QString, int> counts;
    for (const Record& record : ledger.mainData) {
        ++counts[record.account1];
        ++counts[record.account2];
    }
    return counts;
}

struct Accounts {
    QString busiest;
    QString quiet;  // the account with the fewest records that still has some
};

inline Accounts chooseAccounts(const Ledger& ledger)
{
    const QHash<QString, int> counts = recordsPerAccount(ledger);
    Accounts chosen;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (chosen.busiest.isEmpty() || it.value() > counts.value(chosen.busiest))
            chosen.busiest = it.key();
        if (chosen.quiet.isEmpty() || it.value() < counts.value(chosen.quiet))
            chosen.quiet = it.key();
    }
    std::printf("  busiest account %s (%d records), quiet account %s (%d records)\n", qPrintable(chosen.busiest),
                counts.value(chosen.busiest), qPrintable(chosen.quiet), counts.value(chosen.quiet));
    return chosen;
}

// The controller started on one generated ledger the way the program starts, with the
// window shown; everything it is handed lives here too.
class Session {
public:
    Session(const QString& ledgerFolder, const QString& preferencesFile, const QString& ledgerName,
            const QDateTime& now)
        : m_clock(now), m_settings(preferencesFile, QSettings::IniFormat)
    {
        m_settings.setValue(QStringLiteral("LastDataBase"), ledgerName);
        m_settings.sync();
        m_ledgerFile = ledgerFolder + u'/' + ledgerName + QStringLiteral(".plist");
        controller = std::make_unique<MyController>(
            MyController::Services::withBuiltInLedgers(&m_clock, &m_dialogs, &m_credentials, &m_settings));
        controller->init();
        controller->awakeFromNib();
        controller->applicationWillFinishLaunching();
        controller->showMainWindow();
        idle(300);  // the first exposure and layout of the window are not part of any action
    }

    ~Session() { controller.reset(); }  // the window goes before the services it uses

    template <typename T>
    T* widget(const char16_t* name) const
    {
        T* found = controller->mainWindow()->findChild<T*>(QString::fromUtf16(name));
        if (!found) {
            std::fprintf(stderr, "the main window has no widget named %s\n", qPrintable(QString::fromUtf16(name)));
            std::exit(1);
        }
        return found;
    }

    // The title names the open ledger: a ledger that failed to open would time nothing.
    void checkOpened(const QString& ledgerName) const
    {
        if (!controller->mainWindow()->windowTitle().contains(ledgerName)) {
            std::fprintf(stderr, "the window opened \"%s\" instead of %s\n",
                         qPrintable(controller->mainWindow()->windowTitle()), qPrintable(ledgerName));
            std::exit(1);
        }
    }

    const QString& ledgerFile() const { return m_ledgerFile; }
    QDateTime now() const { return m_clock.now(); }

    std::unique_ptr<MyController> controller;

private:
    FixedClock m_clock;
    DefaultAnswerDialogs m_dialogs;
    MemoryCredentialStore m_credentials;
    QSettings m_settings;
    QString m_ledgerFile;
};

// --- Results ----------------------------------------------------------------------------

struct Measurement {
    const char* action;
    int goal;  // what the benchmark checks the figures against
    int records;
    std::vector<double> ms;
    int lost = 0;  // tries that never showed their answer, so have no time
};

// The results in the order they were taken, with one action's rows for every size
// together, smaller ledger first.
using Results = std::deque<Measurement>;  // a deque: filling one row must not move the others

// One row per action and size; `verdict` fills the goal column of a measured row.
inline void printTable(const Results& results, int firstSize, const std::function<QString(const Measurement&)>& verdict)
{
    std::printf("\n%-30s | %7s | %9s | %9s | %s\n", "action", "records", "median ms", "worst ms", "goal");
    std::printf("%s\n", std::string(30 + 3 + 7 + 3 + 9 + 3 + 9 + 3 + 26, '-').c_str());
    for (const Measurement& first : results) {
        if (first.records != firstSize)
            continue;
        for (const Measurement& m : results) {
            if (std::strcmp(m.action, first.action) != 0)
                continue;
            if (m.ms.empty())  // e.g. no save ever finished writing
                std::printf("%-30s | %7d | %9s | %9s | %s\n", m.action, m.records, "-", "-", "not measured");
            else
                std::printf("%-30s | %7d | %9.2f | %9.2f | %s\n", m.action, m.records, median(m.ms), worst(m.ms),
                            qPrintable(verdict(m)));
        }
    }
}

}  // namespace bench
