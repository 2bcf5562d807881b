#pragma once

// What the benchmark's own process holds, read from /proc/self.

#include <QByteArray>
#include <QFile>

// A line of /proc/self/status ("VmRSS", "VmHWM"), in kilobytes; -1 when it cannot be read.
inline long statusKilobytes(const char* name)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly | QIODevice::Text))
        return -1;
    const QByteArray prefix = QByteArray(name) + ':';
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

// Starts the peak over from what the process holds now, so that a peak read later is the
// one of what came after; false where the system cannot.
inline bool resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}
