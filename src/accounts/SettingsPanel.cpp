/*
 * Hosts the settings pages as tabs of one dialog and gathers what they report. Opening hands each
 * page the amount format and loads it, then shows the current tab; while the dialog is open, page
 * signals update the status line and the change flags. Closing by 完成 or by rejecting the dialog
 * ends in Set_Done(), which emits applied() if something was edited. There is no undo on
 * rejection, because the pages have already written to the ledger. m_pages must stay in tab order,
 * since tab indexes are used directly as positions in it.
 */
#include "SettingsPanel.h"

#include "accounts/SettingsAccountsPage.h"
#include "accounts/SettingsAmountFormatPage.h"
#include "accounts/SettingsBudgetsPage.h"
#include "accounts/SettingsDateScopesPage.h"
#include "accounts/SettingsNoteListsPage.h"
#include "ui_SetWindow.h"

SettingsPanel::SettingsPanel(QWidget* window, LedgerDocument& document, Dialogs& dialogs, const Clock& clock,
                             QObject* parent)
    : QObject(parent)
{
    SetWindow = new QDialog(window);
    m_ui = std::make_unique<Ui::SetWindow>();
    m_ui->setupUi(SetWindow);
    // The pages are created without a parent; adding them as tabs hands them to the tab widget,
    // which deletes them with the dialog.
    m_accountsPage = new SettingsAccountsPage(document, dialogs);
    m_dateScopesPage = new SettingsDateScopesPage(document, clock);
    m_budgetsPage = new SettingsBudgetsPage(document);
    m_noteListsPage = new SettingsNoteListsPage(document, dialogs);
    m_amountFormatPage = new SettingsAmountFormatPage(document);
    for (SettingsPage* page : std::initializer_list<SettingsPage*>{m_accountsPage, m_dateScopesPage, m_budgetsPage,
                                                                   m_noteListsPage, m_amountFormatPage})
        addPage(page);
    orderTabFocus();
    connect(m_amountFormatPage, &SettingsAmountFormatPage::amountFormatChanged, this,
            &SettingsPanel::amountFormatChanged);
    // Connected after the pages are added: the first addTab() already emits currentChanged, at a
    // moment when m_pages is still empty and settingsTabChanged() would index past its end.
    connect(m_ui->Set_Tab, &QTabWidget::currentChanged, this, &SettingsPanel::settingsTabChanged);
    connect(m_ui->Set_Done, &QPushButton::clicked, this, &SettingsPanel::Set_Done);
    // Escape and the window's close button reject the dialog, and take the same way out as 完成.
    connect(SetWindow, &QDialog::rejected, this, &SettingsPanel::Set_Done);
    SetWindow->setWindowModality(Qt::WindowModal);
}

SettingsPanel::~SettingsPanel() = default;

void SettingsPanel::addPage(SettingsPage* page)
{
    // A page's tab is titled in its design, as the page's window title.
    m_ui->Set_Tab->addTab(page, page->windowTitle());
    m_pages.append(page);
    connect(page, &SettingsPage::statusChanged, this, &SettingsPanel::setSettingsStatus);
    connect(page, &SettingsPage::refused, this, &SettingsPanel::showRefusal);
    connect(page, &SettingsPage::changed, this, &SettingsPanel::pageChanged);
}

void SettingsPanel::orderTabFocus()
{
    // The pages joined the window's tab order as they were added, after 完成: Tab goes
    // through the pages' controls in the order of their tabs, then to 完成.
    QWidget* previous = nullptr;
    const auto follow = [&previous](QWidget* next) {
        if (previous)
            QWidget::setTabOrder(previous, next);
        previous = next;
    };
    for (SettingsPage* page : std::as_const(m_pages)) {
        // findChildren() also returns what lies in a page's own dialogs, such as the sheet for a
        // new date scope. Those belong to another window, and setTabOrder() can't link widgets
        // across windows.
        for (QWidget* control : page->findChildren<QWidget*>()) {
            if (control->window() == SetWindow && control->focusPolicy() != Qt::NoFocus)
                follow(control);
        }
    }
    follow(m_ui->Set_Done);
}

SettingsPage* SettingsPanel::currentPage() const
{
    return m_pages.at(m_ui->Set_Tab->currentIndex());
}

bool SettingsPanel::isOpen() const
{
    return SetWindow->isVisible();
}

void SettingsPanel::Main_OpenSet(const AmountFormat& format)
{
    // These two flags are cleared here and not in openSettingsOn(), so after opening on a single
    // tab they can still hold changes from an earlier opening.
    m_settingEdited_Accounts = false;
    m_settingEdited_DateScope = false;
    openSettingsOn(QString(), format);
}

void SettingsPanel::openSettingsOn(const QString& tab, const AmountFormat& format)
{
    m_settingEdited = false;
    for (int i = 0; i < m_pages.size(); ++i) {
        if (m_pages.at(i)->objectName() == tab)
            m_ui->Set_Tab->setCurrentIndex(i);
    }
    // The pages show the ledger as it is now, whichever tab opens.
    for (SettingsPage* page : std::as_const(m_pages)) {
        page->setAmountFormat(format);
        page->load();
    }
    // Called directly because setCurrentIndex() emits nothing when the tab was already current. It
    // also has to follow the loading, so that shown() works on freshly loaded pages.
    settingsTabChanged(m_ui->Set_Tab->currentIndex());
    SetWindow->open();
}

void SettingsPanel::showNotesOf(const QString& account)
{
    m_noteListsPage->showNotesOf(account);
}

void SettingsPanel::ledgerReplaced()
{
    // Leaving the tab runs settingsTabChanged(), which shows the first page. A page without a
    // chosen item stays in front.
    if (currentPage()->showsChosenItem())
        m_ui->Set_Tab->setCurrentIndex(0);
}

void SettingsPanel::settingsTabChanged(int index)
{
    setSettingsStatus(QString());
    m_refusalShown = false;
    // Editors on every page are closed, so text typed on the tab being left reaches the ledger
    // before the new page shows it.
    endSettingsEditing();
    m_pages.at(index)->shown();
}

void SettingsPanel::endSettingsEditing()
{
    for (SettingsPage* page : std::as_const(m_pages))
        page->endEditing();
}

void SettingsPanel::setSettingsStatus(const QString& text)
{
    m_ui->Set_StateLine->setText(text);
}

void SettingsPanel::showRefusal(const QString& text)
{
    setSettingsStatus(text);
    // Marks the text as a refusal, so that pageChanged() knows to replace it after a later
    // successful change.
    m_refusalShown = true;
}

void SettingsPanel::pageChanged(SettingsPage::Change change)
{
    m_settingEdited = true;
    // Changes to notes and the like count as edits, but leave a refusal on the status line and the
    // two specific flags alone.
    if (change == SettingsPage::Change::Other)
        return;
    // A change of the accounts or scopes that went through answers an earlier refusal on the
    // status line.
    if (m_refusalShown) {
        m_refusalShown = false;
        currentPage()->showHint();
    }
    // The flags add up: an account change followed by a scope change leaves both true.
    m_settingEdited_Accounts = m_settingEdited_Accounts || change == SettingsPage::Change::Accounts;
    m_settingEdited_DateScope = m_settingEdited_DateScope || change == SettingsPage::Change::DateScopes;
}

void SettingsPanel::amountFormatChanged(const AmountFormat& format)
{
    // The lists follow the switches at once; the main window when the panel closes.
    for (SettingsPage* page : std::as_const(m_pages)) {
        // The format goes in before the reload, which would otherwise draw the amounts in the old
        // one.
        page->setAmountFormat(format);
        page->reloadAmounts();
    }
}

void SettingsPanel::Set_Done()
{
    // Ending the edits can itself write a change and set m_settingEdited, so the flag is read
    // afterwards.
    endSettingsEditing();
    const bool edited = m_settingEdited;
    // When the dialog was rejected it is already hidden, and there is nothing left to close.
    if (SetWindow->isVisible()) {
        // Keeps the dialog's own finished and accepted signals from going out; listeners hear of
        // the closing through applied(), if there were edits.
        const QSignalBlocker blocker(SetWindow);
        SetWindow->accept();
    }
    if (edited)
        emit applied(m_settingEdited_Accounts, m_settingEdited_DateScope);
}

// From here on the handlers forward to the page that owns the control. Results come back through
// the pages' signals, so a change made this way sets the flags just as a click does.
void SettingsPanel::SetAccounts_New(int typePosition)
{
    m_accountsPage->SetAccounts_New(typePosition);
}

void SettingsPanel::SetAccounts_Delete()
{
    m_accountsPage->SetAccounts_Delete();
}

void SettingsPanel::SetAccounts_Note()
{
    m_accountsPage->SetAccounts_Note();
}

void SettingsPanel::SetAccounts_Done()
{
    m_accountsPage->SetAccounts_Done();
}

void SettingsPanel::SetDate_New()
{
    m_dateScopesPage->SetDate_New();
}

// Uses whatever the sheet's fields hold. SetDate_New() is what resets them, so call it first for a
// fresh scope.
void SettingsPanel::SetDate_Add()
{
    m_dateScopesPage->SetDate_Add();
}

void SettingsPanel::SetDate_Close()
{
    m_dateScopesPage->SetDate_Close();
}

// Position 0 is the pop-up's title and adds nothing.
void SettingsPanel::SetDate_Add2(int position)
{
    m_dateScopesPage->SetDate_Add2(position);
}

void SettingsPanel::SetDate_Add3()
{
    m_dateScopesPage->SetDate_Add3();
}

void SettingsPanel::SetDate_Add4(int position)
{
    m_dateScopesPage->SetDate_Add4(position);
}

void SettingsPanel::SetDate_Delete()
{
    m_dateScopesPage->SetDate_Delete();
}

void SettingsPanel::SetBudget_DateScope()
{
    m_budgetsPage->SetBudget_DateScope();
}

void SettingsPanel::reloadBudgetAccounts()
{
    m_budgetsPage->reloadBudgetAccounts();
}

void SettingsPanel::SetBudget_New(const QString& title)
{
    m_budgetsPage->SetBudget_New(title);
}

void SettingsPanel::SetBudget_Delete()
{
    m_budgetsPage->SetBudget_Delete();
}

void SettingsPanel::SetBudget_Import(int position)
{
    m_budgetsPage->SetBudget_Import(position);
}

// Reloads the notes for the account the pop-up shows now; showNotesOf() is the call that also
// changes the choice.
void SettingsPanel::SetNote_Account()
{
    m_noteListsPage->SetNote_Account();
}

void SettingsPanel::SetNote_New()
{
    m_noteListsPage->SetNote_New();
}

void SettingsPanel::SetNote_Delete()
{
    m_noteListsPage->SetNote_Delete();
}

void SettingsPanel::SetAmount()
{
    m_amountFormatPage->SetAmount();
}
