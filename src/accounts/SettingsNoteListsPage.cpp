/*
 * Edits the notes of one account at a time, the one at the pop-up's current position. The pop-up
 * is filled in the order of the ledger's accounts, so its position serves directly as the
 * account's row, and the model's callbacks look the account up again on each call. Whatever
 * changes the choice or the number of notes must therefore reload the model. Edits go straight
 * into the ledger and are announced as Change::Other.
 */
#include "SettingsNoteListsPage.h"

#include "ledger/LedgerDocument.h"
#include "ui/NoteListDelegate.h"
#include "ui/popups.h"
#include "ui_SettingsNoteListsPage.h"

SettingsNoteListsPage::SettingsNoteListsPage(LedgerDocument& document, Dialogs& dialogs, QWidget* parent)
    : SettingsPage(document, parent), m_dialogs(dialogs), m_ui(std::make_unique<Ui::SettingsNoteListsPage>())
{
    m_ui->setupUi(this);
    setUpList();
    connect(m_ui->SetNote_Account, &QComboBox::activated, this, &SettingsNoteListsPage::SetNote_Account);
    connect(m_ui->SetNote_New, &QPushButton::clicked, this, &SettingsNoteListsPage::SetNote_New);
    connect(m_ui->SetNote_Delete, &QPushButton::clicked, this, &SettingsNoteListsPage::SetNote_Delete);
}

SettingsNoteListsPage::~SettingsNoteListsPage() = default;

void SettingsNoteListsPage::setUpList()
{
    using Column = SettingsListModel::Column;
    m_model = std::make_unique<SettingsListModel>(
        [this] {
            // Without a chosen account, or for one that has no note list, the table has no rows.
            // The cell callbacks below rely on this: they dereference the account and its notes
            // unchecked.
            const Account* account = noteAccount();
            return account && account->notes ? int(account->notes->size()) : 0;
        },
        QList<Column>{Column{QStringLiteral("Note"), QStringLiteral("明細"),
                             [this](int r, int role) -> QVariant {
                                 if (role == Qt::DisplayRole || role == Qt::EditRole)
                                     return noteAccount()->notes->at(r).note;
                                 return {};
                             },
                             [this](int r, const QVariant& v) {
                                 document().setNoteText(noteAccountRow(), r, v.toString());
                                 emit changed(Change::Other);
                                 return true;
                             },
                             false}});
    m_model->setMoved([this](int from, int to) {
        if (noteAccount() && document().moveNote(noteAccountRow(), from, to))
            emit changed(Change::Other);
    });
    prepareList(m_ui->TableView_Note, m_model.get());
    // A view doesn't take ownership of its delegate; the parent given here deletes it with the
    // list.
    m_ui->TableView_Note->setItemDelegate(new NoteListDelegate(m_ui->TableView_Note));
}

int SettingsNoteListsPage::noteAccountRow() const
{
    return chosenRow(m_ui->SetNote_Account, document().accounts().size());
}

const Account* SettingsNoteListsPage::noteAccount() const
{
    const int row = noteAccountRow();
    return row < 0 ? nullptr : &document().accounts().at(row);
}

void SettingsNoteListsPage::shown()
{
    QComboBox* accounts = m_ui->SetNote_Account;
    // The choice is kept by position, not by name, so the list is reloaded afterwards for
    // whichever account now stands there.
    refillKeepingChoice(accounts, [this, accounts] {
        for (const Account& account : document().accounts())
            addTitle(accounts, typeIcon(account.type), account.fullName());
    });
    m_model->reload();
}

void SettingsNoteListsPage::showNotesOf(const QString& account)
{
    selectTitle(m_ui->SetNote_Account, account);
    // A choice made from code doesn't emit activated, so the handler is called directly to reload
    // the notes.
    SetNote_Account();
}

void SettingsNoteListsPage::SetNote_Account()
{
    endEditing();
    m_model->reload();
}

void SettingsNoteListsPage::SetNote_New()
{
    // An open editor must write its text while the rows still stand as they were; the reload below
    // would reset the list under it.
    endEditing();
    const int account = noteAccountRow();
    if (account < 0)
        return;
    // The ledger returns the new note's row, which can be selected once the model has been
    // reloaded.
    const int added = document().addNote(account, QStringLiteral("新明細"));
    m_model->reload();
    selectRow(m_ui->TableView_Note, added);
    emit changed(Change::Other);
}

void SettingsNoteListsPage::SetNote_Delete()
{
    endEditing();
    const Account* account = noteAccount();
    if (!account)
        return;
    if (!confirmDeletion(m_dialogs, QStringLiteral("確定要刪除這個明細嗎？")))
        return;
    const int row = selectedRow(m_ui->TableView_Note);
    if (account->notes && row < 0)
        return;
    if (account->notes && row < account->notes->size()) {
        // The row was read after the question was answered, so it is the selection at the moment
        // of deletion.
        document().removeNote(noteAccountRow(), row);
        m_model->reload();
    }
    emit changed(Change::Other);
}
