/*
 * Tests the recovery copy kept for a ledger with unsaved changes: how differences are counted, how
 * the file is written and read, and when it appears and goes. The first tests call the comparison
 * functions and RecoveryCopy directly. The later ones use Fixture, where an edit of the document
 * gives the keeper a due time, the test moves the clock there, waits for the written signal and
 * reads the file back. Due times follow the fixed clock, while the waits for signals run in real
 * time.
 */
#include "ledger/LedgerDocument.h"
#include "ledger/LedgerKey.h"
#include "ledger/RecoveryKeeper.h"
#include "ledger/clock.h"
#include "ledger/encrypted_file.h"
#include "ledger/ledger_codec.h"
#include "ledger/ledger_difference.h"
#include "ledger/recovery_copy.h"
#include "support/ledger_builder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

#include <sys/stat.h>

namespace {

const QString kCash = QStringLiteral("A-現金");
const QString kFood = QStringLiteral("E-餐飲");

// Two calls with the same arguments must give records that compare as equal, since the tables
// below build both sides of a comparison this way.
Record food(int day, double amount, const QString& note = QString())
{
    return makeRecord(noon(2026, 12, day), kFood, kCash, amount, note);
}

// Built anew on each call, so a test can change its ledger and still compare it with an untouched
// one.
Ledger threeRecords()
{
    Ledger ledger;
    ledger.accounts = {makeAccount(kCash), makeAccount(kFood)};
    ledger.mainData = {food(1, 80), food(2, 20), food(3, 150)};
    return ledger;
}

// Gives the permission bits alone, without the file type. A path that cannot be examined gives -1,
// which equals no mode, so a missing file fails the comparison.
int modeOf(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

// In UTC, so that the times read back from a copy do not depend on the time zone of the machine.
const QDateTime kStart(QDate(2026, 12, 18), QTime(10, 30), QTimeZone::utc());

// A ledger folder, its open ledger and a keeper of its recovery copy on a clock the test sets.
struct Fixture {
    // The order of the members matters. The folder and the file take their paths from dir, so it
    // is built first. Destruction runs backwards: the keeper goes before the document and the
    // clock it was given, and the directory is deleted last.
    QTemporaryDir dir;
    LedgerFolder folder{dir.filePath(QStringLiteral("ledgers"))};
    FixedClock clock{kStart};
    LedgerDocument document;
    QString file = RecoveryCopy::fileFor(dir.filePath(QStringLiteral("cache/recovery")), folder.path());
    std::unique_ptr<RecoveryKeeper> keeper;

    // The document holds the addresses of folder and clock, so a Fixture must stay where it was
    // built. The keeper comes last, on a ledger that is already loaded, and starts with nothing
    // due.
    Fixture()
    {
        QDir().mkpath(folder.path());
        document.setFolder(&folder);
        document.setClock(&clock);
        document.load(QStringLiteral("帳本"), threeRecords());
        keeper = std::make_unique<RecoveryKeeper>(document, clock, file, folder.path());
    }
    void advance(int seconds) { clock.set(clock.now().addSecs(seconds)); }
    // Puts the clock where the copy is due and waits for it to be written.
    bool copyWritten()
    {
        if (const std::optional<QDateTime> due = keeper->due())
            clock.set(*due);
        // True needs both the signal within three seconds and a true value in it, so a write
        // reported as failed counts as no copy. With nothing due the clock stays put and the wait
        // simply runs out.
        QSignalSpy written(keeper.get(), &RecoveryKeeper::written);
        return written.wait(3000) && written.constFirst().at(0).toBool();
    }
    std::optional<RecoveryCopy::Contents> onDisk() const { return RecoveryCopy::read(file); }
};

}  // namespace

class TestRecoveryCopy final : public QObject {
    Q_OBJECT

private slots:
    // The expected number is the larger count of records left without a partner on either side,
    // whatever their order. An edit therefore counts once, not as one removed and one added.
    void recordsDiffer_data()
    {
        QTest::addColumn<QList<Record>>("saved");
        QTest::addColumn<QList<Record>>("unsaved");
        QTest::addColumn<qsizetype>("differing");
        const QList<Record> three = threeRecords().mainData;
        QList<Record> edited = three;
        edited[1].note1 = QStringLiteral("午餐");
        QList<Record> starred = three;
        starred[2].done = Flag::integer(true);
        QList<Record> photo = three;
        photo[0].photo = QByteArray("jpeg");
        // NaN is not equal to itself, so a plain == would report this record as changed in a
        // ledger nobody touched.
        Record noNumber = food(4, std::nan(""));
        QTest::newRow("same") << three << three << qsizetype(0);
        QTest::newRow("same, other order") << three << QList<Record>{three[2], three[0], three[1]} << qsizetype(0);
        QTest::newRow("one edited") << three << edited << qsizetype(1);
        QTest::newRow("one starred") << three << starred << qsizetype(1);
        QTest::newRow("a photo added") << three << photo << qsizetype(1);
        QTest::newRow("one added") << three << (three + QList<Record>{food(9, 5)}) << qsizetype(1);
        // mid(2) keeps only the third record, so two have no partner.
        QTest::newRow("two removed") << three << three.mid(2) << qsizetype(2);
        QTest::newRow("a duplicate") << three << (three + QList<Record>{three[0]}) << qsizetype(1);
        QTest::newRow("an edit and two added")
            << three << (edited + QList<Record>{food(9, 5), food(9, 5)}) << qsizetype(3);
        QTest::newRow("amounts that are no number")
            << (three + QList<Record>{noNumber}) << (three + QList<Record>{noNumber}) << qsizetype(0);
        QTest::newRow("from nothing") << QList<Record>() << three << qsizetype(3);
    }
    void recordsDiffer()
    {
        QFETCH(QList<Record>, saved);
        QFETCH(QList<Record>, unsaved);
        QFETCH(qsizetype, differing);
        QCOMPARE(differingRecords(saved, unsaved), differing);
        // The count must not depend on which side is the saved one: "from nothing" read backwards
        // is three records removed.
        QCOMPARE(differingRecords(unsaved, saved), differing);
    }

    // Each ledger here changes one part outside the records, so the test can expect a record count
    // of 0 and any() to follow otherParts alone.
    void otherPartsDiffer_data()
    {
        QTest::addColumn<Ledger>("unsaved");
        QTest::addColumn<bool>("otherParts");
        Ledger note = threeRecords();
        note.note = QStringLiteral("十二月");
        Ledger renamed = threeRecords();
        renamed.accounts[1].name = QStringLiteral("吃飯");
        Ledger scope = threeRecords();
        scope.dateScope.append(relativeScope(QStringLiteral("近七天"), 7));
        Ledger format = threeRecords();
        format.amountFormat1 = 1;
        QTest::newRow("nothing") << threeRecords() << false;
        QTest::newRow("the note") << note << true;
        QTest::newRow("an account") << renamed << true;
        QTest::newRow("a date scope") << scope << true;
        QTest::newRow("the amount format") << format << true;
    }
    void otherPartsDiffer()
    {
        QFETCH(Ledger, unsaved);
        QFETCH(bool, otherParts);
        const LedgerDifference difference = compareLedgers(threeRecords(), unsaved);
        QCOMPARE(difference.otherParts, otherParts);
        QCOMPARE(difference.records, qsizetype(0));
        QCOMPARE(difference.any(), otherParts);
    }

    void aCopyIsPrivateAndReadsBackWithItsOrigin()
    {
        QTemporaryDir dir;
        // None of the folders cache, Kelvaro and recovery exists yet, so write() has to make all
        // three, and the modes of all three are checked below.
        const QString file = RecoveryCopy::fileFor(dir.filePath(QStringLiteral("cache/Kelvaro/recovery")),
                                                   dir.filePath(QStringLiteral("ledgers")));
        Ledger ledger = threeRecords();
        ledger.note = QStringLiteral("十二月");
        // The origin differs from the place where the file lies, so what read() returns can only
        // have come from the file. The slash in the ledger's name must survive too.
        const RecoveryCopy::Origin origin{QStringLiteral("/somewhere/Kelvaro"), QStringLiteral("家用/2026"), kStart};
        QString error;
        QVERIFY2(RecoveryCopy::write(file, ledger, origin, &error), qPrintable(error));
        QCOMPARE(modeOf(file), 0600);
        // The folders it made are its owner's only.
        QCOMPARE(modeOf(dir.filePath(QStringLiteral("cache/Kelvaro/recovery"))), 0700);
        QCOMPARE(modeOf(dir.filePath(QStringLiteral("cache/Kelvaro"))), 0700);
        QCOMPARE(modeOf(dir.filePath(QStringLiteral("cache"))), 0700);

        const std::optional<RecoveryCopy::Contents> read = RecoveryCopy::read(file, &error);
        QVERIFY2(read, qPrintable(error));
        QCOMPARE(read->origin.folder, origin.folder);
        QCOMPARE(read->origin.ledger, origin.ledger);
        QCOMPARE(read->origin.written, kStart);
        QVERIFY(read->ledger.extra.isEmpty());  // the origin is no key of the ledger
        QVERIFY(!compareLedgers(read->ledger, ledger).any());

        // Written again, it stays private, and a folder opened to others is closed again.
        QVERIFY(QFile::setPermissions(QFileInfo(file).path(), QFile::Permissions(0x7755)));
        QVERIFY(RecoveryCopy::write(file, threeRecords(), origin));
        QCOMPARE(modeOf(file), 0600);
        QCOMPARE(modeOf(QFileInfo(file).path()), 0700);
    }

    void onlyARecoveryCopyReadsAsOne()
    {
        QTemporaryDir dir;
        const QString ledgerFile = dir.filePath(QStringLiteral("帳本.plist"));
        // A sound ledger file, but without an origin. It must be refused, or an ordinary ledger
        // could be offered as unsaved changes.
        QVERIFY(LedgerCodec::writeLedgerFile(ledgerFile, threeRecords(), static_cast<QString*>(nullptr)));
        QVERIFY(!RecoveryCopy::read(ledgerFile));
        QVERIFY(!RecoveryCopy::read(dir.filePath(QStringLiteral("none.plist"))));
        QFile garbage(dir.filePath(QStringLiteral("garbage.plist")));
        QVERIFY(garbage.open(QIODevice::WriteOnly));
        garbage.write("<?xml version=\"1.0\"?><plist><dict><key>Kelvaro Recovery");  // cut off
        garbage.close();
        QString error;
        QVERIFY(!RecoveryCopy::read(garbage.fileName(), &error));
        QVERIFY(!error.isEmpty());
        // Something that is no file is not opened: a pipe would never end.
        const QString pipe = dir.filePath(QStringLiteral("pipe.plist"));
        // Opening a FIFO for reading blocks until something opens it for writing, which nothing
        // does here. A read that did not look at the file type first would hang the test rather
        // than fail it.
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        QVERIFY(!RecoveryCopy::read(pipe));
    }

    void oneFolderByAnyPathHasOneCopy()
    {
        QTemporaryDir dir;
        const QString real = dir.filePath(QStringLiteral("real/Kelvaro"));
        QVERIFY(QDir().mkpath(real));
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("real")), dir.filePath(QStringLiteral("link"))));
        const QString cache = dir.filePath(QStringLiteral("cache"));
        const QString file = RecoveryCopy::fileFor(cache, real);
        // The name must come from the resolved folder. A path through a symbolic link and one with
        // ".." and a trailing slash lead to the same copy, while a folder that does not exist
        // still gets a name of its own.
        QCOMPARE(RecoveryCopy::fileFor(cache, dir.filePath(QStringLiteral("link/Kelvaro"))), file);
        QCOMPARE(RecoveryCopy::fileFor(cache, real + QStringLiteral("/../Kelvaro/")), file);
        QVERIFY(RecoveryCopy::fileFor(cache, dir.filePath(QStringLiteral("other/Kelvaro"))) != file);
        QVERIFY(file.startsWith(cache + u'/'));
    }

    // A change waits 30 s for its copy, and changes made meanwhile go with it: copies are
    // never written more often than every 30 s.
    void aCopyFollowsAChangeAfterThirtySeconds()
    {
        Fixture f;
        QVERIFY(!f.keeper->due());
        f.document.addRecord(food(5, 60, QStringLiteral("早餐")));
        QCOMPARE(f.keeper->due(), kStart.addSecs(30));
        f.advance(10);
        f.document.addRecord(food(6, 70));
        QCOMPARE(f.keeper->due(), kStart.addSecs(30));  // the first change sets the time
        // Now 10 + 19 = 29 s after the first change, one second short. The real wait of 1.5 s
        // shows that the keeper goes by the clock it was given and not by time passing.
        f.advance(19);
        QSignalSpy written(f.keeper.get(), &RecoveryKeeper::written);
        QVERIFY(!written.wait(1500));
        QVERIFY(!QFile::exists(f.file));

        f.advance(1);
        QVERIFY(written.wait(3000));
        std::optional<RecoveryCopy::Contents> copy = f.onDisk();
        QVERIFY(copy);
        QCOMPARE(copy->origin.ledger, QStringLiteral("帳本"));
        QCOMPARE(copy->origin.folder, f.folder.path());
        QCOMPARE(copy->origin.written, kStart.addSecs(30));
        // The three loaded records and both added ones, though only the first addition set the
        // time.
        QCOMPARE(copy->ledger.mainData.size(), 5);
        QVERIFY(!f.keeper->due());
        QVERIFY(f.document.isEdited());  // the ledger itself is not saved by it
        // The fixture loads its ledger from memory, so no ledger file exists unless something
        // saves one. CannotOpen shows that the keeper wrote only its own file.
        QCOMPARE(LedgerCodec::readLedgerFile(*f.folder.ledgerFile(QStringLiteral("帳本"))).code,
                 LedgerError::CannotOpen);

        // The next change is due 30 s after itself.
        f.advance(5);
        f.document.setNote(QStringLiteral("十二月"));
        QCOMPARE(f.keeper->due(), kStart.addSecs(65));
        QVERIFY(f.copyWritten());
        copy = f.onDisk();
        QCOMPARE(copy->origin.written, kStart.addSecs(65));
        QCOMPARE(copy->ledger.note, QStringLiteral("十二月"));
    }

    void aSaveOrADiscardRemovesTheCopy_data()
    {
        // The word picks the branch in the test; any word it does not know takes the last one,
        // which loads another ledger.
        QTest::addColumn<QString>("how");
        QTest::newRow("saved") << QStringLiteral("save");
        QTest::newRow("saved in the background") << QStringLiteral("background");
        QTest::newRow("discarded") << QStringLiteral("discard");
        QTest::newRow("another ledger opened") << QStringLiteral("load");
    }
    // Unsaved changes of an encrypted ledger are no easier to read than the ledger: the
    // copy is encrypted with the same key, and read back with it alone.
    void theCopyOfAnEncryptedLedgerIsEncryptedAlike()
    {
        Fixture f;
        // The key is given to the folder only. The keeper gets none of its own, yet leftBehind()
        // below can read the copy, while RecoveryCopy::read() called with the path alone cannot.
        f.folder.setKey(LedgerKey::derive(QStringLiteral("家用密碼"), LedgerKey::newParams()));
        SaveError error;
        QVERIFY(f.document.setEncrypted(true, &error));
        f.document.addRecord(food(5, 60, QStringLiteral("私房錢")));
        QVERIFY(f.copyWritten());
        QFile copy(f.file);
        QVERIFY(copy.open(QIODevice::ReadOnly));
        const QByteArray bytes = copy.readAll();
        QVERIFY(EncryptedFile::isEncrypted(bytes));
        QVERIFY(!bytes.contains(QStringLiteral("私房錢").toUtf8()));
        QVERIFY(!RecoveryCopy::read(f.file));  // not without the key
        const std::optional<RecoveryCopy::Contents> left = f.keeper->leftBehind();
        QVERIFY(left);
        QCOMPARE(left->ledger.mainData.size(), qsizetype(4));
    }

    void aSaveOrADiscardRemovesTheCopy()
    {
        QFETCH(QString, how);
        Fixture f;
        f.document.addRecord(food(5, 60));
        // The copy must exist before it can be seen to go, or the check at the end would pass
        // without any removal.
        QVERIFY(f.copyWritten());
        QVERIFY(QFile::exists(f.file));
        if (how == u"save") {
            QVERIFY(f.document.save(nullptr));
        } else if (how == u"background") {
            f.document.saveInBackground();
            f.document.waitForSave();
        } else if (how == u"discard") {
            f.keeper->discard();
        } else {
            f.document.load(QStringLiteral("另一本"), threeRecords());
        }
        // Lets work the keeper still has under way finish before the test looks for the file.
        f.keeper->waitForWrite();
        QVERIFY(!QFile::exists(f.file));
        QVERIFY(!f.keeper->due());  // nothing more is written until the next change
    }

    void aChangeAfterTheSaveStartedKeepsACopy()
    {
        Fixture f;
        f.document.addRecord(food(5, 60));
        QVERIFY(f.copyWritten());
        // The save started here does not cover the record added next, so when it ends the document
        // is still edited. Removing the copy at that point would leave the newer change with no
        // copy at all.
        f.document.saveInBackground();
        f.document.addRecord(food(6, 70));  // while the worker writes the ledger
        f.document.waitForSave();
        QVERIFY(f.document.isEdited());
        QVERIFY(QFile::exists(f.file));
        QVERIFY(f.copyWritten());
        QCOMPARE(f.onDisk()->ledger.mainData.size(), 5);
    }

    // At start the copy of the last run waits for the user's choice, whatever the load does.
    void aCopyLeftBehindStaysUntilTheUserChooses()
    {
        Fixture f;
        f.document.addRecord(food(5, 60));
        QVERIFY(f.copyWritten());
        f.keeper.reset();  // the run ends without saving or discarding

        LedgerDocument next;
        next.setFolder(&f.folder);
        // Made before the load, unlike in Fixture. A load in a running session removes the copy,
        // but this first one must leave the copy of the earlier run in place.
        RecoveryKeeper keeper(next, f.clock, f.file, f.folder.path());
        next.load(QStringLiteral("帳本"), threeRecords());
        QVERIFY(QFile::exists(f.file));
        const std::optional<RecoveryCopy::Contents> copy = keeper.leftBehind();
        QVERIFY(copy);
        QCOMPARE(compareLedgers(next.ledger(), copy->ledger).records, qsizetype(1));

        // Restored, the changes are unsaved, and a save removes the copy.
        next.restoreUnsaved(copy->ledger);
        // adopt() follows the restore and tells the keeper that the file on disk is now its own.
        // Nothing is due afterwards, although the document counts as edited.
        keeper.adopt();
        QVERIFY(next.isEdited());
        QCOMPARE(next.records().size(), 4);
        QVERIFY(!keeper.due());  // the copy already holds them
        QVERIFY(next.save(nullptr));
        QVERIFY(!QFile::exists(f.file));
    }

    void aLedgerThatMustNotBeWrittenHasNoCopy()
    {
        Fixture f;
        f.document.load(QStringLiteral("../外面"), threeRecords());  // a name that leads out of the folder
        QVERIFY(!f.document.isWritable());
        // The record can still be added in memory; the keeper must simply never set a time for it,
        // since this ledger has no place to be saved to.
        f.document.addRecord(food(5, 60));
        QVERIFY(!f.keeper->due());
    }
};

QTEST_GUILESS_MAIN(TestRecoveryCopy)
#include "tst_recovery_copy.moc"
