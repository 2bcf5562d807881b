#include "MyController.h"

#include "accounts/AccountsListController.h"
#include "accounts/DateScopeController.h"
#include "accounts/SettingsPanel.h"
#include "app/MainWindowFrame.h"
#include "app/PreferencesPanel.h"
#include "ledger/LedgerDocument.h"
#include "ledger/resources.h"
#include "online/DownloadController.h"
#include "records/DeleteByDateController.h"
#include "records/EntryFormController.h"
#include "records/JournalController.h"
#include "records/RecordListController.h"
#include "reports/ChartController.h"
#include "reports/ExportController.h"
#include "reports/IES2Controller.h"
#include "reports/StatementController.h"
#include "shell/Dialogs.h"
#include "ui_MainWindow.h"

#include <QDialog>
#include <QGuiApplication>
#include <QTimeZone>
#include <QTimer>
#include <QUndoStack>

MyController::Services MyController::Services::withBuiltInLedgers(Clock* clock, Dialogs* dialogs,
                                                                  CredentialStore* credentials, QSettings* settings)
{
    return {
        clock, dialogs, credentials, settings, LedgerResources::defaultLedger(), LedgerResources::sampleLedgerFile(),
        {}};
}

MyController::MyController(Services services, QObject* parent) : QObject(parent), m_services(std::move(services))
{
    m_document = new LedgerDocument(this);
    m_undo = new QUndoStack(this);
}

MyController::~MyController()
{
    // The windows go while the lists they show still exist; a save still running ends first.
    m_document->waitForSave();
    delete m_settingsPanel;
    m_settingsPanel = nullptr;
    MainWindow.reset();
}

QMainWindow* MyController::mainWindow() const
{
    return MainWindow.get();
}

QDialog* MyController::prefWindow() const
{
    return m_preferencesPanel->prefWindow();
}

QDialog* MyController::setWindow() const
{
    return m_settingsPanel->setWindow();
}

const Preferences& MyController::preferences() const
{
    return m_preferencesPanel->preferences();
}

void MyController::alert(const QString& message, const QString& informative)
{
    m_services.dialogs->alert(MainWindow.get(), {message, informative, {QStringLiteral("好")}});
}

// One path from a change to what the window shows.

MyController::Batch::Batch(MyController& controller) : m_controller(controller)
{
    ++m_controller.m_batchDepth;
}

MyController::Batch::~Batch()
{
    if (--m_controller.m_batchDepth > 0)
        return;
    const Parts parts = std::exchange(m_controller.m_pending, 0);
    if (parts)
        m_controller.rebuild(parts);
}

void MyController::request(Parts parts)
{
    if (m_batchDepth > 0)
        m_pending |= parts;
    else
        rebuild(parts);
}

void MyController::documentChanged(int changes)
{
    using Change = LedgerDocument::Change;
    // A loaded ledger is shown by its own sequence; the settings panel's changes show
    // when it closes. Rows read their texts from the records, so a list whose records
    // went (with their account) is emptied at once rather than left pointing past them.
    if (changes & Change::Loaded)
        return;
    if (m_settingsPanel->isOpen()) {
        if (changes & (Change::Records | Change::RecordOrder))
            m_records->clear();
        return;
    }
    Parts parts = 0;
    if (changes & Change::Records)
        parts |= AccountsList | RecordList | Statement;
    if (changes & Change::RecordOrder)
        parts |= RecordList;
    if (changes & Change::Accounts)
        parts |= AccountMenus | AccountsList | RecordList | Statement;
    if (changes & (Change::AccountValues | Change::Budgets))
        parts |= AccountsList | RecordList;
    if (changes & Change::DateScopes)
        parts |= ScopeMenu | AccountsList | RecordList;
    if (changes & Change::AmountFormat)
        parts |= Format | AccountsList | RecordList;
    if (changes & Change::AccountState)
        parts |= Chart | Statement;
    request(parts);
}

void MyController::rebuild(Parts parts)
{
    if (parts & Format)
        initAmountFormat();
    if (parts & ScopeMenu) {
        m_scopes->initDateScope();
        m_scopes->showDateScope();
    }
    if (parts & AccountMenus) {
        m_form->initAccounts();
        m_statement->initIES();
    }
    if (parts & AccountsList)
        showAccounts();
    if (parts & RecordList)
        showMainData();
    else if ((parts & Chart) && currentTab() == TabId::Info && accountshowSelectedRow())
        showChart(accountshowSelectedRow()->account);
    if (parts & ScrollRecords)
        m_records->scrollRecordListForSelector(m_scopes->showsFuture());
    if ((parts & Statement) && currentTab() == TabId::Note)
        showIES();
}

void MyController::showAccounts()
{
    m_accounts->showAccounts(m_scopes->currentFilter());
}

void MyController::showMainData()
{
    const DateFilter filter = m_scopes->currentFilter();
    const AccountsRow* chosen = m_accounts->accountshowSelectedRow();
    m_records->showMainData({m_accounts->Accounts_Show(), chosen, filter, preferences().searchScope});
    m_journal->refresh();
    if (chosen && currentTab() == TabId::Info)
        showChart(chosen->account);
    else if (!chosen)
        m_chart->clear();  // no chart of a ledger that is no longer open
}

void MyController::initAmountFormat()
{
    // The lists and fields read the formatter when they draw; rebuilding shows the change.
    const std::array<qint64, 3> switches = m_document->amountFormatSwitches();
    m_amountFormat = AmountFormat(switches[0] != 0, switches[1] != 0, switches[2] != 0);
    m_accounts->redraw();
    m_records->redraw();
    m_download->redraw();
    m_statement->redraw();
    m_chart->redraw();
}

// What a change in one pane means for the others.

void MyController::showRecordStep(Step step, const std::function<RecordId()>& change)
{
    std::optional<int> select;
    {
        const Batch batch(*this);
        const RecordId id = change();
        const int index = m_document->indexOf(id);
        if (step == Step::Changed)
            m_records->clearRecordSelection();
        if ((step == Step::Added || step == Step::Changed) && index >= 0) {
            const Record& record = m_document->records().at(index);
            followRecord(record.day(), record.account1, record.account2);
            select = index;
        }
    }
    switch (step) {
    case Step::Added:
        if (select && preferences().autoClear) {
            // The next record goes into an empty form, so nothing stays selected: an
            // edit could otherwise write the empty form over the record just added.
            m_records->clearRecordSelection();
            m_records->scrollToRecord(*select);
            m_form->clearAfterAdd();
            m_form->setRecordButtonsEnabled(false);
        } else if (select) {
            selectRecord(*select);
        }
        break;
    case Step::Changed:
        if (select)
            selectRecord(*select);
        break;
    case Step::AddUndone:
        m_form->clearAfterAdd();
        m_form->setRecordButtonsEnabled(false);  // the record it showed is gone
        break;
    case Step::Deleted:
    case Step::DeleteUndone:
        if (m_records->selectedRecordRows().isEmpty())
            m_form->setRecordButtonsEnabled(false);
        ui->TableView_MainDataShow->setFocus();
        break;
    }
}

void MyController::followRecord(int day, const QString& account1, const QString& account2)
{
    // The lists follow the record: its dates, then its paying account.
    if (m_scopes->widenFilterFor(day))
        request(AccountsList | RecordList);
    const AccountsRow* chosen = accountshowSelectedRow();
    const bool touchesChosen = chosen && (chosen->account == account1 || chosen->account == account2);
    if (const int paying = touchesChosen ? -1 : TableViewRowForAccountShow(account2); paying >= 0) {
        selectAccountRow(paying);
        m_accounts->scrollToRow(paying);
    }
}

void MyController::showMassChange(const std::function<void()>& change, const MassFollowUp& followUp)
{
    {
        const Batch batch(*this);
        change();
        if (followUp.day) {
            // Records added from the form: the form keeps what it shows, so the selection
            // goes with the rebuild rather than through the form.
            followRecord(*followUp.day, followUp.account1, followUp.account2);
            request(RecordList);
        } else {
            m_records->clearRecordSelection();
        }
        if (followUp.scroll)
            request(ScrollRecords);
        initIES();
    }
    m_form->setRecordButtonsEnabled(false);
}

void MyController::selectRecord(int idx)
{
    if (const int row = TableViewRowForMainDataIdx(idx); row >= 0) {
        m_records->selectRecordRow(row);
    } else {
        m_records->clearRecordSelection();
        m_form->setRecordButtonsEnabled(false);
    }
}

void MyController::accountChosen()
{
    const AccountsRow* row = accountshowSelectedRow();
    if (!row || !row->isAccount())
        return;
    m_form->followChosenAccount(*row);
    m_records->setChosenAccount(row->account);
    m_records->clearRecordSelection();
    m_form->chooseType();
    request(RecordList | ScrollRecords);
    m_form->setRecordButtonsEnabled(false);
}

void MyController::filterChanged()
{
    {
        const Batch batch(*this);
        request(AccountsList | RecordList | Statement | ScrollRecords);
        m_records->clearRecordSelection();
    }
    m_form->setRecordButtonsEnabled(false);
}

void MyController::searchChanged()
{
    const bool searching = !m_records->searchString().isEmpty();
    const QString tab = currentTab();
    // The statement and the bar chart follow a search themselves and stay in front.
    const bool keepTab = tab == TabId::Note || (tab == TabId::Info && preferences().selectChart == 1);
    if (searching && !keepTab)
        showTab(TabId::Search);
    {
        const Batch batch(*this);
        request(RecordList | Statement);
        if (!searching) {
            m_records->clearRecordSelection();
            request(ScrollRecords);
        }
    }
    m_records->clearSearchSelection();
}

void MyController::searchResultChosen(int idx)
{
    {
        const Batch batch(*this);
        if (m_scopes->widenFilterFor(m_document->records().at(idx).day()))
            request(AccountsList | RecordList);
        const Record& record = m_document->records().at(idx);
        const AccountsRow* chosen = accountshowSelectedRow();
        if (!chosen || (chosen->account != record.account1 && chosen->account != record.account2)) {
            if (const int row = TableViewRowForAccountShow(record.account2); row >= 0) {
                selectAccountRow(row);
                m_accounts->scrollToRow(row);
            }
        }
    }
    if (const int row = TableViewRowForMainDataIdx(idx); row >= 0)
        m_records->selectRecordRow(row);
}

void MyController::otherAccountRequested(const QString& account, int idx)
{
    const int row = TableViewRowForAccountShow(account);
    if (row < 0)
        return;
    selectAccountRow(row);
    m_accounts->scrollToRow(row);
    if (const int recordRow = TableViewRowForMainDataIdx(idx); recordRow >= 0)
        m_records->selectRecordRow(recordRow);
}

void MyController::settingsApplied(bool accounts, bool dateScopes)
{
    {
        const Batch batch(*this);
        initAmountFormat();
        if (dateScopes) {
            m_scopes->initDateScope();
            m_scopes->showDateScope();
        }
        if (accounts)
            m_form->initAccounts();
        showAccounts();
        chooseType();
        if (m_accounts->Accounts_Show().isEmpty()) {
            m_records->clear();
        } else {
            const AccountsRow* chosen = accountshowSelectedRow();
            if (!chosen || !chosen->isAccount())
                selectAccountRow(1);
        }
        request(RecordList | Statement);
        initIES();
    }
    if (!m_records->MainData_Show().isEmpty()) {
        m_records->clearRecordSelection();
        m_records->clearSearchSelection();
        m_records->scrollRecordListForSelector(m_scopes->showsFuture());
    }
    // The form shows no record of the ledger as it was.
    m_form->showSelection({});
    setDatabaseEdited(true);
    m_undo->clear();
}

void MyController::preferencesChanged()
{
    // A search follows the search-scope preference at once.
    if (m_records->applyRowHeight(preferences().rowHeight) || !m_records->searchString().isEmpty())
        request(RecordList);
    m_form->applyPreferences();
    showEditedMark();
}

void MyController::showLoadedLedger(std::optional<int> scopePosition)
{
    {
        const Batch batch(*this);
        m_scopes->initDateScope();
        if (scopePosition)
            m_scopes->setPosition(*scopePosition);
        m_form->initAccounts();
        m_scopes->showDateScope();
        showAccounts();
        chooseType();
        if (m_document->accounts().isEmpty())
            request(RecordList);
        else
            selectAccountRow(1);  // rebuilds the record list
        request(ScrollRecords | Statement);
        initIES();
    }
    m_form->setRecordButtonsEnabled(false);
}

void MyController::watchTimeZone()
{
    m_timeZone = QTimeZone::systemTimeZoneId();
    auto* timer = new QTimer(this);
    timer->setInterval(std::chrono::seconds(30));
    connect(timer, &QTimer::timeout, this, &MyController::checkTimeZone);
    timer->start();
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            checkTimeZone();
    });
}

void MyController::checkTimeZone()
{
    const QByteArray zone = QTimeZone::systemTimeZoneId();
    if (zone == m_timeZone)
        return;
    m_timeZone = zone;
    timeZoneChanged();
    const Batch batch(*this);
    m_document->refreshDays();
    request(ScopeMenu | AccountsList | RecordList | Statement);
}

// The entry points the menus, buttons and tests use.

void MyController::Main_DateScope()
{
    m_scopes->Main_DateScope();
}

void MyController::Main_DateScope2()
{
    m_scopes->Main_DateScope2();
}

void MyController::Main_Search()
{
    m_records->Main_Search();
}

void MyController::selectAccountRow(int row)
{
    m_accounts->selectAccountRow(row);
}

int MyController::TableViewRowForAccountShow(const QString& fullName) const
{
    return m_accounts->TableViewRowForAccountShow(fullName);
}

int MyController::TableViewRowForMainDataIdx(int idx) const
{
    return m_records->TableViewRowForMainDataIdx(idx);
}

const AccountsRow* MyController::accountshowSelectedRow() const
{
    return m_accounts->accountshowSelectedRow();
}

void MyController::setRowColor(int tag)
{
    m_records->setRowColor(tag);
}

void MyController::setClickedRecordRow(int row)
{
    m_records->setClickedRecordRow(row);
}

void MyController::MainEdit_New()
{
    m_form->MainEdit_New();
}

void MyController::MainEdit_Edit()
{
    m_form->MainEdit_Edit();
}

void MyController::MainEdit_Delete()
{
    m_form->MainEdit_Delete();
}

void MyController::chooseType()
{
    m_form->chooseType();
}

void MyController::Menu_OpenDel()
{
    m_deleteByDate->Menu_OpenDel();
}

void MyController::Menu_Journal()
{
    m_journal->Menu_Journal();
}

void MyController::showEntryFormForNewRecord()
{
    m_records->clearRecordSelection();
    m_form->showEntryFormForNewRecord();
}

void MyController::Menu_OpenPref()
{
    m_preferencesPanel->Menu_OpenPref();
}

void MyController::Pref_Done()
{
    m_preferencesPanel->Pref_Done();
}

void MyController::Main_OpenSet()
{
    m_settingsPanel->Main_OpenSet(m_amountFormat);
}

void MyController::Menu_Export1()
{
    m_export->Menu_Export1({m_records->MainData_Show(), accountshowSelectedRow(), m_scopes->currentFilter()});
}

void MyController::Menu_Export2()
{
    m_export->Menu_Export2({m_records->MainData_Show(), accountshowSelectedRow(), m_scopes->currentFilter()});
}

void MyController::Menu_Export3()
{
    m_export->Menu_Export3({m_records->MainData_Show(), accountshowSelectedRow(), m_scopes->currentFilter()});
}

void MyController::MainDown_Import()
{
    m_download->MainDown_Import();
}

void MyController::MainDown_Add()
{
    m_download->MainDown_Add();
}

void MyController::MainDown_SelAll()
{
    m_download->MainDown_SelAll();
}

void MyController::MainDown_SelAllCancel()
{
    m_download->MainDown_SelAllCancel();
}

// The pop-ups are rebuilt at once; the rows follow with the next rebuild, or now.
void MyController::initIES()
{
    m_statement->initIES();
    request(Statement);
}

void MyController::showIES()
{
    m_statement->showIES();
}

void MyController::showChart(const QString& account)
{
    m_chart->showChart(account);
}

void MyController::Menu_OpenIES2()
{
    if (!ies2Controller) {
        ies2Controller = new IES2Controller(MainWindow.get(), *m_document, m_amountFormat, *m_services.dialogs,
                                            *m_services.clock, *m_services.settings, this);
    }
    ies2Controller->Menu_OpenIES2();
}
