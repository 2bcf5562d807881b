/*
 * Keeps the date-scope pop-up, the two-segment selector and the view state in step, and announces
 * when the user has changed the filter. Changes made in the widgets go to the view state through
 * takeIntoViewState, and changes of the view state come back through showViewState, which blocks
 * the pop-up's signals so the two do not chase each other. setPosition chooses among the entries
 * that initDateScope fills in, so it comes after it.
 */
#include "DateScopeController.h"

#include "ledger/LedgerDocument.h"
#include "ledger/clock.h"
#include "shell/ViewState.h"
#include "ui/SegmentedControl.h"
#include "ui/popups.h"

#include <QLabel>

namespace {
const QString kEditScopes = QStringLiteral("編輯日期範圍");
}  // namespace

DateScopeController::DateScopeController(QComboBox* popup, SegmentedControl* selector, QWidget* window,
                                         const LedgerDocument& document, ViewState& view, const Clock& clock,
                                         QObject* parent)
    : QObject(parent), m_popup(popup), m_selector(selector), m_window(window), m_document(document), m_view(view),
      m_clock(clock)
{
    // activated comes only from the user's choice, also of the entry already shown, while
    // currentIndexChanged below follows setCurrentIndex as well.
    connect(m_popup, &QComboBox::activated, this, &DateScopeController::Main_DateScope);
    connect(m_selector, &SegmentedControl::segmentSelected, this, &DateScopeController::Main_DateScope2);
    // The view state follows the pop-up however it is set.
    connect(m_popup, &QComboBox::currentIndexChanged, this, &DateScopeController::takeIntoViewState);
    connect(&m_view, &ViewState::filterChanged, this, &DateScopeController::showViewState);
    takeIntoViewState();
}

void DateScopeController::showViewState()
{
    // Set from the view state, the pop-up must not write its half-updated state back.
    const QSignalBlocker blocker(m_popup);
    if (m_popup->currentIndex() != m_view.scopePosition() && m_view.scopePosition() < m_popup->count())
        m_popup->setCurrentIndex(m_view.scopePosition());
    if (showsFuture() != m_view.future())
        m_selector->setSelectedSegment(m_view.future() ? 1 : 0);
    showDateScope();
}

void DateScopeController::takeIntoViewState()
{
    m_view.setScope(m_popup->currentIndex(), showsFuture());
}

void DateScopeController::initDateScope()
{
    // clear and the first addItem move the current index, so signals stay blocked during the
    // refill and the view state is written once, at the end.
    const QSignalBlocker blocker(m_popup);
    m_popup->clear();
    m_popup->addItem(QStringLiteral("所有日期"));
    // Scopes start at position 2, after the first entry and this separator; a separator among the
    // scopes takes a position too.
    m_popup->insertSeparator(m_popup->count());
    const QIcon calendar(QStringLiteral(":/images/calendar.svg"));
    for (const DateScope& scope : m_document.dateScopes()) {
        if (scope.kind() == DateScope::Kind::Separator)
            m_popup->insertSeparator(m_popup->count());
        else
            addTitle(m_popup, calendar, scope.name);
    }
    if (!m_document.dateScopes().isEmpty())
        m_popup->insertSeparator(m_popup->count());
    m_popup->addItem(kEditScopes);
    takeIntoViewState();
}

bool DateScopeController::showsFuture() const
{
    return m_selector->selectedSegment() == 1;
}

void DateScopeController::setPosition(int position)
{
    // A position outside the pop-up leaves the choice as it was.
    if (position >= 0 && position < m_popup->count())
        m_popup->setCurrentIndex(position);
    takeIntoViewState();
}

void DateScopeController::showDateScope()
{
    auto* label = m_window->findChild<QLabel*>(QStringLiteral("toolbarLabel_DateScope"));
    if (!label)
        return;
    const DateFilter filter = m_view.filter();
    label->setText(filter.hasScope() ? scopeLabel(*filter.scope(), m_clock.now()) : QStringLiteral("日期範圍"));
}

void DateScopeController::Main_DateScope()
{
    takeIntoViewState();
    if (m_document.accounts().isEmpty())
        return;
    // The edit entry is a command and no scope, so the pop-up goes back to all dates;
    // filterChanged goes out before editScopesRequested.
    const bool openEditor = m_popup->currentText() == kEditScopes;
    if (openEditor)
        m_popup->setCurrentIndex(0);
    takeIntoViewState();
    showDateScope();
    Main_DateScope2();
    if (openEditor)
        emit editScopesRequested();
}

void DateScopeController::Main_DateScope2()
{
    takeIntoViewState();
    if (m_document.accounts().isEmpty())
        return;
    emit filterChanged();
}
