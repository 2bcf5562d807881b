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

namespace {

// The contents' checksum, taken a block at a time so that a file is read through a small
// buffer: each block's hash seeds the next one's.
constexpr qsizetype kHashBlock = 1 << 20;

quint64 hashOf(QByteArrayView block, quint64 seed)
{
    return qHashBits(block.data(), size_t(block.size()), size_t(seed));
}

}  // namespace

FileStamp FileStamp::ofBytes(const QByteArray& contents, qint64 modifiedMs)
{
    quint64 hash = 0;
    for (qsizetype at = 0; at < contents.size(); at += kHashBlock)
        hash = hashOf(QByteArrayView(contents).sliced(at, qMin(kHashBlock, contents.size() - at)), hash);
    return {true, contents.size(), modifiedMs, hash};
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
    // Read a block at a time rather than mapped whole: a stamp is taken after every save,
    // and a mapping would count the whole file in the program's memory meanwhile.
    QByteArray block(kHashBlock, Qt::Uninitialized);
    quint64 hash = 0;
    qint64 size = 0;
    for (;;) {
        qint64 got = 0;
        while (got < kHashBlock) {
            const qint64 read = file.read(block.data() + got, kHashBlock - got);
            if (read <= 0)
                break;
            got += read;
        }
        if (got > 0)
            hash = hashOf(QByteArrayView(block).first(got), hash);
        size += got;
        if (got < kHashBlock)
            break;
    }
    return {true, size, modified, hash};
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
