#pragma once

#include <QObject>

#include <memory>

class QLocalServer;
class QLockFile;

// One running program per ledger folder: a second start hands over to the first, which
// comes to the front, instead of opening the same ledgers and overwriting the first one's
// saves. The lock lives in the user's runtime folder, not in the ledger folder, which a
// sync tool may carry to other machines.
class SingleInstance final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SingleInstance)

public:
    explicit SingleInstance(const QString& ledgerFolder, QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when this process now holds the folder. False when another one does; that one
    // has been asked to come to the front.
    bool claim();

signals:
    // Another start of the program on the same folder asked this one to come forward.
    void activationRequested();

private:
    QString m_key;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer* m_server = nullptr;
};
