#include "plist.h"

#include <QDateTime>
#include <QFile>
#include <QSaveFile>
#include <QSet>
#include <QTimeZone>
#include <QXmlStreamReader>

#include <charconv>
#include <cmath>

namespace Plist {
namespace {

// Strict UTF-8 check (no overlongs, no surrogates, nothing above U+10FFFF).
bool isValidUtf8(const QByteArray& bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const auto* end = p + bytes.size();
    while (p < end) {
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
            return false;
        }
        if (end - p <= extra)
            return false;
        for (int i = 1; i <= extra; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (p[i] & 0x3F);
        }
        static constexpr char32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
        if (cp < kMinimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        p += extra + 1;
    }
    return true;
}

std::optional<qint64> parseInteger(QStringView text)
{
    text = text.trimmed();
    bool negative = false;
    if (!text.isEmpty() && (text.front() == u'-' || text.front() == u'+')) {
        negative = text.front() == u'-';
        text = text.mid(1);
    }
    int base = 10;
    if (text.startsWith(u"0x", Qt::CaseInsensitive)) {
        base = 16;
        text = text.mid(2);
    }
    if (text.isEmpty())
        return std::nullopt;
    const QByteArray digits = text.toLatin1();
    quint64 magnitude = 0;
    const auto [end, ec] = std::from_chars(digits.cbegin(), digits.cend(), magnitude, base);
    if (ec != std::errc() || end != digits.cend())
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

std::optional<double> parseReal(QStringView text)
{
    text = text.trimmed();
    if (text.startsWith(u'+'))
        text = text.mid(1);
    if (text.isEmpty())
        return std::nullopt;
    const QByteArray chars = text.toLatin1();
    double value = 0;
    const auto [end, ec] = std::from_chars(chars.cbegin(), chars.cend(), value);
    if (ec == std::errc::result_out_of_range) {
        // Denormal underflow or overflow: follow strtod, as other readers do.
        value = std::strtod(chars.constData(), nullptr);
    } else if (ec != std::errc() || end != chars.cend()) {
        return std::nullopt;
    }
    return value;
}

// yyyy[-MM[-dd[THH[:mm[:ss]]]]]Z, the form property lists use.
std::optional<QDateTime> parseDate(QStringView text)
{
    text = text.trimmed();
    if (!text.endsWith(u'Z'))
        return std::nullopt;
    text.chop(1);
    int parts[6] = {0, 1, 1, 0, 0, 0};
    static constexpr int kWidth[6] = {4, 2, 2, 2, 2, 2};
    static constexpr char16_t kSeparator[6] = {0, u'-', u'-', u'T', u':', u':'};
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
            const QChar c = text.at(pos + k);
            if (c < u'0' || c > u'9')
                return std::nullopt;
            value = value * 10 + (c.unicode() - u'0');
        }
        parts[i] = value;
        pos += kWidth[i];
    }
    if (pos != text.size() || text.isEmpty())
        return std::nullopt;
    const QDate date(parts[0], parts[1], parts[2]);
    const QTime time(parts[3], parts[4], parts[5]);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time, QTimeZone::utc());
}

class Reader {
public:
    explicit Reader(const QByteArray& xml) : m_xml(xml) {}

    ReadResult run()
    {
        std::optional<QVariant> root;
        while (!m_xml.atEnd() && m_error.isEmpty()) {
            switch (m_xml.readNext()) {
            case QXmlStreamReader::StartDocument:
                checkEncoding();
                break;
            case QXmlStreamReader::DTD:
                if (m_xml.dtdName() != u"plist")
                    fail(QStringLiteral("the document type is not plist"));
                else if (!m_xml.entityDeclarations().isEmpty())
                    fail(QStringLiteral("entity declarations are not allowed"));
                break;
            case QXmlStreamReader::StartElement:
                if (root) {
                    fail(QStringLiteral("more than one root element"));
                } else if (m_xml.name() == u"plist") {
                    root = readPlistElement();
                } else {
                    root = readValue(0);
                }
                break;
            case QXmlStreamReader::Characters:
                if (!m_xml.isWhitespace())
                    fail(QStringLiteral("text outside the root element"));
                break;
            case QXmlStreamReader::EntityReference:
                failUnresolvedEntity();
                break;
            default:
                break;
            }
        }
        if (m_error.isEmpty() && m_xml.hasError())
            m_error = m_xml.errorString();
        if (m_error.isEmpty() && !root)
            m_error = QStringLiteral("the document holds no value");
        if (!m_error.isEmpty()) {
            if (m_xml.lineNumber() > 0)
                m_error += QStringLiteral(" (line %1)").arg(m_xml.lineNumber());
            return {std::nullopt, m_error};
        }
        return {std::move(root), {}};
    }

private:
    void fail(const QString& message)
    {
        if (m_error.isEmpty())
            m_error = message;
    }

    void failUnresolvedEntity()
    {
        fail(QStringLiteral("unresolved entity &%1;").arg(m_xml.name()));
    }

    void checkEncoding()
    {
        const QStringView encoding = m_xml.documentEncoding();
        if (!encoding.isEmpty() && encoding.compare(u"UTF-8", Qt::CaseInsensitive) != 0)
            fail(QStringLiteral("the encoding %1 is not UTF-8").arg(encoding));
    }

    std::optional<QVariant> readPlistElement()
    {
        std::optional<QVariant> value;
        while (m_error.isEmpty()) {
            switch (m_xml.readNext()) {
            case QXmlStreamReader::StartElement:
                if (value)
                    fail(QStringLiteral("plist holds more than one value"));
                else
                    value = readValue(0);
                break;
            case QXmlStreamReader::EndElement:
                if (!value)
                    fail(QStringLiteral("plist holds no value"));
                return value;
            case QXmlStreamReader::Characters:
                if (!m_xml.isWhitespace())
                    fail(QStringLiteral("text inside plist"));
                break;
            case QXmlStreamReader::EntityReference:
                failUnresolvedEntity();
                break;
            case QXmlStreamReader::Invalid:
                return std::nullopt;
            default:
                break;
            }
        }
        return std::nullopt;
    }

    // Text content of the current element; fails on child elements and on
    // entities the document does not define.
    std::optional<QString> readText()
    {
        QString text;
        while (m_error.isEmpty()) {
            switch (m_xml.readNext()) {
            case QXmlStreamReader::Characters:
                text += m_xml.text();
                break;
            case QXmlStreamReader::EndElement:
                return text;
            case QXmlStreamReader::StartElement:
                fail(QStringLiteral("unexpected element <%1>").arg(m_xml.name()));
                break;
            case QXmlStreamReader::EntityReference:
                failUnresolvedEntity();
                break;
            case QXmlStreamReader::Invalid:
                return std::nullopt;
            default:
                break;
            }
        }
        return std::nullopt;
    }

    const QString& internKey(const QString& key)
    {
        auto it = m_keys.constFind(key);
        if (it == m_keys.cend())
            it = m_keys.insert(key);
        return *it;
    }

    // The current token is the value's start element.
    std::optional<QVariant> readValue(int depth)
    {
        if (depth >= kMaxDepth) {
            fail(QStringLiteral("nesting deeper than %1 levels").arg(kMaxDepth));
            return std::nullopt;
        }
        const QStringView name = m_xml.name();
        if (name == u"dict")
            return readDict(depth);
        if (name == u"array")
            return readArray(depth);
        if (name == u"true" || name == u"false") {
            const bool value = name == u"true";
            if (!readText())
                return std::nullopt;
            return QVariant(value);
        }
        const QString element = name.toString();
        const std::optional<QString> text = readText();
        if (!text)
            return std::nullopt;
        if (element == u"string")
            return QVariant(*text);
        if (element == u"integer") {
            if (const auto value = parseInteger(*text))
                return QVariant(*value);
            fail(QStringLiteral("bad integer \"%1\"").arg(text->left(40)));
        } else if (element == u"real") {
            if (const auto value = parseReal(*text))
                return QVariant(*value);
            fail(QStringLiteral("bad real \"%1\"").arg(text->left(40)));
        } else if (element == u"date") {
            if (const auto value = parseDate(*text))
                return QVariant(*value);
            fail(QStringLiteral("bad date \"%1\"").arg(text->left(40)));
        } else if (element == u"data") {
            QByteArray base64 = text->toLatin1();
            base64.removeIf([](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; });
            auto decoded = QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
            if (decoded)
                return QVariant(*decoded);
            fail(QStringLiteral("bad base64 data"));
        } else {
            fail(QStringLiteral("unknown element <%1>").arg(element));
        }
        return std::nullopt;
    }

    std::optional<QVariant> readDict(int depth)
    {
        QVariantMap map;
        std::optional<QString> key;
        while (m_error.isEmpty()) {
            switch (m_xml.readNext()) {
            case QXmlStreamReader::StartElement:
                if (!key) {
                    if (m_xml.name() != u"key") {
                        fail(QStringLiteral("<%1> where a dict key was expected").arg(m_xml.name()));
                        break;
                    }
                    if (auto text = readText())
                        key = internKey(*text);
                } else {
                    if (m_xml.name() == u"key") {
                        fail(QStringLiteral("key \"%1\" has no value").arg(*key));
                        break;
                    }
                    if (auto value = readValue(depth + 1))
                        map.insert(*key, std::move(*value));
                    key.reset();
                }
                break;
            case QXmlStreamReader::EndElement:
                if (key)
                    fail(QStringLiteral("key \"%1\" has no value").arg(*key));
                else
                    return QVariant(std::move(map));
                break;
            case QXmlStreamReader::Characters:
                if (!m_xml.isWhitespace())
                    fail(QStringLiteral("text inside dict"));
                break;
            case QXmlStreamReader::EntityReference:
                failUnresolvedEntity();
                break;
            case QXmlStreamReader::Invalid:
                return std::nullopt;
            default:
                break;
            }
        }
        return std::nullopt;
    }

    std::optional<QVariant> readArray(int depth)
    {
        QVariantList list;
        while (m_error.isEmpty()) {
            switch (m_xml.readNext()) {
            case QXmlStreamReader::StartElement:
                if (auto value = readValue(depth + 1))
                    list.append(std::move(*value));
                break;
            case QXmlStreamReader::EndElement:
                return QVariant(std::move(list));
            case QXmlStreamReader::Characters:
                if (!m_xml.isWhitespace())
                    fail(QStringLiteral("text inside array"));
                break;
            case QXmlStreamReader::EntityReference:
                failUnresolvedEntity();
                break;
            case QXmlStreamReader::Invalid:
                return std::nullopt;
            default:
                break;
            }
        }
        return std::nullopt;
    }

    QXmlStreamReader m_xml;
    QString m_error;
    QSet<QString> m_keys;
};

class Writer {
public:
    QByteArray run(const QVariant& root)
    {
        m_out.reserve(4096);
        m_out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                 "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                 "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                 "<plist version=\"1.0\">\n";
        writeValue(root, 0);
        m_out += "</plist>\n";
        return std::move(m_out);
    }

private:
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
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            stringElement("key", it.key(), depth + 1);
            writeValue(it.value(), depth + 1);
        }
        indent(depth);
        m_out += "</dict>\n";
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
};

}  // namespace

ReadResult read(const QByteArray& xml)
{
    if (!isValidUtf8(xml))
        return {std::nullopt, QStringLiteral("the file is not UTF-8 text")};
    return Reader(xml).run();
}

ReadResult read(QIODevice* device)
{
    if (!device || !device->isReadable())
        return {std::nullopt, QStringLiteral("the device cannot be read")};
    return read(device->readAll());
}

ReadResult readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {std::nullopt, file.errorString()};
    return read(&file);
}

QByteArray write(const QVariant& root)
{
    return Writer().run(root);
}

bool write(QIODevice* device, const QVariant& root, QString* error)
{
    const QByteArray bytes = write(root);
    if (!device || device->write(bytes) != bytes.size()) {
        if (error)
            *error = device ? device->errorString() : QStringLiteral("no device");
        return false;
    }
    return true;
}

bool writeFile(const QString& path, const QVariant& root, QString* error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    if (!write(&file, root, error)) {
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

}  // namespace Plist
