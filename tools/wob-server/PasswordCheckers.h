#pragma once

#include <QByteArray>
#include <QString>

#include <sys/types.h>

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

// Argon2id checks of passwords, on helper processes of their own: `count` copies of the
// server program run with kCheckerArgument, each checking one password at a time.
//
// Processes, not threads: every check maps and unmaps 64 MiB, and in one process the
// threads doing that stall one another on its address space. Measured on 15 cores, eight
// threads checked two to three times as many passwords a second as one, eight processes
// five to six times.
class PasswordCheckers final {
public:
    static constexpr const char* kCheckerArgument = "--check-passwords";

    PasswordCheckers(const QString& program, std::size_t count);
    ~PasswordCheckers();
    Q_DISABLE_COPY_MOVE(PasswordCheckers)

    // Whether every helper started.
    bool isValid() const { return m_valid; }
    // Whether `password` is the one `hash` (a crypto_pwhash_str string) was made of. Waits
    // for a free helper; a helper that has gone is started again.
    bool check(const QByteArray& hash, const std::string& password);

    // The helper's side: answers the requests on standard input until it closes.
    static int serveChecks();

private:
    struct Checker {
        pid_t process = -1;
        int socket = -1;
    };

    bool start(Checker& checker) const;
    static void stop(Checker& checker);
    static bool ask(const Checker& checker, const QByteArray& hash, const std::string& password, bool& match);

    const QByteArray m_program;
    std::mutex m_mutex;
    std::condition_variable m_freed;
    std::vector<Checker> m_free;
    std::vector<Checker> m_all;
    bool m_valid = true;
};
