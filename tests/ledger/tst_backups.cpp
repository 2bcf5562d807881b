/*
 * Checks how a ledger folder keeps the version a save replaces, and which of the kept versions it
 * drops later. The tests that touch the disk save through LedgerFolder into a temporary folder and
 * look at the outcome through Backups::list. Short notes tell the versions apart, while inode and
 * link counts tell whether a backup is the old file itself or a copy. Where a test sets
 * SaveOptions::now, the backups' names and ages come out the same on each run. The rule for
 * dropping old ones is also checked alone, on a list of times.
 */
#include "ledger/backups.h"
#include "ledger/ledger_codec.h"
#include "ledger/ledger_folder.h"
#include "support/file_size_limit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

Ledger ledgerWithNote(const QString& note)
{
    Ledger ledger;
    ledger.note = note;
    return ledger;
}

// Reads without a key. A file that does not read gives a text that matches no note used here, so
// the comparison fails and shows why.
QString noteIn(const QString& path)
{
    const LedgerCodec::FileResult read = LedgerCodec::readLedgerFile(path);
    return read.ledger ? read.ledger->note : QStringLiteral("(unreadable)");
}

// The struct starts zeroed, so a path that stat cannot read gives 0 for inode, device and link
// count. A link count of 1 therefore also shows that the file exists.
struct stat statusOf(const QString& path)
{
    struct stat status {};
    ::stat(QFile::encodeName(path).constData(), &status);
    return status;
}
quint64 inode(const QString& path)
{
    return statusOf(path).st_ino;
}
quint64 device(const QString& path)
{
    return statusOf(path).st_dev;
}
// Counts the names a file has: 2 while ledger and backup share it, 1 once a single name is left.
int links(const QString& path)
{
    return int(statusOf(path).st_nlink);
}

const QDateTime kNow(QDate(2026, 12, 18), QTime(10, 30));

}  // namespace

class TestBackups final : public QObject {
    Q_OBJECT

private slots:
    void whichBackupsAreKept_data()
    {
        QTest::addColumn<QList<int>>("hoursAgo");  // newest first
        // Positions in hoursAgo, not hours: toRemove answers with indexes into the list it was
        // given.
        QTest::addColumn<QList<qsizetype>>("removed");
        QTest::newRow("a few") << QList<int>{0, 1, 2} << QList<qsizetype>{};
        QList<int> sameDay;
        for (int i = 0; i < 25; ++i)
            sameDay.append(0);  // 25 saves within the hour
        // Positions 20 to 24 belong to a day that already has kept backups, so the daily rule
        // saves none of them.
        QTest::newRow("the newest 20 of one day") << sameDay << QList<qsizetype>{20, 21, 22, 23, 24};
        // One a day for 40 days: the newest 20, then one a day up to 30 days back.
        QList<int> daily;
        for (int day = 0; day < 40; ++day)
            daily.append(day * 24);
        // Positions 0 to 19 stay as the newest 20, and 20 to 29 as the only ones of their days.
        // Position 30, exactly 30 days old, already goes.
        QTest::newRow("one a day") << daily << QList<qsizetype>{30, 31, 32, 33, 34, 35, 36, 37, 38, 39};
        // 30 saves today and one old one from each of two earlier days.
        QList<int> busy(30, 0);
        busy << 24 << 26 << 24 * 40;
        // 24 and 26 hours before 10:30 are 10:30 and 08:30 of the same day, so position 30 stays
        // as that day's newest and 31 goes. Position 32 is 40 days old and goes although it is
        // alone on its day.
        QList<qsizetype> busyRemoved{20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 31, 32};
        QTest::newRow("a busy day and older ones") << busy << busyRemoved;
    }

    void whichBackupsAreKept()
    {
        QFETCH(QList<int>, hoursAgo);
        QFETCH(QList<qsizetype>, removed);
        QList<QDateTime> times;
        for (const int hours : hoursAgo)
            times.append(kNow.addSecs(-3600LL * hours));
        QCOMPARE(Backups::toRemove(times, kNow), removed);
    }

    void everySaveKeepsThePreviousFile()
    {
        QTemporaryDir dir;
        const LedgerFolder folder(dir.path());
        LedgerFolder::SaveOptions options;
        options.now = kNow;
        // The first save has nothing to keep.
        QVERIFY(folder.saveLedger(QStringLiteral("家用"), ledgerWithNote(QStringLiteral("一")), options).saved);
        QVERIFY(Backups::list(dir.path(), QStringLiteral("家用")).isEmpty());
        QVERIFY(folder.saveLedger(QStringLiteral("家用"), ledgerWithNote(QStringLiteral("二")), options).saved);
        QVERIFY(folder.saveLedger(QStringLiteral("家用"), ledgerWithNote(QStringLiteral("三")), options).saved);
        const QList<Backups::Entry> backups = Backups::list(dir.path(), QStringLiteral("家用"));
        QCOMPARE(backups.size(), 2);
        // Two in the same second are both kept, the newer listed first.
        QCOMPARE(noteIn(backups.at(0).path), QStringLiteral("二"));
        QCOMPARE(noteIn(backups.at(1).path), QStringLiteral("一"));
        // The older backup has the plain name made from kNow, 2026-12-18 10:30:00. The newer one
        // falls in the same second, so it needs another name that still lists as newer.
        QVERIFY(backups.at(1).path.endsWith(QStringLiteral("/.backups/家用/20261218-103000.plist.bak")));
        QCOMPARE(backups.at(0).size, QFileInfo(backups.at(0).path).size());
        // The backups are no ledgers.
        QCOMPARE(folder.findLedgerNames(), QStringList{QStringLiteral("家用")});
    }

    void aBackupIsTheReplacedFileItself()
    {
        // A link, not a copy: the save takes no more room than the new file.
        QTemporaryDir dir;
        const LedgerFolder folder(dir.path());
        const QString name = QStringLiteral("家用");
        LedgerFolder::SaveOptions options;
        options.now = kNow;
        QVERIFY(folder.saveLedger(name, ledgerWithNote(QStringLiteral("一")), options).saved);
        const QString file = *folder.ledgerFile(name);
        // Time and inode have to be read before the second save; after it the same path names the
        // new file.
        const QDateTime written = QFileInfo(file).lastModified();
        const quint64 replaced = inode(file);
        QVERIFY(folder.saveLedger(name, ledgerWithNote(QStringLiteral("二")), options).saved);
        const QString backup = Backups::list(dir.path(), name).constFirst().path;
        QCOMPARE(inode(backup), replaced);
        QCOMPARE(links(backup), 1);  // the ledger's name went to the new file
        QCOMPARE(links(file), 1);
        QCOMPARE(QFileInfo(backup).lastModified(), written);
        QCOMPARE(noteIn(backup), QStringLiteral("一"));
        QCOMPARE(noteIn(file), QStringLiteral("二"));
    }

    void aSaveThatFailsLeavesNoBackup()
    {
        // Neither a link that would go on sharing the file that stays, nor an error about it.
        QTemporaryDir dir;
        const LedgerFolder folder(dir.path());
        const QString name = QStringLiteral("家用");
        LedgerFolder::SaveOptions options;
        options.now = kNow;
        QVERIFY(folder.saveLedger(name, ledgerWithNote(QStringLiteral("一")), options).saved);
        QVERIFY(folder.saveLedger(name, ledgerWithNote(QStringLiteral("二")), options).saved);
        LedgerFolder::SaveOutcome outcome;
        {
            // The note alone takes 60,000 bytes in UTF-8, three for each character, far over 4096.
            // The limit has a block of its own so that the checks below run after it is gone.
            const FileSizeLimit full(4096);
            outcome = folder.saveLedger(name, ledgerWithNote(QString(20'000, u'長')), options);
        }
        QVERIFY(!outcome.saved);
        QCOMPARE(outcome.error.kind, SaveError::Kind::CannotWrite);
        QVERIFY(outcome.backupError.isEmpty());
        // The one backup is the first version, kept by the second save. The link count below shows
        // that the current file is left with no second name.
        QCOMPARE(Backups::list(dir.path(), name).size(), 1);
        QCOMPARE(links(*folder.ledgerFile(name)), 1);
        QCOMPARE(noteIn(*folder.ledgerFile(name)), QStringLiteral("二"));
        // A backup a command kept before it started stays.
        QVERIFY(folder.keepBackup(name, kNow.addSecs(60)));
        {
            const FileSizeLimit full(4096);
            QVERIFY(!folder.saveLedger(name, ledgerWithNote(QString(20'000, u'長')), options).saved);
        }
        QCOMPARE(Backups::list(dir.path(), name).size(), 2);
    }

    void whereNoLinkCanBeMadeTheBackupIsACopy()
    {
        // Backups on another file system than the ledger cannot be links to it.
        QTemporaryDir dir;
        QTemporaryDir elsewhere(QStringLiteral("/dev/shm/kelvaro-XXXXXX"));
        // On a single device a hard link would succeed and the copying would go untested, so the
        // test is skipped and not passed.
        if (!elsewhere.isValid() || device(elsewhere.path()) == device(dir.path()))
            QSKIP("no second file system to keep the backups on");
        // The backup folder becomes a symbolic link to the other device. Paths through it look
        // local, but a hard link cannot cross devices.
        QVERIFY(QFile::link(elsewhere.path(), dir.filePath(Backups::FolderName)));
        const LedgerFolder folder(dir.path());
        const QString name = QStringLiteral("家用");
        LedgerFolder::SaveOptions options;
        options.now = kNow;
        QVERIFY(folder.saveLedger(name, ledgerWithNote(QStringLiteral("一")), options).saved);
        const QDateTime written = QFileInfo(*folder.ledgerFile(name)).lastModified();
        const LedgerFolder::SaveOutcome outcome = folder.saveLedger(name, ledgerWithNote(QStringLiteral("二")),
                                                                    options);
        QVERIFY(outcome.saved);
        QVERIFY(outcome.backupError.isEmpty());
        const QList<Backups::Entry> backups = Backups::list(dir.path(), name);
        QCOMPARE(backups.size(), 1);
        QCOMPARE(noteIn(backups.constFirst().path), QStringLiteral("一"));
        QCOMPARE(backups.constFirst().written, written);  // the copy carries its version's time
    }

    void theSameFileIsNotKeptTwice()
    {
        // A command keeps a backup before it starts, then the save keeps the same file.
        QTemporaryDir dir;
        const LedgerFolder folder(dir.path());
        LedgerFolder::SaveOptions options;
        options.now = kNow;
        QVERIFY(folder.saveLedger(QStringLiteral("家用"), ledgerWithNote(QStringLiteral("一")), options).saved);
        // Two different versions from one second are both kept, as everySaveKeepsThePreviousFile
        // shows. The single entry here therefore comes from the file being the same, not from its
        // time.
        QVERIFY(folder.keepBackup(QStringLiteral("家用"), kNow));
        QVERIFY(folder.saveLedger(QStringLiteral("家用"), ledgerWithNote(QStringLiteral("二")), options).saved);
        QCOMPARE(Backups::list(dir.path(), QStringLiteral("家用")).size(), 1);
    }

    void aFailedBackupDoesNotStopTheSave()
    {
        QTemporaryDir dir;
        const LedgerFolder folder(dir.path());
        // The cast picks the overload that takes a SaveError pointer. A first save has nothing to
        // keep and leaves no backup folder, so the blocker below can take that name.
        QVERIFY(folder.saveLedger(QStringLiteral("家用"), ledgerWithNote(QStringLiteral("一")),
                                  static_cast<SaveError*>(nullptr)));
        // A file where the backup folder should be.
        QFile blocker(dir.filePath(Backups::FolderName));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const LedgerFolder::SaveOutcome outcome = folder.saveLedger(
            QStringLiteral("家用"), ledgerWithNote(QStringLiteral("二")), LedgerFolder::SaveOptions{});
        QVERIFY(outcome.saved);
        QVERIFY(!outcome.backupError.isEmpty());
        QCOMPARE(noteIn(*folder.ledgerFile(QStringLiteral("家用"))), QStringLiteral("二"));
    }

    void filesNotNamedByTheProgramAreLeftAlone()
    {
        QTemporaryDir dir;
        const QString backups = Backups::folderFor(dir.path(), QStringLiteral("家用"));
        QVERIFY(QDir().mkpath(backups));
        // The second name follows the pattern of a backup but has month 13, so it is no valid time
        // and must be left alone like notes.txt.
        for (const QString& name : {QStringLiteral("notes.txt"), QStringLiteral("20261318-000000.plist.bak")}) {
            QFile file(backups + u'/' + name);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        const LedgerFolder folder(dir.path());
        LedgerFolder::SaveOptions options;
        // 25 saves make 24 backups, since the first replaces nothing. They all fall on one day, so
        // KeepNewest of them remain, and the two foreign files are neither counted nor deleted.
        for (int i = 0; i < 25; ++i) {
            options.now = kNow.addSecs(i);
            QVERIFY(folder.saveLedger(QStringLiteral("家用"), ledgerWithNote(QString::number(i)), options).saved);
        }
        QCOMPARE(Backups::list(dir.path(), QStringLiteral("家用")).size(), Backups::KeepNewest);
        QVERIFY(QFile::exists(backups + QStringLiteral("/notes.txt")));
        QVERIFY(QFile::exists(backups + QStringLiteral("/20261318-000000.plist.bak")));
    }

    void restoringKeepsTheCurrentFileFirst()
    {
        QTemporaryDir dir;
        const LedgerFolder folder(dir.path());
        LedgerFolder::SaveOptions options;
        options.now = kNow;
        QVERIFY(folder.saveLedger(QStringLiteral("家用"), ledgerWithNote(QStringLiteral("舊")), options).saved);
        options.now = kNow.addSecs(60);
        QVERIFY(folder.saveLedger(QStringLiteral("家用"), ledgerWithNote(QStringLiteral("新")), options).saved);
        const QString old = Backups::list(dir.path(), QStringLiteral("家用")).constFirst().path;
        SaveError error;
        // The replaced version is kept under the time given here and so heads the list. The backup
        // restored from stays too, which makes two.
        QVERIFY(folder.restoreBackup(QStringLiteral("家用"), old, kNow.addSecs(120), &error));
        QCOMPARE(noteIn(*folder.ledgerFile(QStringLiteral("家用"))), QStringLiteral("舊"));
        const QList<Backups::Entry> backups = Backups::list(dir.path(), QStringLiteral("家用"));
        QCOMPARE(backups.size(), 2);
        QCOMPARE(noteIn(backups.constFirst().path), QStringLiteral("新"));
        // A backup that is gone restores nothing and changes nothing.
        QVERIFY(!folder.restoreBackup(QStringLiteral("家用"), dir.filePath(QStringLiteral("gone.bak")), kNow, &error));
        QCOMPARE(error.kind, SaveError::Kind::CannotWrite);
        QCOMPARE(noteIn(*folder.ledgerFile(QStringLiteral("家用"))), QStringLiteral("舊"));
    }
};

QTEST_GUILESS_MAIN(TestBackups)
#include "tst_backups.moc"
