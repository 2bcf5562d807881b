// Balances, the accounts list and the entry form's account menus.
#include "app/MyController.h"

#include "accounts/AccountsShowModel.h"
#include "app/preferences.h"
#include "ledger/clock.h"
#include "records/RecordListModels.h"
#include "ui/SegmentedControl.h"
#include "ui/popups.h"
#include "ui_MainWindow.h"
#include "ui_PrefWindow.h"
#include "ui_SetWindow.h"

#include <QHeaderView>
#include <QMenu>
#include <QItemSelectionModel>

// Connects the three main lists to their models. Each model gets a pointer to a member list and to
// m_amountFormat, so later changes are made in those members and followed by a reload.
void MyController::setUpLists()
{
    m_accountsModel = new AccountsShowModel(&Accounts_Show, &m_amountFormat, this);
    m_accountsModel->setStateToggled([this](int row, bool on) { toggleAccountState(row, on); });
    QTableView* accounts = ui->TableView_AccountsShow;
    accounts->setModel(m_accountsModel);
    accounts->setSelectionMode(QAbstractItemView::SingleSelection);
    accounts->verticalHeader()->hide();
    // Lets the 5-pixel separator rows keep their height, which the default minimum could override.
    accounts->verticalHeader()->setMinimumSectionSize(1);
    accounts->horizontalHeader()->setSectionResizeMode(AccountsShowModel::Name, QHeaderView::Stretch);
    accounts->horizontalHeader()->resizeSection(AccountsShowModel::State, 22);
    accounts->setShowGrid(false);
    // Must follow setModel, which gives the view a new selection model; a connection made earlier
    // would stay with the old one.
    connect(accounts->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &MyController::accountSelectionChanged);
    m_recordsModel = new MainDataShowModel(&MainData_Show, &m_amountFormat, this);
    m_recordsModel->setStarToggled([this](int row, bool on) { toggleStar(row, on); });

    ui->TableView_MainDataShow->setModel(m_recordsModel);
    m_searchModel = new MainDataSearchModel(&MainData_Search, &m_amountFormat, this);
    ui->TableView_MainDataSearch->setModel(m_searchModel);
    for (QTableView* list : {ui->TableView_MainDataShow, ui->TableView_MainDataSearch}) {
        list->verticalHeader()->hide();
        // The MainDataShowModel column numbers are used for both lists, so the search model has to
        // keep the same column order.
        list->horizontalHeader()->setSectionResizeMode(MainDataShowModel::Note1, QHeaderView::Stretch);
        list->horizontalHeader()->resizeSection(MainDataShowModel::Done, 24);
        // Set before sortIndicatorChanged is connected below, so this initial order does not start
        // a sort.
        list->horizontalHeader()->setSortIndicator(MainDataShowModel::Date, Qt::AscendingOrder);
        list->horizontalHeader()->setSortIndicatorShown(true);
        list->horizontalHeader()->setSectionsClickable(true);
        list->setSelectionBehavior(QAbstractItemView::SelectRows);
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
        list->setDragEnabled(false);
        list->setAcceptDrops(false);
    }
    // Overrides the extended selection that the loop gave both lists.
    ui->TableView_MainDataSearch->setSelectionMode(QAbstractItemView::SingleSelection);
    connect(ui->TableView_MainDataShow->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &MyController::recordSelectionChanged);
    connect(ui->TableView_MainDataSearch->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &MyController::searchSelectionChanged);
    connect(ui->TableView_MainDataShow->horizontalHeader(), &QHeaderView::sortIndicatorChanged, this,
            &MyController::resortRecordList);
    connect(ui->TableView_MainDataSearch->horizontalHeader(), &QHeaderView::sortIndicatorChanged, this,
            &MyController::resortSearchResults);
    applyRowHeight(prefUi->Pref_Rowheight->selectedSegment());
}

// Rebuilds the accounts list and the totals from Accounts, MainData and the current filter. Fields
// for which the result has no value keep their text.
void MyController::showAccounts()
{
    // Read before the rows are replaced and the model is reloaded.
    const int selected = ui->TableView_AccountsShow->currentIndex().row();
    AccountsList list = buildAccountsList(Accounts, MainData, currentFilter(), m_amountFormat);
    Accounts_Show = std::move(list.rows);

    QLabel* const budgetFields[] = {ui->MainInfo_ABudget, ui->MainInfo_LBudget, ui->MainInfo_IBudget,
                                    ui->MainInfo_EBudget};
    if (!Accounts.isEmpty()) {
        // A type without a budget in the chosen scope shows "--", which keeps it apart from a
        // budget of 0.
        for (int t = 0; t < 4; ++t)
            budgetFields[t]->setText(list.typeBudgets[t] ? m_amountFormat.text(*list.typeBudgets[t]) : QStringLiteral("--"));
    }
    if (list.totals) {
        const auto& [a, l, i, e] = *list.totals;
        ui->MainInfo_A->setText(m_amountFormat.text(a));
        ui->MainInfo_L->setText(m_amountFormat.text(l));
        // Computed from the unrounded totals, so it can differ in the last digit from the two
        // figures shown: 10.4 and 2.6 without decimals show as 10 and 3, with a difference of 8.
        ui->MainInfo_AL->setText(m_amountFormat.text(a - l));
        ui->MainInfo_I->setText(m_amountFormat.text(i));
        ui->MainInfo_E->setText(m_amountFormat.text(e));
        ui->MainInfo_IE->setText(m_amountFormat.text(i - e));
    }
    if (list.stateLine)
        ui->Main_AccountsStateLine->setText(*list.stateLine);

    // While this is set, accountSelectionChanged returns at once, so restoring the selection does
    // not change the entry form or rebuild the record list.
    m_restoringAccountSelection = true;
    m_accountsModel->reload();
    QHeaderView* rows = ui->TableView_AccountsShow->verticalHeader();
    // Heights belong to positions, and a header, account or separator may now stand at any of
    // them, so all are set again after the reload.
    for (int row = 0; row < Accounts_Show.size(); ++row)
        rows->resizeSection(row, accountsRowHeight(Accounts_Show.at(row)));
    // The selection survives a rebuild by position only.
    if (selected >= 0 && selected < Accounts_Show.size())
        ui->TableView_AccountsShow->selectRow(selected);
    m_restoringAccountSelection = false;
}

// Refills both account menus of the entry form from Accounts, hidden accounts included. The
// previous choice is lost.
void MyController::initAccounts()
{
    QComboBox* first = ui->MainEdit_Type1;
    QComboBox* second = ui->MainEdit_Type2;
    // Clearing and filling would otherwise report a change of the current item while the menus are
    // half built. As no signal gets out, callers must update what depends on the choice.
    const QSignalBlocker blockFirst(first);
    const QSignalBlocker blockSecond(second);
    first->clear();
    second->clear();
    if (Accounts.isEmpty()) {
        ui->MainEdit_New->setEnabled(false);
        return;
    }
    ui->MainEdit_New->setEnabled(true);
    struct Group {
        const char16_t* prefix;
        const char16_t* image;
        bool inSecond;
        bool separatorInFirst;
    };
    // The second menu offers only assets and liabilities, the two types that applyBalancePart
    // handles as a record's second account. The first menu offers all four, expenses first.
    static constexpr Group kGroups[] = {
        {u"E-", u"type4", false, true}, {u"I-", u"type3", false, true},
        {u"A-", u"type1", true, true},  {u"L-", u"type2", true, false},
    };
    for (const Group& group : kGroups) {
        const QIcon icon(QStringLiteral(":/images/%1.svg").arg(QString::fromUtf16(group.image)));
        bool any = false;
        for (const Account& account : Accounts) {
            if (account.type != QStringView(group.prefix))
                continue;
            first->addItem(icon, account.fullName());
            if (group.inSecond)
                second->addItem(icon, account.fullName());
            any = true;
        }
        if (any && group.separatorInFirst)
            first->insertSeparator(first->count());
        if (any && QStringView(group.prefix) == u"A-")
            second->insertSeparator(second->count());
    }
    // A separator left at the end is dropped.
    for (QComboBox* menu : {first, second}) {
        const int last = menu->count() - 1;
        // insertSeparator marks its item with this text under the accessible description role.
        // Without any "L-" account, for example, both menus would end with the separator that
        // follows the "A-" group.
        if (last >= 0 && menu->itemData(last, Qt::AccessibleDescriptionRole).toString() == u"separator")
            menu->removeItem(last);
    }
}

// Brings the entry form in line with the two chosen accounts: which buttons work, the labels
// beside the menus and the note-list menu.
void MyController::chooseType()
{
    if (Accounts.isEmpty() || Accounts_Show.isEmpty())
        return;
    const QString first = ui->MainEdit_Type1->currentText();
    const QString second = ui->MainEdit_Type2->currentText();
    const QList<int> rows = selectedRecordRows();
    ui->MainEdit_New->setEnabled(true);
    ui->MainEdit_Edit->setEnabled(!rows.isEmpty());
    // A menu without a choice leaves nothing to record, and the labels and note menu stay as they
    // were.
    if (ui->MainEdit_Type1->currentIndex() < 0 || ui->MainEdit_Type2->currentIndex() < 0) {
        ui->MainEdit_New->setEnabled(false);
        ui->MainEdit_Edit->setEnabled(false);
        return;
    }
    // A record needs two different accounts. The labels and the note menu are still updated.
    if (first == second) {
        ui->MainEdit_New->setEnabled(false);
        ui->MainEdit_Edit->setEnabled(false);
    }
    // Goes from the shown row through idx to the record in MainData, and only when exactly one
    // record is selected.
    if (rows.size() == 1 && MainData.at(MainData_Show.at(rows.first()).idx).lock.isOn()) {
        ui->MainEdit_Edit->setEnabled(false);
        ui->MainEdit_Delete->setEnabled(false);
    }
    ui->MainEdit_Change->setEnabled(false);
    switch (typeIndex(first)) {
    case 0:
    case 1:
        ui->MainEdit_Type1Text->setText(QStringLiteral("轉換到"));
        ui->MainEdit_Type2Text->setText(QStringLiteral("從科目"));
        // Only assets and liabilities get here, the two groups that both menus list.
        ui->MainEdit_Change->setEnabled(first != second);
        break;
    case 2:
        ui->MainEdit_Type1Text->setText(QStringLiteral("進帳從"));
        ui->MainEdit_Type2Text->setText(QStringLiteral("到科目"));
        break;
    case 3:
        ui->MainEdit_Type1Text->setText(QStringLiteral("支付給"));
        ui->MainEdit_Type2Text->setText(QStringLiteral("從科目"));
        break;
    default:
        break;
    }

    // The note-list menu of the line-item field.
    QMenu* menu = ui->MainEdit_NoteList->menu();
    // Created on the first call and reused; clearing it on later calls keeps entries from piling
    // up.
    if (!menu) {
        menu = new QMenu(ui->MainEdit_NoteList);
        menu->setObjectName(QStringLiteral("MainEdit_NoteListMenu"));
        ui->MainEdit_NoteList->setMenu(menu);
    }
    menu->clear();
    // This disabled title is the first entry, so the tests for more than one action below mean
    // that notes have been added.
    menu->addAction(QStringLiteral("清單"))->setEnabled(false);
    static const char16_t* const kImages[] = {u"type1", u"type2", u"type3", u"type4"};
    // Dereferences account.notes, so callers check that it is set. The text is captured by value
    // because the action is triggered long after the loop has ended.
    const auto addNotes = [this, menu](const Account& account, const QString& image) {
        for (const NoteEntry& entry : *account.notes) {
            const QString text = entry.note;
            QAction* item = menu->addAction(QIcon(QStringLiteral(":/images/%1.svg").arg(image)), text);
            connect(item, &QAction::triggered, this, [this, text] { MainEdit_NoteList(text); });
        }
    };
    // The max keeps an unknown type, -1, from indexing before the start of kImages.
    if (const int k = TableViewRowForAccount(first); k >= 0 && Accounts.at(k).notes && !Accounts.at(k).notes->isEmpty())
        addNotes(Accounts.at(k), QString::fromUtf16(kImages[std::max(0, typeIndex(first))]));
    if (const int k = TableViewRowForAccount(second); k >= 0 && Accounts.at(k).notes && !Accounts.at(k).notes->isEmpty()) {
        if (menu->actions().size() > 1)
            menu->addSeparator();
        addNotes(Accounts.at(k), typeIndex(second) == 1 ? QStringLiteral("type2") : QStringLiteral("type1"));
    }
    if (menu->actions().size() > 1)
        menu->addSeparator();
    // Passes its own title, which MainEdit_NoteList tells apart from a note.
    connect(menu->addAction(QStringLiteral("編輯清單")), &QAction::triggered, this,
            [this] { MainEdit_NoteList(QStringLiteral("編輯清單")); });
}

// Handles a choice from the note-list menu: the edit entry opens the settings on the note tab, and
// other text is put into the note fields.
void MyController::MainEdit_NoteList(const QString& title)
{
    if (title == u"編輯清單") {
        settingEdited = false;
        openSettingsOn(QStringLiteral("note"));
        // The account is chosen after the panel opens, and SetNote_Account is then called
        // explicitly to follow that choice.
        selectTitle(setUi->SetNote_Account, ui->MainEdit_Type1->currentText());
        SetNote_Account();
        return;
    }
    // "a\nb\nc" puts "a" in the first field and "b" in the second, and drops "c". A text without a
    // line break gives one part, so parts.first() exists.
    const QStringList parts = title.split(u'\n');
    // Segment 0 replaces the field and any other segment appends without a space. The second field
    // is replaced either way, and left alone when the note has one line.
    if (prefUi->Pref_NoteListInsertion->selectedSegment() == 0)
        ui->MainEdit_Note1->setText(parts.first());
    else
        ui->MainEdit_Note1->setText(ui->MainEdit_Note1->text() + parts.first());
    if (parts.size() >= 2)
        ui->MainEdit_Note2->setPlainText(parts.at(1));
}

// Despite the name, the result is an index into Accounts, not a row of the view;
// TableViewRowForAccountShow gives the row.
int MyController::TableViewRowForAccount(const QString& fullName) const
{
    return accountIndex(Accounts, fullName);
}

int MyController::TableViewRowForAccountShow(const QString& fullName) const
{
    return rowForAccount(Accounts_Show, fullName);
}

// The pointer leads into Accounts_Show and is void once showAccounts replaces that list. It may be
// a header or separator, so callers check isAccount.
const AccountsRow* MyController::accountshowSelectedRow() const
{
    const QModelIndexList selected = ui->TableView_AccountsShow->selectionModel()->selectedRows();
    return selected.isEmpty() ? nullptr : accountshowAtIndex(selected.first().row());
}

const AccountsRow* MyController::accountshowAtIndex(int row) const
{
    if (Accounts.isEmpty() || row < 0 || row >= Accounts_Show.size())
        return nullptr;
    return &Accounts_Show.at(row);
}

void MyController::selectAccountRow(int row)
{
    QTableView* list = ui->TableView_AccountsShow;
    if (row < 0 || row >= Accounts_Show.size() || !Accounts_Show.at(row).isAccount())
        return;
    // selectRow on the row already selected changes nothing and sends no signal, so the handler is
    // called directly.
    if (list->currentIndex().row() == row && list->selectionModel()->isRowSelected(row, {}))
        accountSelectionChanged();  // choosing the same row again still rebuilds
    else
        list->selectRow(row);
}

void MyController::accountSelectionChanged()
{
    if (m_restoringAccountSelection)
        return;
    const AccountsRow* row = accountshowSelectedRow();
    if (!row || !row->isAccount())
        return;
    // Copied first, since `row` points into a list that a rebuild would replace.
    const QString account = row->account;
    const int type = typeIndex(row->type);
    if (type == 0 || type == 1) {
        // An asset or liability already in either menu stays there; otherwise it goes into the
        // second. With "E-x" and "A-y" chosen, clicking "L-z" replaces "A-y", while clicking "I-w"
        // replaces "E-x".
        if (ui->MainEdit_Type1->currentText() != account && ui->MainEdit_Type2->currentText() != account)
            selectTitle(ui->MainEdit_Type2, account);
    } else if (ui->MainEdit_Type1->currentText() != account) {
        selectTitle(ui->MainEdit_Type1, account);
    }
    // Comes before chooseType, which sets the buttons by the selected records.
    ui->TableView_MainDataShow->clearSelection();
    chooseType();
    showMainData();
    scrollRecordListForSelector();
    // Set last, so both buttons end up off whatever the calls above did.
    ui->MainEdit_Edit->setEnabled(false);
    ui->MainEdit_Delete->setEnabled(false);
}

// Switches whether an account counts in its type total. Its own amount does not depend on this, so
// the totals are adjusted here without going through the records again.
void MyController::toggleAccountState(int row, bool on)
{
    if (row < 0 || row >= Accounts_Show.size() || !Accounts_Show.at(row).isAccount())
        return;
    // Runs accountSelectionChanged when another row was selected, since the restoring flag is not
    // set yet.
    ui->TableView_AccountsShow->selectRow(row);
    AccountsRow& shown = Accounts_Show[row];
    shown.state = on;
    Account& account = Accounts[shown.idx];
    // Written to the account as well as to the row, because the next showAccounts builds the rows
    // from Accounts.
    account.state.set(on, Flag::Kind::Integer);
    const QString tab = ui->Main_Tab->currentWidget()->objectName();
    if (tab == TabId::Info)
        showChart(shown.account);
    else if (tab == TabId::Note)
        showIES();

    const int type = typeIndex(shown.type);
    const double sum = stateTotal(Accounts_Show, type);
    QLabel* const fields[] = {ui->MainInfo_A, ui->MainInfo_L, ui->MainInfo_I, ui->MainInfo_E};
    // An account row has one of the four known prefixes, so `type` is a valid index here.
    fields[type]->setText(m_amountFormat.text(sum));
    for (AccountsRow& header : Accounts_Show) {
        if (header.kind == AccountsRow::Kind::Header && header.typeName == QStringView(kTypeNames[type])) {
            header.amount = sum;
            header.typeTotal = m_amountFormat.text(sum);
        }
    }
    // Only one type was summed again, so the differences are read from the labels, after that
    // label was updated. Text that does not parse counts as 0.
    const auto value = [this](QLabel* field) { return m_amountFormat.parse(field->text()).value_or(0.0); };
    ui->MainInfo_AL->setText(m_amountFormat.text(value(ui->MainInfo_A) - value(ui->MainInfo_L)));
    ui->MainInfo_IE->setText(m_amountFormat.text(value(ui->MainInfo_I) - value(ui->MainInfo_E)));
    // Same order as in showAccounts: flag, reload, heights, selection. Without the flag, selecting
    // the row again could run the selection handler a second time.
    m_restoringAccountSelection = true;
    m_accountsModel->reload();
    QHeaderView* rows = ui->TableView_AccountsShow->verticalHeader();
    for (int r = 0; r < Accounts_Show.size(); ++r)
        rows->resizeSection(r, accountsRowHeight(Accounts_Show.at(r)));
    ui->TableView_AccountsShow->selectRow(row);
    m_restoringAccountSelection = false;
    setDatabaseEdited(true);
}
