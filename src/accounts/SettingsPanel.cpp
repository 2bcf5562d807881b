#include "SettingsPanel.h"

#include "accounts/balances.h"
#include "ledger/LedgerDocument.h"
#include "ledger/clock.h"
#include "shell/Dialogs.h"
#include "ui/NoteListDelegate.h"
#include "ui/display_text.h"
#include "ui/popups.h"
#include "ui_SetAccountsWindow.h"
#include "ui_SetDateWindow.h"
#include "ui_SetWindow.h"

#include <QHeaderView>
#include <QMenu>

namespace {

using Column = SettingsListModel::Column;

const QString kDatePattern = QStringLiteral("yyyy/MM/dd");

QIcon typeIcon(const QString& fullName)
{
    static const char16_t* const kImages[] = {u"type1", u"type2", u"type3", u"type4"};
    const int type = typeIndex(fullName);
    return type < 0 ? QIcon() : QIcon(QStringLiteral(":/images/%1.svg").arg(QString::fromUtf16(kImages[type])));
}

QVariant dateCell(const std::optional<QDateTime>& date, int role)
{
    if (!date)
        return {};
    if (role == Qt::DisplayRole)
        return date->toLocalTime().toString(kDatePattern);
    if (role == Qt::EditRole)
        return date->toLocalTime();
    return {};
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
    setUi = std::make_unique<Ui::SetWindow>();
    setUi->setupUi(SetWindow);
    SetDateWindow = new QDialog(SetWindow);
    setDateUi = std::make_unique<Ui::SetDateWindow>();
    setDateUi->setupUi(SetDateWindow);
    SetAccountsWindow = new QDialog(SetWindow);
    setAccountsUi = std::make_unique<Ui::SetAccountsWindow>();
    setAccountsUi->setupUi(SetAccountsWindow);
    setUpAccountsList();
    setUpDateScopeList();
    setUpBudgetList();
    setUpNoteList();
    connectControls();
}

SettingsPanel::~SettingsPanel()
{
    // The lists ask the panel's own pop-ups which rows they have: take their models away
    // before the panel's widgets go.
    for (QTableView* list :
         {setUi->TableView_Accounts, setUi->TableView_DateScope, setUi->TableView_Budget, setUi->TableView_Note})
        list->setModel(nullptr);
}

bool SettingsPanel::isOpen() const
{
    return SetWindow->isVisible();
}

SettingsListModel::Column SettingsPanel::scopeDateColumn(const QString& key, const QString& title, ScopeDateField date)
{
    return {key, title, [this, date](int r, int role) { return dateCell(m_document.dateScopes().at(r).*date, role); },
            [this, key, date](int r, const QVariant& v) {
                if (!canEditScope(m_document.dateScopes().at(r), key, v) || !v.toDateTime().isValid())
                    return false;
                m_document.setDateScopeDate(r, date, v.toDateTime());
                markSettings(false, true);
                return true;
            },
            false};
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

void SettingsPanel::setUpAccountsList()
{
    const auto account = [this](int r) -> const Account& { return m_document.accounts().at(r); };
    m_accountsModel = new SettingsListModel(
        [this] { return int(m_document.accounts().size()); },
        {Column{QStringLiteral("TypeNote"),
                QStringLiteral("類別"),
                [account](int r, int role) -> QVariant {
                    return role == Qt::DisplayRole ? QVariant(account(r).typeNote.value_or(QString())) : QVariant();
                },
                {},
                false},
         Column{QStringLiteral("Name"), QStringLiteral("科目"),
                [account](int r, int role) -> QVariant {
                    if (role == Qt::DisplayRole || role == Qt::EditRole)
                        return account(r).name;
                    if (role == Qt::DecorationRole)
                        return typeIcon(account(r).type);
                    if (role == Qt::ToolTipRole)
                        return account(r).note1.value_or(QString());
                    return {};
                },
                [this](int r, const QVariant& v) {
                    const std::optional<QString> refused = m_document.renameAccount(r, v.toString());
                    if (refused) {
                        if (!refused->isEmpty())
                            showRefusal(*refused);
                        return false;
                    }
                    markSettings(true, false);
                    return true;
                },
                false},
         amountColumn(
             QStringLiteral("初始金額"), [account](int r) { return account(r).initialAmount(); },
             [this](int r, double amount) {
                 m_document.setAccountAmount(r, amount);
                 markSettings(true, false);
             }),
         Column{QStringLiteral("Hide"), QStringLiteral("隱藏"),
                [account](int r, int role) -> QVariant {
                    if (role == Qt::CheckStateRole)
                        return account(r).hide.isOn() ? Qt::Checked : Qt::Unchecked;
                    return {};
                },
                [this, account](int r, const QVariant& v) {
                    if (v.toBool() && !account(r).hide.isOn() && !canHideAnother(m_document.accounts())) {
                        showRefusal(QStringLiteral("不可把所有科目都設隱藏!"));
                        return false;
                    }
                    m_document.setAccountHidden(r, v.toBool());
                    markSettings(true, false);
                    return true;
                },
                true}},
        this);
    m_accountsModel->setMoved([this](int from, int to) {
        if (m_document.moveAccount(from, to))
            markSettings(true, false);
    });
    prepareList(setUi->TableView_Accounts, m_accountsModel);
}

void SettingsPanel::setUpDateScopeList()
{
    m_dateScopeModel = new SettingsListModel(
        [this] { return int(m_document.dateScopes().size()); },
        {Column{QStringLiteral("Name"), QStringLiteral("名稱"),
                [this](int r, int role) -> QVariant {
                    if (role == Qt::DisplayRole || role == Qt::EditRole)
                        return m_document.dateScopes().at(r).name;
                    return {};
                },
                [this](int r, const QVariant& v) {
                    if (!canEditScope(m_document.dateScopes().at(r), QStringLiteral("Name"), v))
                        return false;
                    m_document.setDateScopeName(r, v.toString());
                    markSettings(false, true);
                    return true;
                },
                false},
         scopeDateColumn(QStringLiteral("Date1"), QStringLiteral("開始"), &DateScope::date1),
         scopeDateColumn(QStringLiteral("Date2"), QStringLiteral("結束"), &DateScope::date2)},
        this);
    m_dateScopeModel->setMoved([this](int from, int to) {
        if (m_document.moveDateScope(from, to))
            markSettings(false, true);
    });
    prepareList(setUi->TableView_DateScope, m_dateScopeModel);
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
    prepareList(setUi->TableView_Budget, m_budgetModel);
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
    prepareList(setUi->TableView_Note, m_noteModel);
    setUi->TableView_Note->setItemDelegate(new NoteListDelegate(setUi->TableView_Note));
}

void SettingsPanel::connectControls()
{
    auto* newAccount = new QMenu(setUi->SetAccounts_New);
    static const char16_t* const kLabels[] = {u"資產(A)", u"負債(L)", u"收入(I)", u"支出(E)"};
    for (int p = 1; p <= 4; ++p) {
        const QString label = QString::fromUtf16(kLabels[p - 1]);
        QAction* item = newAccount->addAction(typeIcon(QString::fromUtf16(kTypePrefixes[p - 1])), label);
        connect(item, &QAction::triggered, this, [this, p] { SetAccounts_New(p); });
    }
    setUi->SetAccounts_New->setMenu(newAccount);
    setUi->SetBudget_New->setMenu(new QMenu(setUi->SetBudget_New));
    setUi->SetBudget_New->menu()->setToolTipsVisible(true);  // the full name of an account shown cut
    connect(setUi->SetAccounts_Delete, &QPushButton::clicked, this, &SettingsPanel::SetAccounts_Delete);
    connect(setUi->SetAccounts_Note, &QPushButton::clicked, this, &SettingsPanel::SetAccounts_Note);
    connect(setAccountsUi->SetAccounts_Done, &QPushButton::clicked, this, &SettingsPanel::SetAccounts_Done);
    connect(setUi->SetDate_New, &QPushButton::clicked, this, &SettingsPanel::SetDate_New);
    connect(setDateUi->SetDate_Add, &QPushButton::clicked, this, &SettingsPanel::SetDate_Add);
    connect(setDateUi->SetDate_Close, &QPushButton::clicked, this, &SettingsPanel::SetDate_Close);
    connect(setUi->SetDate_Add2, &QComboBox::activated, this, &SettingsPanel::SetDate_Add2);
    connect(setUi->SetDate_Add3, &QPushButton::clicked, this, &SettingsPanel::SetDate_Add3);
    connect(setUi->SetDate_Add4, &QComboBox::activated, this, &SettingsPanel::SetDate_Add4);
    connect(setUi->SetDate_Delete, &QPushButton::clicked, this, &SettingsPanel::SetDate_Delete);
    connect(setUi->SetBudget_DateScope, &QComboBox::activated, this, &SettingsPanel::SetBudget_DateScope);
    connect(setUi->SetBudget_Import, &QComboBox::activated, this, &SettingsPanel::SetBudget_Import);
    connect(setUi->SetBudget_Delete, &QPushButton::clicked, this, &SettingsPanel::SetBudget_Delete);
    connect(setUi->SetNote_Account, &QComboBox::activated, this, &SettingsPanel::SetNote_Account);
    connect(setUi->SetNote_New, &QPushButton::clicked, this, &SettingsPanel::SetNote_New);
    connect(setUi->SetNote_Delete, &QPushButton::clicked, this, &SettingsPanel::SetNote_Delete);
    for (QCheckBox* format : {setUi->SetAmount_Format1, setUi->SetAmount_Format2, setUi->SetAmount_Format3})
        connect(format, &QCheckBox::clicked, this, &SettingsPanel::SetAmount);
    connect(setUi->Set_Tab, &QTabWidget::currentChanged, this, &SettingsPanel::settingsTabChanged);
    connect(setUi->Set_Done, &QPushButton::clicked, this, &SettingsPanel::Set_Done);
    connect(SetWindow, &QDialog::rejected, this, &SettingsPanel::Set_Done);
    SetWindow->setWindowModality(Qt::WindowModal);
    SetDateWindow->setWindowModality(Qt::WindowModal);
    SetAccountsWindow->setWindowModality(Qt::WindowModal);
}

void SettingsPanel::setSettingsStatus(const QString& text)
{
    setUi->Set_StateLine->setText(text);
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
    for (QTableView* list :
         {setUi->TableView_Accounts, setUi->TableView_DateScope, setUi->TableView_Budget, setUi->TableView_Note}) {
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
    setUi->SetAmount_Format1->setChecked(switches[0] != 0);
    setUi->SetAmount_Format2->setChecked(switches[1] != 0);
    setUi->SetAmount_Format3->setChecked(switches[2] != 0);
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
    for (int i = 0; i < setUi->Set_Tab->count(); ++i) {
        if (setUi->Set_Tab->widget(i)->objectName() == tab)
            setUi->Set_Tab->setCurrentIndex(i);
    }
    // The lists show the ledger as it is now, whichever tab opens.
    showSwitches();
    m_settingsFormat = format;
    m_accountsModel->reload();
    m_dateScopeModel->reload();
    settingsTabChanged(setUi->Set_Tab->currentIndex());
    SetWindow->open();
}

void SettingsPanel::showNotesOf(const QString& account)
{
    selectTitle(setUi->SetNote_Account, account);
    SetNote_Account();
}

void SettingsPanel::ledgerReplaced()
{
    const QString tab = setUi->Set_Tab->currentWidget()->objectName();
    if (tab == u"budget" || tab == u"note")
        setUi->Set_Tab->setCurrentIndex(0);
}

void SettingsPanel::showRefusal(const QString& text)
{
    setSettingsStatus(text);
    m_refusalShown = true;
}

void SettingsPanel::showTabHint()
{
    const QString tab = setUi->Set_Tab->currentWidget()->objectName();
    if (tab == u"account")
        setSettingsStatus(QStringLiteral("收支科目不必設定初始金額"));
    else if (tab == u"datescope")
        setSettingsStatus(QStringLiteral("每個範圍皆可個別設定預算"));
    else if (tab == u"budget")
        reloadBudgetAccounts();
    else
        setSettingsStatus(QString());
}

void SettingsPanel::settingsTabChanged(int index)
{
    setSettingsStatus(QString());
    m_refusalShown = false;
    endSettingsEditing();
    const QString tab = setUi->Set_Tab->widget(index)->objectName();
    if (tab == u"account" || tab == u"datescope") {
        showTabHint();
    } else if (tab == u"budget") {
        QComboBox* scopes = setUi->SetBudget_DateScope;
        QComboBox* import = setUi->SetBudget_Import;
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
        QComboBox* accounts = setUi->SetNote_Account;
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
    endSettingsEditing();
    const int added = m_document.addAccount(typePosition);
    m_accountsModel->reload();
    selectSettingsRow(setUi->TableView_Accounts, added < 0 ? 0 : added);
    markSettings(true, false);
}

void SettingsPanel::SetAccounts_Delete()
{
    endSettingsEditing();
    const int row = selectedSettingsRow(setUi->TableView_Accounts);
    if (row < 0)
        return;
    const QString name = m_document.accounts().at(row).fullName();
    const auto uses = std::count_if(m_document.records().cbegin(), m_document.records().cend(),
                                    [&name](const Record& r) { return r.account1 == name || r.account2 == name; });
    const QString informative =
        uses == 0 ? QString()
                  : QStringLiteral("這個科目的 %1 筆記錄也會一起刪除。").arg(AmountFormat::integerText(uses));
    const int answer = m_dialogs.alert(
        SetWindow,
        {QStringLiteral("確定要刪除這個科目嗎？"), informative, {QStringLiteral("刪除"), QStringLiteral("取消")}});
    if (answer != 0)
        return;
    m_document.deleteAccount(row);
    m_accountsModel->reload();
    markSettings(true, false);
}

void SettingsPanel::SetAccounts_Note()
{
    endSettingsEditing();
    const int row = selectedSettingsRow(setUi->TableView_Accounts);
    if (row < 0)
        return;
    setAccountsUi->SetAccounts_Note->setPlainText(m_document.accounts().at(row).note1.value_or(QString()));
    SetAccountsWindow->open();
}

void SettingsPanel::SetAccounts_Done()
{
    const int row = selectedSettingsRow(setUi->TableView_Accounts);
    if (row >= 0) {
        m_document.setAccountMemo(row, setAccountsUi->SetAccounts_Note->toPlainText());
        m_settingEdited = true;
    }
    SetAccountsWindow->accept();
}

// Date scopes.

void SettingsPanel::SetDate_New()
{
    const QDate today = m_clock.now().toLocalTime().date();
    setDateUi->SetDate_Date1->setDate(today);
    setDateUi->SetDate_Date2->setDate(today);
    setDateUi->SetDate_Name->clear();
    SetDateWindow->open();
}

void SettingsPanel::SetDate_Add()
{
    endSettingsEditing();
    DateScope scope;
    scope.name = setDateUi->SetDate_Name->text();
    if (scope.name.isEmpty()) {
        QStringList taken;
        for (const DateScope& s : m_document.dateScopes())
            taken.append(s.name);
        scope.name = firstFreeName(QStringLiteral("新範圍"), taken);
    }
    scope.date1 = QDateTime(setDateUi->SetDate_Date1->date(), QTime(0, 0));
    scope.date2 = QDateTime(setDateUi->SetDate_Date2->date(), QTime(0, 0));
    const bool top = setDateUi->SetDate_Up->isChecked();
    const int row = top ? 0 : int(m_document.dateScopes().size());
    m_document.insertDateScope(row, scope);
    m_dateScopeModel->reload();
    selectSettingsRow(setUi->TableView_DateScope, row);
    markSettings(false, true);
    SetDateWindow->accept();
}

void SettingsPanel::SetDate_Close()
{
    SetDateWindow->reject();
}

void SettingsPanel::SetDate_Add2(int position)
{
    endSettingsEditing();
    if (position <= 0)
        return;  // the pull-down's own title
    DateScope scope;
    scope.name = setUi->SetDate_Add2->itemText(position);
    scope.day = relativeScopeDays(position);
    m_document.appendDateScopes({scope});
    setUi->SetDate_Add2->setCurrentIndex(0);
    m_dateScopeModel->reload();
    selectSettingsRow(setUi->TableView_DateScope, int(m_document.dateScopes().size()) - 1);
    markSettings(false, true);
}

void SettingsPanel::SetDate_Add3()
{
    endSettingsEditing();
    DateScope separator;
    separator.name = QStringLiteral("--");
    m_document.appendDateScopes({separator});
    m_dateScopeModel->reload();
    selectSettingsRow(setUi->TableView_DateScope, int(m_document.dateScopes().size()) - 1);
    markSettings(false, true);
}

void SettingsPanel::SetDate_Add4(int position)
{
    endSettingsEditing();
    setUi->SetDate_Add4->setCurrentIndex(0);
    const QList<DateScope> generated = generatedScopes(position, m_clock.now());
    if (generated.isEmpty())
        return;  // the pull-down's own title
    m_document.appendDateScopes(generated);
    m_dateScopeModel->reload();
    selectSettingsRow(setUi->TableView_DateScope, int(m_document.dateScopes().size()) - 1);
    markSettings(false, true);
}

void SettingsPanel::SetDate_Delete()
{
    endSettingsEditing();
    const int row = selectedSettingsRow(setUi->TableView_DateScope);
    if (row < 0)
        return;
    m_document.removeDateScope(row);
    m_dateScopeModel->reload();
    markSettings(false, true);
}

// Budgets.

int SettingsPanel::budgetScopeRow() const
{
    const int position = setUi->SetBudget_DateScope->currentIndex();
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
    QMenu* menu = setUi->SetBudget_New->menu();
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
    selectSettingsRow(setUi->TableView_Budget, added);
    reloadBudgetAccounts();
    m_settingEdited = true;
}

void SettingsPanel::SetBudget_Delete()
{
    endSettingsEditing();
    const DateScope* scope = budgetScope();
    if (!scope)
        return;
    const int row = selectedSettingsRow(setUi->TableView_Budget);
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
    setUi->SetBudget_Import->setCurrentIndex(0);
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
    const int position = setUi->SetNote_Account->currentIndex();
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
    selectSettingsRow(setUi->TableView_Note, added);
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
    const int row = selectedSettingsRow(setUi->TableView_Note);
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
    const std::array<qint64, 3> switches = {setUi->SetAmount_Format1->isChecked() ? 1 : 0,
                                            setUi->SetAmount_Format2->isChecked() ? 1 : 0,
                                            setUi->SetAmount_Format3->isChecked() ? 1 : 0};
    m_document.setAmountFormatSwitches(switches);
    m_settingsFormat = AmountFormat(switches[0] != 0, switches[1] != 0, switches[2] != 0);
    m_accountsModel->reload();
    m_budgetModel->reload();
    m_settingEdited = true;
}
