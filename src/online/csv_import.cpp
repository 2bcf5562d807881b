#include "csv_import.h"

#include "accounts/amount_format.h"

#include <QFile>
#include <QHash>
#include <QStringDecoder>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <unordered_map>

namespace CsvImport {
namespace {

// How many lines go by between two progress reports.
constexpr int kProgressLines = 4096;

// At most `maxDigits` ASCII digits, and at least one.
bool readNumber(QStringView text, qsizetype& pos, qsizetype maxDigits, int& value)
{
    value = 0;
    const qsizetype start = pos;
    while (pos < text.size() && pos - start < maxDigits && text[pos] >= u'0' && text[pos] <= u'9')
        value = value * 10 + (text[pos++].unicode() - u'0');
    return pos > start;
}

// The fields of one line, one after the other, as views of the line (or, for a quoted
// field, of the text without its quotes, valid until the next field is read).
class FieldReader final {
public:
    explicit FieldReader(QStringView line) : m_line(line)
    {
        if (m_line.endsWith(u'\r'))
            m_line.chop(1);
    }
    bool atEnd() const { return !m_more; }
    // The next field; an empty one once there are no more.
    QStringView next()
    {
        if (!m_more)
            return {};
        const qsizetype n = m_line.size();
        if (m_pos < n && m_line[m_pos] == u'"') {
            m_unquoted.clear();
            qsizetype at = m_pos + 1;
            for (;;) {
                const qsizetype quote = m_line.indexOf(u'"', at);
                if (quote < 0)
                    break;  // not closed on this line
                m_unquoted += m_line.sliced(at, quote - at);
                if (quote + 1 < n && m_line[quote + 1] == u'"') {
                    m_unquoted += u'"';
                    at = quote + 2;
                } else if (quote + 1 == n || m_line[quote + 1] == u',') {
                    m_more = quote + 1 < n;
                    m_pos = m_more ? quote + 2 : n;
                    return m_unquoted;
                } else {
                    // A single quote inside: older versions wrote inner quotes as they were.
                    m_unquoted += u'"';
                    at = quote + 1;
                }
            }
        }
        const qsizetype comma = m_line.indexOf(u',', m_pos);
        const qsizetype end = comma < 0 ? n : comma;
        const QStringView field = m_line.sliced(m_pos, end - m_pos);
        m_more = comma >= 0;
        m_pos = m_more ? comma + 1 : n;
        return field;
    }

private:
    QStringView m_line;
    qsizetype m_pos = 0;
    bool m_more = true;
    QString m_unquoted;
};

// Lines of one file share the storage of their repeated texts (accounts, common line
// items), as records read from a ledger file do; a text seen before costs no copy.
class TextPool final {
public:
    QString intern(QStringView text)
    {
        if (text.isEmpty())
            return {};
        const auto found = m_texts.find(text);
        if (found != m_texts.end())
            return found->second;
        QString copy = text.toString();
        // The key looks at the stored text's characters, which never change.
        m_texts.emplace(QStringView(copy), copy);
        return copy;
    }

private:
    struct Hash {
        size_t operator()(QStringView text) const noexcept { return qHash(text); }
    };
    std::unordered_map<QStringView, QString, Hash> m_texts;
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
            found = m_days.emplace(key, QDateTime(day, QTime(12, 0)).toUTC()).first;
        m_lastKey = key;
        m_last = &found->second;
        return *m_last;
    }

private:
    std::unordered_map<qint64, QDateTime> m_days;
    qint64 m_lastKey = std::numeric_limits<qint64>::min();
    const QDateTime* m_last = nullptr;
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
    qsizetype pos = 0;
    int year = 0, month = 0, day = 0;
    if (!readNumber(text, pos, 4, year) || pos != 4 || pos >= text.size())
        return {};
    const QChar separator = text[pos++];
    if (separator != u'/' && separator != u'-')
        return {};
    if (!readNumber(text, pos, 2, month) || pos >= text.size() || text[pos++] != separator)
        return {};
    if (!readNumber(text, pos, 2, day) || pos != text.size())
        return {};
    return QDate(year, month, day);  // invalid for month 13, February 30 or year 0
}

std::optional<double> parseAmount(QStringView text)
{
    // Plain numbers, as the exports write them, are read without a detour.
    char plain[64];
    bool simple = !text.isEmpty() && text.size() < qsizetype(sizeof plain);
    for (qsizetype i = 0; simple && i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        simple = (c >= u'0' && c <= u'9') || c == u'.' || c == u'-';
        plain[i] = char(c);
    }
    if (simple) {
        double value = 0;
        const char* end = plain + text.size();
        const auto [stop, ec] = std::from_chars(plain, end, value, std::chars_format::fixed);
        if (ec != std::errc() || stop != end || !std::isfinite(value))
            return std::nullopt;
        return value;
    }
    if (text.trimmed().isEmpty())
        return 0.0;
    return AmountFormat().parse(text.toString());
}

QStringList splitLine(QStringView line, qsizetype maxFields)
{
    QStringList fields;
    FieldReader reader(line);
    while (!reader.atEnd() && fields.size() < maxFields)
        fields.append(reader.next().toString());
    return fields;
}

Result read(QByteArray bytes, const Progress& progress)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    if (const qsizetype zero = bytes.indexOf('\0'); zero >= 0)
        return failure(Error::NulByte, lineOfOffset(bytes, zero), QStringLiteral("the file holds a zero byte"));
    qsizetype lines = 0;
    for (qsizetype start = 0; start < bytes.size(); ++lines) {
        qsizetype end = bytes.indexOf('\n', start);
        if (end < 0)
            end = bytes.size();
        if (end - start > kMaxLineBytes) {
            return failure(Error::LineTooLong, int(lines + 1),
                           QStringLiteral("line %1 is %2 bytes long").arg(lines + 1).arg(end - start));
        }
        start = end + 1;
    }
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return failure(Error::NotUtf8, firstBadUtf8Line(bytes), QStringLiteral("the file is not UTF-8 text"));

    Result result;
    result.rows.reserve(lines);
    TextPool pool;
    DayCache days;
    const QStringView all(text);
    qsizetype line = 0;
    for (qsizetype start = 0; start < all.size();) {
        qsizetype end = all.indexOf(u'\n', start);
        if (end < 0)
            end = all.size();
        FieldReader fields(all.sliced(start, end - start));
        start = end + 1;
        if (progress && ++line % kProgressLines == 0)
            progress(std::min(start, all.size()), all.size());

        const QDate day = parseDate(fields.next());
        if (!day.isValid())
            continue;
        DownRow row;
        row.date = days.at(day);
        row.account1 = pool.intern(fields.next());
        row.account2 = pool.intern(fields.next());
        const std::optional<double> amount = parseAmount(fields.next());
        row.amount = amount.value_or(0.0);
        row.amountUnreadable = !amount;
        row.note1 = pool.intern(fields.next());
        row.note2 = pool.intern(fields.next());
        row.payNum = pool.intern(fields.next());
        result.rows.append(std::move(row));
    }
    checkCsvRows(result.rows);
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
