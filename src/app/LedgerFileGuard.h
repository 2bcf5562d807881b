#pragma once

#include "ledger/file_stamp.h"
#include "ledger/model.h"

#include <QFileSystemWatcher>
#include <QObject>
#include <QSet>
#include <QTimer>

#include <memory>
#include <optional>

class Clock;
class Dialogs;
class LedgerDocument;
class LedgerFolder;
class QSettings;
class QWidget;

// Keeps the open ledger's file from being lost to other programs: it watches the file,
// asks what to do when a save would replace a version somebody else wrote, points out
// the conflict copies synchronisation tools leave, reports backups that failed and lets
// the user pick a backup to restore.
class LedgerFileGuard final : public QObject {
    Q_OBJECT

public:
    LedgerFileGuard(QWidget* window, LedgerDocument& document, const LedgerFolder& folder, Dialogs& dialogs,
                    const Clock& clock, QSettings& settings, QObject* parent = nullptr);

    // What the user wants done when the file on disk is not the one last read or written.
    enum class Choice {
        KeepBoth,  // ours is saved as a conflict copy beside theirs
        Reload,  // theirs is opened, ours dropped
        Overwrite,  // ours replaces theirs (theirs is kept as a backup)
        Cancel,  // nothing is written; ours stays open with its changes
    };
    Choice askAboutConflict(DiskChange change) const;

    // Follows the document's file; called whenever the document was loaded or renamed.
    void watchOpenLedger();

    // Tells the user, once for each, about conflict copies among the ledgers.
    void reportConflictCopies(const QList<LedgerListEntry>& ledgers);
    // A conflict copy the program made itself and has already spoken of.
    void noteOwnConflictCopy(const QString& name);

    // A version of the open ledger kept as a backup.
    struct BackupChoice {
        QString path;
        QDateTime written;  // when that version was written
        qsizetype records = 0;
    };
    // Lists the open ledger's backups and asks before the one picked replaces the ledger;
    // nothing when the user cancelled either.
    std::optional<BackupChoice> chooseBackup() const;
    // Tells the user which version the ledger is now.
    void tellRestored(const BackupChoice& backup) const;

signals:
    // The file was changed by another program while nothing here was edited, and the
    // user wants to see that version.
    void reloadRequested();

private:
    void fileTouched();
    void checkDisk();
    void backupFailed(const QString& reason);
    // A save made the ledger's file, which others could read, the owner's alone.
    void madePrivate();

    QWidget* m_window;
    LedgerDocument& m_document;
    const LedgerFolder& m_folder;
    Dialogs& m_dialogs;
    const Clock& m_clock;
    QSettings& m_settings;
    std::unique_ptr<QFileSystemWatcher> m_watcher;  // made anew for every file watched
    QTimer m_settle;  // tools write in several steps; look once they are done
    FileStamp m_offered;  // the version last offered for reloading
    QSet<QString> m_backupFailuresTold;  // ledgers whose failed backup was reported this run
};
