#pragma once

#include "accounts/amount_format.h"
#include "accounts/balances.h"
#include "accounts/date_filter.h"
#include "reports/statement.h"

#include <QObject>

#include <functional>

class Clock;
class LedgerDocument;
class QComboBox;
class QLabel;
class QTableView;
class StatementModel;

namespace Ui {
class MainWindow;
}

// The statement tab: income, expenses and their difference per date scope or per day,
// for all counted accounts or one, a weekday, the filter and the search of the window.
class StatementController final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StatementController)

public:
    // What the statement follows in the main window, asked for at every rebuild.
    struct Context {
        const QList<AccountsRow>& accountRows;
        DateFilter filter;
        QString searchString;  // as the record list holds it
    };
    StatementController(Ui::MainWindow& ui, const LedgerDocument& document, const AmountFormat& format,
                        const Clock& clock, std::function<Context()> context, QObject* parent = nullptr);

    // Rebuilds the income and expense pop-ups from the chart of accounts.
    void initIES();
    // Rebuilds the rows.
    void showIES();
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
    const LedgerDocument& m_document;
    const Clock& m_clock;
    std::function<Context()> m_context;
    StatementModel* m_model;
    qint64 m_lastBuildMs = 0;
};
