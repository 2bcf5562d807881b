/*
 * Exercises a LedgerDocument against real files in a temporary folder. It checks that a save
 * refuses to replace a file changed, created or deleted behind the document's back, that texts are
 * cleaned on their way in, that record identities and the index follow edits, and that the signals
 * and the edited flag agree with what has reached the disk. Tests that need a document build a
 * Fixture, whose two records live in memory only, so a test that wants a file must save first. The
 * helpers write and read through LedgerCodec, going round the document, and so play the outside
 * writer and the independent reader.
 */
#include "ledger/LedgerDocument.h"
#include "ledger/backups.h"
#include "ledger/file_text.h"
#include "ledger/ledger_codec.h"
#include "support/ledger_builder.h"

#include <QBuffer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The tests address these by position, so the order matters: account 0 is the cash one, account 2
// is the one that record 1 uses, and the amounts 80 and 20 tell the two records apart after a
// swap.
Ledger twoRecords()
{
    Ledger ledger;
    ledger.accounts = {makeAccount(QStringLiteral("A-現金")), makeAccount(QStringLiteral("E-餐飲")),
                       makeAccount(QStringLiteral("E-交通"))};
    ledger.mainData = {makeRecord(noon(2026, 12, 1), QStringLiteral("E-餐飲"), QStringLiteral("A-現金"), 80),
                       makeRecord(noon(2026, 12, 2), QStringLiteral("E-交通"), QStringLiteral("A-現金"), 20)};
    return ledger;
}

// The member order carries meaning. The folder is initialised from dir.path(), so dir comes first;
// destruction runs backwards, so the document goes before the folder it was given a pointer to,
// and the directory is removed last.
struct Fixture {
    QTemporaryDir dir;
    LedgerFolder folder{dir.path()};
    LedgerDocument document;

    Fixture()
    {
        document.setFolder(&folder);
        // The new directory holds no file of this name, so the document takes the ledger passed as
        // the default. It starts unedited and with nothing on disk.
        document.load(QStringLiteral("帳本"), twoRecords());
    }
};

// Another program (a synchronisation tool, say) writes its own version of the file.
void replaceOnDisk(const LedgerFolder& folder, const QString& name, qsizetype records)
{
    Ledger theirs = twoRecords();
    // Pads with copies of the first record until the count is reached, so 4 gives the two
    // originals and two copies. A count below 2 still writes two records.
    while (theirs.mainData.size() < records)
        theirs.mainData.append(theirs.mainData.constFirst());
    // A failing QVERIFY in a helper returns from the helper only; the failure is recorded, but the
    // calling test goes on.
    QVERIFY(LedgerCodec::writeLedgerFile(*folder.ledgerFile(name), theirs, static_cast<QString*>(nullptr)));
}

// Gives -1 when the file cannot be read, so that this is not mistaken for a ledger with 0 records.
// The name must be one the folder accepts, because the optional path is dereferenced unchecked.
qsizetype recordsOnDisk(const LedgerFolder& folder, const QString& name)
{
    const LedgerCodec::FileResult read = LedgerCodec::readLedgerFile(*folder.ledgerFile(name));
    return read.ledger ? read.ledger->mainData.size() : -1;
}

}  // namespace

// Qt Test runs each private slot as a test; a slot with a twin ending in _data runs once for each
// row the twin adds.
class TestLedgerDocument final : public QObject {
    Q_OBJECT

private slots:
    void aFileChangedByAnotherProgramIsNotOverwritten_data()
    {
        QTest::addColumn<bool>("inBackground");
        QTest::newRow("now") << false;
        QTest::newRow("in the background") << true;
    }

    // The record counts tell the versions apart: 2 were saved first, 3 are in the document, and 4
    // are in the other program's file.
    void aFileChangedByAnotherProgramIsNotOverwritten()
    {
        QFETCH(bool, inBackground);
        Fixture f;
        LedgerDocument& d = f.document;
        // This save gives the document a file of its own to compare with. Without it the foreign
        // file would be reported as Created, not Changed.
        QVERIFY(d.save(nullptr));
        d.addRecord(makeRecord(noon(2026, 12, 3), QStringLiteral("E-餐飲"), QStringLiteral("A-現金"), 5));
        replaceOnDisk(f.folder, d.name(), 4);
        QCOMPARE(d.diskChange(), DiskChange::Changed);

        SaveError error;
        if (inBackground) {
            QSignalSpy finished(&d, &LedgerDocument::saveFinished);
            d.saveInBackground();
            // The result has been signalled by the time this returns, which is why the count can
            // be checked directly, with no event loop in between.
            d.waitForSave();
            QCOMPARE(finished.size(), 1);
            QCOMPARE(finished.at(0).at(0).toBool(), false);
            // The signal carries the success flag first and the error second; here the error must
            // match what the direct save reports through its pointer.
            error = finished.at(0).at(1).value<SaveError>();
        } else {
            QVERIFY(!d.save(&error));
        }
        QCOMPARE(error.kind, SaveError::Kind::ChangedOnDisk);
        QCOMPARE(recordsOnDisk(f.folder, d.name()), 4);
        QVERIFY(d.isEdited());

        // Overwriting on purpose keeps their version as a backup.
        QVERIFY(d.save(&error, LedgerDocument::SaveMode::Overwrite));
        // Three records: the two from the fixture and the one added before the conflict.
        QCOMPARE(recordsOnDisk(f.folder, d.name()), 3);
        const QList<Backups::Entry> backups = Backups::list(f.folder.path(), d.name());
        QVERIFY(!backups.isEmpty());
        QCOMPARE(LedgerCodec::readLedgerFile(backups.constFirst().path).ledger->mainData.size(), 4);
        // What was just written is the document's own again.
        QCOMPARE(d.diskChange(), DiskChange::None);
        // A new edit followed by an ordinary save shows that overwriting also renewed the state
        // the document compares with. Had it kept the old one, this save would be refused as a
        // conflict.
        d.setNote(QStringLiteral("再改"));
        QVERIFY(d.save(&error));
    }

    // The steps build on each other: the file that appears is overwritten on purpose, then
    // touched, then deleted, each time starting from the state the step before left.
    void deletedCreatedAndTouchedFiles()
    {
        Fixture f;
        LedgerDocument& d = f.document;
        // No file yet: one that appears is somebody else's.
        QCOMPARE(d.diskChange(), DiskChange::None);
        replaceOnDisk(f.folder, d.name(), 2);
        QCOMPARE(d.diskChange(), DiskChange::Created);
        SaveError error;
        QVERIFY(!d.save(&error));
        QCOMPARE(error.kind, SaveError::Kind::ChangedOnDisk);

        QVERIFY(d.save(&error, LedgerDocument::SaveMode::Overwrite));
        // Touched, the same contents: no change.
        const QString path = *d.filePath();
        {
            // ReadWrite opens the file without emptying it, and the inner scope closes it before
            // the document looks again.
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            // A minute ahead differs from the time of the save on any clock resolution, so the
            // check below cannot pass merely because the two times are equal.
            QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
        }
        QCOMPARE(d.diskChange(), DiskChange::None);
        QVERIFY(d.save(&error));
        // Deleted: the save does not silently bring it back.
        QVERIFY(QFile::remove(path));
        QCOMPARE(d.diskChange(), DiskChange::Deleted);
        QVERIFY(!d.save(&error));
        QCOMPARE(error.kind, SaveError::Kind::ChangedOnDisk);
        QVERIFY(!QFile::exists(path));
    }

    // Tabs and line ends stay, while other control characters and the non-characters are dropped.
    // A complete surrogate pair and a byte-order mark come through unchanged.
    void textsAFileCannotCarryAreCleaned_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("kept");
        QTest::newRow("plain") << QStringLiteral("午餐\t公司\r\n") << QStringLiteral("午餐\t公司\r\n");
        QTest::newRow("controls") << QStringLiteral("午\u0001餐\u001f") << QStringLiteral("午餐");
        QTest::newRow("nul") << QString(QChar(0)) + QStringLiteral("x") << QStringLiteral("x");
        QTest::newRow("non-characters") << QStringLiteral("a\uFFFEb\uFFFF") << QStringLiteral("ab");
        QTest::newRow("a pair") << QStringLiteral("😀") << QStringLiteral("😀");
        QTest::newRow("a lone half") << QString(QChar(0xD83D)) + QStringLiteral("x")
                                     << QString(QChar(QChar::ReplacementCharacter)) + QStringLiteral("x");
        QTest::newRow("a byte-order mark") << QStringLiteral("\uFEFF現金") << QStringLiteral("\uFEFF現金");
    }

    void textsAFileCannotCarryAreCleaned()
    {
        // Pasted or imported texts carry such characters unseen; the ledger must stay savable.
        QFETCH(QString, text);
        QFETCH(QString, kept);
        QCOMPARE(FileText::cleaned(text), kept);
        Fixture f;
        LedgerDocument& d = f.document;
        // Sends the same text through each way in: a single record, a list of records, a changed
        // record, the note, an account memo and an account name. The two added records become
        // numbers 2 and 3, which the checks below rely on.
        d.addRecord(makeRecord(noon(2026, 12, 3), QStringLiteral("E-餐飲"), QStringLiteral("A-現金"), 5, text, text));
        d.addRecords({makeRecord(noon(2026, 12, 4), QStringLiteral("E-餐飲"), QStringLiteral("A-現金"), 5, text)});
        d.changeRecord(d.idAt(0), makeRecord(noon(2026, 12, 1), QStringLiteral("E-餐飲"), QStringLiteral("A-現金"), 9,
                                             QString(), text));
        d.setNote(text);
        d.setAccountMemo(0, text);
        // The result of a rename that worked tests as false, as the new name read back below
        // shows.
        QVERIFY(!d.renameAccount(2, QStringLiteral("交通") + text));
        QCOMPARE(d.records().at(2).note1, kept);
        QCOMPARE(d.records().at(2).note2, kept);
        QCOMPARE(d.records().at(3).note1, kept);
        QCOMPARE(d.records().at(0).note2, kept);
        SaveError error;
        QVERIFY2(d.save(&error), qPrintable(error.detail));
        // With no default ledger to fall back on, the values checked from here on can only come
        // from the file.
        d.load(d.name(), std::nullopt);
        QCOMPARE(d.note(), kept);
        QCOMPARE(d.accounts().at(2).name, QStringLiteral("交通") + kept);
        // The rename got the bare name, while the record holds it behind the "E-" prefix: renaming
        // has to reach the records too.
        QCOMPARE(d.records().at(1).account1, QStringLiteral("E-交通") + kept);
    }

    void savingAsAnotherNameLeavesTheOldFile()
    {
        Fixture f;
        LedgerDocument& d = f.document;
        QVERIFY(d.save(nullptr));
        // The old file is now somebody else's. Saving under a free name must work all the same and
        // leave these 5 records alone.
        replaceOnDisk(f.folder, d.name(), 5);
        d.setNote(QStringLiteral("我的"));
        SaveError error;
        QVERIFY(d.saveAs(QStringLiteral("帳本 (衝突)"), &error));
        QCOMPARE(d.name(), QStringLiteral("帳本 (衝突)"));
        QVERIFY(!d.isEdited());
        QCOMPARE(recordsOnDisk(f.folder, QStringLiteral("帳本")), 5);
        QCOMPARE(recordsOnDisk(f.folder, QStringLiteral("帳本 (衝突)")), 2);
        // A name that is taken is not written over either.
        replaceOnDisk(f.folder, QStringLiteral("別人的"), 7);
        QVERIFY(!d.saveAs(QStringLiteral("別人的"), &error));
        // A refused saveAs leaves the document under its former name, so that later saves still go
        // to its own file.
        QCOMPARE(d.name(), QStringLiteral("帳本 (衝突)"));
        QCOMPARE(recordsOnDisk(f.folder, QStringLiteral("別人的")), 7);
    }

    void identitiesFollowTheirRecords()
    {
        Fixture f;
        LedgerDocument& d = f.document;
        const RecordId second = d.idAt(1);
        const RecordId added = d.addRecord(
            makeRecord(noon(2026, 12, 3), QStringLiteral("E-餐飲"), QStringLiteral("A-現金"), 5));
        QVERIFY(added != second);
        QVERIFY(d.removeRecord(d.idAt(0)));
        // Removing record 0 moves the others up: `second` goes from place 1 to 0 and `added` from
        // 2 to 1, both with their identities unchanged.
        QCOMPARE(d.indexOf(second), 0);
        QCOMPARE(d.indexOf(added), 1);
        // An identity is never handed out again, not even after its record is gone.
        d.duplicateRecords({0});
        QVERIFY(d.idAt(2) != second && d.idAt(2) != added);
        QVERIFY(!d.changeRecord(9999, Record()));
        // Deleting an account takes its records' identities along.
        d.deleteAccount(2);  // E-交通: the record `second` and its copy
        // Of the three records, `second` and its copy use the deleted account, which leaves only
        // `added`.
        QCOMPARE(d.records().size(), 1);
        QCOMPARE(d.indexOf(added), 0);
        QCOMPARE(d.indexOf(second), -1);
        // After adding, removing, duplicating and deleting, the document's index must equal one
        // built afresh; an entry left stale by one of these edits would show here.
        QVERIFY(d.index() == RecordIndex::build(d.records()));
        QVERIFY(!d.renameAccount(1, QStringLiteral("外食")));
        QCOMPARE(d.index().accounts().at(d.index().keys().at(0).account1), QStringLiteral("E-外食"));
    }

    void theIndexOfALoadedLedgerNamesWhatItsRecordsHold()
    {
        // Read from a file, repeated texts share their storage and invoice numbers do not;
        // more distinct texts than the index's table of recent ones, and a record edited
        // after the load holds equal texts of its own.
        Ledger ledger;
        // Gives 400 different first notes and 1000 different invoice numbers, one on every third
        // record.
        for (int i = 0; i < 3000; ++i) {
            Record record = makeRecord(noon(2026, 1, 1).addSecs(i),
                                       i % 2 ? QStringLiteral("E-餐飲") : QStringLiteral("E-交通"),
                                       QStringLiteral("A-現金"), i, QStringLiteral("品項 %1").arg(i % 400),
                                       i % 7 ? QString() : QStringLiteral("備註"));
            if (i % 3 == 0)
                record.payNum = QStringLiteral("AB%1").arg(10000000 + i);
            ledger.mainData.append(record);
        }
        QByteArray bytes;
        QBuffer buffer(&bytes);
        QVERIFY(buffer.open(QIODevice::WriteOnly) && LedgerCodec::writeLedger(&buffer, ledger));
        // The records take the way through bytes because it is the reader that makes repeated
        // texts share storage.
        QList<Record> records = LedgerCodec::readLedger(bytes).ledger->mainData;
        // The value equals the one already there, since 5 % 400 is 5; only its storage is new.
        records[5].note1 = QStringLiteral("品項 5");
        records[6].payNum = QStringLiteral("AB%1").arg(10000003);  // the number of record 3
        const RecordIndex index = RecordIndex::build(records);
        QCOMPARE(qsizetype(index.keys().size()), records.size());
        for (qsizetype i = 0; i < records.size(); ++i) {
            const RecordKey& key = index.keys().at(size_t(i));
            QCOMPARE(index.accounts().at(key.account1), records.at(i).account1);
            QCOMPARE(index.accounts().at(key.account2), records.at(i).account2);
            QCOMPARE(index.texts().at(key.note1), records.at(i).note1);
            QCOMPARE(index.texts().at(key.note2), records.at(i).note2);
            // A negative id stands for a record without an invoice number, so it must not be used
            // to look up a text.
            QCOMPARE(key.payNum < 0 ? QString() : index.texts().at(key.payNum),
                     records.at(i).payNum.value_or(QString()));
        }
        // Equal texts have one id however they are stored.
        QCOMPARE(index.accounts().size(), 3);
        // removeDuplicates() returns how many entries it took out, so 0 means that no text is
        // listed twice.
        QCOMPARE(QStringList(index.texts()).removeDuplicates(), 0);
        // 405 % 400 is 5, so records 5 and 405 hold equal notes in separate storage.
        QCOMPARE(index.keys().at(5).note1, index.keys().at(405).note1);
        QCOMPARE(index.keys().at(6).payNum, index.keys().at(3).payNum);
    }

    void everyChangeMarksAndAnnounces()
    {
        Fixture f;
        LedgerDocument& d = f.document;
        QVERIFY(!d.isEdited());
        QSignalSpy changed(&d, &LedgerDocument::changed);
        QSignalSpy edited(&d, &LedgerDocument::editedChanged);
        QSignalSpy marked(&d, &LedgerDocument::recordsMarked);
        d.setDone({1}, true);
        QCOMPARE(changed.takeFirst().at(0).value<LedgerDocument::Changes>(),
                 LedgerDocument::Changes(LedgerDocument::RecordMarks));
        QCOMPARE(marked.takeFirst().at(0).value<QList<int>>(), QList<int>{1});
        QCOMPARE(edited.size(), 1);
        QVERIFY(d.isEdited());
        QVERIFY(d.index().keys().at(1).done);  // a search for stars reads it there
        // The amounts change places while the days stay: the 20 from place 1 is now at place 0,
        // under the first day.
        d.swapRecords(0, 1);
        QCOMPARE(changed.takeFirst().at(0).value<LedgerDocument::Changes>(),
                 LedgerDocument::Changes(LedgerDocument::RecordOrder));
        QCOMPARE(d.records().at(0).amount, 20.0);
        QCOMPARE(d.records().at(0).day(), 20261201);  // the dates stay with the places
        d.setNote(QStringLiteral("備註"));
        d.setNote(QStringLiteral("備註"));  // no change, no announcement
        // The earlier announcements were taken out of the spy, so this single one belongs to the
        // first setNote.
        QCOMPARE(changed.size(), 1);
        QVERIFY(d.save(nullptr));
        QVERIFY(!d.isEdited());
        // Once when the first edit set the flag and once when the save cleared it; the edits in
        // between found it already set and signalled nothing.
        QCOMPARE(edited.size(), 2);
    }

    void aBackgroundSaveKeepsLaterChangesMarked()
    {
        Fixture f;
        LedgerDocument& d = f.document;
        QSignalSpy finished(&d, &LedgerDocument::saveFinished);
        d.addRecord(makeRecord(noon(2026, 12, 5), QStringLiteral("E-餐飲"), QStringLiteral("A-現金"), 1));
        d.saveInBackground();
        // Added after the background save has taken its snapshot, so it must neither reach the
        // file nor be counted as saved.
        d.addRecord(makeRecord(noon(2026, 12, 6), QStringLiteral("E-餐飲"), QStringLiteral("A-現金"), 2));
        d.waitForSave();
        QCOMPARE(finished.size(), 1);
        QVERIFY(finished.at(0).at(0).toBool());
        QVERIFY(d.isEdited());  // the second record is not on disk yet

        // What was written is the snapshot: three records, not four.
        LedgerDocument reread;
        // A second document reads the file, because the first would show its four records from
        // memory.
        reread.setFolder(&f.folder);
        reread.load(QStringLiteral("帳本"), std::nullopt);
        QCOMPARE(reread.records().size(), 3);

        d.saveInBackground();
        // This time the event loop delivers the result, not waitForSave(). All four records are
        // written now, so the edited flag can go.
        QTRY_COMPARE(finished.size(), 2);
        QVERIFY(!d.isEdited());
    }

    void aFailedBackgroundSaveIsReported()
    {
        Fixture f;
        LedgerDocument& d = f.document;
        d.addRecord(makeRecord(noon(2026, 12, 5), QStringLiteral("E-餐飲"), QStringLiteral("A-現金"), 1));
        // A folder where the file should go cannot be replaced by it.
        QVERIFY(QDir(f.dir.path()).mkpath(QStringLiteral("帳本.plist")));
        QSignalSpy finished(&d, &LedgerDocument::saveFinished);
        d.saveInBackground();
        d.waitForSave();
        QCOMPARE(finished.size(), 1);
        QVERIFY(!finished.at(0).at(0).toBool());
        // The flag must survive the failure, or the record would count as saved though no file
        // holds it.
        QVERIFY(d.isEdited());
    }
};

// Sets up an application object without a GUI, which gives the tests the event loop that
// QTRY_COMPARE needs.
QTEST_GUILESS_MAIN(TestLedgerDocument)
#include "tst_ledger_document.moc"
