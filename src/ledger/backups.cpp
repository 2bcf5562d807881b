#include "backups.h"

#include "private_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Backups {

namespace {

// Names are written and read back with this format, so the pattern in timeOfName must change with
// it; otherwise existing backups drop out of the list and are never thinned out.
const QString TimeFormat = QStringLiteral("yyyyMMdd-HHmmss");

// "20261218-093015.plist.bak", or "20261218-093015-2.plist.bak" for a second backup in
// the same second.
std::optional<QDateTime> timeOfName(const QString& fileName)
{
    static const QRegularExpression pattern(QStringLiteral("^(\\d{8}-\\d{6})(?:-(\\d+))?\\.plist\\.bak$"));
    const QRegularExpressionMatch match = pattern.match(fileName);
    if (!match.hasMatch())
        return std::nullopt;
    const QDateTime time = QDateTime::fromString(match.captured(1), TimeFormat);
    // The pattern checks only the digits' layout: "20261318-093015" matches it, but month 13 gives
    // no valid time.
    if (!time.isValid())
        return std::nullopt;
    return time;
}

bool sameContents(const QString& a, const QString& b)
{
    QFile first(a);
    QFile second(b);
    if (!first.open(QIODevice::ReadOnly) || !second.open(QIODevice::ReadOnly))
        return false;
    constexpr qint64 kChunk = 1 << 20;
    // Going on while either file has data left catches a file that merely begins like the other:
    // one read then comes back shorter.
    while (!first.atEnd() || !second.atEnd()) {
        if (first.read(kChunk) != second.read(kChunk))
            return false;
    }
    return true;
}

// Whether the two names are one file on disk (a backup that is a link to it).
bool sameFile(const QString& a, const QString& b)
{
    struct stat first {
    }, second{};
    return ::stat(QFile::encodeName(a).constData(), &first) == 0
        && ::stat(QFile::encodeName(b).constData(), &second) == 0 && first.st_dev == second.st_dev
        && first.st_ino == second.st_ino;
}

// Gives `file` the further name `target`: no copy, no room on the disk, no time. The save
// that follows renames the new file over the old name, and the old contents then live on
// under the backup's name alone. A link to a symbolic link's target, not to the link.
bool link(const QString& file, const QString& target)
{
    return ::linkat(AT_FDCWD, QFile::encodeName(file).constData(), AT_FDCWD, QFile::encodeName(target).constData(),
                    AT_SYMLINK_FOLLOW)
        == 0;
}

}  // namespace

QString folderFor(const QString& ledgerFolder, const QString& ledgerName)
{
    return ledgerFolder + u'/' + FolderName + u'/' + ledgerName;
}

QList<Entry> list(const QString& ledgerFolder, const QString& ledgerName)
{
    QList<Entry> entries;
    const QFileInfoList files = QDir(folderFor(ledgerFolder, ledgerName)).entryInfoList(QDir::Files | QDir::Hidden);
    for (const QFileInfo& info : files) {
        if (const std::optional<QDateTime> time = timeOfName(info.fileName()))
            entries.append({info.filePath(), *time, info.lastModified(), info.size()});
    }
    // Names sort as their times do, and a "-2" after the same second comes later.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.time != b.time)
            return a.time > b.time;
        // Within one second the longer name is the later one, so "-10" comes before "-9", which
        // comparing the text alone would reverse.
        return a.path.size() != b.path.size() ? a.path.size() > b.path.size() : a.path > b.path;
    });
    return entries;
}

QList<qsizetype> toRemove(const QList<QDateTime>& newestFirst, const QDateTime& now)
{
    QList<qsizetype> removed;
    // Today counts as one of the days: with 30 days, 30 June reaches back to 1 June.
    const QDate firstDailyDay = now.date().addDays(-(KeepDaily - 1));
    QSet<QDate> daysKept;
    for (qsizetype i = 0; i < newestFirst.size(); ++i) {
        const QDate day = newestFirst.at(i).date();
        // Depends on the newest-first order: the first backup met for a day is that day's newest.
        // Days are also marked for the newest 20, so a 21st backup from a day already seen goes,
        // while one from another recent day stays.
        const bool daily = day >= firstDailyDay && !daysKept.contains(day);
        if (daily)
            daysKept.insert(day);
        if (i >= KeepNewest && !daily)
            removed.append(i);
    }
    return removed;
}

QString keep(const QString& ledgerFolder, const QString& ledgerName, const QString& file, const QDateTime& now,
             QString* error)
{
    const QString folder = folderFor(ledgerFolder, ledgerName);
    if (!PrivateFiles::makeFolder(folder)) {
        if (error)
            *error = QStringLiteral("cannot create the folder %1").arg(folder);
        return {};
    }
    // A file kept a moment ago (a command keeps one before it starts, then the save
    // keeps the same file) is not kept twice: it is the same file, or a copy that carries
    // its file's time.
    const QFileInfo current(file);
    const QList<Entry> earlier = list(ledgerFolder, ledgerName);
    if (!earlier.isEmpty()
        && (sameFile(earlier.constFirst().path, file)
            || (earlier.constFirst().size == current.size() && earlier.constFirst().written == current.lastModified()
                && sameContents(earlier.constFirst().path, file))))
        return earlier.constFirst().path;
    const QString stem = folder + u'/' + now.toString(TimeFormat);
    QString target = stem + Suffix;
    for (int i = 2; QFileInfo::exists(target); ++i)
        target = stem + u'-' + QString::number(i) + Suffix;
    // A link where the file system has them; a copy where it has not (some synchronised
    // and network folders), or where the backups are on another disk.
    if (!link(file, target)) {
        QFile source(file);
        if (!source.copy(target)) {
            if (error)
                *error = source.errorString();
            return {};
        }
        // The copy carries the time its contents were written, which is what a list of
        // versions shows. (A link is the file itself: touching it would touch the ledger.)
        QFile copy(target);
        if (copy.open(QIODevice::ReadWrite))
            copy.setFileTime(current.lastModified(), QFileDevice::FileModificationTime);
    }

    // The backups hold what the ledger holds: for the owner only, those of earlier versions
    // of the program too. A link shares the mode of the ledger it was made from.
    PrivateFiles::narrow(ledgerFolder + u'/' + FolderName);
    PrivateFiles::narrow(folder);
    const QList<Entry> entries = list(ledgerFolder, ledgerName);
    for (const Entry& entry : entries)
        PrivateFiles::narrow(entry.path);
    QList<QDateTime> times;
    times.reserve(entries.size());
    for (const Entry& entry : entries)
        times.append(entry.time);
    for (const qsizetype i : toRemove(times, now))
        QFile::remove(entries.at(i).path);
    return target;
}

}  // namespace Backups
