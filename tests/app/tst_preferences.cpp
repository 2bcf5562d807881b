/*
 * Drives the preferences panel through the real controller and widgets, and checks what reaches
 * the settings file, the keyring and the main window. The tests share one course: start a
 * ControllerFixture, fill in the fields, press Pref_Done, sync the settings and read them back, in
 * two tests also after a restart. The web service login is split: the user name goes to the
 * settings, the password to the keyring under that name. A test that uses the keyring must put it
 * into the fixture before start(), and the session needs a D-Bus address.
 */
#include "app/MyController.h"
#include "support/controller_fixture.h"
#include "ui/MyImageView.h"
#include "ui/SegmentedControl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

namespace {

// A user name no other test run shares, so the keyring holds nothing for it yet.
QString uniqueUser()
{
    // The time in milliseconds makes the name unique between runs, but two calls within the same
    // millisecond give the same one. A test that needs two users therefore adds its own suffixes.
    return QStringLiteral("測試使用者-%1").arg(QDateTime::currentMSecsSinceEpoch());
}

}  // namespace

class TestPreferences final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The credential store is the real Secret Service of the test session.
        QVERIFY2(qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS"),
                 "run the tests with `make test`: it starts a D-Bus session with an unlocked keyring");
    }

    void doneStoresEveryPreference()
    {
        ControllerFixture f;
        MyController& c = f.start();
        // The document is marked as edited beforehand, so that the check after Done can show that
        // turning on auto-save removes the mark.
        c.setDatabaseEdited(true);
        QVERIFY(c.mainWindow()->isWindowModified());
        f.widget<QComboBox>(QStringLiteral("Pref_SelectTab"))->setCurrentIndex(2);
        f.widget<QComboBox>(QStringLiteral("Pref_SelectChart"))->setCurrentIndex(1);
        f.widget<SegmentedControl>(QStringLiteral("Pref_Rowheight"))->setSelectedSegment(1);
        f.widget<SegmentedControl>(QStringLiteral("Pref_NoteListInsertion"))->setSelectedSegment(1);
        f.widget<QCheckBox>(QStringLiteral("Pref_CheckUpdate"))->setChecked(true);
        f.widget<QCheckBox>(QStringLiteral("Pref_AutoSave"))->setChecked(true);
        f.widget<QCheckBox>(QStringLiteral("Pref_AutoClear"))->setChecked(false);
        f.widget<QCheckBox>(QStringLiteral("Pref_DelAlert"))->setChecked(false);
        f.widget<QCheckBox>(QStringLiteral("Pref_ResizeImg"))->setChecked(false);
        f.widget<QCheckBox>(QStringLiteral("Pref_SearchScope"))->setChecked(true);
        f.widget<QLineEdit>(QStringLiteral("PrefDropbox_Path"))->setText(QStringLiteral("/媒體/Dropbox"));

        press(c, "Pref_Done");
        f.settings->sync();
        const QSettings& s = *f.settings;
        // The tab is stored by name, so index 2 becomes "note", while the chart, row height and
        // insertion choices are stored as their index and the check boxes as 0 or 1.
        QCOMPARE(s.value(QStringLiteral("Pref SelectTab")).toString(), QStringLiteral("note"));
        QCOMPARE(s.value(QStringLiteral("Pref SelectChart")).toInt(), 1);
        QCOMPARE(s.value(QStringLiteral("Pref Rowheight")).toInt(), 1);
        QCOMPARE(s.value(QStringLiteral("Pref NoteListInsertion")).toInt(), 1);
        QCOMPARE(s.value(QStringLiteral("SUCheckAtStartup")).toInt(), 1);
        QCOMPARE(s.value(QStringLiteral("Pref AutoSave")).toInt(), 1);
        QCOMPARE(s.value(QStringLiteral("Pref AutoClear")).toInt(), 0);
        QCOMPARE(s.value(QStringLiteral("Pref DelAlert")).toInt(), 0);
        QCOMPARE(s.value(QStringLiteral("Pref ResizeImg")).toInt(), 0);
        QCOMPARE(s.value(QStringLiteral("Pref SearchScope")).toInt(), 1);
        QCOMPARE(s.value(QStringLiteral("Pref Dropbox")).toString(), QStringLiteral("/媒體/Dropbox"));
        // Auto-save takes the unsaved-changes mark off at once; the list turns compact.
        QVERIFY(!c.mainWindow()->isWindowModified());
        QCOMPARE(f.widget<QTableView>(QStringLiteral("TableView_MainDataShow"))->verticalHeader()->defaultSectionSize(),
                 17);

        f.widget<QLineEdit>(QStringLiteral("PrefDropbox_Path"))->clear();
        f.widget<SegmentedControl>(QStringLiteral("Pref_Rowheight"))->setSelectedSegment(0);
        press(c, "Pref_Done");
        f.settings->sync();
        // An emptied path removes the key altogether; it is not stored as an empty text.
        QVERIFY(!f.settings->contains(QStringLiteral("Pref Dropbox")));
        QCOMPARE(f.widget<QTableView>(QStringLiteral("TableView_MainDataShow"))->verticalHeader()->defaultSectionSize(),
                 30);

        // The next start shows what was stored.
        f.restart();
        // Widgets are looked up again through the fixture after a restart. Neither c nor a widget
        // pointer from before it should be used from here on.
        QCOMPARE(f.widget<QComboBox>(QStringLiteral("Pref_SelectTab"))->currentIndex(), 2);
        QVERIFY(f.widget<QCheckBox>(QStringLiteral("Pref_SearchScope"))->isChecked());
        QVERIFY(!f.widget<QCheckBox>(QStringLiteral("Pref_DelAlert"))->isChecked());
        // The photo well follows the stored choice from the start, not only after the panel.
        QCOMPARE(f.widget<MyImageView>(QStringLiteral("MainEdit_Photo"))->resizeImg(), 0);
    }

    void panelRunsModallyUntilDone()
    {
        ControllerFixture f;
        MyController& c = f.start();
        // Queued before the panel opens, because trigger() does not return while the panel runs
        // its own event loop. That loop fires the timer, and the click on Done ends it. Capturing
        // by reference works since this function is still waiting in trigger() meanwhile.
        QTimer::singleShot(0, &c, [&] {
            QVERIFY(c.prefWindow()->isVisible());
            f.widget<QCheckBox>(QStringLiteral("Pref_SearchScope"))->setChecked(true);
            f.widget<QPushButton>(QStringLiteral("Pref_Done"))->click();
        });
        trigger(c, "actionOpenPref");
        QVERIFY(!c.prefWindow()->isVisible());
        f.settings->sync();
        QCOMPARE(f.settings->value(QStringLiteral("Pref SearchScope")).toInt(), 1);
    }

    void webServiceLoginGoesToTheKeyring()
    {
        // Declared before the fixture, which keeps only its address, so that the store is still
        // there when the controller is destroyed.
        KeychainCredentialStore keyring;
        const QString user = uniqueUser();
        ControllerFixture f;
        f.credentials = &keyring;
        MyController& c = f.start();
        f.widget<QLineEdit>(QStringLiteral("PrefWob_Username"))->setText(user);
        f.widget<QLineEdit>(QStringLiteral("PrefWob_Password"))->setText(QStringLiteral("秘密 pass"));
        press(c, "Pref_Done");
        // Any alert fails the test and its text becomes the message. The condition is repeated
        // inside because the message may be evaluated even when the check passes, and at(0) on an
        // empty list is not allowed.
        QVERIFY2(f.dialogs.alerts.isEmpty(),
                 f.dialogs.alerts.isEmpty() ? "" : qPrintable(f.dialogs.alerts.at(0).informativeText));
        f.settings->sync();
        QCOMPARE(f.settings->value(QStringLiteral("Pref wob Username")).toString(), user);
        QString error;
        // Read through a fresh store object, so the password must really have come from the
        // keyring and not from something the first object remembers.
        QCOMPARE(KeychainCredentialStore().readPassword(user, &error),
                 std::optional<QString>(QStringLiteral("秘密 pass")));
        QVERIFY(c.parts().preferences->hasWebServiceLogin());  // what will enable the downloads
        // The password is never a preference.
        QFile prefs(f.dir.filePath(QStringLiteral("prefs.ini")));
        QVERIFY(prefs.open(QIODevice::ReadOnly));
        // Looks for the plain ASCII part only, which reads the same however the settings file
        // writes the Chinese characters.
        QVERIFY(!prefs.readAll().contains("pass"));

        // The next start reads it back and enables the downloads.
        f.restart();
        QCOMPARE(f.widget<QLineEdit>(QStringLiteral("PrefWob_Password"))->text(), QStringLiteral("秘密 pass"));
        QVERIFY(f.controller->parts().preferences->hasWebServiceLogin());

        // Emptying either field removes both.
        f.widget<QLineEdit>(QStringLiteral("PrefWob_Password"))->clear();
        press(*f.controller, "Pref_Done");
        f.settings->sync();
        QVERIFY(!f.settings->contains(QStringLiteral("Pref wob Username")));
        // No password together with an empty error means that the entry is gone; a failed read
        // would also return nothing but leave a message.
        QCOMPARE(KeychainCredentialStore().readPassword(user, &error), std::nullopt);
        QVERIFY(error.isEmpty());
        QVERIFY(!f.controller->parts().preferences->hasWebServiceLogin());
    }

    void changingTheUserNameMovesThePassword()
    {
        KeychainCredentialStore keyring;
        // The suffixes keep the two names apart even if both calls fall into the same millisecond.
        const QString first = uniqueUser() + QStringLiteral("-a");
        const QString second = uniqueUser() + QStringLiteral("-b");
        ControllerFixture f;
        f.credentials = &keyring;
        MyController& c = f.start();
        f.widget<QLineEdit>(QStringLiteral("PrefWob_Username"))->setText(first);
        f.widget<QLineEdit>(QStringLiteral("PrefWob_Password"))->setText(QStringLiteral("one"));
        press(c, "Pref_Done");
        f.widget<QLineEdit>(QStringLiteral("PrefWob_Username"))->setText(second);
        f.widget<QLineEdit>(QStringLiteral("PrefWob_Password"))->setText(QStringLiteral("two"));
        press(c, "Pref_Done");
        QString error;
        // Storing under the new name must also delete the old entry, or each change of name would
        // leave a password behind in the keyring.
        QCOMPARE(keyring.readPassword(first, &error), std::nullopt);
        QCOMPARE(keyring.readPassword(second, &error), std::optional<QString>(QStringLiteral("two")));
        // Cleans up after the test: the second entry is the one still stored in the session's
        // keyring.
        QVERIFY(keyring.removePassword(second, &error));
    }
};

QTEST_MAIN(TestPreferences)
#include "tst_preferences.moc"
