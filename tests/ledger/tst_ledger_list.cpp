/*
 * Runs the rules for ledger names, new, copied and renamed ledgers, and missing files against real
 * files in a temporary directory. Before a test or data row starts, init() points m_path at an
 * empty folder. File tests then put known bytes there, usually pair a LedgerFolder on that path
 * with an in-memory list, and call the operation under test. Afterwards they compare the outcome,
 * the list and the bytes on disk, because a refused operation has to leave both list and files as
 * they were. Names with Chinese text, accents and mixed case are used so that length, Unicode form
 * and case rules are exercised.
 */
#include "ledger/backups.h"
#include "ledger/ledger_folder.h"
#include "ledger/ledger_list.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using Problem = LedgerFolder::NameProblem;
using Refusal = LedgerList::Outcome::Refusal;

namespace {

// Returns void because QVERIFY leaves its function with a plain return. A failed open therefore
// ends only this helper: the failure is recorded, but the calling test goes on.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    // Everything before the last slash is the parent, so "x/舊資料/2019.plist" makes "x/舊資料". This
    // lets tests write into sub-folders and backup folders that do not exist yet.
    QDir().mkpath(path.section(u'/', 0, -2));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A file that cannot be opened reads as empty, the same as an empty file. The comparisons here
// expect non-empty bytes, so a missing file still fails them.
QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Folds an entry into text such as "家用:40", so one QCOMPARE covers order, names and counts and
// prints readable differences. The other fields of an entry are not compared.
QStringList names(const QList<LedgerListEntry>& list)
{
    QStringList result;
    for (const LedgerListEntry& entry : list)
        result.append(QStringLiteral("%1:%2").arg(entry.name).arg(entry.count));
    return result;
}

// A ledger file with a key this program does not know: a copy must keep it.
const QByteArray kLedgerBytes = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                                "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                                "<plist version=\"1.0\">\n<dict>\n\t<key>Note</key>\n\t<string>家用</string>\n"
                                "\t<key>Future Key</key>\n\t<integer>7</integer>\n</dict>\n</plist>\n";

}  // namespace

class TestLedgerList final : public QObject {
    Q_OBJECT

private:
    // One directory serves the whole run and is deleted with the test object, so separation
    // between tests comes from the sub-folder chosen in init().
    QTemporaryDir m_dir;
    QString m_path;

    // A slash in the name is kept, so "舊資料/2019" leads to a file in a sub-folder of m_path.
    QString file(const QString& name) const { return m_path + u'/' + name + QStringLiteral(".plist"); }

private slots:
    // Qt Test calls this before each test function, and again for each data row.
    void init()
    {
        // The folder is called after the function and the row, for example "rename-reserved". A
        // test without rows has no data tag, which gives an empty second part.
        m_path = m_dir.filePath(QStringLiteral("%1-%2").arg(QString::fromUtf8(QTest::currentTestFunction()),
                                                            QString::fromUtf8(QTest::currentDataTag())));
        // Clearing before creating means that files left under the same function and row name
        // cannot influence the result.
        QDir(m_path).removeRecursively();
        QDir().mkpath(m_path);
    }

    // The expected problem travels as an int, so the enum needs no meta type registration to be a
    // column.
    void givenNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("problem");
        QTest::newRow("plain") << QStringLiteral("家用帳本") << int(Problem::None);
        QTest::newRow("dots and spaces inside") << QStringLiteral("2026 年.v2 帳") << int(Problem::None);
        QTest::newRow("slash") << QStringLiteral("舊資料/2019") << int(Problem::Separator);
        QTest::newRow("backslash") << QStringLiteral("舊資料\\2019") << int(Problem::Separator);
        QTest::newRow("leading dot") << QStringLiteral(".隱藏") << int(Problem::LeadingDot);
        // As a new name, ".." is reported for its leading dot and not as OutsideFolder, which
        // fixes the order in which the two problems win.
        QTest::newRow("parent") << QStringLiteral("..") << int(Problem::LeadingDot);
        QTest::newRow("line break") << QStringLiteral("家用\n帳本") << int(Problem::ControlCharacter);
        QTest::newRow("tab") << QStringLiteral("家用\t") << int(Problem::ControlCharacter);
        // U+2028 is a separator and not a control character in Unicode's categories, so a test for
        // control characters alone would let this line break through.
        QTest::newRow("line separator") << QStringLiteral("家用\u2028帳本") << int(Problem::ControlCharacter);
        QTest::newRow("nul") << QStringLiteral("家用") + QChar(0) << int(Problem::ControlCharacter);
        QTest::newRow("only spaces") << QStringLiteral("   ") << int(Problem::Empty);
        QTest::newRow("empty") << QString() << int(Problem::Empty);
        QTest::newRow("the ledger list") << QStringLiteral("database") << int(Problem::Reserved);
        // These 90 characters take 270 bytes in UTF-8, beyond the 255 bytes that common file
        // systems allow for a file name. A rule counting characters against 255 would miss it.
        QTest::newRow("too long") << QString(90, u'帳') << int(Problem::TooLong);
    }

    void givenNames()
    {
        QFETCH(QString, name);
        QFETCH(int, problem);
        const LedgerFolder folder(m_path);
        // NameUse::New applies the strict rules for names about to be created; the next test
        // leaves the argument out and gets milder ones.
        QCOMPARE(int(folder.checkName(name, LedgerFolder::NameUse::New)), problem);
    }

    void namesInTheListKeepTheirRules()
    {
        // Files found in sub-folders stay listed and readable.
        const LedgerFolder folder(m_path);
        // The same name is refused with Separator when it is checked as a new one.
        QCOMPARE(folder.checkName(QStringLiteral("舊資料/2019")), Problem::None);
        // Sub-folders are accepted, but a path that climbs out of the ledger folder is still
        // refused.
        QCOMPARE(folder.checkName(QStringLiteral("../外面")), Problem::OutsideFolder);
    }

    void sameName_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("same");
        QTest::newRow("equal") << QStringLiteral("家用") << QStringLiteral("家用") << true;
        QTest::newRow("case") << QStringLiteral("Home") << QStringLiteral("hOME") << true;
        // U+00E9 and "e" followed by U+0301 are canonically equivalent, so names must be
        // normalized before they are compared; folding case alone would call them different.
        QTest::newRow("composed and decomposed") << QStringLiteral("Caf\u00e9") << QStringLiteral("Cafe\u0301") << true;
        QTest::newRow("case and form") << QStringLiteral("CAF\u00c9") << QStringLiteral("cafe\u0301") << true;
        // Full width A equals A only under compatibility normalization. Using that form in
        // sameName() would merge names that have to stay distinct.
        QTest::newRow("full width is another name") << QStringLiteral("A") << QStringLiteral("\uff21") << false;
        QTest::newRow("different") << QStringLiteral("家用") << QStringLiteral("家用1") << false;
    }

    void sameName()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, same);
        QCOMPARE(LedgerFolder::sameName(a, b), same);
    }

    // Both the list and the folder block a number. 新帳本 is listed and 新帳本2 exists on disk, so three
    // calls give 1, then 3 because 2 is occupied, then 4.
    void newLedgersTakeTheSmallestFreeNumber()
    {
        const LedgerFolder folder(m_path);
        QList<LedgerListEntry> list{{QStringLiteral("新帳本"), 0, std::nullopt, {}}};
        // A file that came in after the list was read is not taken over either.
        writeBytes(file(QStringLiteral("新帳本2")), kLedgerBytes);
        QStringList given;
        for (int i = 0; i < 3; ++i) {
            // Each call also appends its entry to the list, which is how the next call knows that
            // the number is used.
            const LedgerList::Outcome outcome = LedgerList::addNew(list, folder);
            QVERIFY(outcome.changed);
            given.append(outcome.name);
        }
        QCOMPARE(given, (QStringList{QStringLiteral("新帳本1"), QStringLiteral("新帳本3"), QStringLiteral("新帳本4")}));
        QCOMPARE(names(list), (QStringList{QStringLiteral("新帳本:0"), QStringLiteral("新帳本1:0"),
                                           QStringLiteral("新帳本3:0"), QStringLiteral("新帳本4:0")}));
        // Adding a ledger touches only the list; no file appears for the new name.
        QVERIFY(!QFile::exists(file(QStringLiteral("新帳本1"))));
        QCOMPARE(readBytes(file(QStringLiteral("新帳本2"))), kLedgerBytes);
    }

    void copiesKeepEveryKeyAndTheCount()
    {
        const LedgerFolder folder(m_path);
        QList<LedgerListEntry> list{{QStringLiteral("家用"), 40, std::nullopt, {}},
                                    {QStringLiteral("新帳本"), 0, std::nullopt, {}}};
        writeBytes(file(QStringLiteral("家用")), kLedgerBytes);
        // The last argument is an index into the list. Copies go to the end, so 0 and 1 still mean
        // the same ledgers after earlier copies.
        QCOMPARE(LedgerList::copy(list, folder, 0).name, QStringLiteral("家用 拷貝1"));
        QCOMPARE(LedgerList::copy(list, folder, 0).name, QStringLiteral("家用 拷貝2"));
        // Comparing bytes and not parsed values catches a copy made by reading and rewriting the
        // ledger, which could lose the unknown key or change the layout.
        QCOMPARE(readBytes(file(QStringLiteral("家用 拷貝1"))), kLedgerBytes);
        QCOMPARE(readBytes(file(QStringLiteral("家用 拷貝2"))), kLedgerBytes);
        // A ledger without a file gives a copy without one.
        QVERIFY(LedgerList::copy(list, folder, 1).changed);
        QVERIFY(!QFile::exists(file(QStringLiteral("新帳本 拷貝1"))));
        // A copy carries its source's count, 40 here, and stands after the existing entries
        // instead of next to its source.
        QCOMPARE(names(list),
                 (QStringList{QStringLiteral("家用:40"), QStringLiteral("新帳本:0"), QStringLiteral("家用 拷貝1:40"),
                              QStringLiteral("家用 拷貝2:40"), QStringLiteral("新帳本 拷貝1:0")}));
    }

    void copiesThatCannotBeMadeChangeNothing()
    {
        const LedgerFolder folder(m_path);
        QList<LedgerListEntry> list{{QStringLiteral("舊資料/2019"), 3, std::nullopt, {}},
                                    {QString(80, u'帳'), 2, std::nullopt, {}}};
        // The source file really exists, so the refusal below comes from the name and not from a
        // missing file.
        writeBytes(file(QStringLiteral("舊資料/2019")), kLedgerBytes);
        const QList<LedgerListEntry> before = list;
        const LedgerList::Outcome inFolder = LedgerList::copy(list, folder, 0);
        QCOMPARE(inFolder.refusal, Refusal::BadName);
        // The source may keep its slash as a listed name, but the copy's name is a new one and
        // falls under the strict rules.
        QCOMPARE(inFolder.problem, Problem::Separator);
        const LedgerList::Outcome tooLong = LedgerList::copy(list, folder, 1);
        // The source name takes 80 times 3, or 240 bytes in UTF-8. The suffix " 拷貝1" adds 8, so
        // the copy's name would need 248.
        QCOMPARE(tooLong.problem, Problem::TooLong);
        QCOMPARE(names(list), names(before));
        QVERIFY(!QFile::exists(file(QStringLiteral("舊資料/2019 拷貝1"))));
    }

    // Rows are judged against the fixture in rename(), where "home" is the ledger being renamed.
    void rename_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("refusal");
        QTest::addColumn<QString>("name");  // given, or refused
        QTest::newRow("plain") << QStringLiteral("日常") << int(Refusal::None) << QStringLiteral("日常");
        // A slash is replaced, whereas the backslash in a later row is refused.
        QTest::newRow("slash becomes dash")
            << QStringLiteral("2026/家用") << int(Refusal::None) << QStringLiteral("2026-家用");
        QTest::newRow("spaces around dropped")
            << QStringLiteral("  日常 ") << int(Refusal::None) << QStringLiteral("日常");
        // "HOME" counts as the same name as "home", so the checks for listed names and existing
        // files must leave out the ledger being renamed.
        QTest::newRow("only its case") << QStringLiteral("HOME") << int(Refusal::None) << QStringLiteral("HOME");
        QTest::newRow("listed") << QStringLiteral("Work") << int(Refusal::Listed) << QStringLiteral("Work");
        QTest::newRow("listed, other case") << QStringLiteral("wORK") << int(Refusal::Listed) << QStringLiteral("wORK");
        // A refused name comes back as it was typed, still decomposed, and not in the spelling of
        // the entry it collided with.
        QTest::newRow("listed, other form")
            << QStringLiteral("Cafe\u0301") << int(Refusal::Listed) << QStringLiteral("Cafe\u0301");
        QTest::newRow("listed without a file")
            << QStringLiteral("新帳本") << int(Refusal::Listed) << QStringLiteral("新帳本");
        QTest::newRow("a file not listed")
            << QStringLiteral("Stray") << int(Refusal::FileExists) << QStringLiteral("Stray");
        // The file is called "stray", so this must be refused even on a case-sensitive file
        // system, where opening "STRAY.plist" would find nothing.
        QTest::newRow("that file, other case")
            << QStringLiteral("STRAY") << int(Refusal::FileExists) << QStringLiteral("STRAY");
        QTest::newRow("backslash") << QStringLiteral("a\\b") << int(Refusal::BadName) << QStringLiteral("a\\b");
        QTest::newRow("leading dot") << QStringLiteral(".home") << int(Refusal::BadName) << QStringLiteral(".home");
        QTest::newRow("reserved") << QStringLiteral("PayNum") << int(Refusal::BadName) << QStringLiteral("PayNum");
    }

    void rename()
    {
        QFETCH(QString, text);
        QFETCH(int, refusal);
        QFETCH(QString, name);
        const LedgerFolder folder(m_path);
        QList<LedgerListEntry> list{{QStringLiteral("home"), 5, std::nullopt, {}},
                                    {QStringLiteral("Work"), 1, std::nullopt, {}},
                                    {QStringLiteral("Caf\u00e9"), 0, std::nullopt, {}},
                                    {QStringLiteral("新帳本"), 0, std::nullopt, {}}};
        writeBytes(file(QStringLiteral("home")), kLedgerBytes);
        writeBytes(file(QStringLiteral("Work")), "work");
        writeBytes(file(QStringLiteral("stray")), "stray");
        // The backup is filed under the old name, so that the rename has something to carry along.
        writeBytes(Backups::folderFor(m_path, QStringLiteral("home")) + QStringLiteral("/20261201-101500.plist.bak"),
                   "backup");
        const QList<LedgerListEntry> before = list;

        const LedgerList::Outcome outcome = LedgerList::rename(list, folder, 0, text);
        QCOMPARE(int(outcome.refusal), refusal);
        QCOMPARE(outcome.name, name);
        QCOMPARE(outcome.changed, refusal == int(Refusal::None));
        if (outcome.changed) {
            QCOMPARE(list.at(0).name, name);
            // Listing the folder shows the stored spelling. On a case-insensitive file system an
            // exists() check for "HOME.plist" would pass even if the file were still called
            // "home.plist".
            QStringList files = QDir(m_path).entryList({QStringLiteral("*.plist")});
            QStringList expected{name + QStringLiteral(".plist"), QStringLiteral("stray.plist"),
                                 QStringLiteral("Work.plist")};
            // Both lists are sorted the same way, because QDir's own order need not match the
            // order of the expected names.
            files.sort();
            expected.sort();
            QCOMPARE(files, expected);
            QCOMPARE(readBytes(file(name)), kLedgerBytes);
            // Backups must be found under the new name, or a renamed ledger would lose its
            // history.
            QCOMPARE(Backups::list(m_path, name).size(), 1);
        } else {
            QCOMPARE(names(list), names(before));
            QCOMPARE(readBytes(file(QStringLiteral("home"))), kLedgerBytes);
        }
        // Bystander files keep their bytes whether the rename succeeded or was refused.
        QCOMPARE(readBytes(file(QStringLiteral("stray"))), QByteArray("stray"));
        QCOMPARE(readBytes(file(QStringLiteral("Work"))), QByteArray("work"));
    }

    void renameToTheSameNameOrNothingChangesNothing()
    {
        const LedgerFolder folder(m_path);
        QList<LedgerListEntry> list{{QStringLiteral("家用"), 5, std::nullopt, {}}};
        // Blanks are trimmed to nothing, so the three texts all mean "leave it". Refusal::None
        // therefore does not prove that something changed; callers have to look at changed.
        for (const QString& text : {QString(), QStringLiteral("家用"), QStringLiteral("  ")}) {
            const LedgerList::Outcome outcome = LedgerList::rename(list, folder, 0, text);
            QCOMPARE(outcome.refusal, Refusal::None);
            QVERIFY(!outcome.changed);
        }
        QCOMPARE(list.at(0).name, QStringLiteral("家用"));
    }

    void renamedLedgerWithoutAFileIsOnlyRenamed()
    {
        const LedgerFolder folder(m_path);
        QList<LedgerListEntry> list{{QStringLiteral("新帳本"), 0, std::nullopt, {}}};
        QVERIFY(LedgerList::rename(list, folder, 0, QStringLiteral("旅行")).changed);
        QCOMPARE(list.at(0).name, QStringLiteral("旅行"));
        // The rename must not create an empty ledger file where there was none.
        QVERIFY(QDir(m_path).entryList(QDir::Files).isEmpty());
    }

    // A ledger counts as missing when it has no file but something shows it once had content: a
    // count above zero, or a backup.
    void missingFiles_data()
    {
        QTest::addColumn<qint64>("count");
        QTest::addColumn<bool>("hasFile");
        QTest::addColumn<bool>("hasBackup");
        QTest::addColumn<bool>("missing");
        QTest::newRow("never saved") << qint64(0) << false << false << false;
        QTest::newRow("on disk") << qint64(4) << true << false << false;
        QTest::newRow("records, no file") << qint64(4) << false << false << true;
        // A count of 0 alone looks like a ledger that was never saved; the backup is what tells
        // the two apart.
        QTest::newRow("no records, backups") << qint64(0) << false << true << true;
    }

    void missingFiles()
    {
        QFETCH(qint64, count);
        QFETCH(bool, hasFile);
        QFETCH(bool, hasBackup);
        QFETCH(bool, missing);
        const LedgerFolder folder(m_path);
        if (hasFile)
            writeBytes(file(QStringLiteral("家用")), kLedgerBytes);
        if (hasBackup)
            writeBytes(Backups::folderFor(m_path, QStringLiteral("家用"))
                           + QStringLiteral("/20261201-101500.plist.bak"),
                       kLedgerBytes);
        QCOMPARE(LedgerList::fileIsMissing(folder, {QStringLiteral("家用"), count, std::nullopt, {}}), missing);
    }

    // Copy and rename fail when the target exists, leaving both files whole. Erasing a file that
    // is already gone is also reported as a failure.
    void fileOperationsNeverWriteOverAFile()
    {
        const LedgerFolder folder(m_path);
        writeBytes(file(QStringLiteral("甲")), "甲");
        writeBytes(file(QStringLiteral("乙")), "乙");
        QString error;
        QVERIFY(!folder.copyLedgerFile(QStringLiteral("甲"), QStringLiteral("乙"), &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!folder.renameLedgerFile(QStringLiteral("甲"), QStringLiteral("乙"), &error));
        QCOMPARE(readBytes(file(QStringLiteral("甲"))), QByteArray("甲"));
        QCOMPARE(readBytes(file(QStringLiteral("乙"))), QByteArray("乙"));
        QVERIFY(folder.eraseLedgerFile(QStringLiteral("甲"), &error));
        QVERIFY(!QFile::exists(file(QStringLiteral("甲"))));
        QVERIFY(!folder.eraseLedgerFile(QStringLiteral("甲"), &error));
    }
};

// The guiless main creates only a core application, so no display is needed. The moc output is
// included below because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestLedgerList)
#include "tst_ledger_list.moc"
