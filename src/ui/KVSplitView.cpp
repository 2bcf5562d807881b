#include "KVSplitView.h"

#include <QMouseEvent>

#include <algorithm>

KVSplitView::KVSplitView(QWidget* parent) : QLabel(parent)
{
    setCursor(Qt::SplitHCursor);
    setPixmap(QIcon(QStringLiteral(":/images/splitHandle.svg")).pixmap(16, 20));
}

void KVSplitView::setMainWindow(QWidget* window, QWidget* additionalBar)
{
    m_win = window;
    m_additionalBar = additionalBar;
}

void KVSplitView::setLeftObjects(const QList<QWidget*>& left, const QList<QWidget*>& right)
{
    m_leftObjects = {left.cbegin(), left.cend()};
    m_rightObjects = {right.cbegin(), right.cend()};
}

void KVSplitView::setRightMargin(int right, int left)
{
    m_rightMargin = right;
    m_leftMargin = left;
}

QWidget* KVSplitView::getObjectAtIndex(int index, int side) const
{
    const auto& objects = side == 1 ? m_rightObjects : m_leftObjects;
    return index >= 0 && index < objects.size() ? objects.at(index).data() : nullptr;
}

int KVSplitView::calculateHeight() const
{
    int height = 0;
    for (const auto& view : m_leftObjects) {
        if (view)
            height += view->height();
    }
    return height;
}

int KVSplitView::leftWidthForDrag(int dx) const
{
    const QWidget* left = getObjectAtIndex(0, 0);
    if (!left)
        return -1;
    const int width = dx + left->width();
    // The right pane keeps at least what it needs, so the window never grows to make room.
    const QWidget* right = getObjectAtIndex(0, 1);
    const int rightNeeds = std::max(m_rightMargin, right ? right->minimumSizeHint().width() : 0);
    return m_leftMargin < width && width < m_maxWidth - rightNeeds ? width : -1;
}

void KVSplitView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_maxHeight = calculateHeight();
    const QWidget* left = getObjectAtIndex(0, 0);
    const QWidget* right = getObjectAtIndex(0, 1);
    m_maxWidth = (left ? left->width() : 0) + (right ? right->width() : 0);
}

void KVSplitView::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    const int width = leftWidthForDrag(int(event->position().x()));
    if (width < 0)
        return;
    // The panes sit in layouts: fixing the left width lets the right side take the rest.
    for (const auto& view : m_leftObjects) {
        if (view)
            view->setFixedWidth(width);
    }
}
