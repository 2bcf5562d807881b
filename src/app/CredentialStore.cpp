/*
 * Stores, reads and deletes one secret per user through QtKeychain jobs, presented as plain
 * blocking calls. Each operation builds a job on the stack for the service name, sets the user
 * name as its key and hands it to runJob(), which spins a local event loop until the job finishes.
 * The operations then differ in how they turn the resulting error into an answer.
 */
#include "CredentialStore.h"

#include <QEventLoop>
#include <qt6keychain/keychain.h>

namespace {

// Runs a keychain job to its end; returns its error (NoError on success).
QKeychain::Error runJob(QKeychain::Job& job, QString* error)
{
    // The job lives on the caller's stack and is read after the loop ends, so it must not delete
    // itself on finishing.
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    loop.exec();
    // A missing entry leaves the error text untouched, so readPassword() callers can tell "none
    // stored" from a failure if they pass in an empty text.
    if (job.error() != QKeychain::NoError && job.error() != QKeychain::EntryNotFound && error)
        *error = job.errorString();
    return job.error();
}

}  // namespace

KeychainCredentialStore::KeychainCredentialStore(QString service) : m_service(std::move(service)) {}

std::optional<QString> KeychainCredentialStore::readPassword(const QString& user, QString* error)
{
    QKeychain::ReadPasswordJob job(m_service);
    job.setKey(user);
    if (runJob(job, error) != QKeychain::NoError)
        return std::nullopt;
    return job.textData();
}

bool KeychainCredentialStore::writePassword(const QString& user, const QString& password, QString* error)
{
    QKeychain::WritePasswordJob job(m_service);
    job.setKey(user);
    job.setTextData(password);
    return runJob(job, error) == QKeychain::NoError;
}

bool KeychainCredentialStore::removePassword(const QString& user, QString* error)
{
    QKeychain::DeletePasswordJob job(m_service);
    job.setKey(user);
    const QKeychain::Error result = runJob(job, error);
    return result == QKeychain::NoError || result == QKeychain::EntryNotFound;
}
