// The command-line companion writes no ledger of a folder that the program holds.
#include "app/SingleInstance.h"
#include "ledger/folder_claim.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A file that cannot be opened gives empty bytes, so callers can compare or search the result
// without checking first that the file exists.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The file is closed when it leaves scope, so the bytes are on disk before a test starts another
// process on them. A failed check returns from this helper and marks the running test as failed.
void write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

}  // namespace

class TestFolderClaim final : public QObject {
    Q_OBJECT

private slots:
    // The program's lock and the claim are one lock, however the folder is written.
    void sameLockAsTheProgram()
    {
        QTemporaryDir dir;
        {
            // The inner scope is the program's lifetime. Its end releases the lock, which the
            // claim after it needs in order to succeed.
            SingleInstance program(dir.path());
            QVERIFY(program.claim());
            QVERIFY(!FolderClaim(dir.path()).tryClaim());
            QVERIFY(!FolderClaim(dir.path() + QStringLiteral("/./")).tryClaim());
        }
        FolderClaim claim(dir.path());
        QVERIFY(claim.tryClaim());
        // The first claim is still held by this same process, so the lock also keeps out a second
        // object and not just a second process.
        QVERIFY(!FolderClaim(dir.path()).tryClaim());
    }

    void aFolderReachedThroughALinkIsTheSameFolder()
    {
        QTemporaryDir dir;
        const QString real = dir.filePath(QStringLiteral("真的/Kelvaro"));
        QVERIFY(QDir().mkpath(real));
        // The link stands for the parent folder, not for the last one. Resolving just the final
        // part of the path would therefore miss it.
        const QString link = dir.filePath(QStringLiteral("捷徑"));
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("真的")), link));
        {
            SingleInstance program(real);
            QVERIFY(program.claim());
            QVERIFY(!SingleInstance(link + QStringLiteral("/Kelvaro")).claim());
            QVERIFY(!FolderClaim(link + QStringLiteral("/Kelvaro")).tryClaim());
            // Going up from the link and back down through it, with a slash at the end, still has
            // to give the key of the real folder.
            QVERIFY(!FolderClaim(link + QStringLiteral("/../捷徑/Kelvaro/")).tryClaim());
        }
        // A folder not made yet (the first start) resolves through its existing parents.
        QCOMPARE(FolderClaim::key(link + QStringLiteral("/新/Kelvaro")),
                 FolderClaim::key(real + QStringLiteral("/../新/Kelvaro")));
        // The part that does not exist yet must stay in the key. If it were dropped, this path
        // would share a key with a folder above or beside it.
        QVERIFY(FolderClaim::key(link + QStringLiteral("/新/Kelvaro")) != FolderClaim::key(real));
    }

    void importRefusedWhileTheProgramRuns()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("Kelvaro"));
        QVERIFY(QDir().mkpath(folder + QStringLiteral("/家")));
        const QString ledger = folder + QStringLiteral("/家/帳本.plist");
        write(ledger, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict/>\n</plist>\n");
        const QString csv = dir.filePath(QStringLiteral("in.csv"));
        write(csv, "2026/12/01,E-餐飲,A-現金,80,,,\n");
        const QByteArray before = contents(ledger);
        // The same command runs twice, first against the held folder and then after its release.
        // The success of the second run shows that the lock, not the input, caused the refusal.
        const auto run = [&] {
            QProcess cli;
            cli.start(QStringLiteral(KELVARO_CLI), {QStringLiteral("import"), ledger, csv, QStringLiteral("--write")});
            cli.waitForFinished(30000);
            return std::pair(cli.exitCode(), QString::fromUtf8(cli.readAllStandardError()));
        };
        {
            // The program holds the folder above the ledger's own.
            SingleInstance program(folder);
            QVERIFY(program.claim());
            const auto [code, error] = run();
            QCOMPARE(code, 2);
            QVERIFY2(error.contains(QStringLiteral("close it first")), qPrintable(error));
            // Compared byte for byte, so even a rewrite with the same meaning would count as a
            // write.
            QCOMPARE(contents(ledger), before);
        }
        const auto [code, error] = run();
        QVERIFY2(code == 0, qPrintable(error));
        QVERIFY(contents(ledger).contains("E-餐飲"));
    }

    void dueWriteRefusedWhileTheProgramRuns()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("Kelvaro"));
        QVERIFY(QDir().mkpath(folder));
        const QString ledger = folder + QStringLiteral("/帳本.plist");
        write(ledger, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
                      "<key>Accounts</key><array>"
                      "<dict><key>Type</key><string>E-</string><key>Name</key><string>房租</string></dict>"
                      "<dict><key>Type</key><string>A-</string><key>Name</key><string>銀行</string></dict></array>\n"
                      "<key>Schedules</key><array><dict><key>ID</key><string>rent</string>"
                      "<key>Account1</key><string>E-房租</string><key>Account2</key><string>A-銀行</string>"
                      "<key>Amount</key><real>18000</real><key>Start</key><date>2026-11-05T04:00:00Z</date>"
                      "<key>AutoAdd</key><true/></dict></array>\n</dict>\n</plist>\n");
        const QByteArray before = contents(ledger);
        const auto run = [&] {
            QProcess cli;
            // The date is passed in, so the number of occurrences due does not depend on the day
            // the test runs.
            cli.start(QStringLiteral(KELVARO_CLI), {QStringLiteral("due"), ledger, QStringLiteral("--today"),
                                                    QStringLiteral("2026-12-18"), QStringLiteral("--write")});
            cli.waitForFinished(30000);
            return std::pair(cli.exitCode(), QString::fromUtf8(cli.readAllStandardError()));
        };
        {
            SingleInstance program(folder);
            QVERIFY(program.claim());
            const auto [code, error] = run();
            QCOMPARE(code, 2);
            QVERIFY2(error.contains(QStringLiteral("close it first")), qPrintable(error));
            QCOMPARE(contents(ledger), before);
        }
        const auto [code, error] = run();
        QVERIFY2(code == 0, qPrintable(error));
        // The two occurrences to 18 December beside the schedule itself.
        QCOMPARE(contents(ledger).count("<string>E-房租</string>"), 2 + 1);
    }
};

// No window is shown here, so an application object without a GUI is enough.
QTEST_GUILESS_MAIN(TestFolderClaim)
#include "tst_folder_claim.moc"
