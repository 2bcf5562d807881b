/*
 * Edits the budget of one date scope at a time, the one chosen in a pop-up. Each read finds the
 * scope anew through budgetScopeRow, so the list needs no copy of the budget that could grow
 * stale. After an entry is added, edited, removed or imported, reloadBudgetAccounts rebuilds the
 * menu of accounts and the sums in the status line. shown fills the pop-ups, and no scope can be
 * chosen from them before that.
 */
#include "SettingsBudgetsPage.h"

#include "accounts/settings.h"
#include "ledger/LedgerDocument.h"
#include "ui/display_text.h"
#include "ui/popups.h"
#include "ui_SettingsBudgetsPage.h"

#include <QMenu>

SettingsBudgetsPage::SettingsBudgetsPage(LedgerDocument& document, QWidget* parent)
    : SettingsPage(document, parent), m_ui(std::make_unique<Ui::SettingsBudgetsPage>())
{
    m_ui->setupUi(this);
    setUpList();
    m_ui->SetBudget_New->setMenu(new QMenu(m_ui->SetBudget_New));
    m_ui->SetBudget_New->menu()->setToolTipsVisible(true);  // the full name of an account shown cut
    connect(m_ui->SetBudget_DateScope, &QComboBox::activated, this, &SettingsBudgetsPage::SetBudget_DateScope);
    connect(m_ui->SetBudget_Import, &QComboBox::activated, this, &SettingsBudgetsPage::SetBudget_Import);
    connect(m_ui->SetBudget_Delete, &QPushButton::clicked, this, &SettingsBudgetsPage::SetBudget_Delete);
}

SettingsBudgetsPage::~SettingsBudgetsPage() = default;

void SettingsBudgetsPage::setUpList()
{
    using Column = SettingsListModel::Column;
    m_model = std::make_unique<SettingsListModel>(
        [this] {
            // No scope, or a scope without a budget, gives no rows, which is what lets the cell
            // functions below use budgetScope()->budget unchecked.
            const DateScope* scope = budgetScope();
            return scope && scope->budget ? int(scope->budget->size()) : 0;
        },
        QList<Column>{Column{QStringLiteral("Account"), QStringLiteral("科目"),
                             [this](int r, int role) -> QVariant {
                                 const BudgetEntry& entry = budgetScope()->budget->at(r);
                                 if (role == Qt::DisplayRole || role == Qt::EditRole)
                                     return entry.account;
                                 if (role == Qt::DecorationRole)
                                     return typeIcon(entry.account);
                                 return {};
                             },
                             [this](int r, const QVariant& v) {
                                 document().setBudgetAccount(budgetScopeRow(), r, v.toString());
                                 // The menu is made from the accounts and this budget, and the
                                 // sums from its entries, so both are rebuilt after an edit.
                                 reloadBudgetAccounts();
                                 emit changed(Change::Other);
                                 return true;
                             },
                             false},
                      amountColumn(
                          QStringLiteral("預算"), [this](int r) { return budgetScope()->budget->at(r).amount; },
                          [this](int r, double amount) {
                              document().setBudgetAmount(budgetScopeRow(), r, amount);
                              reloadBudgetAccounts();
                              emit changed(Change::Other);
                          })});
    m_model->setMoved([this](int from, int to) {
        if (budgetScope() && document().moveBudget(budgetScopeRow(), from, to))
            emit changed(Change::Other);
    });
    prepareList(m_ui->TableView_Budget, m_model.get());
}

int SettingsBudgetsPage::budgetScopeRow() const
{
    // The pop-up has one entry for each date scope, separators included and no title on top, so
    // its position is the row in dateScopes; below 0 means none is chosen.
    return chosenRow(m_ui->SetBudget_DateScope, document().dateScopes().size());
}

const DateScope* SettingsBudgetsPage::budgetScope() const
{
    const int row = budgetScopeRow();
    // Points into the document's list, so it is not to be kept across a change of the scopes.
    return row < 0 ? nullptr : &document().dateScopes().at(row);
}

void SettingsBudgetsPage::shown()
{
    // Both pop-ups list the scopes; the import one under its title.
    QComboBox* scopes = m_ui->SetBudget_DateScope;
    QComboBox* import = m_ui->SetBudget_Import;
    // One pass fills both pop-ups in the same order. The import one is cleared here, and its title
    // shifts the scopes by one position, which SetBudget_Import takes off again.
    refillKeepingChoice(scopes, [this, scopes, import] {
        import->clear();
        import->addItem(QStringLiteral("從其他日期範圍匯入"));
        const QIcon calendar(QStringLiteral(":/images/calendar.svg"));
        for (const DateScope& scope : document().dateScopes()) {
            for (QComboBox* popup : {scopes, import}) {
                if (scope.kind() == DateScope::Kind::Separator)
                    popup->insertSeparator(popup->count());
                else
                    addTitle(popup, calendar, scope.name);
            }
        }
    });
    m_model->reload();
    reloadBudgetAccounts();
}

void SettingsBudgetsPage::reloadAmounts()
{
    m_model->reload();
}

void SettingsBudgetsPage::SetBudget_DateScope()
{
    // The row count and the cells come from the chosen scope, so the list has to be read again.
    m_model->reload();
    reloadBudgetAccounts();
}

void SettingsBudgetsPage::reloadBudgetAccounts()
{
    if (document().dateScopes().isEmpty())
        return;
    const DateScope* scope = budgetScope();
    // Without a chosen scope or a budget, the menu and the sums are made from an empty list.
    const QList<BudgetEntry> budget = scope && scope->budget ? *scope->budget : QList<BudgetEntry>();
    QMenu* menu = m_ui->SetBudget_New->menu();
    menu->clear();
    for (const BudgetMenuItem& item : budgetMenu(document().accounts(), budget)) {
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
        // The full title goes into the action by value; the text shown may be cut, and item is
        // gone once the loop ends.
        const QString title = item.title;
        connect(action, &QAction::triggered, this, [this, title] { SetBudget_New(title); });
    }
    emit statusChanged(budgetSums(budget, amountFormat()));
}

void SettingsBudgetsPage::SetBudget_New(const QString& title)
{
    const int scope = budgetScopeRow();
    if (scope < 0 || title == u"-")
        return;
    const int added = document().addBudget(scope, title);
    // The model has to know the new row before it can be selected.
    m_model->reload();
    selectRow(m_ui->TableView_Budget, added);
    reloadBudgetAccounts();
    emit changed(Change::Other);
}

void SettingsBudgetsPage::SetBudget_Delete()
{
    endEditing();
    const DateScope* scope = budgetScope();
    if (!scope)
        return;
    const int row = selectedRow(m_ui->TableView_Budget);
    if (scope->budget && row < 0)
        return;
    if (scope->budget && row < scope->budget->size()) {
        document().removeBudget(budgetScopeRow(), row);
        m_model->reload();
        reloadBudgetAccounts();
    }
    emit changed(Change::Other);
}

void SettingsBudgetsPage::SetBudget_Import(int position)
{
    endEditing();
    // Puts the title back, so the pop-up works like a menu; setCurrentIndex does not raise
    // activated, so this method is not entered again.
    m_ui->SetBudget_Import->setCurrentIndex(0);
    const int scope = budgetScopeRow();
    // Position 0 is the title: position 3 gives source 2, and the title gives -1, which is turned
    // away below.
    const int source = position - 1;
    if (scope < 0 || source < 0 || source >= document().dateScopes().size())
        return;
    document().importBudget(scope, source);
    m_model->reload();
    reloadBudgetAccounts();
    emit changed(Change::Other);
}
