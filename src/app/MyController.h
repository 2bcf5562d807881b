#pragma once

#include "accounts/amount_format.h"
#include "accounts/balances.h"
#include "accounts/date_filter.h"
#include "accounts/settings.h"
#include "app/web_site.h"
#include "ledger/ledger_folder.h"
#include "ledger/model.h"
#include "records/entry_form.h"
#include "records/record_list.h"
#include "ui/SettingsListModel.h"

#include <QObject>

#include <memory>

class AccountsShowModel;
class Clock;
class CredentialStore;
class Dialogs;
class MainWindowFrame;
class QDialog;
class QMainWindow;
class QMenu;
class QSettings;
class QTableView;
class QToolBar;
class QWidget;
class KVSplitView;
class MainDataSearchModel;
class MainDataShowModel;
class MultEditController;
class PhotoController;
class QUndoStack;

namespace Ui {
class MainWindow;
class PrefWindow;
class SetAccountsWindow;
class SetDateWindow;
class SetWindow;
}  // namespace Ui

// The application's controller: owns the open ledger, the ledger list and every window,
// and handles every action. Its handlers are spread over the subsystem folders.
class MyController final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MyController)

public:
    // What the controller works with; tests hand in their own.
    struct Services {
        Clock* clock = nullptr;
        Dialogs* dialogs = nullptr;
        CredentialStore* credentials = nullptr;
        QSettings* settings = nullptr;
        std::optional<Ledger> defaultLedger;       // content of ledgers without a file
        std::optional<QByteArray> sampleLedger;    // copied in on the first run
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
    // Ctrl+Q: asks, then stores the run's state and ends.
    void requestQuit();

    // Ledger file.
    void loadData();
    bool saveData();
    void setDatabaseEdited(bool edited);
    void Main_Save();

    // Preferences panel.
    void Menu_OpenPref();
    void Pref_Done();

    // Date scopes and the filter they make with the current/future selector.
    void initDateScope();
    void showDateScope();
    void Main_DateScope();
    void Main_DateScope2();
    DateFilter currentFilter() const;

    // Balances and accounts.
    void initAccounts();
    void showAccounts();
    void chooseType();
    void initAmountFormat();
    const AmountFormat& amountFormat() const { return m_amountFormat; }
    int TableViewRowForAccount(const QString& fullName) const;
    int TableViewRowForAccountShow(const QString& fullName) const;
    const AccountsRow* accountshowSelectedRow() const;
    const AccountsRow* accountshowAtIndex(int row) const;
    // Selects a row of the accounts list, as a click does.
    void selectAccountRow(int row);

    // Record list and entry form.
    void showMainData();
    const RecordRow* maindatashowAtIndex(int row) const;
    int TableViewRowForMainDataIdx(int idx) const;
    void MainEdit_New();
    void MainEdit_Edit();
    void MainEdit_Delete();
    void MainEdit_Clear();
    void MainEdit_Date();
    void MainEdit_Calendar();
    void MainEdit_Today();
    void MainEdit_Nextday();
    void MainEdit_Prevday();
    void MainEdit_Change();
    void MainEdit_SelectTab();
    void MainEdit_NewPhoto();
    void MainEdit_DeletePhoto();
    void MainEdit_Photo();
    void MainEdit_Help();
    // Ctrl+N: the entry form, empty and ready for a new record.
    void showEntryFormForNewRecord();
    // A chosen text of the note-list menu goes into the line item (and the remark).
    void MainEdit_NoteList(const QString& title);
    // The search field's action: the lists keep what matches its text.
    void Main_Search();

    // The three record operations that undo and redo: each takes (index, record) and
    // returns the pair that undoes it.
    struct RecordPair {
        int index = -1;
        Record record;
    };
    RecordPair MainEdit_New_setData(const RecordPair& pair);
    RecordPair MainEdit_Edit_setData(const RecordPair& pair);
    RecordPair MainEdit_Delete_setData(const RecordPair& pair);
    QUndoStack* undoStack() const { return m_undo; }

    // Context menu of the record list: `tag` names the item; it acts on the selection or,
    // with fewer than two rows selected, on the row the menu was opened on.
    void setRowColor(int tag);
    void setClickedRecordRow(int row) { m_clickedRow = row; }
    // Statement and chart.
    void initIES();
    void showIES();
    void showChart(const QString& account);

    // Ledger management.
    void Main_OpenDataBase();
    void Main_OpenAs(const QString& name);

    // The settings panel.
    void Main_OpenSet();
    void Set_Done();
    void SetAccounts_New(int typePosition);
    void SetAccounts_Delete();
    void SetAccounts_Note();
    void SetAccounts_Done();
    void SetDate_New();
    void SetDate_Add();
    void SetDate_Close();
    void SetDate_Add2(int position);
    void SetDate_Add3();
    void SetDate_Add4(int position);
    void SetDate_Delete();
    void SetBudget_DateScope();
    void reloadBudgetAccounts();
    void SetBudget_New(const QString& title);
    void SetBudget_Delete();
    void SetBudget_Import(int position);
    void SetNote_Account();
    void SetNote_New();
    void SetNote_Delete();
    void SetAmount();
    QDialog* setWindow() const { return SetWindow; }

    // `pattern` in the local time zone, with the controller's one formatter.
    QString myStringFromDate(const QDateTime& date, const QString& pattern) const;

    QMainWindow* mainWindow() const;
    // The three amount-format switches of the open ledger, as stored.
    std::array<qint64, 3> amountFormatSwitches() const;
    QDialog* prefWindow() const { return PrefWindow; }
    const LedgerFolder& ledgerFolder() const { return *m_folder; }

    // The ledger list and the open ledger.
    QList<LedgerListEntry> DataBase;
    QList<Account> Accounts;
    QList<Record> MainData;
    QList<::DateScope> DateScope;
    QList<InvoiceEntry> PayNum;

    // Derived lists, rebuilt after every change.
    QList<AccountsRow> Accounts_Show;
    QList<RecordRow> MainData_Show;
    QList<SearchRow> MainData_Search;
    QList<int> MainData_Select;
    double MainData_lock = 0;
    double total = 0;
    std::optional<QDateTime> minDate;
    std::optional<QDateTime> maxDate;

    QString databasePath;
    QString databaseFile;
    QString databaseName;
    QString paynumFile;
    bool databaseEdited = false;
    bool settingEdited = false;
    bool settingEdited_Accounts = false;
    bool settingEdited_DateScope = false;
    QString searchString;
    QString downURL;
    QString clearURL;

signals:
    // The run is over: the caller ends the event loop.
    void terminated();

private:
    void openingSequence();
    void superToolbar();
    void connectEntryForm();
    QWidget* toolbarItem(const QString& identifier);
    void buildActionMenu();
    void buildRecordContextMenu();
    void rebuildLedgerMenu();
    void setWindowTitleForLedger();
    void restorePreferences();
    void restoreWebServiceLogin();
    void selectStartTab();
    void tabView_didSelectTabViewItem(int index);
    void placeContentView(QWidget* view);
    void storePreferences();
    void storeWebServiceLogin();
    void setDownloadButtonsEnabled(bool enabled);
    void applyRowHeight(int segment);
    void setUpLists();
    void accountSelectionChanged();
    void toggleAccountState(int row, bool on);
    void scrollRecordListForSelector();
    void followUpAfterEdit(int index);
    EntryForm readEntryForm() const;
    void resetEntryForm();
    void fillEntryForm(const Record& record);
    void recordSelectionChanged();
    void searchSelectionChanged();
    void toggleStar(int row, bool on);
    void resortRecordList(int column, Qt::SortOrder order);
    void resortSearchResults(int column, Qt::SortOrder order);
    void reloadRecordList();
    void selectRecordRow(int row);
    void clearRecordSelection();
    bool widenFilterFor(int day);
    QList<int> selectedRecordRows() const;
    void alertLocked(const QString& message);
    void singleRecordAction(int tag, int row);
    void selectionRecordAction(int tag, const QList<int>& rows);
    void setUpSettingsPanel();
    SettingsListModel::Column scopeDateColumn(const QString& key, const QString& title,
                                              ScopeDateField date);
    void openSettingsOn(const QString& tab);
    void settingsTabChanged(int index);
    void endSettingsEditing();
    void setSettingsStatus(const QString& text);
    void markSettings(bool accounts, bool dateScopes);
    ::DateScope* budgetScope();
    Account* noteAccount();
    int selectedSettingsRow(QTableView* list) const;
    void selectSettingsRow(QTableView* list, int row);
    bool askToSaveBeforeClosing();
    void alert(const QString& message, const QString& informative);

    Services m_services;
    std::unique_ptr<LedgerFolder> m_folder;
    // Top-level keys of the open ledger file that the program does not use.
    QVariantMap m_ledgerExtra;
    AmountFormat m_settingsFormat;  // the settings lists follow the switches at once
    // False while saving must not write the ledger file (see LedgerFolder::LoadResult).
    bool m_ledgerWritable = true;
    WebSite m_webSite;
    bool m_terminating = false;
    bool m_loadingNote = false;
    int m_chartStyle = 0;
    bool m_restoringAccountSelection = false;
    AmountFormat m_amountFormat;
    QList<SortKey> m_recordSort = kDateOrder;
    QList<SortKey> m_searchSort = kDateOrder;
    AccountsShowModel* m_accountsModel = nullptr;
    MainDataShowModel* m_recordsModel = nullptr;
    MainDataSearchModel* m_searchModel = nullptr;
    QUndoStack* m_undo = nullptr;
    MultEditController* multeditController = nullptr;
    PhotoController* photoController = nullptr;
    int m_clickedRow = -1;
    bool m_fillingForm = false;

    std::unique_ptr<MainWindowFrame> MainWindow;
    std::unique_ptr<Ui::MainWindow> ui;
    QDialog* PrefWindow = nullptr;  // a child of the main window
    std::unique_ptr<Ui::PrefWindow> prefUi;
    QDialog* SetWindow = nullptr;
    std::unique_ptr<Ui::SetWindow> setUi;
    QDialog* SetDateWindow = nullptr;
    std::unique_ptr<Ui::SetDateWindow> setDateUi;
    QDialog* SetAccountsWindow = nullptr;
    std::unique_ptr<Ui::SetAccountsWindow> setAccountsUi;
    SettingsListModel* m_accountsSettingsModel = nullptr;
    SettingsListModel* m_dateScopeModel = nullptr;
    SettingsListModel* m_budgetModel = nullptr;
    SettingsListModel* m_noteModel = nullptr;
    QToolBar* m_toolbar = nullptr;
    QMenu* m_actionMenu = nullptr;
};
