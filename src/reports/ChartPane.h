#pragma once

#include "ui/PaneWidget.h"

namespace Ui {
class ChartPane;
}

// The chart of the chosen account and the pie beside it, shown above the tabs while the
// 資訊 tab is in front.
class ChartPane final : public PaneWidget<Ui::ChartPane> {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ChartPane)

public:
    explicit ChartPane(QWidget* parent = nullptr);
    ~ChartPane() override;
};
