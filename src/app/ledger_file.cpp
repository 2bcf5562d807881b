// Opening, loading and saving ledgers, and the unsaved-changes mark.
#include "app/MyController.h"

#include "accounts/AccountsListController.h"
#include "accounts/SettingsPanel.h"
#include "app/LedgerFileGuard.h"
#include "app/LedgerSheetController.h"
#include "app/MainWindowFrame.h"
#include "app/PreferencesPanel.h"
#include "ledger/LedgerDocument.h"
#include "ledger/RecoveryKeeper.h"
#include "ledger/clock.h"
#include "ledger/keys.h"
#include "ledger/ledger_difference.h"
#include "records/DueController.h"
#include "records/InfoTab.h"
#include "records/RecordListController.h"
#include "shell/Dialogs.h"
#include "shell/ErrorText.h"
#include "ui/display_text.h"

#include <QMenu>
#include <QTimer>
#include <QUndoStack>

#include <cmath>

namespace {
// Given to displayText wherever a ledger or folder name is shown in the title, the menu or the
// recovery alert. Lookups and file operations use the full name.
constexpr int kTitle = DisplayLength::Title;
// The property that marks the action menu's ledger items.
constexpr char kLedgerItem[] = "ledgerItem";
}  // namespace

// Loads the ledger named in m_ledgerName and brings the title, note, marks, menu and file watch in
// line with it. Callers set the name first, as openLedger does. Clearing the lists before and
// showing the loaded ledger afterwards is left to the caller; reopenLedger does both. Alerts come
// last, when the window already shows the new state.
void MyController::loadData()
{
    // A failed read is reported in the result and does not end the method, so the steps below run
    // for it as well.
    const LedgerFolder::LoadResult loaded = m_document->load(m_ledgerName, m_services.defaultLedger);
    MainWindow->infoTab().setNote(m_document->note());
    initAmountFormat();
    setWindowTitleForLedger();
    showEditedMark();
    showEncryption();
    m_undo->clear();  // undo never reaches into another ledger
    rebuildLedgerMenu();
    m_parts.fileGuard->watchOpenLedger();

    // NaN and both infinities count as invalid: amounts of 100, NaN and infinity give 2. The
    // records are only counted here, not changed.
    const auto invalid = std::count_if(m_document->records().cbegin(), m_document->records().cend(),
                                       [](const Record& r) { return !std::isfinite(r.amount); });
    if (invalid > 0) {
        alert(QStringLiteral("帳本中有 %1 筆記錄的金額不是有效的數字。").arg(invalid),
              QStringLiteral("這些記錄保持原樣，計算合計時以 0 計。"));
    }
    // Three outcomes: errors picked by refusedUnread leave the file where it is and unwritten for
    // this run; other errors mean that moving the file aside was tried; None shows no alert.
    if (refusedUnread(loaded.unreadable)) {
        qWarning("%s: %s", qUtf8Printable(m_ledgerName), qUtf8Printable(loaded.unreadableError));
        alert(QStringLiteral("帳本檔案「%1」無法開啟。").arg(m_ledgerName + LedgerFileName::Extension),
              ErrorText::describe(loaded.unreadable)
                  + QStringLiteral("檔案保持原樣；為了保護它，這次執行不會寫入這個帳本。"));
    } else if (loaded.unreadable != LedgerError::None) {
        qWarning("%s: %s", qUtf8Printable(m_ledgerName), qUtf8Printable(loaded.unreadableError));
        const QString file = m_ledgerName + LedgerFileName::Extension;
        // Keeps what follows the last slash, so "/a/b/old" is shown as "old". The name appears
        // only in the text for a writable ledger, where the move succeeded.
        const QString keptAs = loaded.movedAsideTo.section(u'/', -1);
        const QString reason = ErrorText::describe(loaded.unreadable, loaded.unreadableLine);
        alert(QStringLiteral("帳本檔案「%1」無法讀取。").arg(file),
              loaded.writable
                  ? QStringLiteral("原檔案已改名為「%1」保留，帳本先以預設內容開啟。%2").arg(keptAs, reason)
                  : QStringLiteral("原檔案無法改名保留，為了保護它，這個帳本的更動將不會寫入檔案。%1").arg(reason));
    }
}

// Offers the changes left by a run that did not end normally. The copy is compared with the open
// ledger, so loading must come first. It is discarded when it adds nothing or the user declines
// it; otherwise its ledger is moved into the document, which is why the copy is taken by value.
void MyController::offerRecovery(RecoveryCopy::Contents copy)
{
    // A ledger whose file must not be written could not keep the changes either: the copy
    // waits for a run that can.
    if (!m_document->isWritable())
        return;
    const LedgerDifference difference = compareLedgers(m_document->ledger(), copy.ledger);
    if (!difference.any()) {
        m_recovery->discard();  // nothing in it that the file does not hold
        return;
    }
    const QString written = copy.origin.written.toLocalTime().toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
    QString what;
    if (difference.records == 0)
        what = QStringLiteral("記錄與帳本檔案相同，但科目、日期範圍、預算、定期記錄或帳本備註有更動。");
    else if (!difference.otherParts)
        what = QStringLiteral("與帳本檔案相比，有 %1 筆記錄不同。").arg(difference.records);
    else
        what = QStringLiteral("與帳本檔案相比，有 %1 筆記錄不同，科目、日期範圍、預算、定期記錄或帳本備註也有更動。")
                   .arg(difference.records);
    const QStringList buttons{QStringLiteral("還原未儲存的變更"), QStringLiteral("捨棄")};
    // Esc keeps the changes: restoring writes nothing until the ledger is saved.
    const int answer = m_services.dialogs->alert(
        MainWindow.get(),
        {QStringLiteral("帳本「%1」有上次執行未儲存的變更。").arg(displayText(m_document->name(), kTitle)),
         QStringLiteral("上次執行沒有正常結束，在 %1 留下了未儲存變更的復原複本。%2"
                        "還原後，變更要儲存才會寫入帳本；捨棄則刪除這份複本。")
             .arg(written, what),
         buttons, 0});
    // Answers count the buttons from 0, so 0 is restore and any other answer deletes the copy.
    if (answer != 0) {
        m_recovery->discard();
        return;
    }
    // The ledger is moved out of the copy, so nothing below may read it. The copy is adopted and
    // not discarded, because the restored changes are still missing from the file. Note, format
    // and mark are then refreshed from the restored contents.
    m_document->restoreUnsaved(std::move(copy.ledger));
    m_recovery->adopt();
    MainWindow->infoTab().setNote(m_document->note());
    initAmountFormat();
    showEditedMark();
}

// Saves and tells the caller whether it may go on. A file changed on disk is settled with the user
// and that result is returned; other errors are shown by saveFinished. True means settled, not
// always written: after a reload the edits were given up.
bool MyController::saveData()
{
    SaveError error;
    if (m_document->save(&error)) {
        noteSaved();
        return true;
    }
    if (error.kind == SaveError::Kind::ChangedOnDisk)
        return settleConflict();
    saveFinished(false, error);
    return false;
}

// Settles a save that was refused because the file changed on disk. Cancelling or a failed write
// returns false; a reload, an overwrite or a second copy returns true. It and saveData can call
// each other, since a change that has gone away leads back to the ordinary save.
bool MyController::settleConflict()
{
    const DiskChange change = m_document->diskChange();
    if (change == DiskChange::None)
        return saveData();  // it settled by itself (a tool put the same contents back)
    SaveError error;
    switch (m_parts.fileGuard->askAboutConflict(change)) {
    case LedgerFileGuard::Choice::Cancel:
        return false;
    case LedgerFileGuard::Choice::Reload:
        reopenLedger();
        return true;
    case LedgerFileGuard::Choice::Overwrite:
        // The overwrite mode is used here because the user has just chosen it; the plain save
        // stops with ChangedOnDisk instead.
        if (!m_document->save(&error, LedgerDocument::SaveMode::Overwrite)) {
            saveFinished(false, error);
            return false;
        }
        noteSaved();
        return true;
    case LedgerFileGuard::Choice::KeepBoth: {
        const QString copy = m_folder->conflictName(m_document->name(), m_services.clock->now());
        if (!m_document->saveAs(copy, &error)) {
            saveFinished(false, error);
            return false;
        }
        // The window now shows the copy; the other version keeps the old name.
        m_parts.fileGuard->noteOwnConflictCopy(copy);
        // Changed only after saveAs has succeeded, so a failed copy leaves the window on the old
        // name. The order below matters: noteSaved adds the copy to DataBase, from which the menu
        // is built, and the menu leaves out the ledger named here and so offers the old one again.
        m_ledgerName = copy;
        noteSaved();
        setWindowTitleForLedger();
        rebuildLedgerMenu();
        m_parts.fileGuard->watchOpenLedger();
        return true;
    }
    }
    // Reached only by a value outside the four choices, which then counts as a cancel.
    return false;
}

// Replaces all that is shown with the ledger named in m_ledgerName. The lists are cleared before
// the load replaces the records, and the settings panel and the views are brought up to date after
// it. Unsaved edits are not asked about here.
void MyController::reopenLedger()
{
    m_parts.records->clear();
    m_parts.accounts->clear();
    loadData();
    m_parts.settings->ledgerReplaced();
    showLoadedLedger(std::nullopt);
    // A zero timer puts the check off until an event loop runs again, so it does not start inside
    // this call.
    QTimer::singleShot(0, m_parts.due, &DueController::checkDue);
}

// Puts a backup of the user's choice in place of the ledger. Pending edits are saved first, and if
// that fails or is cancelled nothing is restored.
void MyController::Main_RestoreBackup()
{
    const std::optional<LedgerFileGuard::BackupChoice> backup = m_parts.fileGuard->chooseBackup();
    if (!backup)
        return;
    // Changes not yet on disk become a version of their own first.
    m_document->waitForSave();
    // Asked after the wait, so that a background save has ended before the edited state is read.
    if (m_document->isEdited() && !saveData())
        return;
    SaveError error;
    // A failed restore returns before the reload, so the window keeps the ledger it shows.
    if (!m_folder->restoreBackup(m_document->name(), backup->path, m_services.clock->now(), &error)) {
        qWarning("%s: %s", qUtf8Printable(m_document->name()), qUtf8Printable(error.detail));
        alert(QStringLiteral("帳本「%1」無法從備份還原。").arg(m_document->name()),
              ErrorText::describe(error) + QStringLiteral("（%1）").arg(error.detail));
        return;
    }
    reopenLedger();
    // The restored ledger may hold another number of records, so its list entry is refreshed from
    // the reloaded document.
    noteSaved();
    m_parts.fileGuard->tellRestored(*backup);
}

// The item names what it would do next, not the present state. It is disabled when the ledger must
// not be written, because either direction rewrites the file.
void MyController::showEncryption()
{
    QAction* action = MainWindow->action(QStringLiteral("actionEncryptLedger"));
    action->setText(m_document->isEncrypted() ? QStringLiteral("解除帳本加密…") : QStringLiteral("加密帳本…"));
    action->setEnabled(m_document->isWritable());
}

// Serves both directions and takes the direction from the document's present state. Encrypting
// needs the folder's key, so without one the command ends before asking. Button 0 confirms; any
// other answer leaves everything as it was.
void MyController::Main_EncryptLedger()
{
    const bool encrypt = !m_document->isEncrypted();
    const QString name = m_document->name();
    if (encrypt && !m_folder->key()) {
        alert(QStringLiteral("要加密帳本，請先設定鎖定密碼。"),
              QStringLiteral("帳本用鎖定密碼加密：請在偏好設定中設定密碼，再回來加密帳本。"));
        return;
    }
    const Dialogs::Alert question = encrypt
                                      ? Dialogs::Alert{QStringLiteral("要用鎖定密碼加密帳本「%1」嗎？").arg(name),
                                                       QStringLiteral(
                                                           "帳本檔案、它的備份和未儲存變更的復原檔案都會加密，"
                                                           "沒有鎖定密碼的人或程式無法讀取它們。\n\n"
                                                           "忘記鎖定密碼，這個帳本就永遠打不開了：沒有人能替你解開它，"
                                                           "連 Kelvaro 也不能。加密期間不能變更或刪除鎖定密碼。"),
                                                       {QStringLiteral("加密"), QStringLiteral("取消")}}
                                      : Dialogs::Alert{QStringLiteral("要解除帳本「%1」的加密嗎？").arg(name),
                                                       QStringLiteral("帳本檔案和它的備份會改回一般的帳本格式，"
                                                                      "能讀取這台電腦上檔案的人或程式都可以讀取它們。"),
                                                       {QStringLiteral("解除加密"), QStringLiteral("取消")}};
    if (m_services.dialogs->alert(MainWindow.get(), question) != 0)
        return;
    SaveError error;
    QString backupError;
    // There are two results: false means the ledger itself was not converted, with the reason in
    // error. True with a text in backupError means the ledger was converted but some backups were
    // not.
    if (!m_document->setEncrypted(encrypt, &error, &backupError)) {
        // A conflict is not settled here: the user is sent to save or reload first.
        if (error.kind == SaveError::Kind::ChangedOnDisk) {
            alert(QStringLiteral("帳本「%1」已被其他程式更改，這次沒有%2。")
                      .arg(name, encrypt ? QStringLiteral("加密") : QStringLiteral("解除加密")),
                  QStringLiteral("請先儲存或重新載入帳本，再試一次。"));
        } else {
            qWarning("%s: %s", qUtf8Printable(name), qUtf8Printable(error.detail));
            alert(QStringLiteral("帳本「%1」無法%2，檔案保持原樣。")
                      .arg(name, encrypt ? QStringLiteral("加密") : QStringLiteral("解除加密")),
                  ErrorText::describe(error)
                      + (error.detail.isEmpty() ? QString() : QStringLiteral("（%1）").arg(error.detail)));
        }
        return;
    }
    noteSaved();
    showEncryption();
    if (!backupError.isEmpty()) {
        qWarning("%s: %s", qUtf8Printable(name), qUtf8Printable(backupError));
        alert(QStringLiteral("帳本已%1，但有些備份無法改寫。")
                  .arg(encrypt ? QStringLiteral("加密") : QStringLiteral("解除加密")),
              QStringLiteral("那些備份保持原來的樣子（%1）。").arg(backupError));
    }
}

// Acts on the outcome of a save. Success updates the ledger list, a conflict goes to
// settleConflict, and other failures are logged and shown. saveData and settleConflict pass their
// failures here too, so the wording is in one place.
void MyController::saveFinished(bool saved, const SaveError& error)
{
    if (saved) {
        noteSaved();
        return;
    }
    if (error.kind == SaveError::Kind::ChangedOnDisk) {
        settleConflict();
        return;
    }
    // The changes stay marked: a silent failure would lose them at the next quit.
    if (!error.detail.isEmpty())
        qWarning("%s: %s", qUtf8Printable(m_document->name()), qUtf8Printable(error.detail));
    // The system's own reason ("No space left on device") helps the user most.
    const QString reason = ErrorText::describe(error)
                         + (error.detail.isEmpty() ? QString() : QStringLiteral("（%1）").arg(error.detail));
    alert(QStringLiteral("帳本「%1」無法儲存！").arg(m_document->name()),
          m_document->isWritable() ? reason
                                   : QStringLiteral("這個帳本的原檔案無法讀取也無法改名保留，因此不寫入檔案。"));
}

// Brings the ledger's list entry up to date and writes the list. If 120 records were listed and
// 121 are held now, the count becomes 121. A name not yet listed, such as a conflict copy, gets a
// new entry.
void MyController::noteSaved()
{
    const QString& name = m_document->name();
    const auto entry = std::find_if(DataBase.begin(), DataBase.end(),
                                    [&name](const LedgerListEntry& e) { return e.name == name; });
    if (entry != DataBase.end())
        entry->count = m_document->records().size();
    else
        DataBase.append(LedgerListEntry{name, m_document->records().size(), QString(), {}});
    // The ledger sheet's table reloads from the list when it is shown.
    m_folder->writeLedgerList(DataBase);
}

// Sets the document's flag and refreshes the mark together; changing the flag alone would leave
// the window title behind.
void MyController::setDatabaseEdited(bool edited)
{
    m_document->setEdited(edited);
    showEditedMark();
}

void MyController::showEditedMark()
{
    // With automatic saving on, the mark stays hidden even while the document is edited.
    MainWindow->setWindowModified(m_document->isEdited() && !preferences().autoSave);
}

// Switches by reading the other ledger anew. Unsaved changes are not looked at, so callers must
// settle them first.
void MyController::openLedger(const QString& name)
{
    m_ledgerName = name;
    reopenLedger();
}

// For a new name with the same contents: nothing is reloaded, so edits and undo steps stay. The
// watch is set again after the name has changed.
void MyController::openLedgerRenamed(const QString& name)
{
    m_ledgerName = name;
    setWindowTitleForLedger();
    m_parts.fileGuard->watchOpenLedger();
}

// A folder other than the default is added in parentheses. Both texts go into one arg call, so a
// "%2" inside a ledger name is not taken for a place marker.
void MyController::setWindowTitleForLedger()
{
    // "[*]" is where the window shows its unsaved-changes mark.
    if (m_folder->isDefault())
        MainWindow->setWindowTitle(QStringLiteral("Kelvaro 凱瓦帳簿 - %1[*]").arg(displayText(m_ledgerName, kTitle)));
    else
        MainWindow->setWindowTitle(QStringLiteral("Kelvaro 凱瓦帳簿 - %1 (%2)[*]")
                                       .arg(displayText(m_ledgerName, kTitle), displayText(m_chosenFolder, kTitle)));
}

void MyController::rebuildLedgerMenu()
{
    // The ledger items follow the fixed ones, whose number changes as commands are added.
    const QList<QAction*> actions = MainWindow->actionMenu()->actions();
    // actions() returned a list of its own, so deleting an action, which takes it out of the menu,
    // does not disturb the loop.
    for (QAction* action : actions) {
        if (action->property(kLedgerItem).toBool())
            delete action;
    }
    // The separator carries the mark too; otherwise each rebuild would leave one more behind.
    MainWindow->actionMenu()->addSeparator()->setProperty(kLedgerItem, true);
    const QIcon icon(QStringLiteral(":/images/database.svg"));
    for (const LedgerListEntry& entry : DataBase) {
        if (entry.name == m_ledgerName)
            continue;
        // The title is text, not a mnemonic: "&" shows as itself. The item opens the
        // ledger named in its data.
        QString title = displayText(entry.name, kTitle);
        // "A&B" is stored as "A&&B" and shown as "A&B". The altered title could not serve as the
        // ledger's name, hence the separate data.
        QAction* item = MainWindow->actionMenu()->addAction(icon, title.replace(u'&', QStringLiteral("&&")));
        item->setData(entry.name);
        item->setProperty(kLedgerItem, true);
        connect(item, &QAction::triggered, m_parts.ledgerSheet,
                [this, item] { m_parts.ledgerSheet->Main_OpenAs(item->data().toString()); });
    }
}
