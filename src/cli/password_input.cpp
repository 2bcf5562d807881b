/*
 * Turns a password into the key of an encrypted ledger. The file's header is read first, so an
 * unreadable file or unknown key parameters end the call before a password is asked for. The
 * password line then comes from the given descriptor or from the terminal, both through the same
 * line reader, and goes with the header's parameters into the key derivation. Failures give a null
 * key and put the reason in `error`, which must point to a string.
 */
#include "password_input.h"

#include "ledger/encrypted_file.h"
#include "ledger/regular_file.h"

#include <QByteArray>
#include <QFile>
#include <QScopeGuard>

#include <sodium.h>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace PasswordInput {

namespace {

// Far longer than any password; a descriptor that never ends is not read forever.
constexpr qsizetype kMaxLength = 4096;

// The first line that `fd` gives, without its line break; nothing when it failed.
bool readLine(int fd, QByteArray& line)
{
    line.clear();
    char c = 0;
    while (line.size() < kMaxLength) {
        // One byte at a time, so that nothing after the line break is taken from a descriptor its
        // owner may go on reading.
        const ssize_t got = ::read(fd, &c, 1);
        if (got < 0 && errno == EINTR)
            continue;
        // The end of the input also ends the line, so a password without a line break is accepted;
        // an error returns false and leaves the reason in errno.
        if (got <= 0)
            return got == 0;
        if (c == '\n')
            break;
        line.append(c);
    }
    if (line.endsWith('\r'))
        line.chop(1);
    return true;
}

void say(int fd, const QByteArray& text)
{
    [[maybe_unused]] const ssize_t written = ::write(fd, text.constData(), size_t(text.size()));
}

// Asks on the terminal, with echo off for the answer, and puts the terminal back as it was.
bool askTerminal(const QString& path, QByteArray& line, QString* error)
{
    // The terminal is opened by name, so the question still works when standard input and output
    // are redirected.
    const int tty = ::open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY);
    if (tty < 0) {
        *error = QStringLiteral("%1 is encrypted: give its password on a terminal or with --password-fd N").arg(path);
        return false;
    }
    const auto closeTty = qScopeGuard([tty] { ::close(tty); });
    termios before{};
    const bool terminal = ::tcgetattr(tty, &before) == 0;
    if (terminal) {
        termios quiet = before;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        // With ECHO off, ECHONL still shows the line break the user types, so later output starts
        // on a new line.
        quiet.c_lflag |= ECHONL;
        ::tcsetattr(tty, TCSAFLUSH, &quiet);
    }
    say(tty, QStringLiteral("Password for %1: ").arg(path).toLocal8Bit());
    const bool read = readLine(tty, line);
    if (terminal)
        ::tcsetattr(tty, TCSAFLUSH, &before);
    if (!read)
        *error = QString::fromLocal8Bit(std::strerror(errno));
    return read;
}

}  // namespace

std::shared_ptr<const LedgerKey> keyFor(const QString& path, int fd, QString* error)
{
    QFile file;
    if (RegularFile::open(file, path, RegularFile::MaxSize, error) != RegularFile::Problem::None)
        return nullptr;
    const std::optional<LedgerKey::Params> params = EncryptedFile::paramsOf(file.read(256));
    if (!params || !LedgerKey::acceptable(*params)) {
        *error = QStringLiteral("%1 is encrypted in a form this version does not know").arg(path);
        return nullptr;
    }
    QByteArray line;
    // Holds `line` by reference, so whichever return is taken clears what was read by then.
    const auto wipe = qScopeGuard([&line] { sodium_memzero(line.data(), size_t(line.size())); });
    if (fd >= 0) {
        if (!readLine(fd, line)) {
            *error = QStringLiteral("cannot read the password from descriptor %1: %2")
                         .arg(fd)
                         .arg(QString::fromLocal8Bit(std::strerror(errno)));
            return nullptr;
        }
    } else if (!askTerminal(path, line, error)) {
        return nullptr;
    }
    QString password = QString::fromUtf8(line);
    std::shared_ptr<const LedgerKey> key = LedgerKey::derive(password, *params);
    password.fill(u'\0');
    if (!key)
        *error = QStringLiteral("not enough memory to make the key");
    return key;
}

}  // namespace PasswordInput
