/*
 * Turns changes of the ledger, the selection, the search and the settings into updates of the
 * window's panes. What must be shown anew is named by Part flags and passed to request(), which
 * rebuilds at once or, inside a Batch, gathers the flags until the outermost batch ends. Record
 * edits take a side path: recordsEdited collects the steps before documentChanged reports the same
 * change, and the lists follow them row by row unless m_editsWhole asks for a full build. Handlers
 * that select a record do so after their batch has ended, because its row may not exist earlier.
 */
#include "MyController.h"

#include "accounts/AccountsListController.h"
#include "accounts/DateScopeController.h"
#include "accounts/SettingsPanel.h"
#include "app/MainWindowFrame.h"
#include "app/PreferencesPanel.h"
#include "ledger/LedgerDocument.h"
#include "online/DownloadController.h"
#include "records/DeleteByDateController.h"
#include "records/EntryFormController.h"
#include "records/JournalController.h"
#include "records/RecordListController.h"
#include "records/RecordListPane.h"
#include "reports/ChartController.h"
#include "reports/ExportController.h"
#include "reports/IES2Controller.h"
#include "reports/StatementController.h"
#include "shell/Dialogs.h"
#include "shell/Preferences.h"
#include "shell/ViewState.h"

#include <QDialog>
#include <QGuiApplication>
#include <QTimeZone>
#include <QTimer>
#include <QUndoStack>

namespace {

// The parts of the window a change can touch, rebuilt in this order.
namespace Part {
// Bit flags, so several requests can be joined with | into one rebuild.
enum : int {
    // Comes first because the lists read the formatter when they draw.
    Format = 1 << 0,
    ScopeMenu = 1 << 1,
    AccountMenus = 1 << 2,
    AccountsList = 1 << 3,
    RecordList = 1 << 4,
    // Has to follow the record list, since it scrolls the rows just built.
    ScrollRecords = 1 << 5,
    // Matters when the record list is neither built nor followed; both of those draw the chart
    // themselves.
    Chart = 1 << 6,
    // Drawn while its tab is in front; otherwise tabSelected draws it when the tab is opened.
    Statement = 1 << 7,
    // The accounts list and the record list follow the records' edits row by row.
    RecordEdits = 1 << 8,
};
}  // namespace Part

}  // namespace

MyController::MyController(Services services, QObject* parent) : QObject(parent), m_services(std::move(services))
{
    m_document = new LedgerDocument(this);
    m_undo = new QUndoStack(this);
    keepRefusedStepsInPlace(*m_undo);
    // The view state holds on to the document and the clock, so the document has to be made first.
    m_view = new ViewState(*m_document, *m_services.clock, this);
}

MyController::~MyController()
{
    // The windows go while the lists they show still exist; a save still running ends first.
    m_document->waitForSave();
    // Deleted by hand ahead of the main window. The document and the undo stack are QObject
    // children of this object and go after this body, so they outlive both windows.
    delete m_parts.settings;
    m_parts.settings = nullptr;
    MainWindow.reset();
}

QMainWindow* MyController::mainWindow() const
{
    return MainWindow.get();
}

// Like the other accessors that go through m_parts, this needs the panel to exist; the pointers in
// MainControllers start as null.
QDialog* MyController::prefWindow() const
{
    return m_parts.preferences->prefWindow();
}

QDialog* MyController::setWindow() const
{
    return m_parts.settings->setWindow();
}

const Preferences& MyController::preferences() const
{
    return m_parts.preferences->preferences();
}

void MyController::alert(const QString& message, const QString& informative)
{
    m_services.dialogs->alert(MainWindow.get(), {message, informative, {QStringLiteral("好")}});
}

// One path from a change to what the window shows.

// Requests made while a batch is open are rebuilt once, when the outermost one ends.
class MyController::Batch {
public:
    explicit Batch(MyController& controller);
    ~Batch();
    Q_DISABLE_COPY_MOVE(Batch)

private:
    MyController& m_controller;
};

MyController::Batch::Batch(MyController& controller) : m_controller(controller)
{
    // A depth and not a flag, because handlers with a batch of their own can run inside another
    // one.
    ++m_controller.m_batchDepth;
}

// The pending flags are taken out before rebuilding, so a request made during the rebuild is not
// mixed with those already being served. RecordList (16) and Statement (128) requested in one
// batch give a single rebuild(144).
MyController::Batch::~Batch()
{
    if (--m_controller.m_batchDepth > 0)
        return;
    const Parts parts = std::exchange(m_controller.m_pending, 0);
    // A batch in which nothing was requested rebuilds nothing.
    if (parts)
        m_controller.rebuild(parts);
}

// Outside a batch the panes are up to date on return. Inside one they still show the old state, so
// row numbers must be looked up after the batch ends.
void MyController::request(Parts parts)
{
    if (m_batchDepth > 0)
        m_pending |= parts;
    else
        rebuild(parts);
}

// Translates the document's change flags into parts of the window. One call can carry several
// flags, and their parts add up.
void MyController::documentChanged(int changes)
{
    using Change = LedgerDocument::Change;
    // A loaded ledger is shown by its own sequence; the settings panel's changes show
    // when it closes. Rows read their texts from the records, so a list whose records
    // went (with their account) is emptied at once rather than left pointing past them.
    // A change of the records that did not say what it did (the days of a new time zone)
    // is shown by building the lists again.
    if ((changes & Change::Records) && !std::exchange(m_editsTold, false))
        m_editsWhole = true;
    // The test above runs before this return, so records changed by a load also mark the lists for
    // a full build. showLoadedLedger does the showing.
    if (changes & Change::Loaded)
        return;
    if (m_parts.settings->isOpen()) {
        if (changes & (Change::Records | Change::RecordOrder))
            m_parts.records->clear();
        m_editsWhole = true;  // the lists are built again when the panel closes
        return;
    }
    Parts parts = 0;
    // A told edit asks for RecordEdits and an untold one for both lists. The statement is included
    // either way, as it is computed from the records.
    if (changes & Change::Records)
        parts |= (m_editsWhole ? Part::AccountsList | Part::RecordList : Part::RecordEdits) | Part::Statement;
    if (changes & Change::RecordOrder)
        parts |= Part::RecordList;
    // Accounts also appear in the form's and the statement's menus, so those are filled again
    // along with the lists.
    if (changes & Change::Accounts)
        parts |= Part::AccountMenus | Part::AccountsList | Part::RecordList | Part::Statement;
    if (changes & (Change::AccountValues | Change::Budgets))
        parts |= Part::AccountsList | Part::RecordList;
    if (changes & Change::DateScopes)
        parts |= Part::ScopeMenu | Part::AccountsList | Part::RecordList;
    if (changes & Change::AmountFormat)
        parts |= Part::Format | Part::AccountsList | Part::RecordList;
    // The lists are left alone here; the chart and the statement are what this state affects.
    if (changes & Change::AccountState)
        parts |= Part::Chart | Part::Statement;
    request(parts);
}

// Has to run before documentChanged for the same change: the flag set here is what tells that
// method the edit was described.
void MyController::recordsEdited(const RecordEdits& edits)
{
    m_editsTold = true;
    // A full build is already due, so collecting further steps would be wasted.
    if (m_editsWhole)
        return;
    // Steps already waiting count towards the limit, since one batch can gather several edits. An
    // incomplete description cannot be followed at all.
    if (!edits.complete || m_edits.size() + edits.steps.size() > kMostFollowedEdits) {
        m_editsWhole = true;
        m_edits.clear();
        return;
    }
    // Order matters: the lists replay the steps one after another.
    m_edits.append(edits.steps);
}

void MyController::rebuild(Parts parts)
{
    // Edits are followed only by a list that has not been built since; what the lists
    // were told is over once both lists are shown anew or follow.
    const bool follow = (parts & Part::RecordEdits) && !m_editsWhole;
    // Steps requested early in a batch may have been given up by a later change in it; both lists
    // are then built instead.
    if ((parts & Part::RecordEdits) && !follow)
        parts |= Part::AccountsList | Part::RecordList;
    QList<RecordEdit> edits;
    // The steps are moved out before a list is touched, so edits made meanwhile start a new
    // collection. Building one list alone leaves them waiting, because the other list has not seen
    // them yet.
    if (follow || ((parts & Part::AccountsList) && (parts & Part::RecordList))) {
        edits = std::exchange(m_edits, {});
        m_editsWhole = false;
    }
    if (parts & Part::Format)
        initAmountFormat();
    if (parts & Part::ScopeMenu) {
        m_parts.scopes->initDateScope();
        m_parts.scopes->showDateScope();
    }
    if (parts & Part::AccountMenus) {
        m_parts.form->initAccounts();
        m_parts.statement->initIES();
    }
    // The choice is made for each list separately: with RecordEdits and RecordList set, the
    // accounts list follows the steps and the record list is built anew. Accounts go first, as the
    // record list depends on the chosen one.
    if (parts & Part::AccountsList)
        showAccounts();
    else if (follow)
        m_parts.accounts->followEdits(edits, m_view->filter());
    if (parts & Part::RecordList)
        showMainData();
    else if (follow)
        followMainData(edits);
    else if ((parts & Part::Chart) && MainWindow->currentTab() == TabId::Info)
        showChart();
    // After both lists, when the rows to scroll to exist.
    if (parts & Part::ScrollRecords)
        m_parts.records->scrollRecordListForSelector(m_view->future());
    if ((parts & Part::Statement) && MainWindow->currentTab() == TabId::Note)
        showStatement();
}

// Calls rebuild directly, so it takes effect at once even inside a batch. Menus and the scroll
// position are left as they are.
void MyController::rebuildAll()
{
    rebuild(Part::AccountsList | Part::RecordList | Part::Statement);
}

// With no account row selected, the chart keeps what it shows; clearing it is left to showMainData
// and followMainData.
void MyController::showChart()
{
    if (const AccountsRow* chosen = m_parts.accounts->accountshowSelectedRow())
        m_parts.chart->showChart(chosen->account, {m_parts.accounts->Accounts_Show(), m_parts.records->MainData_Show(),
                                                   m_parts.records->total()});
}

void MyController::showStatement()
{
    m_parts.statement->showIES(m_parts.accounts->Accounts_Show());
}

// Draws what rebuild skipped while the tab was behind another one.
void MyController::tabSelected(const QString& tab)
{
    if (tab == TabId::Info) {
        // Row 0 is passed over here, so the chart keeps its last content for it.
        if (m_parts.accounts->accountshowSelectedRow() && m_parts.accounts->currentRow() > 0)
            showChart();
    } else if (tab == TabId::Note) {
        showStatement();
    }
}

void MyController::showAccounts()
{
    m_parts.accounts->showAccounts(m_view->filter());
}

// Has to run after the accounts list is up to date, since it takes both the shown accounts and the
// selected row from there.
void MyController::showMainData()
{
    const DateFilter filter = m_view->filter();
    const AccountsRow* chosen = m_parts.accounts->accountshowSelectedRow();
    m_parts.records->showMainData({m_parts.accounts->Accounts_Show(), chosen, filter, preferences().searchScope});
    m_parts.journal->refresh();
    if (chosen && MainWindow->currentTab() == TabId::Info)
        showChart();
    else if (!chosen)
        m_parts.chart->clear();  // no chart of a ledger that is no longer open
}

// The counterpart of showMainData for told edits: the list gets the same surroundings but applies
// the steps instead of being built. The two need the same steps afterwards, so a change in one
// usually belongs in the other.
void MyController::followMainData(const QList<RecordEdit>& edits)
{
    const DateFilter filter = m_view->filter();
    const AccountsRow* chosen = m_parts.accounts->accountshowSelectedRow();
    m_parts.records->followEdits(edits, {m_parts.accounts->Accounts_Show(), chosen, filter, preferences().searchScope});
    m_parts.journal->refresh();
    if (chosen && MainWindow->currentTab() == TabId::Info)
        showChart();
    else if (!chosen)
        m_parts.chart->clear();
}

void MyController::initAmountFormat()
{
    // The lists and fields read the formatter when they draw; rebuilding shows the change.
    const std::array<qint64, 3> switches = m_document->amountFormatSwitches();
    // A switch counts as on when it is not zero, so {1, 0, 1} gives true, false, true. The
    // formatter is replaced before the redraws, which would otherwise show the old format.
    m_amountFormat = AmountFormat(switches[0] != 0, switches[1] != 0, switches[2] != 0);
    m_parts.accounts->redraw();
    m_parts.records->redraw();
    m_parts.download->redraw();
    m_parts.statement->redraw();
    m_parts.chart->redraw();
}

// What a change in one pane means for the others.

void MyController::showRecordStep(Step step, const std::function<RecordId()>& change)
{
    // An index into the document's records, not a row of the list; selectRecord translates it. It
    // stays empty when there is no record to show.
    std::optional<int> select;
    {
        const Batch batch(*this);
        const RecordId id = change();
        // Looked up after the change, because the change can move records; a negative index means
        // the record is not there.
        const int index = m_document->indexOf(id);
        if (step == Step::Changed)
            m_parts.records->clearRecordSelection();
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
            m_parts.records->clearRecordSelection();
            m_parts.records->scrollToRecord(*select);
            m_parts.form->clearAfterAdd(m_document->records().at(*select).date());
            m_parts.form->setRecordButtonsEnabled(false);
        } else if (select) {
            // Without automatic clearing the new record is selected in the list.
            selectRecord(*select);
        }
        break;
    case Step::Changed:
        if (select)
            selectRecord(*select);
        break;
    case Step::AddUndone:
        m_parts.form->clearAfterAdd();
        m_parts.form->setRecordButtonsEnabled(false);  // the record it showed is gone
        break;
    case Step::Deleted:
    case Step::DeleteUndone:
        // Another record may still be selected, and the buttons then stay usable for it.
        if (m_parts.records->selectedRecordRows().isEmpty())
            m_parts.form->setRecordButtonsEnabled(false);
        // Puts the keyboard back in the list, so the user can go on from there.
        MainWindow->recordListPane().setFocus();
        break;
    }
}

void MyController::showLockedStep(Way way, const QString& step, const Record& locked, qsizetype count)
{
    m_services.dialogs->alert(MainWindow.get(), lockedStepAlert(way, step, locked, count, m_amountFormat));
}

// Makes a record reachable in the lists. Called inside a batch, so the row lookup below still
// works on the accounts list as it was before the rebuild.
void MyController::followRecord(int day, const QString& account1, const QString& account2)
{
    // The lists follow the record: its dates, then its paying account.
    if (m_view->widenFilterFor(day))
        request(Part::AccountsList | Part::RecordList);
    const AccountsRow* chosen = m_parts.accounts->accountshowSelectedRow();
    const bool touchesChosen = chosen && (chosen->account == account1 || chosen->account == account2);
    // An account that takes part in the record stays chosen. With B chosen, a record between A and
    // B changes nothing; with C chosen, the row of account2 is selected, provided it is shown.
    if (const int paying = touchesChosen ? -1 : m_parts.accounts->TableViewRowForAccountShow(account2); paying >= 0) {
        m_parts.accounts->selectAccountRow(paying);
        m_parts.accounts->scrollToRow(paying);
    }
}

// Shows a change of many records at once. A day in followUp means records were added and the lists
// go to them; without one the selection is dropped.
void MyController::showMassChange(const std::function<void()>& change, const MassFollowUp& followUp)
{
    {
        const Batch batch(*this);
        change();
        if (followUp.day) {
            // Records added from the form: the form keeps what it shows, so the selection
            // goes with the rebuild rather than through the form.
            followRecord(*followUp.day, followUp.account1, followUp.account2);
            request(Part::RecordList);
        } else {
            m_parts.records->clearRecordSelection();
        }
        if (followUp.scroll)
            request(Part::ScrollRecords);
        // The statement's menu is filled before the batch ends, so the statement drawn by the
        // rebuild meets the new choices.
        m_parts.statement->initIES();
        request(Part::Statement);
    }
    // After the rebuild no record is selected, so the buttons that act on one are switched off.
    m_parts.form->setRecordButtonsEnabled(false);
}

// Takes a document index. A record hidden by the dates, the account or the search has no row; the
// selection is then cleared, so the form's buttons cannot act on a different record.
void MyController::selectRecord(int idx)
{
    if (const int row = m_parts.records->TableViewRowForMainDataIdx(idx); row >= 0) {
        m_parts.records->selectRecordRow(row);
    } else {
        m_parts.records->clearRecordSelection();
        m_parts.form->setRecordButtonsEnabled(false);
    }
}

void MyController::accountChosen()
{
    const AccountsRow* row = m_parts.accounts->accountshowSelectedRow();
    // Rows that are not accounts leave the form and the record list as they are.
    if (!row || !row->isAccount())
        return;
    m_parts.form->followChosenAccount(*row);
    m_parts.records->clearRecordSelection();
    m_parts.form->chooseType();
    // The accounts list is left out, since the choice was made in it and its content has not
    // changed.
    request(Part::RecordList | Part::ScrollRecords);
    m_parts.form->setRecordButtonsEnabled(false);
}

void MyController::filterChanged()
{
    {
        const Batch batch(*this);
        request(Part::AccountsList | Part::RecordList | Part::Statement | Part::ScrollRecords);
        // Dropped while the batch is open, so the rebuild starts without a selected record.
        m_parts.records->clearRecordSelection();
    }
    m_parts.form->setRecordButtonsEnabled(false);
}

void MyController::searchChanged()
{
    const bool searching = !m_parts.records->searchString().isEmpty();
    const QString tab = MainWindow->currentTab();
    // The statement and the bar chart follow a search themselves and stay in front.
    const bool keepTab = tab == TabId::Note || (tab == TabId::Info && preferences().selectChart == 1);
    // Starting a search brings its tab to the front, but emptying the field does not switch back.
    if (searching && !keepTab)
        MainWindow->showTab(TabId::Search);
    {
        const Batch batch(*this);
        request(Part::RecordList | Part::Statement);
        // The end of a search is handled like a new view of the list: nothing selected and
        // scrolled to its usual place.
        if (!searching) {
            m_parts.records->clearRecordSelection();
            request(Part::ScrollRecords);
        }
    }
    m_parts.records->clearSearchSelection();
}

// Leads from a search result to its row in the record list. Dates and account are adjusted first,
// and the row is looked up after the batch, when the list contains the record.
void MyController::searchResultChosen(int idx)
{
    {
        const Batch batch(*this);
        if (m_view->widenFilterFor(m_document->records().at(idx).day()))
            request(Part::AccountsList | Part::RecordList);
        const Record& record = m_document->records().at(idx);
        const AccountsRow* chosen = m_parts.accounts->accountshowSelectedRow();
        // The account changes when the chosen one is on neither side of the record; otherwise the
        // user's choice stands.
        if (!chosen || (chosen->account != record.account1 && chosen->account != record.account2)) {
            if (const int row = m_parts.accounts->TableViewRowForAccountShow(record.account2); row >= 0) {
                m_parts.accounts->selectAccountRow(row);
                m_parts.accounts->scrollToRow(row);
            }
        }
    }
    if (const int row = m_parts.records->TableViewRowForMainDataIdx(idx); row >= 0)
        m_parts.records->selectRecordRow(row);
}

void MyController::otherAccountRequested(const QString& account, int idx)
{
    const int row = m_parts.accounts->TableViewRowForAccountShow(account);
    // An account without a row in the list leaves both the account and the record selection alone.
    if (row < 0)
        return;
    m_parts.accounts->selectAccountRow(row);
    m_parts.accounts->scrollToRow(row);
    // No batch is open here, so the record's row is sought after the account has been switched,
    // not before: row numbers differ from account to account.
    if (const int recordRow = m_parts.records->TableViewRowForMainDataIdx(idx); recordRow >= 0)
        m_parts.records->selectRecordRow(recordRow);
}

// Brings the window up to date after the settings panel, whose changes documentChanged held back
// while it was open. The flags say whether the account menus and the date ranges need filling
// again.
void MyController::settingsApplied(bool accounts, bool dateScopes)
{
    {
        const Batch batch(*this);
        initAmountFormat();
        if (dateScopes) {
            m_parts.scopes->initDateScope();
            m_parts.scopes->showDateScope();
        }
        if (accounts)
            m_parts.form->initAccounts();
        showAccounts();
        m_parts.form->chooseType();
        if (m_parts.accounts->Accounts_Show().isEmpty()) {
            m_parts.records->clear();
        } else {
            // Keeps the chosen account when there still is one; otherwise row 1 is taken, so the
            // record list has an account to show.
            const AccountsRow* chosen = m_parts.accounts->accountshowSelectedRow();
            if (!chosen || !chosen->isAccount())
                m_parts.accounts->selectAccountRow(1);
        }
        request(Part::RecordList | Part::Statement);
        m_parts.statement->initIES();
        request(Part::Statement);
    }
    // Done after the batch, because clearing and scrolling apply to the rows just built.
    if (!m_parts.records->MainData_Show().isEmpty()) {
        m_parts.records->clearRecordSelection();
        m_parts.records->clearSearchSelection();
        m_parts.records->scrollRecordListForSelector(m_view->future());
    }
    // The form shows no record of the ledger as it was.
    m_parts.form->showSelection({});
    setDatabaseEdited(true);
    // Undo cannot go back past applied settings; earlier steps were recorded against the ledger as
    // it was before them.
    m_undo->clear();
}

// applyRowHeight stands first in the condition on purpose: behind the search test, || would skip
// it while a search is active and the new height would not be applied.
void MyController::preferencesChanged()
{
    // A search follows the search-scope preference at once.
    if (m_parts.records->applyRowHeight(preferences().rowHeight) || !m_parts.records->searchString().isEmpty())
        request(Part::RecordList);
    m_parts.form->applyPreferences();
    showEditedMark();
}

// Shows a ledger from scratch, as documentChanged leaves loading to this method. The date menu is
// filled before its position is set, and the accounts are listed before a row is selected.
void MyController::showLoadedLedger(std::optional<int> scopePosition)
{
    {
        const Batch batch(*this);
        m_parts.scopes->initDateScope();
        if (scopePosition)
            m_parts.scopes->setPosition(*scopePosition);
        m_parts.form->initAccounts();
        m_parts.scopes->showDateScope();
        showAccounts();
        m_parts.form->chooseType();
        // With no accounts there is no row to select, so the record list has to be requested
        // directly.
        if (m_document->accounts().isEmpty())
            request(Part::RecordList);
        else
            m_parts.accounts->selectAccountRow(1);  // rebuilds the record list
        request(Part::ScrollRecords | Part::Statement);
        m_parts.statement->initIES();
        request(Part::Statement);
    }
    m_parts.form->setRecordButtonsEnabled(false);
}

// Checks every 30 seconds and also when the program becomes active, so a return to the window need
// not wait for the timer. The starting zone is stored first, as the reference for the comparison.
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
    // Stored before anything is rebuilt, so a further check meanwhile sees no difference and does
    // not start again.
    m_timeZone = zone;
    timeZoneChanged();
    const Batch batch(*this);
    // Days depend on the zone, so they are computed anew. The batch joins the change this reports
    // with the request below into one rebuild.
    m_document->refreshDays();
    request(Part::ScopeMenu | Part::AccountsList | Part::RecordList | Part::Statement);
}
