#pragma once

#include <QSplitter>

#include <optional>

class QScrollArea;
class QTabWidget;

// The right pane's content area above its tabs, with the divider between them. Until the
// user moves the divider, each tab page gets the height it asks for and the content view
// the rest; once moved, that height serves every page. A fitted page (the statement's
// controls) always gets only what it needs, so the view above fills the pane, and the
// height it forces is never taken for the user's. A window made taller or shorter changes
// the content area, not the tabs; the tabs scroll when the window leaves them less than
// they need, and get their height back when it has room again.
class ContentSplitter final : public QSplitter {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ContentSplitter)

public:
    ContentSplitter(QWidget* content, QTabWidget* tabs, QWidget* parent = nullptr);

    void setFittedPage(QWidget* page) { m_fitted = page; }
    // The tabs' height where the user put the divider, kept for the next run; nothing while
    // the user has not moved it.
    std::optional<int> chosenTabHeight() const { return m_userHeight; }
    void setChosenTabHeight(int height);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Gives the tabs the height the current page gets.
    void placeTabs();
    // The height the current page asks for, with the tab bar; what the tabs get of `total`.
    int neededHeight() const;
    int tabHeight(int total) const;
    void sizeTabsByTheCurrentPage();

    QTabWidget* m_tabs;
    QScrollArea* m_area;
    QWidget* m_fitted = nullptr;
    std::optional<int> m_userHeight;
};
