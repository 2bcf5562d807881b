#include "down_rows.h"

#include "accounts/balances.h"

#include <QSet>

namespace {

// The label a new account keeps as "TypeNote", by typeIndex().
constexpr const char16_t* kTypeLabels[] = {u"資產(A)", u"負債(L)", u"收入(I)", u"支出(E)"};

// A full name with a known type prefix and something after it.
bool isAccountName(const QString& fullName)
{
    return typeIndex(fullName) >= 0 && fullName.size() > 2;
}

bool paysOrReceives(const QString& fullName)
{
    const int type = typeIndex(fullName);
    return (type == 0 || type == 1) && fullName.size() > 2;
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

bool isValidCsvRow(const DownRow& row)
{
    return !row.amountUnreadable && row.problem.isEmpty() && isAccountName(row.account1)
        && (paysOrReceives(row.account2) || row.isOpeningBalance()) && row.account1 != row.account2;
}

void checkCsvRows(QList<DownRow>& rows)
{
    for (DownRow& row : rows) {
        const bool valid = isValidCsvRow(row);
        row.selected = valid;
        row.state = valid ? DownRow::State::Valid : DownRow::State::Error;
    }
}

bool isValidDownloadRow(const DownRow& row)
{
    return row.date.isValid() && !row.amountUnreadable && isAccountName(row.account1) && paysOrReceives(row.account2)
        && row.account1 != row.account2;
}

void checkDownloadRows(QList<DownRow>& rows)
{
    for (DownRow& row : rows) {
        const bool valid = isValidDownloadRow(row);
        row.selected = valid;
        row.state = valid ? DownRow::State::Valid : DownRow::State::Error;
    }
}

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
    // with a known name is that name again, found without hashing the text.
    QSet<const void*> knownStorage;
    const auto known = [&](const QString& name) {
        if (knownStorage.contains(name.constData()))
            return true;
        if (!knownNames.contains(name))
            return false;
        knownStorage.insert(name.constData());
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
        const bool second = row.isOpeningBalance() || typeIndex(row.account2) >= 0 || known(row.account2);
        if (!first || !second)
            continue;
        ensure(row.account1);
        if (row.isOpeningBalance()) {
            for (Account& account : out.accounts) {
                if (account.fullName() == row.account1)
                    account.amount = row.amount;
            }
            out.amountsChanged = true;
        } else {
            ensure(row.account2);
            Record record;
            record.done = Flag::boolean(false);
            record.setDate(row.date);
            record.account1 = row.account1;
            record.account2 = row.account2;
            record.amount = row.amount;
            record.note1 = row.note1;
            record.note2 = row.note2;
            record.color = 0;
            record.payNum = row.payNum;
            out.records.append(std::move(record));
            row.state = DownRow::State::Added;
        }
        row.selected = false;
        ++out.added;
    }
    out.notAdded = int(rows.size()) - out.added;
    return out;
}
