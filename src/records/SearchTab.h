#pragma once

#include "ui/PaneWidget.h"

namespace Ui {
class SearchTab;
}

// The 搜尋 tab: the records the search finds in every account.
class SearchTab final : public PaneWidget<Ui::SearchTab> {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SearchTab)

public:
    explicit SearchTab(QWidget* parent = nullptr);
    ~SearchTab() override;
};
