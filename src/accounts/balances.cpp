/*
 * Turns accounts and records into the rows of the accounts list, grouped by type, with balances,
 * budgets and type totals for a date filter. buildAccountsList lays out the rows first, then maps
 * the record index's account names to row positions, sums the records into the rows and totals the
 * types last. followBalanceEdits sends edits through the same per-record rule, so it needs the
 * filter the list was built with. Row positions must not shift once an AccountRowLookup has been
 * made from them.
 */
#include "balances.h"

#include "ledger/RecordIndex.h"
#include "ledger/parts.h"

#include <algorithm>
#include <vector>

AccountRowLookup::AccountRowLookup(const QList<AccountsRow>& rows)
{
    for (int i = 0; i < rows.size(); ++i) {
        // When two rows share a full name, the first keeps it, as in rowForAccount.
        if (rows.at(i).isAccount() && !m_byName.contains(rows.at(i).account))
            m_byName.insert(rows.at(i).account, i);
    }
}

// Misses are stored too, as -1, so a name without a row is not hashed again for the same storage.
// The address does not keep the text alive, so the strings passed in must outlive the lookup's
// use.
int AccountRowLookup::find(const QString& fullName)
{
    const void* storage = fullName.constData();
    const auto hit = m_byStorage.constFind(storage);
    if (hit != m_byStorage.cend())
        return *hit;
    // Records do not change during a rebuild, so an address keeps naming the same text.
    const int row = m_byName.value(fullName, -1);
    m_byStorage.insert(storage, row);
    return row;
}

namespace {

constexpr int A = 0, L = 1, I = 2, E = 3;

// Returns the first match as a pointer into the scope's own budget list, or null without a scope,
// a budget or a match.
const BudgetEntry* findBudget(const DateScope* scope, const QString& name)
{
    if (!scope || !scope->budget)
        return nullptr;
    for (const BudgetEntry& entry : *scope->budget) {
        if (entry.account == name)
            return &entry;
    }
    return nullptr;
}

// How a record changes the balances of its two accounts: `add(row, amount)`.
template <typename Add>
void applyBalancePart(Add&& add, int row1, int row2, int p1, int p2, double x)
{
    if (p2 == A) {
        switch (p1) {
        case A:
            add(row1, x);
            add(row2, -x);
            break;
        case L:
            add(row1, -x);
            add(row2, -x);
            break;
        case I:
            add(row2, x);
            break;
        case E:
            add(row2, -x);
            break;
        default:
            break;
        }
    } else if (p2 == L) {
        switch (p1) {
        case A:
            add(row1, x);
            add(row2, x);
            break;
        case L:
            add(row1, x);
            add(row2, -x);
            break;
        case I:
            add(row2, -x);
            break;
        case E:
            add(row2, x);
            break;
        default:
            break;
        }
    }
}

// What a record adds to the balances of its accounts (rows `row1` and `row2`, -1 when
// not listed) for the filter.
template <typename Add>
void addRecordToBalances(Add&& add, int row1, int row2, int p1, int p2, int day, double amount,
                         const DateFilter& filter)
{
    const bool countsForPeriod = filter.shows(day) && (p1 == I || p1 == E);
    // There is no lower date bound, so balances carry everything before the scope. With a scope of
    // days 90 to 110 and today 100, a record of day 80 counts for an asset but not for income. One
    // of day 105 counts for the asset only when the filter is set to future.
    const bool countsForBalance = (!filter.hasScope() || day <= filter.last())
                               && (day <= filter.today() || filter.future()) && (p2 == A || p2 == L) && p1 >= 0;
    if (countsForPeriod)
        add(row1, amount);
    if (countsForBalance)
        applyBalancePart(add, row1, row2, p1, p2, amount);
}

// Adds to the rows' amounts, for rows that are listed.
struct AddToRows {
    QList<AccountsRow>& rows;
    void operator()(int row, double amount) const
    {
        // Names without a listed row, such as those of hidden accounts, arrive as -1 and are
        // dropped.
        if (row >= 0)
            rows[row].amount += amount;
    }
};

// Large ledgers are summed in parts (see Parts); smaller ones in one pass, in the
// records' order.
void sumBalances(QList<AccountsRow>& rows, const std::vector<RecordKey>& keys, const std::vector<int>& rowOf,
                 const DateFilter& filter)
{
    // Both the single pass and the parts use this walk, so they apply the same rule and differ
    // only in where `add` puts the amounts.
    const auto walk = [&](auto&& add, size_t from, size_t to) {
        for (size_t i = from; i < to; ++i) {
            const RecordKey& record = keys[i];
            addRecordToBalances(add, rowOf[size_t(record.account1)], rowOf[size_t(record.account2)], record.type1,
                                record.type2, record.day, record.amount, filter);
        }
    };
    const unsigned parts = Parts::partsFor(keys.size());
    if (parts < 2) {
        walk(AddToRows{rows}, 0, keys.size());
        return;
    }
    // Each part sums into its own amounts; the parts are added in their order.
    std::vector<std::vector<double>> sums(parts, std::vector<double>(size_t(rows.size())));
    // A part writes to its own vector alone, so parts need no locking among themselves; rowOf,
    // keys and filter are just read.
    const auto walkPart = [&](unsigned part) {
        std::vector<double>& mine = sums[part];
        const auto add = [&mine](int row, double amount) {
            if (row >= 0)
                mine[size_t(row)] += amount;
        };
        walk(add, Parts::partStart(keys.size(), part, parts), Parts::partStart(keys.size(), part + 1, parts));
    };
    Parts::runParts(parts, walkPart);
    // The sums go on top of the initial amounts already in the rows. Floating-point addition
    // depends on order, so a fixed order keeps the result repeatable for a given number of parts.
    for (const std::vector<double>& part : sums) {
        for (qsizetype row = 0; row < rows.size(); ++row)
            rows[row].amount += part[size_t(row)];
    }
}

// The type totals over the rows whose "State" is on, into the headers and the list.
void totalTypes(AccountsList& result, const AmountFormat& format)
{
    std::array<double, 4> totals{};
    for (const AccountsRow& row : result.rows) {
        if (row.isAccount() && row.state) {
            if (const int t = typeIndex(row.type); t >= 0)
                totals[t] += row.amount;
        }
    }
    // Header amounts are overwritten, not added to, so this can run again after each batch of
    // edits.
    for (AccountsRow& row : result.rows) {
        if (row.kind == AccountsRow::Kind::Header) {
            // Headers take their typeName from kTypeNames, which is what keeps t within totals.
            const int t = int(std::find(kTypeNames.cbegin(), kTypeNames.cend(), row.typeName) - kTypeNames.cbegin());
            row.amount = totals[t];
            row.typeTotal = format.text(totals[t]);
        }
    }
    result.totals = totals;
}

}  // namespace

AccountsList buildAccountsList(const QList<Account>& accounts, const QList<Record>& records, const DateFilter& filter,
                               const AmountFormat& format, const RecordIndex* index)
{
    AccountsList result;
    if (accounts.isEmpty()) {
        // Assigning sets the optional, so the line on screen is replaced instead of kept; totals
        // stay unset.
        result.stateLine = QString();
        return result;
    }
    const DateScope* scope = filter.scope();
    for (int t = 0; t < 4; ++t) {
        if (const BudgetEntry* entry = findBudget(scope, QString::fromUtf16(kTypeNames[t])))
            result.typeBudgets[t] = entry->amount;
    }

    QList<AccountsRow>& rows = result.rows;
    for (int t = 0; t < 4; ++t) {
        const QString prefix = QString::fromUtf16(kTypePrefixes[t]);
        // The header goes in here once the group is known to have rows. With groupStart 0 and two
        // accounts, the header ends at 0, the accounts at 1 and 2 and the separator at 3.
        const qsizetype groupStart = rows.size();
        for (int k = 0; k < accounts.size(); ++k) {
            const Account& account = accounts.at(k);
            if (account.type != prefix || account.hide.isOn())
                continue;
            AccountsRow row;
            row.state = account.state.isOn();
            row.type = account.type;
            row.name = account.name;
            row.account = account.fullName();
            // The opening balance is the start value; sumBalances adds the records to it.
            row.amount = account.initialAmount();
            row.note1 = account.note1;
            if (const BudgetEntry* entry = findBudget(scope, row.account))
                row.budget = entry->amount;
            row.idx = k;
            rows.append(row);
        }
        if (rows.size() == groupStart)
            continue;
        AccountsRow header;
        header.kind = AccountsRow::Kind::Header;
        header.type = QStringLiteral("--");
        header.typeName = QString::fromUtf16(kTypeNames[t]);
        header.typeTotal = QStringLiteral("0");
        if (const BudgetEntry* entry = findBudget(scope, header.typeName))
            header.budget = entry->amount;
        rows.insert(groupStart, header);
        AccountsRow separator;
        separator.kind = AccountsRow::Kind::Separator;
        separator.type = QStringLiteral("--");
        rows.append(separator);
    }
    // With every account hidden, both totals and stateLine stay unset.
    if (rows.isEmpty())
        return result;
    rows.removeLast();  // no separator after the last group

    // `keys` refers either to the caller's index or to `built`, so `built` must live as long as
    // `keys` is used.
    const RecordIndex built = index ? RecordIndex() : RecordIndex::build(records, false);
    const RecordIndex& keys = index ? *index : built;
    // The list's row of every account name the records use.
    AccountRowLookup lookup(rows);
    // Each distinct name is resolved once, so the pass over the records needs array access only.
    // This has to follow the header insertions, which shift rows.
    std::vector<int> rowOf(size_t(keys.accounts().size()));
    for (size_t id = 0; id < rowOf.size(); ++id)
        rowOf[id] = lookup.find(keys.accounts().at(qsizetype(id)));
    sumBalances(rows, keys.keys(), rowOf, filter);
    totalTypes(result, format);
    // Hidden accounts are included in this count.
    result.stateLine = QStringLiteral("%1 個科目").arg(accounts.size());
    return result;
}

void followBalanceEdits(AccountsList& list, const QList<RecordEdit>& edits, const DateFilter& filter,
                        const AmountFormat& format)
{
    if (list.rows.isEmpty())
        return;
    AccountRowLookup lookup(list.rows);
    const auto add = [&](const Record& r, double sign) {
        // A non-finite amount counts as 0; adding infinity and later subtracting it would leave
        // the balance as NaN.
        const double amount = std::isfinite(r.amount) ? r.amount : 0;
        addRecordToBalances(AddToRows{list.rows}, lookup.find(r.account1), lookup.find(r.account2),
                            typeIndex(r.account1), typeIndex(r.account2), r.day(), sign * amount, filter);
    };
    // A changed record is taken out as it was and put in as it is. Going from 100 to 130 applies
    // -100 and then +130, a net 30, and a new account or day is handled the same way.
    for (const RecordEdit& edit : edits) {
        if (edit.kind != RecordEdit::Kind::Inserted)
            add(edit.before, -1);
        if (edit.kind != RecordEdit::Kind::Removed)
            add(edit.after, 1);
    }
    totalTypes(list, format);
}

// Uses the same row test as totalTypes, so on an up-to-date list it agrees with the totals there.
double stateTotal(const QList<AccountsRow>& rows, int type)
{
    double sum = 0;
    for (const AccountsRow& row : rows) {
        if (row.isAccount() && row.state && typeIndex(row.type) == type)
            sum += row.amount;
    }
    return sum;
}

int accountIndex(const QList<Account>& accounts, const QString& fullName)
{
    for (int i = 0; i < accounts.size(); ++i) {
        const Account& a = accounts.at(i);
        // Compares prefix and name in place without building a joined string; the length test
        // rejects most mismatches cheaply.
        if (a.type.size() + a.name.size() == fullName.size() && fullName.startsWith(a.type)
            && QStringView(fullName).mid(a.type.size()) == a.name)
            return i;
    }
    return -1;
}

// The result is a position among the rows, headers and separators included, unlike
// AccountsRow::idx. Hidden accounts give -1.
int rowForAccount(const QList<AccountsRow>& rows, const QString& fullName)
{
    for (int i = 0; i < rows.size(); ++i) {
        if (rows.at(i).isAccount() && rows.at(i).account == fullName)
            return i;
    }
    return -1;
}

QString accountsRowTooltip(const AccountsRow& row)
{
    const QString budget = row.budget ? QString::number(*row.budget, 'g', 15) : QString();
    // The two-argument arg fills both places in one pass, so a "%1" inside the note stays as text.
    if (row.budget && row.note1)
        return QStringLiteral("預算: %1\n%2").arg(budget, *row.note1);
    if (row.budget)
        return QStringLiteral("預算: %1").arg(budget);
    if (row.note1)
        return *row.note1;
    return {};
}

int accountsRowHeight(const AccountsRow& row)
{
    switch (row.kind) {
    case AccountsRow::Kind::Header:
        return row.budget ? 36 : 26;
    case AccountsRow::Kind::Separator:
        return 5;
    case AccountsRow::Kind::Account:
        break;
    }
    // A budget makes the row taller: 15 becomes 26 here, and 26 becomes 36 for a header.
    return row.budget ? 26 : 15;
}
