/*
 * Decides which downloaded or imported rows can go into the ledger, then turns the ticked ones
 * into new records and accounts. The CSV and web download checks share one chain of tests and
 * differ only in whether a date is required and whether an opening balance is accepted; the
 * verdict is written into the row's reason, tick and state. addDownRows() relies on that state, so
 * rows should be checked first. Its result holds the whole account list, with additions, but only
 * the new records.
 */
#include "down_rows.h"

#include "accounts/balances.h"
#include "ledger/keys.h"

#include <QSet>

#include <array>

namespace {

// The label a new account keeps as "TypeNote", by typeIndex().
constexpr const char16_t* kTypeLabels[] = {u"資產(A)", u"負債(L)", u"收入(I)", u"支出(E)"};

bool paysOrReceives(const QString& fullName)
{
    const int type = typeIndex(fullName);
    return (type == 0 || type == 1) && fullName.size() > 2;
}

// The first check the row fails; `equity` lets "Equity" be the second account.
QString problemOf(const DownRow& row, bool needsDate, bool equity)
{
    if (!row.problem.isEmpty())
        return row.problem;
    if (needsDate && !row.date.isValid())
        return QStringLiteral("沒有日期");
    // CsvImport stores 0.0 for an amount it can not read, so the flag has to be tested, not the
    // value.
    if (row.amountUnreadable)
        return QStringLiteral("金額不是數字");
    const auto accountProblem = [](const QString& name, const QString& which) -> QString {
        if (name.isEmpty())
            return QStringLiteral("沒有%1").arg(which);
        if (typeIndex(name) < 0)
            return QStringLiteral("%1「%2」沒有類別（A-、L-、I-、E-）").arg(which, name);
        if (name.size() <= 2)
            return QStringLiteral("%1「%2」沒有名稱").arg(which, name);
        return {};
    };
    const QString first = accountProblem(row.account1, QStringLiteral("科目1"));
    if (!first.isEmpty())
        return first;
    if (!(equity && row.isOpeningBalance())) {
        const QString second = accountProblem(row.account2, QStringLiteral("科目2"));
        if (!second.isEmpty())
            return second;
        // The first account may have any of the four types, the second only type 0 or 1: "E-餐費" as
        // second account has a type and a name, but stops here.
        if (!paysOrReceives(row.account2))
            return QStringLiteral("科目2「%1」不是資產或負債科目").arg(row.account2);
    }
    if (row.account1 == row.account2)
        return QStringLiteral("科目1與科目2相同");
    return {};
}

// Overwrites the tick and the state whatever they were, so a mark such as Duplicate has to be set
// after this has run, or it is lost.
void check(DownRow& row, QString (*problem)(const DownRow&))
{
    row.reason = problem(row);
    const bool valid = row.reason.isEmpty();
    row.selected = valid;
    row.state = valid ? DownRow::State::Valid : DownRow::State::Error;
}

void check(QList<DownRow>& rows, QString (*problem)(const DownRow&))
{
    for (DownRow& row : rows)
        check(row, problem);
}

}  // namespace

QString stateText(DownRow::State state)
{
    switch (state) {
    case DownRow::State::Valid:
        break;
    case DownRow::State::Error:
        return QStringLiteral("錯誤");
    case DownRow::State::Added:
        return QStringLiteral("已加入");
    case DownRow::State::Duplicate:
        return QStringLiteral("重複");
    }
    return {};
}

QString csvRowProblem(const DownRow& row)
{
    // No date is asked for, as CsvImport::read() makes no row from a line without a valid date.
    // Its RowChecks reuses the reason found for a pair of accounts when the amount is readable and
    // no problem is set, so a test added here on another field would be missed there.
    return problemOf(row, false, true);
}

bool isValidCsvRow(const DownRow& row)
{
    return csvRowProblem(row).isEmpty();
}

void checkCsvRows(QList<DownRow>& rows)
{
    check(rows, &csvRowProblem);
}

void checkCsvRow(DownRow& row)
{
    check(row, &csvRowProblem);
}

QString downloadRowProblem(const DownRow& row)
{
    // "Equity" is no account of the web service.
    return problemOf(row, true, false);
}

bool isValidDownloadRow(const DownRow& row)
{
    return downloadRowProblem(row).isEmpty();
}

void checkDownloadRows(QList<DownRow>& rows)
{
    check(rows, &downloadRowProblem);
}

// Ticks rows in every state. addDownRows() passes over Error rows itself, but adds a ticked
// Duplicate like a Valid one.
void selectAllRows(QList<DownRow>& rows, bool selected)
{
    for (DownRow& row : rows)
        row.selected = selected;
}

DownAddition addDownRows(const QList<Account>& accounts, QList<DownRow>& rows)
{
    DownAddition out;
    out.accounts = accounts;
    QSet<QString> knownNames;
    for (const Account& account : accounts)
        knownNames.insert(account.fullName());
    // Rows read from one file share the storage of their repeated names: an address seen
    // with a known name is that name again, found without hashing the text. A few dozen
    // addresses are remembered, one to a slot.
    std::array<const void*, 64> knownStorage{};
    // Two addresses that share a slot just replace each other, at the cost of a set lookup. This
    // needs the rows' names to stay unchanged during the loop, so that no address comes to hold
    // another text.
    const auto known = [&](const QString& name) {
        const void* storage = name.constData();
        const void*& slot = knownStorage[(quintptr(storage) / 16) % knownStorage.size()];
        if (slot == storage)
            return true;
        if (!knownNames.contains(name))
            return false;
        slot = storage;
        return true;
    };
    out.records.reserve(rows.size());

    // A missing account goes after the last one of its type. Without a type prefix there
    // is no label to give it, and the row is left alone.
    const auto ensure = [&](const QString& fullName) {
        if (known(fullName))
            return true;
        const int type = typeIndex(fullName);
        if (type < 0)
            return false;
        Account account;
        account.type = fullName.left(2);
        account.name = fullName.mid(2);
        account.typeNote = QString::fromUtf16(kTypeLabels[type]);
        account.state = Flag::boolean(true);
        account.amount = 0.0;
        // With accounts of types A-, A-, L-, E-, a new "A-" account goes in at index 2; a new "I-"
        // one finds no match and goes to the end, index 4.
        qsizetype at = out.accounts.size();
        for (qsizetype i = out.accounts.size() - 1; i >= 0; --i) {
            if (out.accounts.at(i).type == account.type) {
                at = i + 1;
                break;
            }
        }
        out.accounts.insert(at, std::move(account));
        knownNames.insert(fullName);
        out.accountsChanged = true;
        return true;
    };

    for (DownRow& row : rows) {
        if (row.state == DownRow::State::Error || !row.selected)
            continue;
        // Both accounts are known to be creatable before either is created.
        const bool first = typeIndex(row.account1) >= 0 || known(row.account1);
        // A name without a type prefix still passes when the ledger already has it, since nothing
        // has to be created.
        const bool second = row.isOpeningBalance() || typeIndex(row.account2) >= 0 || known(row.account2);
        if (!first || !second)
            continue;
        ensure(row.account1);
        if (row.isOpeningBalance()) {
            // An opening balance makes no record: it replaces the account's amount, so the last of
            // several such rows for one account wins. The account was ensured above, so a new one
            // is found here too.
            for (Account& account : out.accounts) {
                if (account.fullName() == row.account1)
                    account.amount = row.amount;
            }
            out.amountsChanged = true;
        } else {
            ensure(row.account2);
            Record& record = out.records.emplaceBack();
            record.done = Flag::boolean(false);
            record.setDate(row.date);
            record.account1 = row.account1;
            record.account2 = row.account2;
            record.amount = row.amount;
            record.note1 = row.note1;
            record.note2 = row.note2;
            record.color = 0;
            record.payNum = row.payNum;
            record.photo = row.photo;
            // The bank's transaction id stays with the record, which is what lets a later import
            // of the same transaction be marked as a repeat.
            if (!row.fitId.isEmpty())
                record.extra.insert(Key::FitId, row.fitId);
            row.state = DownRow::State::Added;
        }
        // Unticked so that a second call with the same rows does not add them again.
        row.selected = false;
        ++out.added;
    }
    // Counts unticked and Error rows as well as those whose accounts could not be created: of 10
    // rows with 2 errors and 1 unticked, 7 are added and 3 are not.
    out.notAdded = int(rows.size()) - out.added;
    return out;
}
