// Creating the controller, setting up the main window and opening the last ledger.
#include "app/MyController.h"

#include "accounts/AccountsListController.h"
#include "accounts/DateScopeController.h"
#include "accounts/SettingsPanel.h"
#include "app/ContentSplitter.h"
#include "app/LedgerFileGuard.h"
#include "app/LedgerSheetController.h"
#include "app/LockController.h"
#include "app/MainWindowFrame.h"
#include "app/PreferencesPanel.h"
#include "ledger/LedgerDocument.h"
#include "ledger/RecoveryKeeper.h"
#include "ledger/clock.h"
#include "ledger/keys.h"
#include "online/DownloadController.h"
#include "online/InvoiceListController.h"
#include "online/PayNumberController.h"
#include "online/WebLinksController.h"
#include "online/WobController.h"
#include "records/DeleteByDateController.h"
#include "records/DueController.h"
#include "records/EntryFormController.h"
#include "records/InfoTab.h"
#include "records/JournalController.h"
#include "records/RecordListController.h"
#include "records/RecordListPane.h"
#include "records/RecurringController.h"
#include "reports/ChartController.h"
#include "reports/ExportController.h"
#include "reports/StatementController.h"
#include "shell/Dialogs.h"
#include "shell/ErrorText.h"
#include "shell/Preferences.h"
#include "shell/ViewState.h"
#include "ui/KVSplitView.h"

#include <QDialog>
#include <QFileInfo>
#include <QSettings>
#include <QSplitter>
#include <QTimer>
#include <QUndoStack>

// Builds the program in dependency order: the folder first, then the document and recovery keeper
// that use it, then the ledger and invoice lists, then the window and its controllers. No ledger
// is opened here. awakeFromNib or applicationWillFinishLaunching does that through
// openingSequence, so both must run after this.
void MyController::init()
{
    const QSettings& settings = *m_services.settings;
    m_chosenFolder = settings.value(PrefKey::Dropbox).toString();
    m_folder = std::make_unique<LedgerFolder>(LedgerFolder::pathFor(m_chosenFolder));
    m_document->setFolder(m_folder.get());
    m_document->setClock(m_services.clock);
    // With an empty recovery folder no keeper is made, which is why openingSequence and
    // applicationWillTerminate test m_recovery before using it.
    if (!m_services.recoveryFolder.isEmpty()) {
        m_recovery = new RecoveryKeeper(*m_document, *m_services.clock,
                                        RecoveryCopy::fileFor(m_services.recoveryFolder, m_folder->path()),
                                        m_folder->path(), this);
    }
    // DataBase, PayNum and m_webSite must be filled before createControllers, which hands them to
    // the controllers it makes.
    DataBase = m_folder->setUpLedgerList(m_services.sampleLedger);
    // The whole result is kept, not just the entries: a list that could not be read is reported at
    // the end, once there is a window to show the alert over.
    const LedgerFolder::InvoiceListResult invoices = m_folder->loadInvoiceList();
    PayNum = invoices.entries;
    m_webSite = WebSite::fromSettings(settings);

    // The window is built with the controller.
    MainWindow = std::make_unique<MainWindowFrame>();
    createControllers();

    // Only a folder the user chose is checked. With an empty choice the default location is in use
    // and the alert, which quotes the choice, would have nothing to name.
    if (!m_chosenFolder.isEmpty() && !QFileInfo(m_folder->path()).isDir()) {
        // Most often a synchronised folder on a drive that is not connected: better said
        // now than at the first save.
        alert(QStringLiteral("帳本資料夾「%1」不存在。").arg(m_chosenFolder),
              QStringLiteral("請確認它所在的磁碟已連接，或在偏好設定中改回預設位置。在那之前，帳本無法儲存。"));
    }
    // Nothing of the ledgers shows before the lock password, not even their names.
    if (!m_parts.lock->isLocked())
        m_parts.fileGuard->reportConflictCopies(DataBase);
    if (invoices.unreadable != LedgerError::None) {
        qWarning("%s: %s", qUtf8Printable(LedgerFileName::InvoiceList), qUtf8Printable(invoices.unreadableError));
        // section with -1 takes what follows the last slash, so a path such as /a/b/c is shown as
        // c.
        alert(QStringLiteral("發票清單「%1」無法讀取。").arg(LedgerFileName::InvoiceList),
              QStringLiteral("原檔案已改名為「%1」保留，發票清單先以空白開啟。%2")
                  .arg(invoices.movedAsideTo.section(u'/', -1),
                       ErrorText::describe(invoices.unreadable, invoices.unreadableLine)));
    }
}

// Makes the controllers first and connects them afterwards, since a connection needs both of its
// ends. The preferences panel has to exist before createOnlineControllers, which asks it for its
// window. Adding a controller means placing it before the first one that takes it as an argument
// or a receiver.
void MyController::createControllers()
{
    MainWindowFrame* window = MainWindow.get();
    Dialogs& dialogs = *m_services.dialogs;
    const Clock& clock = *m_services.clock;
    // c is another name for m_parts, so filling one fills the other. The lambdas below capture
    // this and go through m_parts, because the local reference is gone by the time a signal
    // arrives.
    MainControllers& c = m_parts;
    c.preferences = new PreferencesPanel(window, *m_services.settings, *m_services.credentials, dialogs, m_webSite,
                                         this);
    c.settings = new SettingsPanel(window, *m_document, dialogs, clock);
    c.scopes = new DateScopeController(window->dateScopePopup(), window->dateScopeSelector(), window, *m_document,
                                       *m_view, clock, this);
    c.accounts = new AccountsListController(window->accountsPane(), *m_document, *m_view, m_amountFormat, this);
    c.records = new RecordListController(window->recordListPane(), window->searchTab(), window->searchField(), window,
                                         *m_document, *m_view, m_amountFormat, dialogs, *m_undo, this);
    c.records->setRecordEditView(this);
    c.form = new EntryFormController(window->entryFormPane(), window, *m_document, *m_view, *m_undo, *this,
                                     {clock, dialogs, preferences(), m_amountFormat, m_webSite}, this);
    c.deleteByDate = new DeleteByDateController(window, *m_document, *m_undo, *this, dialogs, clock, this);
    c.fileGuard = new LedgerFileGuard(window, *m_document, *m_folder, dialogs, clock, *m_services.settings, this);
    c.lock = new LockController(window, *m_services.settings, this);
    // The sheet gets four callbacks instead of the controller: saving, opening, opening after a
    // rename and rebuilding the menu all come back here, so the sheet needs no knowledge of
    // MyController.
    c.ledgerSheet = new LedgerSheetController(
        {window, *m_document, DataBase, *m_folder, dialogs, *m_services.settings, preferences()},
        {[this] { return saveData(); }, [this](const QString& name) { openLedger(name); },
         [this](const QString& name) { openLedgerRenamed(name); }, [this] { rebuildLedgerMenu(); }},
        this);
    c.download = new DownloadController(window->downloadPage(), window, *m_document, *m_view, m_amountFormat, dialogs,
                                        *m_undo, m_services.settings, this);
    c.download->setRecordEditView(this);
    c.exporter = new ExportController(window, *m_document, dialogs, clock, this);
    c.statement = new StatementController(window->statementTab(), window->statementTable(), *m_document, *m_view,
                                          m_amountFormat, clock, this);
    c.chart = new ChartController(window->chartPane(), window, *m_document, *m_view, m_amountFormat, dialogs, this);
    c.journal = new JournalController(window, *m_document, *m_view, m_amountFormat, this);
    c.recurring = new RecurringController(window, *m_document, m_amountFormat, dialogs, clock, this);
    c.due = new DueController(window, *m_document, *m_undo, *this, m_amountFormat, clock, this);
    // Has to come before the connections: c.wob, the receiver of webServiceLoginChanged below, is
    // made in there.
    createOnlineControllers();

    // What one pane's change means for the others goes through the rebuild path.
    connect(m_document, &LedgerDocument::recordsEdited, this, &MyController::recordsEdited);
    connect(m_document, &LedgerDocument::changed, this, &MyController::documentChanged);
    connect(m_document, &LedgerDocument::editedChanged, this, &MyController::showEditedMark);
    connect(m_document, &LedgerDocument::saveFinished, this, &MyController::saveFinished);
    connect(c.fileGuard, &LedgerFileGuard::reloadRequested, this, &MyController::reopenLedger);
    connect(c.accounts, &AccountsListController::accountChosen, this, &MyController::accountChosen);
    connect(c.scopes, &DateScopeController::filterChanged, this, &MyController::filterChanged);
    connect(c.scopes, &DateScopeController::editScopesRequested, this,
            [this] { m_parts.settings->openSettingsOn(QStringLiteral("datescope"), m_amountFormat); });
    // The summary is fetched when the signal arrives. The second argument is true when the focus
    // is somewhere other than the record list.
    connect(c.records, &RecordListController::selectionChanged, this, [this] {
        m_parts.form->showSelection(m_parts.records->selectionSummary(), !m_parts.records->listHasFocus());
    });
    connect(c.records, &RecordListController::searchChanged, this, &MyController::searchChanged);
    connect(c.records, &RecordListController::searchResultChosen, this, &MyController::searchResultChosen);
    connect(c.records, &RecordListController::otherAccountRequested, this, &MyController::otherAccountRequested);
    // The list only reports the key press. The form does the deleting.
    connect(c.records, &RecordListController::deletePressed, c.form, &EntryFormController::deleteSelected);
    // The list sends a position, so the record is looked up in the document at that moment; idx
    // must be a valid position in records(). The form, below, sends the record itself and passes
    // false where the list passes true.
    connect(c.records, &RecordListController::recurringRequested, c.recurring,
            [this](int idx) { m_parts.recurring->makeRecurring(m_document->records().at(idx), true); });
    connect(c.form, &EntryFormController::recurringRequested, c.recurring,
            [this](const Record& record) { m_parts.recurring->makeRecurring(record, false); });
    // A schedule just saved may already be due, so the check made at startup is repeated at once.
    connect(c.recurring, &RecurringController::scheduleSaved, c.due, &DueController::checkDue);
    connect(c.records, &RecordListController::infoChanged, &window->infoTab(), &InfoTab::showInfo);
    connect(&window->infoTab(), &InfoTab::noteEdited, m_document, &LedgerDocument::setNote);
    connect(c.form, &EntryFormController::shown, window, [window] { window->showTab(TabId::Edit); });
    // The settings are opened on their note page first and only then turned to the account.
    connect(c.form, &EntryFormController::noteListEditRequested, this, [this](const QString& account) {
        m_parts.settings->openSettingsOn(QStringLiteral("note"), m_amountFormat);
        m_parts.settings->showNotesOf(account);
    });
    connect(c.form, &EntryFormController::recordsEdited, c.records, &RecordListController::clearRecordSelection);
    connect(c.settings, &SettingsPanel::applied, this, &MyController::settingsApplied);
    // The panel gets a plain pointer; m_folder remains the owner.
    c.preferences->setLedgerFolder(m_folder.get());
    connect(c.preferences, &PreferencesPanel::preferencesChanged, this, &MyController::preferencesChanged);
    connect(c.preferences, &PreferencesPanel::webServiceLoginChanged, c.wob, &WobController::setLoginAvailable);
    connect(c.download, &DownloadController::showRequested, window, [window] { window->showTab(TabId::Down); });
    connect(c.download, &DownloadController::recordsAdded, window, [window] { window->recordListPane().setFocus(); });
    // A record opened in the journal is shown as a chosen search result is.
    connect(c.journal, &JournalController::recordChosen, this, [this](int idx) {
        // The record is chosen in the main window before that window is brought in front of the
        // journal.
        searchResultChosen(idx);
        MainWindow->raise();
        MainWindow->activateWindow();
    });
    connect(window, &MainWindowFrame::tabSelected, this, &MyController::tabSelected);
    connectActions();
}

// Called from createControllers once the preferences panel is there. It also relies on m_folder,
// PayNum and m_webSite from init.
void MyController::createOnlineControllers()
{
    MainWindowFrame* window = MainWindow.get();
    Dialogs& dialogs = *m_services.dialogs;
    // The web client comes first, because the WobController below takes a reference to it and
    // payNumber later does the same.
    m_parts.web = new WebServiceClient(m_services.web, this);
    m_parts.wob = new WobController(
        window->downloadPage(), window, *m_view, *m_parts.web, m_webSite, dialogs,
        [this] {
            // The login is asked of the preferences panel at each call, so no copy is held here
            // that could go out of date when the user changes it.
            auto [user, password] = m_parts.preferences->webServiceLogin();
            return WobController::Login{std::move(user), std::move(password)};
        },
        m_folder->downloadBuffer(), this);
    m_parts.invoiceList = new InvoiceListController(window, PayNum, m_folder->invoiceListFile(), *m_services.clock,
                                                    dialogs, this);
    m_parts.webLinks = new WebLinksController(m_parts.preferences->prefWindow(), *m_document, m_webSite, dialogs, this);
}

// Made on the first call and kept, so later calls return the same controller. It dereferences
// m_parts.web and therefore must not be called before createOnlineControllers has run.
PayNumberController& MyController::payNumber()
{
    if (!m_parts.payNumber) {
        m_parts.payNumber = new PayNumberController(MainWindow.get(), *m_parts.web, m_webSite, *m_services.settings,
                                                    *m_services.clock, *m_services.dialogs, this);
    }
    return *m_parts.payNumber;
}

// Puts the remembered state into the window, decides which ledger is meant and, when no lock
// password stands in the way, opens it. When locked it stops short of opening, and
// applicationWillFinishLaunching carries on. The window itself is shown later by showMainWindow.
void MyController::awakeFromNib()
{
    MainWindowFrame* window = MainWindow.get();
    m_parts.records->applyRowHeight(preferences().rowHeight);
    m_parts.chart->setChartStyle(preferences().selectChart);

    const QSettings& settings = *m_services.settings;
    // The first time the designed size, else the remembered one; either within the screen.
    window->restoreGeometry(settings.value(PrefKey::MainWindowGeometry).toByteArray());
    // Must follow the restore: a remembered geometry may come from a larger screen than the
    // present one.
    window->fitToScreen();
    // Without a stored value toInt gives 0, and that is what the splitter receives.
    // applicationWillTerminate stores a height only when one was chosen.
    window->contentSplitter()->setChosenTabHeight(settings.value(PrefKey::TabsHeight).toInt());
    // Here a missing value is skipped, so the pane keeps its designed width instead of being set
    // to 0.
    if (settings.contains(PrefKey::MainView1Frame))
        window->splitView()->setLeftWidth(settings.value(PrefKey::MainView1Frame).toDouble());
    window->selectStartTab(preferences().selectTab);
    // Sets the starting state only; later changes arrive through webServiceLoginChanged.
    m_parts.wob->setLoginAvailable(m_parts.preferences->hasWebServiceLogin());

    // windowShouldClose agrees without asking once m_terminating is set, so the close() in
    // requestQuit does not put the save question a second time.
    window->setShouldClose([this] { return windowShouldClose(); });
    // Two ways lead here. requestQuit has already stored everything and set m_terminating before
    // it closes the window, so nothing is repeated. When the user closes the window directly, the
    // storing is done here.
    connect(window, &MainWindowFrame::closed, this, [this] {
        // Without a dock to bring it back from, a closed main window ends the run.
        if (!m_terminating) {
            // Before terminated(), so that the settings are written before anyone reacts to the
            // end of the run.
            applicationWillTerminate();
            emit terminated();
        }
    });

    // Settles the name in steps: the stored one, or the default if none is stored; the default
    // again if the folder has no file for that name; else the spelling used in the ledger list, so
    // that one file is not known under two names.
    m_ledgerName = settings.value(PrefKey::LastDataBase, kDefaultLedgerName).toString();
    if (!m_folder->ledgerFile(m_ledgerName))
        m_ledgerName = kDefaultLedgerName;  // a stored name that leads outside the folder
    else if (const std::optional<QString> listed = m_folder->listedNameOfFile(DataBase, m_ledgerName))
        m_ledgerName = *listed;  // a second name of a listed ledger's file

    watchTimeZone();
    // Being locked at this point means that a lock password is set. After a successful password
    // panel the lock is open and would no longer tell.
    m_parts.preferences->setLockPasswordSet(m_parts.lock->isLocked());
    if (m_parts.lock->isLocked())
        return;  // the ledger opens once the lock password is given
    openingSequence();
}

// The second half of the start for a locked program, to be called after awakeFromNib. When not
// locked, awakeFromNib has already run openingSequence, and running it again would load the ledger
// twice.
void MyController::applicationWillFinishLaunching()
{
    // The ledger was held back in awakeFromNib; the password panel opens it.
    if (!m_parts.lock->isLocked())
        return;
    // m_terminating is set before terminated() so that a closing window neither asks about saving
    // nor stores anything. The lock stays closed, which showMainWindow uses to keep the window
    // hidden.
    if (!m_parts.lock->runPasswordPanel()) {
        // Closed without the password: the run ends, and nothing of it is stored.
        m_terminating = true;
        emit terminated();
        return;
    }
    // The key has to be in the folder before openingSequence loads the ledger.
    m_folder->setKey(m_parts.lock->ledgerKey());
    // init held this report back while the names were still hidden.
    m_parts.fileGuard->reportConflictCopies(DataBase);
    openingSequence();
}

// Loads the ledger, offers what a broken-off run left and shows the result. It runs once per
// start, from awakeFromNib or, when locked, from applicationWillFinishLaunching. If the last
// normal end was in ledger A but a recovery copy comes from B, m_ledgerName becomes B, B is loaded
// and the copy is offered for it.
void MyController::openingSequence()
{
    // Unsaved changes of a run that did not end normally: their ledger opens, whichever
    // was open at the last normal end.
    std::optional<RecoveryCopy::Contents> recovery = m_recovery ? m_recovery->leftBehind() : std::nullopt;
    // The name in the copy is used only if the folder accepts it; otherwise the ledger chosen in
    // awakeFromNib stays.
    if (recovery && m_folder->ledgerFile(recovery->origin.ledger))
        m_ledgerName = recovery->origin.ledger;
    loadData();
    // The name is compared with what the document really holds after loading, so the changes are
    // never offered for a different ledger.
    if (recovery && recovery->origin.ledger == m_document->name())
        offerRecovery(std::move(*recovery));
    // 0 is a real position of the date-scope menu, so a position that was never stored is passed
    // on as no value, not as 0.
    std::optional<int> position;
    if (m_services.settings->contains(PrefKey::DateScope))
        position = m_services.settings->value(PrefKey::DateScope).toInt();
    // Comes after the recovery offer, so that the panes are filled from the document as the offer
    // left it.
    showLoadedLedger(position);
    // Once the window is up: what came due while the program was not running.
    QTimer::singleShot(0, m_parts.due, &DueController::checkDue);
}

// The last step of the start, after the password panel has had its turn. With the right password
// the lock is open by now.
void MyController::showMainWindow()
{
    if (m_parts.lock->isLocked())
        return;  // the run ended at the password panel
    MainWindow->show();
}
