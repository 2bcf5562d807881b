#include "SingleInstance.h"

#include "ledger/folder_claim.h"

#include <QCoreApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>

namespace {
const QByteArray kActivate = QByteArrayLiteral("activate\n");
// How long a command-line write may hold the folder before the program gives up.
constexpr int kCommandWaitMs = 10000;
}  // namespace

SingleInstance::SingleInstance(const QString& ledgerFolder, QObject* parent) : QObject(parent)
{
    // The same lock as the command-line companion's writes take.
    m_key = FolderClaim::key(ledgerFolder);
    m_lock = std::make_unique<QLockFile>(FolderClaim::lockPath(ledgerFolder));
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
        // Nobody answers. A command-line write holds the folder for a moment; it is
        // waited for, never pushed aside.
        qint64 pid = 0;
        QString host;
        QString holder;
        if (m_lock->getLockInfo(&pid, &host, &holder) && holder != QCoreApplication::applicationName()) {
            if (!m_lock->tryLock(kCommandWaitMs))
                return false;
        } else {
            // The lock outlived its program (its number now belongs to another process).
            // Starting is better than refusing for ever.
            m_lock->removeStaleLockFile();
            if (!m_lock->tryLock(0))
                return false;
        }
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
