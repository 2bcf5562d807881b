#pragma once

#include <QMainWindow>
#include <QScopedPointer>

#include <functional>

class AccountsPane;
class ChartPane;
class ContentSplitter;
class DownloadPage;
class EntryFormPane;
class InfoTab;
class KVSplitView;
class QComboBox;
class QLineEdit;
class QMenu;
class RecordListPane;
class SearchTab;
class SegmentedControl;
class StatementTab;
class StatementTable;

namespace Ui {
class MainWindow;
}

// The program's name on the desktop: its desktop entry is "<id>.desktop" and its icon in
// the icon theme is "<id>".
inline constexpr char16_t kDesktopId[] = u"tw.kelvaro.Kelvaro";

// The main window's frame: menus, toolbar, the divider between the accounts pane and the
// right side, the content area above the tabs and the tabs, with each pane in its place. It
// asks its owner before it closes, carries the program's icon and tells the desktop which
// entry it belongs to, so task bars show the right name and icon. Its menu commands and
// toolbar items are actions with object names, connected by their owners.
class MainWindowFrame final : public QMainWindow {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MainWindowFrame)

public:
    explicit MainWindowFrame(QWidget* parent = nullptr);
    ~MainWindowFrame() override;
    void setShouldClose(std::function<bool()> shouldClose) { m_shouldClose = std::move(shouldClose); }

    // The panes.
    AccountsPane& accountsPane() const;
    RecordListPane& recordListPane() const;
    EntryFormPane& entryFormPane() const;
    SearchTab& searchTab() const;
    InfoTab& infoTab() const;
    StatementTab& statementTab() const;
    StatementTable& statementTable() const;
    ChartPane& chartPane() const;
    DownloadPage& downloadPage() const;

    // The toolbar's controls and the divider.
    QComboBox* dateScopePopup() const;
    SegmentedControl* dateScopeSelector() const;
    QLineEdit* searchField() const;
    KVSplitView* splitView() const;
    ContentSplitter* contentSplitter() const { return m_contentSplitter; }
    // The action menu of the toolbar, which also lists the other ledgers.
    QMenu* actionMenu() const { return m_actionMenu; }
    // A menu command, a toolbar item or an item of the action menu by its object name.
    QAction* action(const QString& name) const;
    // Adds a menu to the menu bar with its commands, as (object name, title) pairs.
    void addMenu(const QString& name, const QString& title, const QList<std::pair<QString, QString>>& actions);
    // Undo and redo lead the Edit menu.
    void addUndoActions(QAction* undo, QAction* redo);

    // The tabs by their identifiers ("info", "edit", "note", "down", "search").
    QString currentTab() const;
    void showTab(const QString& id);
    // The tab the window opens on; an unknown one leaves the tabs alone.
    void selectStartTab(const QString& id);

    // Keeps the window on its screen's free area: its size, its smallest size and its place
    // (a size remembered on a larger screen or at a smaller scale included). The window
    // does it again when it is shown and when it moves to another screen.
    void fitToScreen();

signals:
    void closed();
    // A tab came to the front by the user or by showTab.
    void tabSelected(const QString& id);

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildToolbar();
    QWidget* toolbarItem(const QString& identifier);
    void buildActionMenu();
    void buildFileMenu();
    void splitContent();
    void tabChanged(int index);
    // Shows the view of the content area (or none) and hides the others.
    void placeContentView(QWidget* view);

    QScopedPointer<Ui::MainWindow> m_ui;
    std::function<bool()> m_shouldClose;
    ContentSplitter* m_contentSplitter = nullptr;
    QMenu* m_actionMenu = nullptr;
    QMenu* m_exportMenu = nullptr;
    bool m_followsScreen = false;
};
