#include "recovery_copy.h"

#include "ledger_codec.h"
#include "private_files.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

namespace {

// The key of the ledger's dictionary that carries the origin; a ledger file never has it.
const QString kOriginKey = QStringLiteral("Kelvaro Recovery");
const QString kFolderKey = QStringLiteral("Folder");
const QString kLedgerKey = QStringLiteral("Ledger");
const QString kWrittenKey = QStringLiteral("Written");

// Makes the copy's folder (and the ones missing above it) open to its owner only. A folder
// of our own that an earlier version made open to others is closed too.
bool makeFolder(const QString& path, QString* error)
{
    if (!PrivateFiles::makeFolder(path)) {
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    PrivateFiles::narrow(path);
    return true;
}

}  // namespace

namespace RecoveryCopy {

QString fileFor(const QString& recoveryFolder, const QString& ledgerFolder)
{
    const QString canonical = QFileInfo(ledgerFolder).canonicalFilePath();
    const QString folder = canonical.isEmpty() ? QDir::cleanPath(QFileInfo(ledgerFolder).absoluteFilePath())
                                               : canonical;
    const QByteArray hash = QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha256).toHex().left(32);
    return recoveryFolder + u'/' + QString::fromLatin1(hash) + QStringLiteral(".plist");
}

bool write(const QString& file, const Ledger& ledger, const Origin& origin, QString* error)
{
    return write(file, ledger, origin, nullptr, error);
}

bool write(const QString& file, const Ledger& ledger, const Origin& origin, const LedgerKey* key, QString* error)
{
    if (!makeFolder(QFileInfo(file).path(), error))
        return false;
    // The lists stay shared with the caller's; only the small dictionary of keys is copied.
    Ledger copy = ledger;
    copy.extra.insert(
        kOriginKey,
        QVariantMap{{kFolderKey, origin.folder}, {kLedgerKey, origin.ledger}, {kWrittenKey, origin.written.toUTC()}});
    // Written as a ledger file is (see PrivateFiles::open, EncryptedFile).
    SaveError failure;
    if (!LedgerCodec::writeLedgerFile(file, copy, key, &failure)) {
        if (error)
            *error = failure.detail;
        return false;
    }
    return true;
}

std::optional<Contents> read(const QString& file, QString* error)
{
    return read(file, nullptr, error);
}

std::optional<Contents> read(const QString& file, const LedgerKey* key, QString* error)
{
    if (!QFileInfo(file).isFile())
        return std::nullopt;
    LedgerCodec::FileResult result = LedgerCodec::readLedgerFile(file, key);
    if (!result.ledger) {
        if (error)
            *error = result.error;
        return std::nullopt;
    }
    Contents contents{{}, std::move(*result.ledger)};
    const QVariantMap origin = contents.ledger.extra.take(kOriginKey).toMap();
    contents.origin.folder = origin.value(kFolderKey).toString();
    contents.origin.ledger = origin.value(kLedgerKey).toString();
    contents.origin.written = origin.value(kWrittenKey).toDateTime();
    if (contents.origin.ledger.isEmpty() || !contents.origin.written.isValid()) {
        if (error)
            *error = QStringLiteral("not a recovery copy");
        return std::nullopt;
    }
    return contents;
}

}  // namespace RecoveryCopy
