/*
 * Turns QIF text into download rows. The bytes are decoded, then Reader walks the lines: a "!"
 * header picks the section, letters fill the current transaction, and "^" or the next header
 * closes it. Rows are built only after the last line, since the order of day and month and the
 * types of named accounts can depend on any part of the file. A transfer listed in the sections of
 * both its accounts is kept once. The first unreadable date or amount ends the import with an
 * error at its line.
 */
#include "qif_import.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>

#include <charconv>
#include <cmath>

namespace QifImport {
namespace {

using BankFile::Error;
using BankFile::failure;

// Whatever a bank's site wrote: UTF-8, else Big5 (Taiwan's banks), else Windows-1252.
QString decode(const QByteArray& bytes)
{
    // Stateless makes a sequence cut off at the end count as an error, instead of being held back
    // for a next call.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    // The order goes from strict to lenient: Windows-1252 accepts nearly any bytes, so trying it
    // earlier would turn Big5 text into accented letters.
    for (const char* name : {"Big5", "windows-1252"}) {
        QStringDecoder decoder(name, QStringConverter::Flag::Stateless);
        // Which of these encodings exist depends on how Qt was built; a missing one is passed
        // over.
        if (!decoder.isValid())
            continue;
        text = decoder.decode(bytes);
        if (!decoder.hasError())
            return text;
    }
    // Latin-1 has a character for every byte, so decoding always ends with some text.
    return QString::fromLatin1(bytes);
}

// One part of a divided transaction: its S line opens it, and the E and $ lines that follow fill
// it. `line` is that of the S, for error messages.
struct Split {
    int line = 0;
    QString category;
    QString memo;
    QString amount;
    bool hasAmount = false;
};

struct Transaction {
    int line = 0;  // its first line
    // 0 means that no such line was seen; errors then point at the transaction's first line.
    int dateLine = 0;
    int amountLine = 0;
    QString account;  // the section's, a full name
    QString date;
    QString amount;
    QString payee;
    QString memo;
    QString category;
    QString number;
    QList<Split> splits;
    // Set by the first field. It keeps a lone "^" or two headers in a row from adding an empty
    // transaction.
    bool any = false;
};

// An account named by an "!Account" block.
struct NamedAccount {
    QString name;
    QString type;
};

// Case does not matter, and an empty or unknown type counts as an asset.
QString prefixOfType(QStringView type)
{
    const QString t = type.trimmed().toString().toLower();
    return t == u"ccard" || t == u"oth l" ? AccountType::Liability : AccountType::Asset;
}

// None holds only before the first header, where a field means the text is not QIF. Fields in a
// Skipped section are read past.
enum class Section { None, Transactions, Accounts, Skipped };

// `prefix` is set only when the result is Section::Transactions; otherwise it keeps the caller's
// value.
Section sectionOf(QStringView header, QString& prefix)
{
    const QString h = header.trimmed().toString().toLower();
    if (h == u"!account")
        return Section::Accounts;
    if (!h.startsWith(u"!type:"))
        return Section::Skipped;  // !Option:AutoSwitch, !Clear:AutoSwitch and the like
    // 6 is the length of "!type:", so "!Type:CCard" leaves "ccard".
    const QString type = h.mid(6).trimmed();
    if (type == u"bank" || type == u"cash" || type == u"oth a" || type == u"ccard" || type == u"oth l") {
        prefix = prefixOfType(type);
        return Section::Transactions;
    }
    return Section::Skipped;  // Cat, Class, Memorized, Invst, Security, Prices …
}

// "Food:Dining/Business" → "Food:Dining"; a transfer "[Savings]" → "Savings", `transfer`.
QString categoryName(QString category, bool& transfer)
{
    category = category.trimmed();
    transfer = category.startsWith(u'[');
    if (transfer) {
        const qsizetype close = category.indexOf(u']');
        // In "[Savings]/Home" the bracket closes at index 8, so 7 characters are taken from index
        // 1: "Savings". Without a closing bracket the rest of the text is the name.
        return category.mid(1, close < 0 ? -1 : close - 1).trimmed();
    }
    const qsizetype slash = category.indexOf(u'/');
    return (slash < 0 ? category : category.left(slash)).trimmed();
}

// An empty text gives false, so a transaction without a number gets no cheque remark.
bool allDigits(QStringView text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
}

// Whether any slash date of the file has a first number above 12: then they all give the
// day first.
bool slashDatesGiveDayFirst(const QList<Transaction>& transactions)
{
    for (const Transaction& t : transactions) {
        const QString compact = t.date.simplified().remove(u' ');
        const qsizetype slash = compact.indexOf(u'/');
        // "25/12/2025" has its slash at index 2 and 25 is above 12, so the day comes first.
        // "2025/12/31" has it at index 4 and says nothing, as the year leads. One such date
        // decides for the whole file; with none, the month is taken to come first.
        if (slash > 0 && slash <= 2 && compact.left(slash).toInt() > 12)
            return true;
    }
    return false;
}

// Whether the row is the other side of a transfer that an earlier section of the file
// gave already; else the row waits in `transfers` for its own other side.
bool dropsOtherSide(QMultiHash<QString, QString>& transfers, const DownRow& row, const QString& section)
{
    // Cents are rounded, not cut: 0.29 * 100 is slightly below 29 in a double, and the two sides
    // must give the same key.
    const QString key = QString::number(row.date.toMSecsSinceEpoch()) + u'\n' + row.account1 + u'\n' + row.account2
                      + u'\n' + QString::number(std::llround(row.amount * 100));
    for (auto it = transfers.find(key); it != transfers.end() && it.key() == key; ++it) {
        // Only a row from another account's section can be the other side, so two equal transfers
        // within one section both stay. Each match is erased once used: two equal transfers listed
        // on both sides leave two rows, not one.
        if (it.value() != section) {
            transfers.erase(it);
            return true;
        }
    }
    transfers.insert(key, section);
    return false;
}

// Gathers state over a single text, so each import needs a new Reader.
class Reader final {
public:
    Reader(const Options& options) : m_options(options)
    {
        // This name is for transactions that no "!Account" block precedes; it must not be empty,
        // or the account would be a bare prefix.
        if (m_options.accountName.trimmed().isEmpty())
            m_options.accountName = QStringLiteral("QIF");
    }

    BankFile::Result read(const QString& text)
    {
        int lineNumber = 0;
        for (QStringView line : QStringView(text).split(u'\n')) {
            ++lineNumber;
            if (line.endsWith(u'\r'))
                line.chop(1);
            // Blank lines are skipped after being counted, so reported line numbers agree with the
            // file.
            if (line.trimmed().isEmpty())
                continue;
            if (line.startsWith(u'!')) {
                // A header ends a transaction that lacks its "^"; otherwise the fields of the next
                // section would be added to it.
                finish();
                startSection(line);
                continue;
            }
            if (m_section == Section::None)
                return failure(Error::NotQif, lineNumber, QStringLiteral("no !Type line before the first field"));
            // The first character is the field's letter and the rest its value: "PCoffee" gives
            // 'P' and "Coffee".
            field(line.front(), line.sliced(1).trimmed().toString(), lineNumber);
        }
        // The last transaction may also lack its "^".
        finish();
        return rows();
    }

private:
    void startSection(QStringView header)
    {
        // Between these two, "!Account" blocks list the accounts of the file without
        // opening any of them.
        if (header.trimmed().compare(u"!Option:AutoSwitch", Qt::CaseInsensitive) == 0)
            m_listingAccounts = true;
        else if (header.trimmed().compare(u"!Clear:AutoSwitch", Qt::CaseInsensitive) == 0)
            m_listingAccounts = false;
        QString prefix;
        m_section = sectionOf(header, prefix);
        if (m_section != Section::Transactions)
            return;
        // An "!Account" block outranks the header: its type, not the one after "!Type:", decides
        // between asset and liability. It stays in force for later sections until another block
        // replaces it.
        if (m_named.name.isEmpty())
            m_account = prefix + m_options.accountName;
        else
            m_account = prefixOfType(m_named.type) + m_named.name;
    }

    void field(QChar letter, const QString& value, int line)
    {
        // Must be handled before the transaction fields, because the letters differ in meaning: N
        // is a name here and a cheque number there, T a type here and an amount there.
        if (m_section == Section::Accounts) {
            if (letter == u'N')
                m_pending.name = value;
            else if (letter == u'T')
                m_pending.type = value;
            else if (letter == u'^') {
                if (!m_pending.name.isEmpty()) {
                    // Recorded for listed accounts as well, so that transferAccount() can tell a
                    // card from a bank account even if the file never opens it.
                    m_typeOf.insert(m_pending.name, prefixOfType(m_pending.type));
                    if (!m_listingAccounts)
                        m_named = m_pending;
                }
                m_pending = {};
            }
            return;
        }
        if (m_section != Section::Transactions)
            return;
        if (letter == u'^') {
            finish();
            return;
        }
        Transaction& t = m_current;
        // The first field fixes the account, so a later section cannot change where the
        // transaction belongs.
        if (!t.any) {
            t.any = true;
            t.line = line;
            t.account = m_account;
        }
        switch (letter.unicode()) {
        case u'D':
            t.date = value;
            t.dateLine = line;
            break;
        case u'T':
        case u'U':
            // T and U both carry the amount. U counts only when nothing came before it, while T
            // always replaces, so T wins in either order.
            if (t.amountLine == 0 || letter == u'T') {
                t.amount = value;
                t.amountLine = line;
            }
            break;
        case u'P':
            t.payee = value;
            break;
        case u'M':
            t.memo = value;
            break;
        case u'L':
            t.category = value;
            break;
        case u'N':
            t.number = value;
            break;
        case u'S':
            t.splits.append(Split{line, value, {}, {}, false});
            break;
        case u'E':
            // E and $ belong to the latest S; before any S there is nothing to attach them to and
            // they are ignored.
            if (!t.splits.isEmpty())
                t.splits.last().memo = value;
            break;
        case u'$':
            if (!t.splits.isEmpty()) {
                t.splits.last().amount = value;
                t.splits.last().hasAmount = true;
            }
            break;
        default:
            break;  // cleared mark, address lines, split percentages …
        }
    }

    // May be called at any time: with no field seen it adds nothing. The reset is needed because a
    // moved-from transaction has no dependable content.
    void finish()
    {
        if (m_current.any)
            m_transactions.append(std::move(m_current));
        m_current = {};
    }

    // A transfer's account: the ledger's asset, else its liability of that name, else the
    // file's account of that name, else a new asset.
    QString transferAccount(const QString& name) const
    {
        // The asset is tried first, so it wins when the ledger has an asset and a liability of the
        // same name.
        for (const QString& prefix : {AccountType::Asset, AccountType::Liability}) {
            if (m_options.knownAccounts.contains(prefix + name))
                return prefix + name;
        }
        return m_typeOf.value(name, AccountType::Asset) + name;
    }

    BankFile::Result rows()
    {
        BankFile::Result result;
        const bool dayFirst = slashDatesGiveDayFirst(m_transactions);
        // Transfers seen from one side, waiting for the other side to arrive from the
        // other account's section: a key and the account whose section gave it.
        QMultiHash<QString, QString> transfers;
        for (const Transaction& t : std::as_const(m_transactions)) {
            const QDate day = parseDate(t.date, dayFirst);
            if (!day.isValid()) {
                return failure(Error::BadDate, t.dateLine ? t.dateLine : t.line,
                               QStringLiteral("no date can be read from \"%1\"").arg(t.date));
            }
            // The payee is the line item; without one, the memo is.
            const QString lineItem = t.payee.isEmpty() ? t.memo : t.payee;
            QStringList remarks;
            if (!t.payee.isEmpty() && !t.memo.isEmpty())
                remarks.append(t.memo);
            if (allDigits(t.number))
                remarks.append(QStringLiteral("支票 ") + t.number);
            const QString remark = remarks.join(u' ');

            // A common shape for an undivided transaction and for each split, so that the loop
            // below builds rows in one way.
            struct Piece {
                QString category;
                double amount;
                QString memo;
            };
            QList<Piece> pieces;
            // With splits, the category and amount come from the split lines; the transaction's
            // own L and T are not used.
            if (t.splits.isEmpty()) {
                const std::optional<double> amount = parseAmount(t.amount);
                if (!amount) {
                    return failure(Error::BadAmount, t.amountLine ? t.amountLine : t.line,
                                   QStringLiteral("no amount can be read from \"%1\"").arg(t.amount));
                }
                pieces.append({t.category, *amount, remark});
            } else {
                for (const Split& split : t.splits) {
                    const std::optional<double> amount = split.hasAmount ? parseAmount(split.amount) : std::nullopt;
                    if (!amount) {
                        return failure(Error::BadAmount, split.line,
                                       QStringLiteral("the split has no amount that can be read"));
                    }
                    // A split's own memo replaces the transaction's remark; without one, the
                    // remark is repeated on its row.
                    pieces.append({split.category, *amount, split.memo.isEmpty() ? remark : split.memo});
                }
            }
            for (const Piece& piece : pieces) {
                bool transfer = false;
                const QString name = categoryName(piece.category, transfer);
                // "[]" names no account, so it is handled as an empty category rather than a
                // transfer.
                transfer = transfer && !name.isEmpty();
                // mid(2) drops the prefix: in "A-Savings", the category "[Savings]" means the
                // account itself. This is tested before transferAccount(), which for a liability
                // could return an asset of the same name.
                const QString other = !transfer ? name : name == t.account.mid(2) ? t.account : transferAccount(name);
                DownRow row = BankFile::transactionRow(t.account, other, transfer, piece.amount, day);
                row.note1 = lineItem;
                row.note2 = piece.memo;
                // A transfer to the account itself has no other side to wait for. The order of the
                // tests also keeps ordinary rows out of `transfers`, as dropsOtherSide() stores
                // what it does not match.
                if (transfer && other != t.account && dropsOtherSide(transfers, row, t.account))
                    continue;
                result.rows.append(std::move(row));
            }
        }
        checkCsvRows(result.rows);
        return result;
    }

    Options m_options;
    Section m_section = Section::None;
    QString m_account;
    // The "!Account" block being read, until its "^".
    NamedAccount m_pending;
    // The last completed "!Account" block outside an AutoSwitch list; it names the account of the
    // sections that follow.
    NamedAccount m_named;
    bool m_listingAccounts = false;
    QHash<QString, QString> m_typeOf;  // prefix by name, for the accounts the file names
    Transaction m_current;
    QList<Transaction> m_transactions;
};

// At most `maxDigits` ASCII digits, and at least one; `length` tells how many.
bool readNumber(QStringView text, qsizetype& pos, int& value, int& length)
{
    value = 0;
    const qsizetype start = pos;
    // Stops after four digits, so `value` cannot exceed 9999. A fifth digit stays at `pos`, where
    // parseDate() takes it for a separator or for trailing text and refuses the date.
    while (pos < text.size() && pos - start < 4 && text[pos] >= u'0' && text[pos] <= u'9')
        value = value * 10 + (text[pos++].unicode() - u'0');
    length = int(pos - start);
    return length > 0;
}

}  // namespace

// " 1/ 5' 7" loses its spaces and reads as 1, 5 and 7 with the separators / and '. That is 5
// January 2007, or 1 May 2007 when `dayFirst` is set. An invalid QDate is returned for anything
// unreadable.
QDate parseDate(QStringView text, bool dayFirst)
{
    QString compact;
    for (const QChar c : text) {
        if (!c.isSpace())
            compact += c;
    }
    const QStringView s(compact);
    int n[3] = {};
    int length[3] = {};
    QChar separator[2];
    qsizetype pos = 0;
    for (int i = 0; i < 3; ++i) {
        if (!readNumber(s, pos, n[i], length[i]))
            return {};
        if (i < 2) {
            if (pos >= s.size())
                return {};
            separator[i] = s[pos++];
        }
    }
    if (pos != s.size())
        return {};
    // Four leading digits mean year, month, day, whatever `dayFirst` says. Both separators must be
    // the same.
    if (length[0] == 4) {
        if (separator[0] != separator[1] || (separator[0] != u'-' && separator[0] != u'/' && separator[0] != u'.'))
            return {};
        return QDate(n[0], n[1], n[2]);
    }
    if (length[0] > 2 || length[1] > 2)
        return {};
    int year = n[2];
    // An apostrophe always means this century: '85 is 2085. Otherwise 69 gives 2069 and 70 gives
    // 1970.
    if (length[2] <= 2)  // Quicken pads a year of this century with a space: " 1/ 5' 7"
        year += separator[1] == u'\'' || n[2] < 70 ? 2000 : 1900;
    else if (length[2] != 4)
        return {};
    // Dotted dates are day first regardless of `dayFirst`: 31.12.2025.
    if (separator[0] == u'.') {
        if (separator[1] != u'.')
            return {};
        return QDate(year, n[1], n[0]);
    }
    if ((separator[0] != u'/' && separator[0] != u'-') || (separator[1] != separator[0] && separator[1] != u'\''))
        return {};
    // QDate itself rejects impossible days, so a month of 13 comes back invalid and the caller
    // reports it.
    return dayFirst ? QDate(year, n[1], n[0]) : QDate(year, n[0], n[1]);
}

std::optional<double> parseAmount(QStringView text)
{
    QString s;
    for (const QChar c : text) {
        // Currency signs go before the sign is looked at, so "-$5" and "$-5" both give -5.
        if (c.isSpace() || c == u'$' || c == u'€' || c == u'£' || c == u'¥')
            continue;
        s += c;
    }
    bool negative = false;
    if (s.startsWith(u'-') || s.startsWith(u'+')) {
        negative = s.front() == u'-';
        s.remove(0, 1);
    }
    if (s.isEmpty())
        return std::nullopt;
    const qsizetype dot = s.lastIndexOf(u'.');
    const qsizetype comma = s.lastIndexOf(u',');
    QChar decimal = u'.';
    // With both marks present the later one is the decimal: "1.234,56" has its comma last and
    // becomes 1234.56, "1,234.56" the same by its dot.
    if (dot >= 0 && comma >= 0)
        decimal = dot > comma ? u'.' : u',';
    else if (comma >= 0)
        decimal = s.count(u',') == 1 && s.size() - comma - 1 != 3 ? u',' : u'.';
    else if (s.count(u'.') > 1)
        decimal = u',';  // "1.234.567": dots group thousands
    std::string plain;
    for (const QChar c : std::as_const(s)) {
        // Grouping marks are dropped and the decimal becomes a dot. Any other character refuses
        // the whole amount, rather than reading just its first digits.
        if (c == decimal)
            plain += '.';
        else if (c >= u'0' && c <= u'9')
            plain += char(c.unicode());
        else if (c != u',' && c != u'.')
            return std::nullopt;
    }
    double value = 0;
    const char* end = plain.data() + plain.size();
    // from_chars ignores the locale, and the fixed format allows no exponent. If the decimal mark
    // appears twice, it stops at the second and `stop` falls short of `end`, so the amount is
    // refused.
    const auto [stop, ec] = std::from_chars(plain.data(), end, value, std::chars_format::fixed);
    if (plain.empty() || ec != std::errc() || stop != end || !std::isfinite(value))
        return std::nullopt;
    return negative ? -value : value;
}

QString defaultAccountName(const QString& path)
{
    // Only the last suffix is cut: "savings.2025.qif" gives "savings.2025".
    return QFileInfo(path).completeBaseName();
}

BankFile::Result read(QByteArray bytes, const Options& options)
{
    // A byte order mark left in place could hide the "!" that has to open the first line. `bytes`
    // is taken by value so that it can be trimmed here.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    if (const qsizetype zero = bytes.indexOf('\0'); zero >= 0) {
        return failure(Error::NotQif, int(QByteArrayView(bytes).first(zero).count('\n')) + 1,
                       QStringLiteral("the file holds a zero byte"));
    }
    return Reader(options).read(decode(bytes));
}

BankFile::Result read(QIODevice* device, const Options& options)
{
    if (!device || (!device->isOpen() && !device->open(QIODevice::ReadOnly)) || !device->isReadable())
        return failure(Error::CannotOpen, 0, device ? device->errorString() : QStringLiteral("no device"));
    // Asking for one byte more than the limit tells a file of exactly that size from a longer one,
    // without loading the rest.
    QByteArray bytes = device->read(BankFile::kMaxFileSize + 1);
    if (bytes.size() > BankFile::kMaxFileSize)
        return failure(Error::TooLarge, 0,
                       QStringLiteral("the file is longer than %1 bytes").arg(BankFile::kMaxFileSize));
    return read(std::move(bytes), options);
}

BankFile::Result readFile(const QString& path, const Options& options)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failure(Error::CannotOpen, 0, file.errorString());
    return read(&file, options);
}

}  // namespace QifImport
