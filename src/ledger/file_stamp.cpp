#include "file_stamp.h"

#include "MappedFile.h"
#include "regular_file.h"

#include <QFile>
#include <QFileInfo>
#include <QHashFunctions>

#include <algorithm>

namespace {

qint64 modificationTime(const QFileInfo& info)
{
    return info.lastModified().toMSecsSinceEpoch();
}

// The checksum of the contents, a few megabytes at a time: `passed` hears where it has come
// to, so that a mapped file's pages can go as soon as they were looked at.
template <typename Passed>
quint64 contentHash(const char* data, qint64 size, Passed passed)
{
    constexpr qint64 kPiece = qint64(4) << 20;
    size_t hash = 0;
    for (qint64 at = 0; at < size; at += kPiece) {
        hash = qHashBits(data + at, size_t(std::min(kPiece, size - at)), hash);
        passed(data + std::min(at + kPiece, size));
    }
    return hash;
}

}  // namespace

FileStamp FileStamp::ofBytes(const QByteArray& contents, qint64 modifiedMs)
{
    return {true, contents.size(), modifiedMs, contentHash(contents.constData(), contents.size(), [](const char*) {})};
}

FileStamp FileStamp::of(const QString& path)
{
    QFile file;
    const QFileInfo info(path);
    // Neither a FIFO, which would block, nor a file too large to be read is opened.
    if (RegularFile::open(file, path) != RegularFile::Problem::None) {
        // There, but not readable: its contents are unknown, so it never matches a stamp
        // taken from contents.
        if (!info.isFile())
            return {};
        return {true, info.size(), modificationTime(info), 0};
    }
    const qint64 modified = modificationTime(info);
    // Mapped rather than read: the file was usually just read or written, so its pages
    // are at hand and nothing is copied; and they are given back as the hash goes, so a
    // large ledger is never all in memory for it.
    const qint64 size = file.size();
    if (size > 0) {
        if (MappedFile mapped(file, size); !mapped.isNull()) {
            const quint64 hash = contentHash(mapped.data(), size, [&mapped](const char* at) { mapped.passed(at); });
            // A file cut short meanwhile holds contents other than any that can be known.
            return {true, size, modified, mapped.cut() ? ~hash : hash};
        }
    }
    return ofBytes(file.readAll(), modified);
}

DiskChange compareWithDisk(const QString& path, const FileStamp& known, FileStamp* now)
{
    // Something that is not a file (a folder put there) is no other version of the
    // ledger; writing over it fails on its own.
    const QFileInfo info(path);
    if (!info.isFile()) {
        if (now)
            *now = {};
        return known.exists ? DiskChange::Deleted : DiskChange::None;
    }
    if (known.exists && info.size() == known.size && modificationTime(info) == known.modifiedMs) {
        if (now)
            *now = known;
        return DiskChange::None;
    }
    const FileStamp current = FileStamp::of(path);
    if (now)
        *now = current;
    if (!known.exists)
        return current.exists ? DiskChange::Created : DiskChange::None;
    if (!current.exists)
        return DiskChange::Deleted;
    return current.size == known.size && current.hash == known.hash ? DiskChange::None : DiskChange::Changed;
}
