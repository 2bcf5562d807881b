#pragma once

#include "ui/PaneWidget.h"

namespace Ui {
class EntryFormPane;
}

// The 編輯 tab: the entry form that adds, changes and deletes records.
class EntryFormPane final : public PaneWidget<Ui::EntryFormPane> {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EntryFormPane)

public:
    explicit EntryFormPane(QWidget* parent = nullptr);
    ~EntryFormPane() override;
};
