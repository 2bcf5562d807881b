/*
 * Lets the user edit the chart of accounts in a list that reads the document live, with a button
 * menu for new accounts, a delete button and a window for the memo. Edits go straight into the
 * LedgerDocument through the setters of the list's columns, and changed then tells the outside
 * what kind of change it was. Methods that add or delete a row reload the model afterwards,
 * because its row count is taken from the document.
 */
#include "SettingsAccountsPage.h"

#include "accounts/settings.h"
#include "ledger/LedgerDocument.h"
#include "ui_SetAccountsWindow.h"
#include "ui_SettingsAccountsPage.h"

#include <QMenu>

SettingsAccountsPage::SettingsAccountsPage(LedgerDocument& document, Dialogs& dialogs, QWidget* parent)
    : SettingsPage(document, parent), m_dialogs(dialogs), m_ui(std::make_unique<Ui::SettingsAccountsPage>())
{
    m_ui->setupUi(this);
    // Child of the page, so Qt deletes the dialog with it; m_memoUi holds only the pointers to its
    // widgets.
    SetAccountsWindow = new QDialog(this);
    m_memoUi = std::make_unique<Ui::SetAccountsWindow>();
    m_memoUi->setupUi(SetAccountsWindow);
    SetAccountsWindow->setWindowModality(Qt::WindowModal);
    setUpList();
    setUpNewMenu();
    connect(m_ui->SetAccounts_Delete, &QPushButton::clicked, this, &SettingsAccountsPage::SetAccounts_Delete);
    connect(m_ui->SetAccounts_Note, &QPushButton::clicked, this, &SettingsAccountsPage::SetAccounts_Note);
    connect(m_memoUi->SetAccounts_Done, &QPushButton::clicked, this, &SettingsAccountsPage::SetAccounts_Done);
}

// Defaulted here, where the generated Ui classes are complete, since unique_ptr needs that to
// delete them.
SettingsAccountsPage::~SettingsAccountsPage() = default;

void SettingsAccountsPage::setUpList()
{
    using Column = SettingsListModel::Column;
    // The written return type keeps this a reference; without it each cell would copy the whole
    // Account. r must be a valid row, as at does not accept others.
    const auto account = [this](int r) -> const Account& { return document().accounts().at(r); };
    m_model = std::make_unique<SettingsListModel>(
        [this] { return int(document().accounts().size()); },
        QList<Column>{Column{QStringLiteral("TypeNote"),
                             QStringLiteral("類別"),
                             [account](int r, int role) -> QVariant {
                                 return role == Qt::DisplayRole ? QVariant(account(r).typeNote.value_or(QString()))
                                                                : QVariant();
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
                                 // No value means the rename was done. A refusal with text is
                                 // passed on to be shown, an empty one is passed over silently,
                                 // and both return false.
                                 const std::optional<QString> refusal = document().renameAccount(r, v.toString());
                                 if (refusal) {
                                     if (!refusal->isEmpty())
                                         emit refused(*refusal);
                                     return false;
                                 }
                                 emit changed(Change::Accounts);
                                 return true;
                             },
                             false},
                      amountColumn(
                          QStringLiteral("初始金額"), [account](int r) { return account(r).initialAmount(); },
                          [this](int r, double amount) {
                              document().setAccountAmount(r, amount);
                              emit changed(Change::Accounts);
                          }),
                      Column{QStringLiteral("Hide"), QStringLiteral("隱藏"),
                             [account](int r, int role) -> QVariant {
                                 if (role == Qt::CheckStateRole)
                                     return account(r).hide.isOn() ? Qt::Checked : Qt::Unchecked;
                                 return {};
                             },
                             [this, account](int r, const QVariant& v) {
                                 // Asked only when a visible account is to be hidden, so showing
                                 // an account again is never refused here.
                                 if (v.toBool() && !account(r).hide.isOn() && !canHideAnother(document().accounts())) {
                                     emit refused(QStringLiteral("不可把所有科目都設隱藏!"));
                                     return false;
                                 }
                                 document().setAccountHidden(r, v.toBool());
                                 emit changed(Change::Accounts);
                                 return true;
                             },
                             true}});
    m_model->setMoved([this](int from, int to) {
        // changed goes out only when the document reports that it moved something.
        if (document().moveAccount(from, to))
            emit changed(Change::Accounts);
    });
    prepareList(m_ui->TableView_Accounts, m_model.get());
}

void SettingsAccountsPage::setUpNewMenu()
{
    auto* menu = new QMenu(m_ui->SetAccounts_New);
    static const char16_t* const kLabels[] = {u"資產(A)", u"負債(L)", u"收入(I)", u"支出(E)"};
    // Type positions count from 1 and the arrays from 0: p = 3 takes entry 2, the label 收入(I), and
    // passes 3 to SetAccounts_New. p is captured by value, as the loop is over when the item is
    // triggered.
    for (int p = 1; p <= 4; ++p) {
        QAction* item = menu->addAction(typeIcon(QString::fromUtf16(kTypePrefixes[p - 1])),
                                        QString::fromUtf16(kLabels[p - 1]));
        connect(item, &QAction::triggered, this, [this, p] { SetAccounts_New(p); });
    }
    m_ui->SetAccounts_New->setMenu(menu);
}

void SettingsAccountsPage::load()
{
    m_model->reload();
}

void SettingsAccountsPage::showHint()
{
    emit statusChanged(QStringLiteral("收支科目不必設定初始金額"));
}

void SettingsAccountsPage::reloadAmounts()
{
    m_model->reload();
}

void SettingsAccountsPage::SetAccounts_New(int typePosition)
{
    endEditing();
    const int added = document().addAccount(typePosition);
    // Reloaded before the selection, so that the new row exists in the model. A negative result
    // from addAccount selects the first row.
    m_model->reload();
    selectRow(m_ui->TableView_Accounts, added < 0 ? 0 : added);
    emit changed(Change::Accounts);
}

void SettingsAccountsPage::SetAccounts_Delete()
{
    endEditing();
    const int row = selectedRow(m_ui->TableView_Accounts);
    if (row < 0)
        return;
    const QString name = document().accounts().at(row).fullName();
    // Counts the records that name the account on either side; one with it on both sides counts
    // once. Three such records put 3 into the question, none leaves the extra text out.
    const auto uses = std::count_if(document().records().cbegin(), document().records().cend(),
                                    [&name](const Record& r) { return r.account1 == name || r.account2 == name; });
    const QString informative =
        uses == 0 ? QString()
                  : QStringLiteral("這個科目的 %1 筆記錄也會一起刪除。").arg(AmountFormat::integerText(uses));
    if (!confirmDeletion(m_dialogs, QStringLiteral("確定要刪除這個科目嗎？"), informative))
        return;
    document().deleteAccount(row);
    m_model->reload();
    emit changed(Change::Accounts);
}

void SettingsAccountsPage::SetAccounts_Note()
{
    endEditing();
    const int row = selectedRow(m_ui->TableView_Accounts);
    if (row < 0)
        return;
    m_memoUi->SetAccounts_Note->setPlainText(document().accounts().at(row).note1.value_or(QString()));
    // open returns at once, so the text is stored later, in SetAccounts_Done.
    SetAccountsWindow->open();
}

void SettingsAccountsPage::SetAccounts_Done()
{
    // The row is looked up again and not remembered; the window-modal dialog keeps the user from
    // clicking another row meanwhile.
    const int row = selectedRow(m_ui->TableView_Accounts);
    if (row >= 0) {
        document().setAccountMemo(row, m_memoUi->SetAccounts_Note->toPlainText());
        emit changed(Change::Other);
    }
    // Closes the window also when no row is selected, in which case the text is dropped.
    SetAccountsWindow->accept();
}
