#include "MappedFile.h"

#include <QFile>

#include <array>
#include <atomic>
#include <csignal>
#include <mutex>

#include <sys/mman.h>
#include <unistd.h>

namespace {

// Pages are given back and read ahead this many bytes at a time.
constexpr qint64 kStep = qint64(4) << 20;

// The mappings being read, for the handler of SIGBUS: a fault inside one of them means that
// its file was cut short.
struct Guarded {
    std::atomic<char*> begin{nullptr};
    std::atomic<size_t> length{0};
    std::atomic<bool> cut{false};
};
std::array<Guarded, 32> g_guarded;
std::atomic<long> g_pageSize{4096};
struct sigaction g_previous {};
std::mutex g_installing;
bool g_installed = false;

void onBusError(int signal, siginfo_t* info, void* context)
{
    char* const at = static_cast<char*>(info->si_addr);
    for (Guarded& guarded : g_guarded) {
        char* const begin = guarded.begin.load(std::memory_order_acquire);
        const size_t length = guarded.length.load(std::memory_order_relaxed);
        if (!begin || at < begin || at >= begin + length)
            continue;
        // Zeros in place of the missing pages, to the end of the mapping; the access then
        // runs again and reads them.
        char* const page = begin + (size_t(at - begin) & ~size_t(g_pageSize.load(std::memory_order_relaxed) - 1));
        if (mmap(page, size_t(begin + length - page), PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0)
            != MAP_FAILED) {
            guarded.cut.store(true, std::memory_order_relaxed);
            return;
        }
    }
    // Someone else's fault: for whoever was there before, or else as it would have been.
    if ((g_previous.sa_flags & SA_SIGINFO) && g_previous.sa_sigaction) {
        g_previous.sa_sigaction(signal, info, context);
    } else if (!(g_previous.sa_flags & SA_SIGINFO) && g_previous.sa_handler != SIG_DFL
               && g_previous.sa_handler != SIG_IGN) {
        g_previous.sa_handler(signal);
    } else {
        // The access runs again and ends the program with the default action.
        struct sigaction standard {};
        standard.sa_handler = SIG_DFL;
        sigemptyset(&standard.sa_mask);
        sigaction(SIGBUS, &standard, nullptr);
    }
}

// Whether the handler is in place: set up once, and never over a handler put there since
// (which might hand faults back to this one).
bool guard()
{
    const std::lock_guard lock(g_installing);
    struct sigaction current {};
    if (sigaction(SIGBUS, nullptr, &current) != 0)
        return false;
    if (g_installed)
        return (current.sa_flags & SA_SIGINFO) && current.sa_sigaction == onBusError;
    g_pageSize.store(sysconf(_SC_PAGESIZE));
    g_previous = current;
    struct sigaction mine {};
    mine.sa_sigaction = onBusError;
    mine.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESTART;
    sigemptyset(&mine.sa_mask);
    if (sigaction(SIGBUS, &mine, nullptr) != 0)
        return false;
    g_installed = true;
    return true;
}

int claimSlot(char* begin, size_t length)
{
    for (size_t i = 0; i < g_guarded.size(); ++i) {
        Guarded& guarded = g_guarded[i];
        // A length marks the slot taken; the handler looks at it once the start is there.
        size_t none = 0;
        if (guarded.length.compare_exchange_strong(none, length)) {
            guarded.cut.store(false);
            guarded.begin.store(begin, std::memory_order_release);
            return int(i);
        }
    }
    return -1;
}

}  // namespace

MappedFile::MappedFile(const QFile& file, qint64 size)
{
    const int fd = file.handle();
    if (fd < 0 || size <= 0 || !guard())
        return;
    const qint64 page = g_pageSize.load();
    const qint64 length = (size + page - 1) & ~(page - 1);
    void* memory = mmap(nullptr, size_t(length), PROT_READ, MAP_PRIVATE, fd, 0);
    if (memory == MAP_FAILED)
        return;
    m_slot = claimSlot(static_cast<char*>(memory), size_t(length));
    if (m_slot < 0) {
        munmap(memory, size_t(length));
        return;
    }
    m_data = static_cast<char*>(memory);
    m_size = size;
    m_length = length;
    advance(0);
}

MappedFile::~MappedFile()
{
    if (!m_data)
        return;
    Guarded& guarded = g_guarded[size_t(m_slot)];
    guarded.begin.store(nullptr, std::memory_order_release);
    munmap(m_data, size_t(m_length));
    guarded.length.store(0);
}

bool MappedFile::cut() const
{
    return m_data && g_guarded[size_t(m_slot)].cut.load(std::memory_order_relaxed);
}

void MappedFile::advance(qint64 offset)
{
    const qint64 page = g_pageSize.load(std::memory_order_relaxed);
    // Behind: the pages wholly passed. (They stay in the system's cache of the file.)
    if (const qint64 upTo = offset & ~(page - 1); upTo > m_released) {
        madvise(m_data + m_released, size_t(upTo - m_released), MADV_DONTNEED);
        m_released = upTo;
    }
    // Ahead: the next pages mapped in one call rather than a fault at a time. A file cut
    // short only makes this fail; the guard takes care of the reading.
    const qint64 until = std::min(m_length, offset + 2 * kStep);
    if (until > m_readAhead) {
        const qint64 from = std::max(m_readAhead, offset & ~(page - 1));
        if (madvise(m_data + from, size_t(until - from), MADV_POPULATE_READ) != 0)
            madvise(m_data + from, size_t(until - from), MADV_WILLNEED);
        m_readAhead = until;
    }
    m_next = offset + kStep;
}
