#pragma once

#include "accounts/amount_format.h"
#include "reports/chart_data.h"

#include <QByteArray>
#include <QSize>
#include <QString>

// The chart pane's picture for kelvaro-cli: drawn by the program's own chart views, off
// screen, at `size` points and one pixel per point.
enum class CliChartStyle { Bar, Pie, Round };

// PNG bytes, or nothing when the picture could not be made.
QByteArray chartPng(const ChartData& data, CliChartStyle style, const QSize& size, const AmountFormat& format);
