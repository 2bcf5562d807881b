/*
 * Turns a ledger into the XML text of a HomeBank wallet, built up in one byte array. A first pass
 * over the accounts writes them out and gives each a number, kept by full name; a second pass over
 * the records looks up both sides in those tables and writes one transaction, or two for a
 * transfer. The accounts must therefore be numbered before any record is handled, and a name not
 * found there decides what is skipped.
 */
#include "homebank_book.h"

#include <QHash>
#include <QLocale>

namespace {

// HomeBank's account types, as its files store them.
constexpr int kBankAccount = 1;
constexpr int kLiabilityAccount = 5;
// Transaction flags: money in, and one side of an internal transfer.
constexpr int kIncomeFlag = 2;
constexpr int kTransferFlag = 8;
// Has the same value as kIncomeFlag but belongs to a category's flags, not a transaction's.
constexpr int kIncomeCategoryFlag = 2;

// HomeBank numbers days as GLib does: 1 is 1 January of the year 1.
qint64 glibDay(int dayNumber)
{
    // Splits a number such as 20261218 into 2026, 12 and 18, which gives day 739968. The 1 added
    // below makes 1 January of the year 1 day 1 and not 0.
    const QDate date(dayNumber / 10000, dayNumber / 100 % 100, dayNumber % 100);
    return date.toJulianDay() - QDate(1, 1, 1).toJulianDay() + 1;
}

QByteArray number(double value)
{
    // The shortest digits that read back as the same double, with a point as the decimal sign in
    // any locale.
    return QByteArray::number(value, 'g', QLocale::FloatingPointShortest);
}

// An attribute value: markup and line breaks escaped.
QByteArray text(const QString& value)
{
    QByteArray out;
    const QByteArray utf8 = value.toUtf8();
    out.reserve(utf8.size());
    // Going byte by byte is enough: the escaped characters are all ASCII, and no byte of a longer
    // UTF-8 sequence can equal one of them.
    for (const char c : utf8) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        // An XML reader turns a bare line break or tab in an attribute into a space; a character
        // reference keeps it.
        case '\n':
            out += "&#10;";
            break;
        case '\r':
            out += "&#13;";
            break;
        case '\t':
            out += "&#9;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

bool isBalanceAccount(const QString& fullName)
{
    return fullName.startsWith(u"A-") || fullName.startsWith(u"L-");
}

}  // namespace

QByteArray homebankBook(const Ledger& ledger)
{
    QByteArray out;
    out.reserve(1024 + ledger.mainData.size() * 150);
    out += "<?xml version=\"1.0\"?>\n<homebank v=\"1.3999999999999999\" d=\"050602\">\n"
           "<properties title=\"Kelvaro\" curr=\"1\" auto_smode=\"1\" auto_weekday=\"1\" auto_nbmonths=\"1\" "
           "auto_nbdays=\"0\"/>\n"
           "<cur key=\"1\" flags=\"0\" iso=\"TWD\" name=\"New Taiwan Dollar\" symb=\"NT$\" syprf=\"1\" dchar=\".\" "
           "gchar=\",\" frac=\"2\" rate=\"0\" mdate=\"0\"/>\n";

    // Both tables number from 1, so the 0 that value() gives for an unknown name means "not
    // found".
    QHash<QString, int> accountKeys;
    QHash<QString, int> categoryKeys;
    QByteArray categories;
    for (const Account& account : ledger.accounts) {
        const QString fullName = account.fullName();
        if (isBalanceAccount(fullName)) {
            const bool liability = account.type == u"L-";
            const int key = int(accountKeys.size()) + 1;
            accountKeys.insert(fullName, key);
            // A debt of 5000 is written as -5000.
            const double initial = liability ? -account.initialAmount() : account.initialAmount();
            out += "<account key=\"" + QByteArray::number(key) + "\" pos=\"" + QByteArray::number(key) + "\" type=\""
                 + QByteArray::number(liability ? kLiabilityAccount : kBankAccount) + "\" curr=\"1\" name=\""
                 + text(account.name) + "\" initial=\"" + number(initial) + "\"/>\n";
        } else if (account.type == u"I-" || account.type == u"E-") {
            const int key = int(categoryKeys.size()) + 1;
            categoryKeys.insert(fullName, key);
            categories += "<cat key=\"" + QByteArray::number(key) + '"';
            if (account.type == u"I-")
                categories += " flags=\"" + QByteArray::number(kIncomeCategoryFlag) + '"';
            categories += " name=\"" + text(account.name) + "\"/>\n";
        }
    }
    out += categories;

    int transfers = 0;
    const auto transaction = [&out](const QByteArray& day, double amount, int account, int flags,
                                    const QByteArray& rest) {
        // The sign decides the direction: a transfer of 500 coming in gets 8 | 2 = 10, one going
        // out stays at 8.
        if (amount > 0)
            flags |= kIncomeFlag;
        out += "<ope date=\"" + day + "\" amount=\"" + number(amount) + "\" account=\"" + QByteArray::number(account)
             + '"';
        if (flags != 0)
            out += " flags=\"" + QByteArray::number(flags) + '"';
        out += rest + "/>\n";
    };
    for (const Record& record : ledger.mainData) {
        const int account2 = accountKeys.value(record.account2);
        if (account2 == 0 || record.day() == 0)
            continue;
        const QByteArray day = QByteArray::number(glibDay(record.day()));
        QByteArray details;
        QString memo = record.note1;
        if (!record.note2.isEmpty())
            memo += u' ' + record.note2;
        if (!memo.isEmpty())
            details += " wording=\"" + text(memo) + '"';
        if (record.payNum && !record.payNum->isEmpty())
            details += " info=\"" + text(*record.payNum) + '"';

        if (const int account1 = accountKeys.value(record.account1)) {
            // Between two liabilities the debt moves to Account1; otherwise money leaves
            // Account2 for Account1.
            const bool bothLiabilities = record.account1.startsWith(u"L-") && record.account2.startsWith(u"L-");
            // For 500 between two assets, Account2 gets -500 and Account1 +500; between two
            // liabilities the signs swap. Both halves carry the same kxfer number, so it is
            // counted up once per pair.
            const double out2 = bothLiabilities ? record.amount : -record.amount;
            const QByteArray pair = " kxfer=\"" + QByteArray::number(++transfers) + '"';
            transaction(day, out2, account2, kTransferFlag,
                        " dst_account=\"" + QByteArray::number(account1) + '"' + details + pair);
            transaction(day, -out2, account1, kTransferFlag,
                        " dst_account=\"" + QByteArray::number(account2) + '"' + details + pair);
        } else if (const int category = categoryKeys.value(record.account1)) {
            // An expense of 120 becomes -120 on Account2; a negative expense turns positive and so
            // gets the income flag.
            const double amount = record.account1.startsWith(u"I-") ? record.amount : -record.amount;
            transaction(day, amount, account2, 0, " category=\"" + QByteArray::number(category) + '"' + details);
        }
    }
    out += "</homebank>\n";
    return out;
}
