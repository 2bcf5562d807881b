#include "csv_import.h"

#include "accounts/amount_format.h"

#include <QFile>
#include <QHash>
#include <QStringDecoder>

#include <cstring>

namespace CsvImport {
namespace {

constexpr qsizetype kFields = 7;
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

// One field of `line` starting at `pos`. Afterwards `pos` is just past the comma that
// ended it, and `more` tells whether there was one.
QString nextField(QStringView line, qsizetype& pos, bool& more)
{
    const qsizetype n = line.size();
    if (pos < n && line[pos] == u'"') {
        QString text;
        qsizetype at = pos + 1;
        for (;;) {
            const qsizetype quote = line.indexOf(u'"', at);
            if (quote < 0)
                break;  // not closed on this line
            text += line.sliced(at, quote - at);
            if (quote + 1 < n && line[quote + 1] == u'"') {
                text += u'"';
                at = quote + 2;
            } else if (quote + 1 == n || line[quote + 1] == u',') {
                more = quote + 1 < n;
                pos = more ? quote + 2 : n;
                return text;
            } else {
                // A single quote inside: older versions wrote inner quotes as they were.
                text += u'"';
                at = quote + 1;
            }
        }
    }
    const qsizetype comma = line.indexOf(u',', pos);
    const qsizetype end = comma < 0 ? n : comma;
    QString text = line.sliced(pos, end - pos).toString();
    more = comma >= 0;
    pos = more ? comma + 1 : n;
    return text;
}

// Lines of one file share the storage of their repeated texts (accounts, common line
// items), as records read from a ledger file do.
class TextPool final {
public:
    QString intern(QString text)
    {
        if (text.isEmpty())
            return {};
        const auto found = m_texts.constFind(text);
        if (found != m_texts.cend())
            return *found;
        m_texts.insert(text, text);
        return text;
    }

private:
    QHash<QString, QString> m_texts;
};

// The day's records all get noon: only the day matters, and noon exists in every time
// zone on every day.
class DayCache final {
public:
    QDateTime at(QDate day)
    {
        const qint64 key = day.toJulianDay();
        const auto found = m_days.constFind(key);
        if (found != m_days.cend())
            return *found;
        const QDateTime moment(day, QTime(12, 0));
        m_days.insert(key, moment);
        return moment;
    }

private:
    QHash<qint64, QDateTime> m_days;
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

std::optional<double> parseAmount(const QString& text)
{
    if (text.trimmed().isEmpty())
        return 0.0;
    return AmountFormat().parse(text);
}

QStringList splitLine(QStringView line, qsizetype maxFields)
{
    if (line.endsWith(u'\r'))
        line.chop(1);
    QStringList fields;
    qsizetype pos = 0;
    bool more = true;
    while (more && fields.size() < maxFields)
        fields.append(nextField(line, pos, more));
    return fields;
}

Result read(QByteArray bytes, const Progress& progress)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    if (const qsizetype zero = bytes.indexOf('\0'); zero >= 0)
        return failure(Error::NulByte, lineOfOffset(bytes, zero), QStringLiteral("the file holds a zero byte"));
    for (qsizetype start = 0, line = 1; start < bytes.size(); ++line) {
        qsizetype end = bytes.indexOf('\n', start);
        if (end < 0)
            end = bytes.size();
        if (end - start > kMaxLineBytes) {
            return failure(Error::LineTooLong, int(line),
                           QStringLiteral("line %1 is %2 bytes long").arg(line).arg(end - start));
        }
        start = end + 1;
    }
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return failure(Error::NotUtf8, firstBadUtf8Line(bytes), QStringLiteral("the file is not UTF-8 text"));

    Result result;
    TextPool pool;
    DayCache days;
    const QStringView all(text);
    int lines = 0;
    for (qsizetype start = 0; start < all.size();) {
        qsizetype end = all.indexOf(u'\n', start);
        if (end < 0)
            end = all.size();
        const QStringList fields = splitLine(all.sliced(start, end - start), kFields);
        start = end + 1;
        if (progress && ++lines % kProgressLines == 0)
            progress(start, all.size());

        const QDate day = parseDate(fields.at(0));
        if (!day.isValid())
            continue;
        const auto field = [&fields, &pool](qsizetype i) { return pool.intern(fields.value(i)); };
        DownRow row;
        row.date = days.at(day);
        row.account1 = field(1);
        row.account2 = field(2);
        const std::optional<double> amount = parseAmount(fields.value(3));
        row.amount = amount.value_or(0.0);
        row.amountUnreadable = !amount;
        row.note1 = field(4);
        row.note2 = field(5);
        row.payNum = field(6);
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
