#include "plist.h"

#include <QDateTime>
#include <QFile>
#include <QSaveFile>
#include <QSet>
#include <QTimeZone>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace Plist {
namespace {

// Strict UTF-8 check (no overlongs, no surrogates, nothing above U+10FFFF): the offset
// of the first byte that does not belong, or -1 when all is well.
qsizetype invalidUtf8At(const QByteArray& bytes)
{
    const auto* begin = reinterpret_cast<const unsigned char*>(bytes.constData());
    const auto* p = begin;
    const auto* end = p + bytes.size();
    while (p < end) {
        // Markup is ASCII: skip it eight bytes at a time.
        while (end - p >= 8) {
            quint64 word;
            std::memcpy(&word, p, 8);
            if (word & 0x8080808080808080ULL)
                break;
            p += 8;
        }
        if (p >= end)
            break;
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int extra = 0;
        char32_t cp = 0;
        if ((c & 0xE0) == 0xC0) {
            extra = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return p - begin;
        }
        if (end - p <= extra)
            return p - begin;
        for (int i = 1; i <= extra; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return p - begin;
            cp = (cp << 6) | (p[i] & 0x3F);
        }
        static constexpr char32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
        if (cp < kMinimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return p - begin;
        p += extra + 1;
    }
    return -1;
}

// A moment in UTC. The time-spec form keeps the value inline, which makes every later
// use of it cheap.
QDateTime utcMoment(qint64 ms)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    return QDateTime::fromMSecsSinceEpoch(ms, QTimeZone::UTC);
#else
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
#endif
}

QByteArrayView trimmed(QByteArrayView text)
{
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.isEmpty() && space(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && space(text.back()))
        text.chop(1);
    return text;
}

std::optional<qint64> parseInteger(QByteArrayView text)
{
    text = trimmed(text);
    bool negative = false;
    if (!text.isEmpty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text = text.sliced(1);
    }
    int base = 10;
    if (text.size() > 1 && text.at(0) == '0' && (text.at(1) == 'x' || text.at(1) == 'X')) {
        base = 16;
        text = text.sliced(2);
    }
    if (text.isEmpty())
        return std::nullopt;
    quint64 magnitude = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    constexpr quint64 kLimit = quint64(1) << 63;
    if (negative) {
        if (magnitude > kLimit)
            return std::nullopt;
        return magnitude == kLimit ? std::numeric_limits<qint64>::min() : -qint64(magnitude);
    }
    if (magnitude >= kLimit)
        return std::nullopt;
    return qint64(magnitude);
}

std::optional<double> parseReal(QByteArrayView text)
{
    text = trimmed(text);
    if (text.startsWith('+'))
        text = text.sliced(1);
    if (text.isEmpty())
        return std::nullopt;
    double value = 0;
    const char* last = text.data() + text.size();
    const auto [end, ec] = std::from_chars(text.data(), last, value);
    if (ec == std::errc::result_out_of_range) {
        // Denormal underflow or overflow: follow strtod, as other readers do.
        value = std::strtod(text.toByteArray().constData(), nullptr);
    } else if (ec != std::errc() || end != last) {
        return std::nullopt;
    }
    return value;
}

// yyyy[-MM[-dd[THH[:mm[:ss]]]]]Z, the form property lists use.
std::optional<QDateTime> parseDate(QByteArrayView text)
{
    text = trimmed(text);
    if (!text.endsWith('Z'))
        return std::nullopt;
    text.chop(1);
    int parts[6] = {0, 1, 1, 0, 0, 0};
    static constexpr int kWidth[6] = {4, 2, 2, 2, 2, 2};
    static constexpr char kSeparator[6] = {0, '-', '-', 'T', ':', ':'};
    qsizetype pos = 0;
    for (int i = 0; i < 6 && pos < text.size(); ++i) {
        if (i > 0) {
            if (text.at(pos) != kSeparator[i])
                return std::nullopt;
            ++pos;
        }
        if (pos + kWidth[i] > text.size())
            return std::nullopt;
        int value = 0;
        for (int k = 0; k < kWidth[i]; ++k) {
            const char c = text.at(pos + k);
            if (c < '0' || c > '9')
                return std::nullopt;
            value = value * 10 + (c - '0');
        }
        parts[i] = value;
        pos += kWidth[i];
    }
    if (pos != text.size() || text.isEmpty())
        return std::nullopt;
    if (!QDate::isValid(parts[0], parts[1], parts[2]) || !QTime::isValid(parts[3], parts[4], parts[5]))
        return std::nullopt;
    // Straight to milliseconds: a date and time of day cost far more to combine.
    const qint64 days = QDate(parts[0], parts[1], parts[2]).toJulianDay() - 2440588;  // 1970-01-01
    const qint64 ms = ((days * 24 + parts[3]) * 60 + parts[4]) * 60000 + qint64(parts[5]) * 1000;
    return utcMoment(ms);
}

}  // namespace

// A reader for the XML that property lists use: elements without namespaces, text with
// the predefined entities, character references and CDATA, comments and processing
// instructions. A document type may name an external DTD (it is never fetched) but may not
// declare anything itself, so no entity can expand or reach outside the file.
class detail::Reader {
public:
    Reader(const QByteArray& xml, const StreamedArray* streamed)
        : m_p(xml.constData()), m_begin(xml.constData()), m_end(xml.constData() + xml.size()), m_streamed(streamed)
    {
    }

    ReadResult run()
    {
        if (m_end - m_p >= 3 && std::memcmp(m_p, "\xEF\xBB\xBF", 3) == 0)
            m_p += 3;
        std::optional<QVariant> root;
        skipProlog();
        if (ok()) {
            if (atEnd())
                fail(ReadError::Empty, QStringLiteral("the document holds no value"));
            else
                root = readRoot();
        }
        if (ok()) {
            skipMisc();
            if (ok() && !atEnd())
                fail(ReadError::Malformed, QStringLiteral("content after the root element"));
        }
        if (!ok()) {
            const int line = lineNumber();
            return {std::nullopt, QStringLiteral("%1 (line %2)").arg(m_error).arg(line), m_code, line};
        }
        return {std::move(root), {}};
    }

    // The rest serves Cursor too.
    enum class Tag { Dict, Array, Key, String, Integer, Real, True, False, Date, Data, Plist, Unknown };

    bool ok() const { return m_error.isEmpty(); }
    bool atEnd() const { return m_p >= m_end; }
    template <size_t N>
    bool startsWith(const char (&text)[N]) const
    {
        return size_t(m_end - m_p) >= N - 1 && std::memcmp(m_p, text, N - 1) == 0;
    }
    static bool same(QByteArrayView a, QByteArrayView b)
    {
        return a.size() == b.size() && std::memcmp(a.data(), b.data(), size_t(a.size())) == 0;
    }
    static bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
    void skipSpace()
    {
        while (m_p < m_end && isSpace(*m_p))
            ++m_p;
    }

    // Stops the read. The first failure counts; its line is where the reader stands
    // (or the start of the element being read, when that was noted).
    void fail(ReadError code, const QString& message)
    {
        if (m_error.isEmpty()) {
            m_error = message;
            m_code = code;
            m_stoppedAt = m_failedAt ? m_failedAt : m_p;
        }
        m_p = m_end;
    }

    // Something out of place: not a property list, unless the text simply ends here.
    ReadError misplaced() const { return atEnd() ? ReadError::Malformed : ReadError::NotAPropertyList; }

    int lineNumber() const
    {
        const char* stop = m_stoppedAt ? m_stoppedAt : m_p;
        return 1 + int(std::count(m_begin, stop, '\n'));
    }

    // Skips to just past `terminator`; fails when it never comes.
    void skipPast(const char* terminator, const QString& what)
    {
        const char* found = std::search(m_p, m_end, terminator, terminator + std::strlen(terminator));
        if (found == m_end) {
            fail(ReadError::Malformed, QStringLiteral("unterminated %1").arg(what));
            return;
        }
        m_p = found + std::strlen(terminator);
    }

    void skipProlog()
    {
        skipSpace();
        if (startsWith("<?xml") && m_end - m_p > 5 && isSpace(m_p[5])) {
            const char* start = m_p;
            skipPast("?>", QStringLiteral("XML declaration"));
            if (!ok())
                return;
            const QByteArray declaration(start, m_p - start);
            const qsizetype at = declaration.indexOf("encoding");
            if (at >= 0) {
                qsizetype quote = declaration.indexOf('"', at);
                if (const qsizetype single = declaration.indexOf('\'', at); quote < 0 || (single >= 0 && single < quote))
                    quote = single;
                const qsizetype close = quote < 0 ? -1 : declaration.indexOf(declaration.at(quote), quote + 1);
                const QByteArray encoding = close < 0 ? QByteArray() : declaration.mid(quote + 1, close - quote - 1);
                if (encoding.compare("UTF-8", Qt::CaseInsensitive) != 0)
                    return fail(ReadError::NotUtf8,
                                QStringLiteral("the encoding %1 is not UTF-8").arg(QString::fromLatin1(encoding)));
            }
        }
        skipMisc();
        if (ok() && startsWith("<!DOCTYPE")) {
            m_p += 9;
            skipSpace();
            const char* name = m_p;
            while (m_p < m_end && !isSpace(*m_p) && *m_p != '>' && *m_p != '[')
                ++m_p;
            if (!same(QByteArrayView(name, m_p - name), "plist"))
                return fail(ReadError::NotAPropertyList, QStringLiteral("the document type is not plist"));
            while (m_p < m_end && *m_p != '>') {
                if (*m_p == '[')
                    return fail(ReadError::Forbidden,
                                QStringLiteral("declarations inside the document type are not allowed"));
                if (*m_p == '"' || *m_p == '\'') {
                    const char quote = *m_p++;
                    while (m_p < m_end && *m_p != quote)
                        ++m_p;
                }
                if (m_p < m_end)
                    ++m_p;
            }
            if (atEnd())
                return fail(ReadError::Malformed, QStringLiteral("unterminated document type"));
            ++m_p;
            skipMisc();
        }
    }

    // White space, comments and processing instructions between elements.
    void skipMisc()
    {
        for (;;) {
            skipSpace();
            if (m_end - m_p >= 2 && m_p[0] == '<' && m_p[1] != '!' && m_p[1] != '?')
                return;  // an element, the usual case
            if (startsWith("<!--"))
                skipPast("-->", QStringLiteral("comment"));
            else if (startsWith("<?"))
                skipPast("?>", QStringLiteral("processing instruction"));
            else
                return;
            if (!ok())
                return;
        }
    }

    static Tag tagOf(QByteArrayView name)
    {
        // Called for every element: decide by length and first letter before comparing.
        const auto is = [&name](const char* text, Tag tag) {
            return std::memcmp(name.data(), text, size_t(name.size())) == 0 ? tag : Tag::Unknown;
        };
        switch (name.size()) {
        case 3:
            return is("key", Tag::Key);
        case 4:
            switch (name.at(0)) {
            case 'r': return is("real", Tag::Real);
            case 'd': return name.at(1) == 'i' ? is("dict", Tag::Dict) : (name.at(1) == 'a' && name.at(2) == 't' && name.at(3) == 'e' ? Tag::Date : is("data", Tag::Data));
            case 't': return is("true", Tag::True);
            default: return Tag::Unknown;
            }
        case 5:
            switch (name.at(0)) {
            case 'a': return is("array", Tag::Array);
            case 'f': return is("false", Tag::False);
            case 'p': return is("plist", Tag::Plist);
            default: return Tag::Unknown;
            }
        case 6:
            return is("string", Tag::String);
        case 7:
            return is("integer", Tag::Integer);
        default:
            return Tag::Unknown;
        }
    }

    struct StartTag {
        QByteArrayView name;
        bool empty = false;  // <name/>
    };

    std::optional<StartTag> readStartTag()
    {
        if (atEnd() || *m_p != '<') {
            fail(ReadError::Malformed, QStringLiteral("an element was expected"));
            return std::nullopt;
        }
        ++m_p;
        const char* name = m_p;
        while (m_p < m_end && !isSpace(*m_p) && *m_p != '>' && *m_p != '/')
            ++m_p;
        StartTag tag{QByteArrayView(name, m_p - name)};
        // Attributes (only <plist version="1.0"> has any) are passed over.
        while (m_p < m_end && *m_p != '>' && *m_p != '/') {
            if (*m_p == '"' || *m_p == '\'') {
                const char quote = *m_p++;
                while (m_p < m_end && *m_p != quote && *m_p != '<')
                    ++m_p;
            }
            if (m_p < m_end)
                ++m_p;
        }
        if (m_p < m_end && *m_p == '/') {
            tag.empty = true;
            ++m_p;
        }
        if (atEnd() || *m_p != '>' || tag.name.isEmpty()) {
            fail(ReadError::Malformed, QStringLiteral("malformed start tag"));
            return std::nullopt;
        }
        ++m_p;
        return tag;
    }

    void readEndTag(QByteArrayView name)
    {
        // The caller stands on "</". Nearly always the expected name and ">" follow.
        const qsizetype n = name.size();
        if (m_end - m_p >= n + 3 && std::memcmp(m_p + 2, name.data(), size_t(n)) == 0 && m_p[n + 2] == '>') {
            m_p += n + 3;
            return;
        }
        m_p += 2;
        const char* start = m_p;
        while (m_p < m_end && *m_p != '>' && !isSpace(*m_p))
            ++m_p;
        const QByteArrayView found(start, m_p - start);
        skipSpace();
        if (atEnd() || *m_p != '>' || !same(found, name))
            return fail(ReadError::Malformed, QStringLiteral("</%1> was expected").arg(QString::fromUtf8(name)));
        ++m_p;
    }

    // Text up to the end tag of `name`, decoded.
    std::optional<QString> readText(QByteArrayView name)
    {
        const char* start = m_p;
        while (m_p < m_end && *m_p != '<' && *m_p != '&' && *m_p != '\r')
            ++m_p;
        if (startsWith("</")) {
            // The common case: plain text.
            const QString text = QString::fromUtf8(start, m_p - start);
            readEndTag(name);
            return ok() ? std::optional<QString>(text) : std::nullopt;
        }
        QByteArray bytes(start, m_p - start);
        while (ok()) {
            if (atEnd())
                return fail(ReadError::Malformed,
                            QStringLiteral("unterminated <%1>").arg(QString::fromUtf8(name))), std::nullopt;
            const char c = *m_p;
            if (c == '&') {
                if (!readReference(bytes))
                    return std::nullopt;
            } else if (c == '\r') {
                // Line ends read as "\n", as XML prescribes.
                bytes += '\n';
                ++m_p;
                if (m_p < m_end && *m_p == '\n')
                    ++m_p;
            } else if (startsWith("</")) {
                readEndTag(name);
                break;
            } else if (startsWith("<![CDATA[")) {
                m_p += 9;
                const char* cdata = m_p;
                skipPast("]]>", QStringLiteral("CDATA section"));
                if (ok())
                    bytes.append(cdata, m_p - 3 - cdata);
            } else if (startsWith("<!--")) {
                skipPast("-->", QStringLiteral("comment"));
            } else if (startsWith("<?")) {
                skipPast("?>", QStringLiteral("processing instruction"));
            } else if (c == '<') {
                return fail(ReadError::NotAPropertyList,
                            QStringLiteral("unexpected element inside <%1>").arg(QString::fromUtf8(name))), std::nullopt;
            } else {
                bytes += c;
                ++m_p;
            }
        }
        if (!ok())
            return std::nullopt;
        return QString::fromUtf8(bytes);
    }

    bool readReference(QByteArray& out)
    {
        const char* semicolon = std::find(m_p, std::min(m_end, m_p + 12), ';');
        if (semicolon == std::min(m_end, m_p + 12)) {
            fail(ReadError::Malformed, QStringLiteral("malformed entity reference"));
            return false;
        }
        const QByteArrayView entity(m_p + 1, semicolon - m_p - 1);
        static const std::pair<QByteArrayView, char> kPredefined[] = {
            {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
        for (const auto& [text, c] : kPredefined) {
            if (entity == text) {
                out += c;
                m_p = semicolon + 1;
                return true;
            }
        }
        if (entity.startsWith("#")) {
            const bool hex = entity.size() > 1 && (entity.at(1) == 'x' || entity.at(1) == 'X');
            const char* first = entity.data() + (hex ? 2 : 1);
            const char* last = entity.data() + entity.size();
            quint32 code = 0;
            const auto [end, ec] = std::from_chars(first, last, code, hex ? 16 : 10);
            const bool valid = ec == std::errc() && end == last && first != last
                && (code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF)
                    || (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF));
            if (!valid) {
                fail(ReadError::Malformed,
                     QStringLiteral("bad character reference &%1;").arg(QString::fromUtf8(entity)));
                return false;
            }
            const char32_t character = code;
            out += QString::fromUcs4(&character, 1).toUtf8();
            m_p = semicolon + 1;
            return true;
        }
        fail(ReadError::Malformed, QStringLiteral("unresolved entity &%1;").arg(QString::fromUtf8(entity)));
        return false;
    }

    std::optional<QVariant> readRoot()
    {
        const char* at = m_p;
        const std::optional<StartTag> tag = readStartTag();
        if (!tag)
            return std::nullopt;
        if (tagOf(tag->name) != Tag::Plist) {
            m_p = at;
            return readValue(0, false);
        }
        if (tag->empty)
            return fail(ReadError::Empty, QStringLiteral("plist holds no value")), std::nullopt;
        skipMisc();
        if (startsWith("</"))
            return fail(ReadError::Empty, QStringLiteral("plist holds no value")), std::nullopt;
        std::optional<QVariant> value = readValue(0, true);
        skipMisc();
        if (ok() && !startsWith("</"))
            return fail(misplaced(), QStringLiteral("plist holds more than one value")), std::nullopt;
        if (ok())
            readEndTag("plist");
        return ok() ? std::move(value) : std::nullopt;
    }

    const QString& internKey(const QString& key)
    {
        auto it = m_keys.constFind(key);
        if (it == m_keys.cend())
            it = m_keys.insert(key);
        return *it;
    }

    // Reads the element that starts here. `isRoot`: the value of the document, whose
    // streamed array (if any) goes to the sink.
    std::optional<QVariant> readValue(int depth, bool isRoot)
    {
        if (depth >= kMaxDepth)
            return fail(ReadError::TooDeep,
                        QStringLiteral("nesting deeper than %1 levels").arg(kMaxDepth)), std::nullopt;
        m_failedAt = m_p;
        const std::optional<StartTag> start = readStartTag();
        if (!start)
            return std::nullopt;
        m_failedAt = nullptr;
        const Tag tag = tagOf(start->name);
        if (tag == Tag::Dict)
            return start->empty ? QVariant(QVariantMap()) : readDict(depth, isRoot);
        if (tag == Tag::Array)
            return start->empty ? QVariant(QVariantList()) : readArray(depth, nullptr);
        if (tag == Tag::True || tag == Tag::False) {
            if (!start->empty && !readText(start->name))
                return std::nullopt;
            return QVariant(tag == Tag::True);
        }
        if (tag == Tag::Unknown || tag == Tag::Key || tag == Tag::Plist)
            return fail(ReadError::NotAPropertyList,
                        QStringLiteral("unexpected element <%1>").arg(QString::fromUtf8(start->name))), std::nullopt;
        const char* textStart = m_p;
        const std::optional<QString> text = start->empty ? QString() : readText(start->name);
        if (!text)
            return std::nullopt;
        switch (tag) {
        case Tag::String:
            return QVariant(*text);
        case Tag::Integer:
            if (const auto value = parseInteger(text->toLatin1()))
                return QVariant(*value);
            break;
        case Tag::Real:
            if (const auto value = parseReal(text->toLatin1()))
                return QVariant(*value);
            break;
        case Tag::Date:
            if (const auto value = parseDate(text->toLatin1()))
                return QVariant(*value);
            break;
        case Tag::Data: {
            QByteArray base64 = text->toLatin1();
            base64.removeIf([](char c) { return isSpace(c); });
            if (auto decoded = QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors))
                return QVariant(*decoded);
            break;
        }
        default:
            break;
        }
        m_p = textStart;
        m_failedAt = textStart;
        fail(ReadError::BadValue,
             QStringLiteral("bad <%1> \"%2\"").arg(QString::fromUtf8(start->name), text->left(40)));
        return std::nullopt;
    }

    std::optional<QVariant> readDict(int depth, bool isRoot)
    {
        QVariantMap map;
        for (;;) {
            skipMisc();
            if (!ok())
                return std::nullopt;
            if (startsWith("</")) {
                readEndTag("dict");
                return ok() ? std::optional<QVariant>(std::move(map)) : std::nullopt;
            }
            if (atEnd() || *m_p != '<')
                return fail(misplaced(), QStringLiteral("text inside dict")), std::nullopt;
            const std::optional<StartTag> keyTag = readStartTag();
            if (!keyTag)
                return std::nullopt;
            if (tagOf(keyTag->name) != Tag::Key)
                return fail(ReadError::NotAPropertyList,
                            QStringLiteral("<%1> where a dict key was expected").arg(QString::fromUtf8(keyTag->name))),
                       std::nullopt;
            const std::optional<QString> keyText = keyTag->empty ? QString() : readText("key");
            if (!keyText)
                return std::nullopt;
            const QString key = internKey(*keyText);
            skipMisc();
            if (!ok())
                return std::nullopt;
            if (atEnd() || *m_p != '<' || startsWith("</") || startsWith("<key"))
                return fail(misplaced(), QStringLiteral("key \"%1\" has no value").arg(key)), std::nullopt;
            std::optional<QVariant> value;
            if (isRoot && m_streamed && key == m_streamed->key && startsWith("<array>")) {
                m_p += 7;
                value = readArray(depth + 1, m_streamed);
            } else {
                value = readValue(depth + 1, false);
            }
            if (!value)
                return std::nullopt;
            map.insert(key, std::move(*value));
        }
    }

    std::optional<QVariant> readArray(int depth, const StreamedArray* streamed)
    {
        QVariantList list;
        for (;;) {
            skipMisc();
            if (!ok())
                return std::nullopt;
            if (startsWith("</")) {
                readEndTag("array");
                return ok() ? std::optional<QVariant>(std::move(list)) : std::nullopt;
            }
            if (atEnd() || *m_p != '<')
                return fail(misplaced(), QStringLiteral("text inside array")), std::nullopt;
            if (streamed && streamed->dictSink && (startsWith("<dict>") || startsWith("<dict/>"))) {
                if (depth + 1 >= kMaxDepth)
                    return fail(ReadError::TooDeep,
                                QStringLiteral("nesting deeper than %1 levels").arg(kMaxDepth)), std::nullopt;
                const bool empty = startsWith("<dict/>");
                m_p += empty ? 7 : 6;
                Cursor cursor(*this, depth + 1, empty);
                streamed->dictSink(cursor);
                // Whatever the sink left unread is passed over.
                QByteArrayView key;
                while (ok() && cursor.nextKey(&key))
                    cursor.readValue();
                if (!ok())
                    return std::nullopt;
                continue;
            }
            std::optional<QVariant> value = readValue(depth + 1, false);
            if (!value)
                return std::nullopt;
            if (streamed && streamed->sink)
                streamed->sink(std::move(*value));
            else
                list.append(std::move(*value));
        }
    }

    // The text of a simple element at the cursor: its bytes when plain, else decoded.
    bool readElementText(Tag expected, QByteArrayView* bytes, QString* decoded, bool* plain)
    {
        const char* at = m_p;
        const std::optional<StartTag> start = readStartTag();
        if (!start)
            return false;
        if (tagOf(start->name) != expected) {
            m_p = at;
            fail(ReadError::NotAPropertyList, QStringLiteral("unexpected <%1>").arg(QString::fromUtf8(start->name)));
            return false;
        }
        *plain = true;
        if (start->empty) {
            *bytes = QByteArrayView();
            return true;
        }
        const char* text = m_p;
        while (m_p < m_end && *m_p != '<' && *m_p != '&' && *m_p != '\r')
            ++m_p;
        if (startsWith("</")) {
            *bytes = QByteArrayView(text, m_p - text);
            readEndTag(start->name);
            return ok();
        }
        m_p = text;
        const std::optional<QString> full = readText(start->name);
        if (!full)
            return false;
        *plain = false;
        *decoded = *full;
        return true;
    }

    const char* m_p;
    const char* m_begin;
    const char* m_end;
    const char* m_failedAt = nullptr;  // where a failure now counts, when not at m_p
    const char* m_stoppedAt = nullptr;  // where the first failure was met
    const StreamedArray* m_streamed;
    QString m_error;
    ReadError m_code = ReadError::None;
    QSet<QString> m_keys;
    QByteArray m_keyBytes;  // a key that needed decoding
};

bool Cursor::nextKey(QByteArrayView* key)
{
    detail::Reader& r = m_reader;
    if (m_done || !r.ok())
        return false;
    r.skipMisc();
    if (!r.ok())
        return false;
    if (r.startsWith("</")) {
        r.readEndTag("dict");
        m_done = true;
        return false;
    }
    bool plain = true;
    QString decoded;
    if (!r.readElementText(detail::Reader::Tag::Key, key, &decoded, &plain))
        return false;
    if (!plain) {
        r.m_keyBytes = decoded.toUtf8();
        *key = r.m_keyBytes;
    }
    r.skipMisc();
    if (r.ok() && (r.atEnd() || *r.m_p != '<' || r.startsWith("</") || r.startsWith("<key"))) {
        r.fail(r.misplaced(), QStringLiteral("key \"%1\" has no value").arg(QString::fromUtf8(*key)));
        return false;
    }
    return r.ok();
}

Cursor::Kind Cursor::valueKind()
{
    detail::Reader& r = m_reader;
    const char* name = r.m_p + 1;
    const char* end = name;
    while (end < r.m_end && *end != '>' && *end != '/' && *end != ' ')
        ++end;
    using Tag = detail::Reader::Tag;
    switch (detail::Reader::tagOf(QByteArrayView(name, end - name))) {
    case Tag::String: return Kind::String;
    case Tag::Integer: return Kind::Integer;
    case Tag::Real: return Kind::Real;
    case Tag::True:
    case Tag::False: return Kind::Boolean;
    case Tag::Date: return Kind::Date;
    case Tag::Data: return Kind::Data;
    case Tag::Array: return Kind::Array;
    case Tag::Dict: return Kind::Dict;
    default: return Kind::Other;
    }
}

bool Cursor::readString(QByteArrayView* bytes, QString* decoded, bool* plain)
{
    return m_reader.readElementText(detail::Reader::Tag::String, bytes, decoded, plain);
}

namespace {

// The text of a number or date element, decoded only when it has to be.
template <typename Parse>
auto readParsed(detail::Reader& r, detail::Reader::Tag tag, Parse parse) -> decltype(parse(QByteArrayView()))
{
    QByteArrayView bytes;
    QString decoded;
    bool plain = true;
    const char* at = r.m_p;
    if (!r.readElementText(tag, &bytes, &decoded, &plain))
        return std::nullopt;
    const QByteArray latin1 = plain ? QByteArray() : decoded.toLatin1();
    auto value = parse(plain ? bytes : QByteArrayView(latin1));
    if (!value) {
        r.m_p = at;
        r.fail(ReadError::BadValue,
               QStringLiteral("bad value \"%1\"").arg(QString::fromUtf8(plain ? bytes : QByteArrayView(latin1)).left(40)));
    }
    return value;
}

}  // namespace

std::optional<double> Cursor::readReal()
{
    const bool integer = valueKind() == Kind::Integer;
    if (integer) {
        const std::optional<qint64> value = readInteger();
        return value ? std::optional<double>(double(*value)) : std::nullopt;
    }
    return readParsed(m_reader, detail::Reader::Tag::Real, [](QByteArrayView t) { return parseReal(t); });
}

std::optional<qint64> Cursor::readInteger()
{
    return readParsed(m_reader, detail::Reader::Tag::Integer, [](QByteArrayView t) { return parseInteger(t); });
}

std::optional<bool> Cursor::readBoolean()
{
    const std::optional<QVariant> value = readValue();
    if (!value)
        return std::nullopt;
    return value->toBool();
}

std::optional<QDateTime> Cursor::readDate()
{
    return readParsed(m_reader, detail::Reader::Tag::Date, [](QByteArrayView t) { return parseDate(t); });
}

std::optional<QByteArray> Cursor::readData()
{
    std::optional<QVariant> value = readValue();
    if (!value)
        return std::nullopt;
    return value->toByteArray();
}

std::optional<QVariant> Cursor::readValue()
{
    return m_reader.readValue(m_depth + 1, false);
}

namespace {

class Writer {
public:
    Writer(QIODevice* device = nullptr, const StreamedElements* streamed = nullptr)
        : m_device(device), m_streamed(streamed)
    {
    }

    // With a device, the text goes there in pieces and the result is empty.
    QByteArray run(const QVariant& root)
    {
        m_out.reserve(m_device ? kChunk + 4096 : 4096);
        m_out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                 "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                 "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                 "<plist version=\"1.0\">\n";
        writeValue(root, 0);
        m_out += "</plist>\n";
        flush(true);
        return std::move(m_out);
    }

    bool failed() const { return m_failed; }
    QString errorString() const { return m_device ? m_device->errorString() : QString(); }

private:
    static constexpr qsizetype kChunk = 1 << 20;

    void flush(bool all = false)
    {
        if (!m_device || (!all && m_out.size() < kChunk))
            return;
        if (!m_failed && m_device->write(m_out) != m_out.size())
            m_failed = true;
        m_out.clear();
    }

    void indent(int depth) { m_out.append(depth, '\t'); }

    void element(const char* tag, const QByteArray& text, int depth)
    {
        indent(depth);
        m_out += '<';
        m_out += tag;
        m_out += '>';
        m_out += text;
        m_out += "</";
        m_out += tag;
        m_out += ">\n";
    }

    static bool allowedInXml(char32_t c)
    {
        if (c < 0x20)
            return c == '\t' || c == '\n' || c == '\r';
        return !(c >= 0xD800 && c <= 0xDFFF) && c != 0xFFFE && c != 0xFFFF;
    }

    void escapedText(const QString& text)
    {
        const bool plain = std::all_of(text.cbegin(), text.cend(), [](QChar c) {
            return c.unicode() >= 0x20 && c != u'&' && c != u'<' && c != u'>' && !c.isSurrogate()
                && c.unicode() < 0xFFFE;
        });
        if (plain) {
            m_out += text.toUtf8();
            return;
        }
        QString escaped;
        escaped.reserve(text.size() + 16);
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text.at(i);
            if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
                escaped += c;
                escaped += text.at(++i);
                continue;
            }
            switch (c.unicode()) {
            case u'&': escaped += u"&amp;"; break;
            case u'<': escaped += u"&lt;"; break;
            case u'>': escaped += u"&gt;"; break;
            case u'\r': escaped += u"&#13;"; break;
            default:
                if (allowedInXml(c.unicode()))
                    escaped += c;
            }
        }
        m_out += escaped.toUtf8();
    }

    void stringElement(const char* tag, const QString& text, int depth)
    {
        indent(depth);
        m_out += '<';
        m_out += tag;
        m_out += '>';
        escapedText(text);
        m_out += "</";
        m_out += tag;
        m_out += ">\n";
    }

    void writeReal(double value, int depth)
    {
        char buffer[32];
        const auto [end, ec] = std::to_chars(std::begin(buffer), std::end(buffer), value);
        element("real", QByteArray(buffer, ec == std::errc() ? end - buffer : 0), depth);
    }

    void writeData(const QByteArray& data, int depth)
    {
        indent(depth);
        m_out += "<data>\n";
        const QByteArray base64 = data.toBase64();
        constexpr qsizetype kLine = 68;
        for (qsizetype pos = 0; pos < base64.size(); pos += kLine) {
            indent(depth);
            m_out += base64.mid(pos, kLine);
            m_out += '\n';
        }
        indent(depth);
        m_out += "</data>\n";
    }

    void writeMap(const QVariantMap& map, int depth)
    {
        if (map.isEmpty()) {
            indent(depth);
            m_out += "<dict/>\n";
            return;
        }
        indent(depth);
        m_out += "<dict>\n";
        const bool isRoot = depth == 0;
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            stringElement("key", it.key(), depth + 1);
            if (isRoot && m_streamed && it.key() == m_streamed->key)
                writeStreamed(depth + 1);
            else
                writeValue(it.value(), depth + 1);
        }
        indent(depth);
        m_out += "</dict>\n";
    }

    void writeStreamed(int depth)
    {
        if (m_streamed->count == 0) {
            indent(depth);
            m_out += "<array/>\n";
            return;
        }
        indent(depth);
        m_out += "<array>\n";
        for (qsizetype i = 0; i < m_streamed->count; ++i) {
            writeValue(m_streamed->element(i), depth + 1);
            flush();
        }
        indent(depth);
        m_out += "</array>\n";
    }

    template <typename List>
    void writeList(const List& list, int depth)
    {
        if (list.isEmpty()) {
            indent(depth);
            m_out += "<array/>\n";
            return;
        }
        indent(depth);
        m_out += "<array>\n";
        for (const auto& item : list)
            writeValue(QVariant(item), depth + 1);
        indent(depth);
        m_out += "</array>\n";
    }

    void writeValue(const QVariant& value, int depth)
    {
        switch (value.typeId()) {
        case QMetaType::Bool:
            indent(depth);
            m_out += value.toBool() ? "<true/>\n" : "<false/>\n";
            return;
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::Long:
            element("integer", QByteArray::number(value.toLongLong()), depth);
            return;
        case QMetaType::UInt:
        case QMetaType::ULongLong:
        case QMetaType::UShort:
        case QMetaType::ULong:
            element("integer", QByteArray::number(value.toULongLong()), depth);
            return;
        case QMetaType::Double:
        case QMetaType::Float:
            writeReal(value.toDouble(), depth);
            return;
        case QMetaType::QDateTime: {
            const QDateTime date = value.toDateTime();
            if (date.isValid()) {
                element("date", date.toUTC().toString(u"yyyy-MM-ddTHH:mm:ssZ").toLatin1(), depth);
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
            stringElement("string", value.toString(), depth);
            return;
        default:
            break;
        }
        stringElement("string", value.canConvert<QString>() ? value.toString() : QString(), depth);
    }

    QByteArray m_out;
    QIODevice* m_device;
    const StreamedElements* m_streamed;
    bool m_failed = false;
};

}  // namespace

ReadResult read(const QByteArray& xml, const StreamedArray* streamed)
{
    if (const qsizetype at = invalidUtf8At(xml); at >= 0) {
        const int line = 1 + int(std::count(xml.cbegin(), xml.cbegin() + at, '\n'));
        return {std::nullopt, QStringLiteral("the file is not UTF-8 text"), ReadError::NotUtf8, line};
    }
    return detail::Reader(xml, streamed).run();
}

ReadResult read(QIODevice* device)
{
    if (!device || !device->isReadable())
        return {std::nullopt, QStringLiteral("the device cannot be read"), ReadError::CannotOpen};
    return read(device->readAll());
}

ReadResult readFile(const QString& path, const StreamedArray* streamed)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {std::nullopt, file.errorString(), ReadError::CannotOpen};
    // Read into memory rather than mapped: a synchronised folder may change the file
    // while it is read, and a mapped file that shrinks would end the program.
    return read(file.readAll(), streamed);
}

QByteArray write(const QVariant& root)
{
    return Writer().run(root);
}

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
    if (!file.open(QIODevice::WriteOnly)) {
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
    return true;
}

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
