/*
 * Checks what happens to a ledger when its file is changed, deleted, left readable to others or
 * kept from being written, and how an earlier version is restored. The tests run the program
 * through the fixture, disturb the ledger's folder directly on disk, and then compare the recorded
 * alerts, the open document and the files. Dialogs are answered from queues, so an answer has to
 * be queued before the call that asks; for an alert it is the index of the button. Versions are
 * told apart by their number of records or by their note.
 */
#include "ledger/backups.h"
#include "ledger/ledger_codec.h"
#include "ledger/private_files.h"
#include "support/controller_fixture.h"
#include "support/file_size_limit.h"
#include "support/ledger_builder.h"

#include <QFile>
#include <QMainWindow>
#include <QMenu>
#include <QTest>
#include <QToolButton>

namespace {

// The name of the ledger that a program started on an empty folder has open. Its file is this name
// with .plist added.
const QString kLedger = QStringLiteral("新帳本");

// Another program (a synchronisation tool, say) writes a version with `records` records.
void writeTheirs(const QString& path, int records)
{
    // The two accounts are the ones the records use. The records are all alike, since the tests
    // look only at how many there are.
    Ledger theirs;
    theirs.accounts = {makeAccount(QStringLiteral("A-現金")), makeAccount(QStringLiteral("E-餐飲"))};
    for (int i = 0; i < records; ++i)
        theirs.mainData.append(makeRecord(noon(2026, 12, 1), QStringLiteral("E-餐飲"), QStringLiteral("A-現金"), 10));
    QVERIFY(LedgerCodec::writeLedgerFile(path, theirs, static_cast<QString*>(nullptr)));
}

qsizetype recordsIn(const QString& path)
{
    const LedgerCodec::FileResult read = LedgerCodec::readLedgerFile(path);
    // -1 marks a file that cannot be read, so it is not taken for a ledger with 0 records.
    return read.ledger ? read.ledger->mainData.size() : -1;
}

// Looks through the whole list, because the alert waited for need not be the last one shown.
bool wasAsked(const ScriptedDialogs& dialogs, const QString& message)
{
    return std::any_of(dialogs.alerts.cbegin(), dialogs.alerts.cend(),
                       [&message](const Dialogs::Alert& alert) { return alert.message == message; });
}

}  // namespace

class TestLedgerFileGuard final : public QObject {
    Q_OBJECT

private slots:
    void aSaveOverAnotherProgramsVersionAsks_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("saved");
        QTest::addColumn<QString>("openName");
        QTest::addColumn<int>("openRecords");
        QTest::addColumn<int>("theirFile");  // records in the ledger's own file afterwards
        // The copy's name contains the date and the time of the conflict, so the expected text
        // depends on the fixture's fixed clock, 18 December 2026 at 10:30.
        const QString copy = QStringLiteral("新帳本 (衝突 2026-12-18 1030)");
        // The document has 1 record and the other program's file has 5, so the counts show whose
        // version ended up where. Keeping both opens the copy with 1 and leaves 5 in the original
        // file. Loading theirs also counts as saved, since no edit is left over.
        QTest::newRow("keep both") << 0 << true << copy << 1 << 5;
        QTest::newRow("cancel") << 1 << false << kLedger << 1 << 5;
        QTest::newRow("load theirs") << 2 << true << kLedger << 5 << 5;
        QTest::newRow("overwrite") << 3 << true << kLedger << 1 << 1;
    }

    void aSaveOverAnotherProgramsVersionAsks()
    {
        QFETCH(int, answer);
        QFETCH(bool, saved);
        QFETCH(QString, openName);
        QFETCH(int, openRecords);
        QFETCH(int, theirFile);
        ControllerFixture f;
        MyController& c = f.start();
        // This first save gives the program a known version of its file; without one there would
        // be nothing for the later change to differ from.
        QVERIFY(c.saveData());
        const QString file = *c.ledgerFolder().ledgerFile(kLedger);
        c.document().addRecord(makeRecord(noon(2026, 12, 2), QStringLiteral("E-餐飲"), QStringLiteral("A-現金"), 1));
        // Written after the edit and before the save, which is the order that makes a conflict:
        // both sides have moved on from the same version.
        writeTheirs(file, 5);

        f.dialogs.alertAnswers.enqueue(answer);
        QCOMPARE(c.saveData(), saved);
        QCOMPARE(f.dialogs.alerts.last().message,
                 QStringLiteral("帳本檔案「新帳本.plist」在開啟之後已被其他程式變更。"));
        QCOMPARE(c.document().name(), openName);
        QCOMPARE(c.document().records().size(), openRecords);
        // Only the cancelled save leaves edits behind. The other three answers settle the
        // conflict, so the document is no longer edited.
        QCOMPARE(c.document().isEdited(), !saved);
        QCOMPARE(recordsIn(file), theirFile);
        if (openName != kLedger) {
            // The copy is a ledger of the list, and the window says which one is open.
            QCOMPARE(recordsIn(*c.ledgerFolder().ledgerFile(openName)), 1);
            QVERIFY(std::any_of(c.ledgerList().cbegin(), c.ledgerList().cend(),
                                [&openName](const LedgerListEntry& e) { return e.name == openName; }));
            QVERIFY(c.mainWindow()->windowTitle().contains(openName));
        }
    }

    void aDeletedFileIsNotBroughtBackUnasked()
    {
        ControllerFixture f;
        MyController& c = f.start();
        QVERIFY(c.saveData());
        const QString file = *c.ledgerFolder().ledgerFile(kLedger);
        c.document().setNote(QStringLiteral("改"));
        QVERIFY(QFile::remove(file));
        f.dialogs.alertAnswers.enqueue(1);  // 取消
        // Cancelling must leave both sides alone: no file appears, and the note stays in the
        // document for the next try.
        QVERIFY(!c.saveData());
        QCOMPARE(f.dialogs.alerts.last().message, QStringLiteral("帳本檔案「新帳本.plist」已被刪除或移走。"));
        QVERIFY(!QFile::exists(file));
        // The file is still missing, so the second save asks the same question again and needs its
        // own answer.
        f.dialogs.alertAnswers.enqueue(0);  // 重新建立
        QVERIFY(c.saveData());
        QVERIFY(QFile::exists(file));
    }

    void aChangeOnDiskIsOfferedWhenNothingIsEdited()
    {
        ControllerFixture f;
        MyController& c = f.start();
        QVERIFY(c.saveData());
        // The document has no edits at this point, so the program offers to reload instead of
        // asking about a conflict.
        writeTheirs(*c.ledgerFolder().ledgerFile(kLedger), 3);
        f.dialogs.alertAnswers.enqueue(0);  // 重新載入
        const QString offer = QStringLiteral("帳本「新帳本」已被其他程式變更。");
        // Nothing is called here that asks. The change is noticed while the event loop runs, so
        // the test keeps it running for up to 5 seconds until the alert appears.
        QTRY_VERIFY_WITH_TIMEOUT(wasAsked(f.dialogs, offer), 5000);
        QCOMPARE(c.document().records().size(), 3);
        QVERIFY(!c.document().isEdited());

        // The program's own saves are no news, and neither is the same version twice.
        const qsizetype asked = f.dialogs.alerts.size();
        c.document().setNote(QStringLiteral("改"));
        trigger(c, "actionSave");
        c.document().waitForSave();
        // An alert that should not come cannot be waited for. The pause gives the program time to
        // notice its own save, and the count then has to be unchanged.
        QTest::qWait(1200);
        QCOMPARE(f.dialogs.alerts.size(), asked);
    }

    void conflictCopiesAreToldOnce()
    {
        ControllerFixture f;
        const QString copy = QStringLiteral("新帳本 (小美's conflicted copy 2026-12-01)");
        // The copy must be there before the first start, when the program has not yet made its
        // folder.
        QDir().mkpath(f.ledgerFolder());
        writeTheirs(f.ledgerFolder() + u'/' + copy + QStringLiteral(".plist"), 2);
        f.start();
        QCOMPARE(f.dialogs.alerts.size(), 1);
        QCOMPARE(f.dialogs.alerts.at(0).message, QStringLiteral("帳本資料夾中有同步工具留下的衝突複本。"));
        QVERIFY(f.dialogs.alerts.at(0).informativeText.contains(copy));
        f.restart();
        // The list of alerts lasts across the restart, so 1 means that the second run added none.
        // What was told is therefore remembered from one run to the next.
        QCOMPARE(f.dialogs.alerts.size(), 1);
    }

    void restoringABackup()
    {
        ControllerFixture f;
        MyController& c = f.start();
        // The command of the action menu.
        QMenu* menu = f.widget<QToolButton>(QStringLiteral("Main_Action"))->menu();
        QAction* restore = nullptr;
        for (QAction* action : menu->actions()) {
            if (action->text() == QStringLiteral("從備份還原…"))
                restore = action;
        }
        QVERIFY(restore && restore->isEnabled());
        restore->trigger();
        // Nothing has been saved yet, so the command answers with a message instead of offering an
        // empty list.
        QCOMPARE(f.dialogs.alerts.last().message, QStringLiteral("帳本「新帳本」還沒有備份。"));

        // The first save replaces no file and so makes no backup; the first backup comes with the
        // second save.
        QVERIFY(c.saveData());
        c.document().addRecord(makeRecord(noon(2026, 12, 2), QStringLiteral("E-餐飲"), QStringLiteral("A-現金"), 1));
        QVERIFY(c.saveData());  // the empty version becomes a backup
        c.document().setNote(QStringLiteral("還沒儲存"));

        // No row answer is queued, which the scripted dialog takes as a cancel. The list is still
        // recorded, so its rows can be checked.
        c.Main_RestoreBackup();  // cancelled
        QCOMPARE(f.dialogs.rowChoices.size(), 1);
        QCOMPARE(f.dialogs.rowChoices.last().rows.size(), 1);
        // The third column holds the number of records, here 0 for the empty version.
        QCOMPARE(f.dialogs.rowChoices.last().rows.at(0).at(2), QStringLiteral("0"));
        QCOMPARE(c.document().note(), QStringLiteral("還沒儲存"));

        // Picked, then asked about: 取消 keeps the ledger as it is.
        const QString emptyVersion = Backups::list(c.ledgerFolder().path(), kLedger)
                                         .constFirst()
                                         .written.toString(QStringLiteral("yyyy/MM/dd HH:mm"));
        // Two dialogs follow each other, each with its own queue: first the row of the backup,
        // then the button of the question.
        f.dialogs.rowAnswers.enqueue(0);
        f.dialogs.alertAnswers.enqueue(1);
        const qsizetype alertsBefore = f.dialogs.alerts.size();
        c.Main_RestoreBackup();
        QCOMPARE(f.dialogs.alerts.size(), alertsBefore + 1);
        const Dialogs::Alert question = f.dialogs.alerts.last();
        QCOMPARE(question.message, QStringLiteral("以 %1 的版本（0 筆記錄）取代目前的帳本？").arg(emptyVersion));
        QCOMPARE(question.informativeText, QStringLiteral("目前的版本會先備份。"));
        QCOMPARE(question.buttons, (QStringList{QStringLiteral("還原"), QStringLiteral("取消")}));
        QCOMPARE(c.document().records().size(), 1);
        QCOMPARE(c.document().note(), QStringLiteral("還沒儲存"));
        QCOMPARE(Backups::list(c.ledgerFolder().path(), kLedger).size(), 1);  // nothing saved either

        f.dialogs.rowAnswers.enqueue(0);  // the empty ledger
        f.dialogs.alertAnswers.enqueue(0);  // 還原
        c.Main_RestoreBackup();
        QCOMPARE(c.document().records().size(), 0);
        QVERIFY(!c.document().isEdited());
        // It says what it did, as news rather than a warning.
        const Dialogs::Alert done = f.dialogs.alerts.last();
        QCOMPARE(done.message, QStringLiteral("帳本「新帳本」已還原為 %1 的版本。").arg(emptyVersion));
        QCOMPARE(done.informativeText,
                 QStringLiteral("帳本現在有 0 筆記錄。原本的版本已保留為備份，需要時可以再從「從備份還原…」取回。"));
        QCOMPARE(done.kind, Dialogs::Alert::Kind::Information);
        // The unsaved note was saved first, and that version is a backup now too.
        const QList<Backups::Entry> backups = Backups::list(c.ledgerFolder().path(), kLedger);
        // The three are the empty version, the one with a single record, replaced when the unsaved
        // note was saved, and the one with the note, replaced by the restored version. The list
        // starts with the newest, so the note's version comes first.
        QCOMPARE(backups.size(), 3);
        QCOMPARE(LedgerCodec::readLedgerFile(backups.constFirst().path).ledger->note, QStringLiteral("還沒儲存"));
    }

    void aFailedBackupIsToldOnceAndTheSaveGoesOn()
    {
        ControllerFixture f;
        MyController& c = f.start();
        QVERIFY(c.saveData());
        // An ordinary file with the name of the backup folder keeps that folder from being made.
        // Unlike removed permissions, this also works for a user who may write anywhere.
        QFile blocker(f.ledgerFolder() + u'/' + Backups::FolderName);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        for (int i = 0; i < 2; ++i) {
            // A different note each time makes both saves real changes, so the second one meets
            // the same obstacle and has to stay silent about it.
            c.document().setNote(QString::number(i));
            QVERIFY(c.saveData());
        }
        QCOMPARE(std::count_if(f.dialogs.alerts.cbegin(), f.dialogs.alerts.cend(),
                               [](const Dialogs::Alert& a) {
                                   return a.message == QStringLiteral("帳本「新帳本」儲存前無法保留備份。");
                               }),
                 1);
        QVERIFY(f.dialogs.alerts.constLast().informativeText.startsWith(QStringLiteral("帳本已照常儲存。")));
    }

    void aLedgerOthersCouldReadIsMadePrivateAndToldOnce()
    {
        ControllerFixture f;
        f.start();
        const QString file = f.ledgerFolder() + QStringLiteral("/新帳本.plist");
        writeTheirs(file, 2);
        QVERIFY(
            QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
        // The restart makes the program open the file with the permissions just set, as it would
        // find a file put there by something else.
        MyController& c = f.restart();
        c.showMainWindow();
        QVERIFY(QTest::qWaitForWindowActive(c.mainWindow()));
        // Opening the file says nothing. The message comes with the first save, which is also what
        // makes the file private.
        QVERIFY(f.dialogs.alerts.isEmpty());
        for (int i = 0; i < 2; ++i) {
            c.document().setNote(QString::number(i));
            QTest::keyClick(c.mainWindow(), Qt::Key_S, Qt::ControlModifier);
            c.document().waitForSave();
        }
        QCOMPARE(f.dialogs.alerts.size(), 1);
        QCOMPARE(f.dialogs.alerts.at(0).message, QStringLiteral("帳本「新帳本」的檔案原本其他使用者也能讀取。"));
        QVERIFY(!PrivateFiles::isShared(file));
        // The last entry is the oldest backup, made from the version others could read. It has to
        // be private as well, or the old contents would stay readable there.
        QVERIFY(!PrivateFiles::isShared(Backups::list(f.ledgerFolder(), kLedger).constLast().path));
    }

    void aSaveThatFailsSaysOnlyThatWithTheSystemsReason()
    {
        // Neither the backup nor the file can be written (a full disk, where mounting a
        // small one to fill is not possible): the one message is the failed save's.
        ControllerFixture f;
        MyController& c = f.start();
        c.showMainWindow();
        QVERIFY(QTest::qWaitForWindowActive(c.mainWindow()));
        QVERIFY(c.saveData());
        QFile blocker(f.ledgerFolder() + u'/' + Backups::FolderName);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // 20,000 characters of three bytes each make 60,000 bytes, well over the limit of 4,096
        // set below.
        c.document().setNote(QString(20'000, u'長'));
        {
            // The limit holds for this scope only. It must end before the second save, which has
            // to succeed.
            const FileSizeLimit full(4096);
            QTest::keyClick(c.mainWindow(), Qt::Key_S, Qt::ControlModifier);
            c.document().waitForSave();
        }
        QCOMPARE(f.dialogs.alerts.size(), 1);
        QCOMPARE(f.dialogs.alerts.at(0).message, QStringLiteral("帳本「新帳本」無法儲存！"));
        QVERIFY2(f.dialogs.alerts.at(0).informativeText.contains(QStringLiteral("File too large")),
                 qPrintable(f.dialogs.alerts.at(0).informativeText));
        QVERIFY(c.document().isEdited());
        // The backup's trouble is told with the save that then happens.
        QTest::keyClick(c.mainWindow(), Qt::Key_S, Qt::ControlModifier);
        c.document().waitForSave();
        QVERIFY(!c.document().isEdited());
        // One alert is from the failed save and one from the save that worked. The first attempt
        // did not use up the message about the backup, so it is still told here.
        QCOMPARE(f.dialogs.alerts.size(), 2);
        QCOMPARE(f.dialogs.alerts.at(1).message, QStringLiteral("帳本「新帳本」儲存前無法保留備份。"));
    }
};

QTEST_MAIN(TestLedgerFileGuard)
#include "tst_ledger_file_guard.moc"
