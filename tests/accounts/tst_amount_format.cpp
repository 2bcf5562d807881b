/*
 * Checks the two directions between an amount and its text, and the rule for red amounts. The
 * tables text_data and parse_data feed text and parse: QTest runs the function once for each row
 * and QFETCH picks the row's columns by name, so column names and types must agree on both sides.
 * The other two functions need no table. No state passes from one test to the next, and no GUI is
 * started.
 */
#include "accounts/amount_format.h"

#include <QTest>

class TestAmountFormat final : public QObject {
    Q_OBJECT

private slots:
    void text_data()
    {
        QTest::addColumn<bool>("decimals");
        QTest::addColumn<bool>("thousands");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("#,##0 grouping") << false << true << 1234567.0 << QStringLiteral("1,234,567");
        QTest::newRow("#,##0 fraction rounds") << false << true << 1234.4 << QStringLiteral("1,234");
        QTest::newRow("#,##0 half rounds away") << false << true << 2.5 << QStringLiteral("3");
        QTest::newRow("#,##0 negative half") << false << true << -2.5 << QStringLiteral("-3");
        // Rounding comes before grouping: 999999.5 becomes 1000000, and only then are the
        // separators set, which gives one group more than the value had.
        QTest::newRow("#,##0 carry into a new group") << false << true << 999999.5 << QStringLiteral("1,000,000");
        // -0.3 rounds to zero and must lose its sign, so the text is 0 and not -0.
        QTest::newRow("#,##0 small negative is zero") << false << true << -0.3 << QStringLiteral("0");
        QTest::newRow("###0") << false << false << -1234567.0 << QStringLiteral("-1234567");
        QTest::newRow("###0.00 whole") << true << false << 5.0 << QStringLiteral("5.00");
        // The double nearest to 1.005 lies slightly below it, so rounding the binary value gives
        // 1.00. The expected 1.01 needs rounding of the decimal digits the user typed.
        QTest::newRow("###0.00 as typed") << true << false << 1.005 << QStringLiteral("1.01");
        QTest::newRow("###0.00 0.1 + 0.2") << true << false << 0.1 + 0.2 << QStringLiteral("0.30");
        QTest::newRow("#,##0.00") << true << true << -1234.5 << QStringLiteral("-1,234.50");
        QTest::newRow("#,##0.00 tiny") << true << true << 0.004 << QStringLiteral("0.00");
        QTest::newRow("zero") << false << true << 0.0 << QStringLiteral("0");
        QTest::newRow("large") << false << true << 1e15 << QStringLiteral("1,000,000,000,000,000");
    }

    void text()
    {
        QFETCH(bool, decimals);
        QFETCH(bool, thousands);
        QFETCH(double, value);
        QFETCH(QString, expected);
        // The red switch is on in each row, yet the texts keep their minus sign: colour does not
        // replace it.
        QCOMPARE(AmountFormat(decimals, thousands, true).text(value), expected);
    }

    void patternsAndRed()
    {
        QCOMPARE(AmountFormat(false, false, true).pattern(), QStringLiteral("###0"));
        QCOMPARE(AmountFormat(false, true, true).pattern(), QStringLiteral("#,##0"));
        QCOMPARE(AmountFormat(true, false, true).pattern(), QStringLiteral("###0.00"));
        QCOMPARE(AmountFormat(true, true, true).pattern(), QStringLiteral("#,##0.00"));
        QVERIFY(AmountFormat(false, true, true).isRed(-5));
        QVERIFY(!AmountFormat(false, true, false).isRed(-5));
        QVERIFY(!AmountFormat(false, true, true).isRed(-0.2));  // shows as 0
        // A new ledger: thousands separators, no decimals, negatives red.
        const AmountFormat defaults;
        QVERIFY(!defaults.decimals() && defaults.thousands() && defaults.redNegatives());
    }

    void parse_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<double>("value");
        QTest::newRow("plain") << QStringLiteral("1234") << true << 1234.0;
        QTest::newRow("grouped") << QStringLiteral("1,234.5") << true << 1234.5;
        // Parsing keeps the fraction even though the default format used in parse shows no
        // decimals.
        QTest::newRow("decimals kept") << QStringLiteral("12.75") << true << 12.75;
        QTest::newRow("negative") << QStringLiteral("-80") << true << -80.0;
        QTest::newRow("spaces") << QStringLiteral("  60 ") << true << 60.0;
        QTest::newRow("full-width") << QStringLiteral("１２０．５") << true << 120.5;
        QTest::newRow("empty") << QString() << false << 0.0;
        QTest::newRow("letters") << QStringLiteral("12元") << false << 0.0;
        QTest::newRow("exponent") << QStringLiteral("1e5") << false << 0.0;
    }

    void parse()
    {
        QFETCH(QString, typed);
        QFETCH(bool, valid);
        QFETCH(double, value);
        const std::optional<double> read = AmountFormat().parse(typed);
        QCOMPARE(read.has_value(), valid);
        // An empty optional must not be dereferenced, so the 0.0 of the invalid rows is not
        // compared.
        if (valid)
            QCOMPARE(*read, value);
    }

    void counts()
    {
        QCOMPARE(AmountFormat::integerText(0), QStringLiteral("0"));
        QCOMPARE(AmountFormat::integerText(100000), QStringLiteral("100,000"));
        QCOMPARE(AmountFormat::integerText(-1234), QStringLiteral("-1,234"));
    }
};

QTEST_GUILESS_MAIN(TestAmountFormat)
#include "tst_amount_format.moc"
