/*
 * Guards a ledger folder with a QLockFile that lives outside it. The folder's path is resolved,
 * hashed into a key and turned into a file name, so differing spellings meet at one lock.
 */
#include "folder_claim.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>

FolderClaim::FolderClaim(const QString& ledgerFolder) : m_lock(std::make_unique<QLockFile>(lockPath(ledgerFolder)))
{
    m_lock->setStaleLockTime(0);  // held as long as its process lives, however long that is
}

// Defined here because unique_ptr needs the complete QLockFile, whose destruction releases a held
// lock.
FolderClaim::~FolderClaim() = default;

bool FolderClaim::tryClaim(int waitMs)
{
    return m_lock->tryLock(waitMs);
}

QString FolderClaim::canonicalFolder(const QString& ledgerFolder)
{
    const QString absolute = QDir::cleanPath(QDir(ledgerFolder).absolutePath());
    QString existing = absolute;
    QString rest;
    // canonicalFilePath() is empty for a missing path, so each pass moves one name into `rest`.
    // With /data linking to /mnt/d, a missing /data/a/b leaves "b", then "a/b", and gives
    // /mnt/d/a/b.
    for (;;) {
        const QString canonical = QFileInfo(existing).canonicalFilePath();
        if (!canonical.isEmpty())
            return rest.isEmpty() ? canonical : QDir::cleanPath(canonical + u'/' + rest);
        const qsizetype slash = existing.lastIndexOf(u'/');
        if (slash <= 0)
            return absolute;
        rest = rest.isEmpty() ? existing.mid(slash + 1) : existing.mid(slash + 1) + u'/' + rest;
        existing = existing.left(slash);
    }
}

QString FolderClaim::key(const QString& ledgerFolder)
{
    // One folder, however it is reached (a symbolic link, a bind of a synchronised folder
    // under another name), is one key.
    const QString folder = canonicalFolder(ledgerFolder);
    return QStringLiteral("kelvaro-")
         + QString::fromLatin1(QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha256).toHex().left(24));
}

QString FolderClaim::lockPath(const QString& ledgerFolder)
{
    QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty())
        runtime = QDir::tempPath();
    // QLockFile does not create missing parent folders.
    QDir().mkpath(runtime);
    return runtime + u'/' + key(ledgerFolder) + QStringLiteral(".lock");
}
