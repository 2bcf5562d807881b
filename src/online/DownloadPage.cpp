/*
 * Defines the page's constructor and destructor where Ui::DownloadPage is a complete type.
 */
#include "DownloadPage.h"

#include "ui_DownloadPage.h"

DownloadPage::DownloadPage(QWidget* parent) : PaneWidget(parent) {}

DownloadPage::~DownloadPage() = default;
