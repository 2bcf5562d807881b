/*
 * Checks the encrypted ledger file, from its bytes up to a whole document. The lower tests encrypt
 * a text in memory, cut or change the result, and expect decrypt to give either the whole text or
 * a named problem and no text. The upper ones drive LedgerDocument and LedgerFolder in temporary
 * folders and look at what lies on disk, backups and recovery copy included. Three keys made once
 * in initTestCase are shared and only read. Offsets into a file rest on one layout: a header, a
 * check piece without text, then the text in pieces of up to 1 MiB.
 */
#include "ledger/LedgerDocument.h"
#include "ledger/LedgerKey.h"
#include "ledger/backups.h"
#include "ledger/encrypted_file.h"
#include "ledger/ledger_codec.h"
#include "ledger/ledger_difference.h"
#include "ledger/ledger_folder.h"
#include "ledger/lock_password.h"
#include "ledger/recovery_copy.h"
#include "support/ledger_builder.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <sys/stat.h>

namespace {

const QString kCash = QStringLiteral("A-現金");
const QString kFood = QStringLiteral("E-餐飲");

// Each call builds an equal ledger, so a second one can serve as the expected value. Three records
// fall on 1, 2 and 3 December with 10, 11 and 12; the remainder by 28 keeps the day valid for
// larger counts. With 0 records the accounts and the note remain.
Ledger smallLedger(int records = 3)
{
    Ledger ledger;
    ledger.accounts = {makeAccount(kCash), makeAccount(kFood)};
    for (int i = 0; i < records; ++i)
        ledger.mainData.append(makeRecord(noon(2026, 12, 1 + i % 28), kFood, kCash, 10 + i, QStringLiteral("午餐")));
    ledger.note = QStringLiteral("機密");
    return ledger;
}

// Encrypts the text in one call, into memory. A write that fails gives an empty array, which is no
// encrypted file.
QByteArray encrypted(QByteArrayView text, const LedgerKey& key)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!EncryptedFile::write(&buffer, text, key))
        return {};
    return bytes;
}

// A file that cannot be opened reads as empty, so a comparison of contents fails and the test does
// not stop here.
QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// QVERIFY returns from the function it stands in, so a helper that uses it has to return void. A
// failure here marks the test as failed, but the caller runs on.
void put(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Gives the nine permission bits, to compare with an octal value such as 0600. A path that stat
// cannot read gives -1, which equals no mode.
int modeOf(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

// Where the plain text shows in a file: it must not.
bool showsText(const QByteArray& bytes)
{
    // Looks for the markup, a record's text and the ledger's note, as UTF-8 bytes; a single one of
    // them is enough.
    return bytes.contains("<plist") || bytes.contains(QStringLiteral("午餐").toUtf8())
        || bytes.contains(QStringLiteral("機密").toUtf8());
}

// 72 bytes in all. The rows that change bytes rely on the places: the version at 23, the salt from
// 32 to 47, the stream header from 48 to 71. The check piece follows with 4 bytes of length and 17
// of content, so the first text piece starts at 93.
constexpr qsizetype kHeader = 23 + 1 + 4 + 4 + 16 + 24;

// Passes writes on until `room` bytes have gone, then refuses, saying why.
class LimitedDevice final : public QIODevice {
public:
    // Opens itself, so it takes writes at once. It does not own inner, which has to outlive it.
    LimitedDevice(QIODevice* inner, qint64 room) : m_inner(inner), m_room(room) { open(QIODevice::WriteOnly); }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override
    {
        // A write that does not fit is refused as a whole: nothing reaches inner and the room
        // stays as it was, so a smaller write could still pass.
        if (size > m_room) {
            setErrorString(QStringLiteral("No space left on device"));
            return -1;
        }
        m_room -= size;
        return m_inner->write(data, size);
    }

private:
    QIODevice* m_inner;
    qint64 m_room;
};

}  // namespace

// A function ending in _data gives the rows for the test of the same name, which runs once for
// each row.
class TestEncryptedFile final : public QObject {
    Q_OBJECT

    std::shared_ptr<const LedgerKey> m_key;  // "correct horse"
    std::shared_ptr<const LedgerKey> m_otherPassword;  // same salt, another password
    std::shared_ptr<const LedgerKey> m_otherSalt;  // same password, another salt

private slots:
    void initTestCase()
    {
        // The first two keys share these params and differ by the password alone; the third calls
        // newParams again for another salt. Should a key be missing, the check at the end fails
        // here, before a test dereferences it.
        const LedgerKey::Params params = LedgerKey::newParams();
        m_key = LedgerKey::derive(QStringLiteral("correct horse"), params);
        m_otherPassword = LedgerKey::derive(QStringLiteral("correct hors"), params);
        m_otherSalt = LedgerKey::derive(QStringLiteral("correct horse"), LedgerKey::newParams());
        QVERIFY(m_key && m_otherPassword && m_otherSalt);
    }

    void textsReadBackWhole_data()
    {
        QTest::addColumn<qsizetype>("size");
        QTest::newRow("empty") << qsizetype(0);
        QTest::newRow("small") << qsizetype(100);
        // A piece holds 1024 * 1024 bytes, so this text ends right on a border. The next row fills
        // three pieces and leaves 17 bytes for a fourth.
        QTest::newRow("one piece exactly") << qsizetype(1024 * 1024);
        QTest::newRow("several pieces") << qsizetype(3 * 1024 * 1024 + 17);
    }
    void textsReadBackWhole()
    {
        QFETCH(qsizetype, size);
        QByteArray text(size, Qt::Uninitialized);
        // i * 7 alone repeats every 256 bytes and would look the same in each piece. i / 251
        // shifts the pattern, so pieces that were swapped or repeated would not compare equal.
        for (qsizetype i = 0; i < size; ++i)
            text[i] = char(i * 7 + i / 251);
        const QByteArray bytes = encrypted(text, *m_key);
        QVERIFY(EncryptedFile::isEncrypted(bytes));
        // paramsOf takes no key: salt and limits can be read from the header, so the password and
        // the file are enough to make the key again.
        QCOMPARE(EncryptedFile::paramsOf(bytes), m_key->params());
        const EncryptedFile::Opened opened = EncryptedFile::decrypt(bytes, m_key.get());
        QCOMPARE(opened.problem, EncryptedFile::Problem::None);
        QCOMPARE(*opened.text, text);
        // The same text never gives the same file twice.
        QVERIFY(encrypted(text, *m_key) != bytes);
    }

    // A text written in parts, as a save writes it, is cut into the same pieces as when
    // it is given whole, and never held whole on the way.
    void aTextWrittenInPartsMakesTheSamePieces_data()
    {
        QTest::addColumn<qsizetype>("size");
        QTest::addColumn<qsizetype>("part");
        // Nothing is written for this row, so finish alone has to make a file that reads back as
        // an empty text.
        QTest::newRow("empty") << qsizetype(0) << qsizetype(1);
        QTest::newRow("a byte at a time") << qsizetype(5000) << qsizetype(1);
        QTest::newRow("one piece exactly, in odd parts") << qsizetype(1024 * 1024) << qsizetype(4099);
        // Each part fills a piece to its last byte. Whether a full piece is also the last one is
        // known only at finish.
        QTest::newRow("two pieces exactly, each a part") << qsizetype(2 * 1024 * 1024) << qsizetype(1024 * 1024);
        // Each full part is a byte longer than a piece, so something is left over for the next
        // piece. The text goes in as three parts of 1,048,577 bytes and one of 14.
        QTest::newRow("parts larger than a piece") << qsizetype(3 * 1024 * 1024 + 17) << qsizetype(1024 * 1024 + 1);
    }
    void aTextWrittenInPartsMakesTheSamePieces()
    {
        QFETCH(qsizetype, size);
        QFETCH(qsizetype, part);
        QByteArray text(size, Qt::Uninitialized);
        for (qsizetype i = 0; i < size; ++i)
            text[i] = char(i * 13 + i / 509);
        QByteArray bytes;
        {
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            EncryptedFile::Output output(&buffer, *m_key);
            QVERIFY(output.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
            // The last part is cut to what is left: 1 MiB in parts of 4099 bytes makes 255 full
            // parts and one of 3331.
            for (qsizetype at = 0; at < size; at += part)
                QCOMPARE(output.write(text.constData() + at, qMin(part, size - at)), qMin(part, size - at));
            QVERIFY(output.finish());
            QCOMPARE(output.write("x", 1), qint64(-1));  // nothing follows the last piece
        }
        // Walks the file from length to length: a big-endian 32-bit number, then that many bytes,
        // 17 more than the text they hold. For 5000 bytes of text it gives 17 for the check piece,
        // then 5017. Lengths are compared and not bytes, because two encryptions of one text
        // differ.
        const auto pieces = [](const QByteArray& file) {
            QList<quint32> lengths;
            for (qsizetype at = kHeader; at + 4 <= file.size();) {
                lengths.append(qFromBigEndian<quint32>(file.constData() + at));
                at += 4 + lengths.last();
            }
            return lengths;
        };
        QCOMPARE(pieces(bytes), pieces(encrypted(text, *m_key)));
        const EncryptedFile::Opened opened = EncryptedFile::decrypt(bytes, m_key.get());
        QCOMPARE(opened.problem, EncryptedFile::Problem::None);
        QVERIFY(*opened.text == text);
    }

    void aTargetThatRefusesFailsTheWrite()
    {
        // Room for the header and the first piece only: the failure comes with its reason,
        // from the write that found it or from the last piece.
        for (const qsizetype room : {qsizetype(10), kHeader + 4 + 17, qsizetype(2 * 1024 * 1024)}) {
            QByteArray bytes;
            QBuffer inner(&bytes);
            inner.open(QIODevice::WriteOnly);
            // The rooms run out at different places: 10 inside the header, 93 right after the
            // check piece, and 2 MiB inside the second text piece, as everything up to the end of
            // the first takes 1,048,690 bytes.
            LimitedDevice target(&inner, room);
            EncryptedFile::Output output(&target, *m_key);
            // Opening succeeds even with room for 10 bytes, so the failure has to show in write or
            // finish.
            QVERIFY(output.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
            const QByteArray text(3 * 1024 * 1024, 'a');
            const bool wrote = output.write(text) == text.size();
            // finish runs only if write took the whole text; otherwise the error must already be
            // set by the write.
            QVERIFY(!(wrote && output.finish()));
            QCOMPARE(output.errorString(), QStringLiteral("No space left on device"));
        }
    }

    void aFileOpensOnlyWithItsKey()
    {
        const QByteArray bytes = encrypted("<plist/>", *m_key);
        // A missing key is told apart from one that does not fit, so a caller can either ask for a
        // password or say that it is wrong.
        QCOMPARE(EncryptedFile::decrypt(bytes, nullptr).problem, EncryptedFile::Problem::NoKey);
        QCOMPARE(EncryptedFile::decrypt(bytes, m_otherPassword.get()).problem, EncryptedFile::Problem::WrongKey);
        QCOMPARE(EncryptedFile::decrypt(bytes, m_otherSalt.get()).problem, EncryptedFile::Problem::WrongKey);
        QVERIFY(!EncryptedFile::isEncrypted("<?xml version=\"1.0\"?>"));
    }

    // Every cut and every changed byte is found; where it is tells which problem it is.
    void cutOrChangedFilesAreRefused_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<qsizetype>("at");
        QTest::addColumn<int>("problem");
        const auto damaged = int(EncryptedFile::Problem::Damaged);
        const auto wrongKey = int(EncryptedFile::Problem::WrongKey);
        QTest::newRow("cut inside the header") << QStringLiteral("cut") << qsizetype(30) << damaged;
        // Without the check piece nothing shows that the key fits, so the answer is WrongKey. Cut
        // 21 bytes later, the check piece is whole, and the missing text counts as damage.
        QTest::newRow("cut after the header") << QStringLiteral("cut") << kHeader << wrongKey;
        QTest::newRow("cut after the check piece") << QStringLiteral("cut") << kHeader + 4 + 17 << damaged;
        QTest::newRow("cut one byte short") << QStringLiteral("cut") << qsizetype(-1) << damaged;
        // -1 and -2 stand for places counted from the end, which the test works out once it has
        // the file.
        QTest::newRow("last piece left out") << QStringLiteral("cut") << qsizetype(-2) << damaged;
        QTest::newRow("version changed") << QStringLiteral("flip") << qsizetype(23) << damaged;
        // Changes to the salt at 40, the stream header at 69 and the check piece at 82 all make
        // the key look wrong. Byte 112 lies in the first text piece, behind its length at 93 to
        // 96, so the key has already proved to fit and the file is damaged.
        QTest::newRow("salt changed") << QStringLiteral("flip") << qsizetype(40) << wrongKey;
        QTest::newRow("stream header changed") << QStringLiteral("flip") << kHeader - 3 << wrongKey;
        QTest::newRow("check piece changed") << QStringLiteral("flip") << kHeader + 10 << wrongKey;
        QTest::newRow("text changed") << QStringLiteral("flip") << kHeader + 40 << damaged;
        QTest::newRow("last byte changed") << QStringLiteral("flip") << qsizetype(-1) << damaged;
        QTest::newRow("bytes added") << QStringLiteral("append") << qsizetype(0) << damaged;
    }
    void cutOrChangedFilesAreRefused()
    {
        QFETCH(QString, change);
        QFETCH(qsizetype, at);
        QFETCH(int, problem);
        // Two pieces: a megabyte and a little.
        QByteArray bytes = encrypted(QByteArray(1024 * 1024 + 100, 'x'), *m_key);
        if (at == -1)
            at = bytes.size() - 1;
        // The last piece takes 4 + 100 + 17 = 121 bytes. A cut right before it leaves only whole
        // pieces, so the missing end must be noticed although each piece left is intact.
        if (at == -2)
            at = bytes.size() - (4 + 100 + 17);
        if (change == u"cut")
            bytes.truncate(at);
        else if (change == u"flip")
            bytes[at] = char(bytes.at(at) ^ 0x01);
        else
            bytes.append("more");
        // A changed salt is another key's: the key this run holds no longer fits.
        const EncryptedFile::Opened opened = EncryptedFile::decrypt(bytes, m_key.get());
        QCOMPARE(int(opened.problem), problem);
        // No part of the text is handed out, not even the first megabyte when only the last piece
        // is damaged.
        QVERIFY(!opened.text);
    }

    void limitsOutsideTheProgramsAreRefused_data()
    {
        QTest::addColumn<quint32>("ops");
        QTest::addColumn<quint32>("memKiB");
        QTest::addColumn<bool>("acceptable");
        QTest::newRow("new keys'") << quint32(2) << quint32(65536) << true;
        QTest::newRow("no operations") << quint32(0) << quint32(65536) << false;
        QTest::newRow("too many operations") << quint32(1000) << quint32(65536) << false;
        // 0xFFFFFFFF KiB is just under 4 TiB. Limits can come from a file's header, so derive has
        // to refuse such a value and give no key.
        QTest::newRow("a terabyte") << quint32(2) << quint32(0xFFFFFFFF) << false;
        QTest::newRow("no memory") << quint32(2) << quint32(1) << false;
    }
    void limitsOutsideTheProgramsAreRefused()
    {
        QFETCH(quint32, ops);
        QFETCH(quint32, memKiB);
        QFETCH(bool, acceptable);
        // newParams supplies the salt, so the two limits alone decide the outcome.
        LedgerKey::Params params = LedgerKey::newParams();
        params.opsLimit = ops;
        params.memLimitKiB = memKiB;
        QCOMPARE(LedgerKey::acceptable(params), acceptable);
        if (!acceptable)
            QVERIFY(!LedgerKey::derive(QStringLiteral("x"), params));
    }

    // The lock password's store makes the ledgers' key with a salt it keeps, so the
    // password opens tomorrow what it encrypts today.
    void theStoredSaltGivesTheSameKeyEveryRun()
    {
        QTemporaryDir dir;
        // An ini file in the temporary folder keeps the test away from the user's own preferences.
        QSettings settings(dir.filePath(QStringLiteral("Kelvaro.conf")), QSettings::IniFormat);
        LockPasswordStore store(settings);
        QVERIFY(store.set(QStringLiteral("correct horse")));
        // Asks the same store twice. Equal params show that the salt was kept, and opening with
        // the second key what the first encrypted shows that the keys themselves agree.
        const std::shared_ptr<const LedgerKey> first = store.ledgerKey(QStringLiteral("correct horse"));
        const std::shared_ptr<const LedgerKey> again = store.ledgerKey(QStringLiteral("correct horse"));
        QVERIFY(first && again);
        QCOMPARE(again->params(), first->params());
        const QByteArray bytes = encrypted("text", *first);
        QCOMPARE(*EncryptedFile::decrypt(bytes, again.get()).text, QByteArray("text"));
        // Not the check value's salt: the key is nothing the preferences hold.
        const QString check = settings.value(LockPassword::Key).toString();
        // The padding is left off so that the salt would also be found where it is written without
        // equals signs.
        QVERIFY(!check.contains(QString::fromLatin1(first->params().salt.toBase64(QByteArray::OmitTrailingEquals))));
    }

    // Encrypt, reopen, wrong password, decrypt: through the document and the folder, with
    // the backups and the recovery copy following the ledger.
    void aLedgerIsEncryptedAtRestAndBack()
    {
        QTemporaryDir dir;
        LedgerFolder folder(dir.filePath(QStringLiteral("Kelvaro")));
        QVERIFY(QDir().mkpath(folder.path()));
        const QString file = *folder.ledgerFile(QStringLiteral("家用"));
        // The cast picks the overload whose third argument is an error text and not a key, so the
        // ledger starts out plain.
        QVERIFY(LedgerCodec::writeLedgerFile(file, smallLedger(), static_cast<QString*>(nullptr)));
        folder.setKey(m_key);

        LedgerDocument document;
        document.setFolder(&folder);
        // The folder already has a key, yet the ledger counts as plain: the file decides, not the
        // key.
        QVERIFY(!document.load(QStringLiteral("家用"), std::nullopt).encrypted);
        SaveError error;
        QString backupError;
        QVERIFY(document.setEncrypted(true, &error, &backupError));
        QVERIFY(backupError.isEmpty());
        QVERIFY(document.isEncrypted());
        const QByteArray onDisk = contentsOf(file);
        QVERIFY(EncryptedFile::isEncrypted(onDisk));
        QVERIFY(!showsText(onDisk));
        QCOMPARE(modeOf(file), 0600);
        // The plain file it replaced was kept as a backup, and is encrypted too.
        const QList<Backups::Entry> backups = Backups::list(folder.path(), QStringLiteral("家用"));
        QCOMPARE(backups.size(), 1);
        QVERIFY(!showsText(contentsOf(backups.constFirst().path)));
        // That no plain text shows is not enough; the backup must also open with the key.
        QVERIFY(LedgerCodec::readLedgerFile(backups.constFirst().path, m_key.get()).ledger);

        // Reopened, it stays encrypted at the next save, and so does the backup it makes.
        LedgerDocument reopened;
        // A second document starts from the disk, so what it knows about encryption comes from the
        // file.
        reopened.setFolder(&folder);
        const LedgerFolder::LoadResult loaded = reopened.load(QStringLiteral("家用"), std::nullopt);
        QVERIFY(loaded.encrypted);
        QCOMPARE(loaded.unreadable, LedgerError::None);
        QVERIFY(!compareLedgers(reopened.ledger(), smallLedger()).any());
        // The ledger itself was not changed, so the edited mark is set by hand before the save.
        reopened.setEdited(true);
        QVERIFY(reopened.save(&error));
        QVERIFY(EncryptedFile::isEncryptedFile(file));
        for (const Backups::Entry& backup : Backups::list(folder.path(), QStringLiteral("家用")))
            QVERIFY(EncryptedFile::isEncryptedFile(backup.path));

        // The recovery copy of an encrypted ledger is encrypted with the same key.
        const QString copy = dir.filePath(QStringLiteral("cache/recovery.plist"));
        // Nothing above makes the cache folder, so write has to. The key comes from the document,
        // and the reads below show that the copy opens with it and not without.
        QVERIFY(RecoveryCopy::write(copy, reopened.ledger(),
                                    {folder.path(), QStringLiteral("家用"), QDateTime::currentDateTimeUtc()},
                                    reopened.encryptionKey().get(), nullptr));
        QVERIFY(!showsText(contentsOf(copy)));
        QVERIFY(!RecoveryCopy::read(copy));
        QVERIFY(RecoveryCopy::read(copy, m_key.get(), nullptr));

        // The folder lists it among its encrypted ledgers.
        QCOMPARE(folder.encryptedLedgers(), QStringList{QStringLiteral("家用")});

        // Decrypted back, the file and its backups are as the format defines them again.
        QVERIFY(reopened.setEncrypted(false, &error, &backupError));
        QVERIFY(backupError.isEmpty());
        QVERIFY(contentsOf(file).startsWith("<?xml"));
        QVERIFY(!LedgerCodec::readLedgerFile(file).ledger->mainData.isEmpty());
        // This includes the backups made while the ledger was encrypted: turning encryption off
        // converts them along with the ledger.
        for (const Backups::Entry& backup : Backups::list(folder.path(), QStringLiteral("家用")))
            QVERIFY(contentsOf(backup.path).startsWith("<?xml"));
        QVERIFY(folder.encryptedLedgers().isEmpty());
    }

    // Without the key, with another password's, or damaged, the file is refused with the
    // reason, left as it is, and nothing is written over it.
    void aLedgerThatDoesNotOpenIsLeftAlone_data()
    {
        QTest::addColumn<int>("keyUsed");  // 0 none, 1 another password
        QTest::addColumn<bool>("damage");
        QTest::addColumn<LedgerError>("error");
        QTest::newRow("no password given") << 0 << false << LedgerError::NeedsPassword;
        QTest::newRow("another password") << 1 << false << LedgerError::WrongPassword;
        // Key 2 is the ledger's own. It fits, so the refusal comes from the damage alone.
        QTest::newRow("cut short") << 2 << true << LedgerError::Damaged;
    }
    void aLedgerThatDoesNotOpenIsLeftAlone()
    {
        QFETCH(int, keyUsed);
        QFETCH(bool, damage);
        QFETCH(LedgerError, error);
        QTemporaryDir dir;
        LedgerFolder folder(dir.filePath(QStringLiteral("Kelvaro")));
        QVERIFY(QDir().mkpath(folder.path()));
        const QString file = *folder.ledgerFile(QStringLiteral("家用"));
        QVERIFY(LedgerCodec::writeLedgerFile(file, smallLedger(), m_key.get(), nullptr));
        QByteArray bytes = contentsOf(file);
        // Five bytes off the end leave the check piece whole, so the key is accepted and the file
        // counts as Damaged, not as WrongPassword.
        if (damage)
            bytes.chop(5);
        put(file, bytes);
        folder.setKey(keyUsed == 0 ? nullptr : keyUsed == 1 ? m_otherPassword : m_key);

        LedgerDocument document;
        document.setFolder(&folder);
        // load is handed a ledger as well, but that must not stand in for the unread file as
        // something that can be saved.
        const LedgerFolder::LoadResult loaded = document.load(QStringLiteral("家用"), smallLedger(0));
        QCOMPARE(loaded.unreadable, error);
        QVERIFY(refusedUnread(loaded.unreadable));
        QVERIFY(loaded.encrypted);
        QVERIFY(!loaded.writable);
        QVERIFY(loaded.movedAsideTo.isEmpty());
        SaveError saveError;
        // A save that went through would put other contents over a file that the right password
        // may still open.
        QVERIFY(!document.save(&saveError));
        QCOMPARE(contentsOf(file), bytes);
        // Lists the files beside the ledger, so a copy moved aside or left by the refused save
        // would show up.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("家用.plist")});
    }

    void encryptingNeedsAKey()
    {
        QTemporaryDir dir;
        LedgerFolder folder(dir.filePath(QStringLiteral("Kelvaro")));
        QVERIFY(QDir().mkpath(folder.path()));
        const QString file = *folder.ledgerFile(QStringLiteral("家用"));
        QVERIFY(LedgerCodec::writeLedgerFile(file, smallLedger(), static_cast<QString*>(nullptr)));
        const QByteArray before = contentsOf(file);
        LedgerDocument document;
        document.setFolder(&folder);
        document.load(QStringLiteral("家用"), std::nullopt);
        SaveError error;
        // The folder was never given a key. The call has to fail before it touches the file, and
        // the document must not count itself as encrypted afterwards.
        QVERIFY(!document.setEncrypted(true, &error));
        QVERIFY(!document.isEncrypted());
        QCOMPARE(contentsOf(file), before);
    }
};

// No test needs a window, so this runs without a display. The moc file is included below because
// the Q_OBJECT class is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestEncryptedFile)
#include "tst_encrypted_file.moc"
