/*
 * Draws the trend's grouped bars, with a save button laid over them. New data, a new format or a
 * click just store their state and ask for a repaint; paintEvent then works out the layout afresh
 * from the data, the size and the click, so no layout can go stale.
 */
#include "TrendChartView.h"

#include "reports/ChartPainter.h"

#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

TrendChartView::TrendChartView(QWidget* parent) : QWidget(parent)
{
    m_saveButton = new QToolButton(this);
    m_saveButton->setObjectName(QStringLiteral("Trend_SaveChart"));
    m_saveButton->setIcon(QIcon(QStringLiteral(":/images/disk.svg")));
    m_saveButton->setIconSize(QSize(24, 24));
    m_saveButton->setAutoRaise(true);
    m_saveButton->setToolTip(QStringLiteral("儲存圖表"));
    m_saveButton->setCursor(Qt::ArrowCursor);
    connect(m_saveButton, &QToolButton::clicked, this, &TrendChartView::saveRequested);
    placeSaveButton();
}

void TrendChartView::setFormatter(const AmountFormat* format)
{
    m_format = format;
    update();
}

void TrendChartView::setData(TrendChartData data)
{
    m_data = std::move(data);
    // The old click would otherwise pick whichever new bar stands at that place.
    m_mouseLocation.reset();
    update();
}

GroupedBarLayout TrendChartView::barLayout() const
{
    // Stands in until a formatter is set. The lambda below refers to it, so it must not be called
    // after this method returns.
    const AmountFormat plain;
    const AmountFormat& format = m_format ? *m_format : plain;
    return layoutGroupedBars(
        {m_data, size(), m_mouseLocation, &ChartPainter::measureText, [&format](double v) { return format.text(v); }});
}

void TrendChartView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    ChartPainter::paintGroupedBars(painter, size(), barLayout(), m_data, m_palette);
}

void TrendChartView::mousePressEvent(QMouseEvent* event)
{
    m_mouseLocation = event->position();
    update();
}

void TrendChartView::resizeEvent(QResizeEvent* event)
{
    // The bars move with the size, so the old click no longer points at the bar it chose.
    m_mouseLocation.reset();
    placeSaveButton();
    QWidget::resizeEvent(event);
}

void TrendChartView::placeSaveButton()
{
    m_saveButton->setGeometry(chartSaveButton(size()).toRect());
}

QImage TrendChartView::chartImage(double devicePixelRatio)
{
    placeSaveButton();  // a view never shown has had no resize event
    // A view of 400 by 300 at a ratio of 1.5 gives 600 by 450 pixels. The ratio set on the image
    // lets the painting go on in the view's own units.
    QImage image((QSizeF(size()) * devicePixelRatio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::white);
    // The picture without the button that saves it.
    m_saveButton->hide();
    // render draws visible child widgets too, so the button must stay hidden until it returns.
    render(&image);
    m_saveButton->show();
    return image;
}
