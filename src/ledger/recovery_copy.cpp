#include "recovery_copy.h"

#include "ledger_codec.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>

namespace {

// The key of the ledger's dictionary that carries the origin; a ledger file never has it.
const QString kOriginKey = QStringLiteral("Kelvaro Recovery");
const QString kFolderKey = QStringLiteral("Folder");
const QString kLedgerKey = QStringLiteral("Ledger");
const QString kWrittenKey = QStringLiteral("Written");

constexpr QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner;

// Creates the folder and the parents it lacks, each open to its owner only.
bool makePrivateFolder(const QString& path, QString* error)
{
    const QString clean = QDir::cleanPath(path);
    QStringList missing;
    for (QString at = clean; !at.isEmpty() && !QFileInfo::exists(at); at = QFileInfo(at).path()) {
        missing.prepend(at);
        if (at == QFileInfo(at).path())
            break;
    }
    for (const QString& folder : std::as_const(missing)) {
        if (::mkdir(QFile::encodeName(folder).constData(), S_IRWXU) != 0 && !QFileInfo(folder).isDir()) {
            if (error)
                *error = QString::fromLocal8Bit(std::strerror(errno));
            return false;
        }
    }
    // A folder of our own that an earlier version made open to others is closed too.
    ::chmod(QFile::encodeName(clean).constData(), S_IRWXU);
    return QFileInfo(clean).isDir();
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
    if (!makePrivateFolder(QFileInfo(file).path(), error))
        return false;
    // The lists stay shared with the caller's; only the small dictionary of keys is copied.
    Ledger copy = ledger;
    copy.extra.insert(
        kOriginKey,
        QVariantMap{{kFolderKey, origin.folder}, {kLedgerKey, origin.ledger}, {kWrittenKey, origin.written.toUTC()}});
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly) || !out.setPermissions(kOwnerOnly)) {
        if (error)
            *error = out.errorString();
        return false;
    }
    if (!LedgerCodec::writeLedger(&out, copy, error)) {
        out.cancelWriting();
        return false;
    }
    if (!out.commit()) {
        if (error)
            *error = out.errorString();
        return false;
    }
    return true;
}

std::optional<Contents> read(const QString& file, QString* error)
{
    if (!QFileInfo(file).isFile())
        return std::nullopt;
    LedgerCodec::FileResult result = LedgerCodec::readLedgerFile(file);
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
