// kelvaro-cli on an encrypted ledger: the password from a file descriptor, a wrong one,
// none at all, a write that keeps the encryption, and decrypt.
#include "ledger/LedgerKey.h"
#include "ledger/backups.h"
#include "ledger/encrypted_file.h"
#include "ledger/ledger_codec.h"
#include "ledger/ledger_folder.h"
#include "support/ledger_builder.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Not ASCII, so the tests also need the bytes read from the descriptor to be taken as UTF-8, or
// the key would not match.
const QString kPassword = QStringLiteral("家用密碼");
const QString kCash = QStringLiteral("A-現金");
const QString kFood = QStringLiteral("E-餐飲");

// A code of -1 stands for a run that did not start, did not finish in time or crashed, so it
// cannot be mistaken for success (0) or for a refusal (2).
struct Run {
    int code = -1;
    QByteArray out;
    QByteArray err;
};

// Runs the command line with `input` on its standard input and no controlling terminal.
Run cli(const QStringList& arguments, const QByteArray& input = {})
{
    QProcess process;
    // Runs in the child before the program starts. A new session has no terminal to ask on, so the
    // "no terminal" row fails at once instead of waiting for someone to type.
    process.setChildProcessModifier([] { ::setsid(); });
    process.start(QStringLiteral(KELVARO_CLI), arguments);
    process.write(input);
    // Ends the program's standard input. The row without a line break needs this, as nothing else
    // marks the end of the password.
    process.closeWriteChannel();
    // After a minute the default Run is returned, and the QProcess destructor kills a child that
    // is still running.
    if (!process.waitForFinished(60000))
        return {};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, process.readAllStandardOutput(),
            process.readAllStandardError()};
}

QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Keeps only the permission bits, so a regular file's 0100600 gives 0600. Returns -1 when the path
// cannot be examined.
int modeOf(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

// A folder with one encrypted ledger of three records and an encrypted backup of it.
struct Fixture {
    // The order of the members matters: folder is built from dir, and file from folder. The
    // temporary folder is removed along with the fixture.
    QTemporaryDir dir;
    LedgerFolder folder{dir.filePath(QStringLiteral("Kelvaro"))};
    QString file = folder.path() + QStringLiteral("/家用.plist");

    Fixture()
    {
        QDir().mkpath(folder.path());
        Ledger ledger;
        ledger.accounts = {makeAccount(kCash), makeAccount(kFood)};
        ledger.mainData = {makeRecord(noon(2026, 12, 1), kFood, kCash, 80),
                           makeRecord(noon(2026, 12, 2), kFood, kCash, 20),
                           makeRecord(noon(2026, 12, 3), kFood, kCash, 150)};
        const std::shared_ptr<const LedgerKey> key = LedgerKey::derive(kPassword, LedgerKey::newParams());
        LedgerCodec::writeLedgerFile(file, ledger, key.get(), nullptr);
        // The ledger is written again after keep(), so there is both a ledger and a backup whether
        // keep() copies the file or moves it. Both are encrypted with the same key.
        Backups::keep(folder.path(), QStringLiteral("家用"), file, QDateTime(QDate(2026, 12, 4), QTime(9, 0)));
        LedgerCodec::writeLedgerFile(file, ledger, key.get(), nullptr);
    }
    // Looks the backup up again at each call. constFirst() needs a list that is not empty, which
    // the constructor's keep() provides.
    QString backup() const { return Backups::list(folder.path(), QStringLiteral("家用")).constFirst().path; }
};

// Output that is not JSON, or has no numeric "records", gives -1, which no real count can equal.
qint64 recordsIn(const QByteArray& json)
{
    return QJsonDocument::fromJson(json).object().value(QStringLiteral("records")).toInteger(-1);
}

}  // namespace

class TestCliEncrypted final : public QObject {
    Q_OBJECT

private slots:
    void thePasswordComesFromADescriptor_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::newRow("line") << (kPassword.toUtf8() + '\n');
        QTest::newRow("no line break") << kPassword.toUtf8();
        // The password ends at the first line break, the carriage return before it is dropped, and
        // what follows is ignored: "家用密碼\r\nmore" gives 家用密碼.
        QTest::newRow("carriage return") << (kPassword.toUtf8() + "\r\nmore");
    }
    void thePasswordComesFromADescriptor()
    {
        QFETCH(QByteArray, input);
        Fixture f;
        // Descriptor 0 is the standard input that cli() fills.
        const Run run = cli({QStringLiteral("info"), f.file, QStringLiteral("--password-fd"), QStringLiteral("0")},
                            input);
        QVERIFY2(run.code == 0, run.err.constData());
        QCOMPARE(recordsIn(run.out), 3);
    }

    void aWrongOrMissingPasswordIsRefused_data()
    {
        QTest::addColumn<QStringList>("extra");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("says");
        QTest::newRow("wrong password") << QStringList{QStringLiteral("--password-fd"), QStringLiteral("0")}
                                        << QByteArray("guess\n") << QByteArray("another password");
        // With neither the option nor a terminal, the error has to name the option that would
        // help.
        QTest::newRow("no terminal") << QStringList{} << QByteArray() << QByteArray("--password-fd N");
        QTest::newRow("bad descriptor") << QStringList{QStringLiteral("--password-fd"), QStringLiteral("x")}
                                        << QByteArray() << QByteArray("--password-fd needs");
    }
    void aWrongOrMissingPasswordIsRefused()
    {
        QFETCH(QStringList, extra);
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, says);
        Fixture f;
        const QByteArray before = contentsOf(f.file);
        // Tries a command that only reads and one that rewrites the file, since both must fail
        // before any output or change.
        for (const QString& command : {QStringLiteral("info"), QStringLiteral("decrypt")}) {
            const Run run = cli(QStringList{command, f.file} + extra, input);
            QCOMPARE(run.code, 2);  // kelvaro-cli's failure
            QVERIFY2(run.err.contains(says), run.err.constData());
            // The error goes to standard error alone, so a caller that reads JSON from standard
            // output gets nothing.
            QVERIFY(run.out.isEmpty());
        }
        QCOMPARE(contentsOf(f.file), before);
    }

    void aWriteKeepsTheLedgerEncrypted()
    {
        Fixture f;
        const Run run = cli({QStringLiteral("delete-by-date"), f.file, QStringLiteral("--choice"), QStringLiteral("0"),
                             QStringLiteral("--date1"), QStringLiteral("2026-12-02"), QStringLiteral("--write"),
                             QStringLiteral("--password-fd"), QStringLiteral("0")},
                            kPassword.toUtf8());
        QVERIFY2(run.code == 0, run.err.constData());
        // Checked on the file itself, as the count read below would be right for a plain file too.
        QVERIFY(EncryptedFile::isEncryptedFile(f.file));
        const Run info = cli({QStringLiteral("info"), f.file, QStringLiteral("--password-fd"), QStringLiteral("0")},
                             kPassword.toUtf8());
        // The records lie on three different days, so 2 left of 3 means that just the one of 2
        // December is gone.
        QCOMPARE(recordsIn(info.out), 2);
    }

    void decryptWritesTheLedgerAndItsBackupsBack()
    {
        Fixture f;
        // Without this the check for plain backups further down could pass with nothing having
        // been decrypted.
        QVERIFY(EncryptedFile::isEncryptedFile(f.backup()));
        const Run run = cli({QStringLiteral("decrypt"), f.file, QStringLiteral("--password-fd"), QStringLiteral("0")},
                            kPassword.toUtf8());
        QVERIFY2(run.code == 0, run.err.constData());
        QCOMPARE(recordsIn(run.out), 3);
        QVERIFY(contentsOf(f.file).startsWith("<?xml"));
        // The plain ledger can be read and written by its owner only.
        QCOMPARE(modeOf(f.file), 0600);
        for (const Backups::Entry& backup : Backups::list(f.folder.path(), QStringLiteral("家用")))
            QVERIFY(contentsOf(backup.path).startsWith("<?xml"));
        // Now plain, it needs no password, and decrypting again is refused.
        QCOMPARE(recordsIn(cli({QStringLiteral("info"), f.file}).out), 3);
        // No password is given here, so the refusal must come from the file being plain and not
        // from a missing password.
        const Run again = cli({QStringLiteral("decrypt"), f.file});
        QCOMPARE(again.code, 2);
        QVERIFY(again.err.contains("is not encrypted"));
    }
};

// A QCoreApplication is enough to run processes, so this test needs no display.
QTEST_GUILESS_MAIN(TestCliEncrypted)
#include "tst_cli_encrypted.moc"
