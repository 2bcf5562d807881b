// Writing property lists: whole in memory, or to a device in large pieces.
#include "plist.h"
#include "private_files.h"
#include "sync_folder.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTimeZone>

#include <charconv>
#include <cmath>
#include <cstring>

namespace Plist {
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

    bool failed() const { return m_failed || !m_refusal.isEmpty(); }
    QString errorString() const
    {
        if (!m_refusal.isEmpty())
            return m_refusal;
        return m_device ? m_device->errorString() : QString();
    }

private:
    static constexpr qsizetype kChunk = 1 << 20;

    void flush(bool all = false)
    {
        if (!m_refusal.isEmpty()) {
            m_out.clear();  // nothing more reaches the device
            return;
        }
        if (!m_device || (!all && m_out.size() < kChunk))
            return;
        // A device may take part of a piece (a disk filling up): the rest is offered again,
        // and the write that takes nothing says why.
        const char* data = m_out.constData();
        qint64 left = m_out.size();
        while (!m_failed && left > 0) {
            const qint64 wrote = m_device->write(data, left);
            if (wrote <= 0)
                m_failed = true;
            else
                data += wrote, left -= wrote;
        }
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

    // A character no XML 1.0 document can hold, not even as a reference. Leaving it out
    // would write something else than what was asked (two keys could become one), so the
    // whole document is refused, with where the character is.
    Q_NEVER_INLINE void refuse(QChar c, const QString& text, bool isKey)
    {
        if (!m_refusal.isEmpty())
            return;
        const QString where = isKey ? QStringLiteral("the key \"%1\"").arg(text)
                            : m_key ? QStringLiteral("the value of the key \"%1\"").arg(*m_key)
                                    : QStringLiteral("a text");
        m_refusal = QStringLiteral("%1 holds the character U+%2, which a property list cannot carry")
                        .arg(where)
                        .arg(c.unicode(), 4, 16, QChar(u'0'));
    }

    void escapedText(const QString& text, bool isKey)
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
            case u'&':
                escaped += u"&amp;";
                break;
            case u'<':
                escaped += u"&lt;";
                break;
            case u'>':
                escaped += u"&gt;";
                break;
            case u'\r':
                escaped += u"&#13;";
                break;
            default:
                if (!allowedInXml(c.unicode()))
                    return refuse(c, text, isKey);
                escaped += c;
            }
        }
        m_out += escaped.toUtf8();
    }

    void stringElement(const char* tag, const QString& text, int depth, bool isKey = false)
    {
        indent(depth);
        m_out += '<';
        m_out += tag;
        m_out += '>';
        escapedText(text, isKey);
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
        const QString* outer = m_key;
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            stringElement("key", it.key(), depth + 1, true);
            m_key = &it.key();
            if (isRoot && m_streamed && it.key() == m_streamed->key)
                writeStreamed(depth + 1);
            else
                writeValue(it.value(), depth + 1);
        }
        m_key = outer;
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
        for (qsizetype i = 0; i < m_streamed->count && m_refusal.isEmpty(); ++i) {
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
    QString m_refusal;  // why the document cannot be written, once that is known
    const QString* m_key = nullptr;  // the key whose value is being written
};

}  // namespace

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
