#pragma once

#include "accounts/SettingsPage.h"

#include <memory>

struct DateScope;

namespace Ui {
class SettingsBudgetsPage;
}  // namespace Ui

// The budgets of the date scope chosen in the page's pop-up: new entries from a menu of the
// names without one, amounts, order, deletion and the budgets of another scope imported.
// The status line shows the sums of income and expense budgets.
class SettingsBudgetsPage final : public SettingsPage {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SettingsBudgetsPage)

public:
    explicit SettingsBudgetsPage(LedgerDocument& document, QWidget* parent = nullptr);
    ~SettingsBudgetsPage() override;

    void shown() override;
    void showHint() override { reloadBudgetAccounts(); }
    void reloadAmounts() override;
    bool showsChosenItem() const override { return true; }

    void SetBudget_DateScope();
    // The 新增預算 menu, of the names that have no budget in the chosen scope yet, and the sums.
    void reloadBudgetAccounts();
    void SetBudget_New(const QString& title);
    void SetBudget_Delete();
    // Imports the budgets of the scope at `position` of the import pop-up (0 is its title).
    void SetBudget_Import(int position);

private:
    void setUpList();
    int budgetScopeRow() const;
    const DateScope* budgetScope() const;

    std::unique_ptr<Ui::SettingsBudgetsPage> m_ui;
    std::unique_ptr<SettingsListModel> m_model;  // after the Ui: see prepareList()
};
