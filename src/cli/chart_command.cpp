/*
 * Paints chart data onto a white in-memory image with one of two chart widgets, then encodes that
 * image as PNG bytes.
 */
#include "chart_command.h"

#include "reports/ChartView.h"
#include "reports/RoundChartView.h"

#include <QBuffer>
#include <QImage>

QByteArray chartPng(const ChartData& data, CliChartStyle style, const QSize& size, const AmountFormat& format)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, so it is filled before a view paints.
    image.fill(Qt::white);
    if (style == CliChartStyle::Round) {
        RoundChartView view;
        view.setFormatter(&format);
        view.resize(size);
        view.setItems(data.roundItems);
        view.render(&image);
    } else {
        ChartView view;
        view.setFormatter(&format);
        // Round went to the branch above, so ChartView::Round here serves Pie.
        view.setChartStyle(style == CliChartStyle::Bar ? ChartView::Bar : ChartView::Round);
        view.resize(size);
        view.setData(data);
        view.render(&image);
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return {};
    return png;
}
