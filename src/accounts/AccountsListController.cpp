/*
 * Fills the accounts table with its type totals, net figures and budgets, and publishes the chosen
 * account to the view state. showAccounts() rebuilds everything through showRows(), while
 * followEdits() and stateChanged() change the rows already there. A ticked check box goes to the
 * document first, and the table follows when the document signals the change back. Selection
 * changes lead to accountChosen, except while a rebuild restores the selection.
 */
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
    m_model = new AccountsShowModel(&m_format, this);
    m_model->setStateToggled([this](int row, bool on) { toggleState(row, on); });
    m_list->setModel(m_model);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->verticalHeader()->hide();
    // Lets the heights from accountsRowHeight() apply even where they are below the style's
    // minimum.
    m_list->verticalHeader()->setMinimumSectionSize(1);
    m_list->horizontalHeader()->setSectionResizeMode(AccountsShowModel::Name, QHeaderView::Stretch);
    m_list->horizontalHeader()->resizeSection(AccountsShowModel::State, 22);
    m_list->setShowGrid(false);
    // Must come after setModel(), which gives the view a new selection model; a connection made
    // earlier would miss its signals.
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &AccountsListController::selectionChanged);
    connect(&m_document, &LedgerDocument::accountStateChanged, this, &AccountsListController::stateChanged);
}

void AccountsListController::showAccounts(const DateFilter& filter)
{
    // Read before the rows are replaced; -1 when no row is current.
    const int selected = m_list->currentIndex().row();
    AccountsList list = buildAccountsList(m_document.accounts(), m_document.records(), filter, m_format,
                                          &m_document.index());
    if (!m_document.accounts().isEmpty()) {
        // A type without a budget shows "--", which keeps it apart from a budget of zero.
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
    showRows(std::move(list.rows), selected);
}

void AccountsListController::followEdits(const QList<RecordEdit>& edits, const DateFilter& filter)
{
    // The edits are applied to a copy of the shown rows. If it comes back empty, the table and the
    // totals stay as they are.
    AccountsList list;
    list.rows = Accounts_Show();
    followBalanceEdits(list, edits, filter, m_format);
    if (list.rows.isEmpty())
        return;
    m_model->replaceRows(0, list.rows);
    if (list.totals)
        showTotals(*list.totals);
}

void AccountsListController::redraw()
{
    m_model->reload();
}

void AccountsListController::clear()
{
    m_list->clearSelection();
    m_model->setRows({});
    // Clearing an already empty selection sends no signal, so the empty choice is published here
    // too.
    publishChosenAccount();
}

void AccountsListController::showTotals(const std::array<double, 4>& totals)
{
    // The order is assets, liabilities, income, expenses. With 500, 120, 80 and 30 the net worth
    // is 380 and the net income 50.
    const auto& [a, l, i, e] = totals;
    for (int t = 0; t < 4; ++t)
        m_totals[t]->setText(m_format.text(totals[t]));
    m_netWorth->setText(m_format.text(a - l));
    m_netIncome->setText(m_format.text(i - e));
}

void AccountsListController::showRows(QList<AccountsRow> list, int selectRow)
{
    // While this is set, selectionChanged() returns at once, so rebuilding the table does not look
    // like the user choosing an account.
    m_restoringSelection = true;
    m_model->setRows(std::move(list));
    const QList<AccountsRow>& shown = Accounts_Show();
    QHeaderView* rows = m_list->verticalHeader();
    for (int row = 0; row < shown.size(); ++row)
        rows->resizeSection(row, accountsRowHeight(shown.at(row)));
    // The selection survives a rebuild by position only.
    if (selectRow >= 0 && selectRow < shown.size())
        m_list->selectRow(selectRow);
    m_restoringSelection = false;
    // The signals were ignored above, so the choice is published once here, from the final rows.
    publishChosenAccount();
}

// A header row, or no selection, publishes an empty name.
void AccountsListController::publishChosenAccount()
{
    const AccountsRow* row = accountshowSelectedRow();
    m_view.setChosenAccount(row && row->isAccount() ? row->account : QString());
}

const QList<AccountsRow>& AccountsListController::Accounts_Show() const
{
    return m_model->rows();
}

const AccountsRow* AccountsListController::accountshowSelectedRow() const
{
    const QModelIndexList selected = m_list->selectionModel()->selectedRows();
    return selected.isEmpty() ? nullptr : accountshowAtIndex(selected.first().row());
}

// The pointer leads into the model's own rows, so it must not be kept once they are replaced. Null
// stands for a row out of range, or for a document without accounts.
const AccountsRow* AccountsListController::accountshowAtIndex(int row) const
{
    const QList<AccountsRow>& shown = Accounts_Show();
    if (m_document.accounts().isEmpty() || row < 0 || row >= shown.size())
        return nullptr;
    return &shown.at(row);
}

int AccountsListController::TableViewRowForAccountShow(const QString& fullName) const
{
    return rowForAccount(Accounts_Show(), fullName);
}

void AccountsListController::selectAccountRow(int row)
{
    if (const AccountsRow* shown = accountshowAtIndex(row); !shown || !shown->isAccount())
        return;
    // Selecting the row that is already selected changes nothing and so sends no signal;
    // accountChosen is emitted directly. Otherwise selectRow() leads to it through
    // selectionChanged().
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
    // Published before the signal, so that whoever handles accountChosen finds the new account in
    // the view state.
    publishChosenAccount();
    const AccountsRow* row = accountshowSelectedRow();
    if (row && row->isAccount())
        emit accountChosen();
}

void AccountsListController::toggleState(int row, bool on)
{
    const AccountsRow* shown = accountshowAtIndex(row);
    if (!shown || !shown->isAccount())
        return;
    m_list->selectRow(row);
    // The row itself is not touched here; stateChanged() updates it when the document reports the
    // change.
    m_document.setAccountState(shown->idx, on);
}

void AccountsListController::stateChanged(int accountIndex)
{
    // Only the account's check box, the type total of its header and the net figures change.
    const QList<AccountsRow>& shown = Accounts_Show();
    // Looks for the account's index in the document, which differs from its row because headers
    // take rows too: after one header, account 0 is in row 1.
    const int row = [&shown, accountIndex] {
        for (int r = 0; r < shown.size(); ++r) {
            if (shown.at(r).isAccount() && shown.at(r).idx == accountIndex)
                return r;
        }
        return -1;
    }();
    if (row < 0)
        return;
    const bool on = m_document.accounts().at(accountIndex).state.isOn();
    // The callback returns true for a row it changed.
    m_model->updateRows(row, 1, [on](AccountsRow& account) {
        account.state = on;
        return true;
    });
    const int type = typeIndex(shown.at(row).type);
    std::array<double, 4> totals{};
    // Summed only after the row has its new state, which shown sees because it refers to the
    // model's rows. All four are needed, as showTotals() rewrites every total and both net
    // figures.
    for (int t = 0; t < 4; ++t)
        totals[t] = stateTotal(shown, t);
    m_model->updateRows(0, int(shown.size()), [&](AccountsRow& header) {
        // Only the header of the changed account's type passes; other rows are left alone.
        if (header.kind != AccountsRow::Kind::Header || header.typeName != QStringView(kTypeNames[type]))
            return false;
        header.amount = totals[type];
        header.typeTotal = m_format.text(totals[type]);
        return true;
    });
    showTotals(totals);
}
