#pragma once

#include <QtGlobal>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// Threads that run jobs in the order they were posted. A thread starts when a job finds
// none waiting, up to `maxThreads`; beyond that, jobs wait their turn. Threads stay until
// finish(), which runs what is queued and joins them.
class WorkerPool final {
public:
    explicit WorkerPool(std::size_t maxThreads);
    ~WorkerPool();
    Q_DISABLE_COPY_MOVE(WorkerPool)

    void post(std::function<void()> job);

    void finish();

private:
    void work();

    const std::size_t m_maxThreads;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_jobs;
    std::vector<std::thread> m_threads;
    std::size_t m_waiting = 0;  // threads waiting for a job
    bool m_finishing = false;
};
