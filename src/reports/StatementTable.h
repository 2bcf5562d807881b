#pragma once

#include "ui/PaneWidget.h"

namespace Ui {
class StatementTable;
}

// The statement's rows, shown above the tabs while the 收支 tab is in front.
class StatementTable final : public PaneWidget<Ui::StatementTable> {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StatementTable)

public:
    explicit StatementTable(QWidget* parent = nullptr);
    ~StatementTable() override;
};
