#pragma once

#include "plist.h"

#include <QByteArrayView>
#include <QDateTime>

#include <optional>

// The texts inside a property list's elements, for the reader.
namespace Plist::detail {

// Strict UTF-8 check and, with XmlChars, a check for the characters XML 1.0 allows: the
// offset of the first byte that does not belong, or -1 when all is well.
template <bool XmlChars>
qsizetype badTextAt(const char* data, qsizetype size);
// Where bytes first stop being UTF-8; -1 when they are UTF-8 throughout.
qsizetype invalidUtf8At(const char* data, qsizetype size);

QDateTime utcMoment(qint64 ms);
bool isDigit(char c);
QByteArrayView trimmed(QByteArrayView text);

// The texts of <integer>, <real> and <date>; nothing for a text that is none.
std::optional<Integer> parseInteger(QByteArrayView text);
std::optional<double> parseReal(QByteArrayView text);
// The day of the last full date read: records come in date order, many to a day.
struct LastDay {
    char text[10] = {};  // yyyy-MM-dd, empty until a date was read
    qint64 days = 0;  // since 1970-01-01
};
// yyyy[-MM[-dd[THH[:mm[:ss]]]]]Z as milliseconds since the epoch; `last`, when given,
// remembers the day read last, so that the next date of that day is read quicker.
std::optional<qint64> parseDateMSecs(QByteArrayView text, LastDay* last = nullptr);
std::optional<QDateTime> parseDate(QByteArrayView text);

}  // namespace Plist::detail
