#pragma once

#include <QString>

#include <optional>

// The platform's secure store for the web-service password, one secret per user name.
// There is no fallback: without a store every call fails with the store's own message.
class CredentialStore {
public:
    virtual ~CredentialStore() = default;
    // Nothing (and no error) when no password is stored for the user.
    virtual std::optional<QString> readPassword(const QString& user, QString* error) = 0;
    virtual bool writePassword(const QString& user, const QString& password, QString* error) = 0;
    // Removing a password that is not there succeeds.
    virtual bool removePassword(const QString& user, QString* error) = 0;
};

// The Secret Service (through QtKeychain), waited for synchronously.
class KeychainCredentialStore final : public CredentialStore {
public:
    explicit KeychainCredentialStore(QString service = QStringLiteral("Kelvaro web bookkeeping"));
    std::optional<QString> readPassword(const QString& user, QString* error) override;
    bool writePassword(const QString& user, const QString& password, QString* error) override;
    bool removePassword(const QString& user, QString* error) override;

private:
    QString m_service;
};
