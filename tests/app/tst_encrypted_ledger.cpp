// Encrypting the open ledger from the action menu, through the real controller: the
// warning, reopening with the lock password, another password, the password that cannot
// be deleted meanwhile, and decrypting back.
#include "app/LockController.h"
#include "app/MyController.h"
#include "app/PreferencesPanel.h"
#include "ledger/LedgerDocument.h"
#include "ledger/encrypted_file.h"
#include "ledger/lock_password.h"
#include "support/controller_fixture.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

const QString kPassword = QStringLiteral("家用密碼");

QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Types `password` into the password panel once it is up and presses 確定.
void answerPanel(ControllerFixture& f, const QString& password)
{
    QTimer::singleShot(0, qApp, [&f, password] {
        QDialog* panel = f.controller->parts().lock->passwdWindow();
        panel->findChild<QLineEdit*>(QStringLiteral("Passwd_Password"))->setText(password);
        QTest::mouseClick(panel->findChild<QPushButton*>(QStringLiteral("Passwd_OK")), Qt::LeftButton);
    });
}

MyController& restartWith(ControllerFixture& f, const QString& password)
{
    answerPanel(f, password);
    return f.restart();
}

// Presses 刪除密碼 in the preferences, with the password typed twice.
void deletePassword(ControllerFixture& f, const QString& password)
{
    QTimer::singleShot(0, qApp, [&f, password] {
        QDialog* sheet = f.controller->parts().preferences->prefPasswdWindow();
        QTimer::singleShot(0, qApp, [&f, sheet, password] {
            sheet->findChild<QLineEdit*>(QStringLiteral("PrefPasswd_Password1"))->setText(password);
            sheet->findChild<QLineEdit*>(QStringLiteral("PrefPasswd_Password2"))->setText(password);
            QTest::mouseClick(sheet->findChild<QPushButton*>(QStringLiteral("PrefPasswd_Done")), Qt::LeftButton);
            sheet->reject();
            f.controller->prefWindow()->reject();
        });
        QTest::mouseClick(f.widget<QPushButton>(QStringLiteral("Pref_OpenPasswd")), Qt::LeftButton);
    });
    trigger(*f.controller, "actionOpenPref");
}

QString encryptionTitle(const ControllerFixture& f)
{
    return f.controller->mainWindow()->findChild<QAction*>(QStringLiteral("actionEncryptLedger"))->text();
}

}  // namespace

class TestEncryptedLedger final : public QObject {
    Q_OBJECT

private slots:
    void encryptReopenWrongPasswordDecrypt()
    {
        ControllerFixture f;
        f.startOnSample();
        const QString file = f.ledgerFolder() + QStringLiteral("/Sample.plist");
        const qsizetype records = f.controller->document().records().size();
        QVERIFY(records > 0);

        // Without a lock password there is no key: the command says what is needed.
        trigger(*f.controller, "actionEncryptLedger");
        QCOMPARE(f.dialogs.alerts.last().message, QStringLiteral("要加密帳本，請先設定鎖定密碼。"));
        QVERIFY(contentsOf(file).startsWith("<?xml"));

        f.settings->setValue(LockPassword::Key, *LockPassword::checkValue(kPassword));
        restartWith(f, kPassword);
        QCOMPARE(encryptionTitle(f), QStringLiteral("加密帳本…"));

        // Cancelled at the warning, nothing changes.
        f.dialogs.alertAnswers.enqueue(1);
        trigger(*f.controller, "actionEncryptLedger");
        QVERIFY(
            f.dialogs.alerts.last().informativeText.contains(QStringLiteral("忘記鎖定密碼，這個帳本就永遠打不開了")));
        QCOMPARE(f.dialogs.alerts.last().buttons, (QStringList{QStringLiteral("加密"), QStringLiteral("取消")}));
        QVERIFY(contentsOf(file).startsWith("<?xml"));

        f.dialogs.alertAnswers.enqueue(0);
        trigger(*f.controller, "actionEncryptLedger");
        QVERIFY(EncryptedFile::isEncrypted(contentsOf(file)));
        QVERIFY(!contentsOf(file).contains("<plist"));
        QCOMPARE(encryptionTitle(f), QStringLiteral("解除帳本加密…"));

        // The password opens it in the next run.
        restartWith(f, kPassword);
        QVERIFY(f.controller->document().isEncrypted());
        QCOMPARE(f.controller->document().records().size(), records);
        // Its backup, encrypted too, is offered for restoring with its records counted.
        trigger(*f.controller, "actionRestoreBackup");
        QCOMPARE(f.dialogs.rowChoices.size(), 1);
        QCOMPARE(f.dialogs.rowChoices.last().rows.constFirst().last(), QString::number(records));
        QCOMPARE(f.dialogs.rowChoices.last().enabled, QList<bool>{true});

        // The password stays while a ledger needs it.
        const int alertsBefore = int(f.dialogs.alerts.size());
        deletePassword(f, kPassword);
        QVERIFY(f.dialogs.alerts.size() > alertsBefore);
        QCOMPARE(f.dialogs.alerts.last().message, QStringLiteral("有加密的帳本，密碼現在不能刪除或變更。"));
        QVERIFY(f.dialogs.alerts.last().informativeText.contains(QStringLiteral("「Sample」")));
        QVERIFY(f.settings->contains(LockPassword::Key));

        // Another password (the preferences replaced by hand) opens the window, not the
        // ledger: it is named, left as it is and not written.
        const QByteArray encrypted = contentsOf(file);
        f.controller.reset();
        f.settings->setValue(LockPassword::Key, *LockPassword::checkValue(QStringLiteral("別的密碼")));
        restartWith(f, QStringLiteral("別的密碼"));
        QCOMPARE(f.dialogs.alerts.last().message, QStringLiteral("帳本檔案「Sample.plist」無法開啟。"));
        QVERIFY(f.dialogs.alerts.last().informativeText.contains(QStringLiteral("另一個鎖定密碼")));
        QVERIFY(!f.controller->document().isWritable());
        f.controller.reset();
        QCOMPARE(contentsOf(file), encrypted);

        // Decrypted back with the right password, the file is a plain ledger again.
        f.settings->setValue(LockPassword::Key, *LockPassword::checkValue(kPassword));
        restartWith(f, kPassword);
        f.dialogs.alertAnswers.enqueue(0);
        trigger(*f.controller, "actionEncryptLedger");
        QCOMPARE(f.dialogs.alerts.last().buttons, (QStringList{QStringLiteral("解除加密"), QStringLiteral("取消")}));
        QVERIFY(contentsOf(file).startsWith("<?xml"));
        QCOMPARE(encryptionTitle(f), QStringLiteral("加密帳本…"));
        restartWith(f, kPassword);
        QVERIFY(!f.controller->document().isEncrypted());
        QCOMPARE(f.controller->document().records().size(), records);
    }
};

QTEST_MAIN(TestEncryptedLedger)
#include "tst_encrypted_ledger.moc"
