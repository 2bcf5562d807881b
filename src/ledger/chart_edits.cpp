/*
 * Edits the chart of accounts in place and carries each change into the data that depends on it.
 * Records and budget entries refer to an account by its full name, not by an index, so deleting or
 * renaming one means searching both arrays for that text. Adding touches the chart alone, but it
 * reorders the array, so indexes taken earlier may no longer fit.
 */
#include "chart_edits.h"

#include <QSet>

QString firstFreeName(const QString& prefix, const QStringList& taken)
{
    const QSet<QString> used(taken.cbegin(), taken.cend());
    // Gaps are filled: with 1 and 3 taken, the result ends in 2.
    for (int i = 1;; ++i) {
        const QString name = prefix + QString::number(i);
        if (!used.contains(name))
            return name;
    }
}

int addAccount(QList<Account>& accounts, int typePosition)
{
    QList<Account> grouped;
    grouped.reserve(accounts.size() + 1);
    int added = -1;
    static const char16_t* const kLabels[] = {u"資產(A)", u"負債(L)", u"收入(I)", u"支出(E)"};
    for (int t = 0; t < 4; ++t) {
        const QString prefix = QString::fromUtf16(kTypePrefixes[t]);
        for (const Account& account : std::as_const(accounts)) {
            if (account.type == prefix)
                grouped.append(account);
        }
        // `typePosition` counts from 1 and `t` from 0. With two A accounts and one L account,
        // position 2 puts the new one at index 3.
        if (typePosition == t + 1) {
            const QString label = QString::fromUtf16(kLabels[t]);
            // The new name must not repeat a full name of any account of the type.
            QStringList taken;
            for (const Account& account : std::as_const(accounts)) {
                if (account.type == prefix)
                    taken.append(account.name);
            }
            Account account;
            account.type = prefix;
            account.typeNote = label;
            account.name = firstFreeName(QStringLiteral("新科目"), taken);
            account.state = Flag::boolean(true);
            account.amount = 0.0;
            added = int(grouped.size());
            grouped.append(account);
        }
    }
    // Accounts of a type the program does not know stay in the file, after the others.
    for (const Account& account : std::as_const(accounts)) {
        // Together with the loop above this must cover every account, since one matched by neither
        // would be lost when `grouped` replaces the chart.
        if (typeIndex(account.type) < 0)
            grouped.append(account);
    }
    accounts = std::move(grouped);
    return added;
}

void deleteAccount(QList<Account>& accounts, QList<Record>& records, QList<DateScope>& scopes, int index)
{
    // Copied while the account still exists; `index` must be valid.
    const QString name = accounts.at(index).fullName();
    records.removeIf([&name](const Record& r) { return r.account1 == name || r.account2 == name; });
    for (DateScope& scope : scopes) {
        if (scope.budget)
            scope.budget->removeIf([&name](const BudgetEntry& e) { return e.account == name; });
    }
    accounts.removeAt(index);
}

std::optional<QString> renameAccount(QList<Account>& accounts, QList<Record>& records, QList<DateScope>& scopes,
                                     int index, const QString& name)
{
    // An empty text still counts as a refusal, one without a message; only nullopt means success.
    if (name.isEmpty())
        return QString();
    Account& account = accounts[index];
    // Names need to differ only within one type, and the account itself is skipped.
    for (int i = 0; i < accounts.size(); ++i) {
        if (i != index && accounts.at(i).type == account.type && accounts.at(i).name == name)
            return QStringLiteral("已經有同名的科目了，無法變更!");
    }
    const QString old = account.fullName();
    const QString renamed = account.type + name;
    for (Record& record : records) {
        if (record.account1 == old)
            record.account1 = renamed;
        else if (record.account2 == old)
            record.account2 = renamed;
    }
    for (DateScope& scope : scopes) {
        if (!scope.budget)
            continue;
        for (BudgetEntry& entry : *scope.budget) {
            if (entry.account == old)
                entry.account = renamed;
        }
    }
    account.name = name;
    return std::nullopt;
}
