/*
 * Works out what deleting records by date removes and how the initial amounts must change to make
 * up for it. planDeleteByDate goes through the records once, asks deletesDay about each, and adds
 * the amounts of those before the first date to a working copy of the initial amounts. It changes
 * neither records nor accounts: the result is a plan, which initialAmountsAfter turns into a full
 * list of amounts.
 */
#include "delete_by_date.h"

#include "accounts/balances.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int A = 0, L = 1, I = 2, E = 3;

// What a record of amount a adds to the initial amounts of its two accounts when it is
// folded: the same as it adds to their balances.
std::pair<double, double> foldedAmounts(int type1, int type2, double a)
{
    // The second account decides the branch. For a=100, asset and asset give +100 and -100, while
    // a liability with an asset gives -100 to both. Income and expense have no initial amount, so
    // their side is 0.
    if (type2 == A) {
        switch (type1) {
        case A:
            return {a, -a};
        case L:
            return {-a, -a};
        case I:
            return {0, a};
        case E:
            return {0, -a};
        default:
            break;
        }
    } else if (type2 == L) {
        switch (type1) {
        case A:
            return {a, a};
        case L:
            return {a, -a};
        case I:
            return {0, -a};
        case E:
            return {0, a};
        default:
            break;
        }
    }
    return {0, 0};
}

}  // namespace

bool deletesDay(DeleteChoice choice, int first, int second, int day)
{
    switch (choice) {
    case DeleteChoice::Before:
        return day < first;
    case DeleteChoice::After:
        return day > first;
    case DeleteChoice::On:
        return day == first;
    case DeleteChoice::Inside:
        // Both ends belong to the range, and Outside is its exact complement while first is not
        // after second.
        return first <= day && day <= second;
    case DeleteChoice::Outside:
        return day < first || day > second;
    }
    return false;
}

bool isReversedRange(DeleteChoice choice, int first, int second)
{
    return (choice == DeleteChoice::Inside || choice == DeleteChoice::Outside) && first > second;
}

DeleteByDatePlan planDeleteByDate(const DeleteByDateInput& in)
{
    DeleteByDatePlan plan;
    // A working copy of the initial amounts, one per account; a name that two accounts
    // share is the first one's.
    std::vector<double> amounts;
    amounts.reserve(size_t(in.accounts.size()));
    for (const Account& account : in.accounts)
        amounts.push_back(account.initialAmount());
    QHash<QString, int> accountOf;
    // Runs backwards because insert replaces an earlier entry, which leaves the lowest position
    // for a shared name.
    for (int k = int(in.accounts.size()) - 1; k >= 0; --k)
        accountOf.insert(in.accounts.at(k).fullName(), k);
    const bool folds = in.choice != DeleteChoice::After;
    for (int i = 0; i < in.records.size(); ++i) {
        const Record& record = in.records.at(i);
        const int day = record.day();
        if (!deletesDay(in.choice, in.first, in.second, day))
            continue;
        plan.deleted.append(i);
        plan.lockedDeleted = plan.lockedDeleted || record.lock.isOn();
        // On and Inside never delete a day before the first date, so in practice only Before and
        // Outside fold. Outside also deletes days after the second date, and those are not folded.
        if (!folds || day >= in.first)
            continue;
        const int type1 = typeIndex(record.account1);
        const int type2 = typeIndex(record.account2);
        if ((type2 != A && type2 != L) || type1 < 0)
            continue;  // it counts for no balance
        // An amount that is no number counts as 0, as it does in the balances.
        const double a = std::isfinite(record.amount) ? record.amount : 0;
        const auto [to1, to2] = foldedAmounts(type1, type2, a);
        ++plan.folded;
        plan.lastFoldedDay = std::max(plan.lastFoldedDay, day);
        // Both sides are applied separately, so a name missing from the chart does not stop the
        // other account from getting its share.
        if (const int k = accountOf.value(record.account1, -1); k >= 0 && (type1 == A || type1 == L))
            amounts[size_t(k)] += to1;
        if (const int k = accountOf.value(record.account2, -1); k >= 0)
            amounts[size_t(k)] += to2;
    }
    for (int k = 0; k < in.accounts.size(); ++k) {
        // Accounts whose folded amounts cancel out, such as +100 and -100, are left out of the
        // plan.
        if (amounts[size_t(k)] != in.accounts.at(k).initialAmount())
            plan.amounts.append({k, amounts[size_t(k)]});
    }
    return plan;
}

QList<double> initialAmountsAfter(const QList<Account>& accounts, const DeleteByDatePlan& plan)
{
    QList<double> amounts;
    amounts.reserve(accounts.size());
    for (const Account& account : accounts)
        amounts.append(account.initialAmount());
    // The plan holds new totals, not differences, and its positions are used unchecked, so it must
    // come from this same account list.
    for (const auto& [k, amount] : plan.amounts)
        amounts[k] = amount;
    return amounts;
}
