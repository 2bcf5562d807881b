// Saving on a disk that is full, or nearly: on small file systems of the test's own.
#include "app/MyController.h"
#include "ledger/backups.h"
#include "ledger/ledger_codec.h"
#include "ledger/ledger_folder.h"
#include "support/controller_fixture.h"
#include "support/private_mount.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTest>

#include <sys/statvfs.h>

namespace {

// 1,048,576 bytes hold about three files of 300 KB, so one ledger and a filler are enough to use
// up the room.
constexpr qint64 kDisk = 1 << 20;
// A note of about 300 KB makes a ledger file of about that size.
QString bigNote(QChar c)
{
    // Each of these characters takes three bytes in UTF-8, so 100,000 of them make 300,000 bytes.
    // A different character for each version tells the old note from the new.
    return QString(100'000, c);
}

qint64 freeBytes(const QString& path)
{
    struct statvfs info {};
    // f_bavail counts the blocks an ordinary user may still take, in units of f_frsize, so the
    // product is in bytes. A failed call gives -1.
    return ::statvfs(QFile::encodeName(path).constData(), &info) == 0 ? qint64(info.f_bavail) * qint64(info.f_frsize)
                                                                      : -1;
}

// Takes all but `leave` bytes of the disk of `folder` with a file of its own.
bool fillLeaving(const QString& folder, qint64 leave)
{
    // Append mode lets the file grow from where it ended if the disk is filled again.
    QFile filler(folder + QStringLiteral("/filler"));
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    const QByteArray block(4096, 'x');
    // The free space is measured anew on each turn, because a file system hands out whole blocks
    // and the bytes written do not tell how much is gone. The flush matters for the same reason:
    // bytes still in QFile's buffer take no room yet.
    while (freeBytes(folder) > leave) {
        const qint64 room = freeBytes(folder) - leave;
        if (filler.write(block.constData(), std::min<qint64>(block.size(), room)) <= 0)
            break;
        filler.flush();
    }
    // The measurement decides, not the last write. With 0 to leave, a write refused for lack of
    // room still counts as success once nothing is free.
    return freeBytes(folder) <= leave;
}

QString noteIn(const QString& path)
{
    const LedgerCodec::FileResult read = LedgerCodec::readLedgerFile(path);
    // The placeholder equals none of the notes compared here, so an unreadable file fails the
    // comparison instead of crashing on an empty result.
    return read.ledger ? read.ledger->note : QStringLiteral("(unreadable)");
}

}  // namespace

class TestFullDisk final : public QObject {
    Q_OBJECT

private slots:
    void aSaveNeedsRoomForTheNewFileOnly()
    {
        QTemporaryDir dir;
        const QString disk = dir.filePath(QStringLiteral("disk"));
        QVERIFY(QDir().mkpath(disk));
        if (const QString refused = PrivateMount::mountTmpfs(disk, kDisk); !refused.isEmpty())
            QSKIP(qPrintable(QStringLiteral("no file system of the test's own: ") + refused));
        // Declared after the temporary folder, so it runs first, also when a failed check returns
        // early. The folder can then be removed without a file system mounted inside it.
        const auto unmount = qScopeGuard([&disk] { PrivateMount::unmount(disk); });

        const LedgerFolder folder(disk);
        const QString name = QStringLiteral("家用");
        Ledger ledger;
        ledger.note = bigNote(u'一');
        QVERIFY(folder.saveLedger(name, ledger, static_cast<SaveError*>(nullptr)));
        // At about 300,000 bytes, the filler leaves about 400,000. That is enough for one new
        // file, while a new file and a copy of the old one would need 600,000.
        const qint64 size = QFileInfo(*folder.ledgerFile(name)).size();
        QVERIFY(size > 250'000);
        // Room for the new file, not for a copy of the old one as well.
        QVERIFY(fillLeaving(disk, size + size / 3));

        ledger.note = bigNote(u'二');
        const LedgerFolder::SaveOutcome outcome = folder.saveLedger(name, ledger, LedgerFolder::SaveOptions{});
        QVERIFY2(outcome.saved, qPrintable(outcome.error.detail));
        QVERIFY2(outcome.backupError.isEmpty(), qPrintable(outcome.backupError));
        QCOMPARE(noteIn(*folder.ledgerFile(name)), bigNote(u'二'));
        // The old version survives as the backup although its copy would not have fitted, so
        // keeping it must not need its size a second time.
        const QList<Backups::Entry> backups = Backups::list(disk, name);
        QCOMPARE(backups.size(), 1);
        QCOMPARE(noteIn(backups.constFirst().path), bigNote(u'一'));
    }

    void aSaveOnAFullDiskSaysOnlyThatItFailed()
    {
        ControllerFixture f;
        const QString disk = f.dir.filePath(QStringLiteral("data"));
        QVERIFY(QDir().mkpath(disk));
        // Mounted before the program starts, so that the ledger it creates lies on the small disk.
        if (const QString refused = PrivateMount::mountTmpfs(disk, kDisk); !refused.isEmpty())
            QSKIP(qPrintable(QStringLiteral("no file system of the test's own: ") + refused));
        const auto unmount = qScopeGuard([&disk] { PrivateMount::unmount(disk); });

        MyController& c = f.start();
        c.showMainWindow();
        QVERIFY(QTest::qWaitForWindowActive(c.mainWindow()));
        c.document().setNote(bigNote(u'一'));
        // The save goes on after the key press returns, so waitForSave has to come before any look
        // at the document or the file.
        QTest::keyClick(c.mainWindow(), Qt::Key_S, Qt::ControlModifier);
        c.document().waitForSave();
        QVERIFY(!c.document().isEdited());
        QVERIFY(fillLeaving(f.ledgerFolder(), 0));
        const qsizetype backupsBefore = Backups::list(f.ledgerFolder(), QStringLiteral("新帳本")).size();

        c.document().setNote(bigNote(u'二'));
        QTest::keyClick(c.mainWindow(), Qt::Key_S, Qt::ControlModifier);
        c.document().waitForSave();
        QCOMPARE(f.dialogs.alerts.size(), 1);
        QCOMPARE(f.dialogs.alerts.at(0).message, QStringLiteral("帳本「新帳本」無法儲存！"));
        QVERIFY2(f.dialogs.alerts.at(0).informativeText.contains(QStringLiteral("No space left on device")),
                 qPrintable(f.dialogs.alerts.at(0).informativeText));
        QVERIFY(c.document().isEdited());
        const QString file = f.ledgerFolder() + QStringLiteral("/新帳本.plist");
        // The failed save leaves the earlier version whole in its place, and the backup count
        // below shows that it left no backup behind either.
        QCOMPARE(noteIn(file), bigNote(u'一'));
        QCOMPARE(Backups::list(f.ledgerFolder(), QStringLiteral("新帳本")).size(), backupsBefore);

        // With room again the same keys save, and the version replaced is a backup.
        QVERIFY(QFile::remove(f.ledgerFolder() + QStringLiteral("/filler")));
        QTest::keyClick(c.mainWindow(), Qt::Key_S, Qt::ControlModifier);
        c.document().waitForSave();
        QCOMPARE(f.dialogs.alerts.size(), 1);
        QVERIFY(!c.document().isEdited());
        QCOMPARE(noteIn(file), bigNote(u'二'));
        const QList<Backups::Entry> backups = Backups::list(f.ledgerFolder(), QStringLiteral("新帳本"));
        QVERIFY(!backups.isEmpty());
        QCOMPARE(noteIn(backups.constFirst().path), bigNote(u'一'));
        c.document().waitForSave();
        f.controller.reset();  // before the disk goes
    }
};

// Written out instead of using QTEST_MAIN, because the mount preparation must run before
// QApplication, which may start threads.
int main(int argc, char* argv[])
{
    PrivateMount::enter();  // while the process has one thread
    QApplication app(argc, argv);
    TestFullDisk test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_full_disk.moc"
