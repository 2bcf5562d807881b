// The invoice lottery check, its periods and the winning-number file.
#include "online/lottery.h"
#include "support/ledger_builder.h"

#include <QTest>

namespace {

// Fills the fields from the front and leaves the rest empty: {"12345678", "678"} as regular sets
// regular[0] and regular[1] only. The lists must not be longer than the arrays, since the index is
// not checked. An empty string in a list skips a field.
Lottery::WinningNumbers numbers(const QStringList& special, const QStringList& regular)
{
    Lottery::WinningNumbers n;
    for (qsizetype i = 0; i < special.size(); ++i)
        n.special[size_t(i)] = special.at(i);
    for (qsizetype i = 0; i < regular.size(); ++i)
        n.regular[size_t(i)] = regular.at(i);
    return n;
}

// The numbers most cases are checked against: a 特別獎, three 特獎 numbers (one typed
// with spaces), two 頭獎 numbers, a three-digit number, a blank and a seven-digit one.
const Lottery::WinningNumbers kNumbers = numbers({QStringLiteral("12345678"), QStringLiteral("87654321"),
                                                  QStringLiteral("11112222"), QString(), QStringLiteral(" 33334444 ")},
                                                 {QStringLiteral("55556666"), QStringLiteral("99998888"),
                                                  QStringLiteral("123"), QStringLiteral("  "),
                                                  QStringLiteral("7777777"), QStringLiteral("１２４")});

InvoiceEntry invoice(const QDateTime& date, const QString& number)
{
    InvoiceEntry entry;
    entry.date = date;
    entry.payNum = number;
    return entry;
}

// The number is optional because a record can have none at all, which is not the same value as an
// empty one; check() covers both.
Record withInvoice(const QDateTime& date, std::optional<QString> number)
{
    Record record = makeRecord(date, QStringLiteral("E-餐飲"), QStringLiteral("A-現金"), 100);
    record.payNum = std::move(number);
    return record;
}

// Puts the text in as it stands, so a case can pass something other than a dictionary and test how
// the reader refuses it.
QByteArray numberFile(const QByteArray& periods)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n" + periods + "</plist>\n";
}

}  // namespace

// QTest's data columns carry values as QVariant, which needs these types declared as metatypes.
// The macro has to stand outside any namespace and before the first use of the types in a column.
Q_DECLARE_METATYPE(Lottery::FetchError)
Q_DECLARE_METATYPE(Lottery::BadField)

class TestLottery final : public QObject {
    Q_OBJECT

private slots:
    // An empty prize means that the number must win nothing; the amount in such a row is not
    // compared.
    void prizes_data()
    {
        QTest::addColumn<QString>("payNum");
        QTest::addColumn<QString>("prize");
        QTest::addColumn<double>("amount");
        QTest::newRow("特別獎") << QStringLiteral("12345678") << QStringLiteral("特別獎") << 10000000.0;
        QTest::newRow("特獎") << QStringLiteral("87654321") << QStringLiteral("特獎") << 2000000.0;
        QTest::newRow("特獎, trimmed number") << QStringLiteral("33334444") << QStringLiteral("特獎") << 2000000.0;
        QTest::newRow("頭獎") << QStringLiteral("55556666") << QStringLiteral("頭獎") << 200000.0;
        // 05556666 agrees with 55556666 in the last seven digits but not in the first, which makes
        // it 二獎. Each further digit lost from the front goes one prize down, until three agreeing
        // digits give 六獎.
        QTest::newRow("二獎") << QStringLiteral("05556666") << QStringLiteral("二獎") << 40000.0;
        QTest::newRow("二獎, second number") << QStringLiteral("09998888") << QStringLiteral("二獎") << 40000.0;
        QTest::newRow("三獎") << QStringLiteral("00556666") << QStringLiteral("三獎") << 10000.0;
        QTest::newRow("四獎") << QStringLiteral("00056666") << QStringLiteral("四獎") << 4000.0;
        QTest::newRow("五獎") << QStringLiteral("00006666") << QStringLiteral("五獎") << 1000.0;
        QTest::newRow("六獎") << QStringLiteral("00000666") << QStringLiteral("六獎") << 200.0;
        // A winning number of three digits is compared with the last three digits of the invoice
        // and gives 六獎.
        QTest::newRow("three digits") << QStringLiteral("00000123") << QStringLiteral("六獎") << 200.0;
        // The winning number was typed as １２４ in full-width digits, so the winning side is
        // normalised as well as the invoice side.
        QTest::newRow("full-width three digits") << QStringLiteral("00000124") << QStringLiteral("六獎") << 200.0;
        QTest::newRow("nothing") << QStringLiteral("00000000") << QString() << 0.0;
        // Against 55556666 only the last two digits agree: 066 is not 666. Three is the least that
        // wins.
        QTest::newRow("two digits agree") << QStringLiteral("00000066") << QString() << 0.0;
        // These are the last seven digits of the 特別獎 number, but an invoice number needs eight
        // digits.
        QTest::newRow("seven characters") << QStringLiteral("2345678") << QString() << 0.0;
        // The winning list holds 7777777, which equals the last seven digits here. With neither
        // three nor eight digits it is ignored and must not give 二獎.
        QTest::newRow("seven-digit number passed over") << QStringLiteral("07777777") << QString() << 0.0;
        // Eight characters are not enough; they have to be digits.
        QTest::newRow("letters only") << QStringLiteral("ABCDEFGH") << QString() << 0.0;
        QTest::newRow("empty") << QString() << QString() << 0.0;
        // Numbers as they are typed.
        QTest::newRow("letter prefix") << QStringLiteral("AB12345678") << QStringLiteral("特別獎") << 10000000.0;
        QTest::newRow("prefix and dash") << QStringLiteral("AB-55556666") << QStringLiteral("頭獎") << 200000.0;
        QTest::newRow("trailing space") << QStringLiteral("87654321 ") << QStringLiteral("特獎") << 2000000.0;
        QTest::newRow("full-width digits")
            << QStringLiteral("１２３４５６７８") << QStringLiteral("特別獎") << 10000000.0;
        // Nine characters but only seven digits: the prefix does not help to reach eight.
        QTest::newRow("prefix, seven digits") << QStringLiteral("AB2345678") << QString() << 0.0;
        QTest::newRow("dashes and spaces") << QStringLiteral(" 5555-6666 ") << QStringLiteral("頭獎") << 200000.0;
        QTest::newRow("full-width prefix and digits")
            << QStringLiteral("ＡＢ－１２３４５６７８") << QStringLiteral("特別獎") << 10000000.0;
        // More than eight digits is no invoice number, whatever its last eight are.
        QTest::newRow("nine digits") << QStringLiteral("912345678") << QString() << 0.0;
        QTest::newRow("prefix, nine digits") << QStringLiteral("AB-912345678") << QString() << 0.0;
        // Only letters, dashes and spaces may be dropped. The leading 55 counts as digits, which
        // makes ten, so the matching last eight do not win.
        QTest::newRow("ten digits with a dash") << QStringLiteral("55-55556666") << QString() << 0.0;
    }
    void prizes()
    {
        QFETCH(QString, payNum);
        QFETCH(QString, prize);
        QFETCH(double, amount);
        const std::optional<Lottery::Prize> won = Lottery::evaluate(payNum, kNumbers);
        QCOMPARE(won.has_value(), !prize.isEmpty());
        if (won) {
            QCOMPARE(won->name, prize);
            QCOMPARE(won->amount, amount);
        }
    }

    // An invoice is listed with the highest prize it wins, whatever the order of the numbers.
    void highestPrize_data()
    {
        QTest::addColumn<QStringList>("special");
        QTest::addColumn<QStringList>("regular");
        QTest::addColumn<QString>("payNum");
        QTest::addColumn<QString>("prize");
        const QStringList none;
        // 02345678 agrees with 12345678 in seven digits and with 678 in three. The later, lower
        // match must not replace the 二獎.
        QTest::newRow("二獎 before a three-digit 六獎")
            << none << QStringList{QStringLiteral("12345678"), QStringLiteral("678")} << QStringLiteral("02345678")
            << QStringLiteral("二獎");
        // The first number already gives 六獎 through its last three digits, so the search may not
        // stop at the first match.
        QTest::newRow("六獎 before 頭獎") << none << QStringList{QStringLiteral("00000678"), QStringLiteral("12345678")}
                                          << QStringLiteral("12345678") << QStringLiteral("頭獎");
        QTest::newRow("特別獎 is also 頭獎")
            << QStringList{QStringLiteral("12345678")} << QStringList{QStringLiteral("12345678")}
            << QStringLiteral("12345678") << QStringLiteral("特別獎");
        // The empty string in front moves 12345678 to special[1], where it counts as 特獎 instead of
        // 特別獎.
        QTest::newRow("特獎 is also 頭獎")
            << QStringList{QString(), QStringLiteral("12345678")} << QStringList{QStringLiteral("12345678")}
            << QStringLiteral("12345678") << QStringLiteral("特獎");
    }
    void highestPrize()
    {
        QFETCH(QStringList, special);
        QFETCH(QStringList, regular);
        QFETCH(QString, payNum);
        QFETCH(QString, prize);
        const std::optional<Lottery::Prize> won = Lottery::evaluate(payNum, numbers(special, regular));
        QVERIFY(won);
        QCOMPARE(won->name, prize);
    }

    // The period offered is the last one that has ended. March 2026 gives item 0, January and
    // February of the same year; January 2026 gives item 5, November and December of the year
    // before.
    void defaultPeriod_data()
    {
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("item");
        QTest::addColumn<int>("year");
        // Indexed by month - 1. Only the first two months reach back into the previous year, ROC
        // 114; the rest stay in 115, which is 2026.
        const int items[] = {5, 5, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4};
        for (int month = 1; month <= 12; ++month)
            QTest::addRow("%d", month) << month << items[month - 1] << (month <= 2 ? 114 : 115);
    }
    void defaultPeriod()
    {
        QFETCH(int, month);
        QFETCH(int, item);
        QFETCH(int, year);
        const Lottery::Period period = Lottery::defaultPeriod(QDate(2026, month, 15));
        QCOMPARE(period.item, item);
        QCOMPARE(period.rocYear, year);
    }

    // Days are written as yyyymmdd numbers, and end is the first day after the period, so a day
    // belongs when first <= day < end. That spares the code the length of February.
    void periodDays()
    {
        QCOMPARE(Lottery::periodDays(101, 5).first, 20121101);
        // The year has to roll over: ROC 101 is 2012, and its period 5 ends on 1 January 2013.
        QCOMPARE(Lottery::periodDays(101, 5).end, 20130101);
        QCOMPARE(Lottery::periodDays(115, 0).first, 20260101);
        QCOMPARE(Lottery::periodDays(115, 0).end, 20260301);
        // Item n starts in month 2 × n + 1, so item 3 starts in July.
        QCOMPARE(Lottery::periodDays(115, 3).first, 20260701);
        QCOMPARE(Lottery::yearValue(QStringLiteral("101")), 101);
        // The year is taken from the digits in the typed text, with spaces and 年 passed over; a
        // text with no digits gives 0.
        QCOMPARE(Lottery::yearValue(QStringLiteral(" 114年")), 114);
        QCOMPARE(Lottery::yearValue(QStringLiteral("民國")), 0);
        // This is also the form of the period keys in the winning-number file.
        QCOMPARE(Lottery::periodKey(QStringLiteral("114"), 5), QStringLiteral("114-11-12月"));
    }

    // The invoices of the period, from the records and from the invoice list, in that order.
    void check()
    {
        // Two of the seven records remain, those of 1 November and 31 December, which sit on the
        // first and last day of the period and so test both limits.
        const QList<Record> records = {
            withInvoice(noon(2012, 10, 31), QStringLiteral("00000666")),  // before the period
            withInvoice(noon(2012, 11, 1), QStringLiteral("00000666")),  // 六獎
            withInvoice(noon(2012, 11, 2), QString()),  // no number: not listed
            withInvoice(noon(2012, 11, 3), std::nullopt),  // not listed
            withInvoice(QDateTime(), QStringLiteral("12345678")),  // no date: in no period
            withInvoice(noon(2012, 12, 31), QStringLiteral("00006666")),  // 五獎
            withInvoice(noon(2013, 1, 1), QStringLiteral("12345678")),  // after the period
        };
        QList<InvoiceEntry> invoices = {invoice(noon(2012, 11, 20), QString())};  // listed however empty
        // Numbers 00000000 to 00000008, none of which ends in three digits that win. They raise
        // the count of invoices without changing the winners.
        for (int i = 0; i < 9; ++i)
            invoices.append(invoice(noon(2012, 12, 1), QStringLiteral("0000000%1").arg(i)));
        // This would win the 特別獎, so counting an entry without a date would show at once in the
        // total.
        invoices.append(invoice(QDateTime(), QStringLiteral("12345678")));
        // The records and the list are passed by pointer, so both have to live until check()
        // returns.
        const Lottery::CheckResult result = Lottery::check({QStringLiteral("101"), 5, kNumbers, &records, &invoices});
        // Two records and ten entries of the list: the empty one and the nine numbered ones.
        QCOMPARE(result.rows.size(), 12);
        QCOMPARE(result.rows.at(0).date, noon(2012, 11, 1));
        QCOMPARE(result.rows.at(0).prize->name, QStringLiteral("六獎"));
        QCOMPARE(result.rows.at(1).prize->amount, 1000.0);
        // The entry of 20 November comes after the record of 31 December, so the rows are not
        // sorted by date.
        QCOMPARE(result.rows.at(2).payNum, QString());
        QVERIFY(!result.rows.at(2).prize);
        QCOMPARE(result.winners, 2);
        // 六獎 with 200 and 五獎 with 1,000.
        QCOMPARE(result.total, 1200.0);
        QCOMPARE(result.summary, QStringLiteral("2 張發票中獎，總獎金 1,200"));
        QCOMPARE(result.stateLine, QStringLiteral("共 12 張發票，2 張發票中獎，總獎金 1,200"));

        // A period without invoices is no error; it gives no rows and a state line that says so.
        const Lottery::CheckResult none = Lottery::check({QStringLiteral("103"), 0, kNumbers, &records, &invoices});
        QCOMPARE(none.rows.size(), 0);
        QCOMPARE(none.stateLine, QStringLiteral("共 0 張發票，沒有發現中獎的發票"));

        const QList<Record> big = {withInvoice(noon(2026, 1, 5), QStringLiteral("12345678"))};
        // The invoice list may be null, and then only the records are checked. The amount also
        // needs two thousands separators.
        QCOMPARE(Lottery::check({QStringLiteral("115"), 0, kNumbers, &big, nullptr}).summary,
                 QStringLiteral("1 張發票中獎，總獎金 10,000,000"));
    }

    // The draw is on the 25th of the month after the period. Claiming starts on the 6th of the
    // next month and ends on the 5th three months later: for January and February, 25 March, then
    // 6 April to 5 July.
    void claimDates()
    {
        Lottery::ClaimDates dates = Lottery::claimDates(115, 0);
        QCOMPARE(dates.draw, QDate(2026, 3, 25));
        QCOMPARE(dates.claimFrom, QDate(2026, 4, 6));
        QCOMPARE(dates.claimUntil, QDate(2026, 7, 5));
        dates = Lottery::claimDates(114, 5);
        // The period belongs to 2025 but its draw falls in January 2026, so the year has to move
        // on with the month.
        QCOMPARE(dates.draw, QDate(2026, 1, 25));
        QCOMPARE(dates.claimUntil, QDate(2026, 5, 5));
        QCOMPARE(Lottery::claimText(114, 5), QStringLiteral("開獎日：2026/01/25　領獎期間：2026/02/06 至 2026/05/05"));
        // Year 0 is what yearValue() gives for a text without digits, and it leads to an empty
        // text instead of a date.
        QCOMPARE(Lottery::claimText(0, 5), QString());
    }

    void winningNumberFile_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<Lottery::FetchError>("error");
        QTest::addColumn<QList<Lottery::BadField>>("bad");
        // Keys starting with 1- are the special numbers, those with 2- the regular ones, both
        // counted from 1. The spaces around 87654321 have to be trimmed on reading.
        const QByteArray good = "<key>1-1</key><string>12345678</string>"
                                "<key>1-2</key><string> 87654321 </string><key>2-1</key><string>55556666</string>"
                                "<key>2-2</key><string>123</string>";
        // Adds the extra keys to the four good ones, so each case also shows that a bad number
        // leaves the good ones readable.
        const auto period = [&](const QByteArray& more) {
            return numberFile("<dict><key>115-1-2月</key><dict>" + good + more + "</dict></dict>");
        };
        const QList<Lottery::BadField> none;
        QTest::newRow("good") << period({}) << Lottery::FetchError::None << none;
        // The file itself is in order but has no entry for the period asked for, which is a
        // different error from a file that cannot be read.
        QTest::newRow("other period") << numberFile("<dict><key>115-3-4月</key><dict/></dict>")
                                      << Lottery::FetchError::NoPeriod << none;
        QTest::newRow("array") << numberFile("<array/>") << Lottery::FetchError::NotADictionary << none;
        QTest::newRow("garbage") << QByteArray("<html>404</html>") << Lottery::FetchError::NotADictionary << none;
        // The period is there, but its value is a string where a dictionary of numbers belongs.
        QTest::newRow("period no dictionary") << numberFile("<dict><key>115-1-2月</key><string>x</string></dict>")
                                              << Lottery::FetchError::BadNumbers << none;
        // One number no field takes is named; the others are read.
        QTest::newRow("letters") << period("<key>2-3</key><string>5555666A</string>") << Lottery::FetchError::None
                                 << QList<Lottery::BadField>{{7, QStringLiteral("5555666A")}};
        QTest::newRow("nine digits") << period("<key>1-3</key><string>123456789</string>") << Lottery::FetchError::None
                                     << QList<Lottery::BadField>{{2, QStringLiteral("123456789")}};
        // Three digits are accepted among the regular numbers, as 2-2 shows, but not among the
        // special ones.
        QTest::newRow("three digits as 特獎")
            << period("<key>1-5</key><string>123</string>") << Lottery::FetchError::None
            << QList<Lottery::BadField>{{4, QStringLiteral("123")}};
        // A number stored as an integer is refused even with eight digits. The file gives 2-8
        // before 2-4, yet the bad fields are expected in the order of their index, 8 and then 12.
        QTest::newRow("number as integer, two bad")
            << period("<key>2-8</key><integer>55556666</integer><key>2-4</key><string>12</string>")
            << Lottery::FetchError::None
            << QList<Lottery::BadField>{{8, QStringLiteral("12")}, {12, QStringLiteral("55556666")}};
    }
    void winningNumberFile()
    {
        QFETCH(QByteArray, file);
        QFETCH(Lottery::FetchError, error);
        QFETCH(QList<Lottery::BadField>, bad);
        const Lottery::Fetched fetched = Lottery::readWinningNumbers(file, QStringLiteral("115-1-2月"));
        QCOMPARE(fetched.error, error);
        QCOMPARE(fetched.badFields, bad);
        // The numbers mean something only when the file was read, so the other errors end at the
        // two comparisons above.
        if (error == Lottery::FetchError::None) {
            QCOMPARE(fetched.numbers.special[0], QStringLiteral("12345678"));
            QCOMPARE(fetched.numbers.special[1], QStringLiteral("87654321"));
            QCOMPARE(fetched.numbers.regular[1], QStringLiteral("123"));
            // Empty in each case: either the file has no key 2-8, or its value there was refused.
            QCOMPARE(fetched.numbers.regular[7], QString());
            // The index is turned back into a field: below 5 it is a special number, otherwise 5
            // is taken off, so 12 becomes regular[7].
            for (const Lottery::BadField& field : bad)  // a bad number reaches no field
                QCOMPARE(field.index < 5 ? fetched.numbers.special[size_t(field.index)]
                                         : fetched.numbers.regular[size_t(field.index - 5)],
                         QString());
        }
    }
};

// Nothing here draws or opens a window, so a plain QCoreApplication is enough and the test runs
// without a display.
QTEST_GUILESS_MAIN(TestLottery)
#include "tst_lottery.moc"
