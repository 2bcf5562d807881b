#pragma once

#include "ledger_error.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

class QIODevice;

// XML property lists (version 1.0) to and from QVariant.
//
//   <string>  QString          <integer> qint64 (*)    <real> double
//   <true/>   bool             <date>    QDateTime UTC  <data> QByteArray
//   <array>   QVariantList     <dict>    QVariantMap
//
// (*) quint64 above INT64_MAX: other writers store unsigned numbers, up to UINT64_MAX,
// and they are written back as they were. Anything beyond either end is a bad value.
//
// Integers, reals and booleans stay distinct. Reals are written in the shortest form
// that reads back to the same double; dates to the second as yyyy-MM-ddTHH:mm:ssZ.
namespace Plist {

// UTF-8 bytes as text, a leading U+FEFF included: inside a document it is a character like
// any other (QString::fromUtf8 drops it as a byte-order mark). Only the file's first three
// bytes can be a byte-order mark.
QString textFromUtf8(QByteArrayView bytes);

// Why a document was refused. The reader stops at the first problem it meets.
enum class ReadError {
    None,
    CannotOpen,  // the file or device could not be opened for reading
    NotAFile,  // a FIFO, a socket or a device: refused before it is opened
    TooLarge,  // more than RegularFile::MaxSize: refused before it is read
    NotUtf8,  // bytes that are not UTF-8, or a declaration naming another encoding
    Empty,  // no value: nothing but a prolog, or an empty <plist>
    Malformed,  // not well-formed XML: cut short, unterminated, mismatched tags, bad references,
                // characters XML 1.0 does not allow (control characters, U+FFFE, U+FFFF)
    NotAPropertyList,  // well-formed, but not the elements and structure of a property list
    BadValue,  // an <integer>, <real>, <date> or <data> whose text does not parse
    Forbidden,  // declarations inside the document type (no entity may be defined)
    TooDeep,  // nesting deeper than kMaxDepth
};

struct ReadResult {
    std::optional<QVariant> value;
    QString error;  // set when value is empty: what went wrong, in English, for a log
    ReadError code = ReadError::None;
    int line = 0;  // where the reader stopped, counting from 1; 0 when no line applies

    explicit operator bool() const { return value.has_value(); }
};

// Deeper nesting than this is refused rather than followed.
inline constexpr int kMaxDepth = 256;

// The value of an <integer>: signed when it fits qint64, else unsigned.
struct Integer {
    qint64 value = 0;  // unless isUnsigned
    quint64 unsignedValue = 0;  // when isUnsigned: above INT64_MAX
    bool isUnsigned = false;

    QVariant toVariant() const { return isUnsigned ? QVariant(unsignedValue) : QVariant(value); }
};

namespace detail {
class Reader;
}

// Reads one dictionary key by key, for callers that turn it straight into their own
// structure. Keys come as UTF-8 bytes of the file; anything unexpected can still be read
// as a whole value. A failure stops the whole read.
class Cursor final {
public:
    enum class Kind { String, Integer, Real, Boolean, Date, Data, Array, Dict, Other };

    // The next key, or false at the end of the dictionary.
    bool nextKey(QByteArrayView* key);
    // The kind of the value that follows the key.
    Kind valueKind() const { return m_kind; }
    // A <string> into `text`. Texts of up to 64 bytes that come again in the document
    // share one copy.
    bool readString(QString* text);
    // The same for a text that seldom comes twice (an invoice number): it is neither looked
    // for among the texts read before nor kept for those that follow.
    bool readUniqueString(QString* text);
    std::optional<double> readReal();  // <real> or <integer>
    std::optional<Integer> readInteger();  // <integer>
    std::optional<bool> readBoolean();  // <true/> or <false/>
    std::optional<QDateTime> readDate();
    std::optional<qint64> readDateMSecs();  // <date>, as milliseconds since the epoch
    std::optional<QByteArray> readData();
    std::optional<QVariant> readValue();  // any value

private:
    friend class detail::Reader;
    Cursor(detail::Reader& reader, int depth, bool empty) : m_reader(reader), m_depth(depth), m_done(empty) {}
    // The kind of the element that starts at `p`; the second with sixteen bytes at hand.
    static Kind kindAt(const char* p, const char* end);
    static Kind plainKindAt(const char* p);
    // The steps for anything but the usual forms.
    Q_NEVER_INLINE bool nextKeyInGeneral(QByteArrayView* key);
    Q_NEVER_INLINE bool readStringInGeneral(QString* text);

    detail::Reader& m_reader;
    int m_depth;
    bool m_done;
    Kind m_kind = Kind::Other;
};

// Hands each element of the array stored under `key` of the root dictionary to a sink
// as soon as it is read, instead of keeping it in the result (where the key then holds
// an empty array), so that a large array is never held twice. Dictionaries go to
// `dictSink` when it is set, everything else to `sink`.
//
// `started`, when set, hears each time the key comes, before its value: true when that
// value is an array whose elements go to the sinks, false when it is kept in the result as
// usual. A key that comes again replaces what came before, as in any dictionary, so what
// the sinks took until then no longer counts.
struct StreamedArray {
    QString key;
    std::function<void(QVariant&&)> sink;
    std::function<void(Cursor&)> dictSink;
    std::function<void(bool streamed)> started;
};

ReadResult read(const QByteArray& xml, const StreamedArray* streamed = nullptr);
ReadResult read(QIODevice* device);
ReadResult readFile(const QString& path, const StreamedArray* streamed = nullptr);

namespace detail {
class Writer;
}

// Writes values where a streamed element goes, straight into the document's text, without
// a QVariant made for them first. Each call writes what a QVariant of the same value
// would: a dictionary's keys must be given in the order a QVariantMap keeps them.
class ElementWriter final {
public:
    void beginDict();  // a dictionary with at least one key
    void endDict();
    void key(const QString& key);  // kept for messages: it must outlive its value
    void string(const QString& text);
    void integer(qint64 value);
    void unsignedInteger(quint64 value);
    void real(double value);
    void boolean(bool value);
    void date(qint64 msecsSinceEpoch);  // written in UTC, to the second
    void data(const QByteArray& bytes);
    void value(const QVariant& value);  // anything else

private:
    friend class detail::Writer;
    explicit ElementWriter(detail::Writer& writer) : m_writer(writer) {}

    detail::Writer& m_writer;
};

// The elements of the array under `key` of the root dictionary, made one at a time while
// the file is written (the root then needs no copy of them): each one written by
// `write`, or, without it, made by `element`.
struct StreamedElements {
    QString key;
    qsizetype count = 0;
    std::function<QVariant(qsizetype)> element;
    std::function<void(qsizetype, ElementWriter&)> write;
};

// Returns the whole document. Values of kinds a property list cannot hold are written as
// empty strings. A text or key with a character XML 1.0 cannot carry (a control character
// other than tab, line feed and carriage return, U+FFFE, U+FFFF, half a surrogate pair)
// is not written at all: the result is then empty, or false with the reason in `error`.
QByteArray write(const QVariant& root, QString* error = nullptr);
bool write(QIODevice* device, const QVariant& root, QString* error = nullptr,
           const StreamedElements* streamed = nullptr);
// Writes whole or not at all: a temporary file replaces the old one on success. The file
// is private to its owner (see PrivateFiles::open).
bool writeFile(const QString& path, const QVariant& root, QString* error = nullptr,
               const StreamedElements* streamed = nullptr);
// The same; a failure is SaveError::Kind::CannotWrite with the reason as detail.
bool writeFile(const QString& path, const QVariant& root, SaveError* error, const StreamedElements* streamed = nullptr);

}  // namespace Plist
