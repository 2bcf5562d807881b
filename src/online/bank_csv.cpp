/*
 * Reads a bank's CSV file into rows for the download list, and guesses how the file is laid out.
 * Bytes are decoded, split into lines and fields, and either matched to a saved layout by their
 * header or given a guessed one; readRows() then applies the layout's column roles, date format
 * and account rules. Every row keeps its problems as text instead of stopping the import. Rows are
 * finally compared with the ledger's records to mark duplicates. The functions share no changing
 * state, so the layout carries the choices from one step to the next.
 */
#include "bank_csv.h"

#include "online/csv_import.h"

#include <QHash>
#include <QSet>
#include <QStringDecoder>

#include <charconv>
#include <cmath>

namespace BankCsv {
namespace {

// How many lines the guesses look at.
constexpr qsizetype kSampleLines = 40;

// Qt asks ICU for this name; Big5 files from Windows are code page 950, a superset.
const char* const kBig5Names[] = {"Big5", "CP950", "windows-950"};

// Tries the names once, in order, and remembers the first one this Qt can decode. When none works
// it still returns the first name, so the decoder made from it is invalid and callers have to test
// isValid().
const char* big5Name()
{
    static const char* const name = [] {
        for (const char* candidate : kBig5Names) {
            if (QStringDecoder(candidate).isValid())
                return candidate;
        }
        return kBig5Names[0];
    }();
    return name;
}

// Made in place: a decoder that ICU backs counts its errors where it was made, and a moved
// one would report none.
QStringDecoder big5Decoder()
{
    return QStringDecoder(big5Name(), QStringConverter::Flag::Stateless);
}

// Stateless makes a character cut off at the end count as an error instead of waiting for a next
// call. The search for a bad line depends on that, since it decodes each line separately.
QStringDecoder decoderFor(Encoding encoding)
{
    if (encoding == Encoding::Big5)
        return big5Decoder();
    return QStringDecoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
}

// Full-width digits and signs as their ASCII forms.
QString halfWidth(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // The full-width forms stand in ASCII order, so one offset converts them: ５ is U+FF15, and
        // 0xFF15 - 0xFF01 + 0x21 is 0x35, the digit 5.
        if (u >= 0xFF01 && u <= 0xFF5E)
            out += QChar(char16_t(u - 0xFF01 + 0x21));
        else if (u == 0x2212)  // minus sign
            out += u'-';
        else if (u == 0x3000)  // ideographic space
            out += u' ';
        else
            out += c;
    }
    return out;
}

// A number of `minDigits` to `maxDigits` ASCII digits at `pos`.
bool readNumber(QStringView text, qsizetype& pos, int minDigits, int maxDigits, int& value)
{
    value = 0;
    const qsizetype start = pos;
    while (pos < text.size() && pos - start < maxDigits && text[pos] >= u'0' && text[pos] <= u'9')
        value = value * 10 + (text[pos++].unicode() - u'0');
    // A digit left over after maxDigits is a failure, not the start of the next part: with at most
    // two digits, "123" is refused instead of read as 12. On failure `pos` has still moved.
    return pos - start >= minDigits && (pos == text.size() || text[pos] < u'0' || text[pos] > u'9');
}

// The allowed number of digits in one part of a date. Fixed-width dates use maxDigits alone.
struct Part {
    int minDigits;
    int maxDigits;
};

// Three numbers separated by `separator` (none for yyyyMMdd), and nothing after them.
bool readParts(QStringView text, QChar separator, const Part (&parts)[3], int (&values)[3])
{
    qsizetype pos = 0;
    for (int i = 0; i < 3; ++i) {
        if (i > 0 && !separator.isNull()) {
            if (pos >= text.size() || text[pos] != separator)
                return false;
            ++pos;
        }
        // Without a separator only the widths tell the parts apart: 20240105 gives 2024, 1 and 5.
        if (separator.isNull()) {
            // Fixed widths: read exactly maxDigits.
            if (text.size() - pos < parts[i].maxDigits)
                return false;
            values[i] = 0;
            for (int k = 0; k < parts[i].maxDigits; ++k, ++pos) {
                if (text[pos] < u'0' || text[pos] > u'9')
                    return false;
                values[i] = values[i] * 10 + (text[pos].unicode() - u'0');
            }
        } else if (!readNumber(text, pos, parts[i].minDigits, parts[i].maxDigits, values[i])) {
            return false;
        }
    }
    return pos == text.size();
}

// Also true for a list without fields, which is what an empty line gives.
bool isBlank(const QStringList& fields)
{
    return std::all_of(fields.cbegin(), fields.cend(), [](const QString& f) { return f.trimmed().isEmpty(); });
}

// The delimiter is never a space here, because in a tab-separated line a skipped tab would swallow
// an empty field.
bool isSpace(QChar c, QChar delimiter)
{
    return c != delimiter && (c == u' ' || c == u'\t' || c == QChar(0x3000));
}

// Splits one line, with no line break in it, into fields. An empty line gives no fields, while a
// line of spaces gives one empty field. Plain fields are trimmed; text inside quotes is kept as it
// is. For example ="0123" , "a""b", gives 0123, a"b and a last empty field.
QStringList splitFields(QStringView line, QChar delimiter)
{
    QStringList fields;
    if (line.isEmpty())
        return fields;
    const qsizetype n = line.size();
    qsizetype pos = 0;
    for (;;) {
        while (pos < n && isSpace(line[pos], delimiter))
            ++pos;
        QString field;
        bool quoted = false;
        qsizetype start = pos;
        if (pos + 1 < n && line[pos] == u'=' && line[pos + 1] == u'"')
            ++start;  // ="0123": a number kept as text
        if (start < n && line[start] == u'"') {
            // A quoted field, up to the quote that the delimiter or the end follows.
            qsizetype at = start + 1;
            while (at < n) {
                if (line[at] == u'"') {
                    // Two quotes in a row stand for one quote of the text and do not close the
                    // field.
                    if (at + 1 < n && line[at + 1] == u'"') {
                        field += u'"';
                        at += 2;
                        continue;
                    }
                    qsizetype after = at + 1;
                    while (after < n && isSpace(line[after], delimiter))
                        ++after;
                    // A quote closes the field only when the delimiter or the end comes next,
                    // spaces aside. So "5" disk",x gives 5" disk and x.
                    if (after == n || line[after] == delimiter) {
                        quoted = true;
                        pos = after;
                        break;
                    }
                    field += u'"';  // a quote inside: kept as written
                    ++at;
                    continue;
                }
                field += line[at++];
            }
        }
        // The search restarts from `pos`, before any = or quote, and overwrites what the quoted
        // attempt had collected. An unclosed quote therefore stays in the text and costs one
        // field, not the rest of the line.
        if (!quoted) {
            // Plain text, or a quote that is never closed: up to the next delimiter.
            const qsizetype end = line.indexOf(delimiter, pos);
            field = line.sliced(pos, (end < 0 ? n : end) - pos).trimmed().toString();
            pos = end < 0 ? n : end;
        }
        fields.append(std::move(field));
        if (pos >= n)
            break;
        ++pos;  // the delimiter; a field follows, if only an empty one
        // A delimiter at the very end still promises a field: "a," has two, the second one empty.
        if (pos == n) {
            fields.append(QString());
            break;
        }
    }
    return fields;
}

// Decodes line by line to find the first one with an error, and sets `line` to its number from 1,
// or to 0 when there is none. Cutting the bytes at '\n' is sound in both encodings, as neither
// uses that byte inside a longer character. Each line gets a new decoder, so an error belongs to
// that line alone.
QString firstProblemLine(QByteArrayView bytes, Encoding encoding, int& line)
{
    line = 1;
    qsizetype start = 0;
    while (start <= bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        if (end < 0)
            end = bytes.size();
        QStringDecoder decoder = decoderFor(encoding);
        const QString decoded = decoder.decode(bytes.sliced(start, end - start));
        if (decoder.hasError())
            return decoded;
        start = end + 1;
        ++line;
    }
    line = 0;
    return {};
}

// Counts the line breaks before `until`, so a byte on the first line gives 1.
int countLines(QByteArrayView bytes, qsizetype until)
{
    return int(bytes.first(until).count('\n')) + 1;
}

bool containsAny(const QString& title, std::initializer_list<const char16_t*> words)
{
    for (const char16_t* word : words) {
        if (title.contains(QString::fromUtf16(word), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// What a column's title suggests.
std::optional<Role> roleOfTitle(const QString& title)
{
    if (title.isEmpty())
        return std::nullopt;
    // The order of these tests decides titles that match several of them. 存款餘額 holds both 存款 and
    // 餘額 and must be left out as a balance, and 支出金額 must become a withdrawal before 金額 can make
    // it a plain amount.
    if (containsAny(title, {u"餘額", u"結餘", u"balance"}))
        return Role::Ignore;
    if (containsAny(title, {u"發票", u"invoice"}))
        return Role::Invoice;
    if (containsAny(title, {u"備註", u"附註", u"附言", u"註記", u"remark", u"note"}))
        return Role::Remark;
    if (containsAny(title, {u"支出", u"提款", u"提出", u"轉出", u"扣款", u"withdraw", u"debit"}))
        return Role::Withdrawal;
    if (containsAny(title, {u"存入", u"存款", u"轉入", u"收入", u"deposit", u"credit"}))
        return Role::Deposit;
    if (containsAny(title, {u"日期", u"date"}) || title.endsWith(u'日'))
        return Role::Date;
    if (containsAny(title, {u"金額", u"amount", u"台幣", u"臺幣"}))
        return Role::Amount;
    if (containsAny(title,
                    {u"摘要", u"說明", u"明細", u"內容", u"商店", u"特店", u"項目", u"description", u"memo", u"payee"}))
        return Role::LineItem;
    return std::nullopt;
}

QStringList columnSamples(const QList<QStringList>& lines, int skipRows, int column)
{
    QStringList samples;
    // Title lines are left out, as are lines too short for the column and blank fields. The number
    // of samples can thus be smaller than the number of lines.
    for (qsizetype i = skipRows; i < lines.size(); ++i) {
        if (column < lines.at(i).size() && !lines.at(i).at(column).trimmed().isEmpty())
            samples.append(lines.at(i).at(column));
    }
    return samples;
}

bool lineHasDate(const QStringList& fields)
{
    for (const QString& field : fields) {
        for (const DateFormat format : kDateFormats) {
            if (parseDate(field, format))
                return true;
        }
    }
    return false;
}

// Gives -1 for names of two characters or fewer without asking typeIndex(). Callers take a
// negative result as no usable account.
int typeOf(const QString& account)
{
    return account.size() > 2 ? typeIndex(account) : -1;
}

// Rows and records are compared by these.
QString duplicateKey(const QString& account1, const QString& account2, const QString& lineItem)
{
    // The separator U+001F keeps the parts from running together: "ab" with "c" and "a" with "bc"
    // get different keys.
    return account1 + u'\x1f' + account2 + u'\x1f' + lineItem.trimmed();
}

qint64 julianDayOf(int dayNumber)
{
    // Takes a day written as yyyymmdd: 20240105 splits into 2024, 1 and 5. Julian days can be
    // subtracted across months, where 20240201 - 20240131 would give 70 instead of 1.
    return QDate(dayNumber / 10000, dayNumber / 100 % 100, dayNumber % 100).toJulianDay();
}

}  // namespace

// UTF-8 is tried first because its rules are strict and Big5 text seldom passes them, while a lax
// test would take almost anything. Pure ASCII counts as UTF-8. When both fail the answer is UTF-8
// too, and decode() then reports the error with its line.
Encoding guessEncoding(QByteArrayView bytes)
{
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    // The decoding runs when its result is taken.
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return Encoding::Utf8;
    QStringDecoder big5 = big5Decoder();
    if (big5.isValid()) {
        text = big5.decode(bytes);
        if (!big5.hasError())
            return Encoding::Big5;
    }
    return Encoding::Utf8;
}

// Gives either the whole text or an error with empty text, never a part. The size, zero-byte and
// line-length checks run on the raw bytes, before the decoding has to allocate anything for them.
Text decode(QByteArrayView bytes, Encoding encoding)
{
    Text out;
    if (bytes.size() > CsvImport::kMaxFileSize) {
        out.error = Error::TooLarge;
        return out;
    }
    // The byte order mark is cut off here, or it would become part of the first title and a saved
    // header would no longer match.
    if (encoding == Encoding::Utf8 && bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    if (const qsizetype zero = bytes.indexOf('\0'); zero >= 0) {
        out.error = Error::NulByte;
        out.line = countLines(bytes, zero);
        return out;
    }
    // Lengths are counted in bytes up to '\n', so a '\r' before it counts as well.
    for (qsizetype start = 0, line = 1; start < bytes.size(); ++line) {
        qsizetype end = bytes.indexOf('\n', start);
        if (end < 0)
            end = bytes.size();
        if (end - start > CsvImport::kMaxLineBytes) {
            out.error = Error::LineTooLong;
            out.line = int(line);
            return out;
        }
        start = end + 1;
    }
    QStringDecoder decoder = decoderFor(encoding);
    if (!decoder.isValid()) {
        out.error = Error::NotBig5;
        out.line = 1;
        return out;
    }
    out.text = decoder.decode(bytes);
    if (decoder.hasError()) {
        out.error = encoding == Encoding::Big5 ? Error::NotBig5 : Error::NotUtf8;
        // Only the line number is wanted here; the decoded text that comes back is dropped.
        firstProblemLine(bytes, encoding, out.line);
        out.text.clear();
    }
    return out;
}

// Accepts \n, \r\n and a lone \r as line ends. Empty lines stay in the list as empty entries, so
// index i is always line i + 1 of the file. Lines are cut before quotes are looked at, so a quoted
// field cannot run over a line break. A negative maxLines means no limit.
QList<QStringList> splitLines(QStringView text, QChar delimiter, qsizetype maxLines)
{
    QList<QStringList> lines;
    const qsizetype n = text.size();
    qsizetype start = 0;
    while (start < n && (maxLines < 0 || lines.size() < maxLines)) {
        qsizetype end = start;
        while (end < n && text[end] != u'\n' && text[end] != u'\r')
            ++end;
        lines.append(splitFields(text.sliced(start, end - start), delimiter));
        if (end < n && text[end] == u'\r' && end + 1 < n && text[end + 1] == u'\n')
            ++end;
        start = end + 1;
    }
    return lines;
}

// Scores each candidate by the largest number of sample lines that agree on one field count above
// 1. If 30 lines have 6 fields when split at tabs and only 4 lines have 2 when split at commas,
// the tab wins with 30 to 4. Introductory lines of another width hardly matter.
QChar guessDelimiter(QStringView text)
{
    QChar best = u',';
    int bestScore = 0;
    for (const QChar candidate : {QChar(u','), QChar(u'\t'), QChar(u';')}) {
        const QList<QStringList> lines = splitLines(text, candidate, kSampleLines);
        QHash<qsizetype, int> counts;
        for (const QStringList& fields : lines) {
            if (fields.size() > 1)
                ++counts[fields.size()];
        }
        int score = 0;
        for (const int count : std::as_const(counts))
            score = std::max(score, count);
        // Only a higher score replaces the best one, so a tie goes to the earlier candidate, and a
        // text without any delimiter gives the comma.
        if (score > bestScore) {
            best = candidate;
            bestScore = score;
        }
    }
    return best;
}

// The whole text has to fit the format, apart from a time after a space. No slash format accepts
// another's text: a year first has four digits, an ROC year at most three, and the month-first
// form ends in a four-digit year. Impossible days such as 2/30 leave the QDate invalid and give no
// value.
std::optional<QDate> parseDate(QStringView raw, DateFormat format)
{
    QString text = halfWidth(raw).trimmed();
    // "2024/01/05 13:20" is cut to "2024/01/05". The text is already trimmed, so a space cannot
    // come first.
    if (const qsizetype space = text.indexOf(u' '); space > 0)
        text.truncate(space);  // a time after the day
    int v[3] = {};
    QDate date;
    switch (format) {
    case DateFormat::YmdSlash:
    case DateFormat::YmdDash:
        if (readParts(text, format == DateFormat::YmdSlash ? u'/' : u'-', {{4, 4}, {1, 2}, {1, 2}}, v))
            date = QDate(v[0], v[1], v[2]);
        break;
    case DateFormat::YmdCompact:
        if (readParts(text, QChar(), {{4, 4}, {2, 2}, {2, 2}}, v))
            date = QDate(v[0], v[1], v[2]);
        break;
    case DateFormat::RocSlash:
    case DateFormat::RocDot:
        // ROC years count from 1912 as year 1, hence the 1911: 113/1/5 is 5 January 2024. Year 0
        // does not exist and is refused.
        if (readParts(text, format == DateFormat::RocSlash ? u'/' : u'.', {{1, 3}, {1, 2}, {1, 2}}, v) && v[0] > 0)
            date = QDate(v[0] + 1911, v[1], v[2]);
        break;
    case DateFormat::MdySlash:
        if (readParts(text, u'/', {{1, 2}, {1, 2}, {4, 4}}, v))
            date = QDate(v[2], v[0], v[1]);
        break;
    }
    // A four-digit year starting with 0 is no year a bank writes.
    if (!date.isValid() || date.year() < 1000)
        return std::nullopt;
    return date;
}

int datesIn(const QStringList& texts, DateFormat format)
{
    return int(std::count_if(texts.cbegin(), texts.cend(), [format](const QString& text) {
        return !text.trimmed().isEmpty() && parseDate(text, format);
    }));
}

// The format that reads the most texts wins, and on a tie the one earlier in kDateFormats. No
// value comes back when no text is a date in any of them.
std::optional<DateFormat> guessDateFormat(const QStringList& texts)
{
    std::optional<DateFormat> best;
    int most = 0;
    for (const DateFormat format : kDateFormats) {
        if (const int count = datesIn(texts, format); count > most) {
            best = format;
            most = count;
        }
    }
    return best;
}

// Reads an amount as banks write it, with currency marks, thousands separators and several ways to
// show a minus. "NT$1,234-" gives -1234 and "(1,200)" gives -1200. Anything left that is no digit
// or point means no value, so ordinary words are not taken for numbers.
std::optional<double> parseAmount(QStringView raw)
{
    QString text = halfWidth(raw);
    // Longer units come before the shorter ones they contain: removing "NT" first would turn "NTD"
    // into a stray "D", and the amount would be refused.
    for (const QStringView unit : {u"NTD", u"TWD", u"NT$", u"NT", u"$", u"元", u",", u"、", u" ", u"\t"})
        text.remove(unit.toString(), Qt::CaseInsensitive);
    bool negative = false;
    if (text.startsWith(u'(') && text.endsWith(u')') && text.size() > 2) {
        negative = true;
        text = text.mid(1, text.size() - 2);
    }
    if (text.endsWith(u'-') && text.size() > 1) {
        negative = !negative;
        text.chop(1);
    }
    if (text.startsWith(u'-')) {
        negative = !negative;
        text.remove(0, 1);
    } else if (text.startsWith(u'+')) {
        text.remove(0, 1);
    }
    if (text.isEmpty() || text.size() > 64)
        return std::nullopt;
    QByteArray plain;
    for (const QChar c : std::as_const(text)) {
        if ((c < u'0' || c > u'9') && c != u'.')
            return std::nullopt;
        plain += char(c.unicode());
    }
    double value = 0;
    // from_chars() does not depend on the user's locale, so the point is always the decimal sign.
    // It has to reach the end of the text, which is what refuses "1.2.3".
    const auto [end, ec] = std::from_chars(plain.cbegin(), plain.cend(), value, std::chars_format::fixed);
    if (ec != std::errc() || end != plain.cend() || !std::isfinite(value))
        return std::nullopt;
    return negative ? -value : value;
}

// The data starts at the first sample line with a field that is a date in some known format; the
// lines above it are skipped, and the last of them serves as the titles.
int guessSkipRows(const QList<QStringList>& lines)
{
    for (qsizetype i = 0; i < lines.size() && i < kSampleLines; ++i) {
        if (lineHasDate(lines.at(i)))
            return int(i);
    }
    // With no date in sight, the first line is taken for a title line.
    return lines.isEmpty() ? 0 : 1;
}

QString headerOf(const QList<QStringList>& lines, int index, QChar delimiter)
{
    return index >= 0 && index < lines.size() ? lines.at(index).join(delimiter) : QString();
}

// Guesses in two rounds: first from the titles in the line above the data, then from the contents
// for a date or amount the titles did not give. The caller gets a complete layout in any case,
// with columns that were not understood set to Ignore.
Layout guessLayout(const QList<QStringList>& lines, int skipRows, QChar delimiter)
{
    Layout layout;
    layout.delimiter = delimiter;
    layout.skipRows = skipRows;
    layout.header = headerOf(lines, skipRows - 1, delimiter);
    qsizetype columns = 0;
    // The title line counts too, so a title above an otherwise short column still gets its role.
    // The widest sample line sets the number of roles.
    for (qsizetype i = std::max(0, skipRows - 1); i < lines.size() && i < skipRows + kSampleLines; ++i)
        columns = std::max(columns, lines.at(i).size());
    const QStringList titles = skipRows > 0 && skipRows <= lines.size() ? lines.at(skipRows - 1) : QStringList();
    layout.roles.fill(Role::Ignore, columns);
    QSet<Role> taken;
    for (int column = 0; column < columns; ++column) {
        const std::optional<Role> role = roleOfTitle(column < titles.size() ? titles.at(column).trimmed() : QString());
        // The first date, amount and line-item columns count; a second one is left out.
        if (role && !taken.contains(*role)) {
            layout.roles[column] = *role;
            if (*role != Role::Ignore)
                taken.insert(*role);
        }
    }
    // Without titles that say so, the first column of dates and the first of amounts.
    if (!taken.contains(Role::Date)) {
        for (int column = 0; column < columns; ++column) {
            const QStringList samples = columnSamples(lines, skipRows, column);
            const std::optional<DateFormat> format = guessDateFormat(samples);
            // More than half of the filled fields must be dates in one format: 3 of 5 pass, as 6 >
            // 5, but 2 of 4 do not. A few odd lines, such as totals, are thus tolerated.
            if (layout.roles.at(column) == Role::Ignore && format && datesIn(samples, *format) * 2 > samples.size()) {
                layout.roles[column] = Role::Date;
                taken.insert(Role::Date);
                break;
            }
        }
    }
    // This has to follow the search for dates: 20240105 also reads as an amount, and a column
    // already marked as Date is passed over. A withdrawal or deposit column makes a single amount
    // column unnecessary.
    if (!taken.contains(Role::Amount) && !taken.contains(Role::Withdrawal) && !taken.contains(Role::Deposit)) {
        for (int column = 0; column < columns; ++column) {
            const QStringList samples = columnSamples(lines, skipRows, column);
            // Stricter than for dates: one field that is no amount rules the column out. The test
            // for samples is needed because all_of() is true for an empty list.
            if (layout.roles.at(column) == Role::Ignore && !samples.isEmpty()
                && std::all_of(samples.cbegin(), samples.cend(), [](const QString& s) { return parseAmount(s); })) {
                layout.roles[column] = Role::Amount;
                break;
            }
        }
    }
    const int dateColumn = int(layout.roles.indexOf(Role::Date));
    // Applies to a date column found by either round. If its contents fit no format, the layout
    // keeps its default one.
    if (dateColumn >= 0) {
        if (const auto format = guessDateFormat(columnSamples(lines, skipRows, dateColumn)))
            layout.dateFormat = *format;
    }
    return layout;
}

// Rules are tried in their order and the first match wins, so a narrow rule must stand before a
// broad one. The result is empty when nothing matches and there is no default account.
QString otherAccount(const Layout& layout, QStringView lineItem, QStringView remark)
{
    for (const Rule& rule : layout.rules) {
        // Every text contains the empty string, so a rule without a text would otherwise catch all
        // rows.
        if (rule.contains.isEmpty())
            continue;
        if (lineItem.contains(rule.contains, Qt::CaseInsensitive)
            || remark.contains(rule.contains, Qt::CaseInsensitive))
            return rule.account;
    }
    return layout.defaultAccount;
}

// Turns an e-invoice into a row with `other` and `account` as its accounts, unless a rule of some
// layout matches the items. Then both accounts come from that layout, the rule's and the bank's
// own.
DownRow invoiceRow(const EInvoice& invoice, const QList<Layout>& layouts, const QString& other, const QString& account)
{
    DownRow row;
    // Noon keeps the day stable through the conversion. At UTC+8 noon is 04:00 UTC on the same
    // day, whereas midnight would be 16:00 UTC on the day before.
    row.date = QDateTime(invoice.date, QTime(12, 0)).toUTC();
    row.amount = double(invoice.totalAmount);
    row.payNum = normalInvoice(invoice.number);
    row.note1 = EInvoiceText::itemSummary(invoice);
    row.note2 = EInvoiceText::itemLines(invoice);
    row.account1 = other;
    row.account2 = account;
    // Only a rule that matches counts: a layout's default belongs to its own bank's rows.
    QStringList names;
    for (const EInvoiceItem& item : invoice.items)
        names.append(item.name);
    const QString items = names.join(u'\n');
    for (const Layout& layout : layouts) {
        Layout rulesOnly = layout;
        // With the default cleared in the copy, an empty result means that no rule gave an
        // account, and the next layout is tried.
        rulesOnly.defaultAccount.clear();
        const QString matched = otherAccount(rulesOnly, items, row.note2);
        if (!matched.isEmpty() && !layout.account.isEmpty()) {
            row.account1 = matched;
            row.account2 = layout.account;
            break;
        }
    }
    return row;
}

// Turns a change of the file account's balance into the amount of a record between `other` and
// that account. Spending 100 from a bank account is a change of -100, and with an expense as first
// account the sign -1 gives 100. On a credit card the debt grows by 100, and the sign +1 gives 100
// as well.
std::optional<double> recordAmount(const QString& other, const QString& fileAccount, double change)
{
    // How the second account's balance moves per unit of a record's amount, by the first
    // account's type (assets, liabilities, income, expenses).
    static constexpr int kOnAsset[] = {-1, -1, +1, -1};
    static constexpr int kOnLiability[] = {+1, -1, -1, +1};
    const int first = typeOf(other);
    const int second = typeOf(fileAccount);
    // The file's own account must be an asset or a liability, since only those have a balance
    // here. The tables below also rely on `first` lying between 0 and 3.
    if (first < 0 || (second != 0 && second != 1))
        return std::nullopt;
    // The signs are 1 or -1, so multiplying by one undoes it just as dividing would.
    const int sign = second == 0 ? kOnAsset[first] : kOnLiability[first];
    return change * sign + 0.0;  // no negative zero
}

// Gives the form in which invoice numbers are compared: "ab-12345678" and "AB 12345678" both
// become "AB12345678".
QString normalInvoice(QStringView text)
{
    QString out = halfWidth(text).toUpper();
    out.remove(u' ');
    out.remove(u'-');
    return out;
}

// Makes one row of each line that is not blank, unreadable ones included, with every reason for
// trouble collected in `problem`. The accounts have to be settled before the amount, because their
// types decide its sign.
Rows readRows(const Input& input)
{
    const Layout& layout = input.layout;
    Rows out;
    const QList<QStringList> lines = splitLines(input.text, layout.delimiter);
    const bool liability = typeOf(layout.account) == 1;
    // When the layout has an amount column, it alone is read, and withdrawal or deposit columns
    // are ignored.
    const bool signedAmount = layout.roles.contains(Role::Amount);
    for (qsizetype i = std::max(0, layout.skipRows); i < lines.size(); ++i) {
        const QStringList& fields = lines.at(i);
        if (isBlank(fields))
            continue;
        QString dateText, amountText, withdrawal, deposit;
        QStringList items, remarks;
        QString invoice;
        bool hasDate = false;
        for (qsizetype column = 0; column < fields.size() && column < layout.roles.size(); ++column) {
            const QString& field = fields.at(column);
            switch (layout.roles.at(column)) {
            case Role::Date:
                // The first date column counts, even if its field is blank. For amounts and
                // invoices a later column of the same role replaces an earlier one.
                if (!hasDate)
                    dateText = field;
                hasDate = true;
                break;
            case Role::Amount:
                amountText = field;
                break;
            case Role::Withdrawal:
                withdrawal = field;
                break;
            case Role::Deposit:
                deposit = field;
                break;
            case Role::LineItem:
                if (!field.isEmpty())
                    items.append(field);
                break;
            case Role::Remark:
                if (!field.isEmpty())
                    remarks.append(field);
                break;
            case Role::Invoice:
                invoice = normalInvoice(field);
                break;
            case Role::Ignore:
                break;
            }
        }
        DownRow row;
        QStringList problems;
        if (const std::optional<QDate> day = parseDate(dateText, layout.dateFormat))
            row.date = QDateTime(*day, QTime(12, 0)).toUTC();
        else
            problems.append(QStringLiteral("日期「%1」無法辨識").arg(dateText));

        std::optional<double> change;
        if (signedAmount) {
            change = parseAmount(amountText);
            if (!change)
                problems.append(QStringLiteral("金額「%1」無法辨識").arg(amountText));
        } else {
            // A blank side counts as 0, since a line usually fills one of the two. Withdrawals
            // raise a debt but lower an asset, so 300 withdrawn is a change of 300 for a liability
            // and -300 for an asset.
            const std::optional<double> out = withdrawal.isEmpty() ? 0.0 : parseAmount(withdrawal);
            const std::optional<double> in = deposit.isEmpty() ? 0.0 : parseAmount(deposit);
            // Both sides blank is a problem, not an amount of 0.
            if (!out || (withdrawal.isEmpty() && deposit.isEmpty()))
                problems.append(QStringLiteral("金額「%1」無法辨識").arg(withdrawal));
            else if (!in)
                problems.append(QStringLiteral("金額「%1」無法辨識").arg(deposit));
            else
                change = liability ? *out - *in : *in - *out;
        }
        row.note1 = items.join(u' ');
        row.note2 = remarks.join(u' ');
        row.payNum = invoice;
        row.account2 = layout.account;
        row.account1 = otherAccount(layout, row.note1, row.note2);
        if (row.account1.isEmpty())
            problems.append(QStringLiteral("沒有符合的規則，也沒有預設科目"));
        else if (row.account1 == row.account2)
            problems.append(QStringLiteral("兩個科目都是「%1」").arg(row.account1));
        if (change) {
            if (const std::optional<double> amount = recordAmount(row.account1, row.account2, *change)) {
                row.amount = *amount;
                // Between two balance accounts, the one the money leaves is the second.
                const int otherType = typeOf(row.account1);
                // A deposit of 1000 from another asset account gives -1000 at first. Swapping
                // makes the bank's account the first one and the amount 1000. Income and expense
                // rows keep a negative amount, which is how a refund of 50 stays -50 on its
                // expense account.
                if (row.amount < 0 && (otherType == 0 || otherType == 1)) {
                    std::swap(row.account1, row.account2);
                    row.amount = -row.amount;
                }
            } else {
                // No amount to show: between these accounts the change means none.
                row.amountUnreadable = true;
                // A missing first account was already reported above, so it is not named a second
                // time.
                if (!row.account1.isEmpty())
                    problems.append(QStringLiteral("「%1」與「%2」之間不能記帳").arg(row.account1, row.account2));
            }
        } else {
            row.amountUnreadable = true;
        }
        row.problem = problems.join(QStringLiteral("；"));
        out.rows.append(std::move(row));
        // `lines` grows in step with `rows`: entry k holds the file line of row k, counted from 1
        // with skipped and blank lines included.
        out.lines.append(int(i + 1));
    }
    checkRows(out.rows, input.existing ? *input.existing : QList<Record>());
    return out;
}

// Expects the plain row checks to set the states first, and then looks for duplicates in the
// ledger's records only; rows of the same file are not compared with each other. A duplicate is
// marked and unselected, but stays in the list.
void checkRows(QList<DownRow>& rows, const QList<Record>& existing)
{
    checkCsvRows(rows);
    QSet<QString> invoices;
    // Many records can share accounts and line item, so each key holds several pairs of day and
    // amount.
    QMultiHash<QString, std::pair<qint64, double>> records;
    for (const Record& record : existing) {
        const QString invoice = normalInvoice(record.payNum.value_or(QString()));
        if (!invoice.isEmpty())
            invoices.insert(invoice);
        records.insert(duplicateKey(record.account1, record.account2, record.note1),
                       {julianDayOf(record.day()), record.amount});
    }
    for (DownRow& row : rows) {
        if (row.state != DownRow::State::Valid || row.isOpeningBalance())
            continue;
        // An equal invoice number is enough, whatever the date and amount. The test for an empty
        // number matters because rows from readRows() carry an empty one when the file has none.
        bool duplicate = row.payNum && !row.payNum->isEmpty() && invoices.contains(normalInvoice(*row.payNum));
        // The date is stored in UTC, so it goes back to local time before its day is compared with
        // a record's.
        const qint64 day = row.date.toLocalTime().date().toJulianDay();
        const QString key = duplicateKey(row.account1, row.account2, row.note1);
        // Entries with the same key lie next to each other in the hash, so the loop ends at the
        // first different key. A row of 5 January matches a record from 2 to 8 January, and an
        // amount counts as equal when it differs by less than half a cent.
        for (auto it = records.constFind(key); !duplicate && it != records.cend() && it.key() == key; ++it)
            duplicate = std::abs(it->first - day) <= 3 && std::abs(it->second - row.amount) < 0.005;
        if (duplicate) {
            row.state = DownRow::State::Duplicate;
            row.selected = false;
        }
    }
}

// Tells a file in the ledger's own layout from a bank's file, looking at no more than the first 64
// KB and the sample lines. Dated lines decide when there are any; otherwise the title line does.
bool isTransferCsv(QByteArrayView bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    // The layout, whatever the encoding: a file of the ledger's layout in another encoding
    // is refused by the plain import, which names the line.
    const QString text = QString::fromUtf8(bytes.first(std::min<qsizetype>(bytes.size(), 64 * 1024)));
    const QList<QStringList> lines = splitLines(text, u',', kSampleLines);
    // One dated line with an account in each of the next two fields is enough: a bank's
    // file has none, and a line of the layout with a mistyped account is for the plain
    // import to mark with its reason.
    bool dated = false;
    for (const QStringList& fields : lines) {
        // The date has to be in the first field and is read by the plain import's own parser, not
        // by the bank formats of this code.
        if (fields.isEmpty() || !CsvImport::parseDate(fields.at(0)).isValid())
            continue;
        dated = true;
        if (fields.size() < 3)
            continue;
        const int second = typeOf(fields.at(2));
        // The second account must be an asset, a liability or the equity account, while the first
        // may be of any known type.
        if (typeOf(fields.at(1)) >= 0 && (second == 0 || second == 1 || fields.at(2) == kEquityAccount))
            return true;
    }
    // Dates without a fitting pair of accounts mean another layout, so the title line is not
    // looked at any more.
    if (dated)
        return false;
    // No date line: the program's own header, or nothing at all.
    return lines.isEmpty() || (lines.size() == 1 && isBlank(lines.first()))
        || lines.first().join(u',') == u"日期,科目1,科目2,金額,明細,備註,發票";
}

// Finds the saved layout whose header line occurs in the file, trying the layouts in order; the
// first match wins. Each one is tried with its own encoding and delimiter, because the header only
// reads the same when split and joined as it was saved.
std::optional<Layout> recognise(const QList<Layout>& layouts, QByteArrayView bytes)
{
    // The header is among the first lines; a character cut at the end does not matter.
    const QByteArrayView start = bytes.first(std::min<qsizetype>(bytes.size(), 16 * 1024));
    for (const Layout& layout : layouts) {
        // A system without a Big5 decoder passes over such layouts, and the others can still
        // match.
        QStringDecoder decoder = decoderFor(layout.encoding);
        if (!decoder.isValid())
            continue;
        QString text = decoder.decode(
            layout.encoding == Encoding::Utf8 && start.startsWith("\xEF\xBB\xBF") ? start.sliced(3) : start);
        const QList<QStringList> lines = splitLines(text, layout.delimiter, kSampleLines);
        for (int i = 0; i < lines.size(); ++i) {
            if (headerOf(lines, i, layout.delimiter) == layout.header) {
                Layout found = layout;
                // The copy starts its data right after the header found in this file, so a
                // different number of introductory lines does no harm. The saved layout itself is
                // not changed.
                found.skipRows = i + 1;
                return found;
            }
        }
    }
    return std::nullopt;
}

}  // namespace BankCsv
