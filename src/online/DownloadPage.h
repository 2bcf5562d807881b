#pragma once

#include "ui/PaneWidget.h"

namespace Ui {
class DownloadPage;
}

// The 下載 tab: the download list with its check boxes and the page's buttons.
class DownloadPage final : public PaneWidget<Ui::DownloadPage> {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DownloadPage)

public:
    explicit DownloadPage(QWidget* parent = nullptr);
    ~DownloadPage() override;
};
