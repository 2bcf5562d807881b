/*
 * Feeds the two charts of one pane from a single ChartData, so that they describe the same
 * account, filter and search. The constructor hands both the same amount format and palette and
 * connects the chart's save request to saveChart(). The document, view state and dialogs are held
 * by reference and must outlive the controller.
 */
#include "ChartController.h"

#include "ledger/LedgerDocument.h"
#include "reports/ChartPane.h"
#include "reports/ChartView.h"
#include "reports/RoundChartView.h"
#include "reports/chart_data.h"
#include "reports/export.h"
#include "shell/Dialogs.h"
#include "shell/ErrorText.h"
#include "shell/ViewState.h"
#include "ui_ChartPane.h"

#include <QBuffer>
#include <QFileInfo>

ChartController::ChartController(ChartPane& pane, QWidget* window, const LedgerDocument& document,
                                 const ViewState& view, const AmountFormat& format, Dialogs& dialogs, QObject* parent)
    : QObject(parent), m_chart(pane.ui().Chart), m_roundChart(pane.ui().RoundChart), m_window(window),
      m_document(document), m_view(view), m_dialogs(dialogs)
{
    // The casts give the two widgets a common type, which the braced list needs. Inside the loop
    // `view` is the widget, not the ViewState parameter.
    for (auto* view : {static_cast<QWidget*>(m_chart), static_cast<QWidget*>(m_roundChart)})
        view->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Passed by address rather than as a copy, so after a change to the format redraw() has only
    // to repaint.
    m_chart->setFormatter(&format);
    m_roundChart->setFormatter(&format);
    m_chart->setChartPalette(MyColorList);
    m_roundChart->setChartPalette(MyColorList);
    connect(m_chart, &ChartView::saveRequested, this, &ChartController::saveChart);
}

void ChartController::showChart(const QString& account, const Lists& lists)
{
    ChartData data = buildChartData({account, lists.accountRows, m_document.accounts(), lists.recordRows,
                                     m_document.records(), lists.total, m_view.filter(), m_view.searchString(),
                                     &m_document.index()});
    // The pie takes its items out of the shared data first. Clearing them afterwards makes sure
    // the other chart gets none, whatever the move left behind.
    m_roundChart->setItems(std::move(data.roundItems));
    data.roundItems.clear();
    m_chart->setData(std::move(data));
}

void ChartController::clear()
{
    m_chart->removeAllObjects();
    m_roundChart->removeAllObjects();
}

void ChartController::setChartStyle(int style)
{
    m_chart->setChartStyle(style);
}

void ChartController::redraw()
{
    m_chart->update();
    m_roundChart->update();
}

void ChartController::saveChart()
{
    Dialogs::SavePanel panel;
    panel.caption = QStringLiteral("儲存圖表");
    panel.proposedName = QStringLiteral("Chart");
    panel.types = {{QStringLiteral("PNG 圖片"), QStringLiteral("png")}};
    // Cancelling the dialog ends the action without a message.
    const std::optional<Dialogs::SaveChoice> choice = m_dialogs.saveFileOfType(m_window, panel);
    if (!choice || choice->path.isEmpty())
        return;
    // As many pixels as the screen shows the chart with.
    const QImage image = m_chart->chartImage(m_chart->devicePixelRatioF());
    // The picture is encoded in memory first, so a failed encoding never reaches the chosen file.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    SaveError error;
    if (image.save(&buffer, "PNG") && Export::writeFile(choice->path, png, &error))
        return;
    // When the encoding fails, writeFile() has not run and the error is still None; the alert
    // needs a reason to describe.
    if (error.kind == SaveError::Kind::None)
        error = {SaveError::Kind::CannotWrite, QString()};
    // The file that was there, if any, is as it was.
    const QString reason = ErrorText::describe(error)
                         + (error.detail.isEmpty() ? QString() : QStringLiteral("（%1）").arg(error.detail));
    m_dialogs.alert(m_window, {QStringLiteral("無法儲存圖表到「%1」！").arg(QFileInfo(choice->path).fileName()),
                               reason,
                               {QStringLiteral("好")}});
}
