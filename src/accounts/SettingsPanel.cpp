#include "SettingsPanel.h"

#include "accounts/SettingsAccountsPage.h"
#include "accounts/SettingsDateScopesPage.h"

#include "accounts/balances.h"
#include "ledger/LedgerDocument.h"
#include "ledger/clock.h"
#include "shell/Dialogs.h"
#include "ui/NoteListDelegate.h"
#include "ui/display_text.h"
#include "ui/popups.h"
#include "ui_SetWindow.h"

#include <QHeaderView>
#include <QMenu>

namespace {

using Column = SettingsListModel::Column;

QIcon typeIcon(const QString& fullName)
{
    static const char16_t* const kImages[] = {u"type1", u"type2", u"type3", u"type4"};
    const int type = typeIndex(fullName);
    return type < 0 ? QIcon() : QIcon(QStringLiteral(":/images/%1.svg").arg(QString::fromUtf16(kImages[type])));
}

void prepareList(QTableView* list, SettingsListModel* model)
{
    list->setModel(model);
    list->verticalHeader()->hide();
    list->horizontalHeader()->setStretchLastSection(true);
    list->setDragEnabled(true);
    list->setAcceptDrops(true);
    list->setDropIndicatorShown(true);
    list->setDragDropMode(QAbstractItemView::InternalMove);
    list->setDragDropOverwriteMode(false);
    list->setDefaultDropAction(Qt::MoveAction);
}

}  // namespace

SettingsPanel::SettingsPanel(QWidget* window, LedgerDocument& document, Dialogs& dialogs, const Clock& clock,
                             QObject* parent)
    : QObject(parent), m_document(document), m_dialogs(dialogs), m_clock(clock)
{
    SetWindow = new QDialog(window);
    m_ui = std::make_unique<Ui::SetWindow>();
    m_ui->setupUi(SetWindow);
    m_accountsPage = new SettingsAccountsPage(m_document, m_dialogs);
    addPage(0, m_accountsPage);
    m_dateScopesPage = new SettingsDateScopesPage(m_document, m_clock);
    addPage(1, m_dateScopesPage);
    m_ui->Set_Tab->setCurrentIndex(0);
    orderTabFocus();
    setUpBudgetList();
    setUpNoteList();
    connectControls();
}

SettingsPanel::~SettingsPanel()
{
    // The lists ask the panel's own pop-ups which rows they have: take their models away
    // before the panel's widgets go.
    for (QTableView* list : {m_ui->TableView_Budget, m_ui->TableView_Note})
        list->setModel(nullptr);
}

bool SettingsPanel::isOpen() const
{
    return SetWindow->isVisible();
}

SettingsListModel::Column SettingsPanel::amountColumn(const QString& title, std::function<double(int)> value,
                                                      std::function<void(int, double)> set)
{
    // Shown and typed in the panel's own amount format, which follows its switches at once.
    return {QStringLiteral("Amount"), title,
            [this, value](int r, int role) -> QVariant {
                if (role == Qt::DisplayRole)
                    return m_settingsFormat.text(value(r));
                if (role == Qt::EditRole)
                    return m_settingsFormat.inputText(value(r));
                if (role == Qt::TextAlignmentRole)
                    return int(Qt::AlignRight | Qt::AlignVCenter);
                return {};
            },
            [this, set](int r, const QVariant& v) {
                const std::optional<double> amount = m_settingsFormat.parse(v.toString());
                if (!amount)
                    return false;
                set(r, *amount);
                return true;
            },
            false};
}

void SettingsPanel::orderTabFocus()
{
    // A page joins the window's tab order where it is added, after 完成: Tab goes through
    // the tabs' controls in the order the tabs show, then to 完成.
    QWidget* previous = nullptr;
    const auto follow = [&previous](QWidget* next) {
        if (previous)
            QWidget::setTabOrder(previous, next);
        previous = next;
    };
    for (int i = 0; i < m_ui->Set_Tab->count(); ++i) {
        for (QWidget* control : m_ui->Set_Tab->widget(i)->findChildren<QWidget*>()) {
            if (control->window() == SetWindow && control->focusPolicy() != Qt::NoFocus)
                follow(control);
        }
    }
    follow(m_ui->Set_Done);
}

void SettingsPanel::addPage(int index, SettingsPage* page)
{
    m_ui->Set_Tab->insertTab(index, page, page->windowTitle());
    m_pages.append(page);
    connect(page, &SettingsPage::statusChanged, this, &SettingsPanel::setSettingsStatus);
    connect(page, &SettingsPage::refused, this, &SettingsPanel::showRefusal);
    connect(page, &SettingsPage::changed, this, &SettingsPanel::pageChanged);
}

void SettingsPanel::setUpBudgetList()
{
    // The budgets of the scope chosen in the tab.
    m_budgetModel = new SettingsListModel(
        [this] {
            const DateScope* scope = budgetScope();
            return scope && scope->budget ? int(scope->budget->size()) : 0;
        },
        {Column{QStringLiteral("Account"), QStringLiteral("科目"),
                [this](int r, int role) -> QVariant {
                    const BudgetEntry& entry = budgetScope()->budget->at(r);
                    if (role == Qt::DisplayRole || role == Qt::EditRole)
                        return entry.account;
                    if (role == Qt::DecorationRole)
                        return typeIcon(entry.account);
                    return {};
                },
                [this](int r, const QVariant& v) {
                    m_document.setBudgetAccount(budgetScopeRow(), r, v.toString());
                    reloadBudgetAccounts();
                    m_settingEdited = true;
                    return true;
                },
                false},
         amountColumn(
             QStringLiteral("預算"), [this](int r) { return budgetScope()->budget->at(r).amount; },
             [this](int r, double amount) {
                 m_document.setBudgetAmount(budgetScopeRow(), r, amount);
                 reloadBudgetAccounts();
                 m_settingEdited = true;
             })},
        this);
    m_budgetModel->setMoved([this](int from, int to) {
        if (budgetScope() && m_document.moveBudget(budgetScopeRow(), from, to))
            m_settingEdited = true;
    });
    prepareList(m_ui->TableView_Budget, m_budgetModel);
}

void SettingsPanel::setUpNoteList()
{
    // The note list of the account chosen in the tab.
    m_noteModel = new SettingsListModel(
        [this] {
            const Account* account = noteAccount();
            return account && account->notes ? int(account->notes->size()) : 0;
        },
        {Column{QStringLiteral("Note"), QStringLiteral("明細"),
                [this](int r, int role) -> QVariant {
                    if (role == Qt::DisplayRole || role == Qt::EditRole)
                        return noteAccount()->notes->at(r).note;
                    return {};
                },
                [this](int r, const QVariant& v) {
                    m_document.setNoteText(noteAccountRow(), r, v.toString());
                    m_settingEdited = true;
                    return true;
                },
                false}},
        this);
    m_noteModel->setMoved([this](int from, int to) {
        if (noteAccount() && m_document.moveNote(noteAccountRow(), from, to))
            m_settingEdited = true;
    });
    prepareList(m_ui->TableView_Note, m_noteModel);
    m_ui->TableView_Note->setItemDelegate(new NoteListDelegate(m_ui->TableView_Note));
}

void SettingsPanel::connectControls()
{
    m_ui->SetBudget_New->setMenu(new QMenu(m_ui->SetBudget_New));
    m_ui->SetBudget_New->menu()->setToolTipsVisible(true);  // the full name of an account shown cut
    connect(m_ui->SetBudget_DateScope, &QComboBox::activated, this, &SettingsPanel::SetBudget_DateScope);
    connect(m_ui->SetBudget_Import, &QComboBox::activated, this, &SettingsPanel::SetBudget_Import);
    connect(m_ui->SetBudget_Delete, &QPushButton::clicked, this, &SettingsPanel::SetBudget_Delete);
    connect(m_ui->SetNote_Account, &QComboBox::activated, this, &SettingsPanel::SetNote_Account);
    connect(m_ui->SetNote_New, &QPushButton::clicked, this, &SettingsPanel::SetNote_New);
    connect(m_ui->SetNote_Delete, &QPushButton::clicked, this, &SettingsPanel::SetNote_Delete);
    for (QCheckBox* format : {m_ui->SetAmount_Format1, m_ui->SetAmount_Format2, m_ui->SetAmount_Format3})
        connect(format, &QCheckBox::clicked, this, &SettingsPanel::SetAmount);
    connect(m_ui->Set_Tab, &QTabWidget::currentChanged, this, &SettingsPanel::settingsTabChanged);
    connect(m_ui->Set_Done, &QPushButton::clicked, this, &SettingsPanel::Set_Done);
    connect(SetWindow, &QDialog::rejected, this, &SettingsPanel::Set_Done);
    SetWindow->setWindowModality(Qt::WindowModal);
}

void SettingsPanel::setSettingsStatus(const QString& text)
{
    m_ui->Set_StateLine->setText(text);
}

void SettingsPanel::pageChanged(SettingsPage::Change change)
{
    if (change == SettingsPage::Change::Other)
        m_settingEdited = true;
    else
        markSettings(change == SettingsPage::Change::Accounts, change == SettingsPage::Change::DateScopes);
}

void SettingsPanel::markSettings(bool accounts, bool dateScopes)
{
    // A change that went through answers an earlier refusal on the status line.
    if (m_refusalShown) {
        m_refusalShown = false;
        showTabHint();
    }
    m_settingEdited = true;
    m_settingEdited_Accounts = m_settingEdited_Accounts || accounts;
    m_settingEdited_DateScope = m_settingEdited_DateScope || dateScopes;
}

void SettingsPanel::endSettingsEditing()
{
    // An open cell editor hands its text over when it loses the focus.
    for (SettingsPage* page : std::as_const(m_pages))
        page->endEditing();
    for (QTableView* list : {m_ui->TableView_Budget, m_ui->TableView_Note}) {
        if (QWidget* editor = list->focusWidget(); editor && editor != list)
            editor->clearFocus();
    }
}

int SettingsPanel::selectedSettingsRow(QTableView* list) const
{
    const QModelIndexList rows = list->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void SettingsPanel::selectSettingsRow(QTableView* list, int row)
{
    if (row < 0 || row >= list->model()->rowCount())
        return;
    list->selectRow(row);
    list->scrollTo(list->model()->index(row, 0));
}

void SettingsPanel::showSwitches()
{
    const std::array<qint64, 3> switches = m_document.amountFormatSwitches();
    m_ui->SetAmount_Format1->setChecked(switches[0] != 0);
    m_ui->SetAmount_Format2->setChecked(switches[1] != 0);
    m_ui->SetAmount_Format3->setChecked(switches[2] != 0);
}

void SettingsPanel::Main_OpenSet(const AmountFormat& format)
{
    m_settingEdited_Accounts = false;
    m_settingEdited_DateScope = false;
    openSettingsOn(QString(), format);
}

void SettingsPanel::openSettingsOn(const QString& tab, const AmountFormat& format)
{
    m_settingEdited = false;
    for (int i = 0; i < m_ui->Set_Tab->count(); ++i) {
        if (m_ui->Set_Tab->widget(i)->objectName() == tab)
            m_ui->Set_Tab->setCurrentIndex(i);
    }
    // The lists show the ledger as it is now, whichever tab opens.
    showSwitches();
    m_settingsFormat = format;
    for (SettingsPage* page : std::as_const(m_pages)) {
        page->setAmountFormat(format);
        page->load();
    }
    settingsTabChanged(m_ui->Set_Tab->currentIndex());
    SetWindow->open();
}

void SettingsPanel::showNotesOf(const QString& account)
{
    selectTitle(m_ui->SetNote_Account, account);
    SetNote_Account();
}

void SettingsPanel::ledgerReplaced()
{
    const QString tab = m_ui->Set_Tab->currentWidget()->objectName();
    if (tab == u"budget" || tab == u"note")
        m_ui->Set_Tab->setCurrentIndex(0);
}

void SettingsPanel::showRefusal(const QString& text)
{
    setSettingsStatus(text);
    m_refusalShown = true;
}

void SettingsPanel::showTabHint()
{
    if (auto* page = qobject_cast<SettingsPage*>(m_ui->Set_Tab->currentWidget())) {
        page->showHint();
        return;
    }
    const QString tab = m_ui->Set_Tab->currentWidget()->objectName();
    if (tab == u"budget")
        reloadBudgetAccounts();
    else
        setSettingsStatus(QString());
}

void SettingsPanel::settingsTabChanged(int index)
{
    setSettingsStatus(QString());
    m_refusalShown = false;
    endSettingsEditing();
    if (auto* page = qobject_cast<SettingsPage*>(m_ui->Set_Tab->widget(index))) {
        page->shown();
        return;
    }
    const QString tab = m_ui->Set_Tab->widget(index)->objectName();
    if (tab == u"budget") {
        QComboBox* scopes = m_ui->SetBudget_DateScope;
        QComboBox* import = m_ui->SetBudget_Import;
        const int chosen = scopes->currentIndex();
        scopes->clear();
        import->clear();
        import->addItem(QStringLiteral("從其他日期範圍匯入"));
        const QIcon calendar(QStringLiteral(":/images/calendar.svg"));
        for (const DateScope& scope : m_document.dateScopes()) {
            for (QComboBox* popup : {scopes, import}) {
                if (scope.kind() == DateScope::Kind::Separator)
                    popup->insertSeparator(popup->count());
                else
                    addTitle(popup, calendar, scope.name);
            }
        }
        if (chosen >= 0 && chosen < scopes->count())
            scopes->setCurrentIndex(chosen);
        m_budgetModel->reload();
        reloadBudgetAccounts();
    } else if (tab == u"note") {
        QComboBox* accounts = m_ui->SetNote_Account;
        const int chosen = accounts->currentIndex();
        accounts->clear();
        for (const Account& account : m_document.accounts())
            addTitle(accounts, typeIcon(account.type), account.fullName());
        if (chosen >= 0 && chosen < accounts->count())
            accounts->setCurrentIndex(chosen);
        m_noteModel->reload();
    }
}

void SettingsPanel::Set_Done()
{
    endSettingsEditing();
    const bool edited = m_settingEdited;
    if (SetWindow->isVisible()) {
        const QSignalBlocker blocker(SetWindow);
        SetWindow->accept();
    }
    if (edited)
        emit applied(m_settingEdited_Accounts, m_settingEdited_DateScope);
}

// The chart of accounts.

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

// Date scopes.

void SettingsPanel::SetDate_New()
{
    m_dateScopesPage->SetDate_New();
}

void SettingsPanel::SetDate_Add()
{
    m_dateScopesPage->SetDate_Add();
}

void SettingsPanel::SetDate_Close()
{
    m_dateScopesPage->SetDate_Close();
}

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

// Budgets.

int SettingsPanel::budgetScopeRow() const
{
    const int position = m_ui->SetBudget_DateScope->currentIndex();
    return position >= 0 && position < m_document.dateScopes().size() ? position : -1;
}

const DateScope* SettingsPanel::budgetScope() const
{
    const int row = budgetScopeRow();
    return row < 0 ? nullptr : &m_document.dateScopes().at(row);
}

void SettingsPanel::SetBudget_DateScope()
{
    m_budgetModel->reload();
    reloadBudgetAccounts();
}

void SettingsPanel::reloadBudgetAccounts()
{
    if (m_document.dateScopes().isEmpty())
        return;
    const DateScope* scope = budgetScope();
    const QList<BudgetEntry> budget = scope && scope->budget ? *scope->budget : QList<BudgetEntry>();
    QMenu* menu = m_ui->SetBudget_New->menu();
    menu->clear();
    for (const BudgetMenuItem& item : budgetMenu(m_document.accounts(), budget)) {
        if (item.separator) {
            menu->addSeparator();
            continue;
        }
        const QIcon icon = item.image.isEmpty() ? QIcon() : QIcon(QStringLiteral(":/images/%1.svg").arg(item.image));
        if (item.title.isEmpty())
            continue;  // the pull-down's own title, which a menu does not show
        QAction* action = menu->addAction(icon, displayText(item.title, DisplayLength::Title));
        if (isCutForDisplay(item.title, DisplayLength::Title))
            action->setToolTip(displayText(item.title, DisplayLength::ToolTip));
        const QString title = item.title;
        connect(action, &QAction::triggered, this, [this, title] { SetBudget_New(title); });
    }
    setSettingsStatus(budgetSums(budget, m_settingsFormat));
}

void SettingsPanel::SetBudget_New(const QString& title)
{
    const int scope = budgetScopeRow();
    if (scope < 0 || title == u"-")
        return;
    const int added = m_document.addBudget(scope, title);
    m_budgetModel->reload();
    selectSettingsRow(m_ui->TableView_Budget, added);
    reloadBudgetAccounts();
    m_settingEdited = true;
}

void SettingsPanel::SetBudget_Delete()
{
    endSettingsEditing();
    const DateScope* scope = budgetScope();
    if (!scope)
        return;
    const int row = selectedSettingsRow(m_ui->TableView_Budget);
    if (scope->budget && row < 0)
        return;
    if (scope->budget && row < scope->budget->size()) {
        m_document.removeBudget(budgetScopeRow(), row);
        m_budgetModel->reload();
        reloadBudgetAccounts();
    }
    m_settingEdited = true;
}

void SettingsPanel::SetBudget_Import(int position)
{
    endSettingsEditing();
    m_ui->SetBudget_Import->setCurrentIndex(0);
    const int scope = budgetScopeRow();
    const int source = position - 1;
    if (scope < 0 || source < 0 || source >= m_document.dateScopes().size())
        return;
    m_document.importBudget(scope, source);
    m_budgetModel->reload();
    reloadBudgetAccounts();
    m_settingEdited = true;
}

// Note lists.

int SettingsPanel::noteAccountRow() const
{
    const int position = m_ui->SetNote_Account->currentIndex();
    return position >= 0 && position < m_document.accounts().size() ? position : -1;
}

const Account* SettingsPanel::noteAccount() const
{
    const int row = noteAccountRow();
    return row < 0 ? nullptr : &m_document.accounts().at(row);
}

void SettingsPanel::SetNote_Account()
{
    endSettingsEditing();
    m_noteModel->reload();
}

void SettingsPanel::SetNote_New()
{
    endSettingsEditing();
    const int account = noteAccountRow();
    if (account < 0)
        return;
    const int added = m_document.addNote(account, QStringLiteral("新明細"));
    m_noteModel->reload();
    selectSettingsRow(m_ui->TableView_Note, added);
    m_settingEdited = true;
}

void SettingsPanel::SetNote_Delete()
{
    endSettingsEditing();
    const Account* account = noteAccount();
    if (!account)
        return;
    const int answer = m_dialogs.alert(
        SetWindow,
        {QStringLiteral("確定要刪除這個明細嗎？"), QString(), {QStringLiteral("刪除"), QStringLiteral("取消")}});
    if (answer != 0)
        return;
    const int row = selectedSettingsRow(m_ui->TableView_Note);
    if (account->notes && row < 0)
        return;
    if (account->notes && row < account->notes->size()) {
        m_document.removeNote(noteAccountRow(), row);
        m_noteModel->reload();
    }
    m_settingEdited = true;
}

// The amount format.

void SettingsPanel::SetAmount()
{
    const std::array<qint64, 3> switches = {m_ui->SetAmount_Format1->isChecked() ? 1 : 0,
                                            m_ui->SetAmount_Format2->isChecked() ? 1 : 0,
                                            m_ui->SetAmount_Format3->isChecked() ? 1 : 0};
    m_document.setAmountFormatSwitches(switches);
    m_settingsFormat = AmountFormat(switches[0] != 0, switches[1] != 0, switches[2] != 0);
    for (SettingsPage* page : std::as_const(m_pages)) {
        page->setAmountFormat(m_settingsFormat);
        page->reloadAmounts();
    }
    m_budgetModel->reload();
    m_settingEdited = true;
}
