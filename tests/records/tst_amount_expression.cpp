/*
 * Checks how a typed amount becomes a number: plain numbers are taken as they are, while
 * expressions are computed and then rounded to the decimals of the amount format. A table drives
 * readAmount with a text and a format, and compares the error, whether the text counted as a
 * computation, and the value. A last test goes through the entry form, where a text that cannot be
 * read has to end as 0 in the record.
 */
#include "records/amount_expression.h"
#include "records/entry_form.h"

#include <QTest>

using Error = ReadAmount::Error;
Q_DECLARE_METATYPE(ReadAmount::Error)

class TestAmountExpression final : public QObject {
    Q_OBJECT

private slots:
    void readsAmounts_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("decimals");  // of the amount format
        QTest::addColumn<Error>("error");
        QTest::addColumn<double>("value");
        // True once the text is taken as an expression, even one that then fails. "100+" is true,
        // but "100+tea" is false because of its letters, and "-35" is false because a leading sign
        // alone makes no computation.
        QTest::addColumn<bool>("computed");

        // Numbers stay exactly as typed, also with more decimals than the format shows.
        QTest::newRow("number") << "1,280.50" << false << Error::None << 1280.5 << false;
        QTest::newRow("number with decimals") << "12.345" << false << Error::None << 12.345 << false;
        QTest::newRow("full-width number") << "１２０" << false << Error::None << 120.0 << false;
        QTest::newRow("negative number") << "-35" << false << Error::None << -35.0 << false;

        QTest::newRow("sum") << "100+50" << false << Error::None << 150.0 << true;
        QTest::newRow("quotient") << "1200/3" << false << Error::None << 400.0 << true;
        QTest::newRow("product before difference") << "3*45-10" << false << Error::None << 125.0 << true;
        QTest::newRow("product before sum") << "2+3*4" << false << Error::None << 14.0 << true;
        // Subtraction groups from the left: (100-20)-30 is 50, while 100-(20-30) would give 110.
        // The division below likewise gives 20 and not 180.
        QTest::newRow("left to right") << "100-20-30" << false << Error::None << 50.0 << true;
        QTest::newRow("division left to right") << "120/2/3" << false << Error::None << 20.0 << true;
        QTest::newRow("parentheses") << "(2+3)*4" << false << Error::None << 20.0 << true;
        QTest::newRow("signs") << "-5*-2" << false << Error::None << 10.0 << true;
        QTest::newRow("blanks and grouping") << " 1,200 / 3 " << false << Error::None << 400.0 << true;
        QTest::newRow("full-width") << "１００＋５０" << false << Error::None << 150.0 << true;
        QTest::newRow("full-width operators") << "３×４５－１０" << false << Error::None << 125.0 << true;
        QTest::newRow("full-width division") << "１２００／３" << false << Error::None << 400.0 << true;
        QTest::newRow("full-width parentheses") << "（１＋２）＊３" << false << Error::None << 9.0 << true;
        QTest::newRow("division sign") << "10÷4" << true << Error::None << 2.5 << true;
        // This is the typographic minus sign, a character of its own beside the hyphen and the
        // full-width form used above.
        QTest::newRow("minus sign") << "5−8" << false << Error::None << -3.0 << true;

        // Rounded as the format shows amounts: half away from zero.
        QTest::newRow("rounded to whole") << "100/3" << false << Error::None << 33.0 << true;
        QTest::newRow("rounded to cents") << "100/3" << true << Error::None << 33.33 << true;
        QTest::newRow("half up") << "5/2" << false << Error::None << 3.0 << true;
        // -2.5 becomes -3. Adding a half and rounding down would give -2, and so would rounding
        // half to even.
        QTest::newRow("half away from zero") << "-5/2" << false << Error::None << -3.0 << true;
        QTest::newRow("as typed, not as stored") << "0.1+0.2" << true << Error::None << 0.3 << true;
        // 0.001 is rounded to 0. The comparison of doubles is relative and gives no leeway around
        // zero, so the result has to be exactly 0.
        QTest::newRow("small to zero") << "1/1000" << false << Error::None << 0.0 << true;

        QTest::newRow("division by zero") << "1/0" << false << Error::DivisionByZero << 0.0 << true;
        QTest::newRow("division by a zero sum") << "5/(2-2)" << false << Error::DivisionByZero << 0.0 << true;
        // Floating point would give NaN here and infinity for 1/0. Both have to come back as an
        // error before such a value can reach a record.
        QTest::newRow("zero by zero") << "0/0" << true << Error::DivisionByZero << 0.0 << true;
        // 400 digits exceed the largest double, about 1.8e308, so the operand alone is too large.
        // In the next row both operands of 300 digits fit and their product, near 1e600, does not.
        QTest::newRow("too large") << QString(400, u'9') + u"*10" << false << Error::TooLarge << 0.0 << true;
        QTest::newRow("overflows") << QString(300, u'9') + u'*' + QString(300, u'9') << false << Error::TooLarge << 0.0
                                   << true;

        QTest::newRow("empty") << "  " << false << Error::Empty << 0.0 << false;
        QTest::newRow("letters") << "abc" << false << Error::Unreadable << 0.0 << false;
        QTest::newRow("a word in it") << "100+tea" << false << Error::Unreadable << 0.0 << false;
        QTest::newRow("operator at the end") << "100+" << false << Error::Unreadable << 0.0 << true;
        QTest::newRow("operator alone") << "*" << false << Error::Unreadable << 0.0 << true;
        QTest::newRow("operator first") << "*5" << false << Error::Unreadable << 0.0 << true;
        QTest::newRow("two operators") << "5*/2" << false << Error::Unreadable << 0.0 << true;
        QTest::newRow("open parenthesis") << "(1+2" << false << Error::Unreadable << 0.0 << true;
        QTest::newRow("close parenthesis") << "1+2)" << false << Error::Unreadable << 0.0 << true;
        QTest::newRow("empty parentheses") << "()" << false << Error::Unreadable << 0.0 << true;
        QTest::newRow("two points") << "1.2.3+1" << false << Error::Unreadable << 0.0 << true;
        QTest::newRow("exponent") << "1e3+1" << false << Error::Unreadable << 0.0 << false;
        QTest::newRow("percent") << "100*5%" << false << Error::Unreadable << 0.0 << false;
        // The parentheses match, so it is the depth of 100 that is refused. A limit keeps long
        // input from driving the nesting without bound.
        QTest::newRow("nested too deep") << QString(100, u'(') + u'1' + QString(100, u')') << false << Error::Unreadable
                                         << 0.0 << true;
        // The low byte of U+012B is 2B, the code of the plus sign. Cutting the character down to 8
        // bits would read this text as "+1".
        QTest::newRow("not quite a plus")
            << QString(QChar(0x012B)) + u'1' << false << Error::Unreadable << 0.0 << false;
    }
    void readsAmounts()
    {
        QFETCH(QString, typed);
        QFETCH(bool, decimals);
        QFETCH(Error, error);
        QFETCH(double, value);
        QFETCH(bool, computed);
        const ReadAmount read = readAmount(typed, AmountFormat(decimals, true, true));
        QCOMPARE(read.error, error);
        QCOMPARE(read.computed, computed);
        // With an error the value column is a mere filler, so it is not compared.
        if (error == Error::None)
            QCOMPARE(read.value, value);
    }

    // The form stores what the field reads, and 0 for what it cannot.
    void formAmounts()
    {
        EntryForm form;
        form.amountFormat = AmountFormat(true, true, true);
        form.amountText = QStringLiteral("1200/7");
        // 1200/7 is 171.428..., and the form's own format with decimals rounds it to 171.43 before
        // it is stored.
        QCOMPARE(newRecordFromForm(form).amount, 171.43);
        form.amountText = QStringLiteral("1/0");
        QCOMPARE(newRecordFromForm(form).amount, 0.0);
        QCOMPARE(formAmount(QStringLiteral("3*45-10")), 125.0);
    }
};

QTEST_GUILESS_MAIN(TestAmountExpression)
#include "tst_amount_expression.moc"
