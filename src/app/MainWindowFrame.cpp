/*
 * Puts the main window together from the generated form and keeps its tabs, content area and place
 * on the screen in step. The constructor runs the builders in a fixed order: the action menu comes
 * first because it creates the export submenu that the File menu shares. Commands are found later
 * by object name through action(), so the names in the tables link them to the code that uses
 * them. A tab change goes through tabChanged, which swaps the view above the tabs and then tells
 * listeners. Showing the window or changing its screen leads to fitToScreen.
 */
#include "MainWindowFrame.h"

#include "ContentSplitter.h"
#include "ui/KVSplitView.h"
#include "ui_MainWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWindow>

namespace {

// A toolbar item made from a view that already exists in the form, with a small label put under
// it.
struct ToolbarViewItem {
    // Also part of the view's object name: "Search" stands for the widget "Main_SearchView".
    const char16_t* identifier;
    const char16_t* label;
};
constexpr ToolbarViewItem kToolbarViews[] = {
    {u"DateScope", u"日期範圍"},
    {u"DateScope2", u"記錄"},
    {u"Action", u"動作"},
    {u"Search", u"搜尋"},
};

// Toolbar buttons that press a menu command.
struct ToolbarButton {
    const char16_t* identifier;
    const char16_t* label;
    const char16_t* image;
    const char16_t* action;
};
constexpr ToolbarButton kToolbarButtons[] = {
    {u"Open", u"開啟帳本", u"open", u"actionOpenDataBase"},
    {u"Save", u"儲存帳本", u"save", u"actionSave"},
    {u"Setting", u"偏好設定", u"setting", u"actionOpenSet"},
};

// The items of the toolbar's action menu after its face: (object name, title); an empty name
// is a separator, "Menu_Export" the export submenu.
constexpr std::pair<const char16_t*, const char16_t*> kActionMenu[] = {
    {u"actionLedgers", u"帳本管理…"},
    {u"actionOpenSet", u"設定…"},
    {u"actionPreferences", u"偏好設定…"},
    {u"actionRestoreBackup", u"從備份還原…"},
    {u"actionEncryptLedger", u"加密帳本…"},
    {u"", u""},
    {u"Menu_Export", u""},
    {u"actionDeleteByDate", u"依日期刪除記錄…"},
    {u"actionJournal", u"所有記錄…"},
    {u"actionRecurring", u"定期記錄…"},
    {u"actionOpenIES2", u"收支表視窗…"},
    {u"actionOpenTrend", u"趨勢視窗…"},
    {u"actionPayNumber1", u"統一發票對獎…"},
};

constexpr std::pair<const char16_t*, const char16_t*> kExports[] = {
    {u"actionExport1", u"記錄列表（CSV 或 HTML）…"},
    {u"actionExport2", u"帳本（CSV 或 HTML）…"},
    {u"actionExport3", u"記錄列表（可再匯入的 CSV）…"},
    {u"actionExport4", u"帳本（試算表 CSV，含標題列）…"},
};

// Builds the resource path from the bare name, so "action" gives ":/images/action.svg".
QIcon namedImage(const QString& name)
{
    return QIcon(QStringLiteral(":/images/%1.svg").arg(name));
}

// The menu owns the new action. The object name is what MainWindowFrame::action() searches for, so
// a changed name breaks the lookup without a compile error.
QAction* namedAction(QMenu* menu, const QString& name, const QString& title)
{
    QAction* action = menu->addAction(title);
    action->setObjectName(name);
    return action;
}

}  // namespace

MainWindowFrame::MainWindowFrame(QWidget* parent) : QMainWindow(parent), m_ui(new Ui::MainWindow)
{
    const QString id = QString::fromUtf16(kDesktopId);
    // Before the first window is shown: the window system learns it when the window is made.
    QGuiApplication::setDesktopFileName(id);
    // The installed theme icon where there is one, else the one built in.
    const QIcon icon = QIcon::fromTheme(id, QIcon(QStringLiteral(":/images/kelvaro.svg")));
    QApplication::setWindowIcon(icon);
    setWindowIcon(icon);

    m_ui->setupUi(this);
    buildActionMenu();
    buildToolbar();
    buildFileMenu();
    KVSplitView* divider = splitView();
    divider->setPosition(3);
    divider->setLeftObjects({m_ui->Main_View1}, {m_ui->Main_View2});
    // The bar comes from the accounts pane, which also hands out the divider, so setupUi must have
    // run before this.
    divider->setMainWindow(this, m_ui->Main_View1->bottomBar());
    splitContent();
    divider->splitPanes();
    // Connected last, so a tab change during the building above neither places a view nor emits
    // tabSelected.
    connect(m_ui->Main_Tab, &QTabWidget::currentChanged, this, &MainWindowFrame::tabChanged);
}

// Defaulted here and not in the header, because QScopedPointer needs the complete Ui::MainWindow
// to delete it.
MainWindowFrame::~MainWindowFrame() = default;

AccountsPane& MainWindowFrame::accountsPane() const
{
    return *m_ui->Main_View1;
}

RecordListPane& MainWindowFrame::recordListPane() const
{
    return *m_ui->Main_RecordView;
}

// The pages of the tab widget are the panes themselves, so this accessor and those for search,
// info, note and down return the page directly.
EntryFormPane& MainWindowFrame::entryFormPane() const
{
    return *m_ui->edit;
}

SearchTab& MainWindowFrame::searchTab() const
{
    return *m_ui->search;
}

InfoTab& MainWindowFrame::infoTab() const
{
    return *m_ui->info;
}

StatementTab& MainWindowFrame::statementTab() const
{
    return *m_ui->note;
}

StatementTable& MainWindowFrame::statementTable() const
{
    return *m_ui->Main_IESView;
}

ChartPane& MainWindowFrame::chartPane() const
{
    return *m_ui->Main_ChartView;
}

DownloadPage& MainWindowFrame::downloadPage() const
{
    return *m_ui->down;
}

QComboBox* MainWindowFrame::dateScopePopup() const
{
    return m_ui->Main_DateScope;
}

SegmentedControl* MainWindowFrame::dateScopeSelector() const
{
    return m_ui->Main_DateScope2;
}

QLineEdit* MainWindowFrame::searchField() const
{
    return m_ui->Main_Search;
}

// The divider is not a member of the form; the accounts pane holds it and hands it out.
KVSplitView* MainWindowFrame::splitView() const
{
    return m_ui->Main_View1->splitView();
}

// Searches the whole tree below the window, so actions owned by nested menus are found too. The
// result is null when no action has the name.
QAction* MainWindowFrame::action(const QString& name) const
{
    return findChild<QAction*>(name);
}

// The actions start unconnected; their owner fetches them by object name through action() and
// connects them.
void MainWindowFrame::addMenu(const QString& name, const QString& title,
                              const QList<std::pair<QString, QString>>& actions)
{
    QMenu* added = m_ui->menubar->addMenu(title);
    added->setObjectName(name);
    for (const auto& [actionName, actionTitle] : actions)
        namedAction(added, actionName, actionTitle);
}

void MainWindowFrame::addUndoActions(QAction* undo, QAction* redo)
{
    // The actions live in the menu and in the window, so the keys work wherever the focus is.
    addActions({undo, redo});
    // Inserted before the first item, or appended when the menu is empty, since value(0) is then
    // null.
    m_ui->menuEdit->insertActions(m_ui->menuEdit->actions().value(0), {undo, redo});
    // The list is read again after the insertion: undo is 0, redo is 1, and the item that used to
    // lead the menu is now 2, so the separator lands between redo and it.
    m_ui->menuEdit->insertSeparator(m_ui->menuEdit->actions().value(2));
}

void MainWindowFrame::buildToolbar()
{
    auto* toolbar = new QToolBar(QStringLiteral("工具列"), this);
    toolbar->setObjectName(QStringLiteral("mainToolbar"));
    toolbar->setMovable(false);
    toolbar->setFloatable(false);
    // The main window's context menu offers this action to hide a toolbar; disabling it keeps the
    // toolbar in view.
    toolbar->toggleViewAction()->setEnabled(false);
    // An entry without text becomes a separator. The flexible space takes the spare width and so
    // pushes the search field to the far end.
    const QStringList defaults = {
        QStringLiteral("DateScope"), QStringLiteral("DateScope2"),    QString(),
        QStringLiteral("Action"),    QStringLiteral("FlexibleSpace"), QStringLiteral("Search")};
    for (const QString& identifier : defaults) {
        if (identifier.isEmpty())
            toolbar->addSeparator();
        else
            toolbar->addWidget(toolbarItem(identifier));
    }
    addToolBar(Qt::TopToolBarArea, toolbar);
    setUnifiedTitleAndToolBarOnMac(true);
}

// Makes the widget for one identifier: a labelled view, a button that triggers a menu command, or
// an empty widget when neither table knows the identifier.
QWidget* MainWindowFrame::toolbarItem(const QString& identifier)
{
    for (const ToolbarViewItem& item : kToolbarViews) {
        if (identifier != item.identifier)
            continue;
        QWidget* view = m_ui->ToolbarViews->findChild<QWidget*>(u"Main_" + identifier + u"View");
        // This view's name carries its digit at the end, so the pattern used above does not fit it
        // and it is taken from the form directly.
        if (identifier == u"DateScope2")
            view = m_ui->Main_DateScopeView2;
        auto* box = new QWidget;
        box->setObjectName(u"toolbarItem_" + identifier);
        auto* layout = new QVBoxLayout(box);
        layout->setContentsMargins(4, 0, 4, 0);
        layout->setSpacing(1);
        // The size is fixed at what the view asks for now; content that grows later does not widen
        // the item.
        view->setFixedSize(view->sizeHint());
        // The layout moves the view from ToolbarViews into the box, so a second search there for
        // the same name would find nothing. A view item is therefore built once.
        layout->addWidget(view, 0, Qt::AlignHCenter);
        auto* label = new QLabel(QString::fromUtf16(item.label), box);
        label->setObjectName(u"toolbarLabel_" + identifier);
        label->setAlignment(Qt::AlignHCenter);
        QFont small = label->font();
        // A label font of 10 points becomes 8.5.
        small.setPointSizeF(small.pointSizeF() * 0.85);
        label->setFont(small);
        layout->addWidget(label);
        return box;
    }
    for (const ToolbarButton& button : kToolbarButtons) {
        if (identifier != button.identifier)
            continue;
        auto* tool = new QToolButton;
        tool->setObjectName(u"toolbarItem_" + identifier);
        tool->setText(QString::fromUtf16(button.label));
        tool->setIcon(namedImage(QString::fromUtf16(button.image)));
        tool->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        QAction* pressed = action(QString::fromUtf16(button.action));
        connect(tool, &QToolButton::clicked, pressed, &QAction::trigger);
        return tool;
    }
    auto* empty = new QWidget;
    if (identifier == u"FlexibleSpace")
        empty->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    return empty;
}

void MainWindowFrame::buildActionMenu()
{
    m_actionMenu = new QMenu(m_ui->Main_Action);
    m_actionMenu->setObjectName(QStringLiteral("Main_ActionMenu"));
    // Item 0 is the pop-up's own face.
    QAction* face = m_actionMenu->addAction(namedImage(QStringLiteral("action")), QString());
    // Hidden, yet still in the list, so the commands that follow start at index 1.
    face->setVisible(false);
    m_ui->Main_Action->setIcon(face->icon());
    // The export commands, here and in the File menu.
    m_exportMenu = new QMenu(QStringLiteral("匯出"), this);
    // This name is also the marker in kActionMenu: the entry that equals it takes the submenu
    // instead of a new action. The submenu belongs to the window, as two menus show it.
    m_exportMenu->setObjectName(QStringLiteral("Menu_Export"));
    for (const auto& [name, title] : kExports)
        namedAction(m_exportMenu, QString::fromUtf16(name), QString::fromUtf16(title));
    for (const auto& [name, title] : kActionMenu) {
        const QString item = QString::fromUtf16(name);
        if (item.isEmpty())
            m_actionMenu->addSeparator();
        else if (item == m_exportMenu->objectName())
            m_actionMenu->addMenu(m_exportMenu);
        else
            namedAction(m_actionMenu, item, QString::fromUtf16(title));
    }
    m_ui->Main_Action->setMenu(m_actionMenu);
}

void MainWindowFrame::buildFileMenu()
{
    auto* import = new QAction(QStringLiteral("匯入 CSV 檔案…"), this);
    import->setObjectName(QStringLiteral("actionImport"));
    // Each insertion goes directly before actionOpenPref, so the items end up in the order of the
    // calls: CSV import, invoice photos, export, separator.
    m_ui->menuFile->insertAction(m_ui->actionOpenPref, import);
    auto* invoices = new QAction(QStringLiteral("從照片匯入發票…"), this);
    invoices->setObjectName(QStringLiteral("actionImportInvoicePhotos"));
    m_ui->menuFile->insertAction(m_ui->actionOpenPref, invoices);
    m_ui->menuFile->insertMenu(m_ui->actionOpenPref, m_exportMenu);
    m_ui->menuFile->insertSeparator(m_ui->actionOpenPref);
}

void MainWindowFrame::splitContent()
{
    // The record list and the tabs below it share the height; the statement's tab holds
    // only its controls, so the statement above it gets the rest.
    m_ui->view2Layout->removeWidget(m_ui->Main_Content);
    m_ui->view2Layout->removeWidget(m_ui->Main_Tab);
    m_contentSplitter = new ContentSplitter(m_ui->Main_Content, m_ui->Main_Tab, m_ui->Main_View2);
    m_contentSplitter->setFittedPage(m_ui->note);
    m_ui->view2Layout->addWidget(m_contentSplitter);
    m_ui->view2Layout->setStretch(0, 1);
}

// Returns the same identifier that showTab compares, the page's object name. There must be at
// least one page.
QString MainWindowFrame::currentTab() const
{
    return m_ui->Main_Tab->currentWidget()->objectName();
}

// An unknown id changes nothing. Showing the tab that is already in front causes no currentChanged
// and so no tabSelected.
void MainWindowFrame::showTab(const QString& id)
{
    for (int i = 0; i < m_ui->Main_Tab->count(); ++i) {
        if (m_ui->Main_Tab->widget(i)->objectName() == id)
            m_ui->Main_Tab->setCurrentIndex(i);
    }
}

void MainWindowFrame::selectStartTab(const QString& id)
{
    // Without an id the current tab stays and the chart fills the content area.
    if (id.isEmpty()) {
        placeContentView(m_ui->Main_ChartView);
        return;
    }
    // These three tabs bring a view at the start. With another id the three views stay hidden
    // until the next tab change places one.
    const QList<std::pair<QString, QWidget*>> known = {{m_ui->info->objectName(), m_ui->Main_ChartView},
                                                       {m_ui->edit->objectName(), m_ui->Main_RecordView},
                                                       {m_ui->note->objectName(), m_ui->Main_IESView}};
    placeContentView(nullptr);
    for (const auto& [tab, view] : known) {
        if (tab == id)
            placeContentView(view);
    }
    // Selecting the tab here places no view of its own.
    const QSignalBlocker blocker(m_ui->Main_Tab);
    // tabSelected stays silent as well, because it is emitted from tabChanged.
    showTab(id);
}

void MainWindowFrame::placeContentView(QWidget* view)
{
    // The others are hidden before the wanted view is shown, so two views do not compete for the
    // height. A null view hides the three of them.
    for (QWidget* candidate :
         std::initializer_list<QWidget*>{m_ui->Main_ChartView, m_ui->Main_RecordView, m_ui->Main_IESView}) {
        if (candidate != view)
            candidate->hide();
    }
    // isHidden() asks whether the view itself was hidden, whereas isVisible() is also false while
    // the window has not been shown yet.
    if (view && view->isHidden())
        view->show();
}

void MainWindowFrame::tabChanged(int index)
{
    QWidget* tab = m_ui->Main_Tab->widget(index);
    if (tab == m_ui->info)
        placeContentView(m_ui->Main_ChartView);
    else if (tab == m_ui->note)
        placeContentView(m_ui->Main_IESView);
    else
        placeContentView(m_ui->Main_RecordView);
    // Emitted after the view is placed, so a listener that draws into it finds it already in
    // front.
    emit tabSelected(tab->objectName());
}

void MainWindowFrame::fitToScreen()
{
    const QScreen* screen = this->screen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    // The window manager's border, once the window has one.
    const QMargins border(geometry().left() - frameGeometry().left(), geometry().top() - frameGeometry().top(),
                          frameGeometry().right() - geometry().right(), frameGeometry().bottom() - geometry().bottom());
    // With a free area of 1920 x 1040 at (0, 0) and a border of 2 left, 30 top, 2 right and 2
    // bottom, the room is 1916 x 1008 at (2, 30).
    const QRect room = available - border;
    // Passed on before the return below, so the divider learns the width for a maximized window
    // too.
    splitView()->setRoom(room.width());
    if (isMaximized() || isFullScreen())
        return;
    // The size is cut first; that keeps the lower bound of each clamp below from exceeding its
    // upper bound, which std::clamp requires.
    QRect fitted(geometry().topLeft(), size().boundedTo(room.size()));
    // QRect::right() is left + width - 1, hence the + 1. In a room from 2 to 1917, a window 800
    // wide at 1500 moves to 1918 - 800 = 1118.
    fitted.moveLeft(std::clamp(fitted.left(), room.left(), room.right() + 1 - fitted.width()));
    fitted.moveTop(std::clamp(fitted.top(), room.top(), room.bottom() + 1 - fitted.height()));
    if (fitted.size() != size())
        resize(fitted.size());
    // move() takes the position of the frame while geometry() leaves the frame out, so the border
    // is subtracted: 1118 with a left border of 2 gives 1116.
    if (fitted.topLeft() != geometry().topLeft())
        move(fitted.topLeft() - QPoint(border.left(), border.top()));
}

void MainWindowFrame::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // The window handle exists once the native window has been made, and the flag keeps later show
    // events from connecting again.
    if (!m_followsScreen && windowHandle()) {
        m_followsScreen = true;
        connect(windowHandle(), &QWindow::screenChanged, this, [this](QScreen* screen) {
            if (screen)
                connect(screen, &QScreen::availableGeometryChanged, this, &MainWindowFrame::fitToScreen,
                        Qt::UniqueConnection);
            fitToScreen();
        });
        // screenChanged reports later moves, so the screen the window starts on is connected here.
        if (QScreen* screen = windowHandle()->screen())
            connect(screen, &QScreen::availableGeometryChanged, this, &MainWindowFrame::fitToScreen,
                    Qt::UniqueConnection);
    }
    fitToScreen();
    // The window manager's border is known only once the window is on the screen.
    QTimer::singleShot(0, this, &MainWindowFrame::fitToScreen);
}

void MainWindowFrame::closeEvent(QCloseEvent* event)
{
    // Without a callback the window closes freely. A false answer keeps it open, and closed() is
    // not emitted.
    if (m_shouldClose && !m_shouldClose()) {
        event->ignore();
        return;
    }
    event->accept();
    emit closed();
}
