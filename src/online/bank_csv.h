#pragma once

#include "online/down_rows.h"
#include "online/einvoice.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Reading a bank's or a card's CSV file, in whatever layout it comes, into the download
// list. The user says how the file is laid out (its encoding, delimiter, the rows before
// the data and what each column holds) and which accounts its rows go between; every
// line after the skipped ones becomes a row of the list, with the reason when it cannot
// be imported. Nothing here touches the ledger.
namespace BankCsv {

enum class Encoding {
    Utf8,  // with or without a byte-order mark
    Big5,  // Big5 as Windows writes it (code page 950)
};

// What a column holds.
enum class Role {
    Ignore,
    Date,
    Amount,  // signed: a positive amount raises the balance the statement shows
    Withdrawal,  // money out of the account
    Deposit,  // money into the account
    LineItem,
    Remark,
    Invoice,
};

enum class DateFormat {
    YmdSlash,  // yyyy/MM/dd
    YmdDash,  // yyyy-MM-dd
    YmdCompact,  // yyyyMMdd
    RocSlash,  // 民國 yyy/MM/dd
    RocDot,  // 民國 yyy.MM.dd
    MdySlash,  // MM/dd/yyyy
};
inline constexpr DateFormat kDateFormats[] = {DateFormat::YmdSlash, DateFormat::YmdDash, DateFormat::YmdCompact,
                                              DateFormat::RocSlash, DateFormat::RocDot,  DateFormat::MdySlash};

// "contains 全聯 → E-日用品": a row whose line item or remark contains the text goes to
// the account.
struct Rule {
    QString contains;
    QString account;
    bool operator==(const Rule&) const = default;
};

struct Layout {
    // The last skipped line as it reads, by which a file of the same layout is known again;
    // empty when no line is skipped.
    QString header;
    Encoding encoding = Encoding::Utf8;
    QChar delimiter = u',';
    int skipRows = 1;  // lines before the first row of data
    QList<Role> roles;  // by column; a column without a role is ignored
    DateFormat dateFormat = DateFormat::YmdSlash;
    QString account;  // the asset or liability account the file belongs to
    QList<Rule> rules;  // tried in order; the first that matches gives the other account
    QString defaultAccount;  // the other account of a row that no rule matches
    bool operator==(const Layout&) const = default;
};

// Why a file cannot be read at all.
enum class Error {
    None,
    TooLarge,
    NulByte,
    LineTooLong,
    NotUtf8,
    NotBig5,
};

// The file's text as one encoding reads it.
struct Text {
    QString text;
    Error error = Error::None;
    int line = 0;  // the first line with a problem, counting from 1
    explicit operator bool() const { return error == Error::None; }
};

// UTF-8 when the bytes are UTF-8, otherwise Big5 when they read as Big5, otherwise UTF-8.
Encoding guessEncoding(QByteArrayView bytes);
Text decode(QByteArrayView bytes, Encoding encoding);

// The delimiter that splits the first lines into the same number of fields most often:
// a comma, a tab or a semicolon.
QChar guessDelimiter(QStringView text);

// The lines of the text (line feed, carriage return and line feed, or carriage return), each
// split at the delimiter. Fields follow RFC 4180 within a line; a field written ="…", as
// spreadsheets write numbers that must stay text, gives what is between the quotes, and
// spaces around a field are dropped. At most `maxLines` lines when it is not negative.
QList<QStringList> splitLines(QStringView text, QChar delimiter, qsizetype maxLines = -1);

// A date in the format, full-width digits too, a time after it ignored; none for anything else.
std::optional<QDate> parseDate(QStringView text, DateFormat format);
// The format in which the most of the texts are dates (the first of equals); none when
// none is a date in any.
std::optional<DateFormat> guessDateFormat(const QStringList& texts);

// An amount as banks write them: "1,200", "１，２００", "NT$1,200", "$ 1200 元", "1,200-",
// "(1,200)", "－1200". Nothing for a text that is no amount; an empty text is no amount either.
std::optional<double> parseAmount(QStringView text);

// The roles the header's titles suggest (交易日期 is a date, 支出 a withdrawal, 摘要 the line
// item, 餘額 nothing, …), with the date format and delimiter the lines suggest. `lines` are
// the file's first lines, the header among them at `skipRows` − 1.
Layout guessLayout(const QList<QStringList>& lines, int skipRows, QChar delimiter);

// The number of leading lines to skip: up to and including the last line before the first
// line that has a date (in any format) in some field; 0 when the first line has one.
int guessSkipRows(const QList<QStringList>& lines);

// The other account of a row with this line item and remark.
QString otherAccount(const Layout& layout, QStringView lineItem, QStringView remark);

// The row of a scanned e-invoice: its date, its total as the amount, its invoice number,
// the item summary as the line item and the item lines as the remark. The first remembered
// layout with a rule that matches the items gives the other account, with the layout's own
// account as the second; otherwise the row goes from `other` to `account`.
DownRow invoiceRow(const EInvoice& invoice, const QList<Layout>& layouts, const QString& other, const QString& account);

// The record amount that changes the file's account by `change`, as its statement shows it
// (an asset's balance, a liability's debt), for a record between `other` (first) and
// `fileAccount` (second). Nothing when the two accounts' types give no such change.
std::optional<double> recordAmount(const QString& other, const QString& fileAccount, double change);

// An invoice number as it is compared and kept: upper case, without spaces or dashes.
QString normalInvoice(QStringView text);

struct Input {
    QString text;  // the decoded file
    Layout layout;
    const QList<Record>* existing = nullptr;  // the ledger's records, for duplicates
};

struct Rows {
    QList<DownRow> rows;  // checked as checkRows() does
    QList<int> lines;  // the line of each row, counting from 1
};

// Every line after the skipped ones that holds anything becomes a row between the
// layout's other account (first) and its file account (second); a transfer between two
// asset or liability accounts that would get a negative amount has them the other way round.
Rows readRows(const Input& input);

// The checks of the download list, then duplicates: a row with the same two accounts, the
// same amount and line item as a record of the ledger at most three days away, or with the
// invoice number of one, is marked "重複" and not ticked. A row with a problem is "錯誤".
void checkRows(QList<DownRow>& rows, const QList<Record>& existing);

// Whether the file is laid out as the transfer CSV that the ledger exports write (and
// CsvImport reads), in whatever encoding: its first line that starts with a date names two
// accounts after it.
bool isTransferCsv(QByteArrayView bytes);

// Remembered layouts, newest first, as one text for the preferences.
QString layoutsToText(const QList<Layout>& layouts);
QList<Layout> layoutsFromText(const QString& text);
// The layouts with `layout` first, in place of one with the same header; at most `keep`.
QList<Layout> remember(QList<Layout> layouts, const Layout& layout, qsizetype keep = 50);
// A remembered layout whose header is one of the first lines of the file (read in the
// layout's encoding), with the lines to skip that gives.
std::optional<Layout> recognise(const QList<Layout>& layouts, QByteArrayView bytes);

// The line at `index` (from 0) as the header is kept: the fields joined by the delimiter.
QString headerOf(const QList<QStringList>& lines, int index, QChar delimiter);

}  // namespace BankCsv
