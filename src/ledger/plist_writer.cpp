// Writing property lists: whole in memory, or to a device in large pieces.
#include "plist.h"
#include "private_files.h"
#include "sync_folder.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTimeZone>
#include <QVarLengthArray>

#include <charconv>
#include <cmath>
#include <cstring>

namespace Plist {
namespace {

constexpr qint64 floorDiv(qint64 a, qint64 b)
{
    return a / b - (a % b < 0 ? 1 : 0);
}

// The "yyyy-MM-ddTHH:mm:ssZ" of a moment, as QDateTime would write it, for the years
// 1 to 9999; false for others. Days are counted in the proleptic Gregorian calendar, as
// QDate counts them.
bool formatUtcDate(qint64 msecs, char* out)
{
    const qint64 seconds = floorDiv(msecs, 1000);
    qint64 days = floorDiv(seconds, 86400);
    const int second = int(seconds - days * 86400);
    // The civil date of a day count (H. Hinnant's days_from_civil, inverted).
    days += 719468;
    const qint64 era = floorDiv(days, 146097);
    const qint64 dayOfEra = days - era * 146097;
    const qint64 yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const qint64 dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const qint64 mp = (5 * dayOfYear + 2) / 153;
    const int day = int(dayOfYear - (153 * mp + 2) / 5 + 1);
    const int month = int(mp < 10 ? mp + 3 : mp - 9);
    const qint64 year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    if (year < 1 || year > 9999)
        return false;
    const auto two = [](char* p, int value) {
        p[0] = char('0' + value / 10);
        p[1] = char('0' + value % 10);
    };
    two(out, int(year / 100));
    two(out + 2, int(year % 100));
    out[4] = '-';
    two(out + 5, month);
    out[7] = '-';
    two(out + 8, day);
    out[10] = 'T';
    two(out + 11, second / 3600);
    out[13] = ':';
    two(out + 14, second / 60 % 60);
    out[16] = ':';
    two(out + 17, second % 60);
    out[19] = 'Z';
    return true;
}

// An element's tags, as written.
struct Tag {
    QByteArrayView open;
    QByteArrayView close;
};
constexpr Tag kKey{"<key>", "</key>\n"};
constexpr Tag kString{"<string>", "</string>\n"};
constexpr Tag kInteger{"<integer>", "</integer>\n"};
constexpr Tag kReal{"<real>", "</real>\n"};
constexpr Tag kDate{"<date>", "</date>\n"};

}  // namespace

namespace detail {

class Writer {
public:
    // Both pointers are borrowed and must outlive run. Streamed elements are written only if the
    // root is a map that holds their key.
    Writer(QIODevice* device = nullptr, const StreamedElements* streamed = nullptr)
        : m_device(device), m_streamed(streamed)
    {
    }

    // With a device, the text goes there in pieces and the result is empty.
    QByteArray run(const QVariant& root)
    {
        grow(m_device ? kChunk + 4096 : 4096);
        put("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
            "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
            "<plist version=\"1.0\">\n");
        writeValue(root, 0);
        put("</plist>\n");
        flush(true);
        m_out.resize(m_used);
        return std::move(m_out);
    }

    bool failed() const { return m_failed || !m_refusal.isEmpty(); }
    QString errorString() const
    {
        // A refusal comes from the content, so the device has no error text for it.
        if (!m_refusal.isEmpty())
            return m_refusal;
        return m_device ? m_device->errorString() : QString();
    }

    // The steps an ElementWriter takes.
    int depth() const { return m_depth; }

    void beginDict()
    {
        indent(m_depth++);
        put("<dict>\n");
        m_outerKeys.append(m_key);
    }

    void endDict()
    {
        m_key = m_outerKeys.back();
        m_outerKeys.removeLast();
        indent(--m_depth);
        put("</dict>\n");
    }

    void key(const QString& key)
    {
        stringElement(kKey, key, m_depth, true);
        m_key = &key;
    }

    void stringElement(const Tag& tag, const QString& text, int depth, bool isKey = false)
    {
        const char16_t* p = reinterpret_cast<const char16_t*>(QStringView(text).data());
        const char16_t* const end = p + text.size();
        // At most five bytes for a unit of the text ("&amp;", "&#13;"); a pair gives four
        // for two. A long text is taken a piece at a time, so that it needs little room.
        const auto roomFor = [&](const char16_t* from) {
            return 5 * qMin(qsizetype(end - from), kPiece) + tag.close.size() + 8;
        };
        char* out = room(depth + tag.open.size() + roomFor(p));
        out = tabs(out, depth);
        out = copy(out, tag.open);
        for (;;) {
            out = escaped(out, p, end - p > kPiece ? p + kPiece : end, end);
            if (!out)
                return refuse(QChar(*p), text, isKey);  // the text so far is dropped with the document
            if (p >= end)
                break;
            endAt(out);
            out = room(roomFor(p));
        }
        endAt(copy(out, tag.close));
    }

    template <typename Integer>
    void writeInteger(Integer value, int depth)
    {
        char buffer[24];
        const auto [end, ec] = std::to_chars(std::begin(buffer), std::end(buffer), value);
        element(kInteger, QByteArrayView(buffer, end), depth);
    }

    void writeReal(double value, int depth)
    {
        char buffer[32];
        const auto [end, ec] = std::to_chars(std::begin(buffer), std::end(buffer), value);
        element(kReal, QByteArrayView(buffer, ec == std::errc() ? end - buffer : 0), depth);
    }

    void writeBoolean(bool value, int depth)
    {
        indent(depth);
        put(value ? "<true/>\n" : "<false/>\n");
    }

    void writeDate(qint64 msecs, int depth)
    {
        char buffer[20];
        if (formatUtcDate(msecs, buffer)) {
            element(kDate, QByteArrayView(buffer, sizeof buffer), depth);
            return;
        }
        const QDateTime date = QDateTime::fromMSecsSinceEpoch(msecs, QTimeZone::utc());
        element(kDate, date.toString(u"yyyy-MM-ddTHH:mm:ssZ").toLatin1(), depth);
    }

    void writeData(const QByteArray& data, int depth)
    {
        indent(depth);
        put("<data>\n");
        const QByteArray base64 = data.toBase64();
        constexpr qsizetype kLine = 68;
        for (qsizetype pos = 0; pos < base64.size(); pos += kLine) {
            indent(depth);
            put(QByteArrayView(base64).sliced(pos, qMin(kLine, base64.size() - pos)));
            put('\n');
        }
        indent(depth);
        put("</data>\n");
    }

    void writeValue(const QVariant& value, int depth)
    {
        switch (value.typeId()) {
        case QMetaType::Bool:
            writeBoolean(value.toBool(), depth);
            return;
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::Long:
            writeInteger(value.toLongLong(), depth);
            return;
        case QMetaType::UInt:
        case QMetaType::ULongLong:
        case QMetaType::UShort:
        case QMetaType::ULong:
            writeInteger(value.toULongLong(), depth);
            return;
        case QMetaType::Double:
        case QMetaType::Float:
            writeReal(value.toDouble(), depth);
            return;
        case QMetaType::QDateTime: {
            const QDateTime date = value.toDateTime();
            if (date.isValid()) {
                writeDate(date.toMSecsSinceEpoch(), depth);
                return;
            }
            break;
        }
        case QMetaType::QByteArray:
            writeData(value.toByteArray(), depth);
            return;
        case QMetaType::QVariantMap:
            writeMap(value.toMap(), depth);
            return;
        case QMetaType::QVariantHash: {
            const QVariantHash hash = value.toHash();
            QVariantMap map;
            for (auto it = hash.cbegin(); it != hash.cend(); ++it)
                map.insert(it.key(), it.value());
            writeMap(map, depth);
            return;
        }
        case QMetaType::QVariantList:
            writeList(value.toList(), depth);
            return;
        case QMetaType::QStringList:
            writeList(value.toStringList(), depth);
            return;
        case QMetaType::QString:
            stringElement(kString, value.toString(), depth);
            return;
        default:
            break;
        }
        stringElement(kString, value.canConvert<QString>() ? value.toString() : QString(), depth);
    }

private:
    static constexpr qsizetype kChunk = 1 << 20;
    static constexpr qsizetype kPiece = 4096;  // of a long text, in UTF-16 units

    void flush(bool all = false)
    {
        if (!m_refusal.isEmpty()) {
            m_used = 0;  // nothing more reaches the device
            return;
        }
        if (!m_device || (!all && m_used < kChunk))
            return;
        // A device may take part of a piece (a disk filling up): the rest is offered again,
        // and the write that takes nothing says why.
        const char* data = m_data;
        qint64 left = m_used;
        while (!m_failed && left > 0) {
            const qint64 wrote = m_device->write(data, left);
            if (wrote <= 0)
                m_failed = true;
            else
                data += wrote, left -= wrote;
        }
        m_used = 0;
    }

    // Room for `n` more bytes at the end of the text, to be written through the pointer
    // and then closed with endAt().
    char* room(qsizetype n)
    {
        if (m_capacity - m_used < n)
            grow(n);
        return m_data + m_used;
    }
    void endAt(const char* end) { m_used = end - m_data; }
    Q_NEVER_INLINE void grow(qsizetype n)
    {
        m_out.resize(qMax(m_used + n, 2 * m_capacity));
        m_data = m_out.data();
        m_capacity = m_out.size();
    }

    void put(char c) { *room(1) = c, ++m_used; }
    void put(QByteArrayView text)
    {
        std::memcpy(room(text.size()), text.data(), size_t(text.size()));
        m_used += text.size();
    }

    void indent(int depth) { endAt(tabs(room(depth), depth)); }

    void element(const Tag& tag, QByteArrayView text, int depth)
    {
        char* out = room(depth + tag.open.size() + text.size() + tag.close.size());
        out = tabs(out, depth);
        out = copy(out, tag.open);
        out = copy(out, text);
        endAt(copy(out, tag.close));
    }

    static char* tabs(char* out, int depth)
    {
        for (int i = 0; i < depth; ++i)
            *out++ = '\t';
        return out;
    }
    static char* copy(char* out, QByteArrayView text)
    {
        std::memcpy(out, text.data(), size_t(text.size()));
        return out + text.size();
    }

    // A character no XML 1.0 document can hold, not even as a reference. Leaving it out
    // would write something else than what was asked (two keys could become one), so the
    // whole document is refused, with where the character is.
    Q_NEVER_INLINE void refuse(QChar c, const QString& text, bool isKey)
    {
        if (!m_refusal.isEmpty())
            return;
        // While a key is being written m_key still names the enclosing one, so a bad key is named
        // by its own text. A string with no key around it, such as the root itself, is just "a
        // text".
        const QString where = isKey ? QStringLiteral("the key \"%1\"").arg(text)
                            : m_key ? QStringLiteral("the value of the key \"%1\"").arg(*m_key)
                                    : QStringLiteral("a text");
        m_refusal = QStringLiteral("%1 holds the character U+%2, which a property list cannot carry")
                        .arg(where)
                        .arg(c.unicode(), 4, 16, QChar(u'0'));
    }

    // The units from `p` to `stop` as UTF-8 at `out`, with "&", "<", ">" and carriage
    // returns escaped, in one pass; the end of what was written. A pair that `stop` cuts is
    // taken whole. Null, with `p` at the unit, for a character XML cannot carry.
    static char* escaped(char* out, const char16_t*& p, const char16_t* stop, const char16_t* end)
    {
        const auto put = [&out](const char* s, int n) {
            std::memcpy(out, s, size_t(n));
            out += n;
        };
        while (p < stop) {
            const char16_t c = *p;
            if (c < 0x80) {
                if (c >= 0x20 && c != u'&' && c != u'<' && c != u'>') {
                    *out++ = char(c);
                    ++p;
                    continue;
                }
                switch (c) {
                case u'&':
                    put("&amp;", 5);
                    break;
                case u'<':
                    put("&lt;", 4);
                    break;
                case u'>':
                    put("&gt;", 4);
                    break;
                case u'\r':
                    put("&#13;", 5);
                    break;
                case u'\t':
                case u'\n':
                    *out++ = char(c);
                    break;
                default:
                    return nullptr;
                }
            } else if (c < 0x800) {
                *out++ = char(0xC0 | (c >> 6));
                *out++ = char(0x80 | (c & 0x3F));
            } else if (c >= 0xD800 && c <= 0xDFFF) {
                if (c > 0xDBFF || p + 1 == end || p[1] < 0xDC00 || p[1] > 0xDFFF)
                    return nullptr;
                const char32_t u = 0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(*++p) - 0xDC00);
                *out++ = char(0xF0 | (u >> 18));
                *out++ = char(0x80 | ((u >> 12) & 0x3F));
                *out++ = char(0x80 | ((u >> 6) & 0x3F));
                *out++ = char(0x80 | (u & 0x3F));
            } else if (c >= 0xFFFE) {
                return nullptr;
            } else {
                *out++ = char(0xE0 | (c >> 12));
                *out++ = char(0x80 | ((c >> 6) & 0x3F));
                *out++ = char(0x80 | (c & 0x3F));
            }
            ++p;
        }
        return out;
    }

    void writeMap(const QVariantMap& map, int depth)
    {
        if (map.isEmpty()) {
            indent(depth);
            put("<dict/>\n");
            return;
        }
        indent(depth);
        put("<dict>\n");
        const bool isRoot = depth == 0;
        const QString* outer = m_key;
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            stringElement(kKey, it.key(), depth + 1, true);
            m_key = &it.key();
            if (isRoot && m_streamed && it.key() == m_streamed->key)
                writeStreamed(depth + 1);
            else
                writeValue(it.value(), depth + 1);
        }
        m_key = outer;
        indent(depth);
        put("</dict>\n");
    }

    void writeStreamed(int depth)
    {
        if (m_streamed->count == 0) {
            indent(depth);
            put("<array/>\n");
            return;
        }
        indent(depth);
        put("<array>\n");
        ElementWriter elements(*this);
        m_depth = depth + 1;
        for (qsizetype i = 0; i < m_streamed->count && m_refusal.isEmpty(); ++i) {
            if (m_streamed->write)
                m_streamed->write(i, elements);
            else
                writeValue(m_streamed->element(i), depth + 1);
            flush();
        }
        indent(depth);
        put("</array>\n");
    }

    template <typename List>
    void writeList(const List& list, int depth)
    {
        if (list.isEmpty()) {
            indent(depth);
            put("<array/>\n");
            return;
        }
        indent(depth);
        put("<array>\n");
        for (const auto& item : list)
            writeValue(QVariant(item), depth + 1);
        indent(depth);
        put("</array>\n");
    }
    QByteArray m_out;  // room for the text; it is the first m_used bytes
    char* m_data = nullptr;
    qsizetype m_capacity = 0;
    qsizetype m_used = 0;
    QIODevice* m_device;
    const StreamedElements* m_streamed;
    bool m_failed = false;
    QString m_refusal;  // why the document cannot be written, once that is known
    const QString* m_key = nullptr;  // the key whose value is being written
    // Where an ElementWriter writes: the depth, and the keys of the dictionaries it is in.
    int m_depth = 0;
    QVarLengthArray<const QString*, 4> m_outerKeys;
};

}  // namespace detail

using detail::Writer;

void ElementWriter::beginDict()
{
    m_writer.beginDict();
}

void ElementWriter::endDict()
{
    m_writer.endDict();
}

void ElementWriter::key(const QString& key)
{
    m_writer.key(key);
}

void ElementWriter::string(const QString& text)
{
    m_writer.stringElement(kString, text, m_writer.depth());
}

void ElementWriter::integer(qint64 value)
{
    m_writer.writeInteger(value, m_writer.depth());
}

void ElementWriter::unsignedInteger(quint64 value)
{
    m_writer.writeInteger(value, m_writer.depth());
}

void ElementWriter::real(double value)
{
    m_writer.writeReal(value, m_writer.depth());
}

void ElementWriter::boolean(bool value)
{
    m_writer.writeBoolean(value, m_writer.depth());
}

void ElementWriter::date(qint64 msecsSinceEpoch)
{
    m_writer.writeDate(msecsSinceEpoch, m_writer.depth());
}

void ElementWriter::data(const QByteArray& bytes)
{
    m_writer.writeData(bytes, m_writer.depth());
}

void ElementWriter::value(const QVariant& value)
{
    m_writer.writeValue(value, m_writer.depth());
}

QByteArray write(const QVariant& root, QString* error)
{
    Writer writer;
    QByteArray document = writer.run(root);
    if (writer.failed()) {
        if (error)
            *error = writer.errorString();
        return {};
    }
    return document;
}

// After a failure, earlier pieces may already be on the device; the caller has to discard them, as
// writeFile does with cancelWriting.
bool write(QIODevice* device, const QVariant& root, QString* error, const StreamedElements* streamed)
{
    if (!device || !device->isWritable()) {
        if (error)
            *error = QStringLiteral("the device cannot be written");
        return false;
    }
    Writer writer(device, streamed);
    writer.run(root);
    if (writer.failed()) {
        if (error)
            *error = writer.errorString();
        return false;
    }
    return true;
}

bool writeFile(const QString& path, const QVariant& root, QString* error, const StreamedElements* streamed)
{
    QSaveFile file(path);
    // Unbuffered: the writer hands over large pieces itself, and a write that fails (a full
    // disk) then says why, instead of a flush at the end that only knows it failed. Every
    // property list of the program holds the user's books: readable by the owner only.
    if (!PrivateFiles::open(file, QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    if (!write(&file, root, error, streamed)) {
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    syncFolderOf(path);
    return true;
}

// Runs the overload above and turns its failures, whether in opening, writing or committing, into
// the one kind CannotWrite.
bool writeFile(const QString& path, const QVariant& root, SaveError* error, const StreamedElements* streamed)
{
    QString reason;
    if (writeFile(path, root, error ? &reason : nullptr, streamed))
        return true;
    if (error)
        *error = {SaveError::Kind::CannotWrite, reason};
    return false;
}

}  // namespace Plist
