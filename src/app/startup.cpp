// Creating the controller, setting up the main window and opening the last ledger.
#include "app/MyController.h"

#include "app/credential_store.h"
#include "app/dialogs.h"
#include "app/main_window.h"
#include "app/preferences.h"
#include "ledger/clock.h"
#include "ledger/keys.h"
#include "ui/KVSplitView.h"
#include "ui/MyImageView.h"
#include "ui/SegmentedControl.h"
#include "ui_MainWindow.h"
#include "ui_PrefWindow.h"
#include "ui_SetAccountsWindow.h"
#include "ui_SetDateWindow.h"
#include "ui_SetWindow.h"

#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QShortcut>
#include <QUndoStack>
#include <QSettings>
#include <QToolBar>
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

struct ContextItem {
    const char16_t* title;  // empty: a separator, or a colour swatch when tag > 0
    int tag;
};
constexpr ContextItem kRecordContextMenu[] = {
    {u"切換科目", 99}, {u"", -1}, {u"複製", 80}, {u"", -1}, {u"打上星號", 90}, {u"取消星號", 91},
    {u"", -1}, {u"鎖定", 92}, {u"取消鎖定", 93}, {u"", -1}, {u"上移", 94}, {u"下移", 95},
    {u"", -1}, {u"以明細搜尋", 70}, {u"以備註搜尋", 71}, {u"", -1}, {u"無底色", 0},
    {u"", 1}, {u"", 2}, {u"", 3}, {u"", 4}, {u"", 5}, {u"", 6},
};

QIcon namedImage(const QString& name)
{
    return QIcon(QStringLiteral(":/images/%1.svg").arg(name));
}

}  // namespace

void MyController::init()
{
    const QSettings& settings = *m_services.settings;
    m_folder = std::make_unique<LedgerFolder>(LedgerFolder::pathFor(settings.value(PrefKey::Dropbox).toString()));
    databasePath = m_folder->path();
    databaseFile = m_folder->ledgerListFile();
    DataBase = m_folder->setUpLedgerList(m_services.sampleLedger);
    paynumFile = m_folder->invoiceListFile();
    const LedgerFolder::InvoiceListResult invoices = m_folder->loadInvoiceList();
    PayNum = invoices.entries;

    searchString.clear();
    m_webSite = WebSite::fromSettings(settings);
    downURL = m_webSite.address(QStringLiteral("wob/wob2_kelvaro_getdata2.php")).toString();
    clearURL = m_webSite.address(QStringLiteral("wob/wob2_kelvaro_clear.php")).toString();

    // The window design is loaded with the controller.
    MainWindow = std::make_unique<MainWindowFrame>();
    ui = std::make_unique<Ui::MainWindow>();
    ui->setupUi(MainWindow.get());
    PrefWindow = new QDialog(MainWindow.get());
    prefUi = std::make_unique<Ui::PrefWindow>();
    prefUi->setupUi(PrefWindow);
    SetWindow = new QDialog(MainWindow.get());
    setUi = std::make_unique<Ui::SetWindow>();
    setUi->setupUi(SetWindow);
    SetDateWindow = new QDialog(SetWindow);
    setDateUi = std::make_unique<Ui::SetDateWindow>();
    setDateUi->setupUi(SetDateWindow);
    SetAccountsWindow = new QDialog(SetWindow);
    setAccountsUi = std::make_unique<Ui::SetAccountsWindow>();
    setAccountsUi->setupUi(SetAccountsWindow);

    if (!invoices.unreadableError.isEmpty()) {
        alert(QStringLiteral("發票清單「%1」無法讀取。").arg(LedgerFileName::InvoiceList),
              QStringLiteral("原檔案已改名為「%1」保留，發票清單先以空白開啟。（%2）")
                  .arg(invoices.movedAsideTo.section(u'/', -1), invoices.unreadableError));
    }
}

void MyController::awakeFromNib()
{
    superToolbar();

    ui->Main_SplitView->setPosition(3);
    ui->Main_SplitView->setLeftObjects({ui->Main_View1}, {ui->Main_View2});
    ui->Main_SplitView->setMainWindow(MainWindow.get(), ui->Main_AdditionalBar);

    buildActionMenu();

    const QDateTime now = m_services.clock->now();
    ui->MainEdit_Date->setDateTime(now);
    ui->MainEdit_Calendar->setSelectedDate(now.date());

    // Cell drawing and drag types come with the lists that use them.
    setUpLists();
    setUpSettingsPanel();
    buildRecordContextMenu();

    connectEntryForm();
    ui->MainEdit_Note2->setTarget(this);
    ui->MainEdit_Note2->setAction([this] { MainEdit_New(); });
    QFont remarkFont(QStringLiteral("Lucida Grande"), 12);
    remarkFont.setFamilies({QStringLiteral("Lucida Grande"), QStringLiteral("Noto Sans CJK TC"),
                            QStringLiteral("Noto Sans")});
    ui->MainEdit_Note2->setFont(remarkFont);

    const QSettings& settings = *m_services.settings;
    if (settings.contains(PrefKey::MainView1Frame)) {
        const int width = qRound(settings.value(PrefKey::MainView1Frame).toFloat());
        if (width > ui->Main_SplitView->leftMargin())
            ui->Main_View1->setFixedWidth(width);
    }
    selectStartTab();
    restorePreferences();
    restoreWebServiceLogin();
    prefUi->PrefDropbox_Path->setText(settings.value(PrefKey::Dropbox).toString());

    databaseName = settings.value(PrefKey::LastDataBase, kDefaultLedgerName).toString();
    if (!m_folder->ledgerFile(databaseName))
        databaseName = kDefaultLedgerName;  // a stored name that leads outside the folder

    connect(ui->Main_Tab, &QTabWidget::currentChanged, this, &MyController::tabView_didSelectTabViewItem);
    connect(ui->Main_DateScope, &QComboBox::activated, this, &MyController::Main_DateScope);
    connect(ui->Main_DateScope2, &SegmentedControl::segmentSelected, this, &MyController::Main_DateScope2);
    connect(ui->actionSave, &QAction::triggered, this, &MyController::Main_Save);
    connect(ui->actionOpenPref, &QAction::triggered, this, &MyController::Menu_OpenPref);
    connect(ui->actionOpenDataBase, &QAction::triggered, this, &MyController::Main_OpenDataBase);
    ui->actionOpenDataBase->setEnabled(false);
    connect(ui->actionCloseWindow, &QAction::triggered, MainWindow.get(), &QWidget::close);
    connect(ui->actionQuit, &QAction::triggered, this, &MyController::requestQuit);
    connect(ui->actionSearch, &QAction::triggered, this, [this] { ui->Main_Search->setFocus(); });
    connect(prefUi->Pref_Done, &QPushButton::clicked, this, &MyController::Pref_Done);
    connect(PrefWindow, &QDialog::rejected, this, &MyController::storePreferences);
    connect(prefUi->PrefDropbox_Open, &QPushButton::clicked, this, [this] {
        const QString folder = m_services.dialogs->chooseFolder(PrefWindow, QStringLiteral("選擇帳本資料夾的位置"));
        if (!folder.isEmpty())
            prefUi->PrefDropbox_Path->setText(folder);
    });
    connect(prefUi->PrefDropbox_Recovery, &QPushButton::clicked, prefUi->PrefDropbox_Path, &QLineEdit::clear);
    connect(prefUi->PrefDropbox_Help, &QPushButton::clicked, this,
            [this] { m_services.dialogs->openUrl(m_webSite.address(QStringLiteral("display.php?file=k07_01_13"))); });
    connect(ui->MainNote_Note->document(), &QTextDocument::contentsChanged, this, [this] {
        if (!m_loadingNote)
            setDatabaseEdited(true);
    });
    MainWindow->setShouldClose([this] { return windowShouldClose(); });
    connect(MainWindow.get(), &MainWindowFrame::closed, this, [this] {
        // Without a dock to bring it back from, a closed main window ends the run.
        if (!m_terminating) {
            applicationWillTerminate();
            emit terminated();
        }
    });

    if (settings.contains(PrefKey::LockPassword)) {
        prefUi->Pref_OpenPasswd->setText(QStringLiteral("刪除密碼"));
        return;  // the ledger opens once the lock password is given
    }
    prefUi->Pref_OpenPasswd->setText(QStringLiteral("設定密碼"));
    prefUi->Pref_OpenPasswd->setEnabled(false);  // the lock-password panel is still to come
    openingSequence();
}

void MyController::connectEntryForm()
{
    m_undo = new QUndoStack(this);
    QAction* undo = m_undo->createUndoAction(this, QStringLiteral("復原"));
    undo->setShortcut(QKeySequence::Undo);
    QAction* redo = m_undo->createRedoAction(this, QStringLiteral("重做"));
    redo->setShortcuts({QKeySequence(QStringLiteral("Ctrl+Shift+Z")), QKeySequence::Redo});
    ui->menuEdit->insertActions(ui->menuEdit->actions().value(0), {undo, redo});
    ui->menuEdit->insertSeparator(ui->menuEdit->actions().value(2));

    connect(ui->MainEdit_New, &QPushButton::clicked, this, &MyController::MainEdit_New);
    connect(ui->MainEdit_Edit, &QPushButton::clicked, this, &MyController::MainEdit_Edit);
    connect(ui->MainEdit_Delete, &QPushButton::clicked, this, &MyController::MainEdit_Delete);
    connect(ui->MainEdit_Clear, &QPushButton::clicked, this, &MyController::MainEdit_Clear);
    connect(ui->MainEdit_Today, &QToolButton::clicked, this, &MyController::MainEdit_Today);
    connect(ui->MainEdit_Nextday, &QToolButton::clicked, this, &MyController::MainEdit_Nextday);
    connect(ui->MainEdit_Prevday, &QToolButton::clicked, this, &MyController::MainEdit_Prevday);
    connect(ui->MainEdit_Change, &QToolButton::clicked, this, &MyController::MainEdit_Change);
    connect(ui->MainEdit_Help, &QToolButton::clicked, this, &MyController::MainEdit_Help);
    connect(ui->MainEdit_NewPhoto, &QPushButton::clicked, this, &MyController::MainEdit_NewPhoto);
    connect(ui->MainEdit_DeletePhoto, &QPushButton::clicked, this, &MyController::MainEdit_DeletePhoto);
    connect(ui->MainEdit_Photo, &MyImageView::clicked, this, &MyController::MainEdit_Photo);
    connect(ui->MainEdit_SelectTab, &SegmentedControl::segmentSelected, this, &MyController::MainEdit_SelectTab);
    connect(ui->MainEdit_Date, &QDateTimeEdit::dateTimeChanged, this, &MyController::MainEdit_Date);
    connect(ui->MainEdit_Calendar, &QCalendarWidget::clicked, this, &MyController::MainEdit_Calendar);
    connect(ui->MainEdit_Type1, &QComboBox::activated, this, &MyController::chooseType);
    connect(ui->MainEdit_Type2, &QComboBox::activated, this, &MyController::chooseType);
    connect(ui->MainEdit_Installments, &QCheckBox::toggled, this, [this](bool on) {
        ui->MainEdit_New->setText(on ? QStringLiteral("分期") : QStringLiteral("新增"));
    });
    connect(ui->actionNewRecord, &QAction::triggered, this, &MyController::showEntryFormForNewRecord);
    // Every change of the text searches again; a rebuild takes well under a frame.
    connect(ui->Main_Search, &QLineEdit::textEdited, this, &MyController::Main_Search);
    connect(ui->Main_Search, &QLineEdit::returnPressed, this, &MyController::Main_Search);
    auto* remove = new QShortcut(QKeySequence::Delete, ui->TableView_MainDataShow, nullptr, nullptr, Qt::WidgetShortcut);
    connect(remove, &QShortcut::activated, this, [this] {
        if (ui->MainEdit_Delete->isEnabled())
            MainEdit_Delete();
    });
    ui->MainEdit_Photo->setResizeImg(prefUi->Pref_ResizeImg->isChecked() ? 1 : 0);
}

void MyController::openingSequence()
{
    loadData();
    initDateScope();
    const QSettings& settings = *m_services.settings;
    if (settings.contains(PrefKey::DateScope)) {
        const int position = settings.value(PrefKey::DateScope).toInt();
        if (position >= 0 && position < ui->Main_DateScope->count())
            ui->Main_DateScope->setCurrentIndex(position);
    }
    initAccounts();
    showDateScope();
    showAccounts();
    if (!Accounts.isEmpty())
        selectAccountRow(1);  // rebuilds the record list
    chooseType();
    scrollRecordListForSelector();
    initIES();
    if (ui->Main_Tab->currentWidget()->objectName() == TabId::Note)
        showIES();
}

void MyController::showMainWindow()
{
    MainWindow->show();
}

void MyController::superToolbar()
{
    m_toolbar = new QToolBar(QStringLiteral("工具列"), MainWindow.get());
    m_toolbar->setObjectName(QStringLiteral("mainToolbar"));
    m_toolbar->setMovable(false);
    m_toolbar->setFloatable(false);
    m_toolbar->toggleViewAction()->setEnabled(false);
    const QStringList defaults = {QStringLiteral("DateScope"), QStringLiteral("DateScope2"), QString(),
                                  QStringLiteral("Action"), QStringLiteral("FlexibleSpace"),
                                  QStringLiteral("Search")};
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
    openLedgers->setCheckable(true);
    openLedgers->setChecked(false);
    openLedgers->setEnabled(false);  // the ledger sheet arrives with ledger management
    connect(openLedgers, &QAction::triggered, this, [this, openLedgers] {
        openLedgers->setChecked(false);
        Main_OpenDataBase();
    });
    connect(m_actionMenu->addAction(QStringLiteral("設定…")), &QAction::triggered, this, &MyController::Main_OpenSet);
    connect(m_actionMenu->addAction(QStringLiteral("偏好設定…")), &QAction::triggered, this,
            &MyController::Menu_OpenPref);
    m_actionMenu->addSeparator();
    // Filled in as their windows arrive.
    for (const QString& title : {QStringLiteral("匯出…"), QStringLiteral("依日期刪除記錄…"),
                                 QStringLiteral("收支表視窗…"), QStringLiteral("統一發票對獎…")})
        m_actionMenu->addAction(title)->setEnabled(false);
    ui->Main_Action->setMenu(m_actionMenu);
}

void MyController::buildRecordContextMenu()
{
    auto* menu = new QMenu(ui->TableView_MainDataShow);
    menu->setObjectName(QStringLiteral("recordContextMenu"));
    for (const ContextItem& item : kRecordContextMenu) {
        if (item.tag < 0) {
            menu->addSeparator();
            continue;
        }
        QAction* action = item.tag >= 1 && item.tag <= 6
            ? menu->addAction(namedImage(QStringLiteral("color%1").arg(item.tag)), QString())
            : menu->addAction(QString::fromUtf16(item.title));
        action->setData(item.tag);
        const int tag = item.tag;
        connect(action, &QAction::triggered, this, [this, tag] { setRowColor(tag); });
    }
    ui->TableView_MainDataShow->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ui->TableView_MainDataShow, &QWidget::customContextMenuRequested, menu, [this, menu](const QPoint& at) {
        setClickedRecordRow(ui->TableView_MainDataShow->rowAt(at.y()));
        menu->popup(ui->TableView_MainDataShow->viewport()->mapToGlobal(at));
    });
}

void MyController::selectStartTab()
{
    const QSettings& settings = *m_services.settings;
    if (!settings.contains(PrefKey::SelectTab)) {
        placeContentView(ui->Main_ChartView);
        return;
    }
    const QString tab = settings.value(PrefKey::SelectTab).toString();
    const QList<std::pair<QString, QWidget*>> known = {
        {TabId::Info, ui->Main_ChartView}, {TabId::Edit, ui->Main_RecordView}, {TabId::Note, ui->Main_IESView}};
    placeContentView(nullptr);
    for (int i = 0; i < known.size(); ++i) {
        if (known.at(i).first == tab) {
            prefUi->Pref_SelectTab->setCurrentIndex(i);
            placeContentView(known.at(i).second);
        }
    }
    // Selecting the tab here places no view of its own.
    const QSignalBlocker blocker(ui->Main_Tab);
    for (int i = 0; i < ui->Main_Tab->count(); ++i) {
        if (ui->Main_Tab->widget(i)->objectName() == tab)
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
        if (const AccountsRow* row = accountshowSelectedRow(); row && ui->TableView_AccountsShow->currentIndex().row() > 0)
            showChart(row->account);
        placeContentView(ui->Main_ChartView);
    } else if (tab == TabId::Note) {
        showIES();
        placeContentView(ui->Main_IESView);
    } else {
        placeContentView(ui->Main_RecordView);
    }
}

void MyController::restorePreferences()
{
    const QSettings& settings = *m_services.settings;
    if (settings.contains(PrefKey::SelectChart)) {
        m_chartStyle = settings.value(PrefKey::SelectChart).toInt();
        prefUi->Pref_SelectChart->setCurrentIndex(m_chartStyle);
    }
    if (settings.contains(PrefKey::Rowheight)) {
        const int segment = settings.value(PrefKey::Rowheight).toInt();
        prefUi->Pref_Rowheight->setSelectedSegment(segment);
        if (segment == 1)
            applyRowHeight(1);
    }
    if (settings.contains(PrefKey::NoteListInsertion))
        prefUi->Pref_NoteListInsertion->setSelectedSegment(settings.value(PrefKey::NoteListInsertion).toInt());
    const std::pair<const QString&, QCheckBox*> boxes[] = {
        {PrefKey::CheckAtStartup, prefUi->Pref_CheckUpdate}, {PrefKey::AutoSave, prefUi->Pref_AutoSave},
        {PrefKey::AutoClear, prefUi->Pref_AutoClear},        {PrefKey::DelAlert, prefUi->Pref_DelAlert},
        {PrefKey::SearchScope, prefUi->Pref_SearchScope},    {PrefKey::ResizeImg, prefUi->Pref_ResizeImg},
    };
    for (const auto& [key, box] : boxes) {
        if (settings.contains(key))
            box->setChecked(settings.value(key).toInt() != 0);
    }
    // The photo well reads Pref_ResizeImg when a picture arrives.
}

void MyController::restoreWebServiceLogin()
{
    const QString user = m_services.settings->value(PrefKey::WobUsername).toString();
    prefUi->PrefWob_Username->setText(user);
    std::optional<QString> password;
    if (!user.isEmpty()) {
        QString error;
        password = m_services.credentials->readPassword(user, &error);
        prefUi->PrefWob_Password->setToolTip(error);
    }
    prefUi->PrefWob_Password->setText(password.value_or(QString()));
    setDownloadButtonsEnabled(!user.isEmpty() && password && !password->isEmpty());
}

void MyController::setDownloadButtonsEnabled(bool enabled)
{
    ui->MainDown_Connect->setEnabled(enabled);
    ui->MainDown_Clear->setEnabled(enabled);
}

void MyController::applyRowHeight(int segment)
{
    QTableView* list = ui->TableView_MainDataShow;
    const bool compact = segment == 1;
    list->verticalHeader()->setMinimumSectionSize(compact ? 17 : 30);
    list->verticalHeader()->setDefaultSectionSize(compact ? 17 : 30);
    list->setAlternatingRowColors(compact);
    list->setShowGrid(!compact);
    list->viewport()->update();
}
