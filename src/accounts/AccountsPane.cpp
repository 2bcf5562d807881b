/*
 * Builds the accounts pane on PaneWidget and hands out two widgets of its generated form.
 */
#include "AccountsPane.h"

#include "ui_AccountsPane.h"

AccountsPane::AccountsPane(QWidget* parent) : PaneWidget(parent) {}

AccountsPane::~AccountsPane() = default;

KVSplitView* AccountsPane::splitView() const
{
    return ui().Main_SplitView;
}

QWidget* AccountsPane::bottomBar() const
{
    return ui().Main_AdditionalBar;
}
