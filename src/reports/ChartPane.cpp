/*
 * Builds the pane where the included ui header completes Ui::ChartPane.
 */
#include "ChartPane.h"

#include "ui_ChartPane.h"

ChartPane::ChartPane(QWidget* parent) : PaneWidget(parent) {}

ChartPane::~ChartPane() = default;
