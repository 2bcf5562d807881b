/*
 * Draws a list of shares as a pie, with the layout computed anew at each paint from the items, the
 * size and the last click.
 */
#include "RoundChartView.h"

#include "reports/ChartPainter.h"

#include <QMouseEvent>
#include <QPainter>

RoundChartView::RoundChartView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("RoundChart"));
}

void RoundChartView::setItems(QList<ShareItem> items)
{
    Items = std::move(items);
    // The old click belonged to the old slices.
    m_mouseLocation.reset();
    update();
}

void RoundChartView::removeAllObjects()
{
    setItems({});
}

PieChartLayout RoundChartView::layout() const
{
    return layoutPieChart({Items, QString(), size(), m_mouseLocation, &ChartPainter::measureText,
                           [this](double v) { return m_format ? m_format->text(v) : AmountFormat().text(v); }, true});
}

void RoundChartView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    ChartPainter::paintPieChart(painter, layout(), Items, m_palette, true);
}

void RoundChartView::mousePressEvent(QMouseEvent* event)
{
    m_mouseLocation = event->position();
    update();
}

void RoundChartView::resizeEvent(QResizeEvent* event)
{
    // A point clicked at the old size may lie on another slice now.
    m_mouseLocation.reset();
    QWidget::resizeEvent(event);
}
