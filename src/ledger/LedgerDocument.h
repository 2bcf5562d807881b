#pragma once

#include "ledger/RecordIndex.h"
#include "ledger/chart_edits.h"
#include "ledger/ledger_error.h"
#include "ledger/ledger_folder.h"
#include "ledger/model.h"
#include "ledger/record_edits.h"

#include <QObject>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class Clock;
class QThread;

// A record's identity while the ledger is open. It is never stored and never reused, so
// an undo step finds exactly the record it was made for, wherever that record now is.
using RecordId = quint64;

// The open ledger: what it holds, where it lives, whether it has unsaved changes. Every
// change goes through one of its operations, which marks the ledger edited and announces
// what changed.
class LedgerDocument final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LedgerDocument)

public:
    // What a change touched, so that listeners rebuild only that.
    enum Change {
        Records = 1 << 0,  // records added, removed, changed or reordered
        RecordMarks = 1 << 1,  // stars, locks or colours of records (see recordsMarked)
        Accounts = 1 << 2,  // the chart of accounts (names, order, types, hidden)
        AccountValues = 1 << 3,  // initial amounts, memos, note lists
        AccountState = 1 << 4,  // the "State" check box of one account (see accountStateChanged)
        DateScopes = 1 << 5,  // names, dates and order of the date scopes
        Budgets = 1 << 6,
        AmountFormat = 1 << 7,
        Note = 1 << 8,  // the ledger's note
        Loaded = 1 << 9,  // a whole ledger was loaded
        RecordOrder = 1 << 10,  // records of one day traded places; no amount changed
        Schedules = 1 << 11,  // the recurring records: added, changed, removed or moved on
        Everything = (1 << 12) - 1,
    };
    Q_DECLARE_FLAGS(Changes, Change)

    explicit LedgerDocument(QObject* parent = nullptr);
    ~LedgerDocument() override;

    // Loading and saving.
    void setFolder(const LedgerFolder* folder) { m_folder = folder; }
    const LedgerFolder* folder() const { return m_folder; }
    // Names the backups; the system's clock when none is set.
    void setClock(const Clock* clock) { m_clock = clock; }
    // Reads the named ledger (or the default content when it has no file). The result
    // tells the caller what to report; the document keeps the ledger either way.
    LedgerFolder::LoadResult load(const QString& name, const std::optional<Ledger>& defaultLedger);
    // How a save treats a file that another program changed since it was read or last
    // written: a checked save writes nothing and fails with SaveError::Kind::ChangedOnDisk.
    enum class SaveMode { Checked, Overwrite };
    // Puts unsaved changes kept elsewhere (a recovery copy) in place of the ledger as it
    // is, under its name and file: the ledger is then edited, and its file unchanged until
    // it is saved.
    void restoreUnsaved(Ledger ledger);
    // Writes the ledger now. A save already running on the worker is waited for first.
    // A ledger that must not be written gives false with no error.
    bool save(SaveError* error, SaveMode mode = SaveMode::Checked);
    // Writes a snapshot on a worker thread and returns at once; saveFinished follows.
    // The ledger stays marked edited until the snapshot is on disk and nothing changed since.
    void saveInBackground();
    // The ledger takes another name (its file is not yet written) and is saved under it.
    bool saveAs(const QString& name, SaveError* error);
    // The ledger's file now has the name `name` (the user renamed the ledger): the document
    // follows it and keeps its changes.
    void fileRenamed(const QString& name);
    // The user removed the ledger's file: a later save writes it anew without asking.
    void fileRemoved();
    // Compares the file on disk with what was last read or written; `now`, when given,
    // receives the file's stamp as it is now.
    DiskChange diskChange(FileStamp* now = nullptr) const;
    // Where the ledger's file is, when its name allows one.
    std::optional<QString> filePath() const;
    // Keeps the ledger's file among its backups now, as commands that remove or add many
    // records do before they start. False, with the system's reason, when it failed.
    bool keepBackup(QString* error = nullptr) const;
    bool isSaving() const { return m_saveThread != nullptr; }
    // Blocks until a running background save is over (and announces its result).
    void waitForSave();

    // Whether the ledger's file is encrypted (see EncryptedFile), and stays so at each save.
    bool isEncrypted() const { return m_encrypted; }
    // The key the ledger's file, its backups and its recovery copy are encrypted with;
    // none when the file is not encrypted.
    std::shared_ptr<const LedgerKey> encryptionKey() const;
    // Encrypts the ledger's file with the folder's key, or writes it as the format defines
    // it, now, and its backups after it. False, with the reason, when there is no key
    // (no lock password) or the file could not be written; the file is then as it was.
    // A backup that could not be written again is reported in `backupError` alone.
    bool setEncrypted(bool encrypted, SaveError* error, QString* backupError = nullptr);

    const QString& name() const { return m_name; }
    bool isWritable() const { return m_writable; }
    bool isEdited() const { return m_edited; }
    void setEdited(bool edited);

    // The ledger as it is now, and the ledger as it would be written.
    const QList<Account>& accounts() const { return m_ledger.accounts; }
    const QList<Record>& records() const { return m_ledger.mainData; }
    const QList<DateScope>& dateScopes() const { return m_ledger.dateScope; }
    const QString& note() const { return m_ledger.note; }
    std::array<qint64, 3> amountFormatSwitches() const;
    const Ledger& ledger() const { return m_ledger; }
    // The records' keys for the rebuilds, always in step with records().
    const RecordIndex& index() const { return m_index; }

    // Records. An index is a position in records(); an id follows the record.
    RecordId idAt(int index) const { return m_ids.at(index); }
    int indexOf(RecordId id) const;
    // Appends the record under a new identity.
    RecordId addRecord(const Record& record);
    // Puts a record back at `index` (clamped to the list) under the identity it had.
    void insertRecord(int index, const Record& record, RecordId id);
    // Each returns false when no record has that identity any more.
    bool changeRecord(RecordId id, const Record& record);
    bool removeRecord(RecordId id);
    // Appends copies of the records at `indices`, each under a new identity.
    void duplicateRecords(const QList<int>& indices);
    // The two records of one day trade their places and their dates.
    void swapRecords(int first, int second);
    void setDone(const QList<int>& indices, bool done);
    void setLock(const QList<int>& indices, bool lock);
    void setColor(const QList<int>& indices, qint64 color);
    // Several records at once, each replaced by what `change` makes of it.
    void changeRecords(const QList<int>& indices, const std::function<void(Record&)>& change);
    // Appends many records, each under a new identity, with the chart of accounts they
    // need in place of the current one (new accounts, initial amounts): one change for all.
    void appendRecords(QList<Record> records, QList<Account> accounts);

    // Changes of many records at once, each one change. A placed record is a record with
    // its identity and its position in records().
    struct PlacedRecord {
        int index = 0;
        RecordId id = 0;
        Record record;
    };
    // An account's initial amount by the account's row; none when the account has no
    // "Amount" of its own.
    struct InitialAmount {
        int row = 0;
        std::optional<double> amount;
    };
    // Appends the records, each under a new identity, and returns the identities.
    QList<RecordId> addRecords(const QList<Record>& records);
    // Takes out the records that have these identities and sets the initial amounts.
    // Returns what it took, by ascending position.
    QList<PlacedRecord> takeRecords(const QList<RecordId>& ids, const QList<InitialAmount>& amounts = {});
    // Puts records that takeRecords took back where they were, under their identities,
    // and sets the initial amounts.
    void putRecords(const QList<PlacedRecord>& records, const QList<InitialAmount>& amounts = {});
    // Changes the records that have these identities, each by what `change` makes of it
    // (it gets the record's place in `ids` too); one change for all. Records that are gone
    // are left out.
    void updateRecords(const QList<RecordId>& ids, const std::function<void(qsizetype, Record&)>& change);
    // Where the records with these identities are, in the same order; -1 for one that is gone.
    std::vector<int> positionsOf(const QList<RecordId>& ids) const;
    // The initial amounts of these rows as they are now.
    QList<InitialAmount> initialAmounts(const QList<int>& rows) const;

    // Accounts, as the settings panel edits them; rows are positions in accounts().
    int addAccount(int typePosition);
    void deleteAccount(int row);
    // The refusal for the status line, or nothing when the account was renamed.
    std::optional<QString> renameAccount(int row, const QString& name);
    void setAccountAmount(int row, double amount);
    void setAccountHidden(int row, bool hidden);
    void setAccountMemo(int row, const QString& memo);
    void setAccountState(int row, bool on);
    bool moveAccount(int from, int to);
    int addNote(int accountRow, const QString& note);
    void setNoteText(int accountRow, int noteRow, const QString& note);
    void removeNote(int accountRow, int noteRow);
    bool moveNote(int accountRow, int from, int to);

    // Date scopes and their budgets.
    void insertDateScope(int row, const DateScope& scope);
    void appendDateScopes(const QList<DateScope>& scopes);
    void removeDateScope(int row);
    void setDateScopeName(int row, const QString& name);
    void setDateScopeDate(int row, ScopeDateField which, const QDateTime& date);
    bool moveDateScope(int from, int to);
    int addBudget(int scopeRow, const QString& account);
    void setBudgetAccount(int scopeRow, int row, const QString& account);
    void setBudgetAmount(int scopeRow, int row, double amount);
    void removeBudget(int scopeRow, int row);
    bool moveBudget(int scopeRow, int from, int to);
    // Replaces the scope's budget with a copy of another scope's (possibly its own).
    void importBudget(int scopeRow, int sourceRow);

    // After a change of the system's time zone: every record takes its day in the new
    // zone. Nothing is edited by it.
    void refreshDays();

    // Recurring records, found by their identity. Each operation is one change.
    const QList<Schedule>& schedules() const;
    int scheduleIndex(const QString& id) const;
    void addSchedule(const Schedule& schedule);
    // False when no schedule has that identity any more.
    bool changeSchedule(const Schedule& schedule);
    bool removeSchedule(const QString& id);
    // Sets how far these schedules have come and returns how far they had come; schedules
    // that are gone are left out.
    QList<ScheduleProgress> setScheduleProgress(const QList<ScheduleProgress>& progress);

    void setNote(const QString& note);
    void setAmountFormatSwitches(const std::array<qint64, 3>& switches);

signals:
    // Once per operation, or once at the end of a batch.
    void changed(LedgerDocument::Changes what);
    // Just before each `changed` that names Records: what the operation did to them.
    void recordsEdited(const RecordEdits& edits);
    void recordsMarked(const QList<int>& indices);
    void accountStateChanged(int row);
    void editedChanged(bool edited);
    void saveFinished(bool saved, const SaveError& error);
    // A save went ahead although the file it replaced could not be kept as a backup.
    void backupFailed(const QString& reason);
    // The file, which other users could read when it was opened, has been saved for its
    // owner only (and its backups with it). Told once per file.
    void madePrivate();

private:
    void announce(Changes what);
    // The steps of the change being made, for recordsEdited; a change with more steps
    // than are followed, or none noted, is told as a whole.
    void noteEdit(RecordEdit::Kind kind, int index, const Record& before, const Record& after);
    void noteInserted(int index) { noteEdit(RecordEdit::Kind::Inserted, index, {}, m_ledger.mainData.at(index)); }
    void noteLargeEdit() { m_editsOverflow = true; }
    // Holds `ledger` from now on, each record under a new identity.
    void take(Ledger ledger);
    // The steps of the lists inside an account or a scope (notes, budget), each announced
    // as `changes`; appending creates a list that is not there yet.
    template <typename Entry>
    int appendEntry(std::optional<QList<Entry>>& list, Entry entry, Changes changes);
    template <typename Entry>
    void removeEntry(std::optional<QList<Entry>>& list, int row, Changes changes);
    template <typename Entry>
    bool moveEntry(std::optional<QList<Entry>>& list, int from, int to, Changes changes);
    // False when no initial amount was set.
    bool setInitialAmounts(const QList<InitialAmount>& amounts);
    void finishSave();
    void saved(const LedgerFolder::SaveOutcome& outcome, const QString& name);

    QDateTime now() const;

    const LedgerFolder* m_folder = nullptr;
    bool m_encrypted = false;
    const Clock* m_clock = nullptr;
    Ledger m_ledger;
    QList<RecordId> m_ids;  // beside m_ledger.mainData, one per record
    RecordIndex m_index;  // beside m_ledger.mainData too
    RecordId m_nextId = 1;
    std::optional<QList<RecordEdit>> m_edits;  // the steps noted since the last announcement
    bool m_editsOverflow = false;
    QString m_name;
    bool m_writable = true;
    bool m_edited = false;
    FileStamp m_diskStamp;  // the file as last read or written
    bool m_fileShared = false;  // other users could read the file as it was opened
    quint64 m_revision = 0;  // counts changes, so a save knows whether it is still current

    struct SaveJob;
    std::unique_ptr<SaveJob> m_save;
    QThread* m_saveThread = nullptr;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(LedgerDocument::Changes)
