#include "private_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <mutex>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace PrivateFiles {

namespace {

constexpr mode_t kOthers = S_IRWXG | S_IRWXO;

// The umask is the process's, shared by its threads: one change at a time, so that each
// puts back what it found.
std::mutex& umaskLock()
{
    static std::mutex lock;
    return lock;
}

// For its lifetime, files and folders are created without any access for others.
class OwnerOnlyUmask final {
public:
    OwnerOnlyUmask() : m_guard(umaskLock()), m_before(::umask(kOthers)) {}
    ~OwnerOnlyUmask() { ::umask(m_before); }
    OwnerOnlyUmask(const OwnerOnlyUmask&) = delete;
    OwnerOnlyUmask& operator=(const OwnerOnlyUmask&) = delete;

private:
    std::lock_guard<std::mutex> m_guard;
    mode_t m_before;
};

bool statusOf(const QString& path, struct stat* status)
{
    return ::stat(QFile::encodeName(path).constData(), status) == 0;
}

}  // namespace

bool isShared(const QString& path)
{
    struct stat status {};
    return statusOf(path, &status) && (status.st_mode & kOthers) != 0;
}

bool narrow(const QString& path)
{
    struct stat status {};
    if (!statusOf(path, &status) || (status.st_mode & kOthers) == 0)
        return false;
    if (::chmod(QFile::encodeName(path).constData(), status.st_mode & 07700) != 0)
        return false;
    qWarning("%s could be read by other users; now only by its owner", qUtf8Printable(path));
    return true;
}

bool open(QSaveFile& file, QIODevice::OpenMode mode, bool* narrowed)
{
    const bool shared = isShared(file.fileName());
    {
        const OwnerOnlyUmask ownerOnly;
        if (!file.open(mode))
            return false;
    }
    // QSaveFile gives the new file the mode of the one it replaces.
    if (shared) {
        file.setPermissions(FileMode);
        qWarning("%s could be read by other users; now only by its owner", qUtf8Printable(file.fileName()));
    }
    if (narrowed)
        *narrowed = shared;
    return true;
}

bool makeFolder(const QString& path)
{
    if (QFileInfo(path).isDir())
        return true;
    const OwnerOnlyUmask ownerOnly;
    return QDir().mkpath(path);
}

bool prepare(const QString& path)
{
    makeFolder(QFileInfo(path).absolutePath());
    const OwnerOnlyUmask ownerOnly;
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::close(fd);
        return false;
    }
    return narrow(path);
}

}  // namespace PrivateFiles
