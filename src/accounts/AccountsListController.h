#pragma once

#include "accounts/amount_format.h"
#include "accounts/balances.h"
#include "accounts/date_filter.h"

#include <QObject>

class AccountsPane;
class AccountsShowModel;
class LedgerDocument;
class QLabel;
class QTableView;
class ViewState;

namespace Ui {
class AccountsPane;
}

// The accounts list with its balances, the type totals and net figures below it, and the
// "State" check box of each account.
class AccountsListController final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AccountsListController)

public:
    // The account chosen in the list goes into `view`.
    AccountsListController(AccountsPane& pane, LedgerDocument& document, ViewState& view, const AmountFormat& format,
                           QObject* parent = nullptr);

    void showAccounts(const DateFilter& filter);
    // The balances follow a small change of the records (see followBalanceEdits): the
    // rows change in place and the selection stays.
    void followEdits(const QList<RecordEdit>& edits, const DateFilter& filter);
    // Shows the rows again in the amount format, without recomputing them.
    void redraw();

    const QList<AccountsRow>& Accounts_Show() const;
    const AccountsRow* accountshowSelectedRow() const;
    const AccountsRow* accountshowAtIndex(int row) const;
    int TableViewRowForAccountShow(const QString& fullName) const;
    // Selects a row of the list, as a click does; choosing the chosen row again still
    // announces it.
    void selectAccountRow(int row);
    void scrollToRow(int row);
    // The row of the list's current index; -1 when none.
    int currentRow() const;
    void clear();

signals:
    // An account row was chosen, by the user or by selectAccountRow.
    void accountChosen();

private:
    AccountsListController(Ui::AccountsPane& ui, LedgerDocument& document, ViewState& view, const AmountFormat& format,
                           QObject* parent);
    void selectionChanged();
    // The view state follows the selected row.
    void publishChosenAccount();
    void toggleState(int row, bool on);
    void stateChanged(int accountIndex);
    void showTotals(const std::array<double, 4>& totals);
    // A rebuilt list: each row at its height, and the row at `selectRow` selected again.
    void showRows(QList<AccountsRow> rows, int selectRow);

    QTableView* m_list;
    QLabel* m_totals[4];
    QLabel* m_netWorth;
    QLabel* m_netIncome;
    QLabel* m_budgets[4];
    QLabel* m_stateLine;
    LedgerDocument& m_document;
    ViewState& m_view;
    const AmountFormat& m_format;
    AccountsShowModel* m_model;
    bool m_restoringSelection = false;
};
