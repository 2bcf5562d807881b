#pragma once

#include "accounts/SettingsPage.h"

#include <memory>

struct Account;

namespace Ui {
class SettingsNoteListsPage;
}  // namespace Ui

// The note list of the account chosen in the page's pop-up: the texts the entry form offers
// for a line item (first line) and its remark (second line), their order, new and deleted ones.
class SettingsNoteListsPage final : public SettingsPage {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SettingsNoteListsPage)

public:
    SettingsNoteListsPage(LedgerDocument& document, Dialogs& dialogs, QWidget* parent = nullptr);
    ~SettingsNoteListsPage() override;

    void shown() override;
    bool showsChosenItem() const override { return true; }

    // Chooses the account whose note list the page shows.
    void showNotesOf(const QString& account);

    void SetNote_Account();
    void SetNote_New();
    void SetNote_Delete();

private:
    void setUpList();
    int noteAccountRow() const;
    const Account* noteAccount() const;

    Dialogs& m_dialogs;
    std::unique_ptr<Ui::SettingsNoteListsPage> m_ui;
    std::unique_ptr<SettingsListModel> m_model;  // after the Ui: see prepareList()
};
