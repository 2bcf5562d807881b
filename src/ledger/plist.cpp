// Reading property lists: the whole document, or one dictionary key by key.
#include "plist.h"

#include "MappedFile.h"
#include "plist_text.h"
#include "regular_file.h"

#include <QDateTime>
#include <QFile>
#include <QSet>
#include <QStringDecoder>
#include <QTimeZone>

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Plist {

using detail::badTextAt;
using detail::invalidUtf8At;
using detail::isDigit;
using detail::LastDay;
using detail::parseDate;
using detail::parseDateMSecs;
using detail::parseInteger;
using detail::parseReal;
using detail::trimmed;
using detail::utcMoment;

QString textFromUtf8(QByteArrayView bytes)
{
    if (bytes.size() >= 3 && bytes[0] == '\xEF' && bytes[1] == '\xBB' && bytes[2] == '\xBF') [[unlikely]]
        return QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom)(bytes);
    return QString::fromUtf8(bytes);
}

// A reader for the XML that property lists use: elements without namespaces, text with
// the predefined entities, character references and CDATA, comments and processing
// instructions. A document type may name an external DTD (it is never fetched) but may not
// declare anything itself, so no entity can expand or reach outside the file.
class detail::Reader {
public:
    Reader(QByteArrayView xml, const StreamedArray* streamed, MappedFile* mapped)
        : m_p(xml.data()), m_begin(xml.data()), m_end(xml.data() + xml.size()), m_streamed(streamed), m_mapped(mapped)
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
    static bool isSpace(char c)
    {
        constexpr quint64 kSpaces = 1ULL << ' ' | 1ULL << '\t' | 1ULL << '\n' | 1ULL << '\r';
        return uchar(c) <= ' ' && (kSpaces >> uchar(c) & 1);
    }
    Q_ALWAYS_INLINE void skipSpace()
    {
        const char* p = m_p;
#if defined(__SSE2__)
        // A line break and the tabs of the indentation, sixteen bytes at a time.
        while (m_end - p >= 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            const __m128i space = _mm_or_si128(
                _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\t')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\n'))),
                _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(' ')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\r'))));
            const unsigned other = ~unsigned(_mm_movemask_epi8(space)) & 0xFFFF;
            if (other) {
                m_p = p + __builtin_ctz(other);
                return;
            }
            p += 16;
        }
#endif
        while (p < m_end && isSpace(*p))
            ++p;
        m_p = p;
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
    ReadError misplaced() const
    {
        return atEnd() ? ReadError::Malformed : ReadError::NotAPropertyList;
    }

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
        if (!checkText(m_p, found))
            return;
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
                if (const qsizetype single = declaration.indexOf('\'', at);
                    quote < 0 || (single >= 0 && single < quote))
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
            const char* start = m_p;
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
            if (!checkText(start, m_p))
                return;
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
            case 'r':
                return is("real", Tag::Real);
            case 'd':
                return name.at(1) == 'i'
                         ? is("dict", Tag::Dict)
                         : (name.at(1) == 'a' && name.at(2) == 't' && name.at(3) == 'e' ? Tag::Date
                                                                                        : is("data", Tag::Data));
            case 't':
                return is("true", Tag::True);
            default:
                return Tag::Unknown;
            }
        case 5:
            switch (name.at(0)) {
            case 'a':
                return is("array", Tag::Array);
            case 'f':
                return is("false", Tag::False);
            case 'p':
                return is("plist", Tag::Plist);
            default:
                return Tag::Unknown;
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
        const char* attributes = m_p;
        while (m_p < m_end && *m_p != '>' && *m_p != '/') {
            if (*m_p == '"' || *m_p == '\'') {
                const char quote = *m_p++;
                while (m_p < m_end && *m_p != quote && *m_p != '<')
                    ++m_p;
            }
            if (m_p < m_end)
                ++m_p;
        }
        if (m_p != attributes && !checkText(attributes, m_p))
            return std::nullopt;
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
            if (!checkText(start, m_p))
                return std::nullopt;
            const QString text = textFromUtf8(QByteArrayView(start, m_p - start));
            readEndTag(name);
            return ok() ? std::optional<QString>(text) : std::nullopt;
        }
        QByteArray bytes(start, m_p - start);
        const char* stop = nullptr;  // the end tag
        while (ok()) {
            if (atEnd())
                return fail(ReadError::Malformed, QStringLiteral("unterminated <%1>").arg(QString::fromUtf8(name))),
                       std::nullopt;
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
                stop = m_p;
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
                            QStringLiteral("unexpected element inside <%1>").arg(QString::fromUtf8(name))),
                       std::nullopt;
            } else {
                bytes += c;
                ++m_p;
            }
        }
        if (!ok() || !checkText(start, stop))
            return std::nullopt;
        return textFromUtf8(bytes);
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
            // (As UTF-8 by hand: a conversion from UTF-32 would take U+FEFF for a byte-order mark.)
            if (code < 0x80) {
                out += char(code);
            } else if (code < 0x800) {
                out += char(0xC0 | code >> 6);
                out += char(0x80 | (code & 0x3F));
            } else if (code < 0x10000) {
                out += char(0xE0 | code >> 12);
                out += char(0x80 | (code >> 6 & 0x3F));
                out += char(0x80 | (code & 0x3F));
            } else {
                out += char(0xF0 | code >> 18);
                out += char(0x80 | (code >> 12 & 0x3F));
                out += char(0x80 | (code >> 6 & 0x3F));
                out += char(0x80 | (code & 0x3F));
            }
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

    // The <key> element inside a dictionary, where the reader stands (past white space
    // and comments, and not at the dictionary's end tag): its text.
    std::optional<QString> readKey()
    {
        if (atEnd() || *m_p != '<')
            return fail(misplaced(), QStringLiteral("text inside dict")), std::nullopt;
        const std::optional<StartTag> keyTag = readStartTag();
        if (!keyTag)
            return std::nullopt;
        if (tagOf(keyTag->name) != Tag::Key)
            return fail(ReadError::NotAPropertyList,
                        QStringLiteral("<%1> where a dict key was expected").arg(QString::fromUtf8(keyTag->name))),
                   std::nullopt;
        return keyTag->empty ? QString() : readText("key");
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
            return fail(ReadError::TooDeep, QStringLiteral("nesting deeper than %1 levels").arg(kMaxDepth)),
                   std::nullopt;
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
                        QStringLiteral("unexpected element <%1>").arg(QString::fromUtf8(start->name))),
                   std::nullopt;
        const char* textStart = m_p;
        const std::optional<QString> text = start->empty ? QString() : readText(start->name);
        if (!text)
            return std::nullopt;
        switch (tag) {
        case Tag::String:
            return QVariant(*text);
        case Tag::Integer:
            if (const auto value = parseInteger(text->toLatin1()))
                return value->toVariant();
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
            const std::optional<QString> keyText = readKey();
            if (!keyText)
                return std::nullopt;
            const QString key = internKey(*keyText);
            skipMisc();
            if (!ok())
                return std::nullopt;
            if (atEnd() || *m_p != '<' || startsWith("</") || startsWith("<key"))
                return fail(misplaced(), QStringLiteral("key \"%1\" has no value").arg(key)), std::nullopt;
            std::optional<QVariant> value;
            if (isRoot && m_streamed && key == m_streamed->key) {
                const bool streaming = startsWith("<array>");
                if (m_streamed->started)
                    m_streamed->started(streaming);
                if (streaming) {
                    m_p += 7;
                    value = readArray(depth + 1, m_streamed);
                } else {
                    value = readValue(depth + 1, false);
                }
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
            if (m_mapped)
                m_mapped->passed(m_p);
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
                    return fail(ReadError::TooDeep, QStringLiteral("nesting deeper than %1 levels").arg(kMaxDepth)),
                           std::nullopt;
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

    // Where plain text from `p` ends: the "<" that follows it, or nullptr when a reference,
    // a carriage return or the end of the document comes first.
    Q_ALWAYS_INLINE const char* plainTextEnd(const char* p) const
    {
#if defined(__SSE2__)
        const __m128i lt = _mm_set1_epi8('<'), amp = _mm_set1_epi8('&'), cr = _mm_set1_epi8('\r');
        while (m_end - p >= 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            const int stops = _mm_movemask_epi8(
                _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, lt), _mm_cmpeq_epi8(v, amp)), _mm_cmpeq_epi8(v, cr)));
            if (stops) {
                p += __builtin_ctz(unsigned(stops));
                return *p == '<' ? p : nullptr;
            }
            p += 16;
        }
#endif
        for (; p < m_end; ++p) {
            if (*p == '<')
                return p;
            if (*p == '&' || *p == '\r')
                return nullptr;
        }
        return nullptr;
    }

    // <name>plain text</name> at the cursor, the form nearly every element has: its text,
    // and the cursor after it. Anything else leaves the cursor where it was, for the
    // general reading (which then meets the same bytes, so results and refusals stay).
    template <size_t N>
    Q_ALWAYS_INLINE bool readPlainElement(const char (&name)[N], QByteArrayView* text)
    {
        constexpr size_t n = N - 1;
        const char* p = m_p;
        if (size_t(m_end - p) < 2 * n + 5 || p[0] != '<' || std::memcmp(p + 1, name, n) != 0 || p[n + 1] != '>')
            return false;
        const char* start = p + n + 2;
        const char* stop = plainTextEnd(start);
        if (!stop || size_t(m_end - stop) < n + 3 || stop[1] != '/' || std::memcmp(stop + 2, name, n) != 0
            || stop[n + 2] != '>')
            return false;
        *text = QByteArrayView(start, stop - start);
        m_p = stop + n + 3;
        return true;
    }

#if defined(__SSE2__)
    // Where the white space from `p` ends, within sixteen bytes; nullptr when it goes on.
    static const char* spaceEnd(const char* p)
    {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i space = _mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\t')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\n'))),
            _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(' ')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\r'))));
        const unsigned other = ~unsigned(_mm_movemask_epi8(space)) & 0xFFFF;
        return other ? p + __builtin_ctz(other) : nullptr;
    }
#endif

    // The step a dictionary's reading takes most often, in one pass: white space, a key of
    // up to fifteen ASCII bytes in plain <key>…</key>, white space, and the start of an
    // element that can be its value. Gives where that element starts, or nullptr (having
    // moved nothing) at anything else, which the general steps then read.
    const char* readPlainKey(QByteArrayView* key) const
    {
#if defined(__SSE2__)
        // Room for every load below, and for the nine bytes plainKindAt looks at where the
        // value starts: at most 56 bytes on.
        if (m_end - m_p < 72)
            return nullptr;
        const char* p = spaceEnd(m_p);
        if (!p || std::memcmp(p, "<key>", 5) != 0)
            return nullptr;
        const char* text = p + 5;
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text));
        // (Any byte below 0x20 stops it: a carriage return is read as a line feed, and
        // control characters are refused.)
        const __m128i last = _mm_set1_epi8(0x1F);
        const unsigned stops = unsigned(_mm_movemask_epi8(
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('<')), _mm_cmpeq_epi8(v, _mm_set1_epi8('&'))),
                         _mm_cmpeq_epi8(_mm_max_epu8(v, last), last))));
        if (!stops)
            return nullptr;
        const int length = __builtin_ctz(stops);
        const unsigned high = unsigned(_mm_movemask_epi8(v)) & ((1U << length) - 1);
        const char* close = text + length;
        if (high || *close != '<' || std::memcmp(close, "</key>", 6) != 0)
            return nullptr;
        const char* value = spaceEnd(close + 6);
        if (!value || value[0] != '<' || value[1] == '/' || value[1] == '!' || value[1] == '?'
            || std::memcmp(value, "<key", 4) == 0)
            return nullptr;
        *key = QByteArrayView(text, length);
        return value;
#else
        Q_UNUSED(key);
        return nullptr;
#endif
    }

    // Every text the reader takes and every part it passes over that is not plain markup
    // goes through here, so a document that is read is UTF-8 throughout and holds only
    // characters XML allows. A failure only stops the read: read() then finds the first
    // byte of the document that is not UTF-8 and reports that, wherever it lies.
    Q_ALWAYS_INLINE bool checkText(const char* begin, const char* end)
    {
#if defined(__SSE2__)
        // Keys, numbers and dates: short, and ASCII without control characters (or
        // with tabs and line breaks, which the full check tells apart).
        if (end - begin <= 32 && m_end - begin >= 32) {
            const auto* at = reinterpret_cast<const __m128i*>(begin);
            const __m128i last = _mm_set1_epi8(0x1F);
            const auto outside = [&last](__m128i v) {
                return unsigned(_mm_movemask_epi8(_mm_or_si128(v, _mm_cmpeq_epi8(_mm_max_epu8(v, last), last))));
            };
            const quint64 bytes = quint64(outside(_mm_loadu_si128(at)))
                                | quint64(outside(_mm_loadu_si128(at + 1))) << 16;
            if ((bytes & ((quint64(1) << (end - begin)) - 1)) == 0)
                return true;
        }
#endif
        return checkTextFully(begin, end);
    }

    Q_NEVER_INLINE bool checkTextFully(const char* begin, const char* end)
    {
        const qsizetype at = badTextAt<true>(begin, end - begin);
        if (at < 0)
            return true;
        // Either bytes that are no UTF-8, or a character that is but that XML does not allow.
        const char* bad = begin + at;
        if (invalidUtf8At(bad, std::min<qsizetype>(end - bad, 4)) == 0) {
            fail(ReadError::NotUtf8, QStringLiteral("the file is not UTF-8 text"));
            return false;
        }
        const char32_t character = uchar(*bad) < 0x80 ? uchar(*bad) : 0xFFFE + (uchar(bad[2]) & 1);
        m_failedAt = bad;
        fail(ReadError::Malformed,
             QStringLiteral("the character U+%1 is not allowed in XML").arg(uint(character), 4, 16, QChar(u'0')));
        return false;
    }

    // Plain text as a QString. Texts that repeat from record to record (account names,
    // line items) share one copy, made from the file's bytes the first time they come:
    // a repeated text costs one look-up, and neither checking nor decoding.
    bool sharedText(QByteArrayView bytes, QString* out)
    {
        if (bytes.isEmpty()) {
            *out = QString();
            return true;
        }
        bool found = false;
        QString& text = bytes.size() > TextPool::kLongest ? m_texts.longSlot(bytes, &found)
                                                          : m_texts.slot(bytes, &found);
        if (!found) {
            // (A failure ends the read, so the empty slot left behind is never looked at.)
            if (!checkText(bytes.data(), bytes.data() + bytes.size()))
                return false;
            text = textFromUtf8(bytes);
        }
        QString copy(text);  // (inline, unlike assigning)
        out->swap(copy);
        return true;
    }

    // An open-addressed table of texts by their bytes (which stay in the file's buffer).
    class TextPool {
    public:
        static constexpr qsizetype kLongest = 64;

        TextPool() : m_slots(256) {}

        // Longer texts are mostly remarks that never come again, so they are not all kept:
        // a few recent ones are, which catches a long account name or line item repeated
        // from record to record (else every record would hold a copy of its own).
        QString& longSlot(QByteArrayView bytes, bool* found)
        {
            const quint64 hash = hashOf(bytes);
            LongSlot& slot = m_long[size_t(hash) % m_long.size()];
            *found = slot.bytes && slot.hash == hash && slot.size == bytes.size()
                  && sameBytes(slot.bytes, bytes.data(), bytes.size());
            if (!*found) {
                slot.bytes = bytes.data();
                slot.size = bytes.size();
                slot.hash = hash;
                slot.text.clear();
            }
            return slot.text;
        }

        // The text kept for these bytes; a new, empty one when there is none yet.
        QString& slot(QByteArrayView bytes, bool* found)
        {
            // The first and last eight bytes hold a text of up to sixteen whole, so most
            // look-ups compare those and never go back to where the text first came.
            const qsizetype size = bytes.size();
            const quint64 head = size < 8 ? shortWord(bytes.data(), size) : load<quint64>(bytes.data());
            const quint64 tail = size <= 8 ? 0 : load<quint64>(bytes.data() + size - 8);
            const quint64 hash = size <= 16 ? mix(mix(quint64(size), head), tail) : hashOf(bytes);
            for (size_t i = size_t(hash) & (m_slots.size() - 1);; i = (i + 1) & (m_slots.size() - 1)) {
                Slot& slot = m_slots[i];
                if (!slot.bytes) {
                    if (2 * (m_used + 1) > m_slots.size()) {
                        grow();
                        return this->slot(bytes, found);
                    }
                    slot.bytes = bytes.data();
                    slot.size = size;
                    slot.hash = hash;
                    slot.head = head;
                    slot.tail = tail;
                    ++m_used;
                    *found = false;
                    return slot.text;
                }
                if (slot.hash == hash && slot.size == size && slot.head == head && slot.tail == tail
                    && (size <= 16 || sameBytes(slot.bytes, bytes.data(), size))) {
                    *found = true;
                    return slot.text;
                }
            }
        }

    private:
        struct Slot {
            const char* bytes = nullptr;  // nullptr: a free slot
            qsizetype size = 0;
            quint64 hash = 0;
            quint64 head = 0;  // the first eight bytes (all of a shorter text)
            quint64 tail = 0;  // the last eight, after those
            QString text;
        };

        template <typename T>
        static T load(const char* p)
        {
            T value;
            std::memcpy(&value, p, sizeof value);
            return value;
        }

        // Fewer than eight bytes as one word, reading none outside them: two loads that
        // overlap cover them all.
        static quint64 shortWord(const char* p, qsizetype n)
        {
            if (n >= 4)
                return quint64(load<quint32>(p)) << 32 | load<quint32>(p + n - 4);
            if (n >= 2)
                return quint64(load<quint16>(p)) << 16 | load<quint16>(p + n - 2);
            return uchar(*p);
        }

        // Runs `f` on words that together cover the bytes (the last one may overlap the one
        // before); two texts of one length are the same when all their words are.
        template <typename F>
        static bool everyWord(const char* p, qsizetype n, F f)
        {
            if (n < 8)
                return f(shortWord(p, n), 0);
            qsizetype at = 0;
            for (; at + 8 < n; at += 8) {
                if (!f(load<quint64>(p + at), at))
                    return false;
            }
            return f(load<quint64>(p + n - 8), n - 8);
        }

        static quint64 mix(quint64 hash, quint64 word)
        {
            constexpr quint64 kMultiplier = 0x9E3779B97F4A7C15ULL;
            hash = (std::rotl(hash, 23) ^ word) * kMultiplier;
            return hash ^ (hash >> 29);
        }

        static quint64 hashOf(QByteArrayView bytes)
        {
            quint64 hash = quint64(bytes.size());
            everyWord(bytes.data(), bytes.size(), [&hash](quint64 word, qsizetype) {
                hash = mix(hash, word);
                return true;
            });
            return hash;
        }

        static bool sameBytes(const char* a, const char* b, qsizetype n)
        {
            return everyWord(a, n, [b, n](quint64 word, qsizetype at) {
                return word == (n < 8 ? shortWord(b, n) : load<quint64>(b + at));
            });
        }

        void grow()
        {
            std::vector<Slot> old(m_slots.size() * 2);
            old.swap(m_slots);
            for (Slot& slot : old) {
                if (!slot.bytes)
                    continue;
                size_t i = size_t(slot.hash) & (m_slots.size() - 1);
                while (m_slots[i].bytes)
                    i = (i + 1) & (m_slots.size() - 1);
                m_slots[i] = std::move(slot);
            }
        }

        struct LongSlot {
            const char* bytes = nullptr;
            qsizetype size = 0;
            quint64 hash = 0;
            QString text;
        };

        std::vector<Slot> m_slots;
        size_t m_used = 0;
        std::array<LongSlot, 16> m_long;
    };

    const char* m_p;
    const char* m_begin;
    const char* m_end;
    const char* m_failedAt = nullptr;  // where a failure now counts, when not at m_p
    const char* m_stoppedAt = nullptr;  // where the first failure was met
    const StreamedArray* m_streamed;
    MappedFile* m_mapped;  // where the bytes are, when they are a mapped file's
    QString m_error;
    ReadError m_code = ReadError::None;
    QSet<QString> m_keys;
    QByteArray m_keyBytes;  // a key that needed decoding
    TextPool m_texts;
    LastDay m_lastDay;
};

namespace {

// Up to eight bytes as a little-endian word, and the mask that keeps as many bytes.
template <size_t N>
constexpr quint64 wordOf(const char (&text)[N])
{
    quint64 word = 0;
    for (size_t i = 0; i + 1 < N; ++i)
        word |= quint64(uchar(text[i])) << (8 * i);
    return word;
}
constexpr quint64 bytesMask(size_t n)
{
    return n >= 8 ? ~quint64(0) : (quint64(1) << (8 * n)) - 1;
}

}  // namespace

Q_ALWAYS_INLINE Cursor::Kind Cursor::plainKindAt(const char* p)
{
#if defined(__SSE2__) && Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    // "<" and the name as one word, then the byte that ends the name; there are always
    // sixteen bytes to look at here (see readPlainKey).
    quint64 word;
    std::memcpy(&word, p, 8);
    const auto ends = [p](size_t n) { return p[n] == '>' || p[n] == '/' || detail::Reader::isSpace(p[n]); };
#define KELVARO_IS(text)                                                                                               \
    ((word & bytesMask(sizeof(text) - 1)) == std::integral_constant<quint64, wordOf(text)>::value                      \
     && ends(sizeof(text) - 1))
    switch (p[1]) {
    case 's':
        return KELVARO_IS("<string") ? Kind::String : Kind::Other;
    case 'i':
        return KELVARO_IS("<integer") ? Kind::Integer : Kind::Other;
    case 'r':
        return KELVARO_IS("<real") ? Kind::Real : Kind::Other;
    case 't':
        return KELVARO_IS("<true") ? Kind::Boolean : Kind::Other;
    case 'f':
        return KELVARO_IS("<false") ? Kind::Boolean : Kind::Other;
    case 'd':
        return KELVARO_IS("<date") ? Kind::Date
             : KELVARO_IS("<data") ? Kind::Data
             : KELVARO_IS("<dict") ? Kind::Dict
                                   : Kind::Other;
    case 'a':
        return KELVARO_IS("<array") ? Kind::Array : Kind::Other;
    default:
        return Kind::Other;
    }
#undef KELVARO_IS
#else
    return kindAt(p, p + 16);
#endif
}

bool Cursor::nextKey(QByteArrayView* key)
{
    // The usual case, a plain key and then the start tag of its value, in one go (after a
    // failure the reader stands at the end, where it never matches); the general steps
    // take over from wherever it stops.
    if (!m_done) {
        detail::Reader& r = m_reader;
        if (const char* value = r.readPlainKey(key)) {
            r.m_p = value;
            m_kind = plainKindAt(value);
            return true;
        }
#if defined(__SSE2__)
        // The end of the dictionary.
        if (r.m_end - r.m_p >= 32) {
            if (const char* p = detail::Reader::spaceEnd(r.m_p); p && std::memcmp(p, "</dict>", 7) == 0) {
                r.m_p = p + 7;
                m_done = true;
                return false;
            }
        }
#endif
    }
    return nextKeyInGeneral(key);
}

bool Cursor::nextKeyInGeneral(QByteArrayView* key)
{
    detail::Reader& r = m_reader;
    if (m_done || !r.ok())
        return false;
    r.skipSpace();
    if (r.readPlainElement("key", key)) {
        if (!r.checkText(key->data(), key->data() + key->size()))
            return false;
        r.skipSpace();
        const char* p = r.m_p;
        if (r.m_end - p >= 5 && p[0] == '<' && p[1] != '/' && p[1] != '!' && p[1] != '?'
            && std::memcmp(p, "<key", 4) != 0) {
            m_kind = kindAt(p, r.m_end);
            return true;
        }
        r.skipMisc();
        if (r.ok() && (r.atEnd() || *r.m_p != '<' || r.startsWith("</") || r.startsWith("<key"))) {
            r.fail(r.misplaced(), QStringLiteral("key \"%1\" has no value").arg(QString::fromUtf8(*key)));
            return false;
        }
        m_kind = kindAt(r.m_p, r.m_end);
        return r.ok();
    }
    // Anything else as the whole document is read, so that it fails in the same way.
    r.skipMisc();
    if (!r.ok())
        return false;
    if (r.startsWith("</")) {
        r.readEndTag("dict");
        m_done = true;
        return false;
    }
    const std::optional<QString> text = r.readKey();
    if (!text)
        return false;
    r.m_keyBytes = text->toUtf8();
    *key = r.m_keyBytes;
    r.skipMisc();
    if (r.ok() && (r.atEnd() || *r.m_p != '<' || r.startsWith("</") || r.startsWith("<key"))) {
        r.fail(r.misplaced(), QStringLiteral("key \"%1\" has no value").arg(QString::fromUtf8(*key)));
        return false;
    }
    m_kind = kindAt(r.m_p, r.m_end);
    return r.ok();
}

Cursor::Kind Cursor::kindAt(const char* p, const char* end)
{
    // The element's name ends at ">", "/", white space or the end of the document.
    const char* name = p + 1;
    const auto named = [name, end](auto& text) {
        constexpr qsizetype n = sizeof(text) - 1;
        return end - name >= n && std::memcmp(name, text, n) == 0
            && (end - name == n || name[n] == '>' || name[n] == '/' || detail::Reader::isSpace(name[n]));
    };
    if (name >= end)
        return Kind::Other;
    switch (*name) {
    case 's':
        return named("string") ? Kind::String : Kind::Other;
    case 'i':
        return named("integer") ? Kind::Integer : Kind::Other;
    case 'r':
        return named("real") ? Kind::Real : Kind::Other;
    case 't':
        return named("true") ? Kind::Boolean : Kind::Other;
    case 'f':
        return named("false") ? Kind::Boolean : Kind::Other;
    case 'd':
        return named("date") ? Kind::Date : named("data") ? Kind::Data : named("dict") ? Kind::Dict : Kind::Other;
    case 'a':
        return named("array") ? Kind::Array : Kind::Other;
    default:
        return Kind::Other;
    }
}

bool Cursor::readString(QString* text)
{
    QByteArrayView bytes;
    if (m_reader.readPlainElement("string", &bytes))
        return m_reader.sharedText(bytes, text);
    return readStringInGeneral(text);
}

bool Cursor::readUniqueString(QString* text)
{
    QByteArrayView bytes;
    if (!m_reader.readPlainElement("string", &bytes))
        return readStringInGeneral(text);
    if (!m_reader.checkText(bytes.data(), bytes.data() + bytes.size()))
        return false;
    *text = bytes.isEmpty() ? QString() : textFromUtf8(bytes);
    return true;
}

bool Cursor::readStringInGeneral(QString* text)
{
    std::optional<QVariant> value = readValue();
    if (!value)
        return false;
    *text = value->toString();
    return true;
}

namespace {

// The text of a number or date element in the usual form, parsed; anything else is read as
// the whole document is and converted.
template <size_t N, typename Parse, typename Convert>
auto readParsed(detail::Reader& r, int depth, const char (&name)[N], Parse parse, Convert convert)
    -> decltype(parse(QByteArrayView()))
{
    QByteArrayView bytes;
    const char* at = r.m_p;
    if (r.readPlainElement(name, &bytes) && r.checkText(bytes.data(), bytes.data() + bytes.size())) {
        auto value = parse(bytes);
        if (!value) {
            r.m_p = at + N + 1;  // where the text starts
            r.fail(ReadError::BadValue,
                   QStringLiteral("bad <%1> \"%2\"").arg(QLatin1StringView(name), QString::fromUtf8(bytes).left(40)));
        }
        return value;
    }
    if (!r.ok())
        return std::nullopt;
    r.m_p = at;
    const std::optional<QVariant> value = r.readValue(depth, false);
    if (!value)
        return std::nullopt;
    return convert(*value);
}

}  // namespace

std::optional<double> Cursor::readReal()
{
    const bool integer = valueKind() == Kind::Integer;
    if (integer) {
        const std::optional<Integer> value = readInteger();
        if (!value)
            return std::nullopt;
        return value->isUnsigned ? double(value->unsignedValue) : double(value->value);
    }
    return readParsed(
        m_reader, m_depth + 1, "real", [](QByteArrayView t) { return parseReal(t); },
        [](const QVariant& v) { return std::optional<double>(v.toDouble()); });
}

std::optional<Integer> Cursor::readInteger()
{
    return readParsed(
        m_reader, m_depth + 1, "integer", [](QByteArrayView t) { return parseInteger(t); },
        [](const QVariant& v) {
            return std::optional<Integer>(v.typeId() == QMetaType::ULongLong ? Integer{0, v.toULongLong(), true}
                                                                             : Integer{v.toLongLong()});
        });
}

std::optional<bool> Cursor::readBoolean()
{
    detail::Reader& r = m_reader;
    if (r.startsWith("<true/>")) {
        r.m_p += 7;
        return true;
    }
    if (r.startsWith("<false/>")) {
        r.m_p += 8;
        return false;
    }
    const std::optional<QVariant> value = readValue();
    if (!value)
        return std::nullopt;
    return value->toBool();
}

std::optional<QDateTime> Cursor::readDate()
{
    return readParsed(
        m_reader, m_depth + 1, "date", [](QByteArrayView t) { return parseDate(t); },
        [](const QVariant& v) { return std::optional<QDateTime>(v.toDateTime()); });
}

std::optional<qint64> Cursor::readDateMSecs()
{
    LastDay* last = &m_reader.m_lastDay;
    return readParsed(
        m_reader, m_depth + 1, "date", [last](QByteArrayView t) { return parseDateMSecs(t, last); },
        [](const QVariant& v) { return std::optional<qint64>(v.toDateTime().toMSecsSinceEpoch()); });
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

ReadResult readBytes(QByteArrayView xml, const StreamedArray* streamed, MappedFile* mapped = nullptr)
{
    // The reader checks what it reads as it goes (see Reader::checkText). A document it
    // refuses is refused for not being UTF-8 when it is not, wherever the first bad byte is.
    ReadResult result = detail::Reader(xml, streamed, mapped).run();
    if (!result) {
        if (const qsizetype at = invalidUtf8At(xml.data(), xml.size()); at >= 0) {
            const int line = 1 + int(std::count(xml.data(), xml.data() + at, '\n'));
            return {std::nullopt, QStringLiteral("the file is not UTF-8 text"), ReadError::NotUtf8, line};
        }
    }
    return result;
}

}  // namespace

ReadResult read(const QByteArray& xml, const StreamedArray* streamed)
{
    return readBytes(xml, streamed);
}

ReadResult read(QIODevice* device)
{
    if (!device || !device->isReadable())
        return {std::nullopt, QStringLiteral("the device cannot be read"), ReadError::CannotOpen};
    return read(device->readAll());
}

ReadResult readFile(const QString& path, const StreamedArray* streamed)
{
    QFile file;
    QString reason;
    switch (RegularFile::open(file, path, RegularFile::MaxSize, &reason)) {
    case RegularFile::Problem::None:
        break;
    case RegularFile::Problem::CannotOpen:
        return {std::nullopt, reason, ReadError::CannotOpen};
    case RegularFile::Problem::NotAFile:
        return {std::nullopt, reason, ReadError::NotAFile};
    case RegularFile::Problem::TooLarge:
        return {std::nullopt, reason, ReadError::TooLarge};
    }
    const auto tooLarge = [] {
        return ReadResult{std::nullopt, QStringLiteral("the file is larger than %1").arg(RegularFile::MaxSizeText),
                          ReadError::TooLarge};
    };
    // Mapped rather than read into memory of its own: a large ledger then costs no copy,
    // and no more memory at any time than the part being read.
    if (const qint64 size = file.size(); size > RegularFile::MaxSize) {
        return tooLarge();
    } else if (size > 0) {
        MappedFile mapped(file, size);
        if (!mapped.isNull()) {
            ReadResult result = readBytes(QByteArrayView(mapped.data(), size), streamed, &mapped);
            // (Whatever came of the zeros that stood for the missing end.)
            if (mapped.cut())
                return {std::nullopt, QStringLiteral("the file was cut short while it was read"), ReadError::Malformed};
            return result;
        }
    }
    // Never more than the limit, should the file grow while it is read; and no room asked
    // for beyond what the file holds unless it did grow.
    const qint64 expected = std::clamp<qint64>(file.size(), 0, RegularFile::MaxSize);
    QByteArray bytes = file.read(expected + 1);
    if (bytes.size() > expected)
        bytes += file.read(RegularFile::MaxSize + 1 - bytes.size());
    if (bytes.size() > RegularFile::MaxSize)
        return tooLarge();
    return read(bytes, streamed);
}

}  // namespace Plist
