#pragma once

#include "online/bank_file.h"

#include <QByteArray>
#include <QDate>
#include <QStringList>

#include <optional>

class QIODevice;

// Reading QIF, the exchange format of many bank sites and household programs, into the
// download list.
//
// A file is sections, each opened by a line "!Type:Bank", "!Type:Cash", "!Type:CCard",
// "!Type:Oth A" or "!Type:Oth L" and holding transactions of one account, each ended by
// a line "^". A transaction's lines begin with their field's letter: D date, T (or U)
// amount, P payee, M memo, L category, N number; a split is one S (category), E (memo)
// and $ (amount) each, and makes one record of its own. A category ("Food:Dining",
// optionally "/class") becomes an expense or income account by the amount's sign; a
// category "[Name]" is a transfer to the account Name, and a transfer to the section's own
// account is its opening balance. When both sides of a transfer are in the file, it
// gives one record.
//
// The account of a section is the one named by the "!Account" block before it ("N" its
// name, "T" its type), else `Options::accountName`; a "CCard" or "Oth L" account is a
// liability, any other an asset; blocks between "!Option:AutoSwitch" and
// "!Clear:AutoSwitch" only list the file's accounts. Other sections (categories, classes,
// memorised transactions, investments) are skipped.
//
// Text is UTF-8 (a byte-order mark is dropped), else Big5, else Windows-1252.
namespace QifImport {

struct Options {
    // The name, without type prefix, of the account of sections that no "!Account" block
    // names; "QIF" when empty.
    QString accountName;
    // The ledger's accounts by full name: a transfer names the one of them with its name.
    QStringList knownAccounts;
};

BankFile::Result read(QByteArray bytes, const Options& options = {});
BankFile::Result read(QIODevice* device, const Options& options = {});
BankFile::Result readFile(const QString& path, const Options& options = {});

// The account name of a file's unnamed sections: the file's base name.
QString defaultAccountName(const QString& path);

// A date as QIF files write it: "12/31/2026", "12/31/26", "12/31'26", " 1/ 5'26",
// "2026-12-31", "31.12.2026"; with `dayFirst`, slashes give the day first
// ("31/12/2026"). An invalid date for anything else.
QDate parseDate(QStringView text, bool dayFirst = false);

// An amount: "-1,234.56", "1234", "1.234,56", "$12.00"; nothing for anything else.
std::optional<double> parseAmount(QStringView text);

}  // namespace QifImport
