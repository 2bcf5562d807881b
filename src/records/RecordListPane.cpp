#include "RecordListPane.h"

#include "ui_RecordListPane.h"

RecordListPane::RecordListPane(QWidget* parent) : PaneWidget(parent)
{
    setFocusProxy(ui().TableView_MainDataShow);
}

RecordListPane::~RecordListPane() = default;
