/*
 * Checks how a lock password becomes a stored value, how a typed password is compared with it, and
 * how outdated values are renewed. Digits in the older form and hashes with weak limits give
 * YesReplace for the right password, while a current Argon2id hash gives Yes. LockPasswordStore
 * acts on that difference: a successful match in the older form writes a new hash into the
 * settings. The plain functions are tested first, then the store on INI files in a temporary
 * directory.
 */
#include "ledger/lock_password.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <sodium.h>

using LockPassword::Match;

namespace {

// Takes raw UTF-16 units without checking them, so rows can choose exact numbers, even a lone
// surrogate such as 56788.
QString fromUnits(std::initializer_list<char16_t> units)
{
    QString text;
    for (char16_t unit : units)
        text.append(QChar(unit));
    return text;
}

// A hash as a version with weaker limits than ours would have made it.
QString weakHash(const QString& password)
{
    const QByteArray bytes = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    // sodium_init() returns 1 when the library is already initialized, so only a negative result
    // is a failure. Hashing can fail too, for instance for lack of memory; the caller sees an
    // empty string.
    if (sodium_init() < 0
        || crypto_pwhash_str(out, bytes.constData(), quint64(bytes.size()), crypto_pwhash_OPSLIMIT_MIN,
                             crypto_pwhash_MEMLIMIT_MIN)
               != 0)
        return {};
    // The hash is zero-terminated ASCII, so it can be read up to its end without a length.
    return QString::fromLatin1(out);
}

}  // namespace

class TestLockPassword final : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;

private slots:
    // Each UTF-16 unit has its position added, counted from 0, and is written with at least four
    // digits. For "ab" that is 97 + 0 and 98 + 1, giving "0097" and "0099".
    void olderForm_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("digits");
        QTest::newRow("one letter") << QStringLiteral("a") << QStringLiteral("0097");
        QTest::newRow("each shifted by its place") << QStringLiteral("ab") << QStringLiteral("00970099");
        QTest::newRow("a digit") << QStringLiteral("1") << QStringLiteral("0049");
        QTest::newRow("five digits from 10000") << QStringLiteral("中文") << QStringLiteral("2001325992");
        // The units become 9998, 9999 and 10000, so the last one takes five digits: the width is a
        // minimum and not fixed.
        QTest::newRow("from 9999 shifted past it") << fromUnits({9998, 9998, 9998}) << QStringLiteral("9998999910000");
        QTest::newRow("empty") << QString() << QString();
    }

    void olderForm()
    {
        QFETCH(QString, password);
        QFETCH(QString, digits);
        QCOMPARE(LockPassword::olderForm(password), digits);
        QVERIFY(LockPassword::isOlderForm(digits));
        // A match in this form is reported as YesReplace and not as Yes, which tells the caller to
        // store a new hash.
        QCOMPARE(LockPassword::check(password, digits), Match::YesReplace);
    }

    void olderFormMatches_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("match");
        QTest::newRow("right") << QStringLiteral("ab") << QStringLiteral("00970099") << int(Match::YesReplace);
        QTest::newRow("wrong") << QStringLiteral("ac") << QStringLiteral("00970099") << int(Match::No);
        // "a" gives "0097", the start of the stored digits. The whole value has to match, not just
        // its beginning.
        QTest::newRow("a prefix of it") << QStringLiteral("a") << QStringLiteral("00970099") << int(Match::No);
        QTest::newRow("longer") << QStringLiteral("abc") << QStringLiteral("00970099") << int(Match::No);
        // Two passwords give these digits: the older form cannot tell them apart.
        QTest::newRow("ambiguous, one") << fromUnits({1234, 56788}) << QStringLiteral("123456789")
                                        << int(Match::YesReplace);
        QTest::newRow("ambiguous, other")
            << fromUnits({12345, 6788}) << QStringLiteral("123456789") << int(Match::YesReplace);
        // A stored text equal to the password is no match, so there is no fallback to comparing
        // plain text.
        QTest::newRow("not a check value") << QStringLiteral("ab") << QStringLiteral("ab") << int(Match::No);
        QTest::newRow("an unknown hash") << QStringLiteral("ab") << QStringLiteral("$2y$10$abcdefghijklmnopqrstuv")
                                         << int(Match::No);
    }

    void olderFormMatches()
    {
        QFETCH(QString, password);
        QFETCH(QString, stored);
        QFETCH(int, match);
        QCOMPARE(int(LockPassword::check(password, stored)), match);
    }

    void checkValueIsASaltedArgon2idHash()
    {
        const QString password = QStringLiteral("家用 ab1");
        const std::optional<QString> first = LockPassword::checkValue(password);
        const std::optional<QString> second = LockPassword::checkValue(password);
        // Hashing can fail and give no value, so both results are tested before they are
        // dereferenced.
        QVERIFY(first && second);
        // The prefix stops before the memory figure, so the limits can be changed without breaking
        // this test.
        QVERIFY(first->startsWith(QStringLiteral("$argon2id$v=19$m=")));
        QVERIFY(!LockPassword::isOlderForm(*first));
        QVERIFY(!first->contains(password));
        // Because of the salt, equal passwords have different stored values; they can be compared
        // only through check().
        QVERIFY2(*first != *second, "a new salt every time");
        QCOMPARE(LockPassword::check(password, *first), Match::Yes);
        QCOMPARE(LockPassword::check(password, *second), Match::Yes);
        QCOMPARE(LockPassword::check(QStringLiteral("家用 ab2"), *first), Match::No);
        QCOMPARE(LockPassword::check(QString(), *first), Match::No);
        // The same text typed in the other Unicode form.
        const QString composed = QStringLiteral("Caf\u00e9");
        const std::optional<QString> cafe = LockPassword::checkValue(composed);
        QVERIFY(cafe);
        // Both spellings must be brought to one Unicode form before hashing, or a keyboard that
        // produces the other form would lock the user out.
        QCOMPARE(LockPassword::check(QStringLiteral("Cafe\u0301"), *cafe), Match::Yes);
        // A damaged value matches nothing.
        QCOMPARE(LockPassword::check(password, first->chopped(4)), Match::No);
    }

    void weakerHashesAreReplaced()
    {
        const QString weak = weakHash(QStringLiteral("pass"));
        QVERIFY(!weak.isEmpty());
        QCOMPARE(LockPassword::check(QStringLiteral("pass"), weak), Match::YesReplace);
        // A wrong password gives No even for a weak hash, so replacement happens only with a
        // password known to be right.
        QCOMPARE(LockPassword::check(QStringLiteral("pas"), weak), Match::No);
    }

    void storeReplacesWhatItMatchedInTheOlderForm()
    {
        QSettings settings(m_dir.filePath(QStringLiteral("older.ini")), QSettings::IniFormat);
        // The key is written directly, which ties the store to this exact name; under another
        // name, passwords already saved would not be found.
        settings.setValue(QStringLiteral("pg-KVRO"), LockPassword::olderForm(QStringLiteral("ab")));
        LockPasswordStore store(settings);
        QVERIFY(store.isSet());
        QVERIFY(!store.matches(QStringLiteral("ac")));
        // A failed attempt must leave the stored value alone.
        QCOMPARE(settings.value(QStringLiteral("pg-KVRO")).toString(), QStringLiteral("00970099"));
        // Besides answering, matches() writes here: the typed password has just been confirmed, so
        // it can be hashed anew.
        QVERIFY(store.matches(QStringLiteral("ab")));
        // On disk at once, in the new form.
        const QSettings reread(m_dir.filePath(QStringLiteral("older.ini")), QSettings::IniFormat);
        const QString stored = reread.value(QStringLiteral("pg-KVRO")).toString();
        QVERIFY(stored.startsWith(QStringLiteral("$argon2id$")));
        QCOMPARE(LockPassword::check(QStringLiteral("ab"), stored), Match::Yes);
        QVERIFY(store.matches(QStringLiteral("ab")));
        // A rewrite would bring a new salt and so another text; equality shows that nothing was
        // written.
        QCOMPARE(settings.value(QStringLiteral("pg-KVRO")).toString(), stored);  // a good hash stays
    }

    void storeSetsAndRemoves()
    {
        QSettings settings(m_dir.filePath(QStringLiteral("set.ini")), QSettings::IniFormat);
        LockPasswordStore store(settings);
        QVERIFY(!store.isSet());
        // With nothing stored, even the empty password is no match, although check() accepts it
        // against an empty older value.
        QVERIFY(!store.matches(QString()));
        QVERIFY(store.set(QStringLiteral("秘密")));
        QVERIFY(store.isSet());
        QVERIFY(store.matches(QStringLiteral("秘密")));
        QVERIFY(store.remove());
        QVERIFY(!store.isSet());
        const QSettings reread(m_dir.filePath(QStringLiteral("set.ini")), QSettings::IniFormat);
        // Removing takes the key away altogether instead of leaving an empty value behind.
        QVERIFY(!reread.contains(QStringLiteral("pg-KVRO")));
    }
};

QTEST_GUILESS_MAIN(TestLockPassword)
#include "tst_lock_password.moc"
