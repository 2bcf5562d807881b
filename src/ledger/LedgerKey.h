#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <memory>

// The key that encrypts ledger files, derived from the lock password with Argon2id. It is
// made once, when the password is given, and lives in memory that libsodium guards
// (locked against swapping, wiped when freed); it is never written anywhere. A file keeps
// only the salt and limits its key was made with, so the password alone opens it again.
class LedgerKey final {
public:
    struct Params {
        QByteArray salt;  // crypto_pwhash_SALTBYTES random bytes
        quint32 opsLimit = 0;
        quint32 memLimitKiB = 0;
        bool operator==(const Params&) const = default;
    };

    // A fresh salt with the limits new keys get (libsodium's interactive ones, as for the
    // lock password's check value).
    static Params newParams();
    // Whether the limits are ones this program derives keys with: a file cannot make it
    // spend unbounded memory or time.
    static bool acceptable(const Params& params);
    // The key of `password` under `params`; nothing when the memory it needs is not there.
    static std::shared_ptr<const LedgerKey> derive(const QString& password, const Params& params);

    ~LedgerKey();
    Q_DISABLE_COPY_MOVE(LedgerKey)

    const Params& params() const { return m_params; }
    const unsigned char* bytes() const { return m_bytes; }

private:
    LedgerKey(Params params, unsigned char* bytes) : m_params(std::move(params)), m_bytes(bytes) {}

    Params m_params;
    unsigned char* m_bytes;  // sodium_malloc'd, crypto_secretstream_xchacha20poly1305_KEYBYTES
};
