// The reference server's connection threads: a job never waits while a thread could start
// for it, jobs beyond the limit wait their turn, and finishing runs every job queued.
#include "WorkerPool.h"

#include <QTest>

#include <condition_variable>
#include <mutex>

namespace {

// Jobs that hold their thread until released.
class Gate {
public:
    std::function<void()> job()
    {
        return [this] {
            std::unique_lock lock(m_mutex);
            ++m_inside;
            m_changed.notify_all();
            m_changed.wait(lock, [this] { return m_open; });
            --m_inside;
            ++m_done;
            m_changed.notify_all();
        };
    }
    // Waits (a bounded while) until `count` jobs are inside; returns how many are.
    int waitInside(int count)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait_for(lock, std::chrono::seconds(10), [&] { return m_inside >= count; });
        return m_inside;
    }
    void open()
    {
        const std::lock_guard lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }
    int done()
    {
        const std::lock_guard lock(m_mutex);
        return m_done;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_inside = 0;
    int m_done = 0;
    bool m_open = false;
};

}  // namespace

class TestWorkerPool final : public QObject {
    Q_OBJECT

private slots:
    void threadsUpToTheLimit()
    {
        Gate gate;
        WorkerPool pool(3);
        for (int i = 0; i < 5; ++i)
            pool.post(gate.job());
        // Three run at once although each holds its thread; the other two wait, and run
        // when finishing.
        QCOMPARE(gate.waitInside(3), 3);
        QTest::qWait(100);
        QCOMPARE(gate.waitInside(3), 3);
        gate.open();
        pool.finish();
        QCOMPARE(gate.done(), 5);
    }

    void jobsAfterFinishingRunAtOnce()
    {
        WorkerPool pool(2);
        pool.finish();
        bool ran = false;
        pool.post([&] { ran = true; });
        QVERIFY(ran);
    }
};

QTEST_GUILESS_MAIN(TestWorkerPool)
#include "tst_worker_pool.moc"
