#pragma once

#include "file_stamp.h"
#include "ledger_error.h"
#include "model.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class LedgerKey;

// The folder that holds every ledger file, the ledger list and the invoice list.
class LedgerFolder final {
public:
    explicit LedgerFolder(QString path);

    // The per-user data folder followed by "/Kelvaro".
    static QString defaultPath();
    // `chosenFolder` (the synchronised-folder preference) followed by "/Kelvaro", or the
    // default folder when it is empty.
    static QString pathFor(const QString& chosenFolder);

    const QString& path() const { return m_path; }
    // The key that opens encrypted ledgers, backups and recovery copies in this run: made
    // from the lock password when it was given; none without one.
    void setKey(std::shared_ptr<const LedgerKey> key) { m_key = std::move(key); }
    const std::shared_ptr<const LedgerKey>& key() const { return m_key; }
    bool isDefault() const { return m_path == defaultPath(); }
    QString ledgerListFile() const;
    QString invoiceListFile() const;
    QString downloadBuffer() const;

    // Why a name cannot be a ledger's.
    enum class NameProblem {
        None,
        Empty,
        Reserved,  // one of the list files' names ("DataBase", "PayNum", in any case)
        OutsideFolder,  // the file would lie outside the folder
        DotPart,  // a "." or ".." part, or an empty one: another way to write another name
        TooLong,  // the file name, with the suffixes a save adds for a moment, is too long
        // Refused in the names the user gives ledgers (NameUse::New) only:
        Separator,  // "/" or "\\": a folder on one system or another
        LeadingDot,  // the file would be hidden, and skipped when the folder is read
        ControlCharacter,  // line breaks, tabs and other characters that show as nothing
    };
    // Names in the list may lead into sub-folders (files found there); a name given to a
    // new, copied or renamed ledger is a plain file name that every system can hold.
    enum class NameUse { Existing, New };
    NameProblem checkName(const QString& name, NameUse use = NameUse::Existing) const;
    // Whether two ledger names are one file name where case and Unicode normalisation are
    // ignored, as on the usual file systems of macOS and Windows and in many synchronised
    // folders.
    static bool sameName(const QString& a, const QString& b);
    // The file on disk that `name` would take: its own, or one whose name is the same
    // under sameName(). Nothing when there is none, or the name leads nowhere.
    std::optional<QString> existingFileFor(const QString& name) const;
    // "<folder>/<name>.plist", or nothing when checkName finds a problem. When no file of
    // that name exists but one whose name differs only in Unicode normalisation does (a
    // folder synchronised with a system that stores the other form), that one is returned.
    std::optional<QString> ledgerFile(const QString& name) const;
    static bool isReservedName(const QString& name);
    // "<name> (衝突 yyyy-MM-dd HHmm)", shortened where the file name would be too long, and
    // numbered when that name is taken.
    QString conflictName(const QString& name, const QDateTime& now) const;
    // Ledger names that look like the copies synchronisation tools make when two
    // computers changed a file at the same time.
    static bool isConflictCopyName(const QString& name);

    // Creates the folder when nothing exists at its path. The default folder is created
    // with its parents; a chosen folder only when its parent exists.
    void create() const;

    // Ledger names of the *.plist files below the folder (sub-folders included, as
    // relative paths), leaving out the ledger list and the invoice list; sorted.
    QStringList findLedgerNames() const;

    // Reads the ledger list, adds every ledger file not yet listed (the first run gets
    // "Sample" and "新帳本", and the sample ledger is copied in) and writes the list. One
    // name, one file: a listed name that leads outside the folder or has a "." or ".."
    // part, and a second name for a file already listed (through a symbolic link, say),
    // are left out, as they are refused when typed.
    QList<LedgerListEntry> setUpLedgerList(const std::optional<QByteArray>& sampleLedger) const;
    // The listed name of the file that `name`, which is not listed, reaches as well
    // (through a symbolic link, say); nothing when there is none.
    std::optional<QString> listedNameOfFile(const QList<LedgerListEntry>& list, const QString& name) const;
    bool writeLedgerList(const QList<LedgerListEntry>& list, QString* error = nullptr) const;
    bool writeLedgerList(const QList<LedgerListEntry>& list, SaveError* error) const;

    struct LoadResult {
        enum class Source { File, DefaultLedger, Nothing };
        Ledger ledger;
        Source source = Source::Nothing;
        // The file existed but could not be read: why (a code, the line where known, and the
        // English detail) and where it was moved so that the next save does not overwrite it.
        LedgerError unreadable = LedgerError::None;
        int unreadableLine = 0;
        QString unreadableError;
        QString movedAsideTo;
        // False when saving under this name must not write: the name leads outside the
        // folder, or an unreadable file could not be moved aside.
        bool writable = true;
        NameProblem nameProblem = NameProblem::None;
        // The file as it was read; its absence when there was none.
        FileStamp stamp;
        // Whether the file is encrypted (see EncryptedFile), read or not.
        bool encrypted = false;
    };
    LoadResult loadLedger(const QString& name, const std::optional<Ledger>& defaultLedger) const;
    bool saveLedger(const QString& name, const Ledger& ledger, QString* error = nullptr) const;
    bool saveLedger(const QString& name, const Ledger& ledger, SaveError* error) const;

    struct SaveOptions {
        // When set, nothing is written if the file on disk is no longer this one.
        std::optional<FileStamp> expected;
        // Keeps the file being replaced among the backups first (see Backups::keep).
        bool keepBackup = true;
        QDateTime now;  // names the backup; the current time when not set
        // The file is encrypted with this key when one is given.
        std::shared_ptr<const LedgerKey> key;
    };
    struct SaveOutcome {
        bool saved = false;
        SaveError error;
        DiskChange change = DiskChange::None;  // why a ChangedOnDisk save wrote nothing
        FileStamp stamp;  // the file as written
        // Why the previous file could not be kept, when it could not and the save went on.
        // A save that fails keeps no backup and reports none.
        QString backupError;
    };
    SaveOutcome saveLedger(const QString& name, const Ledger& ledger, const SaveOptions& options) const;

    // Keeps the ledger's current file among its backups (nothing to do when there is no
    // file). Returns false, with the system's reason, when it could not be kept.
    bool keepBackup(const QString& name, const QDateTime& now, QString* error = nullptr) const;
    // Puts a backup back as the ledger's file; the file it replaces is kept as a backup
    // first, so nothing is lost.
    bool restoreBackup(const QString& name, const QString& backupPath, const QDateTime& now,
                       SaveError* error = nullptr) const;

    // Writes each backup of the ledger again, encrypted with `key` or, without one, as
    // the format defines it, so that the backups take the form the ledger has taken. A
    // backup already in that form is left as it is; one that cannot be opened (made with
    // another password) is left too. False, with the system's reason, when one could not
    // be written.
    bool convertBackups(const QString& name, const LedgerKey* key, QString* error = nullptr) const;

    // The ledger sheet's file operations. None writes over a file that exists: each
    // returns false, with the system's reason, when it could not be done, and then
    // changed nothing.
    // Copies the file of ledger `from` as the file of ledger `to`.
    bool copyLedgerFile(const QString& from, const QString& to, QString* error = nullptr) const;
    // Gives the file of ledger `from` the name of ledger `to`; its backups follow when
    // `to` has none yet.
    bool renameLedgerFile(const QString& from, const QString& to, QString* error = nullptr) const;
    // Removes the ledger's file for good (where there is no trash to move it to).
    bool eraseLedgerFile(const QString& name, QString* error = nullptr) const;

    // Reads the invoice list; an unreadable file is moved aside like a ledger.
    struct InvoiceListResult {
        QList<InvoiceEntry> entries;
        LedgerError unreadable = LedgerError::None;
        int unreadableLine = 0;
        QString unreadableError;
        QString movedAsideTo;
    };
    InvoiceListResult loadInvoiceList() const;

    // Renames `path` to "<path>.unreadable" (or "<path>.unreadable-2", …) and returns the
    // new path, or an empty text when the rename failed.
    static QString moveAside(const QString& path);

    // The listed ledgers whose files are encrypted.
    QStringList encryptedLedgers() const;

private:
    QString m_path;
    std::shared_ptr<const LedgerKey> m_key;
};
