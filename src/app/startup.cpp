// Creating the controller, setting up the main window and opening the last ledger.
#include "app/MyController.h"

#include "accounts/AccountsListController.h"
#include "accounts/DateScopeController.h"
#include "accounts/SettingsPanel.h"
#include "app/LedgerFileGuard.h"
#include "app/LedgerSheetController.h"
#include "app/LockController.h"
#include "app/MainWindowFrame.h"
#include "app/PreferencesPanel.h"
#include "ledger/LedgerDocument.h"
#include "ledger/clock.h"
#include "ledger/keys.h"
#include "online/DownloadController.h"
#include "online/WobController.h"
#include "records/DeleteByDateController.h"
#include "records/EntryFormController.h"
#include "records/JournalController.h"
#include "records/RecordListController.h"
#include "reports/ChartController.h"
#include "reports/ExportController.h"
#include "reports/StatementController.h"
#include "shell/Dialogs.h"
#include "shell/ErrorText.h"
#include "shell/Preferences.h"
#include "ui/KVSplitView.h"
#include "ui/SegmentedControl.h"
#include "ui/UndoKeyFilter.h"
#include "ui_MainWindow.h"

#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QMenu>
#include <QScreen>
#include <QScrollArea>
#include <QSettings>
#include <QSplitter>
#include <QToolBar>
#include <QUndoStack>
#include <QVBoxLayout>

namespace {

struct ToolbarViewItem {
    const char16_t* identifier;
    const char16_t* label;
};
constexpr ToolbarViewItem kToolbarViews[] = {
    {u"DateScope", u"日期範圍"},
    {u"DateScope2", u"記錄"},
    {u"Action", u"動作"},
    {u"Search", u"搜尋"},
};

QIcon namedImage(const QString& name)
{
    return QIcon(QStringLiteral(":/images/%1.svg").arg(name));
}

}  // namespace

void MyController::init()
{
    const QSettings& settings = *m_services.settings;
    m_chosenFolder = settings.value(PrefKey::Dropbox).toString();
    m_folder = std::make_unique<LedgerFolder>(LedgerFolder::pathFor(m_chosenFolder));
    m_document->setFolder(m_folder.get());
    m_document->setClock(m_services.clock);
    DataBase = m_folder->setUpLedgerList(m_services.sampleLedger);
    const LedgerFolder::InvoiceListResult invoices = m_folder->loadInvoiceList();
    PayNum = invoices.entries;
    m_webSite = WebSite::fromSettings(settings);

    // The window design is loaded with the controller.
    MainWindow = std::make_unique<MainWindowFrame>();
    ui = std::make_unique<Ui::MainWindow>();
    ui->setupUi(MainWindow.get());
    createControllers();

    if (!m_chosenFolder.isEmpty() && !QFileInfo(m_folder->path()).isDir()) {
        // Most often a synchronised folder on a drive that is not connected: better said
        // now than at the first save.
        alert(QStringLiteral("帳本資料夾「%1」不存在。").arg(m_chosenFolder),
              QStringLiteral("請確認它所在的磁碟已連接，或在偏好設定中改回預設位置。在那之前，帳本無法儲存。"));
    }
    // Nothing of the ledgers shows before the lock password, not even their names.
    if (!m_lock->isLocked())
        m_fileGuard->reportConflictCopies(DataBase);
    if (invoices.unreadable != LedgerError::None) {
        qWarning("%s: %s", qUtf8Printable(LedgerFileName::InvoiceList), qUtf8Printable(invoices.unreadableError));
        alert(QStringLiteral("發票清單「%1」無法讀取。").arg(LedgerFileName::InvoiceList),
              QStringLiteral("原檔案已改名為「%1」保留，發票清單先以空白開啟。%2")
                  .arg(invoices.movedAsideTo.section(u'/', -1),
                       ErrorText::describe(invoices.unreadable, invoices.unreadableLine)));
    }
}

void MyController::createControllers()
{
    QWidget* window = MainWindow.get();
    Dialogs& dialogs = *m_services.dialogs;
    const Clock& clock = *m_services.clock;
    m_preferencesPanel = new PreferencesPanel(window, *m_services.settings, *m_services.credentials, dialogs, m_webSite,
                                              this);
    m_settingsPanel = new SettingsPanel(window, *m_document, dialogs, clock);
    m_scopes = new DateScopeController(*ui, window, *m_document, clock, this);
    m_accounts = new AccountsListController(*ui, *m_document, m_amountFormat, this);
    m_records = new RecordListController(*ui, window, *m_document, m_amountFormat, dialogs, *m_undo, this);
    m_form = new EntryFormController(*ui, window, *m_document, *m_undo, *this,
                                     {clock, dialogs, preferences(), m_amountFormat, m_webSite}, this);
    m_form->setSelectedRecords([this] { return m_records->selectedRecords(); });
    m_records->setRecordEditView(this);
    m_deleteByDate = new DeleteByDateController(window, *m_document, *m_undo, *this, dialogs, clock, this);
    m_fileGuard = new LedgerFileGuard(window, *m_document, *m_folder, dialogs, clock, *m_services.settings, this);
    connect(m_fileGuard, &LedgerFileGuard::reloadRequested, this, &MyController::reopenLedger);
    m_lock = new LockController(window, *m_services.settings, this);
    m_ledgerSheet = new LedgerSheetController(
        {window, *m_document, DataBase, *m_folder, dialogs, *m_services.settings, preferences()},
        {[this] { return saveData(); }, [this](const QString& name) { openLedger(name); },
         [this](const QString& name) { openLedgerRenamed(name); }, [this] { rebuildLedgerMenu(); }},
        this);

    connect(m_document, &LedgerDocument::changed, this, &MyController::documentChanged);
    connect(m_document, &LedgerDocument::editedChanged, this, &MyController::showEditedMark);
    connect(m_document, &LedgerDocument::saveFinished, this, &MyController::saveFinished);
    connect(m_accounts, &AccountsListController::accountChosen, this, &MyController::accountChosen);
    connect(m_scopes, &DateScopeController::filterChanged, this, &MyController::filterChanged);
    connect(m_scopes, &DateScopeController::editScopesRequested, this,
            [this] { m_settingsPanel->openSettingsOn(QStringLiteral("datescope"), m_amountFormat); });
    connect(m_records, &RecordListController::selectionChanged, this,
            [this] { m_form->showSelection(m_records->selectionSummary()); });
    connect(m_records, &RecordListController::searchChanged, this, &MyController::searchChanged);
    connect(m_records, &RecordListController::searchResultChosen, this, &MyController::searchResultChosen);
    connect(m_records, &RecordListController::otherAccountRequested, this, &MyController::otherAccountRequested);
    connect(m_form, &EntryFormController::shown, this, [this] { showTab(TabId::Edit); });
    connect(m_form, &EntryFormController::noteListEditRequested, this, [this](const QString& account) {
        m_settingsPanel->openSettingsOn(QStringLiteral("note"), m_amountFormat);
        m_settingsPanel->showNotesOf(account);
    });
    connect(m_form, &EntryFormController::recordsEdited, this, [this] { m_records->clearRecordSelection(); });
    connect(m_settingsPanel, &SettingsPanel::applied, this, &MyController::settingsApplied);
    connect(m_preferencesPanel, &PreferencesPanel::preferencesChanged, this, &MyController::preferencesChanged);
    m_download = new DownloadController(*ui, window, *m_document, m_amountFormat, dialogs, *m_undo, this);
    connect(m_download, &DownloadController::showRequested, this, [this] { showTab(TabId::Down); });
    m_export = new ExportController(window, *m_document, dialogs, clock, this);
    m_statement = new StatementController(
        *ui, *m_document, m_amountFormat, clock,
        [this]() -> StatementController::Context {
            return {m_accounts->Accounts_Show(), m_scopes->currentFilter(), m_records->searchString()};
        },
        this);
    m_chart = new ChartController(
        *ui, window, *m_document, m_amountFormat, dialogs,
        [this]() -> ChartController::Context {
            return {m_accounts->Accounts_Show(), m_records->MainData_Show(), m_records->total(),
                    m_scopes->currentFilter(), m_records->searchString()};
        },
        this);
    m_journal = new JournalController(
        window, *m_document, m_amountFormat,
        [this]() -> JournalController::Context {
            const AccountsRow* chosen = accountshowSelectedRow();
            return {m_scopes->currentFilter(), m_records->searchString(), chosen ? chosen->account : QString()};
        },
        this);
    // A record opened in the journal is shown as a chosen search result is.
    connect(m_journal, &JournalController::recordChosen, this, [this](int idx) {
        searchResultChosen(idx);
        MainWindow->raise();
        MainWindow->activateWindow();
    });
    connect(m_preferencesPanel, &PreferencesPanel::webServiceLoginChanged, this,
            &MyController::setDownloadButtonsEnabled);
    createOnlineControllers();
}

void MyController::awakeFromNib()
{
    superToolbar();

    ui->Main_SplitView->setPosition(3);
    ui->Main_SplitView->setLeftObjects({ui->Main_View1}, {ui->Main_View2});
    ui->Main_SplitView->setMainWindow(MainWindow.get(), ui->Main_AdditionalBar);

    buildActionMenu();
    connectMenus();
    m_records->applyRowHeight(preferences().rowHeight);
    m_chart->setChartStyle(preferences().selectChart);
    splitContent();
    ui->Main_SplitView->splitPanes();

    const QSettings& settings = *m_services.settings;
    if (!MainWindow->restoreGeometry(settings.value(PrefKey::MainWindowGeometry).toByteArray())) {
        // The first time, the designed size, but no larger than the screen.
        if (const QScreen* screen = MainWindow->screen())
            MainWindow->resize(MainWindow->size().boundedTo(screen->availableGeometry().size()));
    }
    m_contentSplitter->restoreState(settings.value(PrefKey::ContentSplitter).toByteArray());
    if (settings.contains(PrefKey::MainView1Frame))
        ui->Main_SplitView->setLeftWidth(settings.value(PrefKey::MainView1Frame).toDouble());
    selectStartTab();
    setDownloadButtonsEnabled(m_preferencesPanel->hasWebServiceLogin());

    connect(ui->Main_Tab, &QTabWidget::currentChanged, this, &MyController::tabView_didSelectTabViewItem);
    connect(ui->MainNote_Note->document(), &QTextDocument::contentsChanged, this, [this] {
        if (!m_loadingNote)
            m_document->setNote(ui->MainNote_Note->toPlainText());
    });
    MainWindow->setShouldClose([this] { return windowShouldClose(); });
    connect(MainWindow.get(), &MainWindowFrame::closed, this, [this] {
        // Without a dock to bring it back from, a closed main window ends the run.
        if (!m_terminating) {
            applicationWillTerminate();
            emit terminated();
        }
    });

    m_ledgerName = settings.value(PrefKey::LastDataBase, kDefaultLedgerName).toString();
    if (!m_folder->ledgerFile(m_ledgerName))
        m_ledgerName = kDefaultLedgerName;  // a stored name that leads outside the folder

    watchTimeZone();
    m_preferencesPanel->setLockPasswordSet(m_lock->isLocked());
    if (m_lock->isLocked())
        return;  // the ledger opens once the lock password is given
    openingSequence();
}

void MyController::splitContent()
{
    // The record list and the tabs below it share the height as the user divides it; the
    // tabs scroll when they get less than they need.
    auto* tabs = new QScrollArea;
    tabs->setObjectName(QStringLiteral("Main_TabArea"));
    tabs->setWidgetResizable(true);
    tabs->setFrameShape(QFrame::NoFrame);
    ui->view2Layout->removeWidget(ui->Main_Content);
    ui->view2Layout->removeWidget(ui->Main_Tab);
    tabs->setWidget(ui->Main_Tab);
    m_contentSplitter = new QSplitter(Qt::Vertical, ui->Main_View2);
    m_contentSplitter->setObjectName(QStringLiteral("Main_ContentSplitter"));
    m_contentSplitter->setChildrenCollapsible(false);
    m_contentSplitter->addWidget(ui->Main_Content);
    m_contentSplitter->addWidget(tabs);
    m_contentSplitter->setStretchFactor(0, 3);
    m_contentSplitter->setStretchFactor(1, 2);
    ui->view2Layout->addWidget(m_contentSplitter);
    ui->view2Layout->setStretch(0, 1);
}

void MyController::applicationWillFinishLaunching()
{
    // The ledger was held back in awakeFromNib; the password panel opens it.
    if (!m_lock->isLocked())
        return;
    if (!m_lock->runPasswordPanel()) {
        // Closed without the password: the run ends, and nothing of it is stored.
        m_terminating = true;
        emit terminated();
        return;
    }
    m_fileGuard->reportConflictCopies(DataBase);
    openingSequence();
}

void MyController::connectMenus()
{
    QAction* undo = m_undo->createUndoAction(this, QStringLiteral("復原"));
    undo->setShortcuts(QKeySequence::Undo);
    QAction* redo = m_undo->createRedoAction(this, QStringLiteral("重做"));
    // The platform's redo keys, Ctrl+Shift+Z and Ctrl+Y, each once: a key bound twice
    // is ambiguous and does nothing.
    QList<QKeySequence> redoKeys = QKeySequence::keyBindings(QKeySequence::Redo);
    for (const QKeySequence& key :
         {QKeySequence(QStringLiteral("Ctrl+Shift+Z")), QKeySequence(QStringLiteral("Ctrl+Y"))}) {
        if (!redoKeys.contains(key))
            redoKeys.append(key);
    }
    redo->setShortcuts(redoKeys);
    // The actions live in the menu and in the window, so the keys work wherever the focus is.
    MainWindow->addActions({undo, redo});
    (new UndoKeyFilter(this))->watch(MainWindow.get());
    ui->menuEdit->insertActions(ui->menuEdit->actions().value(0), {undo, redo});
    ui->menuEdit->insertSeparator(ui->menuEdit->actions().value(2));

    connect(ui->actionSave, &QAction::triggered, this, &MyController::Main_Save);
    connect(ui->actionOpenPref, &QAction::triggered, this, &MyController::Menu_OpenPref);
    connect(ui->actionOpenDataBase, &QAction::triggered, this, &MyController::Main_OpenDataBase);
    connect(ui->actionCloseWindow, &QAction::triggered, MainWindow.get(), &QWidget::close);
    connect(ui->actionQuit, &QAction::triggered, this, &MyController::requestQuit);
    connect(ui->actionSearch, &QAction::triggered, this, [this] { ui->Main_Search->setFocus(); });
    connect(ui->actionNewRecord, &QAction::triggered, this, &MyController::showEntryFormForNewRecord);
    auto* import = new QAction(QStringLiteral("匯入 CSV 檔案…"), MainWindow.get());
    import->setObjectName(QStringLiteral("actionImport"));
    connect(import, &QAction::triggered, this, &MyController::MainDown_Import);
    ui->menuFile->insertAction(ui->actionOpenPref, import);
    ui->menuFile->insertMenu(ui->actionOpenPref, m_exportMenu);
    ui->menuFile->insertSeparator(ui->actionOpenPref);
}

void MyController::openingSequence()
{
    loadData();
    std::optional<int> position;
    if (m_services.settings->contains(PrefKey::DateScope))
        position = m_services.settings->value(PrefKey::DateScope).toInt();
    showLoadedLedger(position);
}

void MyController::showMainWindow()
{
    if (m_lock->isLocked())
        return;  // the run ended at the password panel
    MainWindow->show();
}

void MyController::superToolbar()
{
    m_toolbar = new QToolBar(QStringLiteral("工具列"), MainWindow.get());
    m_toolbar->setObjectName(QStringLiteral("mainToolbar"));
    m_toolbar->setMovable(false);
    m_toolbar->setFloatable(false);
    m_toolbar->toggleViewAction()->setEnabled(false);
    const QStringList defaults = {
        QStringLiteral("DateScope"), QStringLiteral("DateScope2"),    QString(),
        QStringLiteral("Action"),    QStringLiteral("FlexibleSpace"), QStringLiteral("Search")};
    for (const QString& identifier : defaults) {
        if (identifier.isEmpty())
            m_toolbar->addSeparator();
        else
            m_toolbar->addWidget(toolbarItem(identifier));
    }
    MainWindow->addToolBar(Qt::TopToolBarArea, m_toolbar);
    MainWindow->setUnifiedTitleAndToolBarOnMac(true);
}

QWidget* MyController::toolbarItem(const QString& identifier)
{
    for (const ToolbarViewItem& item : kToolbarViews) {
        if (identifier != item.identifier)
            continue;
        QWidget* view = ui->ToolbarViews->findChild<QWidget*>(u"Main_" + identifier + u"View");
        if (identifier == u"DateScope2")
            view = ui->Main_DateScopeView2;
        auto* box = new QWidget;
        box->setObjectName(u"toolbarItem_" + identifier);
        auto* layout = new QVBoxLayout(box);
        layout->setContentsMargins(4, 0, 4, 0);
        layout->setSpacing(1);
        view->setFixedSize(view->sizeHint());
        layout->addWidget(view, 0, Qt::AlignHCenter);
        auto* label = new QLabel(QString::fromUtf16(item.label), box);
        label->setObjectName(u"toolbarLabel_" + identifier);
        label->setAlignment(Qt::AlignHCenter);
        QFont small = label->font();
        small.setPointSizeF(small.pointSizeF() * 0.85);
        label->setFont(small);
        layout->addWidget(label);
        return box;
    }
    struct Button {
        const char16_t* identifier;
        const char16_t* label;
        const char16_t* image;
        void (MyController::*action)();
    };
    static constexpr Button kButtons[] = {
        {u"Open", u"開啟帳本", u"open", &MyController::Main_OpenDataBase},
        {u"Save", u"儲存帳本", u"save", &MyController::Main_Save},
        {u"Setting", u"偏好設定", u"setting", &MyController::Main_OpenSet},
    };
    for (const Button& button : kButtons) {
        if (identifier != button.identifier)
            continue;
        auto* tool = new QToolButton;
        tool->setObjectName(u"toolbarItem_" + identifier);
        tool->setText(QString::fromUtf16(button.label));
        tool->setIcon(namedImage(QString::fromUtf16(button.image)));
        tool->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        connect(tool, &QToolButton::clicked, this, button.action);
        return tool;
    }
    auto* empty = new QWidget;
    if (identifier == u"FlexibleSpace")
        empty->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    return empty;
}

void MyController::buildActionMenu()
{
    m_actionMenu = new QMenu(ui->Main_Action);
    m_actionMenu->setObjectName(QStringLiteral("Main_ActionMenu"));
    // Item 0 is the pop-up's own face.
    QAction* face = m_actionMenu->addAction(namedImage(QStringLiteral("action")), QString());
    face->setVisible(false);
    ui->Main_Action->setIcon(face->icon());
    QAction* openLedgers = m_actionMenu->addAction(QStringLiteral("帳本管理…"));
    connect(openLedgers, &QAction::triggered, this, &MyController::Main_OpenDataBase);
    connect(m_actionMenu->addAction(QStringLiteral("設定…")), &QAction::triggered, this, &MyController::Main_OpenSet);
    connect(m_actionMenu->addAction(QStringLiteral("偏好設定…")), &QAction::triggered, this,
            &MyController::Menu_OpenPref);
    connect(m_actionMenu->addAction(QStringLiteral("從備份還原…")), &QAction::triggered, this,
            &MyController::Main_RestoreBackup);
    m_actionMenu->addSeparator();
    // The export commands, here and in the File menu.
    m_exportMenu = new QMenu(QStringLiteral("匯出"), MainWindow.get());
    m_exportMenu->setObjectName(QStringLiteral("Menu_Export"));
    struct ExportItem {
        const char16_t* name;
        const char16_t* title;
        void (MyController::*command)();
    };
    static constexpr ExportItem kExports[] = {
        {u"actionExport1", u"記錄列表（CSV 或 HTML）…", &MyController::Menu_Export1},
        {u"actionExport2", u"帳本（CSV 或 HTML）…", &MyController::Menu_Export2},
        {u"actionExport3", u"記錄列表（可再匯入的 CSV）…", &MyController::Menu_Export3},
    };
    for (const ExportItem& item : kExports) {
        QAction* action = m_exportMenu->addAction(QString::fromUtf16(item.title));
        action->setObjectName(QString::fromUtf16(item.name));
        connect(action, &QAction::triggered, this, item.command);
    }
    m_actionMenu->addMenu(m_exportMenu);
    QAction* deleteByDate = m_actionMenu->addAction(QStringLiteral("依日期刪除記錄…"));
    deleteByDate->setObjectName(QStringLiteral("actionDeleteByDate"));
    connect(deleteByDate, &QAction::triggered, this, &MyController::Menu_OpenDel);
    QAction* journal = m_actionMenu->addAction(QStringLiteral("所有記錄…"));
    journal->setObjectName(QStringLiteral("actionJournal"));
    connect(journal, &QAction::triggered, this, &MyController::Menu_Journal);
    QAction* statementWindow = m_actionMenu->addAction(QStringLiteral("收支表視窗…"));
    statementWindow->setObjectName(QStringLiteral("actionOpenIES2"));
    connect(statementWindow, &QAction::triggered, this, &MyController::Menu_OpenIES2);
    QAction* lottery = m_actionMenu->addAction(QStringLiteral("統一發票對獎…"));
    lottery->setObjectName(QStringLiteral("actionPayNumber1"));
    connect(lottery, &QAction::triggered, this, &MyController::Menu_OpenPayNumber1);
    ui->Main_Action->setMenu(m_actionMenu);
}

void MyController::selectStartTab()
{
    const QString& tab = preferences().selectTab;
    if (tab.isEmpty()) {
        placeContentView(ui->Main_ChartView);
        return;
    }
    const QList<std::pair<QString, QWidget*>> known = {
        {TabId::Info, ui->Main_ChartView}, {TabId::Edit, ui->Main_RecordView}, {TabId::Note, ui->Main_IESView}};
    placeContentView(nullptr);
    for (const auto& [id, view] : known) {
        if (id == tab)
            placeContentView(view);
    }
    // Selecting the tab here places no view of its own.
    const QSignalBlocker blocker(ui->Main_Tab);
    showTab(tab);
}

QString MyController::currentTab() const
{
    return ui->Main_Tab->currentWidget()->objectName();
}

void MyController::showTab(const QString& id)
{
    for (int i = 0; i < ui->Main_Tab->count(); ++i) {
        if (ui->Main_Tab->widget(i)->objectName() == id)
            ui->Main_Tab->setCurrentIndex(i);
    }
}

void MyController::placeContentView(QWidget* view)
{
    for (QWidget* candidate : {ui->Main_ChartView, ui->Main_RecordView, ui->Main_IESView}) {
        if (candidate != view)
            candidate->hide();
    }
    if (view && view->isHidden())
        view->show();
}

void MyController::tabView_didSelectTabViewItem(int index)
{
    const QString tab = ui->Main_Tab->widget(index)->objectName();
    if (tab == TabId::Info) {
        if (const AccountsRow* row = accountshowSelectedRow();
            row && ui->TableView_AccountsShow->currentIndex().row() > 0)
            showChart(row->account);
        placeContentView(ui->Main_ChartView);
    } else if (tab == TabId::Note) {
        showIES();
        placeContentView(ui->Main_IESView);
    } else {
        placeContentView(ui->Main_RecordView);
    }
}

void MyController::setDownloadButtonsEnabled(bool enabled)
{
    m_wob->setLoginAvailable(enabled);
}
