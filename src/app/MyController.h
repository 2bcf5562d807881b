#pragma once

#include "accounts/amount_format.h"
#include "app/ControllerServices.h"
#include "app/MainControllers.h"
#include "ledger/ledger_folder.h"
#include "ledger/recovery_copy.h"
#include "records/RecordCommands.h"
#include "shell/WebSite.h"

#include <QObject>

#include <memory>

class LedgerDocument;
class RecoveryKeeper;
class MainWindowFrame;
class QDialog;
class QMainWindow;
class QUndoStack;
class ViewState;
struct Preferences;

// The program's façade: it runs start-up and quitting, owns the open ledger, the view state,
// the main window and the controller of each pane and window, opens and switches ledgers, and
// brings the window up to date after every change through one path (MyController.cpp).
//
//   LedgerDocument ──signals──► MyController ──► the controllers ──► their panes
//         ▲                          ▲                 │    ▲
//         └──── data changes ────────┼─────────────────┘    │
//                     ViewState ─────┴──── what the user looks at
class MyController final : public QObject, private RecordEditView {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MyController)

public:
    using Services = ControllerServices;

    explicit MyController(Services services, QObject* parent = nullptr);
    ~MyController() override;

    // Start-up, in this order; the main window is shown afterwards.
    void init();
    void awakeFromNib();
    void applicationWillFinishLaunching();
    void showMainWindow();

    // Closing and quitting. The decision functions may ask the user.
    bool windowShouldClose();
    bool applicationShouldTerminate();
    void applicationWillTerminate();
    bool applicationShouldHandleReopen(bool hasVisibleWindows);
    // A second start of the program asked this one to come forward.
    void bringToFront();
    // Ctrl+Q: asks, then stores the run's state and ends.
    void requestQuit();

    // The open ledger.
    void loadData();
    // Saves now and tells whether the ledger is on disk.
    bool saveData();
    void setDatabaseEdited(bool edited);
    // Lists the open ledger's backups and puts the one picked back.
    void Main_RestoreBackup();
    // Encrypts the open ledger with the lock password's key, after a warning that a lost
    // password loses the ledger, or writes it back as the format defines it.
    void Main_EncryptLedger();
    // Gives every record its day again when the system's time zone changed; a timer and
    // the program's activation call it.
    void checkTimeZone();
    // Rebuilds every list and total of the window.
    void rebuildAll();

    // The parts, for whoever drives them directly.
    LedgerDocument& document() const { return *m_document; }
    ViewState& view() const { return *m_view; }
    // The controllers of the panes and windows.
    const MainControllers& parts() const { return m_parts; }
    PayNumberController& payNumber();  // created on first use
    const Preferences& preferences() const;
    QUndoStack* undoStack() const { return m_undo; }
    const AmountFormat& amountFormat() const { return m_amountFormat; }
    const LedgerFolder& ledgerFolder() const { return *m_folder; }
    const QList<LedgerListEntry>& ledgerList() const { return DataBase; }
    const QList<InvoiceEntry>& invoiceList() const { return PayNum; }
    QMainWindow* mainWindow() const;
    QDialog* prefWindow() const;
    QDialog* setWindow() const;

signals:
    // The run is over: the caller ends the event loop.
    void terminated();

private:
    // The parts of the window a change can touch (MyController.cpp), or-ed together.
    using Parts = int;
    class Batch;
    void request(Parts parts);
    void rebuild(Parts parts);
    void documentChanged(int changes);
    void recordsEdited(const RecordEdits& edits);
    // The record list follows m_edits (or is built again when it cannot).
    void followMainData(const QList<RecordEdit>& edits);
    void showAccounts();
    void showMainData();
    void showChart();
    void showStatement();
    void initAmountFormat();

    // What follows from one pane's change in the others.
    void showRecordStep(Step step, const std::function<RecordId()>& change) override;
    void showMassChange(const std::function<void()>& change, const MassFollowUp& followUp) override;
    void showLockedStep(Way way, const QString& step, const Record& locked, qsizetype count) override;
    void followRecord(int day, const QString& account1, const QString& account2);
    void selectRecord(int idx);
    void searchResultChosen(int idx);
    void accountChosen();
    void filterChanged();
    void searchChanged();
    void otherAccountRequested(const QString& account, int idx);
    void settingsApplied(bool accounts, bool dateScopes);
    void preferencesChanged();
    void tabSelected(const QString& tab);
    void showLoadedLedger(std::optional<int> scopePosition);
    void watchTimeZone();

    // Start-up (startup.cpp) and the one place where every command is connected (actions.cpp).
    void createControllers();
    void createOnlineControllers();
    void connectActions();
    void openingSequence();

    // The open ledger and its window (ledger_file.cpp, shutdown.cpp).
    void rebuildLedgerMenu();
    void setWindowTitleForLedger();
    // Titles the encryption command after whether the open ledger is encrypted.
    void showEncryption();
    void showEditedMark();
    void saveFinished(bool saved, const SaveError& error);
    bool settleConflict();
    void reopenLedger();
    void openLedger(const QString& name);
    void openLedgerRenamed(const QString& name);
    void noteSaved();
    // Offers the unsaved changes a run that ended without saving left of the open ledger.
    void offerRecovery(RecoveryCopy::Contents copy);
    bool askToSaveBeforeClosing();
    void alert(const QString& message, const QString& informative);

    Services m_services;
    std::unique_ptr<LedgerFolder> m_folder;
    LedgerDocument* m_document = nullptr;
    RecoveryKeeper* m_recovery = nullptr;  // none without a recovery folder
    ViewState* m_view = nullptr;
    QList<LedgerListEntry> DataBase;
    QList<InvoiceEntry> PayNum;
    QString m_chosenFolder;  // the ledger folder preference this run started with
    QString m_ledgerName;  // the ledger to open, or open
    QByteArray m_timeZone;  // the system's zone the days were computed in
    WebSite m_webSite;
    AmountFormat m_amountFormat;
    QUndoStack* m_undo = nullptr;
    bool m_terminating = false;
    int m_batchDepth = 0;
    Parts m_pending = 0;
    // What the records went through since the lists were last brought up to date; when
    // `m_editsWhole`, more than the lists follow row by row.
    QList<RecordEdit> m_edits;
    bool m_editsWhole = false;
    bool m_editsTold = false;  // the change being announced told its edits

    std::unique_ptr<MainWindowFrame> MainWindow;
    MainControllers m_parts;
};
