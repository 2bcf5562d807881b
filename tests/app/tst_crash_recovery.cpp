/*
 * Starts this same executable a second time as a child, kills it in mid-edit, and checks what the
 * next start makes of the copy left behind. The main function picks the role: with the environment
 * variable set the process edits until it is killed, otherwise it runs the tests. Parent and child
 * meet in the fixture's folders and in one line on the child's standard output. The other tests
 * need no kill: they write a copy themselves after ending the controller, or quit normally. Dialog
 * answers are queued before the restart or action that asks for them.
 */
#include "app/LockController.h"
#include "app/MyController.h"
#include "ledger/ledger_codec.h"
#include "ledger/lock_password.h"
#include "ledger/recovery_copy.h"
#include "support/controller_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <cstdio>

// The program is ended by a kill while the user edits, and the next start offers what was
// not saved. The child that is killed is this executable, started with the variable below
// naming the parent's folder.

namespace {

const char kChildVariable[] = "KELVARO_EDIT_UNTIL_KILLED";
// Shown to the user in local time: 10:30 UTC is the 18:30:00 expected in discardedAtStart, which
// holds in a zone eight hours ahead of UTC.
const QDateTime kStart(QDate(2026, 12, 18), QTime(10, 30), QTimeZone::utc());
// In button order, so a queued answer of 0 restores and 1 discards.
const QStringList kChoices{QStringLiteral("還原未儲存的變更"), QStringLiteral("捨棄")};

// Where the program keeps the copy of the unsaved changes of the ledgers of `folder`.
QString recoveryFile(const QString& folder)
{
    // Parent and child have to arrive at the same path, so both need the same cache location; the
    // child gets it through the environment it inherits.
    return RecoveryCopy::fileFor(
        QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/recovery"), folder);
}

// Gives -1 when no ledger could be read, so an unreadable file is not mistaken for an empty ledger
// with 0 records.
qsizetype recordsOnDisk(const QString& file)
{
    const LedgerCodec::FileResult read = LedgerCodec::readLedgerFile(file);
    return read.ledger ? read.ledger->mainData.size() : -1;
}

// A record typed into the entry form and added with its button.
void addRecordAsTyped(const MyController& c, const QString& amount, const QString& note)
{
    QWidget* window = c.mainWindow();
    window->findChild<QComboBox*>(QStringLiteral("MainEdit_Type1"))->setCurrentText(QStringLiteral("E-餐飲"));
    window->findChild<QComboBox*>(QStringLiteral("MainEdit_Type2"))->setCurrentText(QStringLiteral("A-現金"));
    auto* amountField = window->findChild<QLineEdit*>(QStringLiteral("MainEdit_Amount"));
    amountField->clear();
    QTest::keyClicks(amountField, amount);
    auto* noteField = window->findChild<QLineEdit*>(QStringLiteral("MainEdit_Note1"));
    noteField->clear();
    QTest::keyClicks(noteField, note);
    // Setting the text of a combo box sends no activated signal, as a user's choice would, so the
    // form is told of the new accounts here.
    c.parts().form->chooseType();
    press(c, "MainEdit_New");
}

// Polls about every 20 ms. The condition is tested before the deadline, so one that already holds
// succeeds at once, and qWait runs the event loop in which the program does its work. The child
// uses this because the QTRY macros belong in a test function.
bool waitFor(const std::function<bool()>& condition, int milliseconds = 5000)
{
    QDeadlineTimer deadline(milliseconds);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(20);
    }
    return true;
}

// The child: the program on the parent's files adds a record, and once its copy is written
// keeps changing the ledger's note until it is killed.
int editUntilKilled(const QString& root)
{
    QSettings settings(root + QStringLiteral("/prefs.ini"), QSettings::IniFormat);
    FixedClock clock(kStart);
    ScriptedDialogs dialogs;
    MemoryCredentialStore credentials;
    // The controller gets pointers to the four objects above; declared after them, it is destroyed
    // before them.
    MyController c(MyController::Services::withBuiltInLedgers(&clock, &dialogs, &credentials, &settings));
    c.init();
    c.awakeFromNib();
    c.applicationWillFinishLaunching();
    c.showMainWindow();
    addRecordAsTyped(c, QStringLiteral("120"), QStringLiteral("dinner"));
    // Time passes for the program when its clock is set, so these 30 seconds are over at once; the
    // copy is awaited after them.
    clock.set(kStart.addSecs(30));
    const QString file = recoveryFile(c.ledgerFolder().path());
    // Ending here without "ready" makes the parent's wait for output fail, instead of letting it
    // kill a child that has no copy yet.
    if (!waitFor([&file] { return QFile::exists(file); }))
        return 1;
    std::fputs("ready\n", stdout);
    // Output to a pipe is buffered and this process never ends normally, so without the flush the
    // parent would wait in vain.
    std::fflush(stdout);
    // Every turn changes the note and moves the clock on by another 30 seconds, so the copy has
    // cause to be written again and again and the kill may land inside a write.
    for (int i = 0;; ++i) {
        c.document().setNote(QStringLiteral("備註 %1").arg(i));
        clock.set(clock.now().addSecs(30));
        QTest::qWait(10);
    }
}

}  // namespace

// Each test has a fixture of its own on the sample ledger of 12 records. The counts below follow
// from that: 13 with a record added, 11 with one removed.
class TestCrashRecovery final : public QObject {
    Q_OBJECT

private slots:
    void killedWhileEditing()
    {
        ControllerFixture f;
        f.startOnSample();
        // Ends the parent's controller so that the child works on the files alone; the fixture
        // keeps the folders and settings for the restart.
        f.controller.reset();
        const QString ledgerFile = f.ledgerFolder() + QStringLiteral("/Sample.plist");
        const QString copyFile = recoveryFile(f.ledgerFolder());

        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(kChildVariable), f.dir.path());
        child.setProcessEnvironment(environment);  // the fixture's XDG folders included
        // The child's errors go to the test's own error output, while its standard output stays
        // readable for the "ready" line.
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), {});
        // 30 seconds leave room for the child's start and its own wait of up to 5 seconds for the
        // copy.
        QVERIFY(child.waitForReadyRead(30000));
        QCOMPARE(child.readLine().trimmed(), QByteArray("ready"));
        // From 0 to 799 ms, so each run kills the child at another point of its loop.
        QTest::qWait(int(QRandomGenerator::global()->bounded(800)));
        child.kill();
        QVERIFY(child.waitForFinished());
        // Shows that the kill ended the child, and not its own return of 1.
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);

        // The ledger is as it was; the copy, whenever the kill came, is whole.
        QCOMPARE(recordsOnDisk(ledgerFile), 12);
        const std::optional<RecoveryCopy::Contents> left = RecoveryCopy::read(copyFile);
        QVERIFY(left);
        QCOMPARE(left->origin.ledger, QStringLiteral("Sample"));
        QCOMPARE(left->ledger.mainData.size(), 13);

        f.dialogs.alertAnswers.enqueue(0);  // 還原未儲存的變更
        MyController& c = f.restart();
        QCOMPARE(f.dialogs.alerts.size(), 1);
        const Dialogs::Alert& offer = f.dialogs.alerts.constFirst();
        QCOMPARE(offer.message, QStringLiteral("帳本「Sample」有上次執行未儲存的變更。"));
        // Taken from the copy, because the time of the last one written depends on when the kill
        // came. The same goes for the note compared below.
        const QString when = left->origin.written.toLocalTime().toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
        QVERIFY2(offer.informativeText.startsWith(QStringLiteral("上次執行沒有正常結束，在 %1 留下了").arg(when)),
                 qPrintable(offer.informativeText));
        QVERIFY2(offer.informativeText.contains(QStringLiteral("與帳本檔案相比，有 1 筆記錄不同")),
                 qPrintable(offer.informativeText));
        QCOMPARE(offer.buttons, kChoices);
        QCOMPARE(offer.escape, 0);  // Esc keeps the changes

        // Restored, the changes are unsaved; the file is written by the save only.
        QCOMPARE(c.document().records().size(), 13);
        QCOMPARE(c.document().records().last().note1, QStringLiteral("dinner"));
        QCOMPARE(c.document().note(), left->ledger.note);
        QVERIFY(c.mainWindow()->isWindowModified());
        QCOMPARE(recordsOnDisk(ledgerFile), 12);
        // The copy outlives the restore, as the changes are still nowhere else on disk.
        QVERIFY(QFile::exists(copyFile));

        trigger(c, "actionSave");
        // The file is counted once the save has finished, not when the action returns.
        c.document().waitForSave();
        QCOMPARE(recordsOnDisk(ledgerFile), 13);
        QVERIFY(!c.mainWindow()->isWindowModified());
        QVERIFY(!QFile::exists(copyFile));
    }

    // The copy names its ledger, which opens although another one was open at the last
    // normal end; thrown away, it is gone and the ledger is the file's.
    void discardedAtStart()
    {
        ControllerFixture f;
        MyController& first = f.startOnSample();
        Ledger unsaved = first.document().ledger();
        // One amount changed and one record removed make the 2 differing records of the message;
        // the note accounts for its second half.
        unsaved.mainData[0].amount += 1;
        unsaved.mainData.removeAt(5);
        unsaved.note = QStringLiteral("未儲存");
        f.controller.reset();
        const QString copyFile = recoveryFile(f.ledgerFolder());
        QVERIFY(RecoveryCopy::write(copyFile, unsaved, {f.ledgerFolder(), QStringLiteral("Sample"), kStart}));
        f.settings->setValue(QStringLiteral("LastDataBase"), QStringLiteral("新帳本"));

        f.dialogs.alertAnswers.enqueue(1);  // 捨棄
        MyController& c = f.restart();
        QCOMPARE(c.document().name(), QStringLiteral("Sample"));
        QCOMPARE(f.dialogs.alerts.size(), 1);
        QCOMPARE(f.dialogs.alerts.constFirst().informativeText,
                 QStringLiteral("上次執行沒有正常結束，在 2026/12/18 18:30:00 留下了未儲存變更的復原複本。"
                                "與帳本檔案相比，有 2 筆記錄不同，科目、日期範圍、預算、定期記錄或帳本備註也有更動。"
                                "還原後，變更要儲存才會寫入帳本；捨棄則刪除這份複本。"));
        QVERIFY(!QFile::exists(copyFile));
        QCOMPARE(c.document().records().size(), 12);
        QVERIFY(!c.document().isEdited());
        QVERIFY(!c.mainWindow()->isWindowModified());

        // Nothing is offered again.
        f.restart();
        QCOMPARE(f.dialogs.alerts.size(), 1);
    }

    // A copy equal to the ledger file is deleted without a question, so no answer is queued.
    void aCopyThatHoldsNothingNewGoesSilently()
    {
        ControllerFixture f;
        MyController& first = f.startOnSample();
        const Ledger same = first.document().ledger();
        f.controller.reset();
        const QString copyFile = recoveryFile(f.ledgerFolder());
        QVERIFY(RecoveryCopy::write(copyFile, same, {f.ledgerFolder(), QStringLiteral("Sample"), kStart}));
        MyController& c = f.restart();
        QVERIFY(f.dialogs.alerts.isEmpty());
        QVERIFY(!QFile::exists(copyFile));
        QVERIFY(!c.document().isEdited());
    }

    // Behind the lock password nothing of the ledgers shows, the offer neither.
    void offeredOnceTheLockIsOpened()
    {
        ControllerFixture f;
        MyController& first = f.startOnSample();
        Ledger unsaved = first.document().ledger();
        unsaved.mainData.removeLast();
        f.controller.reset();
        QVERIFY(RecoveryCopy::write(recoveryFile(f.ledgerFolder()), unsaved,
                                    {f.ledgerFolder(), QStringLiteral("Sample"), kStart}));
        f.settings->setValue(QStringLiteral("pg-KVRO"), LockPassword::checkValue(QStringLiteral("pass")).value());

        // Stays -1 if the timer never runs, so a start that skips the password panel cannot pass
        // for 0 alerts.
        qsizetype alertsWhileLocked = -1;
        // Queued before the restart, because the start waits in the panel until it is answered.
        // The lambda reads f.controller when it fires, and so finds the new controller.
        QTimer::singleShot(0, qApp, [&f, &alertsWhileLocked] {
            alertsWhileLocked = f.dialogs.alerts.size();
            QDialog* panel = f.controller->parts().lock->passwdWindow();
            panel->findChild<QLineEdit*>(QStringLiteral("Passwd_Password"))->setText(QStringLiteral("pass"));
            QTest::mouseClick(panel->findChild<QPushButton*>(QStringLiteral("Passwd_OK")), Qt::LeftButton);
        });
        f.dialogs.alertAnswers.enqueue(0);
        MyController& c = f.restart();
        QCOMPARE(alertsWhileLocked, 0);
        QCOMPARE(f.dialogs.alerts.size(), 1);
        QVERIFY(f.dialogs.alerts.constFirst().informativeText.contains(QStringLiteral("有 1 筆記錄不同")));
        QCOMPARE(c.document().records().size(), 11);
    }

    // Quitting without saving throws the changes away, and their copy with them.
    void quitWithoutSaving()
    {
        ControllerFixture f;
        MyController& c = f.startOnSample();
        const QString copyFile = recoveryFile(f.ledgerFolder());
        addRecordAsTyped(c, QStringLiteral("45"), QStringLiteral("coffee"));
        QVERIFY(c.mainWindow()->isWindowModified());
        // As in the child, the copy is expected only after the clock has moved on.
        f.clock.set(f.clock.now().addSecs(30));
        QTRY_VERIFY(QFile::exists(copyFile));

        f.dialogs.alertAnswers.enqueue(2);  // 不儲存
        trigger(c, "actionQuit");
        QCOMPARE(f.dialogs.alerts.size(), 1);
        QVERIFY(!QFile::exists(copyFile));
        MyController& next = f.restart();
        // Still the one alert from quitting: with the copy gone, the restart offers nothing.
        QCOMPARE(f.dialogs.alerts.size(), 1);
        QCOMPARE(next.document().records().size(), 12);
    }
};

// Written out instead of QTEST_MAIN because the child must branch off before any test runs. Both
// roles need the QApplication, so it comes first.
int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const QByteArray childRoot = qgetenv(kChildVariable);
    if (!childRoot.isEmpty())
        return editUntilKilled(QString::fromLocal8Bit(childRoot));
    TestCrashRecovery test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_crash_recovery.moc"
