#include "ContentSplitter.h"

#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>

#include <algorithm>

ContentSplitter::ContentSplitter(QWidget* content, QTabWidget* tabs, QWidget* parent)
    : QSplitter(Qt::Vertical, parent), m_tabs(tabs), m_area(new QScrollArea)
{
    setObjectName(QStringLiteral("Main_ContentSplitter"));
    setChildrenCollapsible(false);
    m_area->setObjectName(QStringLiteral("Main_TabArea"));
    m_area->setWidgetResizable(true);
    m_area->setFrameShape(QFrame::NoFrame);
    m_area->setWidget(tabs);
    addWidget(content);
    addWidget(m_area);
    setStretchFactor(0, 1);
    setStretchFactor(1, 0);
    connect(this, &QSplitter::splitterMoved, this, [this] {
        if (m_tabs->currentWidget() != m_fitted)
            m_userHeight = sizes().value(1);
    });
    connect(m_tabs, &QTabWidget::currentChanged, this, &ContentSplitter::placeTabs);
    sizeTabsByTheCurrentPage();
}

void ContentSplitter::sizeTabsByTheCurrentPage()
{
    // The tab view is as large as its largest page would make it; the pages behind the
    // current one are left out, so a short page neither scrolls nor leaves empty room.
    for (int i = 0; i < m_tabs->count(); ++i) {
        const auto policy = i == m_tabs->currentIndex() ? QSizePolicy::Preferred : QSizePolicy::Ignored;
        m_tabs->widget(i)->setSizePolicy(policy, policy);
    }
}

int ContentSplitter::neededHeight() const
{
    // What the page's layout asks for, and the tab bar and frame around it: the tab view's
    // smallest height less its page's smallest one (the other pages are left out of it),
    // with the tab bar at its real height.
    const QWidget* page = m_tabs->currentWidget();
    const QTabBar* bar = m_tabs->tabBar();
    const int frame = m_tabs->minimumSizeHint().height() - bar->minimumSizeHint().height() + bar->sizeHint().height();
    if (!page)
        return frame;
    const int pageLeast = std::max(page->minimumSizeHint().height(), page->minimumHeight());
    return frame - pageLeast + page->sizeHint().height();
}

int ContentSplitter::tabHeight(int total) const
{
    if (m_tabs->currentWidget() == m_fitted || !m_userHeight)
        return std::min(neededHeight(), total);
    return std::min(*m_userHeight, total);
}

void ContentSplitter::placeTabs()
{
    sizeTabsByTheCurrentPage();
    if (!isVisible())
        return;
    // A fitted page never gets more than it needs, even from a drag.
    m_area->setMaximumHeight(m_tabs->currentWidget() == m_fitted ? neededHeight() : QWIDGETSIZE_MAX);
    const int total = height() - handleWidth();
    const int tabs = tabHeight(total);
    setSizes({total - tabs, tabs});
}

void ContentSplitter::showEvent(QShowEvent* event)
{
    QSplitter::showEvent(event);
    placeTabs();
}

void ContentSplitter::resizeEvent(QResizeEvent* event)
{
    QSplitter::resizeEvent(event);
    // A window too short squeezes the tabs only for a while: taller again, they get their
    // height back.
    placeTabs();
}

void ContentSplitter::setChosenTabHeight(int height)
{
    if (height <= 0)
        return;
    m_userHeight = height;
    placeTabs();
}
