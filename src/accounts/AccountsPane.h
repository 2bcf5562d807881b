#pragma once

#include "ui/PaneWidget.h"

class KVSplitView;

namespace Ui {
class AccountsPane;
}

// The accounts pane: the accounts list with its balances, the type totals and net figures below it,
// and the bottom bar with the number of accounts and the divider's handle.
class AccountsPane final : public PaneWidget<Ui::AccountsPane> {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AccountsPane)

public:
    explicit AccountsPane(QWidget* parent = nullptr);
    ~AccountsPane() override;

    // The handle that drags the divider, and the bottom bar it sits in.
    KVSplitView* splitView() const;
    QWidget* bottomBar() const;
};
