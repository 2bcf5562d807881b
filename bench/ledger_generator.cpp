/*
 * Builds a made-up household ledger from a seed, and turns a ledger into plain journal text.
 * generateLedger lists the accounts first, adds one per expense category, then draws the records
 * one after another from a single random engine. Because that engine is shared, an added, removed
 * or moved draw changes what follows it. Records name their accounts by full text, so a name used
 * in a record must also be in the account list. journalText draws nothing and depends only on the
 * ledger it is given.
 */
#include "ledger_generator.h"

#include <QTimeZone>

#include <random>

namespace {

// The amount drawn for a category lies between low and high. The arrays behind notes live as long
// as kExpenses because they are written inside its initializer; a Category filled from a local
// list would be left pointing at dead memory.
struct Category {
    const char16_t* account;
    double low;
    double high;
    std::initializer_list<const char16_t*> notes;
};

// An entry needs at least one note, since pick on a size of 0 would ask for the range 0 to -1.
const Category kExpenses[] = {
    {u"E-餐飲", 35, 1800, {u"早餐", u"午餐", u"晚餐", u"飲料", u"點心", u"便當", u"手搖飲"}},
    {u"E-交通", 20, 1500, {u"捷運", u"公車", u"加油", u"停車費", u"計程車", u"高鐵"}},
    {u"E-日用品", 30, 2500, {u"衛生紙", u"清潔用品", u"盥洗用品", u"廚房用品"}},
    {u"E-居家", 300, 25000, {u"房租", u"管理費", u"家具", u"修繕"}},
    {u"E-水電瓦斯", 200, 3500, {u"電費", u"水費", u"瓦斯費"}},
    {u"E-電話網路", 199, 1399, {u"手機月租", u"網路費"}},
    {u"E-醫療", 50, 5000, {u"掛號費", u"藥品", u"健保費", u"牙醫"}},
    {u"E-教育", 200, 30000, {u"學費", u"補習費", u"書籍"}},
    {u"E-娛樂", 100, 20000, {u"電影", u"旅遊", u"訂閱服務", u"演唱會"}},
    {u"E-保險", 500, 30000, {u"壽險", u"產險", u"車險"}},
};
// Repeats are weights: of six equally likely slots, cash and the credit card hold two each, so
// each pays about a third of the expenses.
const char16_t* const kPayers[] = {u"A-現金", u"A-現金", u"A-悠遊卡", u"L-信用卡", u"L-信用卡", u"A-銀行存款"};
// The last remark contains a line break. journalText leaves note2 out, so the break cannot split a
// journal entry.
const char16_t* const kRemarks[] = {
    u"",
    u"",
    u"",
    u"和家人一起",
    u"週年慶打折",
    u"發票已對獎",
    u"下次換一家試試看",
    u"公司附近新開的店，份量很多但是要排隊",
    u"分三期零利率",
    u"含運費\n已收到貨",
};

// Splits a full name after its two-character type prefix: "A-現金" becomes type "A-" and name "現金".
// A prefix not in kLabels gives an empty typeNote.
Account account(const QString& fullName, double initial = 0)
{
    Account a;
    a.type = fullName.left(2);
    a.name = fullName.mid(2);
    static const QHash<QString, QString> kLabels = {{QStringLiteral("A-"), QStringLiteral("資產(A)")},
                                                    {QStringLiteral("L-"), QStringLiteral("負債(L)")},
                                                    {QStringLiteral("I-"), QStringLiteral("收入(I)")},
                                                    {QStringLiteral("E-"), QStringLiteral("支出(E)")}};
    a.typeNote = kLabels.value(a.type);
    a.state = Flag::boolean(true);
    a.amount = initial;
    return a;
}

}  // namespace

Ledger generateLedger(int records, quint32 seed)
{
    // The standard fixes the engine's sequence but not how the distributions use it, so a seed can
    // give another ledger under another standard library.
    std::mt19937 random(seed);
    const auto uniform = [&random](double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(random);
    };
    // An index from 0 to size - 1, both included; size must be at least 1.
    const auto pick = [&random](auto size) { return std::uniform_int_distribution<int>(0, int(size) - 1)(random); };

    Ledger ledger;
    // Asset accounts open with 10000, the others with 0. The payers and the accounts of the salary
    // and card records below must appear here.
    for (const char16_t* name : {u"A-現金", u"A-銀行存款", u"A-悠遊卡", u"A-郵局", u"L-信用卡", u"L-房貸", u"I-薪資",
                                 u"I-獎金", u"I-利息", u"I-其他收入"})
        ledger.accounts.append(account(QString::fromUtf16(name), name[0] == u'A' ? 10000 : 0));
    for (const Category& category : kExpenses) {
        Account a = account(QString::fromUtf16(category.account));
        QList<NoteEntry> notes;
        for (const char16_t* note : category.notes)
            notes.append({QString::fromUtf16(note), {}});
        a.notes = notes;
        ledger.accounts.append(a);
    }
    ledger.dateScope = {{QStringLiteral("今天"), {}, {}, 1, {}, {}},
                        {QStringLiteral("最近 30 天"), {}, {}, 30, {}, {}}};

    // A loaded file shares each repeated text (see the ledger reader); so do these records.
    QHash<QString, QString> shared;
    // Hands back the first equal text seen, so equal strings share one buffer through Qt's
    // implicit sharing instead of holding one each.
    const auto share = [&shared](const QString& text) {
        const auto it = shared.constFind(text);
        return it != shared.cend() ? *it : *shared.insert(text, text);
    };
    const QDateTime start(QDate(1996, 12, 1), QTime(0, 0), QTimeZone::utc());
    // 946,080,000 seconds, leap days not counted. It is 64-bit because its product with the record
    // index passes the signed 32-bit range from index 3 on. With 1,000 records the steps are
    // 946,080 seconds, about eleven days, before the random offset of less than ten hours.
    const qint64 span = qint64(30) * 365 * 86400;
    ledger.mainData.reserve(records);
    for (int i = 0; i < records; ++i) {
        Record record;
        // Added in date order, as a user enters them day by day.
        record.setDate(start.addSecs(span * i / std::max(records, 1) + pick(36000)));
        // 0 to 3 is a salary, 4 to 7 a card payment and the rest an expense: about 4, 4 and 92
        // percent.
        const int kind = pick(100);
        if (kind < 4) {
            record.account1 = QStringLiteral("I-薪資");
            record.account2 = QStringLiteral("A-銀行存款");
            record.amount = std::round(uniform(30000, 90000));
            record.note1 = QStringLiteral("薪資");
        } else if (kind < 8) {
            record.account1 = QStringLiteral("L-信用卡");
            record.account2 = QStringLiteral("A-銀行存款");
            record.amount = std::round(uniform(1000, 40000));
            record.note1 = QStringLiteral("繳信用卡費");
        } else {
            const Category& category = kExpenses[pick(std::size(kExpenses))];
            record.account1 = QString::fromUtf16(category.account);
            record.account2 = QString::fromUtf16(kPayers[pick(std::size(kPayers))]);
            const double amount = uniform(category.low, category.high);
            // One expense in four keeps two decimals: 123.456 becomes 123.46 there and 123
            // otherwise.
            record.amount = pick(4) == 0 ? std::round(amount * 100) / 100 : std::round(amount);
            record.note1 = QString::fromUtf16(*(category.notes.begin() + pick(category.notes.size())));
        }
        record.note2 = QString::fromUtf16(kRemarks[pick(std::size(kRemarks))]);
        record.account1 = share(record.account1);
        record.account2 = share(record.account2);
        record.note1 = share(record.note1);
        record.note2 = share(record.note2);
        // About one record in five gets a letter and eight digits, padded with zeros: draws of 2
        // and 4711 give "C00004711".
        if (pick(5) == 0)
            record.payNum = QStringLiteral("%1%2").arg(QChar(u'A' + pick(26))).arg(pick(100000000), 8, 10, QChar(u'0'));
        record.color = pick(10) == 0 ? 1 + pick(6) : 0;
        record.done = Flag::boolean(pick(20) == 0);
        if (pick(50) == 0)
            record.lock = Flag::boolean(true);
        ledger.mainData.append(record);
    }
    return ledger;
}

// Each entry puts its amount on the first account only. Journal programs work out the amount of
// the one posting left without a figure, so the second account balances the entry.
QByteArray journalText(const Ledger& ledger)
{
    static const QHash<QString, QString> kRoots = {{QStringLiteral("A-"), QStringLiteral("Assets:")},
                                                   {QStringLiteral("L-"), QStringLiteral("Liabilities:")},
                                                   {QStringLiteral("I-"), QStringLiteral("Income:")},
                                                   {QStringLiteral("E-"), QStringLiteral("Expenses:")}};
    const auto name = [](const QString& fullName) -> QString {
        // The prefix is replaced by its root: "A-現金" becomes "Assets:現金". An unknown prefix is
        // dropped and nothing takes its place.
        return kRoots.value(fullName.left(2)) + fullName.mid(2);
    };
    QByteArray out;
    // An estimate of 110 bytes per record to save reallocations; longer text still fits, as the
    // array grows.
    out.reserve(ledger.mainData.size() * 110);
    out += "1996/01/01 期初餘額\n";
    for (const Account& account : ledger.accounts) {
        if (account.initialAmount() != 0)
            out += "    " + name(account.fullName()).toUtf8() + "  "
                 + QByteArray::number(account.initialAmount(), 'f', 2) + "\n";
    }
    // Left without an amount, so it takes the balance: four openings of 10000.00 leave it at
    // -40000.00.
    out += "    Equity:Opening\n\n";
    for (const Record& record : ledger.mainData) {
        // The day printed is that of the machine's time zone: 20:00 UTC is already the next day at
        // UTC+8.
        out += record.date().toLocalTime().toString(QStringLiteral("yyyy/MM/dd")).toUtf8();
        out += ' ';
        out += record.note1.toUtf8();
        out += "\n    ";
        out += name(record.account1).toUtf8();
        out += "  ";
        out += QByteArray::number(record.amount, 'f', 2);
        out += "\n    ";
        out += name(record.account2).toUtf8();
        out += "\n\n";
    }
    return out;
}
