#pragma once

#include "accounts/amount_format.h"
#include "accounts/date_filter.h"
#include "ledger/model.h"
#include "ledger/record_edits.h"

class RecordIndex;

#include <QHash>

#include <array>

// One row of the accounts list: a type's header, an account, or the separator between
// two type groups.
struct AccountsRow {
    enum class Kind { Header, Account, Separator };

    Kind kind = Kind::Account;
    QString type;  // the account's prefix; "--" for headers and separators
    QString name;
    QString account;  // full name
    bool state = false;
    double amount = 0;  // the account's amount for the filter, or the type total
    std::optional<QString> note1;
    std::optional<double> budget;
    int idx = -1;  // index in Accounts
    QString typeName;  // headers
    QString typeTotal;  // headers: the total in the amount format

    bool isAccount() const { return kind == Kind::Account; }
};

struct AccountsList {
    QList<AccountsRow> rows;
    // Type totals over the rows whose "State" is on: A, L, I, E. Not computed when the
    // list is empty (the window keeps the totals it shows).
    std::optional<std::array<double, 4>> totals;
    std::array<std::optional<double>, 4> typeBudgets;  // of the chosen scope
    std::optional<QString> stateLine;  // "%i 個科目"; kept when not set
};

// Balances of every account for the filter: assets and liabilities at the end of the
// scope, income and expenses within it.
// `index`, when given, is RecordIndex::build(records) kept up to date by the caller.
AccountsList buildAccountsList(const QList<Account>& accounts, const QList<Record>& records, const DateFilter& filter,
                               const AmountFormat& format, const RecordIndex* index = nullptr);

// Makes the amounts and totals of `list` (built by buildAccountsList for `filter`) follow
// the edits: each account's amount changes by what the records that came, went or
// changed add to it.
void followBalanceEdits(AccountsList& list, const QList<RecordEdit>& edits, const DateFilter& filter,
                        const AmountFormat& format);

// Sum of the rows of one type whose "State" is on.
double stateTotal(const QList<AccountsRow>& rows, int type);

// Index in `accounts` of the first account with this full name; -1 when none.
int accountIndex(const QList<Account>& accounts, const QString& fullName);
// Position of the first account row with this full name; -1 when none.
int rowForAccount(const QList<AccountsRow>& rows, const QString& fullName);

QString accountsRowTooltip(const AccountsRow& row);
int accountsRowHeight(const AccountsRow& row);

// Finds rows by full account name, for the length of one rebuild. Records loaded from one
// file share their name texts, so a lookup by the text's storage address usually answers
// before any text is hashed.
class AccountRowLookup final {
public:
    explicit AccountRowLookup(const QList<AccountsRow>& rows);
    int find(const QString& fullName);

private:
    QHash<QString, int> m_byName;
    QHash<const void*, int> m_byStorage;
};
