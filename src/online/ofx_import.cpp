/*
 * Turns the bytes of an OFX or QFX statement into download rows in two passes. The first scans the
 * raw text for STMTTRN blocks and refuses, with a line number, one that is unclosed, misplaced or
 * without a readable date or amount. The second hands a temporary copy to libofx, whose callbacks
 * fill one Parse. read() then pairs the n-th reported transaction with the n-th block, so both
 * lists must stay in file order. A failure at any step ends the import instead of returning the
 * rows gathered so far.
 */
#include "ofx_import.h"

#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <libofx/libofx.h>

#include <algorithm>
#include <mutex>

namespace OfxImport {
namespace {

using BankFile::Error;
using BankFile::failure;

// One transaction as libofx reported it. The amount and the day mean something only when hasAmount
// and hasDate are set; an absent text field is simply empty.
struct Transaction {
    QString account;  // the account's full name in the ledger
    QString accountId;  // the bank's
    bool investment = false;
    bool hasAmount = false;
    bool hasDate = false;
    double amount = 0;
    QDate day;
    QString fitId;
    QString name;
    QString memo;
    QString checkNumber;
    std::optional<TransactionType> type;
};

// Filled by the two callbacks through their context pointer, and read once libofx has finished
// with the file.
struct Parse {
    QList<Transaction> transactions;
    QString refusal;  // an error status of the server, in its words
};

// libofx pairs each field with a validity flag. A field that is not valid becomes an empty string,
// so callers need only test isEmpty().
QString text(const char* chars, int valid)
{
    return valid ? QString::fromUtf8(chars).trimmed() : QString();
}

// The account number is preferred and the account id is the fallback. A card numbered
// 1234567890123456 becomes "L-信用卡 3456"; a number shorter than four characters is used whole, and
// without any number the name has no tail. An account whose type is not valid counts as an asset.
QString accountName(const OfxAccountData& account)
{
    const bool liability = account.account_type_valid
                        && (account.account_type == OfxAccountData::OFX_CREDITCARD
                            || account.account_type == OfxAccountData::OFX_CREDITLINE);
    QString number = text(account.account_number, account.account_number_valid);
    if (number.isEmpty())
        number = text(account.account_id, account.account_id_valid);
    const QString tail = number.right(4);
    return liability ? AccountType::Liability + QStringLiteral("信用卡") + (tail.isEmpty() ? QString() : u' ' + tail)
                     : AccountType::Asset + QStringLiteral("銀行帳戶") + (tail.isEmpty() ? QString() : u' ' + tail);
}

bool isInvestment(const OfxAccountData& account)
{
    return account.account_type_valid
        && (account.account_type == OfxAccountData::OFX_INVESTMENT || account.account_type == OfxAccountData::OFX_401K);
}

// Called by libofx during libofx_proc_file(). It appends investment transactions too: dropping
// them here would upset the count and the order by which read() matches transactions to blocks.
int onTransaction(const OfxTransactionData data, void* context)
{
    Transaction t;
    if (data.account_ptr) {
        t.account = accountName(*data.account_ptr);
        t.investment = isInvestment(*data.account_ptr);
    } else {
        t.account = AccountType::Asset + QStringLiteral("銀行帳戶");
    }
    // This id becomes the front half of the row's fitId. Collapsing its inner white space keeps
    // differences in padding from making the same account look like another.
    t.accountId = text(data.account_id, data.account_id_valid).simplified();
    t.hasAmount = data.amount_valid;
    t.amount = data.amount;
    t.hasDate = data.date_posted_valid || data.date_initiated_valid;
    if (t.hasDate) {
        // The posting date wins over the initiation date. The conversion below uses the machine's
        // local time, so the day can differ from the bank's; read() prefers the digits in the file
        // for that reason.
        const time_t when = data.date_posted_valid ? data.date_posted : data.date_initiated;
        t.day = QDateTime::fromSecsSinceEpoch(qint64(when)).date();
    }
    t.fitId = text(data.fi_id, data.fi_id_valid);
    t.name = text(data.name, data.name_valid);
    t.memo = text(data.memo, data.memo_valid);
    t.checkNumber = text(data.check_number, data.check_number_valid);
    if (data.transactiontype_valid)
        t.type = data.transactiontype;
    static_cast<Parse*>(context)->transactions.append(std::move(t));
    return 0;
}

// Messages of lower severity are ignored. If several errors arrive, the last one's text stays.
int onStatus(const OfxStatusData data, void* context)
{
    if (data.severity_valid && data.severity == OfxStatusData::ERROR) {
        auto* parse = static_cast<Parse*>(context);
        parse->refusal = text(data.server_message, data.server_message_valid);
        // read() recognises a refusal by this text not being empty, so an error without a server
        // message still has to put something here.
        if (parse->refusal.isEmpty())
            parse->refusal = data.code_valid ? QString::fromUtf8(data.description) : QStringLiteral("error");
    }
    return 0;
}

// libofx keeps its settings in globals and is not safe to run twice at once.
std::mutex& libofxLock()
{
    static std::mutex lock;
    return lock;
}

// The callbacks get the address of the local `parse`, which is sound because they run inside
// libofx_proc_file() and the context is freed before the return.
Parse parseFile(const QString& path)
{
    Parse parse;
    // Held until the return, so it also covers the message switches below, which are globals of
    // libofx.
    const std::lock_guard guard(libofxLock());
    // Its messages go to the standard error stream; what matters comes back here.
    ofx_PARSER_msg = ofx_DEBUG_msg = ofx_DEBUG1_msg = ofx_DEBUG2_msg = ofx_DEBUG3_msg = ofx_DEBUG4_msg =
        ofx_DEBUG5_msg = ofx_STATUS_msg = ofx_INFO_msg = ofx_WARNING_msg = ofx_ERROR_msg = 0;
    LibofxContextPtr context = libofx_get_new_context();
    ofx_set_transaction_cb(context, onTransaction, &parse);
    ofx_set_status_cb(context, onStatus, &parse);
    libofx_proc_file(context, QFile::encodeName(path).constData(), OFX);
    libofx_free_context(context);
    return parse;
}

// A transaction as the file writes it: libofx tells neither lines nor missing fields (an
// amount it can not read is 0, a missing date 1970), and it reads a file cut short as if
// it were whole.
struct Block {
    int line = 0;  // of its <STMTTRN>
    // Set when a closing tag turns up before the next transaction opens or the file ends.
    bool closed = false;
    bool placed = false;  // inside a statement's list of transactions
    QByteArray posted;  // DTPOSTED's value
    QByteArray amount;  // TRNAMT's value
};

// The value of the element `tag` ("<dtposted>", lower case) in `block` (lower case too):
// up to the next tag or the end of the line.
QByteArray valueOf(QByteArrayView lowerBlock, QByteArrayView original, QByteArrayView tag)
{
    // The offset found in the lower-case text is used in the original, so both views must cover
    // the same bytes. QByteArray's toLower() changes ASCII letters only and keeps the length.
    const qsizetype at = lowerBlock.indexOf(tag);
    if (at < 0)
        return {};
    const qsizetype start = at + tag.size();
    qsizetype end = start;
    // OFX 1 elements may have no closing tag, hence the stop at a line end as well as at '<'.
    // "<TRNAMT>-12.50" followed by a new line gives "-12.50".
    while (end < original.size() && original[end] != '<' && original[end] != '\n' && original[end] != '\r')
        ++end;
    return original.sliced(start, end - start).trimmed().toByteArray();
}

// Where an element opens and closes in the file (lower case), to tell whether a place
// lies inside one of its elements.
class Element final {
public:
    Element(const QByteArray& lower, QByteArrayView open, QByteArrayView close)
        : m_opens(positions(lower, open)), m_closes(positions(lower, close))
    {
    }
    // True when the last opening before `at` comes after the last closing before it. With openings
    // at 100 and 900 and a closing at 500, place 300 is inside, 600 outside and 950 inside. An
    // element that is never closed reaches to the end of the file.
    bool contains(qsizetype at) const
    {
        const qsizetype opened = lastBefore(m_opens, at);
        return opened >= 0 && lastBefore(m_closes, at) < opened;
    }

private:
    static QList<qsizetype> positions(const QByteArray& lower, QByteArrayView tag)
    {
        QList<qsizetype> found;
        // Positions come out in ascending order, which the binary search in lastBefore() relies
        // on. The tag must not be empty, or the search would not advance.
        for (qsizetype at = lower.indexOf(tag); at >= 0; at = lower.indexOf(tag, at + tag.size()))
            found.append(at);
        return found;
    }
    static qsizetype lastBefore(const QList<qsizetype>& sorted, qsizetype at)
    {
        // lower_bound finds the first position not below `at`, so the one before it is the nearest
        // strictly earlier. -1 stands for none and compares below any real position.
        const auto after = std::lower_bound(sorted.cbegin(), sorted.cend(), at);
        return after == sorted.cbegin() ? -1 : *(after - 1);
    }
    QList<qsizetype> m_opens;
    QList<qsizetype> m_closes;
};

// A block runs from one opening tag to the next, or to the end of the file for the last.
QList<Block> transactionBlocks(const QByteArray& bytes)
{
    static const QByteArray open = QByteArrayLiteral("<stmttrn>");
    static const QByteArray close = QByteArrayLiteral("</stmttrn>");
    const QByteArray lower = bytes.toLower();
    const Element statementList(lower, "<banktranlist>", "</banktranlist>");
    const Element investmentCash(lower, "<invbanktran>", "</invbanktran>");
    QList<Block> blocks;
    int line = 1;
    qsizetype counted = 0;
    for (qsizetype at = lower.indexOf(open); at >= 0;) {
        // Only the line ends since the previous block are counted, so the file is walked once
        // rather than again from the top for each transaction.
        line += int(QByteArrayView(bytes).sliced(counted, at - counted).count('\n'));
        counted = at;
        const qsizetype next = lower.indexOf(open, at + open.size());
        const qsizetype stop = next < 0 ? bytes.size() : next;
        const QByteArrayView lowerBlock = QByteArrayView(lower).sliced(at, stop - at);
        const QByteArrayView original = QByteArrayView(bytes).sliced(at, stop - at);
        Block block;
        block.line = line;
        block.placed = statementList.contains(at) || investmentCash.contains(at);
        block.closed = lowerBlock.indexOf(close) >= 0;
        block.posted = valueOf(lowerBlock, original, "<dtposted>");
        block.amount = valueOf(lowerBlock, original, "<trnamt>");
        blocks.append(std::move(block));
        at = next;
    }
    return blocks;
}

// "20261231", "20261231120000.000[+8:CST]": the day as the bank wrote it.
QDate postedDay(const QByteArray& value)
{
    if (value.size() < 8)
        return {};
    // The digits are checked first, so "2026-12-31" is refused. "20260230" passes this loop but
    // gives an invalid QDate, which is why callers test isValid().
    for (int i = 0; i < 8; ++i) {
        if (value[i] < '0' || value[i] > '9')
            return {};
    }
    return QDate::fromString(QString::fromLatin1(value.first(8)), QStringLiteral("yyyyMMdd"));
}

// Takes "-12.50", "12,5", ".5" and "1."; refuses an empty value and "1,234.56", since one
// separator at most is allowed. Without this check an unreadable amount would come back from
// libofx as 0.
bool isAmount(const QByteArray& value)
{
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+([.,]\\d*)?|[.,]\\d+)$"));
    return number.match(QString::fromLatin1(value)).hasMatch();
}

// An OFX 1 header ("OFXHEADER:100") or an OFX 2 one ("<?OFX"), then an <OFX> element.
bool looksLikeOfx(const QByteArray& bytes)
{
    // The header is looked for in the first 4096 bytes only. A file without one has to begin with
    // the OFX element itself, leading white space aside.
    const QByteArray start = bytes.left(4096).toUpper();
    return (start.contains("OFXHEADER") || start.contains("<?OFX") || start.trimmed().startsWith("<OFX>"))
        && bytes.toUpper().contains("<OFX>");
}

// An absent type and any type not listed give an empty category.
QString categoryOf(const Transaction& t)
{
    if (!t.type)
        return {};
    switch (*t.type) {
    case OFX_INT:
        return QStringLiteral("利息");
    case OFX_DIV:
        return QStringLiteral("股利");
    case OFX_FEE:
    case OFX_SRVCHG:
        return QStringLiteral("手續費");
    default:
        return {};
    }
}

}  // namespace

BankFile::Result read(const QByteArray& bytes)
{
    if (bytes.size() > BankFile::kMaxFileSize)
        return failure(Error::TooLarge, 0,
                       QStringLiteral("the file is longer than %1 bytes").arg(BankFile::kMaxFileSize));
    if (const qsizetype zero = bytes.indexOf('\0'); zero >= 0) {
        return failure(Error::NotOfx, int(QByteArrayView(bytes).first(zero).count('\n')) + 1,
                       QStringLiteral("the file holds a zero byte"));
    }
    if (!looksLikeOfx(bytes))
        return failure(Error::NotOfx, 1, QStringLiteral("no OFX header and <OFX> element"));

    const QList<Block> blocks = transactionBlocks(bytes);
    // Blocks are checked in file order, so the error names the first bad one. Closing comes first
    // because a block cut short would often lack its date or amount too, and the cut is the better
    // explanation.
    for (const Block& block : blocks) {
        if (!block.closed)
            return failure(Error::Incomplete, block.line, QStringLiteral("the transaction is not closed"));
        if (!block.placed)
            return failure(Error::Malformed, block.line, QStringLiteral("the transaction is in no statement"));
        if (!postedDay(block.posted).isValid())
            return failure(Error::BadDate, block.line, QStringLiteral("no date can be read from its DTPOSTED"));
        if (!isAmount(block.amount))
            return failure(Error::BadAmount, block.line, QStringLiteral("no amount can be read from its TRNAMT"));
    }
    // Catches a file cut between transactions. It comes after the loop so that a cut inside a
    // transaction is reported at that transaction's line.
    if (!bytes.toLower().contains("</ofx>"))
        return failure(Error::Incomplete, int(bytes.count('\n')) + 1, QStringLiteral("the file ends before </OFX>"));

    // libofx reads files only.
    QTemporaryFile copy;
    // The flush matters: libofx opens the file by name and would not see bytes still in Qt's
    // buffer. `copy` must also outlive parseFile(), as its destructor deletes the file.
    if (!copy.open() || copy.write(bytes) != bytes.size() || !copy.flush())
        return failure(Error::CannotOpen, 0, copy.errorString());
    const Parse parse = parseFile(copy.fileName());
    // Tested before the counts, so that the server's own words win over a complaint about missing
    // transactions.
    if (!parse.refusal.isEmpty())
        return failure(Error::Refused, 0, parse.refusal);

    // libofx leaves out what it can not place (a transaction outside a statement, or
    // every one when its DTDs are missing) without a word.
    if (parse.transactions.size() < blocks.size()) {
        // The line given is that of the first block beyond the count: with 3 of 5 read, the block
        // at index 3, the fourth. The index is in range because the count is smaller than the
        // number of blocks.
        return failure(Error::Malformed, blocks.at(parse.transactions.size()).line,
                       QStringLiteral("libofx read %1 of the %2 transactions (are its DTDs installed?)")
                           .arg(parse.transactions.size())
                           .arg(blocks.size()));
    }

    // The n-th transaction libofx reports is the n-th block of the file while the counts
    // agree; then the day is the one the bank wrote, whatever its time zone.
    const bool matched = parse.transactions.size() == blocks.size();
    BankFile::Result result;
    for (qsizetype i = 0; i < parse.transactions.size(); ++i) {
        const Transaction& t = parse.transactions.at(i);
        // Skipped without disturbing `i`, which keeps indexing the blocks in step.
        if (t.investment)
            continue;
        // A payment late on 31 December in the bank's zone may already be 1 January on this
        // machine. The eight digits of DTPOSTED keep the 31st.
        const QDate day = matched ? postedDay(blocks.at(i).posted) : t.day;
        if (!t.hasDate || !day.isValid())
            return failure(Error::BadDate, 0, QStringLiteral("a transaction has no date"));
        if (!t.hasAmount)
            return failure(Error::BadAmount, 0, QStringLiteral("a transaction has no amount"));
        DownRow row = BankFile::transactionRow(t.account, categoryOf(t), false, t.amount, day);
        // The memo stands in for a missing name. It is added to the remarks below only when the
        // name was used and differs from it, so no text appears twice in a row.
        row.note1 = t.name.isEmpty() ? t.memo : t.name;
        QStringList remarks;
        if (!t.name.isEmpty() && !t.memo.isEmpty() && t.memo != t.name)
            remarks.append(t.memo);
        if (!t.checkNumber.isEmpty())
            remarks.append(QStringLiteral("支票 ") + t.checkNumber);
        row.note2 = remarks.join(u' ');
        // A FITID is unique only within an account, so the account's id goes in front. Without a
        // FITID the row's own is left unset.
        if (!t.fitId.isEmpty())
            row.fitId = t.accountId + u'/' + t.fitId;
        result.rows.append(std::move(row));
    }
    checkCsvRows(result.rows);
    return result;
}

BankFile::Result read(QIODevice* device)
{
    if (!device || (!device->isOpen() && !device->open(QIODevice::ReadOnly)) || !device->isReadable())
        return failure(Error::CannotOpen, 0, device ? device->errorString() : QStringLiteral("no device"));
    // One byte above the limit is enough for the other read() to see that the file is too long,
    // without loading all of it.
    return read(device->read(BankFile::kMaxFileSize + 1));
}

BankFile::Result readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failure(Error::CannotOpen, 0, file.errorString());
    return read(&file);
}

}  // namespace OfxImport
