#include "bank_file.h"

#include "ledger/keys.h"
#include "online/ofx_import.h"
#include "online/qif_import.h"

#include <QFileInfo>
#include <QSet>
#include <QTime>

#include <cmath>

namespace BankFile {

Result failure(Error error, int line, const QString& detail)
{
    Result result;
    result.error = error;
    result.line = line;
    result.detail = detail;
    return result;
}

DownRow transactionRow(const QString& account, const QString& other, bool transfer, double amount, QDate day)
{
    DownRow row;
    // Noon exists in every time zone on every day; kept in UTC as a ledger file keeps it.
    row.date = QDateTime(day, QTime(12, 0)).toUTC();
    const bool moneyIn = amount > 0;
    if (transfer && other == account) {
        // The opening balance: an asset's as it is, a liability's as the debt it is.
        row.account1 = account;
        row.account2 = kEquityAccount;
        row.amount = account.startsWith(AccountType::Liability) ? -amount : amount;
        return row;
    }
    const QString counterpart = transfer ? other
                                         : (moneyIn ? AccountType::Income : AccountType::Expense)
                                               + (other.isEmpty() ? kNoCategory : other);
    // A record's first account is where the money goes, unless it comes from an income:
    // only money in by a transfer names the statement's own account first.
    const bool ownFirst = moneyIn && transfer;
    row.account1 = ownFirst ? account : counterpart;
    row.account2 = ownFirst ? counterpart : account;
    row.amount = std::abs(amount);
    return row;
}

void checkRows(QList<DownRow>& rows, const QList<Record>& ledgerRecords)
{
    checkCsvRows(rows);
    QSet<QString> kept;
    for (const Record& record : ledgerRecords) {
        const auto id = record.extra.constFind(Key::FitId);
        if (id != record.extra.cend())
            kept.insert(id->toString());
    }
    for (DownRow& row : rows) {
        if (row.fitId.isEmpty() || row.state == DownRow::State::Error)
            continue;
        if (kept.contains(row.fitId)) {
            row.state = DownRow::State::Duplicate;
            row.selected = false;
        } else {
            kept.insert(row.fitId);
        }
    }
}

Format formatOf(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == u"qif")
        return Format::Qif;
    if (suffix == u"ofx" || suffix == u"qfx")
        return Format::Ofx;
    return Format::Csv;
}

Result readFile(const QString& path, const QList<Account>& accounts, const QList<Record>& records)
{
    Result result;
    switch (formatOf(path)) {
    case Format::Csv:
        return failure(Error::NotQif, 0, QStringLiteral("a CSV file is read by the CSV import"));
    case Format::Qif: {
        QifImport::Options options;
        for (const Account& account : accounts)
            options.knownAccounts.append(account.fullName());
        options.accountName = QifImport::defaultAccountName(path);
        result = QifImport::readFile(path, options);
        break;
    }
    case Format::Ofx:
        result = OfxImport::readFile(path);
        break;
    }
    if (result)
        checkRows(result.rows, records);
    return result;
}

}  // namespace BankFile
