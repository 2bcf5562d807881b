#pragma once

#include "LedgerKey.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>
#include <QString>

#include <sodium.h>

#include <functional>
#include <optional>

// The form of an encrypted ledger file (and of its backups and recovery copies): the
// property list the file would otherwise hold, encrypted with libsodium's secretstream
// (XChaCha20-Poly1305) under a key derived from the lock password with Argon2id.
//
//   "Kelvaro encrypted file\n"   the line that names the form
//   1 byte                       its version (1)
//   4 bytes, big-endian          Argon2id operations limit
//   4 bytes, big-endian          Argon2id memory limit, in KiB
//   16 bytes                     Argon2id salt
//   24 bytes                     secretstream header
//   then pieces, each a 4-byte big-endian length and that many bytes of secretstream
//   output: first an empty piece that tells a wrong password from a damaged file, then
//   the text in pieces of at most 1 MiB, the last one marked final.
//
// Every piece is authenticated together with the header, so a file that is cut short,
// has pieces moved, or has one byte changed anywhere is refused.
namespace EncryptedFile {

inline constexpr QByteArrayView Magic = "Kelvaro encrypted file\n";

// Whether `start` (the first bytes of a file) begins an encrypted file.
bool isEncrypted(QByteArrayView start);
// The same for the file at `path`, read without blocking (see RegularFile::open).
bool isEncryptedFile(const QString& path);
// The salt and limits in the file's header; nothing when it has no header this program knows.
std::optional<LedgerKey::Params> paramsOf(QByteArrayView file);

enum class Problem {
    None,
    NoKey,  // no key was given (no lock password in this run)
    WrongKey,  // the key is not the one the file was made with: another password
    Damaged,  // cut short or changed, or not of a version this program knows
};

struct Opened {
    std::optional<QByteArray> text;
    Problem problem = Problem::None;
};
// `passed`, when set, hears how far into `file` the decryption has come, piece by piece.
Opened decrypt(QByteArrayView file, const LedgerKey* key, const std::function<void(qsizetype)>& passed = {});

// Writes `text` encrypted to `device`. False, with the reason, when the device refused.
bool write(QIODevice* device, QByteArrayView text, const LedgerKey& key, QString* error = nullptr);

// A device that writes what it is given encrypted to another one, a piece as soon as the
// next one begins, so that a text written in parts is never held whole: the same pieces
// write() makes of the whole text. Open it for writing, write, then finish(); what it
// holds of the text is wiped when it goes.
class Output final : public QIODevice {
public:
    Output(QIODevice* target, const LedgerKey& key);
    ~Output() override;

    // Writes the last piece; false, with errorString(), when the target refused it.
    bool finish();

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override;

private:
    bool begin();
    bool push(QByteArrayView plain, bool last);
    bool failed();

    QIODevice* m_target;
    const LedgerKey& m_key;
    QByteArray m_header;  // authenticated with every piece
    QByteArray m_pending;  // the text of the piece being filled, at most a piece
    QByteArray m_piece;
    crypto_secretstream_xchacha20poly1305_state m_state;
    bool m_begun = false;
    bool m_failed = false;
    bool m_finished = false;
};

}  // namespace EncryptedFile
