#pragma once

#include "accounts/SettingsPage.h"
#include "accounts/settings.h"

#include <memory>

class Clock;
class QDialog;

namespace Ui {
class SetDateWindow;
class SettingsDateScopesPage;
}  // namespace Ui

// The date scopes: their names, dates and order; new fixed scopes from a sheet, relative
// ones, separators and generated month and year scopes.
class SettingsDateScopesPage final : public SettingsPage {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SettingsDateScopesPage)

public:
    SettingsDateScopesPage(LedgerDocument& document, const Clock& clock, QWidget* parent = nullptr);
    ~SettingsDateScopesPage() override;

    void load() override;
    void showHint() override;

    // The sheet of a new fixed scope, with its 新增 and 取消.
    void SetDate_New();
    void SetDate_Add();
    void SetDate_Close();
    // The relative scope at `position` of its pop-up (0 is the pop-up's title).
    void SetDate_Add2(int position);
    // A separator.
    void SetDate_Add3();
    // The generated scopes at `position` of their pop-up (0 is the pop-up's title).
    void SetDate_Add4(int position);
    void SetDate_Delete();

private:
    void setUpList();
    SettingsListModel::Column dateColumn(const QString& key, const QString& title, ScopeDateField date);
    // Shows the scopes again with `row` selected, after a change.
    void showAdded(int row);

    const Clock& m_clock;
    std::unique_ptr<Ui::SettingsDateScopesPage> m_ui;
    QDialog* SetDateWindow;
    std::unique_ptr<Ui::SetDateWindow> m_sheetUi;
    std::unique_ptr<SettingsListModel> m_model;  // after the Ui: see prepareList()
};
