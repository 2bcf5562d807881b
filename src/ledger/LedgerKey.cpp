/*
 * Turns a password into a key: newParams() picks the salt and limits for a new one, derive()
 * checks them and runs the hash, and the object then owns the key memory until its destructor
 * frees it.
 */
#include "LedgerKey.h"

#include <sodium.h>

namespace {

// Far above the limits keys are made with, far below what would exhaust a computer.
constexpr quint32 kMaxOpsLimit = 16;
constexpr quint32 kMaxMemLimitKiB = 1024 * 1024;  // 1 GiB

}  // namespace

LedgerKey::Params LedgerKey::newParams()
{
    Params params;
    params.salt.resize(crypto_pwhash_SALTBYTES);
    randombytes_buf(params.salt.data(), size_t(params.salt.size()));
    params.opsLimit = quint32(crypto_pwhash_OPSLIMIT_INTERACTIVE);
    // Bytes become KiB here, 67108864 to 65536, and derive() multiplies back.
    params.memLimitKiB = quint32(crypto_pwhash_MEMLIMIT_INTERACTIVE / 1024);
    return params;
}

bool LedgerKey::acceptable(const Params& params)
{
    // The hash takes the salt without a length, so its size must match exactly. Widening comes
    // before the multiplication: 4194304 KiB times 1024 would wrap to 0 in 32 bits.
    return params.salt.size() == crypto_pwhash_SALTBYTES && params.opsLimit >= crypto_pwhash_OPSLIMIT_MIN
        && params.opsLimit <= kMaxOpsLimit && quint64(params.memLimitKiB) * 1024 >= crypto_pwhash_MEMLIMIT_MIN
        && params.memLimitKiB <= kMaxMemLimitKiB;
}

std::shared_ptr<const LedgerKey> LedgerKey::derive(const QString& password, const Params& params)
{
    // sodium_init() returns 1 when already initialised, so only a negative result is a failure.
    if (sodium_init() < 0 || !acceptable(params))
        return nullptr;
    auto* bytes = static_cast<unsigned char*>(sodium_malloc(crypto_secretstream_xchacha20poly1305_KEYBYTES));
    if (!bytes)
        return nullptr;
    QByteArray utf8 = password.toUtf8();
    const int failed = crypto_pwhash(bytes, crypto_secretstream_xchacha20poly1305_KEYBYTES, utf8.constData(),
                                     quint64(utf8.size()),
                                     reinterpret_cast<const unsigned char*>(params.salt.constData()), params.opsLimit,
                                     size_t(params.memLimitKiB) * 1024, crypto_pwhash_ALG_ARGON2ID13);
    // Wiped before the result is looked at, so the failure path clears it too.
    sodium_memzero(utf8.data(), size_t(utf8.size()));
    if (failed != 0) {
        // No LedgerKey owns the memory yet.
        sodium_free(bytes);
        return nullptr;
    }
    // From here on, a write to the key faults.
    sodium_mprotect_readonly(bytes);
    return std::shared_ptr<const LedgerKey>(new LedgerKey(params, bytes));
}

LedgerKey::~LedgerKey()
{
    sodium_free(m_bytes);
}
