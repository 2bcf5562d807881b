#pragma once

// Small file systems of the test's own, to fill up: the process moves into a mount
// namespace of its own (with a user namespace where it is not root), so its mounts are
// seen by nobody else and vanish with it. Call enter() first thing in main(), while the
// process has a single thread.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace PrivateMount {

// Why mounts cannot be made here; empty once enter() succeeded.
inline QString& unavailable()
{
    static QString reason = QStringLiteral("enter() was not called");
    return reason;
}

namespace detail {
inline bool writeTo(const char* path, const QByteArray& text)
{
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, text.constData(), size_t(text.size())) == text.size();
    ::close(fd);
    return written;
}
}  // namespace detail

inline void enter()
{
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    if (uid == 0) {
        if (::unshare(CLONE_NEWNS) != 0) {
            unavailable() = QStringLiteral("no mount namespace: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
            return;
        }
    } else {
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
            unavailable() = QStringLiteral("no user namespace: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
            return;
        }
        // The same user inside as outside.
        detail::writeTo("/proc/self/setgroups", "deny");
        if (!detail::writeTo("/proc/self/uid_map", QByteArray::number(uid) + ' ' + QByteArray::number(uid) + " 1")
            || !detail::writeTo("/proc/self/gid_map", QByteArray::number(gid) + ' ' + QByteArray::number(gid) + " 1")) {
            unavailable() = QStringLiteral("cannot map the user into its namespace");
            return;
        }
    }
    // Nothing mounted here travels back to the system's own namespace.
    if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        unavailable() =
            QStringLiteral("cannot make the mounts private: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    unavailable().clear();
}

// Mounts a tmpfs of `bytes` at the folder `path`; the system's reason when it could not.
inline QString mountTmpfs(const QString& path, qint64 bytes)
{
    if (!unavailable().isEmpty())
        return unavailable();
    const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0700";
    if (::mount("tmpfs", QFile::encodeName(path).constData(), "tmpfs", 0, options.constData()) != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    return {};
}

inline void unmount(const QString& path)
{
    ::umount2(QFile::encodeName(path).constData(), MNT_DETACH);
}

}  // namespace PrivateMount
