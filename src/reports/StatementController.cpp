/*
 * Drives the income and expense statement: the pop-ups' choices, the filter and search of the
 * view, the clock and the ledger go into buildStatement, and the rows that come back go to the
 * table's model. showIES and a choice in a pop-up both end in rebuild. initIES refills the account
 * pop-ups without building rows, so after a change of the accounts showIES has to follow it for
 * the rows to match. The accounts rows last handed over are kept, because a choice in a pop-up
 * brings none with it.
 */
#include "StatementController.h"

#include "ledger/LedgerDocument.h"
#include "ledger/clock.h"
#include "reports/StatementDayCell.h"
#include "reports/StatementModel.h"
#include "reports/StatementTab.h"
#include "reports/StatementTable.h"
#include "reports/export.h"
#include "shell/ViewState.h"
#include "ui/MyNumberCell2.h"
#include "ui/display_text.h"
#include "ui_StatementTab.h"
#include "ui_StatementTable.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QSignalBlocker>

namespace {

// A rebuild slower than a frame shows a busy pointer the next time.
constexpr qint64 kBusyAfterMs = 16;

}  // namespace

StatementController::StatementController(StatementTab& tab, StatementTable& table, const LedgerDocument& document,
                                         const ViewState& view, const AmountFormat& format, const Clock& clock,
                                         QObject* parent)
    : QObject(parent), m_income(tab.ui().IES_Income), m_expend(tab.ui().IES_Expend), m_day(tab.ui().IES_Day),
      m_scopeLabel(tab.ui().IES_DateScope), m_table(table.ui().TableView_IES), m_document(document), m_view(view),
      m_clock(clock)
{
    m_model = new StatementModel(&format, this);
    m_table->setModel(m_model);
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setDefaultSectionSize(20);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSortingEnabled(false);
    QHeaderView* header = m_table->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Stretch);
    // The view does not take ownership of a column's delegate; the table as its parent deletes it.
    // One delegate serves the three amount columns.
    m_table->setItemDelegateForColumn(StatementModel::DateScope, new StatementDayCell(m_table));
    auto* amounts = new MyNumberCell2(m_table);
    for (const int column : {StatementModel::Income, StatementModel::Expend, StatementModel::Gains})
        m_table->setItemDelegateForColumn(column, amounts);
    tab.ui().IES_Running->hide();
    for (QComboBox* popup : {m_income, m_expend, m_day}) {
        popup->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        // activated comes from the user's choice and not from setCurrentIndex, so filling a pop-up
        // does not start a rebuild.
        connect(popup, &QComboBox::activated, this, &StatementController::IES_Choose);
    }
}

QString StatementController::chosenAccount(const QComboBox* popup)
{
    // Index 0 is the "all" item and index 1 the separator, so accounts start at 2. An emptied
    // pop-up has index -1 and counts as no choice too.
    return popup->currentIndex() >= 2 ? popup->currentData().toString() : QString();
}

void StatementController::fill(QComboBox* popup, const QString& first, const QStringList& accounts,
                               const QString& image)
{
    // The choice stays when its account is still offered.
    const QString chosen = chosenAccount(popup);
    // Clearing and refilling move the current index several times; listeners of the pop-up hear
    // nothing of it.
    const QSignalBlocker blocker(popup);
    popup->clear();
    popup->addItem(first);
    popup->insertSeparator(1);
    const QIcon icon(QStringLiteral(":/images/%1.svg").arg(image));
    for (const QString& account : accounts) {
        // The item's text may be cut, its data is the full name. Choices are read and found by the
        // data, so two names that look alike when cut stay apart.
        popup->addItem(icon, displayText(account, DisplayLength::Title), account);
        if (isCutForDisplay(account, DisplayLength::Title))
            popup->setItemData(popup->count() - 1, displayText(account, DisplayLength::ToolTip), Qt::ToolTipRole);
    }
    // An account that moved from index 3 to 5 is found at 5 and stays chosen. One that is gone
    // gives -1, and the pop-up falls back to item 0.
    const int again = chosen.isEmpty() ? -1 : popup->findData(chosen);
    popup->setCurrentIndex(again >= 2 ? again : 0);
}

void StatementController::initIES()
{
    // Without accounts the pop-ups lose even their first item, and the old rows go as well.
    if (m_document.accounts().isEmpty()) {
        const QSignalBlocker income(m_income);
        const QSignalBlocker expend(m_expend);
        m_income->clear();
        m_expend->clear();
        m_model->setRows({});
        return;
    }
    const StatementMenus menus = statementMenus(m_document.accounts());
    fill(m_income, StatementText::AllIncome, menus.income, QStringLiteral("type3"));
    fill(m_expend, StatementText::AllExpend, menus.expend, QStringLiteral("type4"));
}

void StatementController::showIES(const QList<AccountsRow>& accountRows)
{
    m_accountRows = accountRows;
    rebuild();
}

void StatementController::rebuild()
{
    const DateFilter filter = m_view.filter();
    m_scopeLabel->setText(displayText(Export::scopeTitle(filter), DisplayLength::Title));
    // The statement takes well under a frame; should it ever take longer, the pointer says so.
    const bool busy = m_lastBuildMs > kBusyAfterMs;
    // Decided once from the previous run, before m_lastBuildMs changes, so that setting and
    // restoring the pointer stay paired. After a run of 20 ms this one shows it; the first run
    // never does.
    if (busy)
        QApplication::setOverrideCursor(Qt::BusyCursor);
    QElapsedTimer timer;
    timer.start();
    Statement statement = buildStatement({m_document.records(), m_document.accounts(), m_document.dateScopes(),
                                          m_accountRows, filter, m_clock.now(), chosenAccount(m_income),
                                          chosenAccount(m_expend), std::max(0, m_day->currentIndex()),
                                          m_view.searchString(), &m_document.index()});
    // The statement was built without a weekday although one is chosen. The rows are already
    // right, so the pop-up is set back without another rebuild.
    if (statement.weekday == 0 && m_day->currentIndex() != 0) {
        const QSignalBlocker blocker(m_day);
        m_day->setCurrentIndex(0);  // all dates know no weekday
    }
    // The rows are moved out here, so nothing may read them from `statement` afterwards. The time
    // measured includes the model's update.
    m_model->setRows(std::move(statement.rows));
    m_lastBuildMs = timer.elapsed();
    if (busy)
        QApplication::restoreOverrideCursor();
}

void StatementController::IES_Choose()
{
    rebuild();
}

const QList<StatementRow>& StatementController::IES() const
{
    // Refers to the model's rows, which the next rebuild replaces.
    return m_model->rows();
}

void StatementController::redraw()
{
    m_model->reload();
}
