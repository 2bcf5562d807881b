#pragma once

#include "ui/PaneWidget.h"

namespace Ui {
class StatementTab;
}

// The 收支 tab: the pop-ups that choose what the statement sums.
class StatementTab final : public PaneWidget<Ui::StatementTab> {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StatementTab)

public:
    explicit StatementTab(QWidget* parent = nullptr);
    ~StatementTab() override;
};
