/*
 * Builds and destroys the tab's pane where its generated Ui class is complete.
 */
#include "StatementTab.h"

#include "ui_StatementTab.h"

StatementTab::StatementTab(QWidget* parent) : PaneWidget(parent) {}

StatementTab::~StatementTab() = default;
