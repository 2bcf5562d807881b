/*
 * Shows the chart of one account as a pie or as bars and keeps the last clicked point as the
 * selection. The layout is computed afresh at each paint from the data, size, format and point, so
 * most changes only store a value and call update(). Saving is left to whoever listens to
 * saveRequested and then asks for chartImage().
 */
#include "ChartView.h"

#include "reports/ChartPainter.h"

#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

ChartView::ChartView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Chart"));
    m_saveButton = new QToolButton(this);
    m_saveButton->setObjectName(QStringLiteral("Chart_Save"));
    m_saveButton->setIcon(QIcon(QStringLiteral(":/images/disk.svg")));
    m_saveButton->setIconSize(QSize(24, 24));
    m_saveButton->setAutoRaise(true);
    m_saveButton->setToolTip(QStringLiteral("儲存圖表"));
    m_saveButton->setCursor(Qt::ArrowCursor);
    connect(m_saveButton, &QToolButton::clicked, this, &ChartView::saveRequested);
    placeSaveButton();
}

void ChartView::setFormatter(const AmountFormat* format)
{
    // Only the pointer is kept, so the format must live as long as it is set here.
    m_format = format;
    update();
}

void ChartView::setChartStyle(int style)
{
    chartstyle = style;
    update();
}

void ChartView::setData(ChartData data)
{
    m_data = std::move(data);
    m_mouseLocation.reset();
    update();
}

void ChartView::removeAllObjects()
{
    setData({});
}

QString ChartView::number(double value) const
{
    // Without a formatter the numbers take the form of a default AmountFormat.
    return m_format ? m_format->text(value) : AmountFormat().text(value);
}

BarChartLayout ChartView::barLayout() const
{
    return layoutBarChart(
        {m_data, size(), m_mouseLocation, &ChartPainter::measureText, [this](double v) { return number(v); }});
}

PieChartLayout ChartView::pieLayout() const
{
    return layoutPieChart({m_data.items, m_data.type(), size(), m_mouseLocation, &ChartPainter::measureText,
                           [this](double v) { return number(v); }});
}

void ChartView::paintEvent(QPaintEvent*)
{
    // Always the whole view: what is drawn never depends on the part to be redrawn.
    QPainter painter(this);
    if (chartstyle == Round)
        ChartPainter::paintPieChart(painter, pieLayout(), m_data.items, m_palette, false);
    else
        ChartPainter::paintBarChart(painter, size(), barLayout(), m_data.type());
}

void ChartView::mousePressEvent(QMouseEvent* event)
{
    const QPointF at = event->position();
    if (chartStyleButton(size()).contains(at))
        chartstyle = chartstyle == Round ? Bar : Round;
    // A press on the style button is stored too, so it replaces the former selection.
    m_mouseLocation = at;
    update();
}

void ChartView::resizeEvent(QResizeEvent* event)
{
    // A resize drops the selection: the chart moves under the pointer.
    m_mouseLocation.reset();
    placeSaveButton();
    QWidget::resizeEvent(event);
}

void ChartView::placeSaveButton()
{
    m_saveButton->setGeometry(chartSaveButton(size()).toRect());
}

QImage ChartView::chartImage(double devicePixelRatio)
{
    placeSaveButton();  // a view never shown has had no resize event
    // A view of 600 by 400 gives rows 1 to 398, which is an image of 1200 by 796 pixels at ratio
    // 2. The max() keeps the height from going negative in a very low view.
    const QRect part(0, 1, width(), std::max(0, height() - 2));
    QImage image((QSizeF(part.size()) * devicePixelRatio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::white);
    // render() paints child widgets as well, so the save button is part of the picture and has to
    // be in place by now.
    render(&image, QPoint(), QRegion(part));
    return image;
}
