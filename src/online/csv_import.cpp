#include "csv_import.h"

#include "accounts/amount_format.h"

#include <QFile>
#include <QStringDecoder>
#include <QTimeZone>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <deque>
#include <limits>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace CsvImport {
namespace {

const QByteArray kByteOrderMark = QByteArrayLiteral("\xEF\xBB\xBF");

// How many lines go by between two progress reports.
constexpr int kProgressLines = 4096;

// A character's code, of decoded text or of UTF-8 bytes (where a byte of a multi-byte
// character is never an ASCII code).
char16_t codeOf(QChar c)
{
    return c.unicode();
}
char16_t codeOf(char c)
{
    return char16_t(uchar(c));
}

// Where `c` is first found in `text` from `from` on; -1 when it is not there. Bytes are
// searched with memchr, which the byte view's own search does not use for one byte.
qsizetype indexIn(QByteArrayView text, char16_t c, qsizetype from)
{
    if (from >= text.size())
        return -1;
    const void* found = std::memchr(text.data() + from, char(c), size_t(text.size() - from));
    return found ? static_cast<const char*>(found) - text.data() : -1;
}
qsizetype indexIn(QStringView text, char16_t c, qsizetype from)
{
    return text.indexOf(QChar(c), from);
}

// At most `maxDigits` ASCII digits, and at least one.
template <typename View>
bool readNumber(View text, qsizetype& pos, qsizetype maxDigits, int& value)
{
    value = 0;
    const qsizetype start = pos;
    while (pos < text.size() && pos - start < maxDigits && codeOf(text[pos]) >= u'0' && codeOf(text[pos]) <= u'9')
        value = value * 10 + (codeOf(text[pos++]) - u'0');
    return pos > start;
}

template <typename View>
QDate dateOf(View text)
{
    qsizetype pos = 0;
    int year = 0, month = 0, day = 0;
    if (!readNumber(text, pos, 4, year) || pos != 4 || pos >= text.size())
        return {};
    const char16_t separator = codeOf(text[pos++]);
    if (separator != u'/' && separator != u'-')
        return {};
    if (!readNumber(text, pos, 2, month) || pos >= text.size() || codeOf(text[pos++]) != separator)
        return {};
    if (!readNumber(text, pos, 2, day) || pos != text.size())
        return {};
    return QDate(year, month, day);  // invalid for month 13, February 30 or year 0
}

// A plain number, as the exports write amounts: digits, a point and minus signs only, so
// that it is read without a detour. Nothing when the text is no such number.
template <typename View>
std::optional<std::optional<double>> plainAmount(View text)
{
    char plain[64];
    if (text.isEmpty() || text.size() >= qsizetype(sizeof plain))
        return std::nullopt;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = codeOf(text[i]);
        if (!((c >= u'0' && c <= u'9') || c == u'.' || c == u'-'))
            return std::nullopt;
        plain[i] = char(c);
    }
    double value = 0;
    const char* end = plain + text.size();
    const auto [stop, ec] = std::from_chars(plain, end, value, std::chars_format::fixed);
    if (ec != std::errc() || stop != end || !std::isfinite(value))
        return std::optional<double>();
    return std::optional<double>(value);
}

// The fields of one line, one after the other, as views of the line (or, for a quoted
// field, of the text without its quotes, valid until the next field is read). Works on the
// decoded text and on UTF-8 bytes alike: the quotes, commas and line ends it looks for are
// ASCII, which never occurs inside a multi-byte UTF-8 character.
template <typename View, typename Buffer>
class FieldReader final {
    using Char = std::remove_cvref_t<decltype(View()[0])>;

public:
    explicit FieldReader(View line) : m_line(line)
    {
        if (m_line.endsWith(Char(u'\r')))
            m_line.chop(1);
    }
    bool atEnd() const { return !m_more; }
    // The next field; an empty one once there are no more.
    View next()
    {
        if (!m_more)
            return {};
        const qsizetype n = m_line.size();
        if (m_pos < n && m_line[m_pos] == Char(u'"')) {
            m_unquoted.clear();
            qsizetype at = m_pos + 1;
            for (;;) {
                const qsizetype quote = indexIn(m_line, u'"', at);
                if (quote < 0)
                    break;  // not closed on this line
                m_unquoted += m_line.sliced(at, quote - at);
                if (quote + 1 < n && m_line[quote + 1] == Char(u'"')) {
                    m_unquoted += Char(u'"');
                    at = quote + 2;
                } else if (quote + 1 == n || m_line[quote + 1] == Char(u',')) {
                    m_more = quote + 1 < n;
                    m_pos = m_more ? quote + 2 : n;
                    m_quoted = true;
                    return View(m_unquoted);
                } else {
                    // A single quote inside: older versions wrote inner quotes as they were.
                    m_unquoted += Char(u'"');
                    at = quote + 1;
                }
            }
        }
        const qsizetype comma = indexIn(m_line, u',', m_pos);
        const qsizetype end = comma < 0 ? n : comma;
        const View field = m_line.sliced(m_pos, end - m_pos);
        m_more = comma >= 0;
        m_pos = m_more ? comma + 1 : n;
        m_quoted = false;
        return field;
    }
    // Whether the last field came out of quotes, and so out of the reader's own buffer.
    bool lastWasQuoted() const { return m_quoted; }
    // What follows the fields read so far, their comma left out.
    View rest() const { return m_more ? m_line.sliced(m_pos) : View(); }

private:
    View m_line;
    qsizetype m_pos = 0;
    bool m_more = true;
    bool m_quoted = false;
    Buffer m_unquoted;
};

using TextFields = FieldReader<QStringView, QString>;
using ByteFields = FieldReader<QByteArrayView, QByteArray>;

// One field's UTF-8 bytes as text, or nothing when they are not UTF-8. A byte-order mark
// inside the file is a character of the text there, as decoding the whole file keeps it.
std::optional<QString> decodeField(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringConverter::Utf8,
                           QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// Lines of one file share the storage of their repeated texts (accounts, common line
// items), as records read from a ledger file do; a text seen before costs neither a copy
// nor a decoding. An open-addressing table on a cheap hash of the bytes: most fields are
// short, and a file holds a few thousand different texts in its hundred thousand lines.
class TextPool final {
public:
    TextPool() : m_slots(64) {}

    // The text, or nothing when the bytes are not UTF-8. `stable`: the bytes stay where
    // they are while the pool lives (they are the file's own), so the pool can keep
    // looking at them instead of a copy.
    std::optional<QString> intern(QByteArrayView bytes, bool stable)
    {
        if (bytes.isEmpty())
            return QString();
        const quint64 hash = hashOf(bytes);
        const auto tag = quint32(hash >> 32);
        size_t at = size_t(hash) & (m_slots.size() - 1);
        for (; m_slots[at].entry != 0; at = (at + 1) & (m_slots.size() - 1)) {
            const Slot slot = m_slots[at];
            if (slot.tag == tag) {
                const Entry& entry = m_entries[slot.entry - 1];
                if (entry.key.size() == bytes.size() && std::memcmp(entry.key.data(), bytes.data(), bytes.size()) == 0)
                    return entry.text;
            }
        }
        std::optional<QString> text = decodeField(bytes);
        if (!text)
            return text;
        if (!stable)
            bytes = m_copies.emplace_back(bytes.toByteArray());
        m_entries.push_back({bytes, *text, hash});
        m_slots[at] = {tag, quint32(m_entries.size())};
        if (m_entries.size() * 2 > m_slots.size())
            grow();
        return text;
    }

private:
    // A slot is small, so that the table stays in the cache; the entry it names holds the
    // bytes and the text.
    struct Slot {
        quint32 tag = 0;  // the hash's upper half
        quint32 entry = 0;  // 1 + the entry's index; 0 for a free slot
    };
    struct Entry {
        QByteArrayView key;
        QString text;
        quint64 hash;
    };

    static quint64 hashOf(QByteArrayView bytes)
    {
        const char* p = bytes.data();
        size_t left = size_t(bytes.size());
        quint64 hash = left * 0x9E3779B97F4A7C15ULL;
        for (; left >= 8; p += 8, left -= 8) {
            quint64 word;
            std::memcpy(&word, p, 8);
            hash = (hash ^ word) * 0xFF51AFD7ED558CCDULL;
            hash ^= hash >> 32;
        }
        quint64 word = 0;
        if (bytes.size() >= 8 && left > 0) {
            // The last eight bytes, some of them hashed already: one load, not a copy.
            std::memcpy(&word, bytes.data() + bytes.size() - 8, 8);
        } else {
            for (size_t i = 0; i < left; ++i)
                word |= quint64(uchar(p[i])) << (8 * i);
        }
        hash = (hash ^ word) * 0xC4CEB9FE1A85EC53ULL;
        return hash ^ (hash >> 29);
    }

    void grow()
    {
        m_slots.assign(m_slots.size() * 2, Slot());
        for (size_t i = 0; i < m_entries.size(); ++i) {
            size_t at = size_t(m_entries[i].hash) & (m_slots.size() - 1);
            while (m_slots[at].entry != 0)
                at = (at + 1) & (m_slots.size() - 1);
            m_slots[at] = {quint32(m_entries[i].hash >> 32), quint32(i + 1)};
        }
    }

    std::vector<Slot> m_slots;  // a power of two of them, at most half used
    std::vector<Entry> m_entries;
    std::deque<QByteArray> m_copies;  // the keys of texts that came out of quotes
};

// The day's records all get noon: only the day matters, and noon exists in every time
// zone on every day. Kept in UTC, as dates read from a ledger file are.
class DayCache final {
public:
    const QDateTime& at(QDate day)
    {
        const qint64 key = day.toJulianDay();
        if (key == m_lastKey)
            return *m_last;
        auto found = m_days.find(key);
        if (found == m_days.end())
            found = m_days.emplace(key, noon(day)).first;
        m_lastKey = key;
        m_last = &found->second;
        return *m_last;
    }

private:
    static constexpr qint64 kDay = 86400 * 1000;
    static constexpr qint64 kWeek = 7 * kDay;
    static constexpr qint64 kNoonMs = 12 * 3600 * 1000;
    static constexpr qint64 kEpochJulianDay = 2440588;  // 1970-01-01
    static constexpr int kVaries = std::numeric_limits<int>::min();

    // Converting to local time is slow. A time zone changes its offset at most a few times
    // a year, so what the offset is through each UTC week is remembered (as the day
    // numbers of the records do), and a day's noon in a week of one offset follows by
    // arithmetic. Days near a change of offset are converted one by one.
    QDateTime noon(QDate day)
    {
        const qint64 localNoon = (day.toJulianDay() - kEpochJulianDay) * kDay + kNoonMs;
        const qint64 guess = localNoon - qint64(m_offset) * 1000;
        const int offset = offsetThrough(weekOf(guess));
        if (offset != kVaries) {
            const qint64 moment = localNoon - qint64(offset) * 1000;
            if (offset == m_offset || offsetThrough(weekOf(moment)) == offset) {
                m_offset = offset;
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
                return QDateTime::fromMSecsSinceEpoch(moment, QTimeZone::UTC);
#else
                return QDateTime::fromMSecsSinceEpoch(moment, Qt::UTC);
#endif
            }
        }
        QDateTime exact = QDateTime(day, QTime(12, 0)).toUTC();
        m_offset = int((localNoon - exact.toMSecsSinceEpoch()) / 1000);
        return exact;
    }

    static qint64 weekOf(qint64 ms)
    {
        return ms >= 0 ? ms / kWeek : (ms - kWeek + 1) / kWeek;
    }

    // The offset from UTC, in seconds, that the local time keeps through the whole week,
    // or kVaries.
    int offsetThrough(qint64 week)
    {
        const auto found = m_weeks.find(week);
        if (found != m_weeks.end())
            return found->second;
        const int first = QDateTime::fromMSecsSinceEpoch(week * kWeek).offsetFromUtc();
        const int last = QDateTime::fromMSecsSinceEpoch(week * kWeek + kWeek - 1).offsetFromUtc();
        return m_weeks.emplace(week, first == last ? first : kVaries).first->second;
    }

    std::unordered_map<qint64, QDateTime> m_days;
    std::unordered_map<qint64, int> m_weeks;
    int m_offset = 0;  // of the last day's noon
    qint64 m_lastKey = std::numeric_limits<qint64>::min();
    const QDateTime* m_last = nullptr;
};

// The checks of the rows as checkCsvRows() makes them. With a readable amount, what they
// find depends on the two accounts alone, and the accounts of a file's rows share their
// texts: the answer for a pair of texts is remembered by their addresses.
class RowChecks final {
public:
    void check(DownRow& row)
    {
        if (row.amountUnreadable || !row.problem.isEmpty()) {
            checkCsvRow(row);
            return;
        }
        const void* first = row.account1.constData();
        const void* second = row.account2.constData();
        Answer& answer = m_answers[(quintptr(first) / 16 * 31 + quintptr(second) / 16) % m_answers.size()];
        if (answer.first != first || answer.second != second || !answer.known) {
            checkCsvRow(row);
            answer = {first, second, row.account1, row.account2, row.reason, true};
            return;
        }
        row.reason = answer.reason;
        row.selected = row.reason.isEmpty();
        row.state = row.selected ? DownRow::State::Valid : DownRow::State::Error;
    }

private:
    struct Answer {
        const void* first = nullptr;
        const void* second = nullptr;
        QString account1;  // held, so that the addresses stay theirs
        QString account2;
        QString reason;
        bool known = false;
    };
    std::array<Answer, 256> m_answers;
};

int lineOfOffset(const QByteArray& bytes, qsizetype offset)
{
    return int(QByteArrayView(bytes).first(offset).count('\n')) + 1;
}

Result failure(Error error, int line, const QString& detail)
{
    Result result;
    result.error = error;
    result.line = line;
    result.detail = detail;
    return result;
}

// The first line whose bytes are not UTF-8, for the message.
int firstBadUtf8Line(const QByteArray& bytes)
{
    int line = 1;
    qsizetype start = 0;
    while (start <= bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        if (end < 0)
            end = bytes.size();
        QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        const QString decoded = decoder.decode(QByteArrayView(bytes).sliced(start, end - start));
        if (decoder.hasError())
            return line;
        start = end + 1;
        ++line;
    }
    return 0;
}

}  // namespace

QDate parseDate(QStringView text)
{
    return dateOf(text);
}

std::optional<double> parseAmount(QStringView text)
{
    if (const auto plain = plainAmount(text))
        return *plain;
    if (text.trimmed().isEmpty())
        return 0.0;
    return AmountFormat().parse(text.toString());
}

QStringList splitLine(QStringView line, qsizetype maxFields)
{
    QStringList fields;
    TextFields reader(line);
    while (!reader.atEnd() && fields.size() < maxFields)
        fields.append(reader.next().toString());
    return fields;
}

Result read(QByteArray bytes, const Progress& progress)
{
    if (bytes.startsWith(kByteOrderMark))
        bytes.remove(0, 3);
    if (const qsizetype zero = bytes.indexOf('\0'); zero >= 0)
        return failure(Error::NulByte, lineOfOffset(bytes, zero), QStringLiteral("the file holds a zero byte"));
    qsizetype lines = 0;
    for (qsizetype start = 0; start < bytes.size(); ++lines) {
        qsizetype end = indexIn(bytes, u'\n', start);
        if (end < 0)
            end = bytes.size();
        if (end - start > kMaxLineBytes) {
            return failure(Error::LineTooLong, int(lines + 1),
                           QStringLiteral("line %1 is %2 bytes long").arg(lines + 1).arg(end - start));
        }
        start = end + 1;
    }
    // The file is read as UTF-8 bytes, and only the texts not seen before are decoded.
    // Decoding them checks that they are UTF-8; dates and plain amounts are ASCII, what
    // follows the seventh field is checked on its own, and so is a line without a date.
    // Quotes, commas and line feeds are ASCII, so the file is UTF-8 when every piece
    // between them is.
    const auto notUtf8 = [&bytes] {
        return failure(Error::NotUtf8, firstBadUtf8Line(bytes), QStringLiteral("the file is not UTF-8 text"));
    };
    // Decoding the whole file would drop a second byte-order mark right after the first.
    const qsizetype begin = bytes.startsWith(kByteOrderMark) ? 3 : 0;
    const QByteArrayView all = QByteArrayView(bytes).sliced(begin);

    Result result;
    result.rows.reserve(lines);
    // A pool for each kind of text, so that the few accounts and line items are not
    // looked for among thousands of invoice numbers.
    TextPool accounts;
    TextPool notes;
    TextPool numbers;
    DayCache days;
    RowChecks checks;
    qsizetype line = 0;
    for (qsizetype start = 0; start < all.size();) {
        qsizetype end = indexIn(all, u'\n', start);
        if (end < 0)
            end = all.size();
        const QByteArrayView text = all.sliced(start, end - start);
        ByteFields fields(text);
        start = end + 1;
        if (progress && ++line % kProgressLines == 0)
            progress(std::min(start, all.size()), all.size());

        const QDate day = dateOf(fields.next());
        if (!day.isValid()) {
            if (!text.isValidUtf8())
                return notUtf8();
            continue;
        }
        DownRow& row = result.rows.emplaceBack();
        row.date = days.at(day);
        bool utf8 = true;
        const auto nextText = [&](TextPool& pool) {
            const QByteArrayView field = fields.next();
            std::optional<QString> read = pool.intern(field, !fields.lastWasQuoted());
            utf8 = utf8 && read;
            return std::move(read).value_or(QString());
        };
        row.account1 = nextText(accounts);
        row.account2 = nextText(accounts);
        const QByteArrayView amountField = fields.next();
        std::optional<double> amount;
        if (const auto plain = plainAmount(amountField)) {
            amount = *plain;
        } else {
            const std::optional<QString> amountText = decodeField(amountField);
            utf8 = utf8 && amountText;
            amount = parseAmount(amountText.value_or(QString()));
        }
        row.amount = amount.value_or(0.0);
        row.amountUnreadable = !amount;
        row.note1 = nextText(notes);
        row.note2 = nextText(notes);
        row.payNum = nextText(numbers);
        if (!utf8 || !fields.rest().isValidUtf8())
            return notUtf8();
        checks.check(row);
    }
    if (progress)
        progress(all.size(), all.size());
    return result;
}

Result read(QIODevice* device, const Progress& progress)
{
    if (!device || (!device->isOpen() && !device->open(QIODevice::ReadOnly)) || !device->isReadable())
        return failure(Error::CannotOpen, 0, device ? device->errorString() : QStringLiteral("no device"));
    if (!device->isSequential() && device->size() - device->pos() > kMaxFileSize)
        return failure(Error::TooLarge, 0, QStringLiteral("the file is %1 bytes long").arg(device->size()));
    QByteArray bytes = device->read(kMaxFileSize + 1);
    if (bytes.size() > kMaxFileSize)
        return failure(Error::TooLarge, 0, QStringLiteral("the file is longer than %1 bytes").arg(kMaxFileSize));
    return read(std::move(bytes), progress);
}

Result readFile(const QString& path, const Progress& progress)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failure(Error::CannotOpen, 0, file.errorString());
    return read(&file, progress);
}

}  // namespace CsvImport
