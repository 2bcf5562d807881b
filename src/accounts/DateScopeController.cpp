/*
 * Lays out the date-scope pop-up from the ledger and turns its row, together with the selector and
 * the clock, into a DateFilter. The filter is built afresh by each call of currentFilter, so no
 * copy has to be kept in step with the controls. User choices in either control end in
 * filterChanged, which stays silent while the ledger has no accounts. A position means something
 * only after initDateScope has filled the rows.
 */
#include "DateScopeController.h"

#include "ledger/LedgerDocument.h"
#include "ledger/clock.h"
#include "ui/SegmentedControl.h"
#include "ui/popups.h"
#include "ui_MainWindow.h"

#include <QLabel>

namespace {
const QString kEditScopes = QStringLiteral("編輯日期範圍");
}  // namespace

DateScopeController::DateScopeController(Ui::MainWindow& ui, QWidget* window, const LedgerDocument& document,
                                         const Clock& clock, QObject* parent)
    : QObject(parent), m_popup(ui.Main_DateScope), m_selector(ui.Main_DateScope2), m_window(window),
      m_document(document), m_clock(clock)
{
    connect(m_popup, &QComboBox::activated, this, &DateScopeController::Main_DateScope);
    connect(m_selector, &SegmentedControl::segmentSelected, this, &DateScopeController::Main_DateScope2);
}

void DateScopeController::initDateScope()
{
    const QSignalBlocker blocker(m_popup);
    m_popup->clear();
    m_popup->addItem(QStringLiteral("所有日期"));
    // Row 0 is "所有日期" and row 1 this separator, so scope i sits at row i + 2: scope 3 is row 5.
    // Separator scopes take a row too, which keeps that sum true.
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
}

DateFilter DateScopeController::currentFilter() const
{
    return DateFilter(m_document.dateScopes(), m_popup->currentIndex(), showsFuture(), m_clock.now());
}

bool DateScopeController::showsFuture() const
{
    return m_selector->selectedSegment() == 1;
}

int DateScopeController::position() const
{
    return m_popup->currentIndex();
}

void DateScopeController::setPosition(int position)
{
    if (position >= 0 && position < m_popup->count())
        m_popup->setCurrentIndex(position);
}

void DateScopeController::showDateScope()
{
    auto* label = m_window->findChild<QLabel*>(QStringLiteral("toolbarLabel_DateScope"));
    if (!label)
        return;
    const DateFilter filter = currentFilter();
    label->setText(filter.hasScope() ? scopeLabel(*filter.scope(), m_clock.now()) : QStringLiteral("日期範圍"));
}

bool DateScopeController::widenFilterFor(int day)
{
    bool changed = false;
    const DateFilter filter = currentFilter();
    if (filter.hasScope() && !filter.inScope(day)) {
        // The combo box's activated signal reports user choices alone, so the label is refreshed
        // by hand.
        m_popup->setCurrentIndex(0);
        showDateScope();
        changed = true;
    }
    const int today = filter.today();
    // Today itself counts as current: a later day needs segment 1, today or an earlier day segment
    // 0.
    if (day > today && !showsFuture()) {
        m_selector->setSelectedSegment(1);
        changed = true;
    } else if (day <= today && showsFuture()) {
        m_selector->setSelectedSegment(0);
        changed = true;
    }
    return changed;
}

void DateScopeController::Main_DateScope()
{
    if (m_document.accounts().isEmpty())
        return;
    // The text is read before the row is put back, and row 0 is set before the filter is
    // announced, so listeners do not take the edit entry for a scope.
    const bool openEditor = m_popup->currentText() == kEditScopes;
    if (openEditor)
        m_popup->setCurrentIndex(0);
    showDateScope();
    Main_DateScope2();
    if (openEditor)
        emit editScopesRequested();
}

void DateScopeController::Main_DateScope2()
{
    if (m_document.accounts().isEmpty())
        return;
    emit filterChanged();
}
