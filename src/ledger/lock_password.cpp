/*
 * Turns the lock password into a stored check value, tests typed passwords against it and derives
 * the ledgers' key. The LockPassword functions work on text alone, while LockPasswordStore moves
 * their results in and out of a QSettings it holds by reference, which must outlive it. A typed
 * password passes from matches() to check(), and a YesReplace answer leads on through set() to a
 * new hash. ledgerKey() does not test the password, so it must already have passed matches().
 */
#include "lock_password.h"

#include "LedgerKey.h"

#include <QRegularExpression>
#include <QSettings>

#include <sodium.h>

namespace {

// sodium_init() returns 0 the first time, 1 when already initialised and -1 on failure, so both
// non-negative results count. The static keeps the answer, a failure included, for the whole run.
bool sodiumReady()
{
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// The password as hashed: composed Unicode in UTF-8, so that the same text typed through
// another input method still matches.
QByteArray hashInput(const QString& password)
{
    // Stored hashes depend on this exact form: with another normalisation or encoding, non-ASCII
    // passwords could stop matching.
    return password.normalized(QString::NormalizationForm_C).toUtf8();
}

// Wipes a copy of the password when it goes.
struct Wiped {
    // Must not be shared with another QByteArray: data() would detach, and only the new copy would
    // be wiped.
    QByteArray bytes;
    ~Wiped()
    {
        if (!bytes.isEmpty())
            sodium_memzero(bytes.data(), size_t(bytes.size()));
    }
};

// Whether a hash was made with less than a new one gets: another function or lower limits.
bool weakerThanNew(const QByteArray& stored)
{
    static const QRegularExpression layout(QStringLiteral("^\\$argon2id\\$v=\\d+\\$m=(\\d+),t=(\\d+),p=\\d+\\$"));
    const QRegularExpressionMatch match = layout.match(QString::fromLatin1(stored));
    if (!match.hasMatch())
        return true;
    const qulonglong memoryKiB = match.captured(1).toULongLong();
    const qulonglong passes = match.captured(2).toULongLong();
    // The hash text gives memory in KiB and libsodium's limit is in bytes: m=32768 counts as
    // 33554432. Falling short in either limit is enough.
    return memoryKiB * 1024 < crypto_pwhash_MEMLIMIT_INTERACTIVE || passes < crypto_pwhash_OPSLIMIT_INTERACTIVE;
}

}  // namespace

namespace LockPassword {

std::optional<QString> checkValue(const QString& password)
{
    if (!sodiumReady())
        return std::nullopt;
    const Wiped input{hashInput(password)};
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, input.bytes.constData(), quint64(input.bytes.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0)
        return std::nullopt;
    return QString::fromLatin1(out);
}

// Each code unit plus its position, padded to four digits: "a1" gives 97+0 and 49+1, so
// "00970050".
QString olderForm(const QString& password)
{
    QString digits;
    for (qsizetype i = 0; i < password.size(); ++i)
        digits += QString::number(password.at(i).unicode() + i).rightJustified(4, u'0');
    return digits;
}

bool isOlderForm(const QString& stored)
{
    return std::all_of(stored.cbegin(), stored.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

Match check(const QString& password, const QString& stored)
{
    if (stored.startsWith(QStringLiteral("$argon2"))) {
        const QByteArray hash = stored.toLatin1();
        // crypto_pwhash_STRBYTES includes the closing null, so a text this long cannot be one that
        // checkValue() made.
        if (!sodiumReady() || hash.size() >= crypto_pwhash_STRBYTES)
            return Match::No;
        const Wiped input{hashInput(password)};
        if (crypto_pwhash_str_verify(hash.constData(), input.bytes.constData(), quint64(input.bytes.size())) != 0)
            return Match::No;
        return weakerThanNew(hash) ? Match::YesReplace : Match::Yes;
    }
    if (!isOlderForm(stored))
        return Match::No;
    const Wiped expected{olderForm(password).toLatin1()};
    const QByteArray given = stored.toLatin1();
    // sodium_memcmp() compares a single length, so both sides must have the same size first.
    if (expected.bytes.size() != given.size())
        return Match::No;
    // Compared in constant time, as a hash would be.
    if (given.isEmpty() || sodium_memcmp(expected.bytes.constData(), given.constData(), size_t(given.size())) == 0)
        return Match::YesReplace;
    return Match::No;
}

}  // namespace LockPassword

bool LockPasswordStore::isSet() const
{
    return m_settings.contains(LockPassword::Key);
}

bool LockPasswordStore::matches(const QString& password)
{
    if (!isSet())
        return false;
    switch (LockPassword::check(password, m_settings.value(LockPassword::Key).toString())) {
    case LockPassword::Match::No:
        return false;
    case LockPassword::Match::Yes:
        return true;
    case LockPassword::Match::YesReplace:
        // Should the new value fail, the old one still opens the program next time.
        set(password);
        return true;
    }
    return false;
}

bool LockPasswordStore::remove()
{
    m_settings.remove(LockPassword::Key);
    m_settings.sync();
    return m_settings.status() == QSettings::NoError;
}

bool LockPasswordStore::set(const QString& password)
{
    const std::optional<QString> value = LockPassword::checkValue(password);
    // Leaves the stored value untouched when no hash could be made.
    if (!value)
        return false;
    m_settings.setValue(LockPassword::Key, *value);
    m_settings.sync();
    return m_settings.status() == QSettings::NoError;
}

std::shared_ptr<const LedgerKey> LockPasswordStore::ledgerKey(const QString& password)
{
    // "<salt in base64>,<operations>,<memory in KiB>"
    const QStringList stored = m_settings.value(LockPassword::LedgerKeyKey).toString().split(u',');
    LedgerKey::Params params;
    // Any other shape leaves the default parameters, and acceptable() decides below whether new
    // ones are needed.
    if (stored.size() == 3) {
        params.salt = QByteArray::fromBase64(stored.at(0).toLatin1());
        params.opsLimit = stored.at(1).toUInt();
        params.memLimitKiB = stored.at(2).toUInt();
    }
    if (!LedgerKey::acceptable(params)) {
        params = LedgerKey::newParams();
        m_settings.setValue(LockPassword::LedgerKeyKey, QStringLiteral("%1,%2,%3")
                                                            .arg(QString::fromLatin1(params.salt.toBase64()))
                                                            .arg(params.opsLimit)
                                                            .arg(params.memLimitKiB));
        m_settings.sync();
        // No key is handed out unless its salt was written, since files encrypted with it could
        // not be opened in a later run.
        if (m_settings.status() != QSettings::NoError)
            return nullptr;
    }
    return LedgerKey::derive(password, params);
}
