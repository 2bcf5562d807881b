// Loading and saving the open ledger, and the edited flag.
#include "app/MyController.h"

#include "app/dialogs.h"
#include "app/main_window.h"
#include "ledger/keys.h"
#include "ui_MainWindow.h"
#include "ui_PrefWindow.h"
#include "ui_SetWindow.h"

#include <QMenu>
#include <QUndoStack>

namespace {
// How many items of the action menu the window design fixes; ledger items follow.
constexpr int kFixedActionItems = 9;
}  // namespace

// Spreads the loaded ledger over the members, the note editor and the settings boxes. saveData
// gathers it again from the same places, so a new ledger field needs a line in both.
void MyController::loadData()
{
    LedgerFolder::LoadResult loaded = m_folder->loadLedger(databaseName, m_services.defaultLedger);
    Ledger& ledger = loaded.ledger;
    // False when an unreadable file could not be set aside either. saveData then refuses to write,
    // which keeps that file from being overwritten.
    m_ledgerWritable = loaded.writable;

    Accounts = std::move(ledger.accounts);
    MainData = std::move(ledger.mainData);
    DateScope = std::move(ledger.dateScope);
    m_ledgerExtra = std::move(ledger.extra);

    // Filling the editor fires contentsChanged, and the handler connected in awakeFromNib passes
    // the text on only while this flag is down. Without it, loading would count as typing.
    m_loadingNote = true;
    ui->MainNote_Note->setPlainText(ledger.note);
    m_loadingNote = false;
    setUi->SetAmount_Format1->setChecked(ledger.amountFormat1 != 0);
    setUi->SetAmount_Format2->setChecked(ledger.amountFormat2 != 0);
    setUi->SetAmount_Format3->setChecked(ledger.amountFormat3 != 0);
    initAmountFormat();

    setWindowTitleForLedger();
    setDatabaseEdited(false);
    if (m_undo)
        m_undo->clear();  // undo never reaches into another ledger
    rebuildLedgerMenu();

    // An account that came without a state gets true; a state that is present stays as it is.
    for (Account& account : Accounts) {
        if (!account.state.isPresent())
            account.state = Flag::boolean(true);
    }

    if (!loaded.unreadableError.isEmpty()) {
        const QString file = databaseName + LedgerFileName::Extension;
        const QString keptAs = loaded.movedAsideTo.section(u'/', -1);
        alert(QStringLiteral("帳本檔案「%1」無法讀取。").arg(file),
              loaded.writable
                  ? QStringLiteral("原檔案已改名為「%1」保留，帳本先以預設內容開啟。（%2）")
                        .arg(keptAs, loaded.unreadableError)
                  : QStringLiteral("原檔案無法改名保留，為了保護它，這個帳本的更動將不會寫入檔案。（%1）")
                        .arg(loaded.unreadableError));
    }
}

// Returns true only when the file was written. Main_OpenAs relies on this: after false the edited
// flag still stands and the old ledger stays open.
bool MyController::saveData()
{
    Ledger ledger;
    ledger.accounts = Accounts;
    ledger.mainData = MainData;
    ledger.dateScope = DateScope;
    ledger.note = ui->MainNote_Note->toPlainText();
    const std::array<qint64, 3> switches = amountFormatSwitches();
    ledger.amountFormat1 = switches[0];
    ledger.amountFormat2 = switches[1];
    ledger.amountFormat3 = switches[2];
    ledger.extra = m_ledgerExtra;

    QString error;
    // A ledger that may not be written stops here before m_folder is called. error then stays
    // empty, so the alert brings its own text for that case.
    const bool saved = m_ledgerWritable && m_folder->saveLedger(databaseName, ledger, &error);
    if (!saved) {
        // Keep the changes marked: a silent failure would lose them at the next quit.
        alert(QStringLiteral("帳本「%1」無法儲存！").arg(databaseName),
              m_ledgerWritable ? error
                               : QStringLiteral("這個帳本的原檔案無法讀取也無法改名保留，因此不寫入檔案。"));
        return false;
    }
    setDatabaseEdited(false);

    // Reached only after a successful save, so the count in the list matches the file. A ledger
    // new to the list is appended: saved with 12 records, it enters with a count of 12.
    const auto entry = std::find_if(DataBase.begin(), DataBase.end(),
                                    [this](const LedgerListEntry& e) { return e.name == databaseName; });
    if (entry != DataBase.end())
        entry->count = MainData.size();
    else
        DataBase.append(LedgerListEntry{databaseName, MainData.size(), QString(), {}});
    // The ledger sheet's table reloads from DataBase when it is shown.
    m_folder->writeLedgerList(DataBase);
    return true;
}

// databaseEdited holds the real state, while the window mark appears only with auto-save off. Code
// that must notice changes under auto-save has to read databaseEdited.
void MyController::setDatabaseEdited(bool edited)
{
    databaseEdited = edited;
    MainWindow->setWindowModified(edited && !prefUi->Pref_AutoSave->isChecked());
}

void MyController::Main_Save()
{
    saveData();
}

// One arg call fills both places, so a %2 inside a ledger name is not replaced by the folder.
void MyController::setWindowTitleForLedger()
{
    // "[*]" is where the window shows its unsaved-changes mark.
    if (m_folder->isDefault())
        MainWindow->setWindowTitle(QStringLiteral("Kelvaro 凱瓦帳簿 - %1[*]").arg(databaseName));
    else
        MainWindow->setWindowTitle(QStringLiteral("Kelvaro 凱瓦帳簿 - %1 (%2)[*]")
                                       .arg(databaseName, prefUi->PrefDropbox_Path->text()));
}

void MyController::rebuildLedgerMenu()
{
    const QList<QAction*> actions = m_actionMenu->actions();
    for (qsizetype i = actions.size() - 1; i >= kFixedActionItems; --i) {
        m_actionMenu->removeAction(actions.at(i));
        delete actions.at(i);
    }
    m_actionMenu->addSeparator();
    const QIcon icon(QStringLiteral(":/images/database.svg"));
    for (const LedgerListEntry& entry : DataBase) {
        if (entry.name == databaseName)
            continue;
        // The lambda keeps its own copy of the name, because DataBase may change before the item
        // is clicked.
        const QString name = entry.name;
        QAction* item = m_actionMenu->addAction(icon, name);
        connect(item, &QAction::triggered, this, [this, name] { Main_OpenAs(name); });
    }
}
