#pragma once

#include "ui/PaneWidget.h"

namespace Ui {
class RecordListPane;
}

// The record list of the chosen account and its state line.
class RecordListPane final : public PaneWidget<Ui::RecordListPane> {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RecordListPane)

public:
    explicit RecordListPane(QWidget* parent = nullptr);
    ~RecordListPane() override;
};
