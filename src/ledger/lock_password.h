#pragma once

#include <QString>

#include <memory>
#include <optional>

class LedgerKey;
class QSettings;

// The lock password's check value. A new one is a salted Argon2id hash in libsodium's text
// form ("$argon2id$v=19$m=…,t=…,p=…$<salt>$<hash>"), made with a fresh salt every time.
// Values written by earlier versions are all digits: the password itself, each UTF-16 code
// unit shifted by its position and written with at least four digits. They are still
// accepted, but since they give the password away (and two passwords can share one), a
// match replaces them at once.
namespace LockPassword {

// The preferences key that holds the check value.
inline const QString Key = QStringLiteral("pg-KVRO");
// The preferences key that holds the salt and limits the ledgers' key is made with (see
// LedgerKey): never the check value's own, which would make the key the stored hash.
inline const QString LedgerKeyKey = QStringLiteral("Ledger Key");

// The check value of a new password, or nothing when the hash could not be made (the
// memory it needs was not available).
std::optional<QString> checkValue(const QString& password);

// The all-digits form of earlier versions.
QString olderForm(const QString& password);
bool isOlderForm(const QString& stored);

enum class Match {
    No,
    Yes,
    // Right, but the stored value must be replaced: the older form, or a hash made with
    // weaker limits than a new one gets.
    YesReplace,
};
Match check(const QString& password, const QString& stored);

}  // namespace LockPassword

// The lock password as the preferences keep it, under "pg-KVRO".
class LockPasswordStore final {
public:
    explicit LockPasswordStore(QSettings& settings) : m_settings(settings) {}

    bool isSet() const;
    // Whether the password matches. A matching value that must be replaced is replaced by
    // a new check value (and written out) before this returns.
    bool matches(const QString& password);
    // Stores a new check value and writes it out; false when none could be made or the
    // preferences could not be written.
    bool set(const QString& password);
    // Removes the password and writes the preferences out.
    bool remove();
    // The key that encrypts ledgers, made from `password` (the right one) with the salt
    // kept in the preferences, which is made the first time and stays, so that every
    // ledger encrypted with this password opens with it. Nothing when the memory
    // Argon2id needs was not there or the salt could not be stored.
    std::shared_ptr<const LedgerKey> ledgerKey(const QString& password);

private:
    QSettings& m_settings;
};
