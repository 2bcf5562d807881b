#pragma once

#include "ledger_error.h"
#include "model.h"

#include <QString>
#include <QStringList>

#include <optional>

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
    bool isDefault() const { return m_path == defaultPath(); }
    QString ledgerListFile() const;
    QString invoiceListFile() const;
    QString downloadBuffer() const;

    // "<folder>/<name>.plist", or nothing when the name would lead outside the folder or
    // is one of the list files' ("DataBase", "PayNum", in any case).
    std::optional<QString> ledgerFile(const QString& name) const;
    static bool isReservedName(const QString& name);

    // Creates the folder when nothing exists at its path. The default folder is created
    // with its parents; a chosen folder only when its parent exists.
    void create() const;

    // Ledger names of the *.plist files below the folder (sub-folders included, as
    // relative paths), leaving out the ledger list and the invoice list; sorted.
    QStringList findLedgerNames() const;

    // Reads the ledger list, adds every ledger file not yet listed (the first run gets
    // "Sample" and "新帳本", and the sample ledger is copied in) and writes the list.
    QList<LedgerListEntry> setUpLedgerList(const std::optional<QByteArray>& sampleLedger) const;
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
    };
    LoadResult loadLedger(const QString& name, const std::optional<Ledger>& defaultLedger) const;
    bool saveLedger(const QString& name, const Ledger& ledger, QString* error = nullptr) const;
    bool saveLedger(const QString& name, const Ledger& ledger, SaveError* error) const;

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

private:
    QString m_path;
};
