#pragma once

#include "accounts/date_filter.h"
#include "ledger/ledger_error.h"
#include "ledger/model.h"
#include "records/record_list.h"

#include <QByteArray>
#include <QString>

class QIODevice;

// The exports of records. The record-list, ledger and record-list transfer exports write
// UTF-8 text without a byte-order mark in which every line ends with a line feed.
//
//   record list            the record rows of the chosen account's list as shown: date,
//                          other account, signed amount, running total, line item and the
//                          first line of the remark; CSV (6 fields) or HTML
//   ledger                 every record in the chosen date scope as stored; CSV in the
//                          transfer format (7 fields; for all dates the opening balances of
//                          the asset and liability accounts come first) or HTML
//   record-list transfer   the records behind the record rows, in the transfer format
//
// CSV fields are written as RFC 4180 writes them: a field holding a comma, a double quote
// or a line break is enclosed in double quotes, and a quote inside it is doubled. The
// transfer format is what the CSV import reads back, one record per line: line breaks in
// its texts become spaces, and amounts are written exactly, never with fewer decimals than
// the value has, so that a ledger export of all dates rebuilds the ledger it came from.
// The record list follows the two-decimals switch ("###0" or "###0.00"), as the list shows
// it; no export groups thousands. HTML escapes every text.
//
// The spreadsheet export (the ledger kind in the spreadsheet format) is for opening in a
// spreadsheet: UTF-8 with a byte-order mark, a header row, lines ending in CR LF, the
// records of the chosen scope in date order (records of one day as stored), amounts as
// plain numbers, and a text that starts with "=", "+", "-" or "@" written after a "'", so
// that the spreadsheet shows it instead of running it as a formula.
namespace Export {

enum class Kind { RecordList, Ledger, RecordListTransfer };
enum class Format { Csv, Html, Spreadsheet };

struct Input {
    Kind kind = Kind::RecordList;
    Format format = Format::Csv;
    const QList<Record>& records;
    const QList<Account>& accounts;
    // The record list's rows in their order, for the record-list exports.
    const QList<RecordRow>* rows = nullptr;
    // The date-scope pop-up's choice, for the ledger export; its current/future half plays
    // no part.
    const DateFilter* filter = nullptr;
    QString title;  // the HTML document's title
    bool decimals = false;  // the ledger's two-decimals switch
    // Dates the opening balances of a ledger without records.
    QDateTime now;
};

QByteArray text(const Input& input);

// The title of the date-scope pop-up's choice: "所有日期" or the scope's name.
QString scopeTitle(const DateFilter& filter);
// "%1 %2" of the scope title and the chosen account's full name.
QString recordListTitle(const DateFilter& filter, const QString& account);
// A title as a file name (the panel adds the extension): a "/" would lead into a folder.
QString proposedFileName(const QString& title);

// The HTML document up to its table's header row (its title escaped), and its end.
QString htmlDocumentStart(const QString& title);
QString htmlDocumentEnd();

// One field as RFC 4180 writes it.
QString csvField(const QString& text);
// A text as the spreadsheet export writes it, before quoting: "'" before a leading "=",
// "+", "-" or "@".
QString spreadsheetText(const QString& text);
// "&", "<", ">" and both quotes as references.
QString htmlEscaped(const QString& text);
// An amount in the transfer format: no grouping, a leading minus sign, two decimals when
// the switch is on, and never fewer decimals than the value has.
QString transferAmount(double amount, bool decimals);

// Writes the whole text or nothing: the file is replaced only when everything was written.
bool write(QIODevice* device, const QByteArray& text, QString* error = nullptr);
bool writeFile(const QString& path, const QByteArray& text, SaveError* error = nullptr);

}  // namespace Export
