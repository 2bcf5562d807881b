/*
 * Maps ledger names to files inside one folder and loads, saves, copies, renames, backs up and
 * restores them. Methods that take a ledger name turn it into a path through ledgerFile, which
 * refuses what checkName refuses and finds a file whose name is stored in another Unicode form.
 * setUpLedgerList reconciles the stored list with the files on disk. loadLedger returns a stamp of
 * the file it read; a save given that stamp as `expected` stops when the disk no longer matches.
 * Unreadable files are renamed by moveAside, not deleted.
 */
#include "ledger_folder.h"

#include "backups.h"
#include "encrypted_file.h"
#include "keys.h"
#include "ledger_codec.h"
#include "plist.h"
#include "private_files.h"
#include "regular_file.h"
#include "sync_folder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QStandardPaths>

#include <algorithm>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// A save writes "<file>.XXXXXX" first, and a file that could not be read is moved aside
// as "<file>.unreadable-N": room for either beside the name itself.
constexpr qsizetype kSuffixRoom = 16;

// pathconf gives -1 both on an error, such as a folder that does not exist yet, and when there is
// no limit; 255 stands in for either.
qsizetype longestFileName(const QString& folder)
{
    const long limit = ::pathconf(QFile::encodeName(folder).constData(), _PC_NAME_MAX);
    return limit > 0 ? qsizetype(limit) : 255;
}

// Counts encoded bytes, not characters, and checks each part of a name with subfolders by itself.
// With a limit of 255 a part may take 239 bytes, the last one including its extension. The 16
// spare bytes just hold ".unreadable-9999".
bool fitsFileSystem(const QString& name, qsizetype longest)
{
    const QStringList parts = name.split(u'/');
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString file = i + 1 == parts.size() ? parts.at(i) + LedgerFileName::Extension : parts.at(i);
        if (QFile::encodeName(file).size() + kSuffixRoom > longest)
            return false;
    }
    return true;
}

// The file in the folder of `path` whose name equals path's own in composed form, when
// path's own name is not on disk.
std::optional<QString> sameNameOtherForm(const QString& path)
{
    const QFileInfo info(path);
    const QString fileName = info.fileName();
    const QString composed = fileName.normalized(QString::NormalizationForm_C);
    // Plain ASCII names end here, which spares them the directory listing.
    if (composed == fileName.normalized(QString::NormalizationForm_D))
        return std::nullopt;  // nothing in it has two forms
    const QStringList entries = info.dir().entryList(QDir::Files | QDir::Hidden);
    for (const QString& entry : entries) {
        if (entry != fileName && entry.normalized(QString::NormalizationForm_C) == composed)
            return info.dir().filePath(entry);
    }
    return std::nullopt;
}

// The file's place on disk (device and inode), the same for every name that leads to it.
std::optional<std::pair<quint64, quint64>> identityOf(const QString& path)
{
    struct stat status {};
    // stat follows symbolic links, so a link and its target give the same pair. A missing file or
    // a dangling link gives nothing.
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return std::pair(quint64(status.st_dev), quint64(status.st_ino));
}

}  // namespace

LedgerFolder::LedgerFolder(QString path) : m_path(std::move(path)) {}

QString LedgerFolder::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u'/' + LedgerFileName::FolderName;
}

// The chosen folder is not used directly: the ledgers go into a subfolder of it, and create()
// relies on that when it looks at the parent.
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
        // The name is compared whole, so one inside a subfolder does not clash with the lists at
        // the top.
        if (QString(name + LedgerFileName::Extension).compare(file, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// The tests run from cheap to costly and the first problem found is the one reported. NameUse::New
// adds stricter rules for names being made up now; names of files already there may contain a
// slash, because findLedgerNames returns paths relative to the folder.
LedgerFolder::NameProblem LedgerFolder::checkName(const QString& name, NameUse use) const
{
    if (name.isEmpty() || name.endsWith(u'/'))
        return NameProblem::Empty;
    if (use == NameUse::New) {
        if (name.trimmed().isEmpty())
            return NameProblem::Empty;
        if (name.contains(u'/') || name.contains(u'\\'))
            return NameProblem::Separator;
        const auto invisible = [](QChar c) {
            const QChar::Category category = c.category();
            return category == QChar::Other_Control || category == QChar::Separator_Line
                || category == QChar::Separator_Paragraph;
        };
        if (std::any_of(name.cbegin(), name.cend(), invisible))
            return NameProblem::ControlCharacter;
        if (name.startsWith(u'.'))
            return NameProblem::LeadingDot;
    }
    if (isReservedName(name))
        return NameProblem::Reserved;
    // A leading slash would vanish when cleanPath merges the doubled separator, so the prefix test
    // below could not see it. A null character would end the path early once it reaches a C
    // function such as stat.
    if (name.startsWith(u'/') || name.contains(QChar(0)))
        return NameProblem::OutsideFolder;
    const QString folder = QDir::cleanPath(m_path);
    const QString file = QDir::cleanPath(folder + u'/' + name + LedgerFileName::Extension);
    // cleanPath has resolved the ".." parts by now: with the folder /d/L, the name "../x" becomes
    // a file in /d, which lacks the prefix /d/L/. The slash in the prefix keeps a sibling such as
    // /d/L2 from passing.
    if (!file.startsWith(folder + u'/') || file.mid(folder.size() + 1).startsWith(u"../"))
        return NameProblem::OutsideFolder;
    const QStringList parts = name.split(u'/');
    // "a/../b" stays inside the folder and passes the test above, but it is a second spelling of
    // "b". Refusing empty and dot parts keeps such aliases out.
    if (std::any_of(parts.cbegin(), parts.cend(),
                    [](const QString& part) { return part.isEmpty() || part == u"." || part == u".."; }))
        return NameProblem::DotPart;
    if (!fitsFileSystem(name, longestFileName(m_path)))
        return NameProblem::TooLong;
    return NameProblem::None;
}

// Nothing means that the name was refused; a path does not mean that the file exists. The exact
// spelling wins, then a file in the other Unicode form, and else the path as given, where a save
// creates the file. Because of the middle step, saving under a composed name writes to an existing
// decomposed file instead of making a twin.
std::optional<QString> LedgerFolder::ledgerFile(const QString& name) const
{
    if (checkName(name) != NameProblem::None)
        return std::nullopt;
    const QString path = m_path + u'/' + name + LedgerFileName::Extension;
    if (QFileInfo::exists(path))
        return path;
    return sameNameOtherForm(path).value_or(path);
}

bool LedgerFolder::sameName(const QString& a, const QString& b)
{
    // Folding can undo a composition, hence the second normalisation.
    const auto folded = [](const QString& name) {
        return name.normalized(QString::NormalizationForm_C).toCaseFolded().normalized(QString::NormalizationForm_C);
    };
    return a == b || folded(a) == folded(b);
}

// Wider than ledgerFile: it also finds a file whose name differs in case, so that copying and
// renaming do not create "home" beside "Home". Just the last part of the path is compared this
// way; a subfolder has to match as ledgerFile gives it.
std::optional<QString> LedgerFolder::existingFileFor(const QString& name) const
{
    const std::optional<QString> path = ledgerFile(name);
    if (!path)
        return std::nullopt;
    if (QFileInfo::exists(*path))
        return path;
    const QFileInfo info(*path);
    // QDir::System makes the listing include symbolic links whose target is missing, which
    // QFileInfo::exists reports as absent although the name is taken.
    const QStringList entries = info.dir().entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& entry : entries) {
        if (sameName(entry, info.fileName()))
            return info.dir().filePath(entry);
    }
    return std::nullopt;
}

bool LedgerFolder::copyLedgerFile(const QString& from, const QString& to, QString* error) const
{
    const auto fail = [error](const QString& reason) {
        if (error)
            *error = reason;
        return false;
    };
    const std::optional<QString> source = ledgerFile(from);
    const std::optional<QString> target = ledgerFile(to);
    if (!source || !target)
        return fail(QStringLiteral("not a ledger name"));
    // Checked apart from the copy, which would accept a target that differs from an existing file
    // in case alone.
    if (existingFileFor(to))
        return fail(QStringLiteral("a file of that name exists"));
    // QFile::copy writes a temporary file and renames it without replacing anything.
    QFile file(*source);
    if (!file.copy(*target))
        return fail(file.errorString());
    PrivateFiles::narrow(*target);  // the copy took the mode of its source
    return true;
}

bool LedgerFolder::renameLedgerFile(const QString& from, const QString& to, QString* error) const
{
    const auto fail = [error](const QString& reason) {
        if (error)
            *error = reason;
        return false;
    };
    const std::optional<QString> source = ledgerFile(from);
    const std::optional<QString> target = ledgerFile(to);
    if (!source || !target)
        return fail(QStringLiteral("not a ledger name"));
    // The file itself may be what the new name finds: only its case or form changes.
    const std::optional<QString> taken = existingFileFor(to);
    // Renaming "Home" to "home" finds Home itself as the taken name; the comparison with the
    // source lets that through, while a different file still stops the rename.
    if (taken && QFileInfo(*taken) != QFileInfo(*source))
        return fail(QStringLiteral("a file of that name exists"));
    QFile file(*source);
    if (!file.rename(*target))
        return fail(file.errorString());
    const QString oldBackups = Backups::folderFor(m_path, from);
    const QString newBackups = Backups::folderFor(m_path, to);
    // The backups follow after the ledger has its new name, and their move does not affect the
    // result. Where the new name already has a backup folder, the old one stays put, so the two
    // histories are not mixed.
    if (QFileInfo(oldBackups).isDir() && !QFileInfo::exists(newBackups)) {
        // Left where they are when that fails: they are still there to restore by hand.
        PrivateFiles::makeFolder(QFileInfo(newBackups).absolutePath());
        QDir().rename(oldBackups, newBackups);
    }
    return true;
}

bool LedgerFolder::eraseLedgerFile(const QString& name, QString* error) const
{
    const std::optional<QString> path = ledgerFile(name);
    QFile file(path.value_or(QString()));
    // The path is tested before remove(), so a refused name never reaches the file system through
    // the empty QFile. The backups of the ledger are not touched here.
    if (!path || !file.remove()) {
        if (error)
            *error = path ? file.errorString() : QStringLiteral("not a ledger name");
        return false;
    }
    return true;
}

// Builds "<name> (衝突 yyyy-MM-dd HHmm)", then the same with " 2", " 3" and so on before the bracket
// until no file has the name. The lookup goes through ledgerFile, so a file in the other Unicode
// form also counts as taken. isConflictCopyName recognises the copies by "(衝突 ", so the two must
// change together.
QString LedgerFolder::conflictName(const QString& name, const QDateTime& now) const
{
    const QString mark = QStringLiteral(" (衝突 %1").arg(now.toString(QStringLiteral("yyyy-MM-dd HHmm")));
    const qsizetype longest = longestFileName(m_path);
    for (int number = 1;; ++number) {
        const QString tail = mark + (number > 1 ? u' ' + QString::number(number) : QString()) + u')';
        QString base = name;
        // Shortened a character at a time, never inside a surrogate pair.
        while (!base.isEmpty() && !fitsFileSystem(base + tail, longest))
            base.chop(base.size() > 1 && base.back().isLowSurrogate() ? 2 : 1);
        const QString candidate = base + tail;
        const std::optional<QString> path = ledgerFile(candidate);
        if (path && !QFileInfo::exists(*path))
            return candidate;
        if (number > 1000)
            return candidate;  // a folder this full is left to the save to refuse
    }
}

bool LedgerFolder::isConflictCopyName(const QString& name)
{
    // Copies made by the common synchronisation tools, and this program's own.
    static const QRegularExpression pattern(QStringLiteral("conflicted copy|\\.sync-conflict-|\\(衝突 |衝突的?複本"),
                                            QRegularExpression::CaseInsensitiveOption);
    // Tests the last part of the name alone, so a subfolder with such a name does not turn the
    // ledgers in it into conflict copies.
    return pattern.match(name.section(u'/', -1)).hasMatch();
}

void LedgerFolder::create() const
{
    if (QFileInfo::exists(m_path))
        return;
    // For a chosen location the parent must already be there. When it is not, for instance because
    // a drive is not mounted, nothing is created in its place.
    if (isDefault() || QFileInfo(QFileInfo(m_path).absolutePath()).isDir())
        PrivateFiles::makeFolder(m_path);
}

// Names are paths relative to the folder without the extension, so a file in a subfolder is found
// as "sub/name". The iterator's flags leave out hidden files and do not descend into linked
// folders. Sorting makes the result independent of the directory's own order.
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

// Works in a fixed order: read the stored list, drop entries that are refused or share a file,
// append files the list lacks, and write the result back. Listed entries go first because the
// first name to claim a file keeps it.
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
    const bool cannotOpen = exists && !stored && refusedUnread(ledgerError(stored.code));
    if (exists && !listWasRead && !cannotOpen)
        moveAside(ledgerListFile());

    // One name, one file.
    QSet<std::pair<quint64, quint64>> files;
    // Has a side effect: a true answer for an existing file claims that file, so asking twice
    // about one name gives false the second time. A name without a file is kept, which lets a
    // ledger be listed before its first save.
    const auto takesItsOwnFile = [this, &files](const QString& name) {
        const NameProblem problem = checkName(name);
        if (problem == NameProblem::OutsideFolder || problem == NameProblem::DotPart)
            return false;
        const std::optional<QString> path = ledgerFile(name);
        const auto identity = path ? identityOf(*path) : std::nullopt;
        if (!identity)
            return true;  // no file yet
        if (files.contains(*identity))
            return false;
        files.insert(*identity);
        return true;
    };
    list.removeIf([&takesItsOwnFile](const LedgerListEntry& entry) {
        if (takesItsOwnFile(entry.name))
            return false;
        qWarning("ledger list: \"%s\" is no name of a file of its own; left out", qUtf8Printable(entry.name));
        return true;
    });

    // A name written in the other Unicode form is the same ledger.
    const auto listed = [&list](const QString& name) {
        const QString composed = name.normalized(QString::NormalizationForm_C);
        return std::any_of(list.cbegin(), list.cend(), [&composed](const LedgerListEntry& e) {
            return e.name.normalized(QString::NormalizationForm_C) == composed;
        });
    };
    // A file's own name before a symbolic link to it.
    QStringList found = findLedgerNames();
    // Files move ahead of links because the first name claims the file; otherwise a link that
    // sorts earlier would be listed instead. The stable partition keeps the sorted order within
    // both groups.
    std::stable_partition(found.begin(), found.end(), [this](const QString& name) {
        const std::optional<QString> path = ledgerFile(name);
        return !path || !QFileInfo(*path).isSymLink();
    });
    for (const QString& name : std::as_const(found)) {
        // listed() has to come first: for a name already in the list, takesItsOwnFile would be
        // asked about a file that is claimed.
        if (!listed(name) && takesItsOwnFile(name))
            list.append(LedgerListEntry{name, 0, std::nullopt, {}});
    }

    // A stored list that was read and is empty stays empty, so the starting entries do not come
    // back after the user has removed everything. Ledger files found in the folder also prevent
    // them.
    if (!listWasRead && list.isEmpty()) {
        const QString sampleName = QStringLiteral("Sample");
        list.append(LedgerListEntry{sampleName, 12, std::nullopt, {}});
        const std::optional<QString> samplePath = ledgerFile(sampleName);
        if (sampleLedger && samplePath && !QFileInfo::exists(*samplePath)) {
            QSaveFile file(*samplePath);
            // Without commit() QSaveFile discards what was written, so a short write leaves no
            // partial sample. The entry stays in the list either way.
            if (PrivateFiles::open(file, QIODevice::WriteOnly) && file.write(*sampleLedger) == sampleLedger->size())
                file.commit();
        }
        list.append(LedgerListEntry{QStringLiteral("新帳本"), 0, std::nullopt, {}});
    }

    if (!cannotOpen)
        writeLedgerList(list);
    return list;
}

// Tells under which listed name a file is already known when `name` is another way to it, such as
// a symbolic link. Nothing is returned when `name` has no file or when its own entry is reached
// first.
std::optional<QString> LedgerFolder::listedNameOfFile(const QList<LedgerListEntry>& list, const QString& name) const
{
    const std::optional<QString> path = ledgerFile(name);
    const auto identity = path ? identityOf(*path) : std::nullopt;
    if (!identity)
        return std::nullopt;
    for (const LedgerListEntry& entry : list) {
        if (entry.name == name)
            return std::nullopt;
        const std::optional<QString> listed = ledgerFile(entry.name);
        if (listed && identityOf(*listed) == identity)
            return entry.name;
    }
    return std::nullopt;
}

bool LedgerFolder::writeLedgerList(const QList<LedgerListEntry>& list, QString* error) const
{
    return Plist::writeFile(ledgerListFile(), LedgerCodec::toVariant(list), error);
}

bool LedgerFolder::writeLedgerList(const QList<LedgerListEntry>& list, SaveError* error) const
{
    return Plist::writeFile(ledgerListFile(), LedgerCodec::toVariant(list), error);
}

// Tries ".unreadable", then ".unreadable-2", ".unreadable-3" and so on, so earlier files put aside
// survive. An empty result means that the rename failed and the file is still at its old name.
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
    result.nameProblem = checkName(name);
    const std::optional<QString> path = ledgerFile(name);
    if (!path) {
        result.writable = false;
    } else if (QFileInfo::exists(*path)) {
        // Taken before the read: if another program writes in between, the stamp is older than the
        // contents and a later comparison reports a change. Taken afterwards, it would hide that
        // change.
        result.stamp = FileStamp::of(*path);
        LedgerCodec::FileResult read = LedgerCodec::readLedgerFile(*path, m_key.get(), &result.encrypted);
        if (read.ledger) {
            result.ledger = std::move(*read.ledger);
            result.source = LoadResult::Source::File;
            return result;
        }
        result.unreadable = read.code;
        result.unreadableLine = read.line;
        result.unreadableError = read.error;
        if (refusedUnread(read.code)) {
            // Not read at all (no permission, a file being synchronised, a FIFO, a file
            // too large to be a ledger): nothing is known to be wrong with it, so it stays
            // where it is, nothing opens in its place and nothing is written over it.
            result.writable = false;
            return result;
        }
        result.movedAsideTo = moveAside(*path);
        // If the file could not be moved it still holds the user's data, so saving over it stays
        // blocked.
        result.writable = !result.movedAsideTo.isEmpty();
        result.stamp = {};  // nothing is at the name now
    }
    // Reached when the name was refused, when no file exists and when an unreadable file was put
    // through moveAside. `writable` tells these apart: a default ledger opened under a refused
    // name cannot be saved there.
    if (defaultLedger) {
        result.ledger = *defaultLedger;
        result.source = LoadResult::Source::DefaultLedger;
    }
    return result;
}

bool LedgerFolder::saveLedger(const QString& name, const Ledger& ledger, QString* error) const
{
    SaveError failure;
    // The conditional has the type SaveError*, so this picks the overload below even when the
    // caller wants no reason; a bare nullptr would be ambiguous.
    if (saveLedger(name, ledger, error ? &failure : nullptr))
        return true;
    if (error)
        *error = failure.detail;
    return false;
}

bool LedgerFolder::saveLedger(const QString& name, const Ledger& ledger, SaveError* error) const
{
    const SaveOutcome outcome = saveLedger(name, ledger, SaveOptions{});
    if (error)
        *error = outcome.error;
    return outcome.saved;
}

// The order protects the old file: the name and the disk state are checked before anything is
// touched, then the backup is made, then the file is replaced. A failed backup does not stop the
// save; it is reported in backupError beside a successful outcome.
LedgerFolder::SaveOutcome LedgerFolder::saveLedger(const QString& name, const Ledger& ledger,
                                                   const SaveOptions& options) const
{
    SaveOutcome outcome;
    const NameProblem problem = checkName(name);
    // Asked separately because ledgerFile returns the same nothing for every refusal, and this one
    // has its own message.
    if (problem == NameProblem::TooLong) {
        outcome.error = {SaveError::Kind::NameTooLong,
                         QStringLiteral("the file name for \"%1\" is longer than the file system allows").arg(name)};
        return outcome;
    }
    const std::optional<QString> path = ledgerFile(name);
    if (!path) {
        outcome.error = {
            SaveError::Kind::NameOutsideFolder,
            QStringLiteral("the ledger name \"%1\" is not a file name inside the ledger folder").arg(name)};
        return outcome;
    }
    if (options.expected) {
        outcome.change = compareWithDisk(*path, *options.expected);
        if (outcome.change != DiskChange::None) {
            outcome.error = {SaveError::Kind::ChangedOnDisk,
                             QStringLiteral("the file was changed by another program since it was read")};
            return outcome;
        }
    }
    const QDateTime now = options.now.isValid() ? options.now : QDateTime::currentDateTime();
    QString madeBackup;
    // A first save has no earlier file to keep.
    if (options.keepBackup && QFileInfo(*path).isFile()) {
        const QList<Backups::Entry> before = Backups::list(m_path, name);
        madeBackup = Backups::keep(m_path, name, *path, now, &outcome.backupError);
        // When the newest entry is the very file that keep() returned, it was there before this
        // save. Clearing the path stops the failure branch below from deleting a backup that this
        // save did not make.
        if (!before.isEmpty() && before.constFirst().path == madeBackup)
            madeBackup.clear();  // kept before this save, by a command about to change the ledger
    }
    // The key comes from the options; m_key, which loadLedger reads with, is not consulted, so the
    // caller decides whether the file is written encrypted.
    if (!LedgerCodec::writeLedgerFile(*path, ledger, options.key.get(), &outcome.error)) {
        // No save, no backup of it: a link would go on sharing the file that stays.
        if (!madeBackup.isEmpty())
            QFile::remove(madeBackup);
        outcome.backupError.clear();
        return outcome;
    }
    outcome.saved = true;
    // Stamped after the write, so it describes the new file and can serve as `expected` for the
    // next save.
    outcome.stamp = FileStamp::of(*path);
    return outcome;
}

// Rewrites backups as encrypted when `key` is given and as plain when it is null. Reading uses
// m_key, so that must still be the key that opens the existing files. The first failed write ends
// the loop with the earlier backups already converted; a repeated call passes over those.
bool LedgerFolder::convertBackups(const QString& name, const LedgerKey* key, QString* error) const
{
    for (const Backups::Entry& backup : Backups::list(m_path, name)) {
        if (EncryptedFile::isEncryptedFile(backup.path) == (key != nullptr))
            continue;
        const LedgerCodec::FileResult read = LedgerCodec::readLedgerFile(backup.path, m_key.get());
        // A backup that cannot be read is left as it is and does not count as a failure.
        if (!read.ledger)
            continue;
        // Read before the write below, which gives the file a new time.
        const QDateTime modified = QFileInfo(backup.path).lastModified();
        SaveError failure;
        if (!LedgerCodec::writeLedgerFile(backup.path, *read.ledger, key, &failure)) {
            if (error)
                *error = failure.detail;
            return false;
        }
        // The backup keeps the time of the save it stands for.
        QFile written(backup.path);
        // Setting the time needs an open file, and ReadWrite opens it without truncating;
        // WriteOnly would empty the backup just written.
        if (written.open(QIODevice::ReadWrite))
            written.setFileTime(modified, QFileDevice::FileModificationTime);
    }
    return true;
}

// Looks at the listed names and at the files found, because either can hold a name the other
// lacks. Listed names come first in the result, followed by the rest in sorted order.
QStringList LedgerFolder::encryptedLedgers() const
{
    QStringList names;
    const Plist::ReadResult stored = Plist::readFile(ledgerListFile());
    const QList<LedgerListEntry> list = stored ? LedgerCodec::ledgerListFromVariant(*stored.value)
                                               : QList<LedgerListEntry>();
    QStringList candidates;
    for (const LedgerListEntry& entry : list)
        candidates.append(entry.name);
    for (const QString& name : findLedgerNames()) {
        if (!candidates.contains(name))
            candidates.append(name);
    }
    for (const QString& name : std::as_const(candidates)) {
        const std::optional<QString> path = ledgerFile(name);
        if (path && EncryptedFile::isEncryptedFile(*path))
            names.append(name);
    }
    return names;
}

// Having no file to keep counts as success, so callers can treat false as a reason to stop.
bool LedgerFolder::keepBackup(const QString& name, const QDateTime& now, QString* error) const
{
    const std::optional<QString> path = ledgerFile(name);
    if (!path || !QFileInfo(*path).isFile())
        return true;
    return !Backups::keep(m_path, name, *path, now, error).isEmpty();
}

bool LedgerFolder::restoreBackup(const QString& name, const QString& backupPath, const QDateTime& now,
                                 SaveError* error) const
{
    const auto fail = [error](SaveError::Kind kind, const QString& detail) {
        if (error)
            *error = {kind, detail};
        return false;
    };
    const std::optional<QString> path = ledgerFile(name);
    if (!path)
        return fail(SaveError::Kind::NameOutsideFolder, name);
    QFile backup;
    QString unread;
    if (RegularFile::open(backup, backupPath, RegularFile::MaxSize, &unread) != RegularFile::Problem::None)
        return fail(SaveError::Kind::CannotWrite, unread);
    // Held in memory before keepBackup runs, so nothing that call does to the backup folder can
    // alter what is restored. The bytes go back unconverted: an encrypted backup becomes an
    // encrypted ledger again.
    const QByteArray contents = backup.readAll();
    QString reason;
    if (!keepBackup(name, now, &reason))
        return fail(SaveError::Kind::CannotWrite, reason);  // the file it replaces must survive
    QSaveFile file(*path);
    if (!PrivateFiles::open(file, QIODevice::WriteOnly) || file.write(contents) != contents.size() || !file.commit())
        return fail(SaveError::Kind::CannotWrite, file.errorString());
    syncFolderOf(*path);
    return true;
}

LedgerFolder::InvoiceListResult LedgerFolder::loadInvoiceList() const
{
    InvoiceListResult result;
    const QString path = invoiceListFile();
    // No file is the normal state before the first invoice: an empty list with no error.
    if (!QFileInfo::exists(path))
        return result;
    const Plist::ReadResult read = Plist::readFile(path);
    if (read && read.value->typeId() == QMetaType::QVariantList) {
        result.entries = LedgerCodec::invoiceListFromVariant(*read.value);
        return result;
    }
    // A property list was read here, but its root is not an array, so there is no reader error or
    // line to pass on.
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
