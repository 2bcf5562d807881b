#pragma once

#include "accounts/SettingsPage.h"

#include <memory>

class QDialog;

namespace Ui {
class SetAccountsWindow;
class SettingsAccountsPage;
}  // namespace Ui

// The chart of accounts: names, initial amounts, hidden accounts, their order and memos,
// new accounts of each type and deleted ones (with their records).
class SettingsAccountsPage final : public SettingsPage {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SettingsAccountsPage)

public:
    SettingsAccountsPage(LedgerDocument& document, Dialogs& dialogs, QWidget* parent = nullptr);
    ~SettingsAccountsPage() override;

    void load() override;
    void showHint() override;
    void reloadAmounts() override;

    // A new account of the type at `typePosition` (1 to 4 for A, L, I, E).
    void SetAccounts_New(int typePosition);
    void SetAccounts_Delete();
    // The memo sheet of the selected account, and its 完成.
    void SetAccounts_Note();
    void SetAccounts_Done();

private:
    void setUpList();
    void setUpNewMenu();

    Dialogs& m_dialogs;
    std::unique_ptr<Ui::SettingsAccountsPage> m_ui;
    QDialog* SetAccountsWindow;
    std::unique_ptr<Ui::SetAccountsWindow> m_memoUi;
    std::unique_ptr<SettingsListModel> m_model;  // after the Ui: see prepareList()
};
