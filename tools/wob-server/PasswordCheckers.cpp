#include "PasswordCheckers.h"

#include <QFile>

#include <sodium.h>

#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>

extern char** environ;

namespace {

// A request is the two lengths, then the hash and the password; the answer is one byte.
struct Lengths {
    std::uint32_t hash;
    std::uint32_t password;
};
constexpr std::uint32_t kMaxHashBytes = 1024;
constexpr std::uint32_t kMaxPasswordBytes = 1024 * 1024;
constexpr char kMatch = '1';
constexpr char kNoMatch = '0';

bool sendAll(int socket, const void* data, std::size_t size)
{
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        // MSG_NOSIGNAL: a helper that has gone is an error here, not the end of the server.
        const ssize_t sent = ::send(socket, bytes, size, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return false;
        bytes += sent;
        size -= std::size_t(sent);
    }
    return true;
}

bool readAll(int fd, void* data, std::size_t size)
{
    char* bytes = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t got = ::read(fd, bytes, size);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        bytes += got;
        size -= std::size_t(got);
    }
    return true;
}

}  // namespace

PasswordCheckers::PasswordCheckers(const QString& program, std::size_t count) : m_program(QFile::encodeName(program))
{
    for (std::size_t i = 0; i < std::max<std::size_t>(count, 1); ++i) {
        Checker checker;
        m_valid = start(checker) && m_valid;
        m_free.push_back(checker);
    }
}

PasswordCheckers::~PasswordCheckers()
{
    const std::lock_guard lock(m_mutex);
    for (Checker& checker : m_free)
        stop(checker);
}

bool PasswordCheckers::check(const QByteArray& hash, const std::string& password)
{
    Checker checker;
    {
        std::unique_lock lock(m_mutex);
        m_freed.wait(lock, [this] { return !m_free.empty(); });
        checker = m_free.back();
        m_free.pop_back();
    }
    bool match = false;
    bool answered = checker.socket >= 0 && ask(checker, hash, password, match);
    if (!answered) {
        // The helper has gone (killed, say): a new one takes its place.
        stop(checker);
        answered = start(checker) && ask(checker, hash, password, match);
    }
    {
        const std::lock_guard lock(m_mutex);
        m_free.push_back(checker);
    }
    m_freed.notify_one();
    return answered && match;
}

bool PasswordCheckers::start(Checker& checker) const
{
    int sockets[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets) != 0)
        return false;
    // The helper's end becomes its standard input and output. No other descriptor of the
    // server reaches the helper: a client's connection that the helper held too would stay
    // open when the server closes it, and the listening socket would outlive the server.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, sockets[1], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, sockets[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    char* const arguments[] = {const_cast<char*>(m_program.constData()), const_cast<char*>(kCheckerArgument), nullptr};
    pid_t process = -1;
    const int failed = posix_spawn(&process, m_program.constData(), &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(sockets[1]);
    if (failed != 0) {
        ::close(sockets[0]);
        return false;
    }
    checker.process = process;
    checker.socket = sockets[0];
    return true;
}

void PasswordCheckers::stop(Checker& checker)
{
    if (checker.socket >= 0)
        ::close(checker.socket);
    if (checker.process > 0) {
        // A helper keeps nothing: it may go at once, whatever it was doing.
        ::kill(checker.process, SIGKILL);
        while (::waitpid(checker.process, nullptr, 0) < 0 && errno == EINTR) {}
    }
    checker = Checker{};
}

bool PasswordCheckers::ask(const Checker& checker, const QByteArray& hash, const std::string& password, bool& match)
{
    const Lengths lengths{std::uint32_t(hash.size()), std::uint32_t(password.size())};
    char answer = 0;
    if (!sendAll(checker.socket, &lengths, sizeof lengths) || !sendAll(checker.socket, hash.constData(), lengths.hash)
        || !sendAll(checker.socket, password.data(), lengths.password) || !readAll(checker.socket, &answer, 1))
        return false;
    match = answer == kMatch;
    return true;
}

int PasswordCheckers::serveChecks()
{
    if (sodium_init() < 0)
        return 1;
    std::string hash;
    std::string password;
    for (;;) {
        Lengths lengths{};
        if (!readAll(STDIN_FILENO, &lengths, sizeof lengths))
            return 0;  // the server has gone
        if (lengths.hash > kMaxHashBytes || lengths.password > kMaxPasswordBytes)
            return 1;
        hash.resize(lengths.hash);
        password.resize(lengths.password);
        if (!readAll(STDIN_FILENO, hash.data(), hash.size())
            || !readAll(STDIN_FILENO, password.data(), password.size()))
            return 0;
        const bool match = crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
        const char answer = match ? kMatch : kNoMatch;
        if (::write(STDOUT_FILENO, &answer, 1) != 1)
            return 0;
    }
}
