#pragma once

#include "accounts/amount_format.h"
#include "ledger/ledger_error.h"
#include "ledger/ledger_folder.h"
#include "ledger/model.h"
#include "online/WebServiceClient.h"
#include "records/RecordCommands.h"
#include "shell/WebSite.h"

#include <QObject>

#include <memory>

class AccountsListController;
class ChartController;
class Clock;
class CredentialStore;
class DateScopeController;
class DeleteByDateController;
class Dialogs;
class DownloadController;
class EntryFormController;
class IES2Controller;
class ExportController;
class InvoiceListController;
class JournalController;
class LedgerDocument;
class LedgerFileGuard;
class LedgerSheetController;
class LockController;
class MainWindowFrame;
class PayNumberController;
class PreferencesPanel;
class QDialog;
class QMainWindow;
class QMenu;
class QSettings;
class QSplitter;
class QToolBar;
class QUndoStack;
class QWidget;
class RecordListController;
class SettingsPanel;
class StatementController;
class WobController;
struct AccountsRow;
struct Preferences;

namespace Ui {
class MainWindow;
}

// The program's façade: it runs start-up and quitting, owns the open ledger, the main
// window and the controller of each pane and window, and brings the window up to date
// after every change through one path.
//
//   LedgerDocument ──signals──► MyController ──► the controllers ──► their views
//         ▲                                           │
//         └──────────── data changes ─────────────────┘
class MyController final : public QObject, private RecordEditView {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MyController)

public:
    // What the controller works with; tests hand in their own.
    struct Services {
        Clock* clock = nullptr;
        Dialogs* dialogs = nullptr;
        CredentialStore* credentials = nullptr;
        QSettings* settings = nullptr;
        std::optional<Ledger> defaultLedger;  // content of ledgers without a file
        std::optional<QByteArray> sampleLedger;  // copied in on the first run
        WebOptions web;  // how the maker's web server is reached
        static Services withBuiltInLedgers(Clock*, Dialogs*, CredentialStore*, QSettings*);
    };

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
    // Ctrl+S: saves on a worker thread; the window stays responsive.
    void Main_Save();
    void Main_OpenDataBase();
    void Main_OpenAs(const QString& name);
    // Lists the open ledger's backups and puts the one picked back.
    void Main_RestoreBackup();

    // The panels.
    void Menu_OpenPref();
    void Pref_Done();
    void Main_OpenSet();

    // The lists, as a change of the filter, the account or the search shows them.
    void Main_DateScope();
    void Main_DateScope2();
    void Main_Search();
    void showAccounts();
    void showMainData();
    void selectAccountRow(int row);
    int TableViewRowForAccountShow(const QString& fullName) const;
    int TableViewRowForMainDataIdx(int idx) const;
    const AccountsRow* accountshowSelectedRow() const;
    void setRowColor(int tag);
    void setClickedRecordRow(int row);

    // The entry form's buttons.
    void MainEdit_New();
    void MainEdit_Edit();
    void MainEdit_Delete();
    void chooseType();
    void showEntryFormForNewRecord();
    // "依日期刪除記錄…".
    void Menu_OpenDel();
    // "所有記錄…": the journal of every record.
    void Menu_Journal();

    // Gives every record its day again when the system's time zone changed; a timer and
    // the program's activation call it.
    void checkTimeZone();

    // The exports and the download page.
    void Menu_Export1();
    void Menu_Export2();
    void Menu_Export3();
    void MainDown_Import();
    void MainDown_Add();
    void MainDown_SelAll();
    void MainDown_SelAllCancel();

    // The web bookkeeping service.
    void MainDown_Connect();
    void MainDown_Clear();
    // The lottery window and the invoice list panel.
    void Menu_OpenPayNumber1();
    void Menu_OpenPayNumber2();
    void PayNum_New();
    void PayNum_Delete();
    void PayNum_Close();
    // The maker's pages in the browser, and texts for the web service's settings.
    void Menu_Help();
    void Menu_Web();
    void Menu_Forum();
    void PrefWob_Reg();
    void PrefWob_SetAccounts();
    void PrefWob_SetNotes();

    // Statement and chart.
    void initIES();
    void showIES();
    void showChart(const QString& account);
    // "收支表視窗…": the statement window, created on first use.
    void Menu_OpenIES2();

    // The parts, for whoever drives them directly.
    LedgerDocument& document() const { return *m_document; }
    AccountsListController& accountsList() const { return *m_accounts; }
    RecordListController& recordList() const { return *m_records; }
    EntryFormController& form() const { return *m_form; }
    DownloadController& download() const { return *m_download; }
    WobController& webService() const { return *m_wob; }
    InvoiceListController& invoiceListPanel() const { return *m_invoiceListPanel; }
    // Created on first use.
    PayNumberController& payNumber();
    ExportController& exporter() const { return *m_export; }
    JournalController& journal() const { return *m_journal; }
    StatementController& statement() const { return *m_statement; }
    ChartController& chart() const { return *m_chart; }
    // None before the statement window was first opened.
    IES2Controller* statementWindow() const { return ies2Controller; }
    DateScopeController& dateScopes() const { return *m_scopes; }
    DeleteByDateController& deleteByDate() const { return *m_deleteByDate; }
    SettingsPanel& settings() const { return *m_settingsPanel; }
    PreferencesPanel& preferencesPanel() const { return *m_preferencesPanel; }
    LedgerSheetController& ledgerSheet() const { return *m_ledgerSheet; }
    LockController& lock() const { return *m_lock; }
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
    // The parts of the window a change can touch, rebuilt in this order.
    enum Part {
        Format = 1 << 0,
        ScopeMenu = 1 << 1,
        AccountMenus = 1 << 2,
        AccountsList = 1 << 3,
        RecordList = 1 << 4,
        ScrollRecords = 1 << 5,
        Chart = 1 << 6,
        Statement = 1 << 7,
    };
    using Parts = int;
    // Requests made while a batch is open are rebuilt once, when the outermost one ends.
    class Batch {
    public:
        explicit Batch(MyController& controller);
        ~Batch();
        Q_DISABLE_COPY_MOVE(Batch)

    private:
        MyController& m_controller;
    };
    void request(Parts parts);
    void rebuild(Parts parts);
    void documentChanged(int changes);

    // What follows from one controller's change in the others.
    void showRecordStep(Step step, const std::function<RecordId()>& change) override;
    void showMassChange(const std::function<void()>& change, const MassFollowUp& followUp) override;
    // The lists show a record of this day and these accounts, as after adding it.
    void followRecord(int day, const QString& account1, const QString& account2);
    void accountChosen();
    void filterChanged();
    void searchChanged();
    void searchResultChosen(int idx);
    void otherAccountRequested(const QString& account, int idx);
    void settingsApplied(bool accounts, bool dateScopes);
    void preferencesChanged();
    void showLoadedLedger(std::optional<int> scopePosition);
    // Days follow the system's time zone, also when it changes while the program runs.
    void watchTimeZone();
    void selectRecord(int idx);

    // Start-up.
    void createControllers();
    void openingSequence();
    void superToolbar();
    QWidget* toolbarItem(const QString& identifier);
    void buildActionMenu();
    void connectMenus();
    void splitContent();
    void selectStartTab();

    // The window.
    void initAmountFormat();
    void rebuildLedgerMenu();
    void setWindowTitleForLedger();
    void showEditedMark();
    void showTab(const QString& id);
    QString currentTab() const;
    void tabView_didSelectTabViewItem(int index);
    void placeContentView(QWidget* view);
    void setDownloadButtonsEnabled(bool enabled);
    // The web service, the lottery, the invoice list and the web links (online.cpp).
    void createOnlineControllers();
    void saveFinished(bool saved, const SaveError& error);
    // A save found the file changed by another program: asks what to do and does it.
    bool settleConflict();
    // Loads the open ledger's file again, dropping what was not saved.
    void reopenLedger();
    // The ledger sheet's switch to another ledger, and the open ledger's new name.
    void openLedger(const QString& name);
    void openLedgerRenamed(const QString& name);
    void noteSaved();
    bool askToSaveBeforeClosing();
    void alert(const QString& message, const QString& informative);

    Services m_services;
    std::unique_ptr<LedgerFolder> m_folder;
    LedgerDocument* m_document = nullptr;
    QList<LedgerListEntry> DataBase;
    QList<InvoiceEntry> PayNum;
    QString m_chosenFolder;  // the ledger folder preference this run started with
    QString m_ledgerName;  // the ledger to open, or open
    QByteArray m_timeZone;  // the system's zone the days were computed in
    WebSite m_webSite;
    AmountFormat m_amountFormat;
    QUndoStack* m_undo = nullptr;
    bool m_terminating = false;
    bool m_loadingNote = false;
    int m_batchDepth = 0;
    Parts m_pending = 0;

    std::unique_ptr<MainWindowFrame> MainWindow;
    std::unique_ptr<Ui::MainWindow> ui;
    QToolBar* m_toolbar = nullptr;
    QSplitter* m_contentSplitter = nullptr;
    QMenu* m_actionMenu = nullptr;
    PreferencesPanel* m_preferencesPanel = nullptr;
    SettingsPanel* m_settingsPanel = nullptr;
    DateScopeController* m_scopes = nullptr;
    AccountsListController* m_accounts = nullptr;
    RecordListController* m_records = nullptr;
    EntryFormController* m_form = nullptr;
    DeleteByDateController* m_deleteByDate = nullptr;
    DownloadController* m_download = nullptr;
    ExportController* m_export = nullptr;
    JournalController* m_journal = nullptr;
    StatementController* m_statement = nullptr;
    ChartController* m_chart = nullptr;
    IES2Controller* ies2Controller = nullptr;
    QMenu* m_exportMenu = nullptr;
    LedgerFileGuard* m_fileGuard = nullptr;
    LedgerSheetController* m_ledgerSheet = nullptr;
    LockController* m_lock = nullptr;
    WebServiceClient* m_web = nullptr;
    WobController* m_wob = nullptr;
    InvoiceListController* m_invoiceListPanel = nullptr;
    PayNumberController* paynumberController = nullptr;
};
