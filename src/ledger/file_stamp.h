#pragma once

#include <QString>
#include <QtGlobal>

// What a file looked like at one moment: enough to tell later whether somebody else (a
// synchronisation tool, a second computer, the user in a file manager) changed it.
struct FileStamp {
    bool exists = false;
    qint64 size = 0;
    qint64 modifiedMs = 0;  // modification time, milliseconds since the epoch
    quint64 hash = 0;  // of the contents; a quick checksum, not a secure one

    // Reads the whole file. A file that cannot be read counts as missing.
    static FileStamp of(const QString& path);
    static FileStamp ofBytes(const QByteArray& contents, qint64 modifiedMs);
};

// How the file on disk compares with the stamp taken when it was last read or written.
enum class DiskChange {
    None,
    Changed,  // other contents
    Deleted,  // it was there and is gone
    Created,  // it was not there and now is
};

// Size and modification time are looked at first; the contents are read only when those
// differ, so that a file touched without being changed (some tools rewrite what they
// synchronised) is not reported. `now`, when given, receives the stamp of the file as it
// is now.
DiskChange compareWithDisk(const QString& path, const FileStamp& known, FileStamp* now = nullptr);
