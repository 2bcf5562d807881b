/*
 * Defines the constructor and destructor where Ui::SearchTab is a complete type.
 */
#include "SearchTab.h"

#include "ui_SearchTab.h"

SearchTab::SearchTab(QWidget* parent) : PaneWidget(parent) {}

SearchTab::~SearchTab() = default;
