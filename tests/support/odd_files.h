#pragma once

// Things that can sit where a ledger file is expected: made for the tests that check
// that none of them is opened for reading or read whole.

#include "ledger/regular_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <cstring>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace OddFiles {

// "fifo", "socket", "device" (a link to /dev/zero, which never ends) or "oversized" (a
// sparse file one byte over the limit, which takes no room on the disk). False when it
// could not be made.
inline bool make(const QString& kind, const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QByteArray native = QFile::encodeName(path);
    if (kind == u"fifo")
        return ::mkfifo(native.constData(), 0600) == 0;
    if (kind == u"device")
        return QFile::link(QStringLiteral("/dev/zero"), path);
    if (kind == u"oversized") {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.resize(RegularFile::MaxSize + 1);
    }
    if (kind == u"socket") {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (size_t(native.size()) >= sizeof address.sun_path)
            return false;
        std::memcpy(address.sun_path, native.constData(), size_t(native.size()));
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        const bool bound = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        if (fd >= 0)
            ::close(fd);  // the socket file stays
        return bound;
    }
    return false;
}

}  // namespace OddFiles
