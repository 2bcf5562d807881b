// The download page and the lottery window against the reference server, over HTTPS.
#include "ledger/plist.h"
#include "ledger/private_files.h"
#include "online/DownModel.h"
#include "online/DownloadController.h"
#include "online/PayNumberController.h"
#include "online/WobController.h"
#include "support/controller_fixture.h"
#include "support/ledger_builder.h"
#include "support/wob_server.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>

namespace {

// This user is added to the server once, in initTestCase(), and start() logs in with it. cleanup()
// removes this user's records file and no other.
const QString kUser = QStringLiteral("bob");
// Every character a form body must encode, and some it must carry as UTF-8.
const QString kPassword = QStringLiteral("a&b=c+d %e 中文");

// checkLedgerUntouched() counts on exactly one record and two accounts, so change both together.
// E-交通 is left out on purpose: download() checks that adding a record brings that account in.
Ledger smallLedger()
{
    Ledger ledger;
    ledger.accounts = {makeAccount(QStringLiteral("A-現金"), 1000), makeAccount(QStringLiteral("E-餐飲"))};
    ledger.mainData = {makeRecord(noon(2026, 12, 1), QStringLiteral("E-餐飲"), QStringLiteral("A-現金"), 80)};
    return ledger;
}

// One record as the service delivers it. The date is given in UTC, and the two notes arrive as
// separate keys, which the program joins with a line break into a single note.
QVariantMap onlineRecord(const QString& account1, const QString& account2, double amount)
{
    return {{QStringLiteral("Date"), noon(2026, 12, 5).toUTC()},
            {QStringLiteral("Account1"), account1},
            {QStringLiteral("Account2"), account2},
            {QStringLiteral("Amount"), amount},
            {QStringLiteral("Note1"), QStringLiteral("捷運")},
            {QStringLiteral("Note2"), QStringLiteral("上班")},
            {QStringLiteral("PayNum"), QStringLiteral("AB12345678")}};
}

// A valid record, one whose second account is an income, and one without an amount.
QByteArray threeRecords()
{
    // The 0 is only a filler, as the key is removed on the next line: the record has no amount at
    // all, which is not the same as an amount of zero.
    QVariantMap noAmount = onlineRecord(QStringLiteral("E-交通"), QStringLiteral("A-現金"), 0);
    noAmount.remove(QStringLiteral("Amount"));
    // The tests address the rows by position: row 0 is the valid one, rows 1 and 2 are the faulty
    // ones.
    return Plist::write(QVariantList{onlineRecord(QStringLiteral("E-交通"), QStringLiteral("A-現金"), 35),
                                     onlineRecord(QStringLiteral("E-交通"), QStringLiteral("I-薪資"), 35), noAmount});
}

// The keys are the year and the months of a period. September and October have two extra numbers
// and no 2-3, so that field must end up empty. July and August have a letter in 1-1 and a usable
// 2-1. January and February are absent, for the case of a period without numbers.
const QByteArray kNumbers = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                            "<key>115-9-10月</key><dict><key>1-1</key><string>12345678</string>"
                            "<key>2-1</key><string>55556666</string><key>2-2</key><string>123</string></dict>"
                            "<key>115-7-8月</key><dict><key>1-1</key><string>1234567X</string>"
                            "<key>2-1</key><string>11112222</string></dict>"
                            "</dict></plist>";

}  // namespace

// One server object serves the whole run, with certificates and user made once. init() starts it
// before each test, and a test that needs other server options starts it again before it builds
// the controller.
class TestWebService final : public QObject {
    Q_OBJECT

    WobServer server;
    std::unique_ptr<ControllerFixture> f;

    // A controller logged in to the server (its base address unless `site` is given).
    MyController& start(const QString& site = {}, std::optional<WebOptions> options = {}, bool login = true)
    {
        // Options, site and login are all set before the fixture starts the controller. The base
        // address is read from the server here, so the server must already be running in the form
        // the test wants.
        f = std::make_unique<ControllerFixture>();
        f->defaultLedgerOverride = smallLedger();
        f->web = options.value_or(server.options());
        f->settings->setValue(QStringLiteral("Web Site"), site.isEmpty() ? server.base().toString() : site);
        // A login has two halves, the user name in the settings and the password in the credential
        // store under that same name. Without a login both are left out, as
        // buttonsFollowTheLogin() needs.
        if (login) {
            f->settings->setValue(QStringLiteral("Pref wob Username"), kUser);
            f->memoryCredentials.passwords.insert(kUser, kPassword);
        }
        MyController& c = f->start();
        c.showMainWindow();
        return c;
    }
    QPushButton* button(const QString& name) const { return f->widget<QPushButton>(name); }
    QTableView* list() const { return f->widget<QTableView>(QStringLiteral("TableView_Down")); }
    // Presses the button and waits for the reply to be handled.
    bool pressAndWait(const QString& name)
    {
        // The spy is made before the click, so a reply that is handled quickly is not missed.
        QSignalSpy done(f->controller->parts().wob, &WobController::requestFinished);
        QTest::mouseClick(button(name), Qt::LeftButton);
        // When no request is running after the click, there is nothing to wait for and the result
        // is true at once. True therefore does not prove that anything was sent; the caller has to
        // check the outcome. A running request gets up to 20 seconds.
        return !f->controller->parts().wob->isRunning() || done.wait(20000);
    }
    // The list must not be empty, as last() requires an element. checkFailure() checks that first.
    const Dialogs::Alert& lastAlert() const { return f->dialogs.alerts.last(); }
    // Failures share one hint, and only the headline differs between downloading and clearing. A
    // failed check in here leaves this helper only: the test is marked as failed, but its next
    // lines still run.
    void checkFailure(const QString& message)
    {
        QVERIFY(!f->dialogs.alerts.isEmpty());
        QCOMPARE(lastAlert().message, message);
        QCOMPARE(lastAlert().informativeText, QStringLiteral("請檢查網路或帳號密碼是否正確。"));
    }
    // Compares with the counts of smallLedger() and also wants no unsaved change, so an entry that
    // was added and taken out again would be noticed if it left the document edited.
    void checkLedgerUntouched()
    {
        QCOMPARE(f->controller->document().records().size(), 1);
        QCOMPARE(f->controller->document().accounts().size(), 2);
        QVERIFY(!f->controller->document().isEdited());
    }

private slots:
    // QtTest runs this once before the first init(), so the certificates exist before the server
    // is started. If a check fails here, the test functions are not run.
    void initTestCase()
    {
        QVERIFY(server.makeCertificates());
        QVERIFY(server.addUser(kUser, kPassword));
    }
    void init() { QVERIFY(server.start()); }
    void cleanup()
    {
        // The controller goes first, then the records it may have been using. Removing the file
        // gives the next test a user without records, which nothingToDownload() depends on.
        f.reset();
        QFile::remove(server.recordsFile(kUser));
    }

    void download()
    {
        // The server hands out this file as the user's records, so it has to be written before the
        // button is pressed.
        QVERIFY(server.writeFile(server.recordsFile(kUser), threeRecords()));
        MyController& c = start();
        QVERIFY(button(QStringLiteral("MainDown_Connect"))->isEnabled());
        QVERIFY(button(QStringLiteral("MainDown_Clear"))->isEnabled());

        QSignalSpy done(c.parts().wob, &WobController::requestFinished);
        // The test clicks directly and does not use pressAndWait(), because the checks that follow
        // need the state while the request is still under way. The reply is handled during
        // done.wait() below.
        QTest::mouseClick(button(QStringLiteral("MainDown_Connect")), Qt::LeftButton);
        // One request at a time.
        QVERIFY(c.parts().wob->isRunning());
        QVERIFY(!button(QStringLiteral("MainDown_Connect"))->isEnabled());
        QVERIFY(!button(QStringLiteral("MainDown_Clear"))->isEnabled());
        QVERIFY(!button(QStringLiteral("MainDown_Add"))->isEnabled());
        QVERIFY(!f->widget<QProgressBar>(QStringLiteral("MainDown_Running"))->isHidden());
        QVERIFY(done.wait(20000));

        // value(0) is used for the message because the list is empty when the check passes, and
        // at(0) would not be allowed then.
        QVERIFY2(f->dialogs.alerts.isEmpty(), qPrintable(f->dialogs.alerts.value(0).message));
        QVERIFY(f->widget<QProgressBar>(QStringLiteral("MainDown_Running"))->isHidden());
        QVERIFY(button(QStringLiteral("MainDown_Connect"))->isEnabled());
        QVERIFY(button(QStringLiteral("MainDown_Add"))->isEnabled());
        const QList<DownRow>& rows = c.parts().download->Down();
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows.at(0).state, DownRow::State::Valid);
        // A valid row arrives already selected, which is why the add button can be pressed below
        // without choosing anything.
        QVERIFY(rows.at(0).selected);
        // Row 1 fails because its second account is the income I-薪資, row 2 because it has no
        // amount.
        QCOMPARE(rows.at(1).state, DownRow::State::Error);
        QCOMPARE(rows.at(2).state, DownRow::State::Error);
        QCOMPARE(list()->model()->index(0, DownModel::Note).data(DownModel::RawRole),
                 QVariant(QStringLiteral("捷運\n上班")));
        QCOMPARE(list()->model()->index(1, DownModel::State).data(), QVariant(QStringLiteral("錯誤")));
        checkLedgerUntouched();
        // The reply is kept beside the ledgers until the program ends.
        QFile reply(f->ledgerFolder() + QStringLiteral("/down.tmp"));
        QVERIFY(reply.open(QIODevice::ReadOnly));
        // The file holds the reply byte for byte, faulty records included, and not a list rebuilt
        // from the rows.
        QCOMPARE(reply.readAll(), threeRecords());
        // Closed here so that an open handle does not stand in the way when the program removes
        // the file at its end.
        reply.close();
        QVERIFY(!PrivateFiles::isShared(reply.fileName()));  // the user's records: the owner's alone

        QTest::mouseClick(button(QStringLiteral("MainDown_Add")), Qt::LeftButton);
        // Of the three rows one is valid, so one is added and two are not. The ledger grows from
        // one record to two.
        QCOMPARE(lastAlert().informativeText, QStringLiteral("成功加入 1 筆記錄， 2 筆未加入"));
        QCOMPARE(c.document().records().size(), 2);
        QCOMPARE(c.document().records().last().payNum.value_or(QString()), QStringLiteral("AB12345678"));
        // The ledger had no E-交通, so finding its row shows that adding the record also created the
        // account.
        QVERIFY(c.parts().accounts->TableViewRowForAccountShow(QStringLiteral("E-交通")) >= 0);

        c.applicationWillTerminate();
        QVERIFY(!reply.exists());
    }

    void nothingToDownload()
    {
        MyController& c = start();
        // No records file exists for the user here. That is an answer and not a failure, so it has
        // its own message and not the hint about network and password.
        QVERIFY(pressAndWait(QStringLiteral("MainDown_Connect")));
        QCOMPARE(lastAlert().message, QStringLiteral("沒有記錄可以下載！"));
        QCOMPARE(lastAlert().informativeText, QStringLiteral("請登入網路記帳服務增加記錄。"));
        QVERIFY(!button(QStringLiteral("MainDown_Add"))->isEnabled());
        QVERIFY(c.parts().download->Down().isEmpty());
    }

    // Replies that are not the service's records: the list empties, the ledger stays.
    void badReplies_data()
    {
        QTest::addColumn<QByteArray>("records");
        QTest::newRow("garbage") << QByteArray("<html><body>Internal Server Error</body></html>");
        // This is a well-formed property list, but its root is a dictionary where an array of
        // records is expected.
        QTest::newRow("dictionary") << Plist::write(QVariantMap{{QStringLiteral("Date"), 1}});
        // Here the root and the row have the right kind, and only the value of Account1 is wrong:
        // an array in place of a string.
        QTest::newRow("row of wrong kinds")
            << Plist::write(QVariantList{QVariantMap{{QStringLiteral("Account1"), QVariantList{}}}});
        // The length is given because the bytes contain zeros, and without it the text would end
        // after three bytes. Two leading bytes and six characters of two bytes each make 14.
        QTest::newRow("not UTF-8") << QByteArray("\xFF\xFE<\0p\0l\0i\0s\0t\0", 14);
    }
    void badReplies()
    {
        QFETCH(QByteArray, records);
        MyController& c = start();
        // A row is put in first, so that the empty list at the end shows that the bad reply
        // cleared it. Without the row the list would be empty anyway.
        c.parts().download->setRows({DownRow{}});
        QVERIFY(server.writeFile(server.recordsFile(kUser), records));
        QVERIFY(pressAndWait(QStringLiteral("MainDown_Connect")));
        checkFailure(QStringLiteral("下載失敗！"));
        QVERIFY(c.parts().download->Down().isEmpty());
        QVERIFY(!button(QStringLiteral("MainDown_Add"))->isEnabled());
        checkLedgerUntouched();
    }

    void wrongPassword()
    {
        MyController& c = start();
        // One character shorter than the real password. The text is set without pressing
        // Pref_Done, and the request is still expected to fail with it.
        f->widget<QLineEdit>(QStringLiteral("PrefWob_Password"))->setText(QStringLiteral("a&b=c+d %e 中"));
        QVERIFY(pressAndWait(QStringLiteral("MainDown_Connect")));
        checkFailure(QStringLiteral("下載失敗！"));
        // Answer 0 picks the first button of the question, 清除. It has to be queued before the
        // click, since the question comes up while the click is handled.
        f->dialogs.alertAnswers.enqueue(0);
        QVERIFY(pressAndWait(QStringLiteral("MainDown_Clear")));
        checkFailure(QStringLiteral("清除失敗！"));
        checkLedgerUntouched();
        Q_UNUSED(c);
    }

    void clear()
    {
        QVERIFY(server.writeFile(server.recordsFile(kUser), threeRecords()));
        MyController& c = start();
        QVERIFY(pressAndWait(QStringLiteral("MainDown_Connect")));
        QCOMPARE(c.parts().download->Down().size(), 3);

        // Cancelled: nothing is sent.
        f->dialogs.alertAnswers.enqueue(1);
        QTest::mouseClick(button(QStringLiteral("MainDown_Clear")), Qt::LeftButton);
        QCOMPARE(lastAlert().message, QStringLiteral("確定要清除線上的資料嗎？"));
        QCOMPARE(lastAlert().kind, Dialogs::Alert::Kind::Warning);
        QCOMPARE(lastAlert().buttons, (QStringList{QStringLiteral("清除"), QStringLiteral("取消")}));
        // The request would be running right after the click if one had been started, so this
        // check needs no waiting. The file on the server confirms it.
        QVERIFY(!c.parts().wob->isRunning());
        QVERIFY(QFile::exists(server.recordsFile(kUser)));

        f->dialogs.alertAnswers.enqueue(0);
        QVERIFY(pressAndWait(QStringLiteral("MainDown_Clear")));
        // The question came up before this message, so the last alert is the one that reports the
        // result.
        QCOMPARE(lastAlert().message, QStringLiteral("清除完成。"));
        QCOMPARE(lastAlert().informativeText, QString());
        QCOMPARE(lastAlert().kind, Dialogs::Alert::Kind::Information);  // news, not a warning
        QVERIFY(c.parts().download->Down().isEmpty());
        QVERIFY(!button(QStringLiteral("MainDown_Add"))->isEnabled());
        // The records are gone from the server itself, not just from the list on the page.
        QVERIFY(!QFile::exists(server.recordsFile(kUser)));
    }

    void suspended()
    {
        // init() has already started the server in its normal form. It is started again with the
        // option before start() reads its address.
        QVERIFY(server.start({QStringLiteral("--stop")}));
        MyController& c = start();
        c.parts().download->setRows({DownRow{}});
        QVERIFY(pressAndWait(QStringLiteral("MainDown_Connect")));
        QCOMPARE(lastAlert().message, QStringLiteral("網路記帳服務暫停中.."));
        // The hint differs from that of a failure, so checkFailure() does not fit here.
        QCOMPARE(lastAlert().informativeText, QStringLiteral("請稍後再試。"));
        f->dialogs.alertAnswers.enqueue(0);
        QVERIFY(pressAndWait(QStringLiteral("MainDown_Clear")));
        QCOMPARE(lastAlert().message, QStringLiteral("網路記帳服務暫停中.."));
        // The row set at the beginning is still there after both requests: a pause of the service
        // leaves the list alone, while a bad reply empties it.
        QCOMPARE(c.parts().download->Down().size(), 1);
    }

    // A certificate of an authority the program does not trust: nothing is sent.
    void untrustedCertificate()
    {
        // There are records to fetch, so an empty list at the end is due to the certificate and
        // not to a user without data.
        QVERIFY(server.writeFile(server.recordsFile(kUser), threeRecords()));
        QVERIFY(server.start({}, QStringLiteral("other")));
        MyController& c = start();
        QVERIFY(pressAndWait(QStringLiteral("MainDown_Connect")));
        checkFailure(QStringLiteral("下載失敗！"));
        QVERIFY(c.parts().download->Down().isEmpty());
    }

    void slowServer()
    {
        QVERIFY(server.writeFile(server.recordsFile(kUser), threeRecords()));
        // The server holds its reply back for 3000 ms, six times the limit of 500 ms set below.
        QVERIFY(server.start({QStringLiteral("--delay"), QStringLiteral("3000")}));
        WebOptions options = server.options();
        options.timeout = std::chrono::milliseconds(500);
        MyController& c = start({}, options);
        QElapsedTimer clock;
        // The clock starts after the controller is up, so the time the program needs to start is
        // not counted.
        clock.start();
        QVERIFY(pressAndWait(QStringLiteral("MainDown_Connect")));
        // The bound lies between the two times: giving up at about 500 ms passes, while waiting
        // for the reply would take at least 3000 ms.
        QVERIFY(clock.elapsed() < 2500);
        checkFailure(QStringLiteral("下載失敗！"));
        QVERIFY(button(QStringLiteral("MainDown_Connect"))->isEnabled());
        QVERIFY(c.parts().download->Down().isEmpty());
    }

    void tooLarge()
    {
        QVariantMap huge = onlineRecord(QStringLiteral("E-交通"), QStringLiteral("A-現金"), 35);
        // 200 * 1024 letters are 204,800 bytes, well above the limit of 65,536 set below. The
        // record is valid otherwise, so its size is the sole reason for the failure.
        huge.insert(QStringLiteral("Note1"), QString(200 * 1024, u'x'));
        QVERIFY(server.writeFile(server.recordsFile(kUser), Plist::write(QVariantList{huge})));
        WebOptions options = server.options();
        options.maxReplyBytes = 64 * 1024;
        MyController& c = start({}, options);
        QVERIFY(pressAndWait(QStringLiteral("MainDown_Connect")));
        checkFailure(QStringLiteral("下載失敗！"));
        QVERIFY(c.parts().download->Down().isEmpty());
    }

    // The password never travels unencrypted.
    void plainHttpRefused()
    {
        QUrl site = server.base();
        // Only the scheme changes; host and port stay those of the running server.
        site.setScheme(QStringLiteral("http"));
        MyController& c = start(site.toString());
        QTest::mouseClick(button(QStringLiteral("MainDown_Connect")), Qt::LeftButton);
        // Checked directly after the click and not through pressAndWait(), which returns true
        // whether or not a request was made.
        QVERIFY(!c.parts().wob->isRunning());
        QCOMPARE(lastAlert().message, QStringLiteral("無法連線到網路記帳服務。"));
        // The message has to name https, so the user can see what is wrong with the address, and
        // it must not show the password.
        QVERIFY(lastAlert().informativeText.contains(QStringLiteral("https")));
        QVERIFY(!lastAlert().informativeText.contains(kPassword));
    }

    // The buttons follow the login in the preferences.
    void buttonsFollowTheLogin()
    {
        // The last argument leaves out both the user name and the password.
        MyController& c = start({}, {}, false);
        QVERIFY(!button(QStringLiteral("MainDown_Connect"))->isEnabled());
        QVERIFY(!button(QStringLiteral("MainDown_Clear"))->isEnabled());
        f->widget<QLineEdit>(QStringLiteral("PrefWob_Username"))->setText(kUser);
        f->widget<QLineEdit>(QStringLiteral("PrefWob_Password"))->setText(kPassword);
        press(c, "Pref_Done");
        QVERIFY(button(QStringLiteral("MainDown_Connect"))->isEnabled());
        QVERIFY(pressAndWait(QStringLiteral("MainDown_Connect")));
        // The user has no records, so this message means that the server accepted the login typed
        // above; a refused one would have given the failure message.
        QCOMPARE(lastAlert().message, QStringLiteral("沒有記錄可以下載！"));
    }

    // The password the preferences keep in the keyring is the one sent.
    void loginFromTheKeyring()
    {
        KeychainCredentialStore keyring;
        // The process number makes the name differ from that of another run on the same machine,
        // since the keyring is shared by them.
        const QString user = QStringLiteral("keyring-%1").arg(QCoreApplication::applicationPid());
        QVERIFY(server.addUser(user, kPassword));
        QString error;
        QVERIFY2(keyring.writePassword(user, kPassword, &error), qPrintable(error));
        QVERIFY(server.writeFile(server.recordsFile(user), threeRecords()));
        // The fixture is built by hand because start() would put its own user into the store in
        // memory, and the password must come from the keyring here.
        f = std::make_unique<ControllerFixture>();
        f->web = server.options();
        // The fixture only gets a pointer to the local keyring object.
        f->credentials = &keyring;
        f->settings->setValue(QStringLiteral("Web Site"), server.base().toString());
        f->settings->setValue(QStringLiteral("Pref wob Username"), user);
        MyController& c = f->start();
        QVERIFY(pressAndWait(QStringLiteral("MainDown_Connect")));
        QCOMPARE(c.parts().download->Down().size(), 3);
        // The controller is destroyed while the keyring object still exists; cleanup() would come
        // too late for that, after the end of this function.
        f.reset();
        keyring.removePassword(user, &error);
        // cleanup() removes the records of kUser alone, so this user's file has to go here, as
        // does the entry in the keyring above.
        QFile::remove(server.recordsFile(user));
    }

    void winningNumbers()
    {
        QVERIFY(server.writeFile(server.root + QStringLiteral("/PayNumber.plist"), kNumbers));
        MyController& c = start();
        PayNumberController& lottery = c.payNumber();
        auto* year = lottery.window()->findChild<QLineEdit*>(QStringLiteral("year"));
        auto* first = lottery.window()->findChild<QLineEdit*>(QStringLiteral("Text1_1"));
        auto* extra = lottery.window()->findChild<QLineEdit*>(QStringLiteral("Text2_2"));
        QCOMPARE(year->text(), QStringLiteral("115"));  // September–October of 2026
        // An old number is put in so that the check for 123 below shows it being replaced.
        extra->setText(QStringLiteral("999"));

        QSignalSpy done(&lottery, &PayNumberController::fetchFinished);
        QTest::mouseClick(lottery.window()->findChild<QPushButton*>(QStringLiteral("downloadNumber")), Qt::LeftButton);
        QVERIFY(lottery.isFetching());
        // While the numbers are on their way the fields and the check button are locked, so
        // nothing can be typed over or compared with half a set.
        QVERIFY(!first->isEnabled());
        QVERIFY(!lottery.window()->findChild<QPushButton*>(QStringLiteral("startCheck"))->isEnabled());
        QVERIFY(done.wait(20000));
        QVERIFY2(f->dialogs.alerts.isEmpty(), qPrintable(f->dialogs.alerts.value(0).message));
        QVERIFY(first->isEnabled());
        QCOMPARE(first->text(), QStringLiteral("12345678"));
        QCOMPARE(extra->text(), QStringLiteral("123"));
        // The period has no 2-3, and a number the service does not give leaves its field empty.
        QCOMPARE(lottery.window()->findChild<QLineEdit*>(QStringLiteral("Text2_3"))->text(), QString());
        // Downloaded numbers are stored as well, although no editing of the field has ended.
        QCOMPARE(f->settings->value(QStringLiteral("Text2_2")).toString(), QStringLiteral("123"));
        QCOMPARE(f->settings->value(QStringLiteral("Text1_5")).toString(), QString());

        // A period with a number that is no number: that field stays empty, is marked and
        // named; the other numbers arrive.
        auto* period = lottery.window()->findChild<QComboBox*>(QStringLiteral("monthScope"));
        // Index 3 is July and August, the period whose 1-1 is 1234567X.
        period->setCurrentIndex(3);
        QTest::mouseClick(lottery.window()->findChild<QPushButton*>(QStringLiteral("downloadNumber")), Qt::LeftButton);
        // The same spy is used again: each wait() looks for a further signal, not for those
        // already received.
        QVERIFY(done.wait(20000));
        QCOMPARE(f->dialogs.alerts.last().message, QStringLiteral("有 1 個中獎號碼無法使用"));
        // Only the beginning is compared, since more text follows the line that names the field
        // and the value received.
        QVERIFY2(f->dialogs.alerts.last().informativeText.startsWith(
                     QStringLiteral("「特別獎」收到的「1234567X」不是8 碼數字\n")),
                 qPrintable(f->dialogs.alerts.last().informativeText));
        // The field held 12345678 from the first download. It must not keep it, because that
        // number belongs to another period.
        QCOMPARE(first->text(), QString());
        QVERIFY(first->property("badNumber").toBool());
        QVERIFY(!first->toolTip().isEmpty());
        QCOMPARE(lottery.window()->findChild<QLineEdit*>(QStringLiteral("Text2_1"))->text(),
                 QStringLiteral("11112222"));
        // This period has no 2-2 at all. A number that is absent is not a bad one, so the field
        // carries no mark.
        QVERIFY(!extra->property("badNumber").toBool());
        QTest::keyClicks(first, QStringLiteral("1"));  // typing into it takes the mark away
        QVERIFY(!first->property("badNumber").toBool());

        // Index 0 is January and February, for which the file has no key. The file itself was
        // fetched well, so the message differs from that of a failed download below.
        period->setCurrentIndex(0);
        QTest::mouseClick(lottery.window()->findChild<QPushButton*>(QStringLiteral("downloadNumber")), Qt::LeftButton);
        QVERIFY(done.wait(20000));
        QCOMPARE(f->dialogs.alerts.last().message, QStringLiteral("目前線上沒有這個月份的中獎號碼!"));
        QCOMPARE(f->dialogs.alerts.last().informativeText, QString());

        QFile::remove(server.root + QStringLiteral("/PayNumber.plist"));  // 404
        QTest::mouseClick(lottery.window()->findChild<QPushButton*>(QStringLiteral("downloadNumber")), Qt::LeftButton);
        QVERIFY(done.wait(20000));
        QCOMPARE(f->dialogs.alerts.last().message, QStringLiteral("無法取得中獎號碼!"));
        // One alert each for the bad number, the missing period and the missing file. The first
        // download raised none.
        QCOMPARE(f->dialogs.alerts.size(), 3);
    }
};

// The tests open widgets and wait for network replies, and both need the QApplication and event
// loop support that QTEST_MAIN provides.
QTEST_MAIN(TestWebService)
#include "tst_web_service.moc"
