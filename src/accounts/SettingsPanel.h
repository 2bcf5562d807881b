#pragma once

#include "accounts/SettingsPage.h"
#include "accounts/amount_format.h"

#include <QObject>

#include <memory>

class Clock;
class Dialogs;
class LedgerDocument;
class QDialog;
class QWidget;
class SettingsAccountsPage;
class SettingsAmountFormatPage;
class SettingsBudgetsPage;
class SettingsDateScopesPage;
class SettingsNoteListsPage;

namespace Ui {
class SetWindow;
}  // namespace Ui

// The settings window: chart of accounts, date scopes, budgets, note lists and the amount
// format, a page each. Their changes go into the ledger at once; the main window follows
// when the window closes.
class SettingsPanel final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SettingsPanel)

public:
    SettingsPanel(QWidget* window, LedgerDocument& document, Dialogs& dialogs, const Clock& clock,
                  QObject* parent = nullptr);
    ~SettingsPanel() override;

    QDialog* setWindow() const { return SetWindow; }
    bool isOpen() const;
    // Opens on the last tab, with every change flag cleared; `format` is the main window's.
    void Main_OpenSet(const AmountFormat& format);
    // Opens on one tab ("datescope", "note"); only the overall flag is cleared.
    void openSettingsOn(const QString& tab, const AmountFormat& format);
    // Chooses the account whose note list the note tab shows.
    void showNotesOf(const QString& account);
    // The ledger changed under the panel (another ledger was opened).
    void ledgerReplaced();

    bool settingEdited() const { return m_settingEdited; }
    bool settingEdited_Accounts() const { return m_settingEdited_Accounts; }
    bool settingEdited_DateScope() const { return m_settingEdited_DateScope; }

    void Set_Done();
    // The pages' handlers, by the names their controls have.
    void SetAccounts_New(int typePosition);
    void SetAccounts_Delete();
    void SetAccounts_Note();
    void SetAccounts_Done();
    void SetDate_New();
    void SetDate_Add();
    void SetDate_Close();
    void SetDate_Add2(int position);
    void SetDate_Add3();
    void SetDate_Add4(int position);
    void SetDate_Delete();
    void SetBudget_DateScope();
    void reloadBudgetAccounts();
    void SetBudget_New(const QString& title);
    void SetBudget_Delete();
    void SetBudget_Import(int position);
    void SetNote_Account();
    void SetNote_New();
    void SetNote_Delete();
    void SetAmount();

signals:
    // "完成": the panel closed after changes; the flags tell what changed.
    void applied(bool accounts, bool dateScopes);

private:
    void addPage(SettingsPage* page);
    void orderTabFocus();
    SettingsPage* currentPage() const;
    void settingsTabChanged(int index);
    void endSettingsEditing();
    void setSettingsStatus(const QString& text);
    void showRefusal(const QString& text);
    void pageChanged(SettingsPage::Change change);
    void amountFormatChanged(const AmountFormat& format);

    bool m_settingEdited = false;
    bool m_settingEdited_Accounts = false;
    bool m_settingEdited_DateScope = false;
    bool m_refusalShown = false;  // the status line shows why an edit was refused

    QDialog* SetWindow;
    std::unique_ptr<Ui::SetWindow> m_ui;
    SettingsAccountsPage* m_accountsPage;
    SettingsDateScopesPage* m_dateScopesPage;
    SettingsBudgetsPage* m_budgetsPage;
    SettingsNoteListsPage* m_noteListsPage;
    SettingsAmountFormatPage* m_amountFormatPage;
    QList<SettingsPage*> m_pages;  // in the order of their tabs
};
