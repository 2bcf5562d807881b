// Bank and card files in their own layouts, read as the import assistant reads them.
#include "accounts/balances.h"
#include "online/bank_csv.h"
#include "support/ledger_builder.h"

#include <QFile>
#include <QStringDecoder>
#include <QTest>

using namespace BankCsv;

Q_DECLARE_METATYPE(BankCsv::Encoding)
Q_DECLARE_METATYPE(BankCsv::DateFormat)
Q_DECLARE_METATYPE(BankCsv::Error)
Q_DECLARE_METATYPE(DownRow)

namespace {

// The account's balance over all dates, as the accounts list shows it.
double balanceOf(const Ledger& ledger, const QString& account)
{
    const DateFilter all(ledger.dateScope, 0, false, noon(2030, 1, 1));
    const AccountsList list = buildAccountsList(ledger.accounts, ledger.mainData, all, AmountFormat());
    // The account has to be among ledger.accounts, since at() needs a valid row.
    return list.rows.at(rowForAccount(list.rows, account)).amount;
}

QByteArray fixture(const QString& name)
{
    // The environment variable must name the fixture folder before the tests run. A file that
    // cannot be opened ends the whole run, because empty bytes would only show up later as
    // puzzling guesses.
    QFile file(qEnvironmentVariable("KELVARO_FIXTURES") + QStringLiteral("/bank/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read fixture %s", qPrintable(name));
    return file.readAll();
}

// The rules the table's files are read with.
const QList<Rule> kRules = {{QStringLiteral("全聯"), QStringLiteral("E-日用品")},
                            {QStringLiteral("薪資"), QStringLiteral("I-薪資")},
                            {QStringLiteral("繳款"), QStringLiteral("A-銀行")},
                            {QStringLiteral("利息"), QStringLiteral("I-利息")}};

// A row as the table writes it: date|first|second|amount|line item|remark|invoice|state,
// where the state is "", "重複" or the problem.
QString describe(const DownRow& row)
{
    // A problem hides the state, so a row that cannot be read shows its reason here.
    const QString state = !row.problem.isEmpty() ? row.problem : stateText(row.state);
    // Invalid dates and unreadable amounts become empty fields. A row without any invoice value
    // shows "-", one with an empty value shows nothing. QString::number keeps six significant
    // digits, so an amount such as 1234567 would appear as 1.23457e+06; amounts in the tables have
    // to stay shorter.
    return QStringList{row.date.isValid() ? row.date.toLocalTime().toString(QStringLiteral("yyyy/MM/dd")) : QString(),
                       row.account1,
                       row.account2,
                       row.amountUnreadable ? QString() : QString::number(row.amount),
                       row.note1,
                       row.note2,
                       row.payNum.value_or(QStringLiteral("-")),
                       state}
        .join(u'|');
}

// What the assistant offers for a file before the user changes anything.
Layout guessed(const QByteArray& bytes)
{
    // Each guess needs the one before it: the delimiter is sought in decoded text, the lines are
    // split by the delimiter, and the layout is judged from the lines.
    const Encoding encoding = guessEncoding(bytes);
    const Text text = decode(bytes, encoding);
    const QChar delimiter = guessDelimiter(text.text);
    const QList<QStringList> lines = splitLines(text.text, delimiter, 40);
    Layout layout = guessLayout(lines, guessSkipRows(lines), delimiter);
    // guessLayout sees only split text and cannot know the encoding, so it is added here.
    // readAll() decodes with it.
    layout.encoding = encoding;
    return layout;
}

QStringList readAll(const QByteArray& bytes, Layout layout, const QList<Record>& existing = {})
{
    // The existing records are passed by address and must live until readRows returns. With the
    // default empty list no row can be a duplicate.
    const Rows rows = readRows({decode(bytes, layout.encoding).text, layout, &existing});
    QStringList out;
    for (const DownRow& row : rows.rows)
        out.append(describe(row));
    return out;
}

// The second account is fixed to the one the records in duplicates() use, so a row differs from
// them only by what the caller passes. Without an invoice, payNum is set to an empty string.
DownRow downRow(const QDateTime& date, const QString& first, double amount, const QString& item,
                const QString& invoice = {})
{
    DownRow row;
    row.date = date;
    row.account1 = first;
    row.account2 = QStringLiteral("A-銀行");
    row.amount = amount;
    row.note1 = item;
    row.payNum = invoice;
    return row;
}

}  // namespace

class TestBankCsv final : public QObject {
    Q_OBJECT

private slots:
    // Whether QStringDecoder knows Big5 depends on how Qt was built and on the platform. A failure
    // here stops the other tests from running, so a missing codec is reported as such and not as a
    // series of wrong rows.
    void initTestCase() { QVERIFY2(QStringDecoder("Big5").isValid(), "Qt reads no Big5 here"); }

    // Each file as the assistant first reads it, with the file's account and the rules
    // set: the guesses, then every row with its record or its problem.
    void bankFiles_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("account");
        QTest::addColumn<Encoding>("encoding");
        QTest::addColumn<QChar>("delimiter");
        QTest::addColumn<int>("skip");
        QTest::addColumn<QStringList>("rows");
        // The last row's ROC date 113/02/30 would be 30 February 2024. The row is kept, with an
        // empty date and the problem as its state, and its other fields are still read.
        QTest::newRow("Big5, ROC dates, withdrawal and deposit")
            << QStringLiteral("passbook-big5-roc.csv") << QStringLiteral("A-郵局") << Encoding::Big5 << QChar(u',') << 2
            << QStringList{QStringLiteral("2024/05/01|E-日用品|A-郵局|1200|全聯福利中心|||"),
                           QStringLiteral("2024/05/03|I-薪資|A-郵局|35000|薪資轉入|五月薪資||"),
                           QStringLiteral("2024/05/07|E-雜項|A-郵局|2000|跨行提款|||"),
                           QStringLiteral("|E-雜項|A-郵局|15|手續費|||日期「113/02/30」無法辨識")};
        // A deposit on an expense account is a refund: a negative expense.
        QTest::newRow("UTF-8 with a byte-order mark, CRLF, quoted thousands")
            << QStringLiteral("bank-utf8-bom.csv") << QStringLiteral("A-銀行") << Encoding::Utf8 << QChar(u',') << 1
            << QStringList{QStringLiteral("2024/05/01|E-日用品|A-銀行|1200|全聯 忠孝店|||"),
                           QStringLiteral("2024/05/02|E-雜項|A-銀行|-500|轉帳|還款 王小明||"),
                           QStringLiteral("|E-日用品|A-銀行|100|全聯|||日期「昨天」無法辨識"),
                           QStringLiteral("2024/05/04|E-日用品|A-銀行||全聯|||金額「一百」無法辨識")};
        // A card's amounts raise its debt; a payment from the bank lowers both.
        QTest::newRow("card: tabs, yyyyMMdd, NT$, parentheses, trailing minus")
            << QStringLiteral("card-tab-compact.csv") << QStringLiteral("L-信用卡") << Encoding::Utf8 << QChar(u'\t')
            << 1
            << QStringList{QStringLiteral("2024/05/03|E-日用品|L-信用卡|1200|全聯實業||AB12345678|"),
                           QStringLiteral("2024/05/06|E-日用品|L-信用卡|-300|退貨 全聯實業|||"),
                           QStringLiteral("2024/05/10|L-信用卡|A-銀行|5000|繳款 謝謝|||")};
        QTest::newRow("semicolons, ROC dates with dots, full-width digits")
            << QStringLiteral("semicolon-roc-dot.csv") << QStringLiteral("A-現金") << Encoding::Utf8 << QChar(u';') << 1
            << QStringList{QStringLiteral("2024/06/01|E-日用品|A-現金|1200|全聯|||"),
                           QStringLiteral("2024/06/02|I-利息|A-現金|800|利息|||")};
    }
    void bankFiles()
    {
        QFETCH(QString, file);
        QFETCH(QString, account);
        QFETCH(Encoding, encoding);
        QFETCH(QChar, delimiter);
        QFETCH(int, skip);
        QFETCH(QStringList, rows);
        const QByteArray bytes = fixture(file);
        Layout layout = guessed(bytes);
        // The guesses are checked before the rows. QCOMPARE leaves the function at the first
        // mismatch, so a wrong encoding or delimiter is named itself instead of showing up as
        // garbled rows.
        QCOMPARE(layout.encoding, encoding);
        QCOMPARE(layout.delimiter, delimiter);
        QCOMPARE(layout.skipRows, skip);
        // The account, the rules and the default are the user's to choose. They are set after the
        // guesses and decide the accounts and the signs of the rows.
        layout.account = account;
        layout.rules = kRules;
        layout.defaultAccount = QStringLiteral("E-雜項");
        QCOMPARE(readAll(bytes, layout), rows);
    }

    // What the titles say each column holds; the second of a kind is left out.
    void guessedRoles()
    {
        // Two columns hold dates. The first becomes Date and 記帳日 is ignored, as is the balance,
        // which is no amount of a single row.
        const QList<QStringList> lines = {
            {QStringLiteral("交易日期"), QStringLiteral("記帳日"), QStringLiteral("摘要"), QStringLiteral("支出金額"),
             QStringLiteral("存入金額"), QStringLiteral("餘額"), QStringLiteral("備註"), QStringLiteral("發票號碼")},
            {QStringLiteral("113/05/01"), QStringLiteral("113/05/02"), QStringLiteral("x"), QStringLiteral("1"),
             QString(), QStringLiteral("9"), QString(), QString()}};
        const Layout layout = guessLayout(lines, 1, u',');
        QCOMPARE(layout.roles, (QList<Role>{Role::Date, Role::Ignore, Role::LineItem, Role::Withdrawal, Role::Deposit,
                                            Role::Ignore, Role::Remark, Role::Invoice}));
        // Judged from values such as 113/05/01, where the year has three digits and the separator
        // is a slash.
        QCOMPARE(layout.dateFormat, DateFormat::RocSlash);
        QCOMPARE(layout.header, QStringLiteral("交易日期,記帳日,摘要,支出金額,存入金額,餘額,備註,發票號碼"));

        // No titles: the column of dates and the first of amounts.
        const QList<QStringList> bare = {
            {QStringLiteral("ATM"), QStringLiteral("05/01/2024"), QStringLiteral("-1,200")},
            {QStringLiteral("POS"), QStringLiteral("05/02/2024"), QStringLiteral("300")}};
        // Both lines are data, so no row is skipped and the header stays empty. In 05/01/2024 the
        // year comes last, which gives MdySlash.
        const Layout plain = guessLayout(bare, guessSkipRows(bare), u',');
        QCOMPARE(plain.skipRows, 0);
        QCOMPARE(plain.header, QString());
        QCOMPARE(plain.roles, (QList<Role>{Role::Ignore, Role::Date, Role::Amount}));
        QCOMPARE(plain.dateFormat, DateFormat::MdySlash);
    }

    void fields_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QChar>("delimiter");
        QTest::addColumn<QStringList>("fields");
        QTest::newRow("quoted thousands")
            << QStringLiteral("a,\"1,200\",b") << QChar(u',')
            << QStringList{QStringLiteral("a"), QStringLiteral("1,200"), QStringLiteral("b")};
        // The outer quotes go and each doubled quote inside becomes a single one, so the three at
        // the end are one quote of the text and the closing one.
        QTest::newRow("doubled quote") << QStringLiteral("\"他說\"\"好\"\"\"") << QChar(u',')
                                       << QStringList{QStringLiteral("他說\"好\"")};
        // Spreadsheets use ="..." to keep a number as text. The equals sign and the quotes go, and
        // the leading zeros stay.
        QTest::newRow("spreadsheet text") << QStringLiteral("=\"00123\",x") << QChar(u',')
                                          << QStringList{QStringLiteral("00123"), QStringLiteral("x")};
        QTest::newRow("spaces around") << QStringLiteral(" a , \"b\" ,c ") << QChar(u',')
                                       << QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
        // A delimiter at the end still opens a field, so the line has three and its columns stay
        // in step with the title line.
        QTest::newRow("trailing delimiter") << QStringLiteral("a;b;") << QChar(u';')
                                            << QStringList{QStringLiteral("a"), QStringLiteral("b"), QString()};
        // With tabs as the delimiter a comma is ordinary text, and two tabs in a row enclose an
        // empty field.
        QTest::newRow("tabs keep commas") << QStringLiteral("1,200\t\tx") << QChar(u'\t')
                                          << QStringList{QStringLiteral("1,200"), QString(), QStringLiteral("x")};
        // Without a closing quote the opening one is taken as plain text and the comma splits
        // again, so one stray quote cannot swallow what follows.
        QTest::newRow("quote never closed")
            << QStringLiteral("\"a,b") << QChar(u',') << QStringList{QStringLiteral("\"a"), QStringLiteral("b")};
        // An empty line has no fields at all, not one empty field.
        QTest::newRow("empty line") << QString() << QChar(u',') << QStringList();
    }
    void fields()
    {
        QFETCH(QString, line);
        QFETCH(QChar, delimiter);
        QFETCH(QStringList, fields);
        const QList<QStringList> lines = splitLines(line, delimiter);
        // value(0) gives an empty list if there is no line, where at(0) would need one. The "empty
        // line" row passes either way.
        QCOMPARE(lines.value(0), fields);
    }

    void lineEnds()
    {
        // A CR LF pair is one line end, and CR or LF alone is one too. The lines are a, b, c, an
        // empty one and d; the empty one is kept, so the places in the list match the lines of the
        // text.
        const QList<QStringList> lines = splitLines(u"a\r\nb\rc\n\nd", u',');
        QCOMPARE(lines.size(), 5);
        QCOMPARE(lines.at(2), QStringList{QStringLiteral("c")});
        QVERIFY(lines.at(3).isEmpty());
    }

    void dates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<DateFormat>("format");
        QTest::addColumn<QDate>("date");
        QTest::newRow("yyyy/MM/dd") << QStringLiteral("2024/05/01") << DateFormat::YmdSlash << QDate(2024, 5, 1);
        QTest::newRow("no leading zeros") << QStringLiteral("2024/5/1") << DateFormat::YmdSlash << QDate(2024, 5, 1);
        QTest::newRow("with a time") << QStringLiteral("2024/05/01 13:05:00") << DateFormat::YmdSlash
                                     << QDate(2024, 5, 1);
        QTest::newRow("yyyy-MM-dd") << QStringLiteral("2024-12-31") << DateFormat::YmdDash << QDate(2024, 12, 31);
        // The separator has to be that of the format, even when the order of year, month and day
        // would fit.
        QTest::newRow("dashes are not slashes") << QStringLiteral("2024-12-31") << DateFormat::YmdSlash << QDate();
        QTest::newRow("yyyyMMdd") << QStringLiteral("20240229") << DateFormat::YmdCompact << QDate(2024, 2, 29);
        // The digits form a real date in the year 12, but a year that early is refused, as is 999
        // in the next row.
        QTest::newRow("yyyyMMdd, year 0012") << QStringLiteral("00120123") << DateFormat::YmdCompact << QDate();
        QTest::newRow("yyyy/MM/dd, year 0999") << QStringLiteral("0999/01/01") << DateFormat::YmdSlash << QDate();
        // The compact form needs all eight digits; with seven it would be unclear where the month
        // ends.
        QTest::newRow("yyyyMMdd, seven digits") << QStringLiteral("2024021") << DateFormat::YmdCompact << QDate();
        QTest::newRow("ROC") << QStringLiteral("113/02/29") << DateFormat::RocSlash << QDate(2024, 2, 29);
        // ROC years count from 1911, so 99 gives 1911 + 99 = 2010, and in the row above 113 gives
        // 2024, a leap year.
        QTest::newRow("ROC two-digit year") << QStringLiteral("99/1/1") << DateFormat::RocSlash << QDate(2010, 1, 1);
        // The count starts at year 1, so year 0 is refused and not read as 1911.
        QTest::newRow("ROC year 0") << QStringLiteral("0/1/1") << DateFormat::RocSlash << QDate();
        // Taken as a ROC year, 2024 would mean 3935. Refusing it keeps Western dates from passing
        // as ROC ones.
        QTest::newRow("ROC is not yyyy") << QStringLiteral("2024/05/01") << DateFormat::RocSlash << QDate();
        // 112 is 2023, which has no 29 February. The check has to follow the conversion, since
        // leap years go by the Western year.
        QTest::newRow("ROC, February 29 of no leap year")
            << QStringLiteral("112/02/29") << DateFormat::RocSlash << QDate();
        QTest::newRow("ROC dots") << QStringLiteral("113.06.01") << DateFormat::RocDot << QDate(2024, 6, 1);
        // The full-width slashes must be understood as well as the digits.
        QTest::newRow("ROC, full-width") << QStringLiteral("１１３／０６／０１") << DateFormat::RocSlash
                                         << QDate(2024, 6, 1);
        QTest::newRow("MM/dd/yyyy") << QStringLiteral("12/31/2024") << DateFormat::MdySlash << QDate(2024, 12, 31);
        QTest::newRow("MM/dd/yyyy, month 13") << QStringLiteral("13/01/2024") << DateFormat::MdySlash << QDate();
        QTest::newRow("words") << QStringLiteral("昨天") << DateFormat::YmdSlash << QDate();
        QTest::newRow("empty") << QString() << DateFormat::RocDot << QDate();
    }
    void dates()
    {
        QFETCH(QString, text);
        QFETCH(DateFormat, format);
        QFETCH(QDate, date);
        // A text that cannot be read gives an empty optional, which becomes the invalid QDate()
        // that the table expects.
        QCOMPARE(parseDate(text, format).value_or(QDate()), date);
    }

    void amounts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<double>("amount");
        QTest::newRow("thousands") << QStringLiteral("1,200") << true << 1200.0;
        QTest::newRow("decimals") << QStringLiteral("1,200.50") << true << 1200.5;
        QTest::newRow("NT$") << QStringLiteral("NT$1,200") << true << 1200.0;
        // The sign may stand before the currency and a space may follow it, so both have to be
        // removed before the number is read.
        QTest::newRow("NT$ negative") << QStringLiteral("-NT$ 30") << true << -30.0;
        QTest::newRow("dollar and 元") << QStringLiteral("$ 99 元") << true << 99.0;
        QTest::newRow("full-width") << QStringLiteral("１，２００") << true << 1200.0;
        QTest::newRow("full-width minus") << QStringLiteral("－５") << true << -5.0;
        QTest::newRow("trailing minus") << QStringLiteral("1,200-") << true << -1200.0;
        // Parentheses are the accounting way to write a negative number, so the sign comes from
        // them and not from a minus.
        QTest::newRow("parentheses") << QStringLiteral("(1,200)") << true << -1200.0;
        QTest::newRow("full-width parentheses") << QStringLiteral("（３００）") << true << -300.0;
        QTest::newRow("plus") << QStringLiteral("+800") << true << 800.0;
        // Two signs do not cancel out; the text is refused and the row is left for the user.
        QTest::newRow("two minus signs") << QStringLiteral("--5") << false << 0.0;
        QTest::newRow("empty") << QString() << false << 0.0;
        QTest::newRow("words") << QStringLiteral("一百") << false << 0.0;
        // A general number parser would read this as 100000, so exponents have to be ruled out
        // separately.
        QTest::newRow("exponent") << QStringLiteral("1e5") << false << 0.0;
        QTest::newRow("two points") << QStringLiteral("1.2.3") << false << 0.0;
        // 400 nines are beyond the largest double, about 1.8e308, and must be refused rather than
        // become infinity.
        QTest::newRow("overflow") << QString(400, u'9') << false << 0.0;
    }
    void amounts()
    {
        QFETCH(QString, text);
        QFETCH(bool, readable);
        QFETCH(double, amount);
        const std::optional<double> read = parseAmount(text);
        QCOMPARE(read.has_value(), readable);
        // For unreadable texts the 0.0 in the table is only a filler, and there is no value to
        // compare.
        if (readable)
            QCOMPARE(*read, amount);
    }

    // A change of the file's account as its statement shows it, as a record's amount: the
    // record, once in the ledger, changes that account by exactly that.
    void recordAmounts_data()
    {
        QTest::addColumn<QString>("other");
        QTest::addColumn<QString>("account");
        QTest::addColumn<double>("amount");
        QTest::newRow("expense from an asset") << QStringLiteral("E-餐飲") << QStringLiteral("A-銀行") << 120.0;
        // The negative amount stands for money coming in: the change is -(-35000) = 35000, so the
        // bank balance rises by that much.
        QTest::newRow("income into an asset") << QStringLiteral("I-薪資") << QStringLiteral("A-銀行") << -35000.0;
        QTest::newRow("asset to asset") << QStringLiteral("A-現金") << QStringLiteral("A-銀行") << 2000.0;
        QTest::newRow("liability from an asset") << QStringLiteral("L-信用卡") << QStringLiteral("A-銀行") << 5000.0;
        QTest::newRow("expense on a card") << QStringLiteral("E-餐飲") << QStringLiteral("L-信用卡") << -120.0;
        QTest::newRow("income onto a card") << QStringLiteral("I-回饋") << QStringLiteral("L-信用卡") << 50.0;
        QTest::newRow("asset onto a card") << QStringLiteral("A-銀行") << QStringLiteral("L-信用卡") << 5000.0;
        QTest::newRow("card to card") << QStringLiteral("L-信用卡2") << QStringLiteral("L-信用卡") << 10.0;
    }
    void recordAmounts()
    {
        QFETCH(QString, other);
        QFETCH(QString, account);
        QFETCH(double, amount);
        // The statement's change: the asset falls, or the card's debt rises, by `amount`.
        const double change = account.startsWith(u"A-") ? -amount : amount;
        const std::optional<double> recorded = recordAmount(other, account, change);
        // Checked before the value is used below, since a pair of accounts that cannot form a
        // record gives none.
        QVERIFY(recorded);
        const Record record = makeRecord(noon(2024, 5, 1), other, account, *recorded);
        Ledger ledger;
        // Both accounts are listed, because balanceOf() looks the account up among the rows built
        // from this list.
        ledger.accounts = {makeAccount(other), makeAccount(account)};
        ledger.mainData = {record};
        // The sign is checked against the balance the accounts list works out, not against signs
        // written down here. If recordAmount and the balances disagreed on a kind of account, its
        // row would fail.
        QCOMPARE(balanceOf(ledger, account), change);
    }

    void noRecordAmount()
    {
        // There is no amount for an account of unknown type, for a file whose own account is an
        // income account, or for a file without an account.
        QVERIFY(!recordAmount(QStringLiteral("X-其他"), QStringLiteral("A-銀行"), 1));
        QVERIFY(!recordAmount(QStringLiteral("E-餐飲"), QStringLiteral("I-薪資"), 1));
        QVERIFY(!recordAmount(QStringLiteral("E-餐飲"), QString(), 1));
    }

    // The first rule that matches the line item or the remark wins; case does not matter.
    void rules_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("remark");
        QTest::addColumn<QString>("account");
        QTest::newRow("line item") << QStringLiteral("全聯福利中心") << QString() << QStringLiteral("E-日用品");
        QTest::newRow("remark") << QStringLiteral("轉帳") << QStringLiteral("五月薪資") << QStringLiteral("I-薪資");
        // The text matches two rules. 全聯 stands before 薪資 in the list below, so the order of the
        // rules decides and not their place in the text.
        QTest::newRow("first match wins") << QStringLiteral("全聯 薪資") << QString() << QStringLiteral("E-日用品");
        QTest::newRow("case") << QStringLiteral("UBER *TRIP") << QString() << QStringLiteral("E-交通");
        QTest::newRow("no match") << QStringLiteral("ATM") << QString() << QStringLiteral("E-雜項");
    }
    void rules()
    {
        QFETCH(QString, item);
        QFETCH(QString, remark);
        QFETCH(QString, account);
        Layout layout;
        // A rule without text comes first on purpose. An empty text is contained in any other, so
        // unless such rules are passed over, each row would end up in E-空的.
        layout.rules = {{QString(), QStringLiteral("E-空的")},
                        {QStringLiteral("全聯"), QStringLiteral("E-日用品")},
                        {QStringLiteral("薪資"), QStringLiteral("I-薪資")},
                        {QStringLiteral("uber"), QStringLiteral("E-交通")}};
        layout.defaultAccount = QStringLiteral("E-雜項");
        QCOMPARE(otherAccount(layout, item, remark), account);
    }

    // A scanned invoice takes its accounts from the first remembered layout with a rule that
    // matches one of its items; a layout's default or a layout without its own account does not
    // count, and without a match the row goes between the accounts given.
    void invoiceRows_data()
    {
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QString>("account1");
        QTest::addColumn<QString>("account2");
        // 咖啡 is a rule of two layouts. The first in the list wins and brings both its other
        // account and its own.
        QTest::newRow("first layout") << QStringList{QStringLiteral("拿鐵咖啡")} << QStringLiteral("E-飲料")
                                      << QStringLiteral("L-信用卡");
        // The first item matches nothing, so the search must go on to the second, which only the
        // last layout knows.
        QTest::newRow("a later item") << QStringList{QStringLiteral("吐司"), QStringLiteral("全聯袋")}
                                      << QStringLiteral("E-日用品") << QStringLiteral("A-悠遊卡");
        // The rule for 油 matches, but its layout has no account of its own, so the row falls back
        // to the accounts given.
        QTest::newRow("no account of its own")
            << QStringList{QStringLiteral("油錢")} << QStringLiteral("E-餐飲") << QStringLiteral("A-現金");
        QTest::newRow("no match") << QStringList{QStringLiteral("便當")} << QStringLiteral("E-餐飲")
                                  << QStringLiteral("A-現金");
    }
    void invoiceRows()
    {
        QFETCH(QStringList, items);
        QFETCH(QString, account1);
        QFETCH(QString, account2);
        Layout card;
        card.account = QStringLiteral("L-信用卡");
        card.rules = {{QStringLiteral("咖啡"), QStringLiteral("E-飲料")}};
        // Never expected in the table. If a layout's default counted as a match, 便當 would go to
        // E-雜項 instead of the account given.
        card.defaultAccount = QStringLiteral("E-雜項");
        Layout unnamed;
        unnamed.rules = {{QStringLiteral("油"), QStringLiteral("E-交通")}};
        Layout easyCard;
        easyCard.account = QStringLiteral("A-悠遊卡");
        easyCard.rules = {{QStringLiteral("全聯"), QStringLiteral("E-日用品")},
                          {QStringLiteral("咖啡"), QStringLiteral("E-x")}};
        EInvoice invoice;
        // Lower case on purpose: the row has to carry the number in capitals, as the check below
        // expects.
        invoice.number = QStringLiteral("ab12345678");
        invoice.date = QDate(2024, 6, 15);
        invoice.totalAmount = 150;
        // In the rows with one item the items come to 75, so the amount of 150 must be taken from
        // the invoice's total.
        for (const QString& name : items)
            invoice.items.append({name, 1, 75});
        const DownRow row = invoiceRow(invoice, {card, unnamed, easyCard}, QStringLiteral("E-餐飲"),
                                       QStringLiteral("A-現金"));
        QCOMPARE(row.account1, account1);
        QCOMPARE(row.account2, account2);
        QCOMPARE(row.amount, 150.0);
        QCOMPARE(row.payNum, QStringLiteral("AB12345678"));
        QCOMPARE(row.date.toLocalTime().date(), QDate(2024, 6, 15));
    }

    void noOtherAccount()
    {
        Layout layout = guessed(fixture(QStringLiteral("semicolon-roc-dot.csv")));
        // The file's own account is set, but neither rules nor a default, so nothing can name the
        // other side of a row.
        layout.account = QStringLiteral("A-現金");
        const QStringList rows = readAll(fixture(QStringLiteral("semicolon-roc-dot.csv")), layout);
        // The amount is empty along with the first account. Its sign depends on both accounts, so
        // it cannot be worked out while one is missing.
        QCOMPARE(rows.first(), QStringLiteral("2024/06/01||A-現金||全聯|||沒有符合的規則，也沒有預設科目"));
    }

    // A row like a record of the ledger is marked 重複 and not ticked; a tick adds it all the same.
    void duplicates_data()
    {
        QTest::addColumn<DownRow>("row");
        QTest::addColumn<bool>("duplicate");
        // The day of the record the rows are compared with. Three days either way still count as
        // the same purchase and the fourth does not: 28 April and 4 May match, 5 May is out.
        const QDateTime may1 = noon(2024, 5, 1);
        QTest::newRow("same day") << downRow(may1, QStringLiteral("E-日用品"), 1200, QStringLiteral("全聯")) << true;
        QTest::newRow("three days later")
            << downRow(noon(2024, 5, 4), QStringLiteral("E-日用品"), 1200, QStringLiteral("全聯")) << true;
        QTest::newRow("three days earlier")
            << downRow(noon(2024, 4, 28), QStringLiteral("E-日用品"), 1200, QStringLiteral("全聯")) << true;
        QTest::newRow("four days later") << downRow(noon(2024, 5, 5), QStringLiteral("E-日用品"), 1200,
                                                    QStringLiteral("全聯"))
                                         << false;
        QTest::newRow("other amount") << downRow(may1, QStringLiteral("E-日用品"), 1201, QStringLiteral("全聯"))
                                      << false;
        QTest::newRow("other line item") << downRow(may1, QStringLiteral("E-日用品"), 1200, QStringLiteral("家樂福"))
                                         << false;
        QTest::newRow("other account") << downRow(may1, QStringLiteral("E-餐飲"), 1200, QStringLiteral("全聯"))
                                       << false;
        // The invoice number is enough by itself, although the date, amount, account and line item
        // all differ. Case and the hyphen are ignored, so ab-12345678 equals AB12345678.
        QTest::newRow("same invoice, months away") << downRow(noon(2024, 9, 1), QStringLiteral("E-餐飲"), 5,
                                                              QStringLiteral("x"), QStringLiteral("ab-12345678"))
                                                   << true;
        QTest::newRow("other invoice") << downRow(noon(2024, 9, 1), QStringLiteral("E-餐飲"), 5, QStringLiteral("x"),
                                                  QStringLiteral("AB12345679"))
                                       << false;
    }
    void duplicates()
    {
        QFETCH(DownRow, row);
        QFETCH(bool, duplicate);
        Record record = makeRecord(noon(2024, 5, 1), QStringLiteral("E-日用品"), QStringLiteral("A-銀行"), 1200);
        record.note1 = QStringLiteral("全聯");
        // Shares only its invoice number with one of the rows, so a match with it cannot come from
        // date and amount.
        Record withInvoice = makeRecord(noon(2024, 1, 1), QStringLiteral("E-其他"), QStringLiteral("A-銀行"), 1);
        withInvoice.payNum = QStringLiteral("AB12345678");
        QList<DownRow> rows = {row};
        // Marks the rows in place: both the state and the tick are set here.
        checkRows(rows, {record, withInvoice});
        QCOMPARE(rows.at(0).state, duplicate ? DownRow::State::Duplicate : DownRow::State::Valid);
        QCOMPARE(rows.at(0).selected, !duplicate);
        if (duplicate) {
            QCOMPARE(stateText(rows.at(0).state), QStringLiteral("重複"));
            // The tick alone decides what is added. The row is still marked as a duplicate and yet
            // gives one record.
            rows[0].selected = true;
            QCOMPARE(addDownRows({}, rows).records.size(), 1);
        }
    }

    // The same file read again after its rows went into the ledger: every row is 重複.
    void sameFileTwice()
    {
        const QByteArray bytes = fixture(QStringLiteral("card-tab-compact.csv"));
        Layout layout = guessed(bytes);
        layout.account = QStringLiteral("L-信用卡");
        layout.rules = kRules;
        layout.defaultAccount = QStringLiteral("E-雜項");
        // Without existing records nothing is compared, so all three rows stay ticked and are
        // added below.
        Rows first = readRows({decode(bytes, layout.encoding).text, layout, nullptr});
        const DownAddition added = addDownRows({}, first.rows);
        QCOMPARE(added.records.size(), 3);
        // The records just made stand in for the ledger. They are passed by address, so added has
        // to outlive the call.
        const Rows again = readRows({decode(bytes, layout.encoding).text, layout, &added.records});
        QCOMPARE(again.lines, (QList<int>{2, 3, 4}));
        for (const DownRow& row : again.rows) {
            QCOMPARE(row.state, DownRow::State::Duplicate);
            QVERIFY(!row.selected);
        }
    }

    // A file that no encoding reads changes nothing and names its line.
    void brokenFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<Encoding>("encoding");
        QTest::addColumn<Error>("error");
        QTest::addColumn<int>("line");
        // One sound line that ends in a line break, so the faulty line's number is the count of
        // these before it plus one.
        const QByteArray good = "2024/05/01,x,1\n";
        // After the comma comes \xA5, a byte that in UTF-8 can only continue a character and not
        // begin one.
        QTest::newRow("Big5 read as UTF-8") << good + good + "2024/05/02,\xA5\xFE\xC1\x70,1\n"
                                            << Encoding::Utf8 << Error::NotUtf8 << 3;
        // \xA4 begins a two-byte character in Big5, but a space cannot be its second byte.
        QTest::newRow("not Big5") << good + "2024/05/02,\xA4 ,1\n" << Encoding::Big5 << Error::NotBig5 << 2;
        // The length is given because a plain C string would end at the zero byte and leave out
        // what is being tested.
        QTest::newRow("zero byte") << good + QByteArray("x\0y", 3) << Encoding::Utf8 << Error::NulByte << 2;
        QTest::newRow("a line of megabytes")
            << good + QByteArray(2 * 1024 * 1024, 'x') << Encoding::Big5 << Error::LineTooLong << 2;
    }
    void brokenFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(Encoding, encoding);
        QFETCH(Error, error);
        QFETCH(int, line);
        const Text text = decode(bytes, encoding);
        QVERIFY(!text);
        QCOMPARE(text.error, error);
        QCOMPARE(text.line, line);
        // Even the sound lines before the fault are not handed out, so half a file cannot be
        // imported by mistake.
        QVERIFY(text.text.isEmpty());
    }

    // Only the program's own layout goes to the plain import.
    void transferCsv_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("own");
        // A date followed by two accounts with a type is enough to know the layout; no title line
        // is needed.
        QTest::newRow("export") << QByteArray("2026/12/01,E-餐飲,A-現金,80,,,\n") << true;
        // A byte-order mark, a title line and CRLF must not get in the way, and Equity is accepted
        // as an account although it has no type prefix.
        QTest::newRow("opening balance") << QByteArray("\xEF\xBB\xBF日期,科目1,科目2,金額,明細,備註,發票\r\n"
                                                       "2026/12/01,A-現金,Equity,5000,初值,,\r\n")
                                         << true;
        QTest::newRow("own header only") << QByteArray("日期,科目1,科目2,金額,明細,備註,發票\n") << true;
        // An empty file also goes to the plain import and not to the assistant, which would have
        // no columns to offer.
        QTest::newRow("empty") << QByteArray() << true;
        QTest::newRow("bank") << fixture(QStringLiteral("bank-utf8-bom.csv")) << false;
        QTest::newRow("Big5") << fixture(QStringLiteral("passbook-big5-roc.csv")) << false;
        // The plain import then says which line is not UTF-8.
        QTest::newRow("own layout in Big5")
            << QByteArray("2026/12/05,E-\xA5\xE6\xB3\x71,A-\xB2\x7B\xAA\xF7,120,,,\n") << true;
        // The date fits, but the columns after it hold no typed account, so this is some bank's
        // file.
        QTest::newRow("date, then no accounts") << QByteArray("2026/12/01,全聯,100\n") << false;
        // A mistyped account is the plain import's to mark, with its reason.
        QTest::newRow("own layout, first account untyped")
            << QByteArray("2026/12/05,交通,A-現金,120,捷運,,\n2026/12/05,E-交通,A-現金,120,捷運,,\n") << true;
    }
    void transferCsv()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, own);
        QCOMPARE(isTransferCsv(bytes), own);
    }

    // Layouts are kept by their header, newest first, and known again wherever the header is.
    void rememberedLayouts()
    {
        Layout passbook = guessed(fixture(QStringLiteral("passbook-big5-roc.csv")));
        passbook.account = QStringLiteral("A-郵局");
        passbook.rules = kRules;
        passbook.defaultAccount = QStringLiteral("E-雜項");
        Layout card = guessed(fixture(QStringLiteral("card-tab-compact.csv")));
        card.account = QStringLiteral("L-信用卡");

        // remember() returns a new list and leaves the one it is given as it was, so the result
        // has to be assigned.
        QList<Layout> kept = remember({}, passbook);
        kept = remember(kept, card);
        passbook.defaultAccount = QStringLiteral("E-其他");
        // Same header as the first layout, so it replaces that entry and moves to the front: two
        // remain, and the newest default is the one kept.
        kept = remember(kept, passbook);
        QCOMPARE(kept.size(), 2);
        QCOMPARE(kept.first().defaultAccount, QStringLiteral("E-其他"));
        // Writing the layouts as text and reading them back must lose nothing, including the rules
        // and the encoding.
        QCOMPARE(layoutsFromText(layoutsToText(kept)), kept);
        QCOMPARE(remember(kept, Layout()), kept);  // a file without header is not kept
        // With a limit of one, the layout just remembered stays and the other is dropped.
        QCOMPARE(remember(kept, card, 1), QList<Layout>{card});

        // Another month's statement, with two title lines this time.
        QByteArray next = fixture(QStringLiteral("passbook-big5-roc.csv"));
        next.prepend("\xB6\xB3\xA5\xBB\r\n");  // 陳本 (a title line)
        const std::optional<Layout> found = recognise(kept, next);
        QVERIFY(found);
        // The header moved down by the added line, so the count is 2 + 1 = 3. It has to be worked
        // out for this file; the remembered 2 would read the header as a row.
        QCOMPARE(found->skipRows, 3);
        QCOMPARE(found->account, QStringLiteral("A-郵局"));
        QCOMPARE(found->encoding, Encoding::Big5);
        // A header that no remembered layout has gives no result, even though its titles look
        // familiar.
        QVERIFY(!recognise(kept, "日期,金額\n2024/01/01,1\n"));
        // Stored text that cannot be parsed gives an empty list, so the program starts with no
        // layouts instead of failing.
        QVERIFY(layoutsFromText(QStringLiteral("not json")).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestBankCsv)
#include "tst_bank_csv.moc"
