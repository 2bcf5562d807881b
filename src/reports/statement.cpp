/*
 * Lays out the statement's rows first, then makes one pass over the record index and adds amounts
 * to the rows whose days accept them. A filter with a scope gives day rows; without one there is a
 * row for all dates and one per date scope. Accounts are reduced beforehand to two role bits per
 * index id, so the pass compares no names. Gains are worked out after the pass, and so is the
 * total, because the lookup by day needs a date in every row it searches.
 */
#include "statement.h"

#include "ledger/RecordIndex.h"
#include "reports/note_search.h"

#include <QHash>

#include <algorithm>
#include <vector>

namespace {

// Indexed by weekdayOf, so Sunday has to come first.
constexpr char16_t kWeekdays[7] = {u'日', u'一', u'二', u'三', u'四', u'五', u'六'};

// Packs a date into a number that sorts as the calendar does: 5 March 2024 becomes 20240305. The
// numbers have gaps (20240131 is followed by 20240201), so the next day must come from QDate, not
// from adding 1.
int dayNumberOfDate(const QDate& date)
{
    return date.year() * 10000 + date.month() * 100 + date.day();
}

// Which accounts count under "總收入" and "總支出": the accounts list's income and expense
// rows, each with its account's current "State".
QHash<QString, bool> countedAccounts(const QList<AccountsRow>& rows, const QList<Account>& accounts)
{
    QHash<QString, bool> counted;
    for (const AccountsRow& row : rows) {
        if (!row.isAccount() || (row.type != AccountType::Income && row.type != AccountType::Expense))
            continue;
        // If the row's position does not fit the account list, the state kept in the row itself
        // decides.
        const bool state = row.idx >= 0 && row.idx < accounts.size() ? accounts.at(row.idx).state.isOn() : row.state;
        counted.insert(row.type + row.name, state);
    }
    return counted;
}

// Per account id of the index: whether a record with it as "Account1" is income (bit 0)
// or an expense (bit 1).
std::vector<quint8> accountRoles(const RecordIndex& index, const QHash<QString, bool>& counted, const QString& income,
                                 const QString& expend)
{
    const QStringList& names = index.accounts();
    std::vector<quint8> roles(size_t(names.size()), 0);
    for (qsizetype id = 0; id < names.size(); ++id) {
        const QString& a = names.at(id);
        const QStringView p = QStringView(a).left(2);
        // With no name chosen, an account needs its type prefix and a State that is on; one
        // without a row is absent from the hash and reads as false. A chosen name counts by
        // equality alone, even when its State is off. Choosing on one side does not narrow the
        // other.
        const bool isIncome = income.isEmpty() ? p == AccountType::Income && counted.value(a, false) : a == income;
        const bool isExpense = expend.isEmpty() ? p == AccountType::Expense && counted.value(a, false) : a == expend;
        roles[size_t(id)] = quint8((isIncome ? 1 : 0) | (isExpense ? 2 : 0));
    }
    return roles;
}

// The first row is left without days, which acceptsDay reads as no limit.
void appendScopeRows(QList<StatementRow>& rows, const QList<DateScope>& scopes, const QDateTime& now)
{
    StatementRow all;
    all.kind = StatementRow::Kind::AllDates;
    all.label = StatementText::AllDates;
    rows.append(all);
    for (const DateScope& scope : scopes) {
        if (scope.name == u"--")
            continue;
        const ScopeBounds bounds = scopeBounds(scope, now);
        StatementRow row;
        row.kind = StatementRow::Kind::Scope;
        row.label = scope.name;
        row.date1 = bounds.first;
        row.date2 = bounds.last;
        rows.append(row);
    }
}

// One row per calendar day from the scope's first day to its last, so that a day of 23
// or 25 hours is still one row.
void appendDayRows(QList<StatementRow>& rows, const DateScope& scope, const QDateTime& now, int weekday)
{
    const ScopeBounds bounds = scopeBounds(scope, now);
    if (!bounds.start.isValid())
        return;
    QDate date = bounds.start.toLocalTime().date();
    // The limit counts days walked, not rows made: for a single weekday, 36600 days give at most
    // 5229 rows.
    for (int walked = 0; walked < kMaxReportDays && date.isValid(); ++walked, date = date.addDays(1)) {
        const int i = dayNumberOfDate(date);
        if (i > bounds.last)
            break;
        const int w = weekdayOf(date);
        if (weekday != 0 && weekday != w + 1)
            continue;
        StatementRow row;
        row.kind = StatementRow::Kind::Day;
        row.label = statementDayLabel(date);
        row.date1 = i;
        row.date2 = i;
        row.day = w;
        rows.append(row);
    }
}

}  // namespace

// The remainder turns Sunday's 7 into 0 and leaves Monday to Saturday at 1 to 6.
int weekdayOf(const QDate& date)
{
    return date.dayOfWeek() % 7;  // Qt counts Monday 1 … Sunday 7
}

// Fills fixed positions: 5 March 2024 gives "2024/03/05 (二)". The weekday part starts at position
// 10, which StatementText::WeekdayFrom repeats, so the two must change together.
QString statementDayLabel(const QDate& date)
{
    char16_t text[14];
    const int parts[3] = {date.year(), date.month(), date.day()};
    // Writes from the last digit back, which pads with zeros: month 3 with a count of 2 gives
    // "03".
    const auto digits = [&text](int at, int value, int count) {
        for (int k = count - 1; k >= 0; --k, value /= 10)
            text[at + k] = char16_t(u'0' + value % 10);
    };
    if (parts[0] < 0 || parts[0] > 9999)
        return date.toString(QStringLiteral("yyyy/MM/dd")) + QStringLiteral(" (") + QChar(kWeekdays[weekdayOf(date)])
             + u')';
    digits(0, parts[0], 4);
    text[4] = u'/';
    digits(5, parts[1], 2);
    text[7] = u'/';
    digits(8, parts[2], 2);
    text[10] = u' ';
    text[11] = u'(';
    text[12] = kWeekdays[weekdayOf(date)];
    text[13] = u')';
    return QString(reinterpret_cast<const QChar*>(text), 14);
}

// State is not looked at, so an account left out of the overall sums can still be picked here;
// accountRoles then counts it by its name.
StatementMenus statementMenus(const QList<Account>& accounts)
{
    StatementMenus menus;
    for (const Account& account : accounts) {
        if (account.hide.isOn())
            continue;
        if (account.type == AccountType::Expense)
            menus.expend.append(account.fullName());
        else if (account.type == AccountType::Income)
            menus.income.append(account.fullName());
    }
    return menus;
}

Statement buildStatement(const StatementInput& in)
{
    Statement out;
    // Without accounts there are no rows at all, not even the one for all dates.
    if (in.accounts.isEmpty())
        return out;
    const DateFilter& filter = in.filter;
    const int today = filter.today();
    if (filter.hasScope()) {
        // Without a scope out.weekday stays 0, which also keeps the total away from scope rows
        // that may overlap.
        out.weekday = std::clamp(in.weekday, 0, 7);
        appendDayRows(out.rows, *filter.scope(), in.now, out.weekday);
    } else {
        appendScopeRows(out.rows, in.dateScopes, in.now);
    }

    // `built` has to live until the end of the function, since `index` may refer to it and
    // `search` keeps that reference.
    const RecordIndex built = in.index ? RecordIndex() : RecordIndex::build(in.records, !in.searchString.isEmpty());
    const RecordIndex& index = in.index ? *in.index : built;
    const std::vector<quint8> roles = accountRoles(index, countedAccounts(in.accountRows, in.accounts), in.income,
                                                   in.expend);
    NoteSearch search(in.searchString, index);

    // Day rows hold one day each, oldest first: a record finds its row by its day. The
    // other rows may overlap, and every row that accepts the record adds it.
    std::vector<int> rowDays;
    if (filter.hasScope()) {
        rowDays.reserve(size_t(out.rows.size()));
        for (const StatementRow& row : out.rows)
            rowDays.push_back(*row.date1);
    }
    for (const RecordKey& key : index.keys()) {
        const quint8 role = key.account1 >= 0 ? roles[size_t(key.account1)] : 0;
        if (role == 0)
            continue;
        const int r = key.day;
        // Today belongs to the current half. The test applies to scope rows too, so a scope
        // reaching past today shows one half at a time.
        if (filter.future() ? r <= today : r > today)
            continue;
        if (!search.matches(key))
            continue;
        const auto add = [&](StatementRow& row) {
            if (role & 1)
                row.income += key.amount;
            if (role & 2)
                row.expend += key.amount;
        };
        if (filter.hasScope()) {
            // The equality test is needed because a chosen weekday leaves days without a row: with
            // Sundays 20240303 and 20240310, a record of 20240305 finds 20240310 and is dropped.
            const auto at = std::lower_bound(rowDays.cbegin(), rowDays.cend(), r);
            if (at != rowDays.cend() && *at == r)
                add(out.rows[at - rowDays.cbegin()]);
        } else {
            for (StatementRow& row : out.rows) {
                if (row.acceptsDay(r))
                    add(row);
            }
        }
    }

    double income = 0;
    double expend = 0;
    for (StatementRow& row : out.rows) {
        row.gains = row.income - row.expend;
        income += row.income;
        expend += row.expend;
    }
    // Appended after the summing loop, which would otherwise add the total to itself.
    if (out.weekday != 0) {
        StatementRow total;
        total.kind = StatementRow::Kind::Total;
        total.label = StatementText::Total;
        total.income = income;
        total.expend = expend;
        total.gains = income - expend;
        out.rows.append(total);
    }
    return out;
}
