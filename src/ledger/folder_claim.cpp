/*
 * Guards a ledger folder with a QLockFile named after a hash of the folder's path, so that
 * separate processes arrive at the same lock file by themselves.
 */
#include "folder_claim.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLockFile>
#include <QStandardPaths>

FolderClaim::FolderClaim(const QString& ledgerFolder) : m_lock(std::make_unique<QLockFile>(lockPath(ledgerFolder)))
{
    m_lock->setStaleLockTime(0);  // held as long as its process lives, however long that is
}

FolderClaim::~FolderClaim() = default;

bool FolderClaim::tryClaim()
{
    return m_lock->tryLock(0);
}

QString FolderClaim::key(const QString& ledgerFolder)
{
    // The path is made absolute and rid of "." and ".." parts first, since one differing character
    // would give another hash.
    const QString folder = QDir::cleanPath(QDir(ledgerFolder).absolutePath());
    return QStringLiteral("kelvaro-")
         + QString::fromLatin1(QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha256).toHex().left(24));
}

QString FolderClaim::lockPath(const QString& ledgerFolder)
{
    QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty())
        runtime = QDir::tempPath();
    QDir().mkpath(runtime);
    return runtime + u'/' + key(ledgerFolder) + QStringLiteral(".lock");
}
