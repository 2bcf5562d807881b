#include "ledger/ledger_codec.h"
#include "support/variant_compare.h"

#include <QTest>
#include <QTimeZone>

#include <array>
#include <limits>

namespace {

QDateTime utc(int y, int m, int d, int h = 4)
{
    return QDateTime(QDate(y, m, d), QTime(h, 0), QTimeZone::utc());
}

// A ledger that uses every structure, with keys the program does not know at every
// level, flags of every kind and a value of an unexpected kind.
QVariantMap fullLedger()
{
    const QString a = QStringLiteral("Account"), x = QStringLiteral("x-unknown");
    return {
        {QStringLiteral("Accounts"),
         QVariantList{
             QVariantMap{{QStringLiteral("Type"), QStringLiteral("A-")},
                         {QStringLiteral("Name"), QStringLiteral("現金")},
                         {QStringLiteral("TypeNote"), QStringLiteral("資產(A)")},
                         {QStringLiteral("State"), qint64(1)},
                         {QStringLiteral("Amount"), 1500.5},
                         {QStringLiteral("Hide"), false},
                         {QStringLiteral("Note1"), QStringLiteral("皮夾")},
                         {QStringLiteral("Note"),
                          QVariantList{QVariantMap{{QStringLiteral("Note"), QStringLiteral("早餐")}, {x, qint64(3)}}}},
                         {x, QVariantList{QStringLiteral("kept")}}},
             QVariantMap{{QStringLiteral("Type"), QStringLiteral("E-")},
                         {QStringLiteral("Name"), QStringLiteral("餐飲")},
                         {QStringLiteral("State"), true}},
         }},
        {QStringLiteral("MainData"),
         QVariantList{
             QVariantMap{{QStringLiteral("Date"), utc(2026, 1, 5)},
                         {QStringLiteral("Account1"), QStringLiteral("E-餐飲")},
                         {QStringLiteral("Account2"), QStringLiteral("A-現金")},
                         {QStringLiteral("Amount"), 80.0},
                         {QStringLiteral("Note1"), QStringLiteral("午餐")},
                         {QStringLiteral("Note2"), QStringLiteral("兩行\n備註")},
                         {QStringLiteral("PayNum"), QStringLiteral("AB12345678")},
                         {QStringLiteral("Color"), qint64(3)},
                         {QStringLiteral("Photo"), QByteArray("\xff\xd8\xff", 3)},
                         {QStringLiteral("Lock"), qint64(5)},
                         {QStringLiteral("Done"), true},
                         {x, utc(2000, 1, 1)}},
             // "Amount" of an unexpected kind stays as it was.
             QVariantMap{{QStringLiteral("Date"), utc(2026, 1, 6)},
                         {QStringLiteral("Account1"), QStringLiteral("E-餐飲")},
                         {QStringLiteral("Account2"), QStringLiteral("A-現金")},
                         {QStringLiteral("Amount"), QStringLiteral("12")},
                         {QStringLiteral("Note1"), QString()},
                         {QStringLiteral("Note2"), QString()},
                         {QStringLiteral("Color"), qint64(0)},
                         {QStringLiteral("Done"), qint64(0)}},
         }},
        {QStringLiteral("DateScope"),
         QVariantList{
             QVariantMap{{QStringLiteral("Name"), QStringLiteral("一月")},
                         {QStringLiteral("Date1"), utc(2026, 1, 1)},
                         {QStringLiteral("Date2"), utc(2026, 1, 31)},
                         {QStringLiteral("Budget"),
                          QVariantList{QVariantMap{
                              {a, QStringLiteral("支出")}, {QStringLiteral("Amount"), 20000.0}, {x, true}}}}},
             QVariantMap{{QStringLiteral("Name"), QStringLiteral("--")}},
             QVariantMap{
                 {QStringLiteral("Name"), QStringLiteral("最近 7 天")}, {QStringLiteral("Day"), qint64(7)}, {x, 1.25}},
         }},
        {QStringLiteral("Note"), QStringLiteral("家用帳")},
        {QStringLiteral("Amount Format1"), qint64(1)},
        {QStringLiteral("Amount Format2"), qint64(0)},
        {QStringLiteral("Amount Format3"), qint64(1)},
        {QStringLiteral("Window Frame"), QStringLiteral("{{0, 0}, {800, 600}}")},
    };
}

}  // namespace

class TestLedgerCodec final : public QObject {
    Q_OBJECT

private slots:
    void loadAndSaveChangeNothing()
    {
        const QVariantMap original = fullLedger();
        const Ledger ledger = LedgerCodec::ledgerFromVariant(original);
        const QString difference = plistDifference(LedgerCodec::toVariant(ledger), original);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    void readsTypedFields()
    {
        const Ledger ledger = LedgerCodec::ledgerFromVariant(fullLedger());
        QCOMPARE(ledger.accounts.size(), 2);
        const Account& cash = ledger.accounts.at(0);
        QCOMPARE(cash.fullName(), QStringLiteral("A-現金"));
        QCOMPARE(cash.initialAmount(), 1500.5);
        QVERIFY(cash.state.isOn());
        QCOMPARE(cash.state.kind(), Flag::Kind::Integer);
        QVERIFY(!cash.hide.isOn());
        QCOMPARE(cash.notes->at(0).note, QStringLiteral("早餐"));
        const Record& lunch = ledger.mainData.at(0);
        QCOMPARE(lunch.amount, 80.0);
        QCOMPARE(lunch.color, 3);
        QVERIFY(lunch.lock.isOn());
        QCOMPARE(*lunch.payNum, QStringLiteral("AB12345678"));
        QCOMPARE(ledger.dateScope.at(0).kind(), DateScope::Kind::Fixed);
        QCOMPARE(ledger.dateScope.at(1).kind(), DateScope::Kind::Separator);
        QCOMPARE(ledger.dateScope.at(2).kind(), DateScope::Kind::Relative);
        QCOMPARE(ledger.dateScope.at(0).budget->at(0).amount, 20000.0);
        QCOMPARE(ledger.amountFormat1, 1);
        QCOMPARE(ledger.amountFormat2, 0);
    }

    void missingKeysTakeTheirDefaults()
    {
        const Ledger ledger = LedgerCodec::ledgerFromVariant(QVariantMap());
        QVERIFY(ledger.accounts.isEmpty());
        QVERIFY(ledger.mainData.isEmpty());
        QVERIFY(ledger.dateScope.isEmpty());
        QCOMPARE(ledger.note, QString());
        QCOMPARE(ledger.amountFormat1, 0);
        QCOMPARE(ledger.amountFormat2, 1);
        QCOMPARE(ledger.amountFormat3, 1);
        const Record record = LedgerCodec::recordFromVariant(QVariantMap());
        QVERIFY(!record.done.isOn());
        QVERIFY(!record.lock.isPresent());
        QCOMPARE(record.day(), 0);
    }

    void flags_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("on");
        QTest::addColumn<bool>("isFlag");
        QTest::newRow("boolean true") << QVariant(true) << true << true;
        QTest::newRow("boolean false") << QVariant(false) << false << true;
        QTest::newRow("integer 1") << QVariant(qint64(1)) << true << true;
        QTest::newRow("integer 0") << QVariant(qint64(0)) << false << true;
        QTest::newRow("integer 7") << QVariant(qint64(7)) << true << true;
        QTest::newRow("unsigned above INT64_MAX") << QVariant(std::numeric_limits<quint64>::max()) << true << true;
        QTest::newRow("text") << QVariant(QStringLiteral("YES")) << false << false;
    }

    void flags()
    {
        QFETCH(QVariant, stored);
        QFETCH(bool, on);
        QFETCH(bool, isFlag);
        const QVariantMap file{{QStringLiteral("Done"), stored}};
        const Record record = LedgerCodec::recordFromVariant(file);
        QCOMPARE(record.done.isOn(), on);
        QCOMPARE(record.done.isPresent(), isFlag);
        // Whatever it was, it is written back as it was.
        QCOMPARE(LedgerCodec::toVariant(record).value(QStringLiteral("Done")), stored);
    }

    void settingAFlagKeepsItsKind_data()
    {
        // What a check box writes: a flag that was stored keeps its kind, a new one takes
        // the kind the caller names.
        QTest::addColumn<QVariant>("stored");  // invalid: no key
        QTest::addColumn<bool>("on");
        QTest::addColumn<Flag::Kind>("kindWhenAbsent");
        QTest::addColumn<QVariant>("written");
        using K = Flag::Kind;
        const QVariant none;
        QTest::newRow("absent, integer asked") << none << true << K::Integer << QVariant(qint64(1));
        QTest::newRow("absent, boolean asked") << none << true << K::Boolean << QVariant(true);
        QTest::newRow("absent, set off") << none << false << K::Integer << QVariant(qint64(0));
        QTest::newRow("absent, no kind asked") << none << true << K::Absent << QVariant(qint64(1));
        QTest::newRow("boolean stays boolean") << QVariant(false) << true << K::Integer << QVariant(true);
        QTest::newRow("boolean turned off") << QVariant(true) << false << K::Integer << QVariant(false);
        QTest::newRow("integer stays integer") << QVariant(qint64(0)) << true << K::Boolean << QVariant(qint64(1));
        QTest::newRow("integer 7 left on") << QVariant(qint64(7)) << true << K::Boolean << QVariant(qint64(7));
        QTest::newRow("integer 7 turned off") << QVariant(qint64(7)) << false << K::Boolean << QVariant(qint64(0));
        QTest::newRow("unsigned left on") << QVariant(std::numeric_limits<quint64>::max()) << true << K::Boolean
                                          << QVariant(std::numeric_limits<quint64>::max());
        QTest::newRow("unsigned turned off")
            << QVariant(std::numeric_limits<quint64>::max()) << false << K::Boolean << QVariant(qint64(0));
    }

    void settingAFlagKeepsItsKind()
    {
        QFETCH(QVariant, stored);
        QFETCH(bool, on);
        QFETCH(Flag::Kind, kindWhenAbsent);
        QFETCH(QVariant, written);
        Flag flag = stored.isValid() ? *Flag::fromVariant(stored) : Flag();
        flag.set(on, kindWhenAbsent);
        QVERIFY(flag.isPresent());
        QCOMPARE(flag.isOn(), on);
        // A set flag is always written, in its kind.
        Record record;
        record.done = flag;
        const QString difference = plistDifference(LedgerCodec::toVariant(record).value(QStringLiteral("Done")),
                                                   written);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    void accountWithoutStateIsWrittenOnceItIsSet()
    {
        // Loading turns an absent "State" on (see LedgerDocument::load); saving must then write it.
        Account account = LedgerCodec::accountFromVariant(QVariantMap{
            {QStringLiteral("Type"), QStringLiteral("A-")}, {QStringLiteral("Name"), QStringLiteral("現金")}});
        QVERIFY(!account.state.isPresent());
        account.state = Flag::boolean(true);
        const QString difference = plistDifference(LedgerCodec::toVariant(account).value(QStringLiteral("State")),
                                                   QVariant(true));
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    void amountFormatSwitches_data()
    {
        // A switch as stored: what it counts as, and what a save writes back when nothing
        // changed and after it was switched the other way. Format1 is off by default,
        // Format2 and Format3 on.
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<qint64>("read");
        QTest::addColumn<QVariant>("switched");
        const QString one = QStringLiteral("Amount Format1"), two = QStringLiteral("Amount Format2");
        QTest::newRow("integer 1") << one << QVariant(qint64(1)) << qint64(1) << QVariant(qint64(0));
        QTest::newRow("integer 0") << two << QVariant(qint64(0)) << qint64(0) << QVariant(qint64(1));
        QTest::newRow("real 1.0") << one << QVariant(1.0) << qint64(1) << QVariant(0.0);
        QTest::newRow("real 0.0") << two << QVariant(0.0) << qint64(0) << QVariant(1.0);
        QTest::newRow("real 1.0, the default") << two << QVariant(1.0) << qint64(1) << QVariant(0.0);
        QTest::newRow("boolean true") << one << QVariant(true) << qint64(1) << QVariant(false);
        QTest::newRow("boolean false") << QStringLiteral("Amount Format3") << QVariant(false) << qint64(0)
                                       << QVariant(true);
        // Not a switch: the default, and the value is kept until the switch changes.
        QTest::newRow("real 0.5") << two << QVariant(0.5) << qint64(1) << QVariant(qint64(0));
        QTest::newRow("text") << one << QVariant(QStringLiteral("1")) << qint64(0) << QVariant(qint64(1));
    }

    void amountFormatSwitches()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, stored);
        QFETCH(qint64, read);
        QFETCH(QVariant, switched);
        Ledger ledger = LedgerCodec::ledgerFromVariant(QVariantMap{{key, stored}});
        const std::array<qint64*, 3> switches = {&ledger.amountFormat1, &ledger.amountFormat2, &ledger.amountFormat3};
        qint64& value = *switches[key.back().digitValue() - 1];
        QCOMPARE(value, read);
        QString difference = plistDifference(LedgerCodec::toVariant(ledger).value(key), stored);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
        value = read == 0 ? 1 : 0;
        difference = plistDifference(LedgerCodec::toVariant(ledger).value(key), switched);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    void recordCachesItsLocalDay()
    {
        // 16:30 UTC is already the next day in Taipei.
        Record record = LedgerCodec::recordFromVariant(
            QVariantMap{{QStringLiteral("Date"), QDateTime(QDate(2026, 1, 5), QTime(16, 30), QTimeZone::utc())}});
        QCOMPARE(record.day(), 20260106);
        record.setDate(QDateTime(QDate(2025, 12, 31), QTime(3, 0), QTimeZone::utc()));
        QCOMPARE(record.day(), 20251231);
    }

    void ledgerListEntries()
    {
        const QVariantList file{
            QVariantMap{{QStringLiteral("Name"), QStringLiteral("家用")}, {QStringLiteral("Count"), qint64(12)}},
            QVariantMap{{QStringLiteral("Name"), QStringLiteral("公司")},
                        {QStringLiteral("Count"), qint64(0)},
                        {QStringLiteral("Note"), QString()}},
        };
        const QList<LedgerListEntry> list = LedgerCodec::ledgerListFromVariant(file);
        QCOMPARE(list.size(), 2);
        QCOMPARE(list.at(0).count, 12);
        QVERIFY(!list.at(0).note);
        const QString difference = plistDifference(LedgerCodec::toVariant(list), file);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }
};

QTEST_GUILESS_MAIN(TestLedgerCodec)
#include "tst_ledger_codec.moc"
