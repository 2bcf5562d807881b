/*
 * Watches the open ledger's file and talks to the user about what happens to it. A change on disk
 * starts a timer, the timer compares the file with what the document knows, and an unedited
 * document leads to an offer that ends in reloadRequested. The other methods only ask or tell:
 * they return the user's choice and leave saving, loading and restoring to the caller.
 * watchOpenLedger has to be called again after each load or rename, since both the watched paths
 * and the last offered version belong to one ledger.
 */
#include "LedgerFileGuard.h"

#include "accounts/amount_format.h"
#include "ledger/LedgerDocument.h"
#include "ledger/backups.h"
#include "ledger/clock.h"
#include "ledger/keys.h"
#include "ledger/ledger_codec.h"
#include "ledger/ledger_folder.h"
#include "shell/Dialogs.h"

#include <QFileInfo>
#include <QSettings>

namespace {

// The conflict copies the user was already told about, so each is told once.
const QString kToldConflictCopies = QStringLiteral("Reported Conflict Copies");
// How long the file has to stay still before it is looked at.
constexpr int kSettleMs = 700;

QString fileSize(qint64 bytes)
{
    // Each unit starts at exactly 1024 of the one before: 1023 gives 1023 B and 1536 gives 1.5 KB.
    // Rounding to one place comes after the unit is chosen, so 1048575 bytes show as 1024.0 KB.
    if (bytes < 1024)
        return QStringLiteral("%1 B").arg(bytes);
    if (bytes < 1024 * 1024)
        return QStringLiteral("%1 KB").arg(double(bytes) / 1024, 0, 'f', 1);
    return QStringLiteral("%1 MB").arg(double(bytes) / (1024 * 1024), 0, 'f', 1);
}

QString quoted(const QStringList& names)
{
    // Two names A and B become 「A」、「B」; an empty list gives an empty text.
    QStringList parts;
    for (const QString& name : names)
        parts.append(QStringLiteral("「%1」").arg(name));
    return parts.join(u'、');
}

}  // namespace

LedgerFileGuard::LedgerFileGuard(QWidget* window, LedgerDocument& document, const LedgerFolder& folder,
                                 Dialogs& dialogs, const Clock& clock, QSettings& settings, QObject* parent)
    : QObject(parent), m_window(window), m_document(document), m_folder(folder), m_dialogs(dialogs), m_clock(clock),
      m_settings(settings)
{
    // Single shot, so one burst of changes leads to one check; fileTouched or a save still running
    // starts it again.
    m_settle.setSingleShot(true);
    m_settle.setInterval(kSettleMs);
    connect(&m_settle, &QTimer::timeout, this, &LedgerFileGuard::checkDisk);
    connect(&m_document, &LedgerDocument::backupFailed, this, &LedgerFileGuard::backupFailed);
    connect(&m_document, &LedgerDocument::madePrivate, this, &LedgerFileGuard::madePrivate);
}

LedgerFileGuard::Choice LedgerFileGuard::askAboutConflict(DiskChange change) const
{
    const QString file = m_document.name() + LedgerFileName::Extension;
    // The name is worked out before the question, so the user reads which file keeping both
    // versions would make.
    const QString copy = m_folder.conflictName(m_document.name(), m_clock.now());
    if (change == DiskChange::Deleted) {
        const int answer = m_dialogs.alert(
            m_window,
            {QStringLiteral("帳本檔案「%1」已被刪除或移走。").arg(file),
             QStringLiteral("可能是同步工具或其他程式所為。要以這裡的內容重新建立它，還是另存為「%1」？").arg(copy),
             {QStringLiteral("重新建立"), QStringLiteral("取消"), QStringLiteral("另存")}});
        // The answers are positions in the button list above: 0 recreates the file, 2 saves a
        // copy, and 1, which is also Esc, cancels. There is no version on disk to load here, so
        // Reload is never returned.
        return answer == 0 ? Choice::Overwrite : answer == 2 ? Choice::KeepBoth : Choice::Cancel;
    }
    const int answer = m_dialogs.alert(
        m_window, {QStringLiteral("帳本檔案「%1」在開啟之後已被其他程式變更。").arg(file),
                   QStringLiteral("可能是同步工具帶來了另一台電腦上的版本。「兩者都保留」會把這裡的版本另存為「%1」；"
                                  "「載入磁碟上的版本」會放棄這裡的更動；覆寫前，磁碟上的版本會保留為備份。")
                       .arg(copy),
                   {QStringLiteral("兩者都保留"), QStringLiteral("取消"), QStringLiteral("載入磁碟上的版本"),
                    QStringLiteral("覆寫")}});
    // Keeping both comes first and is therefore the default, as it loses neither version. Position
    // 1 and whatever else comes back fall to Cancel, which writes nothing.
    switch (answer) {
    case 0:
        return Choice::KeepBoth;
    case 2:
        return Choice::Reload;
    case 3:
        return Choice::Overwrite;
    default:
        return Choice::Cancel;
    }
}

void LedgerFileGuard::watchOpenLedger()
{
    // A new watcher rather than removing paths from the old one, which Qt 6.4 does not
    // always survive.
    m_watcher = std::make_unique<QFileSystemWatcher>();
    connect(m_watcher.get(), &QFileSystemWatcher::fileChanged, this, &LedgerFileGuard::fileTouched);
    connect(m_watcher.get(), &QFileSystemWatcher::directoryChanged, this, &LedgerFileGuard::fileTouched);
    // Forgets the last offer, which belonged to the ledger watched before; otherwise its stamp
    // would be compared with another file's.
    m_offered = {};
    const std::optional<QString> path = m_document.filePath();
    if (!path)
        return;
    // The folder too: a tool that replaces the file, or creates it, is seen there.
    const QString folder = QFileInfo(*path).absolutePath();
    if (QFileInfo(folder).isDir())
        m_watcher->addPath(folder);
    if (QFileInfo::exists(*path))
        m_watcher->addPath(*path);
}

void LedgerFileGuard::fileTouched()
{
    // Starting a running timer begins its wait anew. Changes at 0, 300 and 600 ms thus give one
    // check at 1300 ms, not three.
    m_settle.start();
}

void LedgerFileGuard::checkDisk()
{
    // The program's own save touches the file too; what it wrote is known once it ends.
    if (m_document.isSaving()) {
        // Looks again after another full wait, and goes on doing so until the save has ended.
        m_settle.start();
        return;
    }
    const std::optional<QString> path = m_document.filePath();
    if (!path)
        return;
    // A replaced file is a new one to watch.
    if (m_watcher && QFileInfo::exists(*path) && !m_watcher->files().contains(*path))
        m_watcher->addPath(*path);

    FileStamp now;
    // Fills in the stamp of the file as it is now, which is compared with the last offer below.
    const DiskChange change = m_document.diskChange(&now);
    // A deleted file, or one changed while there are edits here, is settled by the next
    // save, which asks.
    if ((change != DiskChange::Changed && change != DiskChange::Created) || m_document.isEdited())
        return;
    // Only the last offered version is remembered, by size and hash. A file touched without new
    // content is not offered twice, but an older version that comes back after a different one is.
    if (m_offered.exists && now.size == m_offered.size && now.hash == m_offered.hash)
        return;  // this version was offered already
    // Noted before the question, since the box runs its own event loop and the timer can fire
    // while it is up. Noting it afterwards would let the same version be offered a second time on
    // top of the first. It also makes 稍後 hold until the content changes again.
    m_offered = now;
    const int answer = m_dialogs.alert(
        m_window, {QStringLiteral("帳本「%1」已被其他程式變更。").arg(m_document.name()),
                   QStringLiteral("可能是同步工具帶來了另一台電腦上的版本。這裡沒有未儲存的更動；要重新載入嗎？"),
                   {QStringLiteral("重新載入"), QStringLiteral("稍後")}});
    // Edits made while the question was up win over the offer.
    if (answer == 0 && !m_document.isEdited())
        emit reloadRequested();
}

void LedgerFileGuard::reportConflictCopies(const QList<LedgerListEntry>& ledgers)
{
    // The names are kept in the settings, so a copy reported in one run is not reported in the
    // next. Nothing here takes a name out again: a copy that is deleted and later returns under
    // the same name stays unmentioned.
    QStringList told = m_settings.value(kToldConflictCopies).toStringList();
    QStringList fresh;
    for (const LedgerListEntry& entry : ledgers) {
        if (LedgerFolder::isConflictCopyName(entry.name) && !told.contains(entry.name))
            fresh.append(entry.name);
    }
    // All new copies share one alert, and without any there is neither an alert nor a write to the
    // settings.
    if (fresh.isEmpty())
        return;
    m_dialogs.alert(m_window, {QStringLiteral("帳本資料夾中有同步工具留下的衝突複本。"),
                               QStringLiteral("%1是兩處同時變更同一個帳本時留下的另一個版本。可以從「動作」選單開啟，"
                                              "核對後保留需要的一份。")
                                   .arg(quoted(fresh)),
                               {}});
    told += fresh;
    m_settings.setValue(kToldConflictCopies, told);
}

void LedgerFileGuard::noteOwnConflictCopy(const QString& name)
{
    // Adds to the same list that reportConflictCopies reads, so it has to be called before the
    // ledger list holding the new copy is reported.
    QStringList told = m_settings.value(kToldConflictCopies).toStringList();
    if (!told.contains(name)) {
        told.append(name);
        m_settings.setValue(kToldConflictCopies, told);
    }
}

void LedgerFileGuard::backupFailed(const QString& reason)
{
    // Every failure is logged, while the alert comes once per ledger name and run.
    qWarning("%s: no backup: %s", qUtf8Printable(m_document.name()), qUtf8Printable(reason));
    if (m_backupFailuresTold.contains(m_document.name()))
        return;
    // Entered before the alert, so that a further failure arriving while the box is up finds the
    // name already there.
    m_backupFailuresTold.insert(m_document.name());
    m_dialogs.alert(m_window,
                    {QStringLiteral("帳本「%1」儲存前無法保留備份。").arg(m_document.name()),
                     QStringLiteral("帳本已照常儲存。備份放在帳本資料夾的「%1」中；請確認那裡可以寫入，且磁碟還有空間。"
                                    "（%2）")
                         .arg(Backups::FolderName, reason),
                     {}});
}

void LedgerFileGuard::madePrivate()
{
    m_dialogs.alert(m_window, {QStringLiteral("帳本「%1」的檔案原本其他使用者也能讀取。").arg(m_document.name()),
                               QStringLiteral("現在它和它的備份都只有你能讀寫；之後儲存的檔案也是如此。"),
                               {}});
}

std::optional<LedgerFileGuard::BackupChoice> LedgerFileGuard::chooseBackup() const
{
    // The rows shown, counts and choice.enabled all follow the order of this one list, so the row
    // picked below is an index into each of them.
    const QList<Backups::Entry> backups = Backups::list(m_folder.path(), m_document.name());
    if (backups.isEmpty()) {
        m_dialogs.alert(m_window, {QStringLiteral("帳本「%1」還沒有備份。").arg(m_document.name()),
                                   QStringLiteral("每次儲存前，原本的檔案都會保留為備份。"),
                                   {}});
        return std::nullopt;
    }
    Dialogs::RowChoice choice{
        QStringLiteral("從備份還原"),
        QStringLiteral("選擇要還原的「%1」版本。目前的帳本檔案會先保留為備份，不會遺失。").arg(m_document.name()),
        {QStringLiteral("版本時間"), QStringLiteral("大小"), QStringLiteral("記錄筆數")},
        {},
        {},
        QStringLiteral("還原")};
    QList<qsizetype> counts;
    // Every backup is read in full to count its records. One that cannot be read still gets a row,
    // marked 無法讀取 and disabled, and a 0 in counts that keeps the positions in step.
    for (const Backups::Entry& backup : backups) {
        // An encrypted backup opens with this run's key, as the ledger does.
        const LedgerCodec::FileResult read = LedgerCodec::readLedgerFile(backup.path, m_folder.key().get());
        counts.append(read.ledger ? read.ledger->mainData.size() : 0);
        choice.rows.append({backup.written.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")), fileSize(backup.size),
                            read.ledger ? QString::number(counts.last()) : QStringLiteral("無法讀取")});
        choice.enabled.append(read.ledger.has_value());
    }
    const int row = m_dialogs.chooseRow(m_window, choice);
    // A row outside the list is taken as a cancelled choice.
    if (row < 0 || row >= backups.size())
        return std::nullopt;
    const BackupChoice picked{backups.at(row).path, backups.at(row).written, counts.at(row)};
    const int answer = m_dialogs.alert(m_window, {QStringLiteral("以 %1 的版本（%2 筆記錄）取代目前的帳本？")
                                                      .arg(picked.written.toString(QStringLiteral("yyyy/MM/dd HH:mm")),
                                                           AmountFormat::integerText(picked.records)),
                                                  QStringLiteral("目前的版本會先備份。"),
                                                  {QStringLiteral("還原"), QStringLiteral("取消")}});
    // Nothing has been written by now; the caller gets the path only after this second question
    // was answered with 還原.
    if (answer != 0)
        return std::nullopt;
    return picked;
}

void LedgerFileGuard::tellRestored(const BackupChoice& backup) const
{
    // The number of records comes from the document, not from the backup picked, so this has to be
    // called after the restored version was loaded.
    m_dialogs.alert(
        m_window, {.message = QStringLiteral("帳本「%1」已還原為 %2 的版本。")
                                  .arg(m_document.name(), backup.written.toString(QStringLiteral("yyyy/MM/dd HH:mm"))),
                   .informativeText = QStringLiteral("帳本現在有 %1 筆記錄。原本的版本已保留為備份，需要時可以再從"
                                                     "「從備份還原…」取回。")
                                          .arg(AmountFormat::integerText(m_document.records().size())),
                   .buttons = {QStringLiteral("好")},
                   .kind = Dialogs::Alert::Kind::Information});
}
