#include "SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>

namespace {
const QByteArray kActivate = QByteArrayLiteral("activate\n");
}  // namespace

SingleInstance::SingleInstance(const QString& ledgerFolder, QObject* parent) : QObject(parent)
{
    // The same folder, however it is written, gives the same key.
    const QString folder = QDir::cleanPath(QDir(ledgerFolder).absolutePath());
    m_key = QStringLiteral("kelvaro-")
          + QString::fromLatin1(QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha256).toHex().left(24));
    QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty())
        runtime = QDir::tempPath();
    QDir().mkpath(runtime);
    m_lock = std::make_unique<QLockFile>(runtime + u'/' + m_key + QStringLiteral(".lock"));
    m_lock->setStaleLockTime(0);  // held as long as its process lives, however long that is
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::claim()
{
    if (!m_lock->tryLock(200)) {
        // Another process holds the folder: ask it to come forward.
        QLocalSocket socket;
        socket.connectToServer(m_key);
        if (socket.waitForConnected(1000)) {
            socket.write(kActivate);
            socket.waitForBytesWritten(1000);
            socket.disconnectFromServer();
            return false;
        }
        // Nobody answers: the lock outlived its program (its number now belongs to
        // another process). Starting is better than refusing for ever.
        m_lock->removeStaleLockFile();
        if (!m_lock->tryLock(0))
            return false;
    }
    // A server left behind by a crashed run would refuse to listen.
    QLocalServer::removeServer(m_key);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* peer = m_server->nextPendingConnection()) {
            connect(peer, &QLocalSocket::readyRead, this, [this, peer] {
                if (peer->readAll().startsWith(kActivate.trimmed()))
                    emit activationRequested();
                peer->disconnectFromServer();
            });
            connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
        }
    });
    m_server->listen(m_key);
    return true;
}
