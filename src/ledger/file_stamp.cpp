#include "file_stamp.h"

#include "regular_file.h"

#include <QFile>
#include <QFileInfo>
#include <QHashFunctions>

namespace {

qint64 modificationTime(const QFileInfo& info)
{
    return info.lastModified().toMSecsSinceEpoch();
}

}  // namespace

FileStamp FileStamp::ofBytes(const QByteArray& contents, qint64 modifiedMs)
{
    return {true, contents.size(), modifiedMs, qHashBits(contents.constData(), size_t(contents.size()), 0)};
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
    // are at hand and nothing is copied.
    const qint64 size = file.size();
    if (size > 0) {
        if (const uchar* data = file.map(0, size)) {
            const FileStamp stamp{true, size, modified, qHashBits(data, size_t(size), 0)};
            file.unmap(const_cast<uchar*>(data));
            return stamp;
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
