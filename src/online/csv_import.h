#pragma once

#include "online/down_rows.h"

#include <QByteArray>
#include <QDate>
#include <QStringList>

#include <functional>

class QIODevice;

// Reading CSV files into the download list: the transfer CSV that the ledger exports write,
// and files of the same form from elsewhere. UTF-8 text (a leading byte-order mark is
// dropped), one record per line, lines ending in a line feed (a carriage return before it
// is dropped too), fields separated by commas:
//
//   date, first account, second account, amount, line item, remark, invoice number
//
// A missing field reads as empty; fields beyond the seventh are ignored, and a line whose
// first field is no date (a header, an empty line) is skipped.
//
// Quoting follows RFC 4180: a field enclosed in double quotes may hold commas, and a
// doubled quote inside stands for one. Earlier versions quoted a text with a comma without
// doubling its inner quotes, and wrote any other text as it was, a leading quote included;
// so a quote that neither closes the field nor is doubled is part of the text, and a field
// whose opening quote is not closed on its line is read as plain text up to the next comma.
// A record never continues on the next line.
namespace CsvImport {

enum class Error {
    None,
    CannotOpen,
    TooLarge,  // more than kMaxFileSize bytes
    NotUtf8,
    NulByte,  // a zero byte: a binary file, or text in UTF-16
    LineTooLong,  // a line of more than kMaxLineBytes bytes
};

inline constexpr qint64 kMaxFileSize = qint64(512) * 1024 * 1024;
inline constexpr qint64 kMaxLineBytes = 1024 * 1024;

struct Result {
    QList<DownRow> rows;  // checked as checkCsvRows() does
    Error error = Error::None;
    int line = 0;  // where the problem is, counting from 1; 0 when no line applies
    QString detail;  // in English, for a log

    explicit operator bool() const { return error == Error::None; }
};

// Told now and then how far the reading is, as `done` of `total` (any unit).
using Progress = std::function<void(qint64 done, qint64 total)>;

Result read(QByteArray bytes, const Progress& progress = {});
Result read(QIODevice* device, const Progress& progress = {});
Result readFile(const QString& path, const Progress& progress = {});

// The fields of one line (without its line feed; one trailing carriage return is dropped),
// at most `maxFields` of them.
QStringList splitLine(QStringView line, qsizetype maxFields = 7);

// A date written "yyyy/M/d" or "yyyy-M-d", with or without leading zeros; an invalid date
// for anything else.
QDate parseDate(QStringView text);

// An amount field as the entry form reads amounts ("1,200", "１２００", "-5.5"); 0 for an
// empty field, nothing for a field that is no amount ("abc", "nan", "1e999").
std::optional<double> parseAmount(QStringView text);

}  // namespace CsvImport
