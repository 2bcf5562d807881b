#pragma once

#include "accounts/amount_format.h"
#include "accounts/balances.h"
#include "accounts/date_filter.h"
#include "records/record_list.h"
#include "ui/MyColor.h"

#include <QObject>

class ChartPane;
class ChartView;
class Dialogs;
class LedgerDocument;
class RoundChartView;
class QWidget;
class ViewState;

// The chart pane: the chart of the chosen account and the pie beside it, rebuilt from the
// accounts list and the record list, and the chart's picture saved to a file.
class ChartController final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ChartController)

public:
    // What the charts are built from besides the ledger and the view state.
    struct Lists {
        const QList<AccountsRow>& accountRows;
        const QList<RecordRow>& recordRows;
        double total;  // where the record list's running totals start
    };

    ChartController(ChartPane& pane, QWidget* window, const LedgerDocument& document, const ViewState& view,
                    const AmountFormat& format, Dialogs& dialogs, QObject* parent = nullptr);

    // Rebuilds both charts for the account (a full name) and redraws them.
    void showChart(const QString& account, const Lists& lists);
    // Both charts empty: no account is chosen.
    void clear();
    // The chart's style at start: 0 the pie, 1 the bars.
    void setChartStyle(int style);
    // The save button's action: asks where, then writes the chart as a PNG picture.
    void saveChart();
    // The amount format changed: the labels follow.
    void redraw();

    ChartView* chart() const { return m_chart; }
    RoundChartView* roundChart() const { return m_roundChart; }

private:
    ChartView* m_chart;
    RoundChartView* m_roundChart;
    QWidget* m_window;
    const LedgerDocument& m_document;
    const ViewState& m_view;
    Dialogs& m_dialogs;
    MyColor MyColorList;
};
