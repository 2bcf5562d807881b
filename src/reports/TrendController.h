#pragma once

#include "accounts/amount_format.h"
#include "ledger/LedgerDocument.h"
#include "reports/trend.h"

#include <QObject>
#include <QPointer>

#include <memory>

class Clock;
class Dialogs;
class QSettings;
class QWidget;
class TrendChartView;
class TrendModel;
class ViewState;

namespace Ui {
class TrendWindow;
}

// The trend window: income, expenses and net per month, week or year of the window's date
// scope, or every account of a chosen type, as grouped bars above a sortable table with
// its total, exported as CSV and the chart as PNG. It follows the date scope, the
// current/future selector and the search of the main window, and the open ledger.
class TrendController final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TrendController)

public:
    TrendController(QWidget* parent, const LedgerDocument& document, const ViewState& view, const AmountFormat& format,
                    Dialogs& dialogs, const Clock& clock, QSettings& settings, QObject* owner = nullptr);
    ~TrendController() override;

    // Shows the window in front and up to date.
    void Menu_OpenTrend();
    void showTrend();
    // The pop-ups' action.
    void Trend_Choose();
    void Trend_Export();
    void Trend_SaveChart();

    QWidget* window() const { return m_window; }
    const Trend& trend() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void documentChanged(LedgerDocument::Changes changes);
    void viewChanged();
    TrendPeriod period() const;
    QString type() const;
    void reportFailure(const QString& message, const QString& path, SaveError error);

    const LedgerDocument& m_document;
    const ViewState& m_view;
    const AmountFormat& m_format;
    Dialogs& m_dialogs;
    const Clock& m_clock;
    QSettings& m_settings;
    std::unique_ptr<Ui::TrendWindow> ui;
    QPointer<QWidget> m_window;  // goes with the main window, which may go first
    TrendModel* m_model;
    TrendChartView* m_chart;
};
