#include "ledger_folder.h"

#include "keys.h"
#include "ledger_codec.h"
#include "plist.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

LedgerFolder::LedgerFolder(QString path) : m_path(std::move(path)) {}

QString LedgerFolder::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u'/' + LedgerFileName::FolderName;
}

QString LedgerFolder::pathFor(const QString& chosenFolder)
{
    if (chosenFolder.isEmpty())
        return defaultPath();
    return chosenFolder + u'/' + LedgerFileName::FolderName;
}

QString LedgerFolder::ledgerListFile() const
{
    return m_path + u'/' + LedgerFileName::LedgerList;
}

QString LedgerFolder::invoiceListFile() const
{
    return m_path + u'/' + LedgerFileName::InvoiceList;
}

QString LedgerFolder::downloadBuffer() const
{
    return m_path + u'/' + LedgerFileName::DownloadBuffer;
}

bool LedgerFolder::isReservedName(const QString& name)
{
    // The ledger list and the invoice list live beside the ledgers; in any case, because
    // synchronised folders are often on file systems that ignore it.
    for (const QString& file : {LedgerFileName::LedgerList, LedgerFileName::InvoiceList}) {
        if (QString(name + LedgerFileName::Extension).compare(file, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

std::optional<QString> LedgerFolder::ledgerFile(const QString& name) const
{
    if (name.isEmpty() || name.startsWith(u'/') || name.contains(QChar(0)) || isReservedName(name))
        return std::nullopt;
    const QString folder = QDir::cleanPath(m_path);
    const QString file = QDir::cleanPath(folder + u'/' + name + LedgerFileName::Extension);
    if (!file.startsWith(folder + u'/') || file.mid(folder.size() + 1).startsWith(u"../"))
        return std::nullopt;
    return m_path + u'/' + name + LedgerFileName::Extension;
}

void LedgerFolder::create() const
{
    if (QFileInfo::exists(m_path))
        return;
    if (isDefault())
        QDir().mkpath(m_path);
    else
        QDir().mkdir(m_path);
}

QStringList LedgerFolder::findLedgerNames() const
{
    QStringList names;
    const QDir folder(m_path);
    QDirIterator it(m_path, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString relative = folder.relativeFilePath(it.next());
        if (!relative.endsWith(LedgerFileName::Extension))
            continue;
        if (isReservedName(relative.chopped(LedgerFileName::Extension.size())))
            continue;
        names.append(relative.chopped(LedgerFileName::Extension.size()));
    }
    names.sort();
    return names;
}

QList<LedgerListEntry> LedgerFolder::setUpLedgerList(const std::optional<QByteArray>& sampleLedger) const
{
    create();
    QList<LedgerListEntry> list;
    const Plist::ReadResult stored = Plist::readFile(ledgerListFile());
    const bool listWasRead = stored && stored.value->typeId() == QMetaType::QVariantList;
    if (listWasRead)
        list = LedgerCodec::ledgerListFromVariant(*stored.value);
    // A list that was read but is not one is kept aside before a new one is written; one
    // that could not be opened is neither moved nor written over.
    const bool exists = QFileInfo::exists(ledgerListFile());
    const bool cannotOpen = exists && !stored && stored.code == Plist::ReadError::CannotOpen;
    if (exists && !listWasRead && !cannotOpen)
        moveAside(ledgerListFile());

    const auto listed = [&list](const QString& name) {
        return std::any_of(list.cbegin(), list.cend(), [&name](const LedgerListEntry& e) { return e.name == name; });
    };
    for (const QString& name : findLedgerNames()) {
        if (!listed(name))
            list.append(LedgerListEntry{name, 0, std::nullopt, {}});
    }

    if (!listWasRead && list.isEmpty()) {
        const QString sampleName = QStringLiteral("Sample");
        list.append(LedgerListEntry{sampleName, 12, std::nullopt, {}});
        const std::optional<QString> samplePath = ledgerFile(sampleName);
        if (sampleLedger && samplePath && !QFileInfo::exists(*samplePath)) {
            QSaveFile file(*samplePath);
            if (file.open(QIODevice::WriteOnly) && file.write(*sampleLedger) == sampleLedger->size())
                file.commit();
        }
        list.append(LedgerListEntry{QStringLiteral("新帳本"), 0, std::nullopt, {}});
    }

    if (!cannotOpen)
        writeLedgerList(list);
    return list;
}

bool LedgerFolder::writeLedgerList(const QList<LedgerListEntry>& list, QString* error) const
{
    return Plist::writeFile(ledgerListFile(), LedgerCodec::toVariant(list), error);
}

bool LedgerFolder::writeLedgerList(const QList<LedgerListEntry>& list, SaveError* error) const
{
    return Plist::writeFile(ledgerListFile(), LedgerCodec::toVariant(list), error);
}

QString LedgerFolder::moveAside(const QString& path)
{
    const QString base = path + QStringLiteral(".unreadable");
    QString target = base;
    for (int i = 2; QFileInfo::exists(target); ++i)
        target = base + u'-' + QString::number(i);
    return QFile::rename(path, target) ? target : QString();
}

LedgerFolder::LoadResult LedgerFolder::loadLedger(const QString& name, const std::optional<Ledger>& defaultLedger) const
{
    LoadResult result;
    const std::optional<QString> path = ledgerFile(name);
    if (!path) {
        result.writable = false;
    } else if (QFileInfo::exists(*path)) {
        LedgerCodec::FileResult read = LedgerCodec::readLedgerFile(*path);
        if (read.ledger) {
            result.ledger = std::move(*read.ledger);
            result.source = LoadResult::Source::File;
            return result;
        }
        result.unreadable = read.code;
        result.unreadableLine = read.line;
        result.unreadableError = read.error;
        if (read.code == LedgerError::CannotOpen) {
            // Not read at all (no permission, a file being synchronised): nothing is known
            // to be wrong with it, so it stays where it is, nothing opens in its place and
            // nothing is written over it.
            result.writable = false;
            return result;
        }
        result.movedAsideTo = moveAside(*path);
        result.writable = !result.movedAsideTo.isEmpty();
    }
    if (defaultLedger) {
        result.ledger = *defaultLedger;
        result.source = LoadResult::Source::DefaultLedger;
    }
    return result;
}

bool LedgerFolder::saveLedger(const QString& name, const Ledger& ledger, QString* error) const
{
    SaveError failure;
    if (saveLedger(name, ledger, error ? &failure : nullptr))
        return true;
    if (error)
        *error = failure.detail;
    return false;
}

bool LedgerFolder::saveLedger(const QString& name, const Ledger& ledger, SaveError* error) const
{
    const std::optional<QString> path = ledgerFile(name);
    if (!path) {
        if (error) {
            *error = {SaveError::Kind::NameOutsideFolder,
                      QStringLiteral("the ledger name \"%1\" is not a file name inside the ledger folder").arg(name)};
        }
        return false;
    }
    return LedgerCodec::writeLedgerFile(*path, ledger, error);
}

LedgerFolder::InvoiceListResult LedgerFolder::loadInvoiceList() const
{
    InvoiceListResult result;
    const QString path = invoiceListFile();
    if (!QFileInfo::exists(path))
        return result;
    const Plist::ReadResult read = Plist::readFile(path);
    if (read && read.value->typeId() == QMetaType::QVariantList) {
        result.entries = LedgerCodec::invoiceListFromVariant(*read.value);
        return result;
    }
    if (read) {
        result.unreadable = LedgerError::NotAnInvoiceList;
        result.unreadableError = QStringLiteral("the file does not hold an invoice list");
    } else {
        result.unreadable = ledgerError(read.code);
        result.unreadableLine = read.line;
        result.unreadableError = read.error;
    }
    result.movedAsideTo = moveAside(path);
    return result;
}
