#include "AccountsListController.h"

#include "accounts/AccountsPane.h"
#include "accounts/AccountsShowModel.h"
#include "ledger/LedgerDocument.h"
#include "shell/ViewState.h"
#include "ui_AccountsPane.h"

#include <QHeaderView>
#include <QItemSelectionModel>

AccountsListController::AccountsListController(AccountsPane& pane, LedgerDocument& document, ViewState& view,
                                               const AmountFormat& format, QObject* parent)
    : AccountsListController(pane.ui(), document, view, format, parent)
{
}

AccountsListController::AccountsListController(Ui::AccountsPane& ui, LedgerDocument& document, ViewState& view,
                                               const AmountFormat& format, QObject* parent)
    : QObject(parent),
      m_list(ui.TableView_AccountsShow), m_totals{ui.MainInfo_A, ui.MainInfo_L, ui.MainInfo_I, ui.MainInfo_E},
      m_netWorth(ui.MainInfo_AL), m_netIncome(ui.MainInfo_IE), m_budgets{ui.MainInfo_ABudget, ui.MainInfo_LBudget,
                                                                         ui.MainInfo_IBudget, ui.MainInfo_EBudget},
      m_stateLine(ui.Main_AccountsStateLine), m_document(document), m_view(view), m_format(format)
{
    m_model = new AccountsShowModel(&m_rows, &m_format, this);
    m_model->setStateToggled([this](int row, bool on) { toggleState(row, on); });
    m_list->setModel(m_model);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->verticalHeader()->hide();
    m_list->verticalHeader()->setMinimumSectionSize(1);
    m_list->horizontalHeader()->setSectionResizeMode(AccountsShowModel::Name, QHeaderView::Stretch);
    m_list->horizontalHeader()->resizeSection(AccountsShowModel::State, 22);
    m_list->setShowGrid(false);
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &AccountsListController::selectionChanged);
    connect(&m_document, &LedgerDocument::accountStateChanged, this, &AccountsListController::stateChanged);
}

void AccountsListController::showAccounts(const DateFilter& filter)
{
    const int selected = m_list->currentIndex().row();
    AccountsList list = buildAccountsList(m_document.accounts(), m_document.records(), filter, m_format,
                                          &m_document.index());
    m_rows = std::move(list.rows);
    if (!m_document.accounts().isEmpty()) {
        for (int t = 0; t < 4; ++t)
            m_budgets[t]->setText(list.typeBudgets[t] ? m_format.text(*list.typeBudgets[t]) : QStringLiteral("--"));
    }
    if (list.totals) {
        showTotals(*list.totals);
    } else if (m_document.accounts().isEmpty()) {
        // Nothing left to total: no figure of the accounts that were stays on screen.
        for (QLabel* field : {m_totals[0], m_totals[1], m_totals[2], m_totals[3], m_netWorth, m_netIncome, m_budgets[0],
                              m_budgets[1], m_budgets[2], m_budgets[3]})
            field->clear();
    }
    if (list.stateLine)
        m_stateLine->setText(*list.stateLine);
    reloadModel(selected);
}

void AccountsListController::redraw()
{
    m_model->reload();
}

void AccountsListController::clear()
{
    m_list->clearSelection();
    m_rows.clear();
    m_model->reload();
    publishChosenAccount();
}

void AccountsListController::showTotals(const std::array<double, 4>& totals)
{
    const auto& [a, l, i, e] = totals;
    for (int t = 0; t < 4; ++t)
        m_totals[t]->setText(m_format.text(totals[t]));
    m_netWorth->setText(m_format.text(a - l));
    m_netIncome->setText(m_format.text(i - e));
}

void AccountsListController::reloadModel(int selectRow)
{
    m_restoringSelection = true;
    m_model->reload();
    QHeaderView* rows = m_list->verticalHeader();
    for (int row = 0; row < m_rows.size(); ++row)
        rows->resizeSection(row, accountsRowHeight(m_rows.at(row)));
    // The selection survives a rebuild by position only.
    if (selectRow >= 0 && selectRow < m_rows.size())
        m_list->selectRow(selectRow);
    m_restoringSelection = false;
    publishChosenAccount();
}

void AccountsListController::publishChosenAccount()
{
    const AccountsRow* row = accountshowSelectedRow();
    m_view.setChosenAccount(row && row->isAccount() ? row->account : QString());
}

const AccountsRow* AccountsListController::accountshowSelectedRow() const
{
    const QModelIndexList selected = m_list->selectionModel()->selectedRows();
    return selected.isEmpty() ? nullptr : accountshowAtIndex(selected.first().row());
}

const AccountsRow* AccountsListController::accountshowAtIndex(int row) const
{
    if (m_document.accounts().isEmpty() || row < 0 || row >= m_rows.size())
        return nullptr;
    return &m_rows.at(row);
}

int AccountsListController::TableViewRowForAccountShow(const QString& fullName) const
{
    return rowForAccount(m_rows, fullName);
}

void AccountsListController::selectAccountRow(int row)
{
    if (row < 0 || row >= m_rows.size() || !m_rows.at(row).isAccount())
        return;
    if (m_list->currentIndex().row() == row && m_list->selectionModel()->isRowSelected(row, {}))
        emit accountChosen();
    else
        m_list->selectRow(row);
}

int AccountsListController::currentRow() const
{
    return m_list->currentIndex().row();
}

void AccountsListController::scrollToRow(int row)
{
    m_list->scrollTo(m_model->index(row, 0));
}

void AccountsListController::selectionChanged()
{
    if (m_restoringSelection)
        return;
    publishChosenAccount();
    const AccountsRow* row = accountshowSelectedRow();
    if (row && row->isAccount())
        emit accountChosen();
}

void AccountsListController::toggleState(int row, bool on)
{
    if (row < 0 || row >= m_rows.size() || !m_rows.at(row).isAccount())
        return;
    m_list->selectRow(row);
    m_document.setAccountState(m_rows.at(row).idx, on);
}

void AccountsListController::stateChanged(int accountIndex)
{
    // Only the type total of the account, its header and the net figures change.
    const int row = [this, accountIndex] {
        for (int r = 0; r < m_rows.size(); ++r) {
            if (m_rows.at(r).isAccount() && m_rows.at(r).idx == accountIndex)
                return r;
        }
        return -1;
    }();
    if (row < 0)
        return;
    AccountsRow& shown = m_rows[row];
    shown.state = m_document.accounts().at(accountIndex).state.isOn();
    const int type = typeIndex(shown.type);
    std::array<double, 4> totals{};
    for (int t = 0; t < 4; ++t)
        totals[t] = stateTotal(m_rows, t);
    for (AccountsRow& header : m_rows) {
        if (header.kind == AccountsRow::Kind::Header && header.typeName == QStringView(kTypeNames[type])) {
            header.amount = totals[type];
            header.typeTotal = m_format.text(totals[type]);
        }
    }
    showTotals(totals);
    reloadModel(row);
}
