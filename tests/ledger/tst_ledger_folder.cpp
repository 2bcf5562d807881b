/*
 * Exercises LedgerFolder and the readers and writers beneath it on real files: which names become
 * files, how the ledger list is set up and mended, what happens to files that cannot be read, and
 * how failed saves are reported. init() gives every test function and data row an empty folder at
 * m_path, into which a test puts its files directly, past LedgerFolder's own checks, before asking
 * a LedgerFolder about them. Two outcomes recur: a file that was read but makes no sense is moved
 * aside and its place freed, while one that could not be opened as a file stays put and blocks
 * writing. The last tests cover the record reader, the invoice list and the default location.
 */
#include "ledger/LedgerDocument.h"
#include "ledger/file_stamp.h"
#include "ledger/ledger_codec.h"
#include "ledger/ledger_folder.h"
#include "ledger/plist.h"
#include "support/odd_files.h"
#include "support/variant_compare.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

namespace {

// section() with 0 and -2 drops the last part of the path, so "a/b/c.plist" gives "a/b", which is
// created first. Opening with WriteOnly empties a file that already exists.
void writeText(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(path.section(u'/', 0, -2));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A missing file and an empty one both give an empty array; a test that must tell them apart has
// to check for existence as well.
QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Writes through Plist instead of LedgerFolder::saveLedger, so that setting up a test does not
// depend on the name checks being tested.
void writeLedger(const QString& path, const Ledger& ledger)
{
    QDir().mkpath(path.section(u'/', 0, -2));
    QVERIFY(Plist::writeFile(path, LedgerCodec::toVariant(ledger)));
}

// Joins name and count into one text, such as "家用:40", so that a single comparison covers the
// names, their counts and their order.
QStringList names(const QList<LedgerListEntry>& list)
{
    QStringList result;
    for (const LedgerListEntry& entry : list)
        result.append(QStringLiteral("%1:%2").arg(entry.name).arg(entry.count));
    return result;
}

// The note serves as a marker: after a load it tells whether the default ledger or the one from a
// file was opened.
Ledger ledgerWithNote(const QString& note)
{
    Ledger ledger;
    ledger.note = note;
    return ledger;
}

Ledger ledgerWithOneRecord()
{
    Ledger ledger = ledgerWithNote(QStringLiteral("一筆"));
    Record record;
    // The moment is given in UTC, so it is the same on every machine whatever its time zone.
    record.setDate(QDateTime(QDate(2026, 3, 1), QTime(4, 0), QTimeZone::utc()));
    record.amount = 100;
    ledger.mainData.append(record);
    return ledger;
}

}  // namespace

class TestLedgerFolder final : public QObject {
    Q_OBJECT

private:
    // Lasts for the whole run and is deleted with the test object; the single tests work in
    // folders below it.
    QTemporaryDir m_dir;
    // Set again by init() before every test function and data row, so nothing kept here carries
    // over from one to the next.
    QString m_path;

private slots:
    // A file's stamp is read a block at a time: a change anywhere, at either side of a
    // block's end too, is found with size and time kept, and the same bytes written
    // again are no change.
    void aStampSeesAChangeAnywhereInTheFile_data()
    {
        QTest::addColumn<qsizetype>("size");
        QTest::addColumn<qsizetype>("changed");
        // Offsets count from 0: in a file of exactly 1048576 bytes the last byte is number
        // 1048575, and offset 1048576 is the first byte of the next block.
        constexpr qsizetype kMiB = 1 << 20;
        QTest::newRow("small, first byte") << qsizetype(100) << qsizetype(0);
        QTest::newRow("one block exactly, last byte") << kMiB << kMiB - 1;
        QTest::newRow("a byte past a block") << kMiB + 1 << kMiB;
        QTest::newRow("last byte before the second block's end") << 2 * kMiB << 2 * kMiB - 1;
        // Two and a half blocks, with the change 7 bytes into the half one, so a reader that
        // dropped an incomplete last block would miss it.
        QTest::newRow("in the last, short block") << 2 * kMiB + kMiB / 2 << 2 * kMiB + 7;
    }
    void aStampSeesAChangeAnywhereInTheFile()
    {
        QFETCH(qsizetype, size);
        QFETCH(qsizetype, changed);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("ledger.plist"));
        QByteArray bytes(size, Qt::Uninitialized);
        // A fixed formula gives the same contents on every run. i * 31 alone would repeat every
        // 256 bytes; the slow second term shifts the pattern, so byte 4093 becomes 126884, of
        // which the low eight bits, 164, are kept.
        for (qsizetype i = 0; i < size; ++i)
            bytes[i] = char(i * 31 + i / 4093);
        const auto write = [&path](const QByteArray& contents, const QDateTime& modified) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QCOMPARE(file.write(contents), contents.size());
            QVERIFY(file.flush());  // before the time is set, or the close would set it again
            QVERIFY(file.setFileTime(modified, QFileDevice::FileModificationTime));
        };
        const QDateTime first = QDateTime::fromSecsSinceEpoch(1'700'000'000);
        write(bytes, first);
        const FileStamp stamp = FileStamp::of(path);
        QCOMPARE(stamp.size, size);
        // Hashing the file block by block must give the same result as hashing the bytes in
        // memory, or a document could not recognise what it has just written.
        QCOMPARE(stamp.hash, FileStamp::ofBytes(bytes, 0).hash);
        write(bytes, first.addSecs(60));
        // The time has moved on by a minute but the bytes are equal, so the time alone must not
        // count as a change.
        QCOMPARE(compareWithDisk(path, stamp), DiskChange::None);
        // Flipping one bit always gives a different byte and leaves the size alone. As the step
        // before has shown that a new time is not enough, only the contents can give the change
        // away.
        bytes[changed] = char(bytes.at(changed) ^ 0x20);
        write(bytes, first.addSecs(120));
        QCOMPARE(compareWithDisk(path, stamp), DiskChange::Changed);
    }

    // Qt Test calls this before each test function and each data row; it is not run as a test
    // itself.
    void init()
    {
        QVERIFY(m_dir.isValid());
        // Function name and row tag together make the folder name, so rows do not meet each
        // other's files. Passing both texts to one arg() call fills them in at once, so a percent
        // sign in a tag is not taken for a place marker.
        m_path = m_dir.filePath(
            QStringLiteral("Kelvaro-%1-%2")
                .arg(QString::fromUtf8(QTest::currentTestFunction()), QString::fromUtf8(QTest::currentDataTag())));
        // Clears what an earlier run of the same function may have left, since a test on the first
        // run depends on the folder being empty.
        QDir(m_path).removeRecursively();
        QDir().mkpath(m_path);
    }

    void firstRunCreatesSampleAndNewLedger()
    {
        const LedgerFolder folder(m_path);
        const QByteArray sample = Plist::write(LedgerCodec::toVariant(ledgerWithNote(QStringLiteral("範例"))));
        const QList<LedgerListEntry> list = folder.setUpLedgerList(sample);
        // The sample handed in has no records, yet its entry says 12: the count is not taken from
        // the file's contents.
        QCOMPARE(names(list), (QStringList{QStringLiteral("Sample:12"), QStringLiteral("新帳本:0")}));
        // The sample must arrive byte for byte, not read and written anew.
        QCOMPARE(readBytes(folder.ledgerFile(QStringLiteral("Sample")).value()), sample);
        const auto stored = Plist::readFile(folder.ledgerListFile());
        QVERIFY(stored);
        // The list that was returned is also the one stored, so the next start finds the same
        // entries.
        QCOMPARE(names(LedgerCodec::ledgerListFromVariant(*stored.value)), names(list));
    }

    // Without sample data the entry is still listed but no file is made for it. Opening it then
    // falls back to the default ledger the caller supplies.
    void firstRunWithoutSampleStillListsBoth()
    {
        const LedgerFolder folder(m_path);
        const QList<LedgerListEntry> list = folder.setUpLedgerList(std::nullopt);
        QCOMPARE(names(list), (QStringList{QStringLiteral("Sample:12"), QStringLiteral("新帳本:0")}));
        QVERIFY(!QFile::exists(m_path + QStringLiteral("/Sample.plist")));
        const auto loaded = folder.loadLedger(QStringLiteral("Sample"), ledgerWithNote(QStringLiteral("預設")));
        QCOMPARE(loaded.source, LedgerFolder::LoadResult::Source::DefaultLedger);
        QCOMPARE(loaded.ledger.note, QStringLiteral("預設"));
    }

    void folderFilesJoinTheList()
    {
        const LedgerFolder folder(m_path);
        // The second entry has no file. It must stay, with its count, because a missing file is no
        // reason to drop a ledger from the list.
        QVERIFY(folder.writeLedgerList(
            {{QStringLiteral("家用"), 40, std::nullopt, {}}, {QStringLiteral("已刪除的檔案"), 3, std::nullopt, {}}}));
        writeLedger(m_path + QStringLiteral("/家用.plist"), {});
        writeLedger(m_path + QStringLiteral("/手動放入.plist"), {});
        writeLedger(m_path + QStringLiteral("/舊資料/2019.plist"), {});
        // The invoice list shares the ledgers' suffix and folder, and must not be taken for a
        // ledger.
        writeText(m_path + QStringLiteral("/PayNum.plist"), Plist::write(QVariantList()));
        writeText(m_path + QStringLiteral("/筆記.txt"), "not a ledger");
        writeText(m_path + QStringLiteral("/家用.plist.unreadable"), "broken");
        const QList<LedgerListEntry> list = folder.setUpLedgerList(QByteArray("unused"));
        // Listed entries come first, in their order and with their counts. Files found in the
        // folder follow with count 0, those in sub-folders under their relative path; the text
        // file and the one set aside are passed over.
        QCOMPARE(names(list), (QStringList{QStringLiteral("家用:40"), QStringLiteral("已刪除的檔案:3"),
                                           QStringLiteral("手動放入:0"), QStringLiteral("舊資料/2019:0")}));
        // A list exists, so this is no first run, and the sample bytes handed in must go unused.
        QVERIFY(!QFile::exists(m_path + QStringLiteral("/Sample.plist")));
    }

    void theListNamesEachFileOnce()
    {
        // Names read from the list follow the rules of typed ones: no "." or ".." parts,
        // and no second name for a file that has one (here through symbolic links).
        const LedgerFolder folder(m_path);
        writeLedger(m_path + QStringLiteral("/家用.plist"), {});
        writeLedger(m_path + QStringLiteral("/舊資料/2019.plist"), {});
        QVERIFY(QFile::link(m_path + QStringLiteral("/家用.plist"), m_path + QStringLiteral("/別名.plist")));
        // This link points back at the folder that holds it. Everything inside can be reached
        // again through it, so "這裡/家用" is a second name for "家用".
        QVERIFY(QFile::link(m_path, m_path + QStringLiteral("/這裡")));
        QVERIFY(folder.writeLedgerList({{QStringLiteral("家用"), 4, std::nullopt, {}},
                                        {QStringLiteral("x/../.."), 1, std::nullopt, {}},
                                        {QStringLiteral(".."), 1, std::nullopt, {}},
                                        {QStringLiteral("舊資料/../家用"), 1, std::nullopt, {}},
                                        {QStringLiteral("這裡/家用"), 1, std::nullopt, {}},
                                        {QStringLiteral("別名"), 1, std::nullopt, {}},
                                        {QStringLiteral("還沒存檔"), 0, std::nullopt, {}}}));
        const QList<LedgerListEntry> list = folder.setUpLedgerList(std::nullopt);
        // Of the seven entries two remain: the three with ".." parts go, and so do the two that
        // lead to the first file through a link. The unsaved ledger stays, since nothing else has
        // its name, and the file in the sub-folder is added at the end.
        QCOMPARE(names(list), (QStringList{QStringLiteral("家用:4"), QStringLiteral("還沒存檔:0"),
                                           QStringLiteral("舊資料/2019:0")}));
        const auto stored = Plist::readFile(folder.ledgerListFile());
        // The cleaned list replaces the stored one, so the refused names do not come back at the
        // next start.
        QCOMPARE(names(LedgerCodec::ledgerListFromVariant(*stored.value)), names(list));
        // Nothing is saved under such a name, and no backups land loose in the folder.
        QVERIFY(!folder.saveLedger(QStringLiteral("x/../.."), {}, static_cast<SaveError*>(nullptr)));
        // With the suffix added, "x/../.." becomes "x/../...plist", which resolves to a file
        // called "...plist" directly in the folder.
        QVERIFY(!QFile::exists(m_path + QStringLiteral("/...plist")));
    }

    void unreadableListIsRebuiltFromTheFolder()
    {
        const LedgerFolder folder(m_path);
        writeText(folder.ledgerListFile(), "<plist><dict>");
        writeLedger(m_path + QStringLiteral("/家用.plist"), {});
        // The counts stood in the broken list, so the rebuilt entry starts at 0. Nothing but the
        // file found in the folder is listed.
        QCOMPARE(names(folder.setUpLedgerList(std::nullopt)), QStringList{QStringLiteral("家用:0")});
        // The broken list is kept beside the new one.
        QCOMPARE(readBytes(folder.ledgerListFile() + QStringLiteral(".unreadable")), QByteArray("<plist><dict>"));
    }

    // Failing to open says nothing about the contents, so the file is neither renamed nor
    // replaced, unlike one whose contents turned out to be malformed.
    void aLedgerThatCannotBeOpenedIsLeftAlone()
    {
        // A folder where the file should be cannot be opened as one, as a file without
        // permission or one a sync tool holds.
        const LedgerFolder folder(m_path);
        const QString path = *folder.ledgerFile(QStringLiteral("家用"));
        QVERIFY(QDir().mkpath(path));
        const auto loaded = folder.loadLedger(QStringLiteral("家用"), ledgerWithNote(QStringLiteral("預設")));
        QCOMPARE(loaded.unreadable, LedgerError::CannotOpen);
        QCOMPARE(loaded.source, LedgerFolder::LoadResult::Source::Nothing);  // nothing opens in its place
        // Not writable, so that a later save cannot replace a ledger that was merely out of reach
        // for the moment.
        QVERIFY(!loaded.writable);
        QVERIFY(loaded.movedAsideTo.isEmpty());
        QVERIFY(QFileInfo(path).isDir());
        QVERIFY(!QFile::exists(path + QStringLiteral(".unreadable")));
    }

    // The first three are no regular files and the last is too large, which is why they carry
    // different codes.
    void whatIsNoLedgerFileIsRefusedUnread_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<LedgerError>("code");
        QTest::newRow("FIFO") << QStringLiteral("fifo") << LedgerError::NotAFile;
        QTest::newRow("socket") << QStringLiteral("socket") << LedgerError::NotAFile;
        QTest::newRow("device") << QStringLiteral("device") << LedgerError::NotAFile;
        QTest::newRow("over the size limit") << QStringLiteral("oversized") << LedgerError::TooLarge;
    }

    void whatIsNoLedgerFileIsRefusedUnread()
    {
        // A FIFO would block the open for ever, /dev/zero never ends, and the large file
        // would be read whole before it could be refused: each returns at once.
        QFETCH(QString, kind);
        QFETCH(LedgerError, code);
        // A short path: a socket's name has little room.
        const QString path = m_dir.filePath(QStringLiteral("s/家用.plist"));
        // The object is put exactly where the folder expects the ledger, so the refusal is reached
        // through the ordinary load.
        QVERIFY(OddFiles::make(kind, path));
        const LedgerFolder folder(m_dir.filePath(QStringLiteral("s")));
        const auto loaded = folder.loadLedger(QStringLiteral("家用"), ledgerWithNote(QStringLiteral("預設")));
        QCOMPARE(loaded.unreadable, code);
        QVERIFY(!loaded.unreadableError.isEmpty());
        // Left where it is, and nothing is written over it or opened in its place.
        QCOMPARE(loaded.source, LedgerFolder::LoadResult::Source::Nothing);
        QVERIFY(!loaded.writable);
        QVERIFY(loaded.movedAsideTo.isEmpty());
        // exists() follows a link and is false when the target is missing; the second half then
        // accepts the link itself as proof that nothing was removed.
        QVERIFY(QFileInfo::exists(path) || QFileInfo(path).isSymLink());
        // The same refusal for a ledger list in its place, which is then not written over.
        const QString list = folder.ledgerListFile();
        QVERIFY(OddFiles::make(kind, list));
        const Plist::ReadResult read = Plist::readFile(list);
        // ledgerError() turns the property list reader's code into a LedgerError, so one expected
        // value serves for both the ledger and the list.
        QCOMPARE(ledgerError(read.code), code);
        folder.setUpLedgerList(std::nullopt);
        // Only the oversized one is a regular file. For the other kinds, a regular file here would
        // mean that a new list had been written in place of the object.
        QCOMPARE(QFileInfo(list).isFile(), kind == u"oversized");
        QVERIFY(!QFile::exists(list + QStringLiteral(".unreadable")));
        // init() clears m_path only, and this test works beside it, so it removes its own folder;
        // otherwise the next row would find the old object in the way.
        QDir(m_dir.filePath(QStringLiteral("s"))).removeRecursively();
    }

    void namesStayInsideTheFolder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("plain") << QStringLiteral("家用帳本") << true;
        QTest::newRow("sub-folder") << QStringLiteral("舊資料/2019") << true;
        // Only a part that consists of ".." alone is refused; two dots within a longer name are
        // ordinary characters.
        QTest::newRow("dots inside a name") << QStringLiteral("v1..2") << true;
        QTest::newRow("parent") << QStringLiteral("../外面") << false;
        QTest::newRow("parent inside") << QStringLiteral("a/../../外面") << false;
        // Other ways to write the name of a file inside: one name, one file.
        QTest::newRow("parent back inside") << QStringLiteral("x/../..") << false;
        QTest::newRow("only a parent") << QStringLiteral("..") << false;
        QTest::newRow("only a dot") << QStringLiteral(".") << false;
        QTest::newRow("a dot part") << QStringLiteral("舊資料/./2019") << false;
        QTest::newRow("a parent part") << QStringLiteral("舊資料/../家用") << false;
        QTest::newRow("an empty part") << QStringLiteral("舊資料//2019") << false;
        QTest::newRow("absolute") << QStringLiteral("/etc/passwd") << false;
        QTest::newRow("empty") << QString() << false;
        // The list files' names are not ledger names, in any case.
        QTest::newRow("the ledger list") << QStringLiteral("DataBase") << false;
        QTest::newRow("the invoice list") << QStringLiteral("PayNum") << false;
        QTest::newRow("another case") << QStringLiteral("database") << false;
        QTest::newRow("longer") << QStringLiteral("DataBase2") << true;
    }

    // For a name that is refused, ledgerFile() gives no path, both forms of saveLedger() fail, and
    // a load comes back as not writable, so no way round the check remains.
    void namesStayInsideTheFolder()
    {
        QFETCH(QString, name);
        QFETCH(bool, allowed);
        const LedgerFolder folder(m_path);
        QCOMPARE(folder.ledgerFile(name).has_value(), allowed);
        if (!allowed) {
            QString error;
            QVERIFY(!folder.saveLedger(name, {}, &error));
            QVERIFY(!error.isEmpty());
            SaveError failure;
            QVERIFY(!folder.saveLedger(name, {}, &failure));
            QCOMPARE(failure.kind, SaveError::Kind::NameOutsideFolder);
            // The two overloads must tell the same story: the plain text of one is the detail of
            // the other.
            QCOMPARE(failure.detail, error);
            QVERIFY(!folder.loadLedger(name, std::nullopt).writable);
        }
    }

    void namesTheFileSystemCannotHoldAreRefused_data()
    {
        // ".plist" takes 6 bytes. A name of 233 comes to 239, which leaves 16 of the 255 for the
        // temporary suffix, while 234 would leave only 15. A folder part gets no ".plist" and may
        // itself have up to 239 bytes, so 234 is fine there and 245 is not.
        QTest::addColumn<int>("bytes");
        QTest::addColumn<bool>("allowed");
        // With ".plist" and the save's temporary suffix, a file name must stay within the
        // file system's 255 bytes, and keep doing so on every later save.
        QTest::newRow("200 bytes") << 200 << true;
        QTest::newRow("233 bytes") << 233 << true;
        QTest::newRow("234 bytes") << 234 << false;
        QTest::newRow("245 bytes") << 245 << false;
    }

    void namesTheFileSystemCannotHoldAreRefused()
    {
        QFETCH(int, bytes);
        QFETCH(bool, allowed);
        const LedgerFolder folder(m_path);
        // Three bytes a character, as Chinese names take.
        const QString name = QString(bytes / 3, u'帳') + QString(bytes % 3, u'x');
        // For 233 bytes the name has 77 characters of three bytes and two of one: 231 + 2. The
        // check guards the construction above, since the limits are counted in bytes, not
        // characters.
        QCOMPARE(name.toUtf8().size(), bytes);
        QCOMPARE(folder.checkName(name) == LedgerFolder::NameProblem::TooLong, !allowed);
        SaveError error;
        // The second round saves over a file that already exists, which a name that just fits must
        // survive as well.
        for (int save = 0; save < 2; ++save) {
            QCOMPARE(folder.saveLedger(name, ledgerWithOneRecord(), &error), allowed);
            if (!allowed)
                QCOMPARE(error.kind, SaveError::Kind::NameTooLong);
        }
        // A folder part of the name is held to the same limit.
        QCOMPARE(folder.checkName(name + QStringLiteral("/x")) == LedgerFolder::NameProblem::None, bytes <= 239);
    }

    void aNameInTheOtherUnicodeFormFindsItsFile()
    {
        // "é" composed and decomposed: a folder synchronised with another system may hold
        // either, and the ledger list the other.
        const QString composed = QStringLiteral("Caf\u00e9 帳本");
        // Here the accent is a separate character after a plain e. The two names look the same but
        // differ in their bytes, so comparing them as they stand would find no match.
        const QString decomposed = QStringLiteral("Cafe\u0301 帳本");
        const LedgerFolder folder(m_path);
        // The file gets the decomposed name, and everything below asks with the composed one.
        writeLedger(m_path + u'/' + decomposed + QStringLiteral(".plist"), ledgerWithOneRecord());
        const LedgerFolder::LoadResult loaded = folder.loadLedger(composed, ledgerWithNote(QStringLiteral("預設")));
        QCOMPARE(loaded.source, LedgerFolder::LoadResult::Source::File);
        QCOMPARE(loaded.ledger.mainData.size(), 1);
        // Saving writes that same file, not a second one beside it.
        QVERIFY(folder.saveLedger(composed, ledgerWithNote(QStringLiteral("改過")), static_cast<SaveError*>(nullptr)));
        // A second file would mean that the save had used the name as given instead of the file
        // that was found, leaving two ledgers that look alike.
        QCOMPARE(QDir(m_path).entryList({QStringLiteral("*.plist")}).size(), 1);
        // And the list does not take it in twice.
        const QList<LedgerListEntry> listed{{composed, 1, std::nullopt, {}}};
        QVERIFY(folder.writeLedgerList(listed));
        // The entry keeps the spelling and the count it had in the list; the file's own spelling
        // does not add another one.
        QCOMPARE(names(folder.setUpLedgerList(std::nullopt)), QStringList{composed + QStringLiteral(":1")});
    }

    void conflictCopies_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("copy");
        QTest::newRow("plain") << QStringLiteral("家用") << false;
        // The word "copy" alone must not mark a name, or a ledger the user named so would be taken
        // for a conflict copy.
        QTest::newRow("a word alike") << QStringLiteral("copy of budget") << false;
        QTest::newRow("Dropbox") << QStringLiteral("家用 (Mei's conflicted copy 2026-12-01)") << true;
        QTest::newRow("Nextcloud") << QStringLiteral("家用 (conflicted copy 2026-12-01 101500)") << true;
        QTest::newRow("Syncthing") << QStringLiteral("家用.sync-conflict-20261201-101500-ABCDEFG") << true;
        QTest::newRow("in Chinese") << QStringLiteral("家用 (小美 的衝突複本 2026-12-01)") << true;
        // This is the form conflictName() makes, so the program has to recognise its own copies
        // too.
        QTest::newRow("our own") << QStringLiteral("家用 (衝突 2026-12-01 1015)") << true;
        QTest::newRow("in a sub-folder") << QStringLiteral("舊/家用 (conflicted copy)") << true;
    }

    // The decision rests on the name alone: the function is static and no file is created for it.
    void conflictCopies()
    {
        QFETCH(QString, name);
        QFETCH(bool, copy);
        QCOMPARE(LedgerFolder::isConflictCopyName(name), copy);
    }

    void conflictNamesFitAndDoNotTakeAnExistingFile()
    {
        const LedgerFolder folder(m_path);
        const QDateTime now(QDate(2026, 12, 18), QTime(9, 5));
        // The time is written without a colon and stops at the minute, so a second conflict in the
        // same minute would get the same name.
        QCOMPARE(folder.conflictName(QStringLiteral("家用"), now), QStringLiteral("家用 (衝突 2026-12-18 0905)"));
        QVERIFY(folder.saveLedger(QStringLiteral("家用 (衝突 2026-12-18 0905)"), {}, static_cast<SaveError*>(nullptr)));
        // With the first name taken, a number is added inside the brackets, so that the ending
        // keeps its form.
        QCOMPARE(folder.conflictName(QStringLiteral("家用"), now), QStringLiteral("家用 (衝突 2026-12-18 0905 2)"));
        // A long name is shortened so that the copy can be saved, never cut inside a
        // character outside the basic plane.
        const QString longName = QString(60, u'帳') + QStringLiteral("😀😀😀😀😀😀😀😀😀😀😀😀");
        // The long name takes 60 * 3 + 12 * 4 = 228 bytes and the ending 25 more. That makes 253,
        // beyond the 233 a name may have, so part of the name must go.
        const QString shortened = folder.conflictName(longName, now);
        QCOMPARE(folder.checkName(shortened), LedgerFolder::NameProblem::None);
        QVERIFY(shortened.endsWith(QStringLiteral(" (衝突 2026-12-18 0905)")));
        // What stands before the ending must be the beginning of the original: shortened at the
        // end, not changed elsewhere.
        QVERIFY(longName.startsWith(shortened.chopped(QStringLiteral(" (衝突 2026-12-18 0905)").size())));
        // A cut through the middle of a pair would leave a lone surrogate, which does not survive
        // the way to UTF-8 and back, so this comparison would fail.
        QCOMPARE(QString::fromUtf8(shortened.toUtf8()), shortened);
    }

    // The damaged bytes are kept under another name, which frees the ledger's own name. That is
    // why this load gives the default ledger and allows writing.
    void unreadableLedgerIsMovedAsideNotOverwritten()
    {
        const LedgerFolder folder(m_path);
        const QString path = *folder.ledgerFile(QStringLiteral("家用"));
        writeText(path, "<plist><dict><key>Note</key>");
        // The usual name for a file set aside is taken, so the next one must get a number instead
        // of replacing it.
        writeText(path + QStringLiteral(".unreadable"), "an earlier one");

        const auto loaded = folder.loadLedger(QStringLiteral("家用"), ledgerWithNote(QStringLiteral("預設")));
        QCOMPARE(loaded.source, LedgerFolder::LoadResult::Source::DefaultLedger);
        QVERIFY(!loaded.unreadableError.isEmpty());
        QCOMPARE(loaded.unreadable, LedgerError::Malformed);  // cut short
        QCOMPARE(loaded.unreadableLine, 1);
        QCOMPARE(loaded.movedAsideTo, path + QStringLiteral(".unreadable-2"));
        QVERIFY(loaded.writable);
        QCOMPARE(readBytes(loaded.movedAsideTo), QByteArray("<plist><dict><key>Note</key>"));
        QCOMPARE(readBytes(path + QStringLiteral(".unreadable")), QByteArray("an earlier one"));

        QVERIFY(folder.saveLedger(QStringLiteral("家用"), loaded.ledger));
        // Saving fills the freed name with a new file and must leave the one set aside as it was.
        QCOMPARE(readBytes(loaded.movedAsideTo), QByteArray("<plist><dict><key>Note</key>"));
    }

    // The file is a sound property list but holds an array. The error therefore has no line, and
    // with no default given there is nothing to open, yet the file is moved aside all the same.
    void ledgerThatIsNotADictionaryCountsAsUnreadable()
    {
        const LedgerFolder folder(m_path);
        const QString path = *folder.ledgerFile(QStringLiteral("陣列"));
        writeText(path, Plist::write(QVariantList{qint64(1)}));
        const auto loaded = folder.loadLedger(QStringLiteral("陣列"), std::nullopt);
        QCOMPARE(loaded.source, LedgerFolder::LoadResult::Source::Nothing);
        QCOMPARE(loaded.unreadable, LedgerError::NotALedger);
        QCOMPARE(loaded.unreadableLine, 0);
        QVERIFY(!loaded.unreadableError.isEmpty());
        QVERIFY(QFile::exists(loaded.movedAsideTo));
    }

    void unreadableLedgerGivesItsReason_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<LedgerError>("code");
        QTest::addColumn<int>("line");
        QTest::newRow("empty file") << QByteArray("") << LedgerError::Empty << 1;
        QTest::newRow("not UTF-8") << QByteArray("<plist>\n<string>caf\xe9</string></plist>") << LedgerError::NotUtf8
                                   << 2;
        QTest::newRow("not XML") << QByteArray("Note = 1;\n") << LedgerError::Malformed << 1;
        QTest::newRow("record with a bad date")
            << QByteArray("<plist><dict><key>MainData</key><array>\n<dict><key>Account1</key><string>A-現金</string>\n"
                          "<key>Date</key><date>tomorrow</date></dict>\n</array></dict></plist>")
            << LedgerError::BadValue << 3;
        QTest::newRow("nested too deep") << QByteArray("<plist><dict><key>Note</key>\n"
                                                       + QByteArray("<array>").repeated(Plist::kMaxDepth))
                                         << LedgerError::TooDeep << 2;
    }

    void unreadableLedgerGivesItsReason()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(LedgerError, code);
        QFETCH(int, line);
        const LedgerFolder folder(m_path);
        writeText(*folder.ledgerFile(QStringLiteral("家用")), bytes);
        const auto loaded = folder.loadLedger(QStringLiteral("家用"), std::nullopt);
        QCOMPARE(loaded.unreadable, code);
        QCOMPARE(loaded.unreadableLine, line);
        QVERIFY(!loaded.unreadableError.isEmpty());
        // Whatever the reason, the bytes set aside must be the original ones, so that the ledger
        // can still be mended by hand.
        QCOMPARE(readBytes(loaded.movedAsideTo), bytes);
    }

    void readableLedgerHasNoError()
    {
        const LedgerFolder folder(m_path);
        QVERIFY(folder.saveLedger(QStringLiteral("家用"), ledgerWithOneRecord()));
        const auto loaded = folder.loadLedger(QStringLiteral("家用"), std::nullopt);
        QCOMPARE(loaded.unreadable, LedgerError::None);
        QVERIFY(loaded.unreadableError.isEmpty());
        QCOMPARE(loaded.unreadableLine, 0);
    }

    // The obstacles are a folder that refuses new files, a folder that is gone, and a directory
    // sitting at the ledger's own path.
    void saveThatCannotWriteGivesTheSystemsReason_data()
    {
        QTest::addColumn<QString>("obstacle");
        QTest::newRow("read-only folder") << QStringLiteral("read-only");
        QTest::newRow("folder removed") << QStringLiteral("removed");
        QTest::newRow("folder where the file goes") << QStringLiteral("folder");
    }

    void saveThatCannotWriteGivesTheSystemsReason()
    {
        QFETCH(QString, obstacle);
        const LedgerFolder folder(m_path);
        const QString name = QStringLiteral("家用");
        // Runs however the test ends, also when QVERIFY or QSKIP returns early. Without the write
        // permission the contents of the folder could not be deleted afterwards.
        const auto restore = qScopeGuard(
            [this] { QFile::setPermissions(m_path, QFile::permissions(m_path) | QFile::WriteOwner); });
        if (obstacle == u"read-only") {
            QVERIFY(QFile::setPermissions(m_path, QFile::ReadOwner | QFile::ExeOwner));
            // Some users, root among them, are not held back by the permission bits; the save
            // would succeed, and the row would prove nothing.
            if (QFileInfo(m_path).isWritable())
                QSKIP("this user may write into read-only folders");
        } else if (obstacle == u"removed") {
            // A save must fail here and not bring the folder back, as it may lie on a drive that
            // is not connected.
            QVERIFY(QDir(m_path).removeRecursively());
        } else {
            QVERIFY(QDir().mkpath(*folder.ledgerFile(name)));
        }

        SaveError failure;
        QVERIFY(!folder.saveLedger(name, ledgerWithOneRecord(), &failure));
        QCOMPARE(failure.kind, SaveError::Kind::CannotWrite);
        QVERIFY(!failure.detail.isEmpty());
        QString error;
        QVERIFY(!folder.saveLedger(name, ledgerWithOneRecord(), &error));
        QCOMPARE(error, failure.detail);

        // In the third case only the ledger's own path is blocked. The folder itself can be
        // written to, so the list would be saved without an error.
        if (obstacle != u"folder") {
            SaveError listFailure;
            QVERIFY(!folder.writeLedgerList({{name, 1, std::nullopt, {}}}, &listFailure));
            QCOMPARE(listFailure.kind, SaveError::Kind::CannotWrite);
            QVERIFY(!listFailure.detail.isEmpty());
        }
    }

    void savedLedgerLoadsBack()
    {
        const LedgerFolder folder(m_path);
        Ledger ledger = ledgerWithNote(QStringLiteral("筆記"));
        ledger.amountFormat1 = 1;
        // A key the program has no field for, here and in each record below, must come back from
        // the file and not be lost on saving.
        ledger.extra.insert(QStringLiteral("x"), qint64(1));
        for (int i = 0; i < 3; ++i) {
            Record record;
            record.setDate(QDateTime(QDate(2026, 3, 1 + i), QTime(4, 0), QTimeZone::utc()));
            record.account1 = QStringLiteral("E-餐飲");
            record.account2 = QStringLiteral("A-現金");
            // Gives 0, 10.5 and 21, so a zero and a fraction are both covered.
            record.amount = 10.5 * i;
            record.note1 = QStringLiteral("第 %1 筆").arg(i);
            record.extra.insert(QStringLiteral("Custom"), i);
            ledger.mainData.append(record);
        }
        QVERIFY(folder.saveLedger(QStringLiteral("家用"), ledger));
        const auto loaded = folder.loadLedger(QStringLiteral("家用"), std::nullopt);
        QCOMPARE(loaded.source, LedgerFolder::LoadResult::Source::File);
        QCOMPARE(loaded.ledger.note, QStringLiteral("筆記"));
        QCOMPARE(loaded.ledger.amountFormat1, 1);
        QCOMPARE(loaded.ledger.extra, ledger.extra);
        // Comparing the written form covers each value the codec stores, including those not
        // checked by name here.
        QCOMPARE(LedgerCodec::toVariant(loaded.ledger), LedgerCodec::toVariant(ledger));
        // The days run from the first of March, 1 + i, so record 2 falls on the third.
        QCOMPARE(loaded.ledger.mainData.at(2).day(), 20260303);
    }

    void streamedRecordsReadLikeWholeOnes_data()
    {
        // Records are read key by key, with shortcuts for the forms writers use. Read as
        // whole dictionaries they must come out the same, whatever form the file takes.
        QTest::addColumn<QByteArray>("record");  // what a record's <dict> holds
        QTest::newRow("as this program writes") << QByteArray(
            "\n\t\t\t<key>Account1</key>\n\t\t\t<string>E-餐飲</string>\n\t\t\t<key>Account2</key>\n\t\t\t"
            "<string>A-現金</string>\n\t\t\t<key>Amount</key>\n\t\t\t<real>80.25</real>\n\t\t\t<key>Color</key>\n"
            "\t\t\t<integer>3</integer>\n\t\t\t<key>Date</key>\n\t\t\t<date>2024-02-29T23:59:59Z</date>\n\t\t\t"
            "<key>Done</key>\n\t\t\t<false/>\n\t\t\t<key>Note1</key>\n\t\t\t<string>午餐</string>\n\t\t\t"
            "<key>PayNum</key>\n\t\t\t<string>AB12345678</string>\n\t\t");
        QTest::newRow("on one line") << QByteArray(
            "<key>Account1</key><string>A-現金</string><key>Amount</key><real>-0.5</real>"
            "<key>Date</key><date>1911-01-01T00:00:00Z</date><key>Lock</key><true/>");
        // The reference &#49; is the digit 1, so the last key is Note1 once more. Both readers
        // must decode keys as well as texts and agree on which of the two values counts.
        QTest::newRow("references and CDATA") << QByteArray(
            "<key>Note1</key><string>早&amp;晚</string><key>Note2</key><string><![CDATA[<b>]]>&#x4E2D;</string>"
            "<key>Note&#49;</key><string>鍵</string>");
        // XML turns a CR LF pair, and a CR standing alone, into a single LF. Both readers have to
        // do so inside the text.
        QTest::newRow("carriage returns") << QByteArray("\r\n<key>Note2</key>\r\n<string>兩行\r\n備註\r</string>\r\n");
        QTest::newRow("comments and wide white space")
            << QByteArray("<!-- a --><key>Note1</key><!-- b --><string>x</string>" + QByteArray(40, ' ')
                          + "<key>Amount</key>" + QByteArray(20, '\t') + "<real>1</real><?pi x?>");
        // The pairs have equal lengths and equal beginnings. The last two are 21 bytes long and
        // differ only in the ninth, so a shortcut that compared just the start, the end or the
        // length would take one text for the other.
        QTest::newRow("texts alike at the start") << QByteArray(
            "<key>Note1</key><string>早餐吃了</string><key>Note2</key><string>早餐吃飽</string>"
            "<key>Account1</key><string>L-信用卡甲</string><key>Account2</key><string>L-信用卡乙</string>"
            "<key>x</key><string>aaaaaaaa1bbbbbbbbbbbb</string><key>y</key><string>aaaaaaaa2bbbbbbbbbbbb</string>");
        // An element closed at once and one with nothing inside must both give an empty text, and
        // an empty key must be kept as a key.
        QTest::newRow("empty texts") << QByteArray(
            "<key>Note1</key><string/><key>Note2</key><string></string><key></key><string/>");
        // These lengths go past what a shortcut for short texts might hold: a key of 32 bytes, a
        // note of 90 and another of 65.
        QTest::newRow("long keys and texts")
            << QByteArray("<key>A key of more than sixteen bytes</key><string>x</string><key>Note1</key><string>"
                          + QByteArray("很長的備註").repeated(6) + "</string><key>Note2</key><string>"
                          + QByteArray(65, 'x') + "</string>");
        // A known key with a value of another kind must be treated alike by both readers, whether
        // it is converted or kept aside.
        QTest::newRow("values of unexpected kinds") << QByteArray(
            "<key>Amount</key><string>12</string><key>Color</key><real>2</real><key>Done</key><string>YES</string>"
            "<key>Date</key><string>today</string><key>x</key><dict><key>y</key><array><true/></array></dict>");
        QTest::newRow("numbers in other forms")
            << QByteArray("<key>Amount</key><integer>-42</integer><key>Color</key><integer>0x10</integer>"
                          "<key>Lock</key><integer>7</integer><key>x</key><real> 1.5E+3 </real>");
        // 9223372036854775808 is one more than a signed 64-bit integer can hold, and
        // 18446744073709551615 is the largest unsigned one.
        QTest::newRow("unsigned numbers") << QByteArray(
            "<key>Amount</key><integer>18446744073709551615</integer><key>Color</key>"
            "<integer>9223372036854775808</integer><key>Done</key><integer>18446744073709551615</integer>");
        QTest::newRow("dates in other forms")
            << QByteArray("<key>Date</key><date>2024-02-29Z</date><key>x</key><date> 2024-02-29T10:00:00Z </date>");
        // The key comes twice with the same day but different times, so a reader that remembered
        // the last day it parsed must still take the time from each value.
        QTest::newRow("one day twice") << QByteArray("<key>Date</key><date>2024-02-29T10:00:00Z</date>"
                                                     "<key>Date</key><date>2024-02-29T16:30:00Z</date>");
        QTest::newRow("attributes and data")
            << QByteArray("<key>Note1</key><string lang=\"zh\">字</string><key>Photo</key><data>\n\t/9j/\n</data>");
    }

    // The same file is read in two ways: record by record through LedgerCodec, and as a whole
    // property list that is converted afterwards. The second way is the measure for the first.
    void streamedRecordsReadLikeWholeOnes()
    {
        QFETCH(QByteArray, record);
        // Twice: the first record far from the end of the file, the second close to it.
        const QByteArray dict = "\n\t\t<dict>" + record + "</dict>";
        const QString path = m_path + QStringLiteral("/記錄.plist");
        writeText(path, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n\t<key>Note</key>"
                        "<string>x</string>\n\t<key>MainData</key>\n\t<array>"
                            + dict + dict + "</array></dict></plist>");
        const LedgerCodec::FileResult streamed = LedgerCodec::readLedgerFile(path);
        QVERIFY2(streamed.ledger, qPrintable(streamed.error));
        const Plist::ReadResult whole = Plist::readFile(path);
        QVERIFY2(whole, qPrintable(whole.error));
        const Ledger expected = LedgerCodec::ledgerFromVariant(*whole.value);
        QCOMPARE(streamed.ledger->mainData.size(), 2);
        QCOMPARE(expected.mainData.size(), 2);
        for (int i = 0; i < 2; ++i) {
            const Record& got = streamed.ledger->mainData.at(i);
            const Record& want = expected.mainData.at(i);
            // An empty text means no difference; otherwise it says where the two differ, which the
            // message then shows.
            const QString difference = plistDifference(LedgerCodec::toVariant(got), LedgerCodec::toVariant(want));
            QVERIFY2(difference.isEmpty(), qPrintable(difference));
            // Each value where it belongs, not only written back alike.
            QCOMPARE(got.extra.keys(), want.extra.keys());
            QCOMPARE(got.day(), want.day());
            QCOMPARE(got.time(), want.time());
            QCOMPARE(got.amount, want.amount);
            QCOMPARE(got.color, want.color);
            QCOMPARE(got.payNum, want.payNum);
            QCOMPARE(got.photo, want.photo);
            QCOMPARE(got.done, want.done);
            QCOMPARE(got.lock, want.lock);
        }
    }

    void accountWithoutStateIsSavedWithIt()
    {
        // Loading turns a missing "State" on; the next save writes it.
        const LedgerFolder folder(m_path);
        const QString path = *folder.ledgerFile(QStringLiteral("家用"));
        // The account has a type and a name but no "State" at all, which is the case the load has
        // to fill in.
        writeText(path, Plist::write(QVariantMap{
                            {QStringLiteral("Accounts"),
                             QVariantList{QVariantMap{{QStringLiteral("Type"), QStringLiteral("A-")},
                                                      {QStringLiteral("Name"), QStringLiteral("現金")}}}}}));
        LedgerDocument document;
        document.setFolder(&folder);
        document.load(QStringLiteral("家用"), std::nullopt);
        // Nothing was edited after the load, and the save must write the file even so.
        QVERIFY(document.save(nullptr));
        const Plist::ReadResult saved = Plist::readFile(path);
        QVERIFY(saved);
        const QVariant state = saved.value->toMap()
                                   .value(QStringLiteral("Accounts"))
                                   .toList()
                                   .value(0)
                                   .toMap()
                                   .value(QStringLiteral("State"));
        const QString difference = plistDifference(state, QVariant(true));
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    // The load succeeds with no records, and saving must not put an empty array in place of the
    // text that stood there.
    void recordsOfAnUnexpectedKindSurvive()
    {
        // "MainData" that is not an array is kept as it was, not read as records.
        const LedgerFolder folder(m_path);
        const QString path = *folder.ledgerFile(QStringLiteral("怪"));
        writeText(path, Plist::write(QVariantMap{{QStringLiteral("MainData"), QStringLiteral("text")}}));
        const auto loaded = folder.loadLedger(QStringLiteral("怪"), std::nullopt);
        QCOMPARE(loaded.source, LedgerFolder::LoadResult::Source::File);
        QVERIFY(loaded.ledger.mainData.isEmpty());
        QVERIFY(folder.saveLedger(QStringLiteral("怪"), loaded.ledger));
        QCOMPARE(Plist::readFile(path).value->toMap().value(QStringLiteral("MainData")),
                 QVariant(QStringLiteral("text")));
    }

    void invoiceList()
    {
        const LedgerFolder folder(m_path);
        // With no file yet the list is simply empty, so callers need no separate check for its
        // existence.
        QVERIFY(folder.loadInvoiceList().entries.isEmpty());
        writeText(folder.invoiceListFile(),
                  Plist::write(QVariantList{QVariantMap{{QStringLiteral("PayNum"), QStringLiteral("12345678")}}}));
        QCOMPARE(folder.loadInvoiceList().entries.at(0).payNum, QStringLiteral("12345678"));
        QCOMPARE(folder.loadInvoiceList().unreadable, LedgerError::None);
        writeText(folder.invoiceListFile(), "garbage");
        // The result is kept in a variable because loading moves the broken file away; a second
        // call would find no file and report nothing.
        const auto broken = folder.loadInvoiceList();
        QVERIFY(broken.entries.isEmpty());
        QCOMPARE(broken.unreadable, LedgerError::Malformed);
        QCOMPARE(broken.unreadableLine, 1);
        QVERIFY(!broken.unreadableError.isEmpty());
        QCOMPARE(readBytes(broken.movedAsideTo), QByteArray("garbage"));
        // A property list, but a dictionary where the list of invoices belongs.
        writeText(folder.invoiceListFile(), Plist::write(QVariantMap{{QStringLiteral("PayNum"), qint64(1)}}));
        const auto wrongKind = folder.loadInvoiceList();
        // Here the text parses and only the kind is wrong, so there is a code of its own and no
        // line. The file is moved aside like a malformed one.
        QCOMPARE(wrongKind.unreadable, LedgerError::NotAnInvoiceList);
        QCOMPARE(wrongKind.unreadableLine, 0);
        QVERIFY(!wrongKind.unreadableError.isEmpty());
        QVERIFY(QFile::exists(wrongKind.movedAsideTo));
    }

    // Invoice numbers another writer stored as integers are read as their digits; an
    // unchanged one is written back as the integer it was, a changed one as text.
    void invoiceNumberStoredAsInteger()
    {
        // Three cases: a number left alone, a number that is changed below, and a value that is no
        // number.
        const QVariantList stored{QVariantMap{{QStringLiteral("PayNum"), qint64(12345678)}},
                                  QVariantMap{{QStringLiteral("PayNum"), qint64(87654321)}},
                                  QVariantMap{{QStringLiteral("PayNum"), true}}};
        QList<InvoiceEntry> entries = LedgerCodec::invoiceListFromVariant(stored);
        QCOMPARE(entries.at(0).payNum, QStringLiteral("12345678"));
        // The digits 1 must not be made out of a boolean; the entry simply has no number.
        QCOMPARE(entries.at(2).payNum, QString());  // no number at all
        entries[1].payNum = QStringLiteral("AB11112222");
        const QVariantList written = LedgerCodec::toVariant(entries);
        // Writing compares with what was read: an untouched entry gives back the stored integer,
        // so the file does not change its form for other programs.
        QCOMPARE(written.at(0).toMap().value(QStringLiteral("PayNum")), QVariant(qint64(12345678)));
        QCOMPARE(written.at(1).toMap().value(QStringLiteral("PayNum")), QVariant(QStringLiteral("AB11112222")));
        // The value that could not be read as a number is written back as it was, not replaced by
        // an empty text.
        QCOMPARE(written.at(2).toMap().value(QStringLiteral("PayNum")), QVariant(true));
    }

    void defaultFolderIsThePerUserDataFolder()
    {
        // The setting holds for the whole process and is not undone. Qt Test runs the slots in the
        // order they are declared, so this test stands last and no other one sees it.
        qputenv("XDG_DATA_HOME", m_dir.filePath(QStringLiteral("data")).toUtf8());
        QCOMPARE(LedgerFolder::defaultPath(), m_dir.filePath(QStringLiteral("data/Kelvaro")));
        // pathFor() only puts the program's folder name behind the chosen one; the path need not
        // exist.
        QCOMPARE(LedgerFolder::pathFor(QStringLiteral("/mnt/Dropbox")), QStringLiteral("/mnt/Dropbox/Kelvaro"));
        // Nothing has made the "data" folder yet, so creating the default folder includes its
        // missing parent, unlike the chosen folder below.
        LedgerFolder(LedgerFolder::defaultPath()).create();
        QVERIFY(QFileInfo(LedgerFolder::defaultPath()).isDir());
        // A chosen folder whose parent is missing is not created.
        const LedgerFolder chosen(LedgerFolder::pathFor(m_dir.filePath(QStringLiteral("gone"))));
        chosen.create();
        QVERIFY(!QFileInfo::exists(chosen.path()));
    }
};

// The tests need no window system, so they can run on a machine without a display.
QTEST_GUILESS_MAIN(TestLedgerFolder)
#include "tst_ledger_folder.moc"
