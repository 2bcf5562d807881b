#pragma once

// What the window benchmarks share: the services the controller is started with, and
// waiting for the window to have nothing left to do.
#include "app/CredentialStore.h"
#include "app/MyController.h"
#include "shell/Dialogs.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHash>
#include <QMainWindow>
#include <QTimer>

#include <algorithm>
#include <cstdio>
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

}  // namespace bench
