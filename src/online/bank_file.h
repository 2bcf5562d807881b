#pragma once

#include "online/down_rows.h"

#include <QList>
#include <QString>
#include <QStringList>

class QIODevice;

// What the readers of bank and card statements (QIF, OFX and QFX) share: their result,
// their errors, and how a statement's transaction becomes a row of the download list.
//
// A transaction belongs to the statement's own account, an asset ("A-") or, for a credit
// card, a liability ("L-"); its amount is signed as the statement shows it, negative for
// money out of that account (a withdrawal, a card purchase). A category becomes an income
// ("I-") account for money in and an expense ("E-") account for money out; a transfer
// names the other asset or liability account.
namespace BankFile {

enum class Error {
    None,
    CannotOpen,
    TooLarge,  // more than kMaxFileSize bytes
    NotQif,  // no "!Type:" line before the first transaction, or binary data
    NotOfx,  // no OFX header and <OFX> element, or binary data
    BadDate,  // a transaction's date is missing or can not be read
    BadAmount,  // a transaction's amount is missing or can not be read
    Incomplete,  // the file ends inside a transaction or before its end
    Malformed,  // a transaction stands where no statement holds it
    Refused,  // the statement itself reports an error of the bank's server
};

inline constexpr qint64 kMaxFileSize = qint64(64) * 1024 * 1024;

struct Result {
    QList<DownRow> rows;  // checked as checkCsvRows() does, repeats marked
    Error error = Error::None;
    int line = 0;  // where the problem is, counting from 1; 0 when no line applies
    QString detail;  // in English, for a log

    explicit operator bool() const { return error == Error::None; }
};

Result failure(Error error, int line, const QString& detail);

// The category of a transaction that names none.
inline const QString kNoCategory = QStringLiteral("未分類");

// The row of one transaction of `account` (a full "A-" or "L-" name). `other` is a full
// account name for a transfer, else a category without prefix ("" for none). A transfer
// to the account itself is the account's opening balance.
DownRow transactionRow(const QString& account, const QString& other, bool transfer, double amount, QDate day);

// Checks rows read from a bank file as CSV rows are checked, then marks "重複", unticked,
// every row that carries a bank's transaction id already kept by a record of the ledger or
// by an earlier row of the same file.
void checkRows(QList<DownRow>& rows, const QList<Record>& ledgerRecords);

// The kinds of file the download page imports, told by the file name's extension.
enum class Format { Csv, Qif, Ofx };
Format formatOf(const QString& path);

// Reads a QIF, OFX or QFX file (by its extension) into checked rows: the entry point of
// the download page and of the command line. `accounts` and `records` are the ledger's:
// a transfer finds its account among them, and a transaction the ledger already holds
// is marked "重複". A CSV path is refused as NotQif; CsvImport reads those.
Result readFile(const QString& path, const QList<Account>& accounts, const QList<Record>& records);

}  // namespace BankFile
