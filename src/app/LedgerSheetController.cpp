/*
 * Runs the sheet in which ledgers are opened, added, copied, renamed, deleted and put in order.
 * The table's model reads the shared ledger list through callbacks, so each action changes that
 * list first, then resets the model where rows came or went, and finally writes the list file.
 * Edits in the open document are settled before another ledger is opened. Deleting the open ledger
 * sets m_openLedgerDeleted, which keeps the sheet from being closed until another ledger is opened
 * and stops the document's name from being taken for a listed ledger.
 */
#include "LedgerSheetController.h"

#include "accounts/settings.h"
#include "ledger/LedgerDocument.h"
#include "ledger/keys.h"
#include "ledger/ledger_folder.h"
#include "ledger/ledger_list.h"
#include "shell/Dialogs.h"
#include "shell/ErrorText.h"
#include "shell/Preferences.h"
#include "ui/SettingsListModel.h"
#include "ui_DataBaseWindow.h"

#include <QDialog>
#include <QHeaderView>
#include <QSettings>

namespace {

using Column = SettingsListModel::Column;

// The sheet, which Esc and the window's close button leave only while its Close button
// could: once the open ledger is deleted, only opening another one leaves it.
class LedgerSheetDialog final : public QDialog {
public:
    using QDialog::QDialog;
    // Has to be set for Esc to do anything, as reject does nothing else.
    std::function<void()> closeRequested;

    // QDialog comes here for Esc and for the window's close button. The base method is not called,
    // so the sheet stays up unless closeRequested ends it; DataBase_Close does that with done,
    // which does not come back here.
    void reject() override
    {
        if (closeRequested)
            closeRequested();
    }
};

// A name as an alert shows it: characters that show as nothing become spaces.
QString shownName(QString name)
{
    // Each control character is replaced one for one, so a name with a line break, such as A,
    // newline, B, shows as A B on one line. The ledger's real name is untouched, as this works on
    // a copy.
    for (QChar& c : name) {
        if (c.category() == QChar::Other_Control)
            c = u' ';
    }
    return name;
}

}  // namespace

LedgerSheetController::LedgerSheetController(Services services, Host host, QObject* parent)
    : QObject(parent), m_services(services), m_host(std::move(host))
{
    auto* dialog = new LedgerSheetDialog(m_services.window);
    dialog->closeRequested = [this] { DataBase_Close(); };
    DataBaseWindow = dialog;
    dataBaseUi = std::make_unique<Ui::DataBaseWindow>();
    dataBaseUi->setupUi(DataBaseWindow);
    DataBaseWindow->setWindowModality(Qt::WindowModal);
    TableView_DataBase = dataBaseUi->TableView_DataBase;

    // The callbacks hold a reference to the list itself, so the model has no copy that could fall
    // behind. They index it without a check and rely on the model asking only for rows that exist.
    QList<LedgerListEntry>& list = m_services.DataBase;
    const Column name{Key::Name, QStringLiteral("帳本"),
                      [&list](int r, int role) -> QVariant {
                          if (role == Qt::DisplayRole || role == Qt::EditRole)
                              return list.at(r).name;
                          return {};
                      },
                      [this](int r, const QVariant& v) {
                          // An editor still open when the window goes hands its text over as
                          // it closes: that is no rename.
                          return DataBaseWindow->isVisible() && renameLedger(r, v.toString());
                      },
                      false};
    const Column count{Key::Count,
                       QStringLiteral("記錄筆數"),
                       [&list](int r, int role) -> QVariant {
                           if (role == Qt::DisplayRole)
                               return QString::number(list.at(r).count);
                           if (role == Qt::TextAlignmentRole)
                               return int(Qt::AlignRight | Qt::AlignVCenter);
                           return {};
                       },
                       {},
                       false};
    // The row count is asked of the list too, so a change in its length has to be followed by
    // reloadList before the view can be relied on.
    m_model = new SettingsListModel([&list] { return int(list.size()); }, {name, count}, this);
    m_model->setMoved([this](int from, int to) { moveLedger(from, to); });
    TableView_DataBase->setModel(m_model);
    TableView_DataBase->verticalHeader()->hide();
    TableView_DataBase->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    TableView_DataBase->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    TableView_DataBase->setDragEnabled(true);
    TableView_DataBase->setAcceptDrops(true);
    TableView_DataBase->setDropIndicatorShown(true);
    TableView_DataBase->setDragDropMode(QAbstractItemView::InternalMove);
    // Without overwriting, a dropped row goes between two others instead of onto one of them. The
    // new order reaches the list through moveLedger.
    TableView_DataBase->setDragDropOverwriteMode(false);
    TableView_DataBase->setDefaultDropAction(Qt::MoveAction);

    connect(dataBaseUi->DataBase_Open, &QPushButton::clicked, this, &LedgerSheetController::DataBase_Open);
    connect(dataBaseUi->DataBase_Close, &QPushButton::clicked, this, &LedgerSheetController::DataBase_Close);
    connect(dataBaseUi->DataBase_New, &QPushButton::clicked, this, &LedgerSheetController::DataBase_New);
    connect(dataBaseUi->DataBase_Copy, &QPushButton::clicked, this, &LedgerSheetController::DataBase_Copy);
    connect(dataBaseUi->DataBase_Delete, &QPushButton::clicked, this, &LedgerSheetController::DataBase_Delete);
}

LedgerSheetController::~LedgerSheetController()
{
    // The list reads the controller's rows: take it away first.
    if (TableView_DataBase)
        TableView_DataBase->setModel(nullptr);
}

bool LedgerSheetController::isOpen() const
{
    return DataBaseWindow->isVisible();
}

void LedgerSheetController::alert(const QString& message, const QString& informative)
{
    // The sheet is the parent only while it is up; Main_OpenAs also gets here from outside it, and
    // then the main window has to be.
    m_services.dialogs.alert(DataBaseWindow->isVisible() ? DataBaseWindow : m_services.window,
                             {message, informative, {QStringLiteral("好")}});
}

void LedgerSheetController::Main_OpenDataBase()
{
    reloadList();
    // The sheet may be opened again while the open ledger is a deleted one, so the button follows
    // that state each time.
    setCloseEnabled(!m_openLedgerDeleted);
    DataBaseWindow->open();
    TableView_DataBase->setFocus();
    // Comes after the reset, which drops the selection. If the open ledger is not in the list,
    // selectRow leaves the table without one.
    selectRow(LedgerList::rowOf(m_services.DataBase, m_services.document.name()));
}

void LedgerSheetController::Main_OpenAs(const QString& name)
{
    // The file is looked for first, so the user is not asked about saving for an opening that
    // cannot take place.
    if (refuseMissingFile(name) || !settleChanges(SaveQuestion::WithCancel))
        return;
    m_host.openLedger(name);
}

// True means the caller may go on to another ledger: nothing was edited, the save succeeded, or
// the user gave the changes up. False means the current ledger has to stay open.
bool LedgerSheetController::settleChanges(SaveQuestion question)
{
    LedgerDocument& document = m_services.document;
    document.waitForSave();  // a save still running decides whether anything is left to save
    if (!document.isEdited())
        return true;
    // With automatic saving there is no question; a failed save still holds the caller back.
    if (m_services.preferences.autoSave)
        return m_host.saveData();
    QStringList buttons{QStringLiteral("儲存"), QStringLiteral("取消"), QStringLiteral("不儲存")};
    if (question == SaveQuestion::SaveOrNot)
        buttons.removeAt(1);
    QWidget* parent = DataBaseWindow->isVisible() ? DataBaseWindow : m_services.window;
    // Esc never throws the changes away: without 取消 it saves.
    const int escape = question == SaveQuestion::SaveOrNot ? 0 : 1;
    const int answer = m_services.dialogs.alert(parent,
                                                {QStringLiteral("開啟其他帳本前，要儲存目前帳本所作的更動嗎？"),
                                                 QStringLiteral("若不儲存，您所作的更動將會遺失。"), buttons, escape});
    // The title is compared, not the position, because the position changes its meaning: 1 is 取消
    // with all three buttons but 不儲存 once 取消 has been taken out.
    const QString pressed = buttons.value(answer);
    if (pressed == u"取消")
        return false;
    // A save that fails has said why; the ledger stays open with its changes.
    return pressed != u"儲存" || m_host.saveData();
}

bool LedgerSheetController::refuseMissingFile(const QString& name)
{
    const int row = LedgerList::rowOf(m_services.DataBase, name);
    // A name that is not in the list is not refused here; only a listed ledger whose file is
    // missing is. True means the user has been told and the caller has to stop.
    if (row < 0 || !LedgerList::fileIsMissing(m_services.folder, m_services.DataBase.at(row)))
        return false;
    // Opening it would start an empty ledger under its name, and the first save would put
    // that in the place of the file, should it come back (from a synchronised folder).
    alert(QStringLiteral("找不到帳本「%1」的檔案。").arg(shownName(name)),
          QStringLiteral("檔案「%1%2」可能已被移走或刪除，或還沒有從同步資料夾下載。帳本仍留在清單中，"
                         "檔案回來後就能開啟；不再需要時，可以在帳本管理中刪除它。")
              .arg(shownName(name), LedgerFileName::Extension));
    return true;
}

void LedgerSheetController::DataBase_Open()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    // Comes before the name is read, since an open editor hands over its text here and may rename
    // this very row.
    endEditing();
    const QString name = m_services.DataBase.at(row).name;
    if (name.contains(u'/') || m_services.folder.checkName(name) != LedgerFolder::NameProblem::None) {
        alert(QStringLiteral("帳本名稱不正確，無法開啟！"), QStringLiteral("請修改帳本名稱。"));
        return;
    }
    // After the open ledger was deleted the document still carries its name, so the test is
    // skipped then: a listed ledger of that name is a different one and may be opened.
    if (!m_openLedgerDeleted && name == m_services.document.name()) {
        alert(QStringLiteral("這個帳本已經開啟了！"), QStringLiteral("目前正在使用中。"));
        return;
    }
    if (refuseMissingFile(name))
        return;
    if (m_openLedgerDeleted) {
        // The deleted ledger's changes go with it.
        m_openLedgerDeleted = false;
        // Cleared only after the checks above have passed, so a refused opening leaves the sheet
        // locked. No question about saving is asked on this path.
        setCloseEnabled(true);
    } else if (!settleChanges(SaveQuestion::SaveOrNot)) {
        return;
    }
    m_host.openLedger(name);
    DataBaseWindow->done(QDialog::Accepted);
}

void LedgerSheetController::DataBase_Close()
{
    // This test is what stops Esc and the window's close button, which do not depend on the Close
    // button being enabled.
    if (m_openLedgerDeleted)
        return;
    // An edit in progress is given up: the model's reset closes its editor unread.
    reloadList();
    m_host.rebuildLedgerMenu();
    DataBaseWindow->done(QDialog::Rejected);
}

void LedgerSheetController::DataBase_New()
{
    // A rename still being typed is finished first; the reset below would throw it away.
    endEditing();
    LedgerList::addNew(m_services.DataBase, m_services.folder);
    reloadList();
    // The new ledger is looked for at the end of the list, and only after the reset, which would
    // clear the selection again.
    selectRow(int(m_services.DataBase.size()) - 1);
    writeLedgerList();
}

void LedgerSheetController::DataBase_Copy()
{
    endEditing();
    const int row = selectedRow();
    if (row < 0)
        return;
    const QString name = m_services.DataBase.at(row).name;
    // The copy holds the open ledger as last saved, not as a save still being written.
    m_services.document.waitForSave();
    const LedgerList::Outcome outcome = LedgerList::copy(m_services.DataBase, m_services.folder, row);
    if (outcome.refusal != LedgerList::Outcome::Refusal::None) {
        // The detail follows the reason in brackets, and the brackets are left out when there is
        // none. The list is neither reset nor written after a refusal.
        alert(QStringLiteral("無法拷貝帳本「%1」。").arg(shownName(name)),
              ErrorText::describe(outcome) + (outcome.detail.isEmpty() ? QString() : u'（' + outcome.detail + u'）'));
        return;
    }
    reloadList();
    selectRow(int(m_services.DataBase.size()) - 1);
    writeLedgerList();
}

void LedgerSheetController::DataBase_Delete()
{
    endEditing();
    const int row = selectedRow();
    if (row < 0)
        return;
    // One ledger always has to remain, also because opening another is the only way out of the
    // sheet once the open one is deleted.
    if (m_services.DataBase.size() == 1) {
        alert(QStringLiteral("無法刪除最後一個帳本。"), QStringLiteral("清單中至少要留下一個帳本。"));
        return;
    }
    const QString name = m_services.DataBase.at(row).name;
    // Empty when the ledger has no file yet. The question is then worded differently, and the
    // steps that remove a file are skipped.
    const std::optional<QString> file = LedgerList::fileOf(m_services.folder, name);
    const int answer = m_services.dialogs.alert(
        DataBaseWindow,
        {QStringLiteral("確定要刪除這個帳本嗎？"),
         file ? QStringLiteral("帳本「%1」的檔案會移到垃圾桶，需要時可以從那裡拿回來。").arg(shownName(name))
              : QStringLiteral("帳本「%1」還沒有檔案，只會從清單中移除。").arg(shownName(name)),
         {QStringLiteral("刪除"), QStringLiteral("取消")}});
    if (answer != 0)
        return;

    LedgerDocument& document = m_services.document;
    // Settled before anything is removed. Once the open ledger is gone, a new one may bear the
    // same name, and deleting that must not touch the document.
    const bool isOpenLedger = !m_openLedgerDeleted && name == document.name();
    if (file) {
        // A save still running could otherwise write the file again right after it went to the
        // trash.
        if (isOpenLedger)
            document.waitForSave();
        // Erasing is tried only when the trash failed and the user agreed to it in a second
        // question. Cancelling or failing here returns before the document or the list is changed,
        // so the entry stays as long as its file does.
        if (!m_services.dialogs.moveToTrash(*file)) {
            const int erase = m_services.dialogs.alert(
                DataBaseWindow, {QStringLiteral("無法把帳本「%1」的檔案移到垃圾桶。").arg(shownName(name)),
                                 QStringLiteral("這裡沒有可用的垃圾桶。要直接刪除檔案嗎？刪除後就無法復原。"),
                                 {QStringLiteral("刪除"), QStringLiteral("取消")}});
            if (erase != 0)
                return;
            QString error;
            if (!m_services.folder.eraseLedgerFile(name, &error)) {
                alert(QStringLiteral("帳本「%1」的檔案無法刪除。").arg(shownName(name)),
                      QStringLiteral("帳本保持原樣。（%1）").arg(error));
                return;
            }
        }
    }
    if (isOpenLedger) {
        // It stays open until another ledger is; saving it would write its file again.
        document.fileRemoved();
        m_openLedgerDeleted = true;
        setCloseEnabled(false);
    }
    // The list comes last, after the file is gone, so a ledger never drops out of it while its
    // file was kept.
    m_services.DataBase.removeAt(row);
    reloadList();
    writeLedgerList();
}

// Called by the model when a name was edited. False means the list keeps its old name, be it for a
// bad row, a refusal or a name that did not change.
bool LedgerSheetController::renameLedger(int row, const QString& name)
{
    if (row < 0 || row >= m_services.DataBase.size())
        return false;
    const QString oldName = m_services.DataBase.at(row).name;
    LedgerDocument& document = m_services.document;
    const bool isOpenLedger = !m_openLedgerDeleted && oldName == document.name();
    // Lets a running save end under the old name, so that it does not write there while the file
    // is being renamed.
    if (isOpenLedger)
        document.waitForSave();
    const LedgerList::Outcome outcome = LedgerList::rename(m_services.DataBase, m_services.folder, row, name);
    if (outcome.refusal != LedgerList::Outcome::Refusal::None) {
        alert(QStringLiteral("無法把帳本「%1」改名為「%2」。").arg(shownName(oldName), shownName(outcome.name)),
              ErrorText::describe(outcome) + (outcome.detail.isEmpty() ? QString() : u'（' + outcome.detail + u'）'));
        return false;
    }
    if (!outcome.changed)
        return false;
    if (isOpenLedger) {
        // The document learns the new name before the host is told, so whatever the host then asks
        // of it is already up to date. Both get outcome.name, the name the rename settled on, not
        // the text typed.
        document.fileRenamed(outcome.name);
        m_host.openLedgerRenamed(outcome.name);
    }
    // The next start opens the ledger under its new name, even should this run not end well.
    QSettings& settings = m_services.settings;
    // The setting is changed only if it names this ledger; renaming another one leaves it alone.
    // sync writes it out now instead of at some later moment.
    if (settings.value(PrefKey::LastDataBase).toString() == oldName) {
        settings.setValue(PrefKey::LastDataBase, outcome.name);
        settings.sync();
    }
    writeLedgerList();
    return true;
}

void LedgerSheetController::moveLedger(int from, int to)
{
    // The list file is written only when moveRow reports that the row was moved.
    if (!moveRow(m_services.DataBase, from, to))
        return;
    writeLedgerList();
}

void LedgerSheetController::endEditing()
{
    // An open cell editor hands its text over when it loses the focus.
    if (QWidget* editor = TableView_DataBase->focusWidget(); editor && editor != TableView_DataBase)
        editor->clearFocus();
}

int LedgerSheetController::selectedRow() const
{
    const QModelIndexList rows = TableView_DataBase->selectionModel()->selectedRows();
    // -1 stands for no selection, which the callers test for before they index the list.
    return rows.isEmpty() ? -1 : rows.first().row();
}

void LedgerSheetController::selectRow(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    TableView_DataBase->selectRow(row);
    TableView_DataBase->scrollTo(m_model->index(row, 0));
}

void LedgerSheetController::reloadList()
{
    // Only the model is told; its rows come from the shared list, which has to be changed before
    // this call.
    m_model->reload();
}

void LedgerSheetController::writeLedgerList()
{
    QString error;
    // A failure is reported but undoes nothing: the list in memory and the ledger files keep the
    // change.
    if (!m_services.folder.writeLedgerList(m_services.DataBase, &error)) {
        alert(QStringLiteral("帳本清單「%1」無法寫入。").arg(LedgerFileName::LedgerList),
              QStringLiteral("下次啟動時，清單會依帳本資料夾中的檔案重建。（%1）").arg(error));
    }
}

void LedgerSheetController::setCloseEnabled(bool enabled)
{
    dataBaseUi->DataBase_Close->setEnabled(enabled);
}
