#pragma once

#include "accounts/amount_format.h"
#include "accounts/balances.h"
#include "accounts/date_filter.h"
#include "reports/statement.h"

#include <QObject>

class Clock;
class LedgerDocument;
class QComboBox;
class QLabel;
class QTableView;
class StatementModel;
class StatementTab;
class StatementTable;
class ViewState;

// The statement tab: income, expenses and their difference per date scope or per day,
// for all counted accounts or one, a weekday, the filter and the search of the window.
class StatementController final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StatementController)

public:
    // The pop-ups are on the tab, the rows in the table; the filter and the search come from
    // `view`.
    StatementController(StatementTab& tab, StatementTable& table, const LedgerDocument& document, const ViewState& view,
                        const AmountFormat& format, const Clock& clock, QObject* parent = nullptr);

    // Rebuilds the income and expense pop-ups from the chart of accounts.
    void initIES();
    // Rebuilds the rows for the accounts list as it shows now: an income or expense account
    // counts when it has a row there whose "State" is on.
    void showIES(const QList<AccountsRow>& accountRows);
    // The pop-ups' action.
    void IES_Choose();
    // The amount format changed: the rows show in it without being rebuilt.
    void redraw();

    const QList<StatementRow>& IES() const;

private:
    // The full name chosen in a pop-up; empty for its first item.
    static QString chosenAccount(const QComboBox* popup);
    static void fill(QComboBox* popup, const QString& first, const QStringList& accounts, const QString& image);

    QComboBox* m_income;
    QComboBox* m_expend;
    QComboBox* m_day;
    QLabel* m_scopeLabel;
    QTableView* m_table;
    void rebuild();

    const LedgerDocument& m_document;
    const ViewState& m_view;
    const Clock& m_clock;
    QList<AccountsRow> m_accountRows;
    StatementModel* m_model;
    qint64 m_lastBuildMs = 0;
};
