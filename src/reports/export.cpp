/*
 * Builds the text of an export and writes it to a device or file. text() picks a builder by kind;
 * each builder makes one whole string, as HTML, comma-separated lines or a spreadsheet file, which
 * is returned as UTF-8. The two record-list exports walk the shown rows through forEachRecordRow,
 * while the ledger export reads the records themselves and limits them with the date filter.
 * Quoting and escaping happen as the lines are put together, so builders start from the plain
 * texts of the records. Writing is a separate step that takes the finished bytes.
 */
#include "export.h"
#include "ledger/sync_folder.h"

#include "accounts/amount_format.h"
#include "accounts/balances.h"
#include "online/down_rows.h"

#include <QFileInfo>
#include <QIODevice>
#include <QSaveFile>

#include <algorithm>
#include <cstdio>

namespace Export {
namespace {

const QString kAllDates = QStringLiteral("所有日期");
const QString kOpeningNote = QStringLiteral("初值");

// Pieces of the HTML document, before the title, between the titles and at the end.
const QString kHtmlHead = QStringLiteral("<html><head><meta http-equiv=Content-Type content=text/html; "
                                         "charset=utf-8><title>");
// Opens the heading and leaves it open, since the title is written twice: in the head and again
// after this piece.
const QString kHtmlStyle = QStringLiteral(
    "</title><style type='text/css'>"
    "table { color:#222222; font-size:11pt; border:1px solid #DBDBDB; border-collapse: collapse; width: 95%; }"
    "th,td { border-right:1px solid #DBDBDB; border-bottom:1px solid #DBDBDB; padding:4px; }"
    "th { background: #EFEFEF; font-weight:bold; }"
    "</style></head><body><center><h1>");
const QString kHtmlEnd = QStringLiteral("</table></center></body></html>\n");
// Closes the heading that kHtmlStyle opened, then starts the table that kHtmlEnd closes.
const QString kRecordListHeader = QStringLiteral(
    "</h1><table><tr><th width=9%>日期</th><th width=15%>類別</th><th width=10%>金額</th>"
    "<th width=10%>累計</th><th width=28%>明細</th><th width=27%>備註</th></tr>");
const QString kLedgerHeader = QStringLiteral(
    "</h1><table><tr><th width=8%>日期</th><th width=15%>科目1</th><th width=15%>科目2</th>"
    "<th width=8%>金額</th><th width=23%>明細</th><th width=23%>備註</th><th width=8%>發票</th></tr>");

// "yyyy/MM/dd" of a record's day.
QString dateText(const Record& record)
{
    // The day is a number such as 20240305, split by division into 2024, 3 and 5.
    const int day = record.day();
    // Only eight-digit days go on, so the text is exactly ten characters and fits the buffer with
    // its end mark. Others fall back to the record's date, or to an empty text when that is
    // invalid.
    if (day < 10000101 || day > 99991231)
        return record.date().isValid() ? record.date().toLocalTime().toString(QStringLiteral("yyyy/MM/dd")) : QString();
    char text[11];
    const int parts[3] = {day / 10000, day / 100 % 100, day % 100};
    std::snprintf(text, sizeof text, "%04d/%02d/%02d", parts[0], parts[1], parts[2]);
    return QString::fromLatin1(text, 10);
}

// A text of the transfer format stays on its line.
QString oneLine(QString text)
{
    // Pairs go first; otherwise each would leave two spaces.
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(u'\n', u' ');
    text.replace(u'\r', u' ');
    return text;
}

// Quotes each field as needed and ends the line with a single line feed.
void appendCsvLine(QString& out, std::initializer_list<QString> fields)
{
    bool first = true;
    for (const QString& field : fields) {
        if (!first)
            out += u',';
        first = false;
        out += csvField(field);
    }
    out += u'\n';
}

void appendHtmlRow(QString& out, std::initializer_list<QString> fields)
{
    out += QStringLiteral("<tr>");
    for (const QString& field : fields)
        out += QStringLiteral("<td>") + htmlEscaped(field) + QStringLiteral("</td>");
    out += QStringLiteral("</tr>\n");
}

// Line breaks are removed before the quoting in appendCsvLine, which would otherwise keep them
// inside a quoted field and spread a record over several lines.
void appendTransferLine(QString& out, const QString& date, const QString& account1, const QString& account2,
                        const QString& amount, const QString& note1, const QString& note2, const QString& payNum)
{
    appendCsvLine(
        out, {date, oneLine(account1), oneLine(account2), amount, oneLine(note1), oneLine(note2), oneLine(payNum)});
}

void appendTransferLine(QString& out, const Record& record, bool decimals)
{
    // A record without payNum gets an empty last field, so each line has seven.
    appendTransferLine(out, dateText(record), record.account1, record.account2, transferAmount(record.amount, decimals),
                       record.note1, record.note2, record.payNum.value_or(QString()));
}

// The record rows of the list: previous-period and budget rows are not records.
template <typename Each>
void forEachRecordRow(const Input& in, Each&& each)
{
    // Without a row list the export simply has no rows.
    if (!in.rows)
        return;
    for (const RecordRow& row : *in.rows) {
        // The index check protects the callers, which read in.records at row.idx directly.
        if (row.isRecord() && row.idx >= 0 && row.idx < in.records.size())
            each(row);
    }
}

QString recordList(const Input& in)
{
    // The same format serves both the row's amount and its running total.
    const AmountFormat format(in.decimals, false, false);
    QString out;
    // Only HTML gets a title and column headings; the comma-separated list starts with its first
    // row.
    if (in.format == Format::Html)
        out += kHtmlHead + htmlEscaped(in.title) + kHtmlStyle + htmlEscaped(in.title) + kRecordListHeader;
    forEachRecordRow(in, [&](const RecordRow& row) {
        // The row's note is the line item and the remark joined by a line feed: the first
        // two lines are written.
        const QStringList parts = row.noteText(in.records).split(u'\n');
        const QString date = dateText(in.records.at(row.idx));
        const QString& account = row.account(in.records);
        const QString amount1 = format.text(row.amount1);
        const QString amount2 = format.text(row.amount2);
        // value() gives an empty text when the note has no second line; the first part is there
        // even for an empty note.
        const QString remark = parts.value(1);
        if (in.format == Format::Html)
            appendHtmlRow(out, {date, account, amount1, amount2, parts.at(0), remark});
        else
            appendCsvLine(out, {date, account, amount1, amount2, parts.at(0), remark});
    });
    if (in.format == Format::Html)
        out += kHtmlEnd;
    return out;
}

QString recordListTransfer(const Input& in)
{
    QString out;
    // Takes the whole record behind each shown row, not the row's own amounts.
    forEachRecordRow(in, [&](const RecordRow& row) { appendTransferLine(out, in.records.at(row.idx), in.decimals); });
    return out;
}

// The earliest record's date, by day; the first of that day's records.
std::optional<QString> earliestDate(const QList<Record>& records)
{
    const Record* earliest = nullptr;
    for (const Record& record : records) {
        // The strict comparison keeps the first record of a day, and records without a time are
        // passed over.
        if (record.time() != kNoTime && (!earliest || record.day() < earliest->day()))
            earliest = &record;
    }
    return earliest ? std::optional<QString>(dateText(*earliest)) : std::nullopt;
}

// The spreadsheet export: a header row, then every record of the scope by date.
QString spreadsheet(const Input& in)
{
    // When this is true the filter is not read, which is what allows it to be null.
    const bool all = !in.filter || in.filter->isAllDates();
    QList<const Record*> rows;
    rows.reserve(in.records.size());
    for (const Record& record : in.records) {
        if (all || in.filter->inScope(record.day()))
            rows.append(&record);
    }
    // Stable, so records of one day keep their order in the ledger.
    std::stable_sort(rows.begin(), rows.end(), [](const Record* a, const Record* b) { return a->day() < b->day(); });
    QString out;
    out.reserve((rows.size() + 1) * 72 + 1);
    // The byte order mark tells spreadsheet programs that the file is UTF-8; it has to be the
    // first character.
    out += QChar(0xFEFF);
    // Unlike appendCsvLine, this writes the fields as given and ends lines with CR LF, so callers
    // quote what needs it.
    const auto line = [&out](std::initializer_list<QString> fields) {
        bool first = true;
        for (const QString& field : fields) {
            if (!first)
                out += u',';
            first = false;
            out += field;
        }
        out += QStringLiteral("\r\n");
    };
    line({QStringLiteral("日期"), QStringLiteral("科目1"), QStringLiteral("科目2"), QStringLiteral("金額"),
          QStringLiteral("明細"), QStringLiteral("備註"), QStringLiteral("發票")});
    // The apostrophe is added before the quoting, so it lands inside the quotes. Amounts do not
    // pass through here: a leading minus would turn a negative number into text.
    const auto text = [](const QString& value) { return csvField(spreadsheetText(value)); };
    for (const Record* record : rows) {
        line({dateText(*record), text(record->account1), text(record->account2),
              transferAmount(record->amount, in.decimals), text(record->note1), text(record->note2),
              text(record->payNum.value_or(QString()))});
    }
    return out;
}

QString ledger(const Input& in)
{
    // Handled first because it has its own order, quoting and line ends.
    if (in.format == Format::Spreadsheet)
        return spreadsheet(in);
    const bool all = !in.filter || in.filter->isAllDates();
    const auto exported = [&](const Record& record) { return all || in.filter->inScope(record.day()); };
    QString out;
    out.reserve(in.records.size() * 64);
    if (in.format == Format::Html) {
        const AmountFormat format(in.decimals, false, false);
        out += kHtmlHead + htmlEscaped(in.title) + kHtmlStyle + htmlEscaped(in.title) + kLedgerHeader;
        for (const Record& record : in.records) {
            if (exported(record)) {
                appendHtmlRow(out, {dateText(record), record.account1, record.account2, format.text(record.amount),
                                    record.note1, record.note2, record.payNum.value_or(QString())});
            }
        }
        out += kHtmlEnd;
        return out;
    }
    // An export limited to a date range holds records only, without opening balances.
    if (all) {
        // The opening balances come first, dated so that the import keeps them: with the
        // earliest record's day, or today in a ledger without records.
        Record today;
        today.setDate(in.now);
        // Today's date also applies when none of the records has a time.
        const QString date = earliestDate(in.records).value_or(dateText(today));
        for (const Account& account : in.accounts) {
            const int type = typeIndex(account.type);
            // Accounts of the other types get no opening line; for these two an opening amount of
            // 0 is written as well.
            if (type == 0 || type == 1) {
                appendTransferLine(out, date, account.fullName(), kEquityAccount,
                                   transferAmount(account.initialAmount(), in.decimals), kOpeningNote, QString(),
                                   QString());
            }
        }
    }
    // Records stay in ledger order here; only the spreadsheet sorts them.
    for (const Record& record : in.records) {
        if (exported(record))
            appendTransferLine(out, record, in.decimals);
    }
    return out;
}

}  // namespace

// The format plays no part for RecordListTransfer, and a kind outside the three gives an empty
// result.
QByteArray text(const Input& input)
{
    switch (input.kind) {
    case Kind::RecordList:
        return recordList(input).toUtf8();
    case Kind::Ledger:
        return ledger(input).toUtf8();
    case Kind::RecordListTransfer:
        return recordListTransfer(input).toUtf8();
    }
    return {};
}

QString scopeTitle(const DateFilter& filter)
{
    // The scope is read only after hasScope() has confirmed it.
    return filter.hasScope() ? filter.scope()->name : kAllDates;
}

QString recordListTitle(const DateFilter& filter, const QString& account)
{
    return scopeTitle(filter) + u' ' + account;
}

// A slash would be taken as a folder separator: "2024/05" becomes "2024-05".
QString proposedFileName(const QString& title)
{
    QString name = title;
    name.replace(u'/', u'-');
    name.replace(QChar(0), u'-');
    return name;
}

// Ends inside the open heading. The caller has to close it and open a table before its rows,
// because htmlDocumentEnd closes that table.
QString htmlDocumentStart(const QString& title)
{
    return kHtmlHead + htmlEscaped(title) + kHtmlStyle + htmlEscaped(title);
}

QString htmlDocumentEnd()
{
    return kHtmlEnd;
}

// A text with a comma, quote or line break is put in quotes and its own quotes are doubled: a"b
// becomes "a""b". Other texts come back unchanged.
QString csvField(const QString& text)
{
    bool quote = false;
    for (const QChar c : text) {
        if (c == u',' || c == u'"' || c == u'\n' || c == u'\r') {
            quote = true;
            break;
        }
    }
    if (!quote)
        return text;
    QString quoted = text;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

// Spreadsheet programs may run a cell that begins with one of these four characters as a formula;
// a leading apostrophe marks it as text. Only the first character counts, so "a=b" stays as it is.
QString spreadsheetText(const QString& text)
{
    if (!text.isEmpty()) {
        const QChar c = text.front();
        if (c == u'=' || c == u'+' || c == u'-' || c == u'@')
            return u'\'' + text;
    }
    return text;
}

// Goes through the source once, character by character, so the ampersands of the inserted entities
// are not escaped again.
QString htmlEscaped(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'&':
            out += QStringLiteral("&amp;");
            break;
        case u'<':
            out += QStringLiteral("&lt;");
            break;
        case u'>':
            out += QStringLiteral("&gt;");
            break;
        case u'"':
            out += QStringLiteral("&quot;");
            break;
        case u'\'':
            out += QStringLiteral("&#39;");
            break;
        default:
            out += c;
        }
    }
    return out;
}

QString transferAmount(double amount, bool decimals)
{
    // Uses inputText, where the record list and the HTML tables use text() of the same format.
    return AmountFormat(decimals, false, false).inputText(amount);
}

// The device must already be open for writing, and it is left open. The error pointer may be null.
bool write(QIODevice* device, const QByteArray& text, QString* error)
{
    if (!device || !device->isWritable()) {
        if (error)
            *error = QStringLiteral("the device cannot be written");
        return false;
    }
    // A partial write counts as a failure too.
    if (device->write(text) != text.size()) {
        if (error)
            *error = device->errorString();
        return false;
    }
    return true;
}

// QSaveFile collects the data in a temporary file and replaces the target only in commit(), so a
// failure before that leaves an existing file at the path as it was.
bool writeFile(const QString& path, const QByteArray& text, SaveError* error)
{
    QSaveFile file(path);
    QString reason;
    const auto fail = [&](const QString& why) {
        if (error)
            *error = {SaveError::Kind::CannotWrite, why};
        return false;
    };
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    if (!write(&file, text, &reason)) {
        // Makes sure that the incomplete data can no longer be committed.
        file.cancelWriting();
        return fail(reason);
    }
    if (!file.commit())
        return fail(file.errorString());
    // Comes after the commit, when the finished file has its final name in the folder.
    syncFolderOf(path);
    return true;
}

}  // namespace Export
