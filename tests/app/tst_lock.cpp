// The lock password: the panel at start, driven through the real controller, and the
// preferences sheet that sets and deletes it.
#include "app/LockController.h"
#include "app/MyController.h"
#include "app/PreferencesPanel.h"
#include "ledger/lock_password.h"
#include "support/controller_fixture.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// Tests store a value under this key before a start to have the program come up locked, and look
// at it afterwards to see what was kept.
const QString kKey = QStringLiteral("pg-KVRO");

// What the password panel showed while it was up.
struct PanelVisit {
    // The flags start out false, so a panel that did not come up fails the checks instead of
    // passing unnoticed.
    bool shown = false;
    bool nothingLoaded = false;
    bool windowHidden = false;
    QStringList notes;  // Passwd_Note after each attempt
};

// Types each password into the panel once it is up and presses 確定; when it is still up
// afterwards, `leave` closes it.
void answerPanel(
    ControllerFixture& f, const QStringList& passwords, PanelVisit& visit,
    const std::function<void(QDialog*)>& leave = [](QDialog* panel) { panel->reject(); })
{
    // Has to be called before the start or restart it is meant for: the panel blocks that call,
    // and the queued steps run from the panel's event loop. The passwords and `leave` are copied
    // because they may be gone by then; `visit` is held by reference and has to outlive the start.
    QTimer::singleShot(0, qApp, [&f, passwords, &visit, leave] {
        QDialog* panel = f.controller->parts().lock->passwdWindow();
        MyController& c = *f.controller;
        // Being the active modal widget shows that the panel really blocks the other windows,
        // which visibility alone would not.
        visit.shown = panel->isVisible() && QApplication::activeModalWidget() == panel;
        visit.nothingLoaded = c.document().name().isEmpty() && c.document().accounts().isEmpty()
                           && c.document().records().isEmpty();
        c.applicationShouldHandleReopen(false);  // the program brought forward while locked
        visit.windowHidden = !c.mainWindow()->isVisible();
        auto* field = panel->findChild<QLineEdit*>(QStringLiteral("Passwd_Password"));
        for (const QString& password : passwords) {
            field->setText(password);
            QTest::mouseClick(panel->findChild<QPushButton*>(QStringLiteral("Passwd_OK")), Qt::LeftButton);
            // Read even after a password that closed the panel, so there is one note for each
            // password tried.
            visit.notes.append(panel->findChild<QLabel*>(QStringLiteral("Passwd_Note"))->text());
        }
        // A panel left open would keep the start from returning.
        if (panel->isVisible())
            leave(panel);
    });
}

// Reads the value through a second QSettings object on the same prefs.ini. A missing key gives an
// empty string, which deletingThePassword() relies on.
QString storedOnDisk(const ControllerFixture& f)
{
    const QSettings reread(f.dir.filePath(QStringLiteral("prefs.ini")), QSettings::IniFormat);
    return reread.value(kKey).toString();
}

// The lock password's sheet in the preferences panel, with the two fields filled.
struct PasswordSheet {
    // Held by reference, so the sheet must not outlive the fixture; the window is looked up
    // through its current controller.
    ControllerFixture& f;

    QDialog* window() const { return f.controller->parts().preferences->prefPasswdWindow(); }
    // One button serves both purposes: it reads 設定密碼 while no password is stored and 刪除密碼 once
    // there is one.
    QPushButton* openButton() const { return f.widget<QPushButton>(QStringLiteral("Pref_OpenPasswd")); }
    void open() const { QTest::mouseClick(openButton(), Qt::LeftButton); }
    // Both setting and deleting go through these two fields, and nothing is submitted until
    // press() is called.
    void fill(const QString& first, const QString& second) const
    {
        window()->findChild<QLineEdit*>(QStringLiteral("PrefPasswd_Password1"))->setText(first);
        window()->findChild<QLineEdit*>(QStringLiteral("PrefPasswd_Password2"))->setText(second);
    }
    void press(const QString& name) const
    {
        QTest::mouseClick(window()->findChild<QPushButton*>(name), Qt::LeftButton);
    }
};

// Runs `inside` while the preferences panel is up, then closes the panel.
void withPreferences(ControllerFixture& f, const std::function<void()>& inside)
{
    // The trigger below blocks until the panel closes, so `inside` is queued first. A QVERIFY
    // failing in `inside` returns from that function alone, so reject() still runs and the test
    // cannot hang on an open panel.
    QTimer::singleShot(0, qApp, [&f, inside] {
        inside();
        f.controller->prefWindow()->reject();
    });
    trigger(*f.controller, "actionOpenPref");
}

}  // namespace

class TestLock final : public QObject {
    Q_OBJECT

private slots:
    void theRightPasswordOpensTheLastLedger_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("password");
        QTest::newRow("hash") << LockPassword::checkValue(QStringLiteral("家用密碼")).value_or(QString())
                              << QStringLiteral("家用密碼");
        QTest::newRow("older form") << LockPassword::olderForm(QStringLiteral("ab")) << QStringLiteral("ab");
    }

    void theRightPasswordOpensTheLastLedger()
    {
        QFETCH(QString, stored);
        QFETCH(QString, password);
        ControllerFixture f;
        f.start();  // the first run copies the sample ledger in
        // Without this the next run would open 新帳本. Sample with its 12 records shows that the
        // remembered ledger is loaded after unlocking.
        f.settings->setValue(QStringLiteral("LastDataBase"), QStringLiteral("Sample"));
        f.settings->setValue(kKey, stored);
        PanelVisit visit;
        answerPanel(f, {QStringLiteral("wrong"), password}, visit);
        MyController& c = f.restart();
        QVERIFY(visit.shown);
        QVERIFY(visit.nothingLoaded);
        QVERIFY(visit.windowHidden);
        // The right password closes the panel without clearing the note, so the second entry still
        // holds the text of the first attempt.
        QCOMPARE(visit.notes, (QStringList{QStringLiteral("密碼錯誤！"), QStringLiteral("密碼錯誤！")}));
        QVERIFY(!c.parts().lock->isLocked());
        QCOMPARE(c.document().name(), QStringLiteral("Sample"));
        QCOMPARE(c.document().records().size(), 12);
        c.showMainWindow();
        QVERIFY(c.mainWindow()->isVisible());
        QCOMPARE(f.widget<QPushButton>(QStringLiteral("Pref_OpenPasswd"))->text(), QStringLiteral("刪除密碼"));
        // The older form is replaced at its first match and never stays on disk; a hash
        // made as ours are stays as it was.
        const QString now = storedOnDisk(f);
        QVERIFY(now.startsWith(QStringLiteral("$argon2id$")));
        // An Argon2id string carries its salt, so two hashes of one password need not be equal.
        // The value that replaced the older form is therefore checked against the password, not
        // compared as text.
        QCOMPARE(LockPassword::check(password, now), LockPassword::Match::Yes);
        if (!LockPassword::isOlderForm(stored))
            QCOMPARE(now, stored);
    }

    // The panel cannot be got past: whichever way it is closed, the run ends with nothing
    // opened and nothing remembered.
    void closingThePanelEndsTheRun_data()
    {
        QTest::addColumn<int>("way");
        QTest::newRow("結束") << 0;
        QTest::newRow("Esc") << 1;
        QTest::newRow("window close") << 2;
    }

    void closingThePanelEndsTheRun()
    {
        QFETCH(int, way);
        ControllerFixture f;
        const QString stored = LockPassword::checkValue(QStringLiteral("pass")).value_or(QString());
        f.settings->setValue(kKey, stored);
        f.settings->sync();
        PanelVisit visit;
        // The wrong password leaves the panel up, which is what makes answerPanel() call this
        // function with the way out under test.
        answerPanel(f, {QStringLiteral("nope")}, visit, [way](QDialog* panel) {
            if (way == 0)
                QTest::mouseClick(panel->findChild<QPushButton*>(QStringLiteral("Passwd_Quit")), Qt::LeftButton);
            else if (way == 1)
                QTest::keyClick(panel->findChild<QLineEdit*>(QStringLiteral("Passwd_Password")), Qt::Key_Escape);
            else
                panel->close();
        });
        // The start is spelled out here instead of calling f.start(), because the signal spy has
        // to be connected before the run ends, and that happens during the start itself.
        auto services = MyController::Services::withBuiltInLedgers(&f.clock, &f.dialogs, f.credentials,
                                                                   f.settings.get());
        f.controller = std::make_unique<MyController>(std::move(services));
        MyController& c = *f.controller;
        QSignalSpy terminated(&c, &MyController::terminated);
        c.init();
        c.awakeFromNib();
        c.applicationWillFinishLaunching();
        // Asking for the window after the run has ended must not bring it up.
        c.showMainWindow();
        QVERIFY(visit.shown);
        QCOMPARE(terminated.size(), 1);
        QVERIFY(!c.parts().lock->passwdWindow()->isVisible());
        QVERIFY(!c.mainWindow()->isVisible());
        QVERIFY(c.document().name().isEmpty());
        QVERIFY(c.document().accounts().isEmpty());
        // Completes the quit and destroys the controller before the settings are read again, so
        // that whatever either step stores would show up in the keys below.
        c.applicationWillTerminate();
        f.controller.reset();
        const QSettings reread(f.dir.filePath(QStringLiteral("prefs.ini")), QSettings::IniFormat);
        // The password's key is the one that was there before the run. An additional key, such as
        // LastDataBase, would mean that the locked run had remembered something.
        QCOMPARE(reread.allKeys(), QStringList{kKey});
        QCOMPARE(reread.value(kKey).toString(), stored);
    }

    void settingThePassword()
    {
        ControllerFixture f;
        MyController& c = f.start();
        const PasswordSheet sheet{f};
        // These are filled while the panel is up and compared after it has closed.
        QStringList answers;
        QString titleAfter;
        QString hint;
        bool closedAfter = false;
        withPreferences(f, [&] {
            QCOMPARE(sheet.openButton()->text(), QStringLiteral("設定密碼"));
            QVERIFY(sheet.openButton()->isEnabled());
            sheet.open();
            QVERIFY(sheet.window()->isVisible());
            // It says what the password guards, and what it does not.
            hint = sheet.window()->findChild<QLabel*>(QStringLiteral("PrefPasswd_Hint"))->text();
            // The first two pairs leave a field empty and are asked for a password; 甲 and 乙 are
            // both filled but differ, which gives the other alert.
            const QList<std::pair<QString, QString>> refused{{QString(), QString()},
                                                             {QStringLiteral("甲"), QString()},
                                                             {QStringLiteral("甲"), QStringLiteral("乙")}};
            for (const auto& [first, second] : refused) {
                sheet.fill(first, second);
                sheet.press(QStringLiteral("PrefPasswd_Done"));
            }
            // After three refusals the sheet is still open and nothing has been stored, so the
            // next attempt can go on in the same sheet.
            QVERIFY(sheet.window()->isVisible());
            QVERIFY(!f.settings->contains(kKey));
            sheet.fill(QStringLiteral("家用 123"), QStringLiteral("家用 123"));
            sheet.press(QStringLiteral("PrefPasswd_Done"));
            titleAfter = sheet.openButton()->text();
            closedAfter = !sheet.window()->isVisible();
        });
        // Joining message, explanation and buttons into one string lets a single comparison cover
        // the number of alerts, their order and their texts.
        for (const Dialogs::Alert& alert : f.dialogs.alerts)
            answers.append(alert.message + u'/' + alert.informativeText + u'/' + alert.buttons.join(u','));
        QCOMPARE(answers, (QStringList{QStringLiteral("請輸入密碼！/輸入尚未完成。/好"),
                                       QStringLiteral("請輸入密碼！/輸入尚未完成。/好"),
                                       QStringLiteral("兩次密碼輸入的不一樣！/請重新輸入。/好")}));
        QCOMPARE(hint, QStringLiteral("設定之後，每次啟動 Kelvaro 都要先輸入這個密碼，視窗才會開啟。\n"
                                      "密碼本身只擋住 Kelvaro 的視窗：帳本檔案要另外用「動作 › 加密帳本…」加密，"
                                      "否則能讀取這台電腦上檔案的人或程式仍然可以讀取它們。"));
        QCOMPARE(titleAfter, QStringLiteral("刪除密碼"));
        QVERIFY(closedAfter);
        // Written at once, as a hash, not when the preferences close.
        const QString stored = storedOnDisk(f);
        QVERIFY(stored.startsWith(QStringLiteral("$argon2id$")));
        QVERIFY(!stored.contains(QStringLiteral("123")));
        QCOMPARE(LockPassword::check(QStringLiteral("家用 123"), stored), LockPassword::Match::Yes);
        QVERIFY(c.document().name() == QStringLiteral("新帳本"));  // it takes effect at the next start

        PanelVisit visit;
        // Queued before the restart, which now stops at the panel. The password just set has to
        // open it at the first attempt.
        answerPanel(f, {QStringLiteral("家用 123")}, visit);
        QCOMPARE(f.restart().document().name(), QStringLiteral("新帳本"));
        QVERIFY(visit.shown);
    }

    void deletingThePassword_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::newRow("hash") << LockPassword::checkValue(QStringLiteral("ab")).value_or(QString());
        QTest::newRow("older form") << LockPassword::olderForm(QStringLiteral("ab"));
    }

    void deletingThePassword()
    {
        QFETCH(QString, stored);
        ControllerFixture f;
        // Stored before the first start, so that start is already locked and needs the answer
        // queued below.
        f.settings->setValue(kKey, stored);
        PanelVisit visit;
        answerPanel(f, {QStringLiteral("ab")}, visit);
        f.start();
        // Read after unlocking, because the older form has been replaced by a hash by then.
        // Comparing with `stored` later on would fail for that row.
        const QString replaced = f.settings->value(kKey).toString();
        const PasswordSheet sheet{f};
        QString titleBefore;
        QString titleAfter;
        bool keptAfterWrong = false;
        withPreferences(f, [&] {
            titleBefore = sheet.openButton()->text();
            sheet.open();
            sheet.press(QStringLiteral("PrefPasswd_Close"));  // 取消 changes nothing
            keptAfterWrong = !sheet.window()->isVisible() && f.settings->contains(kKey);
            sheet.open();
            // Both fields hold the same text, so it is the comparison with the stored password
            // that refuses it and not the check for two different entries.
            sheet.fill(QStringLiteral("ac"), QStringLiteral("ac"));
            sheet.press(QStringLiteral("PrefPasswd_Done"));
            keptAfterWrong = keptAfterWrong && sheet.window()->isVisible()
                          && f.settings->value(kKey).toString() == replaced;
            sheet.fill(QStringLiteral("ab"), QStringLiteral("ab"));
            sheet.press(QStringLiteral("PrefPasswd_Done"));
            titleAfter = sheet.openButton()->text();
        });
        QCOMPARE(titleBefore, QStringLiteral("刪除密碼"));
        QVERIFY(keptAfterWrong);
        // The wrong password accounts for the single alert: cancelling the sheet and deleting with
        // the right password raise none.
        QCOMPARE(f.dialogs.alerts.size(), 1);
        QCOMPARE(f.dialogs.alerts.at(0).message, QStringLiteral("密碼錯誤！"));
        QCOMPARE(f.dialogs.alerts.at(0).informativeText, QStringLiteral("請重新輸入。"));
        QCOMPARE(titleAfter, QStringLiteral("設定密碼"));
        QVERIFY(storedOnDisk(f).isEmpty());
        // No answer is queued for this restart, so a panel would block it; coming back unlocked
        // shows that the password is gone for the next run too.
        QVERIFY(!f.restart().parts().lock->isLocked());
    }
};

QTEST_MAIN(TestLock)
#include "tst_lock.moc"
