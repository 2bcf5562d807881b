#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

// Earlier versions of each ledger file, kept before every save in
// "<ledger folder>/.backups/<ledger name>/yyyyMMdd-HHmmss.plist.bak". The folder's name
// starts with a dot, so the search for ledgers never descends into it.
namespace Backups {

inline const QString FolderName = QStringLiteral(".backups");
inline const QString Suffix = QStringLiteral(".plist.bak");
// How many of the newest backups are always kept, and for how many days back the newest
// backup of each day is kept as well.
constexpr int KeepNewest = 20;
constexpr int KeepDaily = 30;

struct Entry {
    QString path;
    QDateTime time;  // when it was replaced, from the file name
    QDateTime written;  // when the version it holds was written
    qint64 size = 0;
};

QString folderFor(const QString& ledgerFolder, const QString& ledgerName);

// The backups of a ledger, newest first. Files whose names this program did not give are
// left out (and never removed).
QList<Entry> list(const QString& ledgerFolder, const QString& ledgerName);

// Keeps `file` in the ledger's backup folder under the moment `now`, then removes the
// backups the rules no longer keep. The backup is a hard link to the file, which the next
// save replaces by a rename, so it takes no room and no time; where no link can be made it
// is a copy. Returns the backup's path, or an empty text and `error` (the system's reason,
// in English) when neither could be made.
QString keep(const QString& ledgerFolder, const QString& ledgerName, const QString& file, const QDateTime& now,
             QString* error = nullptr);

// Of backups taken at `newestFirst`, the indexes that the rules no longer keep at `now`:
// the newest KeepNewest stay, and so does the newest of each of the last KeepDaily days.
QList<qsizetype> toRemove(const QList<QDateTime>& newestFirst, const QDateTime& now);

}  // namespace Backups
