// Every file the program writes with the user's books or secrets is its owner's alone,
// whatever the umask.
#include "ledger/LedgerDocument.h"
#include "ledger/backups.h"
#include "ledger/ledger_folder.h"
#include "ledger/private_files.h"
#include "online/invoice_list.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

int modeOf(const QString& path)
{
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? int(status.st_mode & 07777) : -1;
}

void setMode(const QString& path, int mode)
{
    QVERIFY(::chmod(QFile::encodeName(path).constData(), mode_t(mode)) == 0);
}

Ledger ledgerWithNote(const QString& note)
{
    Ledger ledger;
    ledger.note = note;
    return ledger;
}

const QDateTime kNow(QDate(2026, 12, 18), QTime(10, 30));

}  // namespace

class TestPrivateFiles final : public QObject {
    Q_OBJECT

private:
    mode_t m_umask = 0;
    QTemporaryDir m_dir;
    QString m_path;

private slots:
    void initTestCase()
    {
        // The widest umask: nothing taken away unless the program takes it.
        m_umask = ::umask(0);
    }
    void cleanupTestCase() { ::umask(m_umask); }

    void init()
    {
        m_path = m_dir.filePath(QString::fromUtf8(QTest::currentTestFunction()) + u'-'
                                + QString::fromUtf8(QTest::currentDataTag()));
        QVERIFY(QDir().mkpath(m_path));
    }

    void everyFileOfTheFolderIsCreatedPrivate()
    {
        // The folder and those above it that the program makes, the ledger list, the
        // sample, a ledger, its backups, a conflict copy, a copy and the invoice list.
        const QString path = m_path + QStringLiteral("/new/Kelvaro");
        const LedgerFolder folder(path);
        folder.create();
        QCOMPARE(modeOf(path), -1);  // a chosen folder whose parent is missing is not made
        QVERIFY(PrivateFiles::makeFolder(path));
        QCOMPARE(modeOf(m_path + QStringLiteral("/new")), 0700);
        QCOMPARE(modeOf(path), 0700);
        folder.setUpLedgerList(QByteArray("<plist version=\"1.0\"><dict/></plist>"));
        QCOMPARE(modeOf(folder.ledgerListFile()), 0600);
        QCOMPARE(modeOf(*folder.ledgerFile(QStringLiteral("Sample"))), 0600);

        LedgerFolder::SaveOptions options;
        options.now = kNow;
        const QString name = QStringLiteral("家用");
        QVERIFY(folder.saveLedger(name, ledgerWithNote(QStringLiteral("一")), options).saved);
        QVERIFY(folder.saveLedger(name, ledgerWithNote(QStringLiteral("二")), options).saved);
        QCOMPARE(modeOf(*folder.ledgerFile(name)), 0600);
        QCOMPARE(modeOf(path + u'/' + Backups::FolderName), 0700);
        QCOMPARE(modeOf(Backups::folderFor(path, name)), 0700);
        QCOMPARE(modeOf(Backups::list(path, name).constFirst().path), 0600);

        LedgerDocument document;
        document.setFolder(&folder);
        document.load(name, std::nullopt);
        QVERIFY(document.saveAs(QStringLiteral("家用 (衝突 2026-12-18 1030)"), nullptr));
        QCOMPARE(modeOf(*folder.ledgerFile(QStringLiteral("家用 (衝突 2026-12-18 1030)"))), 0600);

        QVERIFY(folder.copyLedgerFile(name, QStringLiteral("家用 拷貝1")));
        QCOMPARE(modeOf(*folder.ledgerFile(QStringLiteral("家用 拷貝1"))), 0600);
        QVERIFY(InvoiceList::save(folder.invoiceListFile(), {}));
        QCOMPARE(modeOf(folder.invoiceListFile()), 0600);
    }

    void aSharedFileIsNarrowedOnceWithItsBackups_data()
    {
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("after");
        QTest::newRow("readable by all") << 0644 << 0600;
        QTest::newRow("writable by the group") << 0660 << 0600;
        QTest::newRow("owner only stays") << 0600 << 0600;
        QTest::newRow("owner's own choice stays") << 0700 << 0700;
    }

    void aSharedFileIsNarrowedOnceWithItsBackups()
    {
        QFETCH(int, before);
        QFETCH(int, after);
        const LedgerFolder folder(m_path);
        const QString name = QStringLiteral("家用");
        LedgerFolder::SaveOptions options;
        options.now = kNow;
        QVERIFY(folder.saveLedger(name, ledgerWithNote(QStringLiteral("一")), options).saved);
        QVERIFY(folder.saveLedger(name, ledgerWithNote(QStringLiteral("二")), options).saved);
        const QString file = *folder.ledgerFile(name);
        // As an earlier version left them.
        setMode(file, before);
        const QString olderBackup = Backups::list(m_path, name).constFirst().path;
        setMode(olderBackup, 0644);
        setMode(Backups::folderFor(m_path, name), 0755);

        LedgerDocument document;
        document.setFolder(&folder);
        document.load(name, std::nullopt);
        QSignalSpy told(&document, &LedgerDocument::madePrivate);
        document.setNote(QStringLiteral("三"));
        QVERIFY(document.save(nullptr, LedgerDocument::SaveMode::Checked));
        QCOMPARE(modeOf(file), after);
        // The newest backup is the file that was replaced, as narrowed.
        const QList<Backups::Entry> backups = Backups::list(m_path, name);
        QCOMPARE(backups.size(), 2);
        QCOMPARE(modeOf(backups.at(0).path), after);
        QCOMPARE(modeOf(backups.at(1).path), 0600);
        QCOMPARE(modeOf(Backups::folderFor(m_path, name)), 0700);
        QCOMPARE(told.size(), before & 077 ? 1 : 0);
        document.setNote(QStringLiteral("四"));
        QVERIFY(document.save(nullptr, LedgerDocument::SaveMode::Checked));
        QCOMPARE(told.size(), before & 077 ? 1 : 0);  // once
    }

    void thePreferencesAreReadyBeforeTheyAreWritten()
    {
        // QSettings has no say over modes; the file it writes keeps the one it finds.
        const QString conf = m_path + QStringLiteral("/config/Kelvaro/Kelvaro.conf");
        QVERIFY(!PrivateFiles::prepare(conf));
        QCOMPARE(modeOf(m_path + QStringLiteral("/config")), 0700);
        QCOMPARE(modeOf(conf), 0600);
        {
            QSettings settings(conf, QSettings::IniFormat);
            settings.setValue(QStringLiteral("pg-KVRO"), QStringLiteral("$argon2id$v=19$..."));
        }
        QCOMPARE(modeOf(conf), 0600);
        QVERIFY(QSettings(conf, QSettings::IniFormat).contains(QStringLiteral("pg-KVRO")));
        // One an earlier version left readable is narrowed, once, and keeps what it holds.
        setMode(conf, 0644);
        QVERIFY(PrivateFiles::prepare(conf));
        QCOMPARE(modeOf(conf), 0600);
        QVERIFY(!PrivateFiles::prepare(conf));
        QVERIFY(QSettings(conf, QSettings::IniFormat).contains(QStringLiteral("pg-KVRO")));
    }

    void aSaveFileIsNeverOpenToOthers()
    {
        // Not even while it is written: the temporary file is made 0600.
        const QString path = m_path + QStringLiteral("/down.tmp");
        QSaveFile file(path);
        QVERIFY(PrivateFiles::open(file, QIODevice::WriteOnly));
        file.write("reply");
        struct stat pending {};
        QVERIFY(::fstat(file.handle(), &pending) == 0);
        QCOMPARE(int(pending.st_mode & 07777), 0600);
        QVERIFY(file.commit());
        QCOMPARE(modeOf(path), 0600);
        QCOMPARE(int(::umask(0)), 0);  // the umask is the process's own again
    }
};

QTEST_GUILESS_MAIN(TestPrivateFiles)
#include "tst_private_files.moc"
