/*
 * Opens a path for reading only if it leads to a regular file within the size limit. The path's
 * status is judged first; then the descriptor is opened and judged again by the same rules, since
 * what lies at the path can change between the two calls. A descriptor that passes is handed to
 * the caller's QFile, and on every failure after the open it is closed here.
 */
#include "regular_file.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace RegularFile {

namespace {

Problem judge(const struct stat& status, qint64 maxSize)
{
    if (S_ISDIR(status.st_mode))
        return Problem::CannotOpen;  // the open says why
    if (!S_ISREG(status.st_mode))
        return Problem::NotAFile;
    // A size equal to the limit passes: with a limit of 1000, a file of 1000 bytes gives None and
    // one of 1001 gives TooLarge.
    return qint64(status.st_size) > maxSize ? Problem::TooLarge : Problem::None;
}

QString describe(Problem problem, qint64 maxSize)
{
    if (problem == Problem::NotAFile)
        return QStringLiteral("not a regular file (a FIFO, a socket or a device)");
    return maxSize == MaxSize ? QStringLiteral("the file is larger than %1").arg(MaxSizeText)
                              : QStringLiteral("the file is larger than %1 bytes").arg(maxSize);
}

}  // namespace

Problem check(const QString& path, qint64 maxSize)
{
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return Problem::CannotOpen;
    return judge(status, maxSize);
}

Problem open(QFile& file, const QString& path, qint64 maxSize, QString* error)
{
    const auto fail = [error, maxSize](Problem problem, const QString& reason = {}) {
        if (error)
            *error = reason.isEmpty() ? describe(problem, maxSize) : reason;
        return problem;
    };
    if (path.startsWith(u':')) {
        // Compiled into the program: nothing of the file system.
        file.setFileName(path);
        return file.open(QIODevice::ReadOnly) ? Problem::None : fail(Problem::CannotOpen, file.errorString());
    }
    // CannotOpen is let through on purpose: the open below then fails by itself and its errno
    // gives the exact reason.
    if (const Problem before = check(path, maxSize); before == Problem::NotAFile || before == Problem::TooLarge)
        return fail(before);
    // Non-blocking, in case a FIFO took the file's place since: a regular file reads the
    // same either way.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return fail(Problem::CannotOpen, QString::fromLocal8Bit(std::strerror(errno)));
    struct stat status {};
    const Problem opened = ::fstat(fd, &status) == 0 ? judge(status, maxSize) : Problem::CannotOpen;
    if (opened == Problem::NotAFile || opened == Problem::TooLarge) {
        ::close(fd);
        return fail(opened);
    }
    if (opened == Problem::CannotOpen) {
        // The reason is taken before close(), which may overwrite errno. A folder can be opened
        // read-only without an error, so EISDIR is supplied for it; when fstat() failed, the
        // zeroed status is no folder and errno is used.
        const int reason = S_ISDIR(status.st_mode) ? EISDIR : errno;
        ::close(fd);
        return fail(Problem::CannotOpen, QString::fromLocal8Bit(std::strerror(reason)));
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    file.setFileName(path);
    if (!file.open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return fail(Problem::CannotOpen, file.errorString());
    }
    return Problem::None;
}

}  // namespace RegularFile
