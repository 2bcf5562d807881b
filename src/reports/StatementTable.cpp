/*
 * Builds and destroys the table's pane where its generated Ui class is complete.
 */
#include "StatementTable.h"

#include "ui_StatementTable.h"

StatementTable::StatementTable(QWidget* parent) : PaneWidget(parent) {}

StatementTable::~StatementTable() = default;
