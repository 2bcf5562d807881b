#include "KVSplitView.h"

#include <QBoxLayout>
#include <QMouseEvent>
#include <QSplitter>

#include <algorithm>
#include <climits>
#include <cmath>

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
    // The lists hold guarded pointers, which turn null when a widget is deleted, so code that
    // reads them tests for null.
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
    // Side 1 means the right views; any other value means the left ones. A bad index and a deleted
    // view both give null.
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

QSplitter* KVSplitView::splitter() const
{
    const QWidget* left = getObjectAtIndex(0, 0);
    // Before splitPanes the parent is normally an ordinary widget, the cast gives null, and
    // callers take that as no splitter yet.
    return left ? qobject_cast<QSplitter*>(left->parentWidget()) : nullptr;
}

int KVSplitView::rightNeeds() const
{
    // The right pane keeps at least what its contents need, so the window never has to
    // grow to make room; on a screen too narrow for that beside the narrowest left pane it
    // makes do with what is left, so the window still fits.
    const QWidget* right = getObjectAtIndex(0, 1);
    const int needs = std::max(m_rightMargin + 1, right ? right->minimumSizeHint().width() : 0);
    const QSplitter* divider = splitter();
    const int left = m_leftMargin + 1 + (divider ? divider->handleWidth() : 0);
    return std::max(1, std::min(needs, m_room - left));
}

void KVSplitView::setRoom(int width)
{
    m_room = width;
    if (QWidget* right = getObjectAtIndex(0, 1); right && splitter())
        right->setMinimumWidth(rightNeeds());
    followChosenWidth();
}

QSplitter* KVSplitView::splitPanes()
{
    if (QSplitter* existing = splitter())
        return existing;
    QWidget* left = getObjectAtIndex(0, 0);
    QWidget* right = getObjectAtIndex(0, 1);
    QLayout* layout = left && right && left->parentWidget() ? left->parentWidget()->layout() : nullptr;
    if (!layout)
        return nullptr;
    // The design fixes the left pane's width; that is where it starts.
    const int designed = left->minimumWidth() == left->maximumWidth() ? left->minimumWidth() : left->sizeHint().width();
    auto* divider = new QSplitter(Qt::Horizontal, left->parentWidget());
    divider->setObjectName(QStringLiteral("Main_Divider"));
    delete layout->replaceWidget(left, divider);
    layout->removeWidget(right);
    divider->addWidget(left);
    divider->addWidget(right);
    divider->setChildrenCollapsible(false);
    divider->setHandleWidth(1);
    // A wider or narrower window changes the right pane; the left one keeps its width.
    divider->setStretchFactor(0, 0);
    divider->setStretchFactor(1, 1);
    left->setMinimumWidth(m_leftMargin + 1);
    left->setMaximumWidth(QWIDGETSIZE_MAX);
    right->setMinimumWidth(rightNeeds());
    divider->setSizes({designed, std::max(divider->width() - designed, right->minimumWidth())});
    m_chosenWidth = designed;
    // A drag of the splitter's own handle is the user's choice too.
    connect(divider, &QSplitter::splitterMoved, this, [this](int position) { m_chosenWidth = position; });
    divider->installEventFilter(this);
    return divider;
}

int KVSplitView::clampLeftWidth(double width, int total, int leftMargin, int rightMargin, int rightNeeds)
{
    const int lowest = leftMargin + 1;
    // With margins 200 and 680 and a total of 1000 the range is 201 to 319, so 500 becomes 319 and
    // 100 becomes 201. With a total of 800 the highest is 119, below the lowest, and the lowest
    // wins.
    const int highest = total - std::max(rightMargin + 1, rightNeeds);
    // Rounding a huge value to int would overflow, so it is bounded first. A NaN or an infinity
    // gives the lowest width.
    const int wanted = std::isfinite(width) ? int(std::lround(std::clamp(width, -1e9, 1e9))) : lowest;
    return std::max(lowest, std::min(wanted, highest));
}

void KVSplitView::setLeftWidth(double width)
{
    QSplitter* divider = splitter();
    if (!divider)
        return;
    m_chosenWidth = width;
    if (divider->isVisible()) {
        applyLeftWidth(width);
        return;
    }
    // Until the window is shown its width is not known for sure (the screen or the
    // window manager may change it), so the width waits for that.
    m_pendingWidth = width;
}

int KVSplitView::leftWidth() const
{
    // The total is so large that nothing is narrowed: the waiting width is reported as asked for,
    // raised to the left margin's limit if need be.
    if (m_pendingWidth)
        return clampLeftWidth(*m_pendingWidth, INT_MAX / 2, m_leftMargin, m_rightMargin);
    const QWidget* left = getObjectAtIndex(0, 0);
    return left ? left->width() : 0;
}

int KVSplitView::chosenLeftWidth() const
{
    if (!m_chosenWidth)
        return leftWidth();
    return clampLeftWidth(*m_chosenWidth, INT_MAX / 2, m_leftMargin, m_rightMargin);
}

void KVSplitView::applyLeftWidth(double width)
{
    QSplitter* divider = splitter();
    // The panes share what the handle leaves: a splitter 1000 wide with a handle of 1 has 999 to
    // give. Callers must have made sure that the splitter exists.
    const int total = divider->width() - divider->handleWidth();
    const int applied = clampLeftWidth(width, total, m_leftMargin, m_rightMargin, rightNeeds());
    divider->setSizes({applied, total - applied});
}

void KVSplitView::followChosenWidth()
{
    QSplitter* divider = splitter();
    const QWidget* left = getObjectAtIndex(0, 0);
    if (!divider || !left || !divider->isVisible() || m_pendingWidth || !m_chosenWidth)
        return;
    const int total = divider->width() - divider->handleWidth();
    const int applied = clampLeftWidth(*m_chosenWidth, total, m_leftMargin, m_rightMargin, rightNeeds());
    if (applied != left->width())
        divider->setSizes({applied, total - applied});
}

bool KVSplitView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == splitter()) {
        if (event->type() == QEvent::Show && m_pendingWidth) {
            const double width = *m_pendingWidth;
            m_pendingWidth.reset();
            applyLeftWidth(width);
        } else if (event->type() == QEvent::Resize) {
            // A window made narrower squeezes the left pane only as far as it must; made
            // wider again, it gives the pane back the width the user chose.
            followChosenWidth();
        }
    }
    return QLabel::eventFilter(watched, event);
}

int KVSplitView::leftWidthForDrag(int dx) const
{
    const QWidget* left = getObjectAtIndex(0, 0);
    if (!left)
        return -1;
    const int width = dx + left->width();
    // With a left pane of 300 and a total of 1000, of which the right needs 681, a dx of 15 gives
    // 315, while 30 would pass the limit of 319 and gives -1.
    return m_leftMargin < width && width <= m_maxWidth - rightNeeds() ? width : -1;
}

void KVSplitView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_maxHeight = calculateHeight();
    const QWidget* left = getObjectAtIndex(0, 0);
    const QWidget* right = getObjectAtIndex(0, 1);
    // The total is taken once per press, so the two sizes set during a drag add up to the same
    // width.
    m_maxWidth = (left ? left->width() : 0) + (right ? right->width() : 0);
}

void KVSplitView::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    const int width = leftWidthForDrag(int(event->position().x()));
    if (width < 0)
        return;
    m_chosenWidth = width;
    if (QSplitter* divider = splitter()) {
        divider->setSizes({width, m_maxWidth - width});
        return;
    }
    for (const auto& view : m_leftObjects) {
        if (view)
            view->setFixedWidth(width);
    }
}
