// The settings panel: chart of accounts, date scopes, budgets, note lists, amount format.
#include "app/MyController.h"

#include "accounts/settings.h"
#include "app/dialogs.h"
#include "app/main_window.h"
#include "app/preferences.h"
#include "ledger/clock.h"
#include "ui/SettingsListModel.h"
#include "ui/SegmentedControl.h"
#include "ui/popups.h"
#include "ui_MainWindow.h"
#include "ui_SetAccountsWindow.h"
#include "ui_SetDateWindow.h"
#include "ui_SetWindow.h"

#include <QApplication>
#include <QHeaderView>
#include <QMenu>
#include <QUndoStack>

namespace {

using Column = SettingsListModel::Column;

const QString kDatePattern = QStringLiteral("yyyy/MM/dd");

QIcon typeIcon(const QString& fullName)
{
    static const char16_t* const kImages[] = {u"type1", u"type2", u"type3", u"type4"};
    // Callers pass a full name or a bare type prefix. A negative index means no known type, and
    // the empty icon then avoids reading outside kImages.
    const int type = typeIndex(fullName);
    return type < 0 ? QIcon() : QIcon(QStringLiteral(":/images/%1.svg").arg(QString::fromUtf16(kImages[type])));
}

QVariant dateCell(const std::optional<QDateTime>& date, int role)
{
    // A scope without this date shows a blank cell.
    if (!date)
        return {};
    if (role == Qt::DisplayRole)
        return date->toLocalTime().toString(kDatePattern);
    // The edit role hands over a QDateTime and not the text, so that the column's write callback
    // can take it back with toDateTime().
    if (role == Qt::EditRole)
        return date->toLocalTime();
    return {};
}

// Sets up a list whose rows can be dragged to a new place. setModel also creates the selection
// model that selectedSettingsRow reads, so this has to run before the first lookup of a selected
// row.
void prepareList(QTableView* list, SettingsListModel* model)
{
    list->setModel(model);
    list->verticalHeader()->hide();
    list->horizontalHeader()->setStretchLastSection(true);
    list->setDragEnabled(true);
    list->setAcceptDrops(true);
    list->setDropIndicatorShown(true);
    list->setDragDropMode(QAbstractItemView::InternalMove);
    // Makes a drop go between rows; with overwriting on, it would be aimed at the cells under the
    // pointer.
    list->setDragDropOverwriteMode(false);
    list->setDefaultDropAction(Qt::MoveAction);
}

}  // namespace

// Builds the start or the end column of the date-scope list. The member pointer picks the date to
// read and write, while key names the same field for canEditScope, so the two arguments must
// agree.
SettingsListModel::Column MyController::scopeDateColumn(const QString& key, const QString& title,
                                                       ScopeDateField date)
{
    return {key, title, [this, date](int r, int role) { return dateCell(DateScope.at(r).*date, role); },
            [this, key, date](int r, const QVariant& v) {
                // canEditScope looks at whether the scope has this date, not at the new value, so
                // validity is checked here.
                if (!canEditScope(DateScope.at(r), key, v) || !v.toDateTime().isValid())
                    return false;
                DateScope[r].*date = v.toDateTime();
                markSettings(false, true);
                return true;
            },
            false};
}

// Builds the four list models over the ledger's own lists, then connects the controls. The models
// read and write through callbacks into Accounts and DateScope, so an accepted edit changes the
// ledger at once, not when the panel closes. A write callback returns false to refuse an edit and
// marks the settings as edited when it takes one. Code that changes a list outside its model has
// to call reload() afterwards.
void MyController::setUpSettingsPanel()
{
    // Chart of accounts.
    m_accountsSettingsModel = new SettingsListModel(
        [this] { return int(Accounts.size()); },
        {Column{QStringLiteral("TypeNote"), QStringLiteral("類別"),
                [this](int r, int role) -> QVariant {
                    return role == Qt::DisplayRole ? QVariant(Accounts.at(r).typeNote.value_or(QString())) : QVariant();
                },
                {}, false},
         Column{QStringLiteral("Name"), QStringLiteral("科目"),
                [this](int r, int role) -> QVariant {
                    if (role == Qt::DisplayRole || role == Qt::EditRole)
                        return Accounts.at(r).name;
                    if (role == Qt::DecorationRole)
                        return typeIcon(Accounts.at(r).type);
                    if (role == Qt::ToolTipRole)
                        return Accounts.at(r).note1.value_or(QString());
                    return {};
                },
                [this](int r, const QVariant& v) {
                    // Goes through renameAccount instead of setting the name, because records and
                    // budgets hold the full name and have to follow.
                    const std::optional<QString> refused = renameAccount(Accounts, MainData, DateScope, r, v.toString());
                    if (refused) {
                        // An empty refusal stands for an empty name: the old one is kept and no
                        // message is shown.
                        if (!refused->isEmpty())
                            setSettingsStatus(*refused);
                        return false;
                    }
                    markSettings(true, false);
                    return true;
                },
                false},
         Column{QStringLiteral("Amount"), QStringLiteral("初始金額"),
                [this](int r, int role) -> QVariant {
                    if (role == Qt::DisplayRole)
                        return m_settingsFormat.text(Accounts.at(r).initialAmount());
                    // Editing starts from inputText, not from the display text, and the write
                    // callback reads the result back with parse.
                    if (role == Qt::EditRole)
                        return m_settingsFormat.inputText(Accounts.at(r).initialAmount());
                    if (role == Qt::TextAlignmentRole)
                        return int(Qt::AlignRight | Qt::AlignVCenter);
                    return {};
                },
                [this](int r, const QVariant& v) {
                    const std::optional<double> amount = m_settingsFormat.parse(v.toString());
                    // Text that does not parse leaves the old amount in place.
                    if (!amount)
                        return false;
                    Accounts[r].amount = *amount;
                    markSettings(true, false);
                    return true;
                },
                false},
         Column{QStringLiteral("Hide"), QStringLiteral("隱藏"),
                [this](int r, int role) -> QVariant {
                    if (role == Qt::CheckStateRole)
                        return Accounts.at(r).hide.isOn() ? Qt::Checked : Qt::Unchecked;
                    return {};
                },
                [this](int r, const QVariant& v) {
                    // Refused when the account is the last one still shown. Showing an account, or
                    // hiding one that is hidden already, goes through.
                    if (v.toBool() && !Accounts.at(r).hide.isOn() && !canHideAnother(Accounts)) {
                        setSettingsStatus(QStringLiteral("不可把所有科目都設隱藏!"));
                        return false;
                    }
                    Accounts[r].hide.set(v.toBool(), Flag::Kind::Integer);
                    markSettings(true, false);
                    return true;
                },
                true}},
        this);
    m_accountsSettingsModel->setMoved([this](int from, int to) {
        // moveRow returns false for a drop that changes nothing, so such a drop does not count as
        // an edit.
        if (moveRow(Accounts, from, to))
            markSettings(true, false);
    });
    prepareList(setUi->TableView_Accounts, m_accountsSettingsModel);

    // Date scopes.
    m_dateScopeModel = new SettingsListModel(
        [this] { return int(DateScope.size()); },
        {Column{QStringLiteral("Name"), QStringLiteral("名稱"),
                [this](int r, int role) -> QVariant {
                    if (role == Qt::DisplayRole || role == Qt::EditRole)
                        return DateScope.at(r).name;
                    return {};
                },
                [this](int r, const QVariant& v) {
                    if (!canEditScope(DateScope.at(r), QStringLiteral("Name"), v))
                        return false;
                    DateScope[r].name = v.toString();
                    markSettings(false, true);
                    return true;
                },
                false},
         scopeDateColumn(QStringLiteral("Date1"), QStringLiteral("開始"), &::DateScope::date1),
         scopeDateColumn(QStringLiteral("Date2"), QStringLiteral("結束"), &::DateScope::date2)},
        this);
    m_dateScopeModel->setMoved([this](int from, int to) {
        if (moveRow(DateScope, from, to))
            markSettings(false, true);
    });
    prepareList(setUi->TableView_DateScope, m_dateScopeModel);

    // Budgets of the scope chosen in the tab.
    m_budgetModel = new SettingsListModel(
        [this] {
            // No rows when no scope is chosen or the scope has no budget. The cell callbacks below
            // dereference both without a test and rely on being asked just for rows counted here.
            const ::DateScope* scope = budgetScope();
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
                    (*budgetScope()->budget)[r].account = v.toString();
                    // The New menu leaves out names that have a budget, and the sums go by the
                    // name's prefix, so both depend on the name just changed.
                    reloadBudgetAccounts();
                    settingEdited = true;
                    return true;
                },
                false},
         Column{QStringLiteral("Amount"), QStringLiteral("預算"),
                [this](int r, int role) -> QVariant {
                    const BudgetEntry& entry = budgetScope()->budget->at(r);
                    if (role == Qt::DisplayRole)
                        return m_settingsFormat.text(entry.amount);
                    if (role == Qt::EditRole)
                        return m_settingsFormat.inputText(entry.amount);
                    if (role == Qt::TextAlignmentRole)
                        return int(Qt::AlignRight | Qt::AlignVCenter);
                    return {};
                },
                [this](int r, const QVariant& v) {
                    const std::optional<double> amount = m_settingsFormat.parse(v.toString());
                    if (!amount)
                        return false;
                    (*budgetScope()->budget)[r].amount = *amount;
                    // Brings the income and expense sums in the status line up to date with the
                    // new amount.
                    reloadBudgetAccounts();
                    settingEdited = true;
                    return true;
                },
                false}},
        this);
    m_budgetModel->setMoved([this](int from, int to) {
        // moveRow stands last in the condition, so it runs once a scope and its budget are known
        // to exist.
        if (::DateScope* scope = budgetScope(); scope && scope->budget && moveRow(*scope->budget, from, to))
            settingEdited = true;
    });
    prepareList(setUi->TableView_Budget, m_budgetModel);

    // Note lists of the account chosen in the tab.
    m_noteModel = new SettingsListModel(
        [this] {
            // The same rule as for budgets: no account or no note list means no rows, and the
            // callbacks below count on it when they use notes untested.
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
                    (*noteAccount()->notes)[r].note = v.toString();
                    settingEdited = true;
                    return true;
                },
                false}},
        this);
    m_noteModel->setMoved([this](int from, int to) {
        if (Account* account = noteAccount(); account && account->notes && moveRow(*account->notes, from, to))
            settingEdited = true;
    });
    prepareList(setUi->TableView_Note, m_noteModel);

    // The controls.
    auto* newAccount = new QMenu(setUi->SetAccounts_New);
    static const char16_t* const kLabels[] = {u"資產(A)", u"負債(L)", u"收入(I)", u"支出(E)"};
    // p is the typePosition that addAccount expects, and p - 1 the index into both tables, so
    // kLabels must keep the order of kTypePrefixes.
    for (int p = 1; p <= 4; ++p) {
        const QString label = QString::fromUtf16(kLabels[p - 1]);
        QAction* item = newAccount->addAction(typeIcon(QString::fromUtf16(kTypePrefixes[p - 1])), label);
        connect(item, &QAction::triggered, this, [this, p] { SetAccounts_New(p); });
    }
    setUi->SetAccounts_New->setMenu(newAccount);
    // Starts out empty. reloadBudgetAccounts fetches it with menu() and fills it, so it has to be
    // in place before the budget tab is first filled.
    setUi->SetBudget_New->setMenu(new QMenu(setUi->SetBudget_New));
    connect(setUi->SetAccounts_Delete, &QPushButton::clicked, this, &MyController::SetAccounts_Delete);
    connect(setUi->SetAccounts_Note, &QPushButton::clicked, this, &MyController::SetAccounts_Note);
    connect(setAccountsUi->SetAccounts_Done, &QPushButton::clicked, this, &MyController::SetAccounts_Done);
    connect(setUi->SetDate_New, &QPushButton::clicked, this, &MyController::SetDate_New);
    connect(setDateUi->SetDate_Add, &QPushButton::clicked, this, &MyController::SetDate_Add);
    connect(setDateUi->SetDate_Close, &QPushButton::clicked, this, &MyController::SetDate_Close);
    // activated reports the user's choices and not changes made by code, so the pop-ups connected
    // to it can be refilled or put back to item 0 without setting off their slots.
    connect(setUi->SetDate_Add2, &QComboBox::activated, this, &MyController::SetDate_Add2);
    connect(setUi->SetDate_Add3, &QPushButton::clicked, this, &MyController::SetDate_Add3);
    connect(setUi->SetDate_Add4, &QComboBox::activated, this, &MyController::SetDate_Add4);
    connect(setUi->SetDate_Delete, &QPushButton::clicked, this, &MyController::SetDate_Delete);
    connect(setUi->SetBudget_DateScope, &QComboBox::activated, this, &MyController::SetBudget_DateScope);
    connect(setUi->SetBudget_Import, &QComboBox::activated, this, &MyController::SetBudget_Import);
    connect(setUi->SetBudget_Delete, &QPushButton::clicked, this, &MyController::SetBudget_Delete);
    connect(setUi->SetNote_Account, &QComboBox::activated, this, &MyController::SetNote_Account);
    connect(setUi->SetNote_New, &QPushButton::clicked, this, &MyController::SetNote_New);
    connect(setUi->SetNote_Delete, &QPushButton::clicked, this, &MyController::SetNote_Delete);
    for (QCheckBox* format : {setUi->SetAmount_Format1, setUi->SetAmount_Format2, setUi->SetAmount_Format3})
        connect(format, &QCheckBox::clicked, this, &MyController::SetAmount);
    connect(setUi->Set_Tab, &QTabWidget::currentChanged, this, &MyController::settingsTabChanged);
    connect(setUi->Set_Done, &QPushButton::clicked, this, &MyController::Set_Done);
    // Dismissing the dialog, with Esc for example, runs Set_Done as well. The edits are already in
    // the ledger by then, so there is nothing to cancel and the main window still has to be
    // refreshed.
    connect(SetWindow, &QDialog::rejected, this, &MyController::Set_Done);
    SetWindow->setWindowModality(Qt::WindowModal);
    SetDateWindow->setWindowModality(Qt::WindowModal);
    SetAccountsWindow->setWindowModality(Qt::WindowModal);
}

void MyController::setSettingsStatus(const QString& text)
{
    setUi->Set_StateLine->setText(text);
}

// Notes what Set_Done will have to refresh. Both finer flags are combined with their old value, so
// a call that passes false does not undo an earlier true. Edits to budgets and note lists set
// settingEdited directly, as neither finer flag is about them.
void MyController::markSettings(bool accounts, bool dateScopes)
{
    settingEdited = true;
    settingEdited_Accounts = settingEdited_Accounts || accounts;
    settingEdited_DateScope = settingEdited_DateScope || dateScopes;
}

// Commits the cell being edited. Handlers call this before they read the selection or change a
// list, because a commit that came later would go by row number into a list whose rows may have
// moved.
void MyController::endSettingsEditing()
{
    // An open cell editor hands its text over when it loses the focus.
    for (QTableView* list : {setUi->TableView_Accounts, setUi->TableView_DateScope, setUi->TableView_Budget,
                             setUi->TableView_Note}) {
        // The focus widget may be the list itself, which has no text to hand over.
        if (QWidget* editor = list->focusWidget(); editor && editor != list)
            editor->clearFocus();
    }
}

int MyController::selectedSettingsRow(QTableView* list) const
{
    // selectedRows() reports rows that are selected across all columns. Callers test for -1 before
    // they index a list with the result.
    const QModelIndexList rows = list->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void MyController::selectSettingsRow(QTableView* list, int row)
{
    // Because rows outside the model are ignored, a caller may pass size - 1 even when the list is
    // empty.
    if (row < 0 || row >= list->model()->rowCount())
        return;
    list->selectRow(row);
    list->scrollTo(list->model()->index(row, 0));
}

// Opens the panel on the tab used last. The flags are cleared first, so that Set_Done acts on
// changes made from here on and not on those of an earlier visit.
void MyController::Main_OpenSet()
{
    settingEdited = false;
    settingEdited_Accounts = false;
    settingEdited_DateScope = false;
    openSettingsOn(QString());
}

void MyController::openSettingsOn(const QString& tab)
{
    for (int i = 0; i < setUi->Set_Tab->count(); ++i) {
        // Tabs are found by object name; a name that fits none leaves the current tab showing.
        if (setUi->Set_Tab->widget(i)->objectName() == tab)
            setUi->Set_Tab->setCurrentIndex(i);
    }
    // The lists show the ledger as it is now, whichever tab opens.
    m_accountsSettingsModel->reload();
    m_dateScopeModel->reload();
    // The panel formats and parses amounts with its own copy, taken afresh on each opening. It has
    // to be set before settingsTabChanged, which uses it for the budget sums.
    m_settingsFormat = m_amountFormat;
    // Called directly, because setCurrentIndex reports no change when the wanted tab is already
    // the current one.
    settingsTabChanged(setUi->Set_Tab->currentIndex());
    SetWindow->open();
}

// Brings the tab being entered up to date. The pop-ups of the budget and note tabs are rebuilt on
// each visit, since scopes and accounts may have been added, moved, renamed or deleted on other
// tabs in the meantime.
void MyController::settingsTabChanged(int index)
{
    // Cleared before the open editor is committed, so a refusal raised by that commit can still be
    // seen on a tab that sets no text of its own.
    setSettingsStatus(QString());
    endSettingsEditing();
    const QString tab = setUi->Set_Tab->widget(index)->objectName();
    if (tab == u"account") {
        setSettingsStatus(QStringLiteral("收支科目不必設定初始金額"));
    } else if (tab == u"datescope") {
        setSettingsStatus(QStringLiteral("每個範圍皆可個別設定預算"));
    } else if (tab == u"budget") {
        QComboBox* scopes = setUi->SetBudget_DateScope;
        QComboBox* import = setUi->SetBudget_Import;
        // Read before clear(), which drops the current position.
        const int chosen = scopes->currentIndex();
        scopes->clear();
        import->clear();
        import->addItem(QStringLiteral("從其他日期範圍匯入"));
        const QIcon calendar(QStringLiteral(":/images/calendar.svg"));
        for (const ::DateScope& scope : DateScope) {
            for (QComboBox* popup : {scopes, import}) {
                // Separators take an item in both pop-ups, so item k of scopes is DateScope[k],
                // the index budgetScope uses. The import pop-up begins with a heading, which puts
                // scope k at item k + 1 there.
                if (scope.kind() == ::DateScope::Kind::Separator)
                    popup->insertSeparator(popup->count());
                else
                    popup->addItem(calendar, scope.name);
            }
        }
        // The choice is restored by position, not by name, so after a move it may be another
        // scope. The upper bound covers scopes deleted since.
        if (chosen >= 0 && chosen < scopes->count())
            scopes->setCurrentIndex(chosen);
        // Refilling the pop-up does not send activated, so the list, the menu and the sums are
        // refreshed here.
        m_budgetModel->reload();
        reloadBudgetAccounts();
    } else if (tab == u"note") {
        QComboBox* accounts = setUi->SetNote_Account;
        const int chosen = accounts->currentIndex();
        accounts->clear();
        // Lists the whole chart in order, hidden accounts included, so that an item's position is
        // the index noteAccount() needs.
        for (const Account& account : Accounts)
            accounts->addItem(typeIcon(account.type), account.fullName());
        if (chosen >= 0 && chosen < accounts->count())
            accounts->setCurrentIndex(chosen);
        m_noteModel->reload();
    }
}

// Ends a visit to the panel and brings the main window up to date. The ledger was changed as each
// edit was made, so what remains is to rebuild the views, mark the database as edited and empty
// the undo stack. Without edits it just closes the dialog.
void MyController::Set_Done()
{
    // Has to come before the test below: committing the last open cell may be what sets
    // settingEdited.
    endSettingsEditing();
    if (settingEdited) {
        initAmountFormat();
        if (settingEdited_DateScope) {
            // The pop-up is rebuilt with its signals blocked, so the label is refreshed by hand,
            // and after the rebuild, because it depends on the pop-up's position.
            initDateScope();
            showDateScope();
        }
        if (settingEdited_Accounts)
            initAccounts();
        showAccounts();
        chooseType();
        if (!Accounts_Show.isEmpty()) {
            const AccountsRow* chosen = accountshowSelectedRow();
            // The chosen account may have been deleted or hidden. With no row chosen, or one that
            // is not an account, row 1 is selected; otherwise the selection stands and its records
            // are shown again.
            if (!chosen || !chosen->isAccount())
                selectAccountRow(1);
            else
                showMainData();
        } else {
            // No account is left to select, so the record lists and the status line are emptied;
            // the records of the last choice would otherwise stay on view.
            MainData_Show.clear();
            MainData_Search.clear();
            reloadRecordList();
            showMainData();
            ui->Main_MainDataStateLine->setText(QString());
        }
        if (!MainData_Show.isEmpty()) {
            clearRecordSelection();
            ui->TableView_MainDataSearch->clearSelection();
            scrollRecordListForSelector();
        }
        ui->MainEdit_Edit->setEnabled(false);
        ui->MainEdit_Delete->setEnabled(false);
        setDatabaseEdited(true);
        // The panel's edits are not undo steps, and steps recorded earlier may refer to accounts,
        // names or records that have changed since.
        m_undo->clear();
        initIES();
        if (ui->Main_Tab->currentWidget()->objectName() == TabId::Note)
            showIES();
    }
    // A rejected dialog is already hidden when it reaches this slot. On the Done button it is
    // still open, and accept() closes it with its signals blocked, so that nothing tied to the
    // closing runs on top of the refresh above.
    if (SetWindow->isVisible()) {
        const QSignalBlocker blocker(SetWindow);
        SetWindow->accept();
    }
}

void MyController::SetAccounts_New(int typePosition)
{
    endSettingsEditing();
    // addAccount regroups the whole chart, so row numbers from before the call no longer hold. The
    // returned index is what finds the new row.
    const int added = addAccount(Accounts, typePosition);
    m_accountsSettingsModel->reload();
    selectSettingsRow(setUi->TableView_Accounts, added < 0 ? 0 : added);
    markSettings(true, false);
}

void MyController::SetAccounts_Delete()
{
    endSettingsEditing();
    const int row = selectedSettingsRow(setUi->TableView_Accounts);
    if (row < 0)
        return;
    const int answer = m_services.dialogs->alert(
        SetWindow, {QStringLiteral("確定要刪除這個科目嗎？"), QString(), {QStringLiteral("刪除"), QStringLiteral("取消")}});
    // 0 is the first button listed, the one that deletes; any other answer leaves the ledger as it
    // is.
    if (answer != 0)
        return;
    // Records and budget entries of the account go with it, so this changes MainData and DateScope
    // as well as the chart.
    deleteAccount(Accounts, MainData, DateScope, row);
    m_accountsSettingsModel->reload();
    markSettings(true, false);
}

void MyController::SetAccounts_Note()
{
    endSettingsEditing();
    const int row = selectedSettingsRow(setUi->TableView_Accounts);
    if (row < 0)
        return;
    // SetAccounts_Done looks up the selected row again to store the text, so the selection has to
    // stay as it is while this window is open.
    setAccountsUi->SetAccounts_Note->setPlainText(Accounts.at(row).note1.value_or(QString()));
    SetAccountsWindow->open();
}

void MyController::SetAccounts_Done()
{
    const int row = selectedSettingsRow(setUi->TableView_Accounts);
    // With no row selected the text is dropped, and the window closes all the same.
    if (row >= 0) {
        Accounts[row].note1 = setAccountsUi->SetAccounts_Note->toPlainText();
        settingEdited = true;
    }
    SetAccountsWindow->accept();
}

void MyController::SetDate_New()
{
    const QDate today = m_services.clock->now().toLocalTime().date();
    // Both ends start at today, so adding without touching them gives a scope of one day.
    setDateUi->SetDate_Date1->setDate(today);
    setDateUi->SetDate_Date2->setDate(today);
    setDateUi->SetDate_Name->clear();
    SetDateWindow->open();
}

void MyController::SetDate_Add()
{
    endSettingsEditing();
    ::DateScope scope;
    scope.name = setDateUi->SetDate_Name->text();
    // A blank name becomes 新範圍 with the first free number. A name that was typed in is taken as it
    // stands, even if another scope has it.
    if (scope.name.isEmpty()) {
        QStringList taken;
        for (const ::DateScope& s : DateScope)
            taken.append(s.name);
        scope.name = firstFreeName(QStringLiteral("新範圍"), taken);
    }
    // Both ends are stored as local midnight. The last day still counts in full, because
    // DateFilter compares day numbers and not times.
    scope.date1 = QDateTime(setDateUi->SetDate_Date1->date(), QTime(0, 0));
    scope.date2 = QDateTime(setDateUi->SetDate_Date2->date(), QTime(0, 0));
    const bool top = setDateUi->SetDate_Up->isChecked();
    if (top)
        DateScope.prepend(scope);
    else
        DateScope.append(scope);
    m_dateScopeModel->reload();
    selectSettingsRow(setUi->TableView_DateScope, top ? 0 : int(DateScope.size()) - 1);
    markSettings(false, true);
    SetDateWindow->accept();
}

void MyController::SetDate_Close()
{
    SetDateWindow->reject();
}

void MyController::SetDate_Add2(int position)
{
    endSettingsEditing();
    ::DateScope scope;
    scope.name = setUi->SetDate_Add2->itemText(position);
    // A relative scope stores a number of days and no dates, so it moves along with today.
    // Position 3, for example, is stored as 7.
    scope.day = relativeScopeDays(position);
    DateScope.append(scope);
    // Puts the heading back on show. This has to follow the use of itemText above or go by
    // position, as here, and not by the current item.
    setUi->SetDate_Add2->setCurrentIndex(0);
    m_dateScopeModel->reload();
    selectSettingsRow(setUi->TableView_DateScope, int(DateScope.size()) - 1);
    markSettings(false, true);
}

void MyController::SetDate_Add3()
{
    endSettingsEditing();
    ::DateScope separator;
    // A separator is an entry with a name but no day or dates. It sits in the same list as the
    // scopes, so it can be moved and deleted like them and takes up a position in the pop-ups.
    separator.name = QStringLiteral("--");
    DateScope.append(separator);
    m_dateScopeModel->reload();
    selectSettingsRow(setUi->TableView_DateScope, int(DateScope.size()) - 1);
    markSettings(false, true);
}

void MyController::SetDate_Add4(int position)
{
    endSettingsEditing();
    // This can add several scopes at once, twelve for position 3; the last one in the list is then
    // selected.
    DateScope.append(generatedScopes(position, m_services.clock->now()));
    setUi->SetDate_Add4->setCurrentIndex(0);
    m_dateScopeModel->reload();
    selectSettingsRow(setUi->TableView_DateScope, int(DateScope.size()) - 1);
    markSettings(false, true);
}

void MyController::SetDate_Delete()
{
    endSettingsEditing();
    const int row = selectedSettingsRow(setUi->TableView_DateScope);
    if (row < 0)
        return;
    // The scope's budget is part of it and goes too.
    DateScope.removeAt(row);
    m_dateScopeModel->reload();
    markSettings(false, true);
}

::DateScope* MyController::budgetScope()
{
    // The pop-up lists the scopes in order, so its position is the index into DateScope. The
    // pointer returned is null without a valid choice and holds until DateScope next changes,
    // which is why callers fetch it anew and do not store it.
    const int position = setUi->SetBudget_DateScope->currentIndex();
    return position >= 0 && position < DateScope.size() ? &DateScope[position] : nullptr;
}

void MyController::SetBudget_DateScope()
{
    m_budgetModel->reload();
    reloadBudgetAccounts();
}

// Rebuilds the New menu and the sums for the chosen scope. It has to follow each change to the
// budget's names or amounts, because the menu offers just the names without an entry.
void MyController::reloadBudgetAccounts()
{
    if (DateScope.isEmpty())
        return;
    const ::DateScope* scope = budgetScope();
    // A copy, left empty when there is no scope or no budget, so that the menu then offers the
    // full choice and the sums are 0.
    const QList<BudgetEntry> budget = scope && scope->budget ? *scope->budget : QList<BudgetEntry>();
    QMenu* menu = setUi->SetBudget_New->menu();
    menu->clear();
    for (const BudgetMenuItem& item : budgetMenu(Accounts, budget)) {
        if (item.separator) {
            menu->addSeparator();
            continue;
        }
        const QIcon icon = item.image.isEmpty() ? QIcon() : QIcon(QStringLiteral(":/images/%1.svg").arg(item.image));
        QAction* action = menu->addAction(icon, item.title);
        if (item.title.isEmpty()) {
            action->setEnabled(false);  // the pull-down's own title
            continue;
        }
        // The lambda outlives this pass of the loop, so it captures its own copy of the title.
        const QString title = item.title;
        connect(action, &QAction::triggered, this, [this, title] { SetBudget_New(title); });
    }
    setSettingsStatus(budgetSums(budget, m_settingsFormat));
}

void MyController::SetBudget_New(const QString& title)
{
    ::DateScope* scope = budgetScope();
    // "-" is what the menu shows when no name is left. It stands for no account and must not
    // become an entry.
    if (!scope || title == u"-")
        return;
    // budget is optional, and the list is created along with the scope's first entry.
    if (!scope->budget)
        scope->budget = QList<BudgetEntry>();
    scope->budget->append({title, 0, {}});
    m_budgetModel->reload();
    // Selects the new entry, which starts at amount 0. This comes after the reload, so that the
    // model already knows the row.
    selectSettingsRow(setUi->TableView_Budget, int(scope->budget->size()) - 1);
    reloadBudgetAccounts();
    settingEdited = true;
}

void MyController::SetBudget_Delete()
{
    endSettingsEditing();
    ::DateScope* scope = budgetScope();
    if (!scope)
        return;
    const int row = selectedSettingsRow(setUi->TableView_Budget);
    if (scope->budget && row < 0)
        return;
    if (scope->budget && row < scope->budget->size()) {
        scope->budget->removeAt(row);
        m_budgetModel->reload();
        // The name just removed can be chosen again, so it has to return to the New menu.
        reloadBudgetAccounts();
    }
    settingEdited = true;
}

void MyController::SetBudget_Import(int position)
{
    endSettingsEditing();
    // Shows the heading again; position still holds the user's choice.
    setUi->SetBudget_Import->setCurrentIndex(0);
    ::DateScope* scope = budgetScope();
    // Item 0 is the heading, so item 3 means scope 2, and the heading itself gives -1 and is
    // ignored.
    const int source = position - 1;
    if (!scope || source < 0 || source >= DateScope.size())
        return;
    // Copies first: the source may be the scope itself.
    const QList<BudgetEntry> copies = DateScope.at(source).budget.value_or(QList<BudgetEntry>());
    // Replaces the whole budget and does not merge. A source without a budget leaves an empty
    // list.
    scope->budget = copies;
    m_budgetModel->reload();
    reloadBudgetAccounts();
    settingEdited = true;
}

Account* MyController::noteAccount()
{
    // Works like budgetScope: position equals index because settingsTabChanged lists the accounts
    // in order, and the pointer holds until Accounts next changes.
    const int position = setUi->SetNote_Account->currentIndex();
    return position >= 0 && position < Accounts.size() ? &Accounts[position] : nullptr;
}

void MyController::SetNote_Account()
{
    endSettingsEditing();
    m_noteModel->reload();
}

void MyController::SetNote_New()
{
    endSettingsEditing();
    Account* account = noteAccount();
    if (!account)
        return;
    // The note list is optional too and is created with the first note.
    if (!account->notes)
        account->notes = QList<NoteEntry>();
    account->notes->append({QStringLiteral("新明細"), {}});
    m_noteModel->reload();
    selectSettingsRow(setUi->TableView_Note, int(account->notes->size()) - 1);
    settingEdited = true;
}

void MyController::SetNote_Delete()
{
    endSettingsEditing();
    Account* account = noteAccount();
    if (!account)
        return;
    const int answer = m_services.dialogs->alert(
        SetWindow, {QStringLiteral("確定要刪除這個明細嗎？"), QString(), {QStringLiteral("刪除"), QStringLiteral("取消")}});
    if (answer != 0)
        return;
    // Looked up once the question has been answered, right before it is used.
    const int row = selectedSettingsRow(setUi->TableView_Note);
    if (account->notes && row < 0)
        return;
    if (account->notes && row < account->notes->size()) {
        account->notes->removeAt(row);
        m_noteModel->reload();
    }
    settingEdited = true;
}
