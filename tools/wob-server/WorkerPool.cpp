#include "WorkerPool.h"

#include <algorithm>
#include <system_error>

WorkerPool::WorkerPool(std::size_t maxThreads) : m_maxThreads(std::max<std::size_t>(maxThreads, 1)) {}

WorkerPool::~WorkerPool()
{
    finish();
}

void WorkerPool::post(std::function<void()> job)
{
    bool queued = false;
    {
        const std::lock_guard lock(m_mutex);
        if (!m_finishing) {
            m_jobs.push_back(std::move(job));
            // A waiting thread may already be woken for an earlier job: start one more only
            // when the jobs outnumber the threads that wait.
            if (m_jobs.size() > m_waiting && m_threads.size() < m_maxThreads) {
                try {
                    m_threads.emplace_back([this] { work(); });
                } catch (const std::system_error&) {
                    // Out of threads: the job waits for one of those running, if any.
                    if (m_threads.empty())
                        throw;
                }
            }
            queued = true;
        }
    }
    if (queued)
        m_wake.notify_one();
    else
        job();  // the pool has finished: the caller runs it
}

void WorkerPool::finish()
{
    std::vector<std::thread> threads;
    {
        const std::lock_guard lock(m_mutex);
        m_finishing = true;
        threads.swap(m_threads);
    }
    m_wake.notify_all();
    // The threads run every job queued before they end.
    for (std::thread& thread : threads)
        thread.join();
}

void WorkerPool::work()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        ++m_waiting;
        m_wake.wait(lock, [this] { return !m_jobs.empty() || m_finishing; });
        --m_waiting;
        if (m_jobs.empty())
            return;  // finishing, and nothing left
        std::function<void()> job = std::move(m_jobs.front());
        m_jobs.pop_front();
        lock.unlock();
        job();
        lock.lock();
    }
}
