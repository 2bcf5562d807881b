/*
 * Writes and reads the encrypted form of a ledger as a header followed by a chain of authenticated
 * pieces. Writing goes through Output, which emits the header at the first write, gathers text
 * into full pieces and marks the last one in finish(); write() is that sequence for a text already
 * in memory. decrypt() walks the same layout, checking the header and key parameters before it
 * opens pieces in order up to the final tag. Both sides pass the whole header as additional data
 * with each piece, so they must build it byte for byte alike.
 */
#include "encrypted_file.h"

#include "regular_file.h"

#include <QFile>
#include <QIODevice>
#include <QtEndian>

#include <sodium.h>

namespace EncryptedFile {

namespace {

constexpr char kVersion = 1;
constexpr qsizetype kSaltBytes = crypto_pwhash_SALTBYTES;
constexpr qsizetype kStreamHeaderBytes = crypto_secretstream_xchacha20poly1305_HEADERBYTES;
// 23 + 1 + 4 + 4 + 16 + 24 = 72 bytes, so the first piece's length starts at offset 72.
constexpr qsizetype kHeaderBytes = Magic.size() + 1 + 4 + 4 + kSaltBytes + kStreamHeaderBytes;
// The reader uses this as its upper limit too, so lowering it would make files with larger pieces
// unreadable.
constexpr qsizetype kPieceBytes = 1024 * 1024;
constexpr qsizetype kOverhead = crypto_secretstream_xchacha20poly1305_ABYTES;

const unsigned char* bytesOf(QByteArrayView view)
{
    return reinterpret_cast<const unsigned char*>(view.data());
}

// The field order here must match the offsets read in paramsOf().
QByteArray headerWithoutStream(const LedgerKey::Params& params)
{
    QByteArray header(Magic.data(), Magic.size());
    header.append(kVersion);
    char number[4];
    qToBigEndian(params.opsLimit, number);
    header.append(number, 4);
    qToBigEndian(params.memLimitKiB, number);
    header.append(number, 4);
    header.append(params.salt);
    return header;
}

}  // namespace

bool isEncrypted(QByteArrayView start)
{
    return start.startsWith(Magic);
}

bool isEncryptedFile(const QString& path)
{
    QFile file;
    if (RegularFile::open(file, path) != RegularFile::Problem::None)
        return false;
    // A file shorter than the magic line gives fewer bytes and does not match.
    return isEncrypted(file.read(Magic.size()));
}

std::optional<LedgerKey::Params> paramsOf(QByteArrayView file)
{
    // The size is checked before any field is read, so the fixed offsets below stay inside the
    // view.
    if (!isEncrypted(file) || file.size() < kHeaderBytes || file.at(Magic.size()) != kVersion)
        return std::nullopt;
    const char* p = file.data() + Magic.size() + 1;
    LedgerKey::Params params;
    params.opsLimit = qFromBigEndian<quint32>(p);
    params.memLimitKiB = qFromBigEndian<quint32>(p + 4);
    params.salt = QByteArray(p + 8, kSaltBytes);
    return params;
}

Opened decrypt(QByteArrayView file, const LedgerKey* key, const std::function<void(qsizetype)>& passed)
{
    const std::optional<LedgerKey::Params> params = paramsOf(file);
    if (!params)
        return {std::nullopt, Problem::Damaged};
    // The header is judged first, so a damaged one is reported as such even when no key was given.
    if (!key)
        return {std::nullopt, Problem::NoKey};
    // A key made with another salt or other limits cannot fit, which is known here without
    // decrypting anything.
    if (key->params() != *params)
        return {std::nullopt, Problem::WrongKey};
    crypto_secretstream_xchacha20poly1305_state state;
    const QByteArrayView header = file.first(kHeaderBytes);
    if (crypto_secretstream_xchacha20poly1305_init_pull(&state, bytesOf(header.last(kStreamHeaderBytes)), key->bytes())
        != 0)
        return {std::nullopt, Problem::Damaged};

    QByteArray text;
    // The text is always shorter than the pieces holding it, so this room suffices and no regrowth
    // leaves stray copies of plaintext in memory.
    text.reserve(qMax<qsizetype>(0, file.size() - kHeaderBytes));
    qsizetype at = kHeaderBytes;
    bool first = true;
    unsigned char tag = 0;
    while (tag != crypto_secretstream_xchacha20poly1305_TAG_FINAL) {
        if (file.size() - at < 4)
            return {std::nullopt, first ? Problem::WrongKey : Problem::Damaged};
        const quint32 length = qFromBigEndian<quint32>(file.data() + at);
        at += 4;
        // Checked before the buffer grows: a piece has at least its 17 bytes of overhead, at most
        // 1 MiB more, and must lie within the file.
        if (length < kOverhead || length > kPieceBytes + kOverhead || qsizetype(length) > file.size() - at)
            return {std::nullopt, Problem::Damaged};
        const qsizetype before = text.size();
        text.resize(before + length - kOverhead);
        unsigned long long got = 0;
        if (crypto_secretstream_xchacha20poly1305_pull(&state, reinterpret_cast<unsigned char*>(text.data()) + before,
                                                       &got, &tag, bytesOf(file.sliced(at, length)), length,
                                                       bytesOf(header), quint64(header.size()))
            != 0) {
            sodium_memzero(text.data(), size_t(text.size()));
            // The first piece is empty and comes right after the header: when it does not
            // open, the key is wrong (or the header was changed, which also makes it so).
            return {std::nullopt, first ? Problem::WrongKey : Problem::Damaged};
        }
        text.resize(before + qsizetype(got));
        at += length;
        if (passed)
            passed(at);
        // The opening piece must carry no text and must not end the stream.
        if (first && (got != 0 || tag == crypto_secretstream_xchacha20poly1305_TAG_FINAL))
            return {std::nullopt, Problem::Damaged};
        first = false;
    }
    // The final tag ends the loop, so bytes after it would otherwise go unnoticed.
    if (at != file.size()) {
        sodium_memzero(text.data(), size_t(text.size()));
        return {std::nullopt, Problem::Damaged};  // something was added after the end
    }
    return {std::move(text), Problem::None};
}

bool write(QIODevice* device, QByteArrayView text, const LedgerKey& key, QString* error)
{
    Output output(device, key);
    // This opens only the wrapper; `device` must already be open for writing.
    output.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    if (output.write(text.data(), text.size()) == text.size() && output.finish())
        return true;
    if (error)
        *error = output.errorString();
    return false;
}

Output::Output(QIODevice* target, const LedgerKey& key) : m_target(target), m_key(key)
{
    // Room for a full piece at once, so the pending text is not moved while it grows and the wipes
    // reach its only buffer here.
    m_pending.reserve(kPieceBytes);
}

Output::~Output()
{
    sodium_memzero(m_pending.data(), size_t(m_pending.size()));
    sodium_memzero(&m_state, sizeof m_state);
}

// Returns false so that callers can return it directly; the flag then makes later writes and
// finish() refuse.
bool Output::failed()
{
    m_failed = true;
    setErrorString(m_target->errorString());
    return false;
}

bool Output::begin()
{
    m_begun = true;
    unsigned char streamHeader[kStreamHeaderBytes];
    crypto_secretstream_xchacha20poly1305_init_push(&m_state, streamHeader, m_key.bytes());
    // The header must be complete before the first push, which authenticates it.
    m_header = headerWithoutStream(m_key.params());
    m_header.append(reinterpret_cast<const char*>(streamHeader), kStreamHeaderBytes);
    if (m_target->write(m_header) != m_header.size())
        return failed();
    return push({}, false);  // the empty piece that tells a wrong password
}

bool Output::push(QByteArrayView plain, bool last)
{
    // Four bytes for the length, then the encrypted text with its overhead.
    m_piece.resize(4 + plain.size() + kOverhead);
    unsigned long long length = 0;
    crypto_secretstream_xchacha20poly1305_push(
        &m_state, reinterpret_cast<unsigned char*>(m_piece.data()) + 4, &length, bytesOf(plain), quint64(plain.size()),
        bytesOf(m_header), quint64(m_header.size()),
        last ? crypto_secretstream_xchacha20poly1305_TAG_FINAL : crypto_secretstream_xchacha20poly1305_TAG_MESSAGE);
    qToBigEndian(quint32(length), m_piece.data());
    return m_target->write(m_piece) == m_piece.size() || failed();
}

qint64 Output::writeData(const char* data, qint64 size)
{
    // The header waits for the first write, or for finish() when nothing was written: an empty
    // text still gives the empty opening piece and an empty final one, 72 + 21 + 21 = 114 bytes.
    if (m_failed || m_finished || (!m_begun && !begin()))
        return -1;
    QByteArrayView text(data, size);
    while (!text.isEmpty()) {
        // A full piece goes once more text follows it: the last one must be marked so.
        if (m_pending.size() == kPieceBytes) {
            if (!push(m_pending, false))
                return -1;
            sodium_memzero(m_pending.data(), size_t(m_pending.size()));
            m_pending.resize(0);
        }
        // With 1,048,000 bytes pending and 1,000 arriving, 576 fill this piece and 424 start the
        // next.
        const qsizetype take = qMin(kPieceBytes - m_pending.size(), text.size());
        m_pending.append(text.first(take));
        text = text.sliced(take);
    }
    return size;
}

bool Output::finish()
{
    if (m_failed || m_finished || (!m_begun && !begin()))
        return false;
    // Set before the push, so a second call returns false instead of writing another final piece.
    m_finished = true;
    const bool pushed = push(m_pending, true);
    sodium_memzero(m_pending.data(), size_t(m_pending.size()));
    m_pending.resize(0);
    return pushed;
}

}  // namespace EncryptedFile
