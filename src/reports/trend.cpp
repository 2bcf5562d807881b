/*
 * Sums records by month, week or year into rows of income, expense, net and one cell per selected
 * account, and writes such a table as CSV. buildTrend picks the account columns, lays out
 * adjoining period rows over the scope or the span of the shown records, then finds each record's
 * row by binary search on the rows' first days. That search needs date order, so sorting belongs
 * after building. A total row closes the list, and sortTrendRows keeps it there.
 */
#include "trend.h"

#include "ledger/RecordIndex.h"
#include "records/record_list.h"
#include "reports/export.h"
#include "reports/note_search.h"

#include <algorithm>
#include <vector>

namespace {

// Compared with typeIndex's result and with the types in the record keys, so the numbers have to
// agree with both.
constexpr int kAsset = 0;
constexpr int kLiability = 1;
constexpr int kIncome = 2;
constexpr int kExpense = 3;

int dayNumberOf(const QDate& date)
{
    return date.year() * 10000 + date.month() * 100 + date.day();
}

// Takes a day number apart: 20240229 gives 2024, then 202402 % 100 = 2, then 29. A number that is
// no calendar day gives an invalid QDate, which periodRows checks for.
QDate dateOfDayNumber(int day)
{
    return QDate(day / 10000, day / 100 % 100, day % 100);
}

// What a record of the index is to the trend: whether its "Account1" adds to the income
// (bit 0) or expense (bit 1) column, by the id of the account.
std::vector<quint8> incomeExpenseRoles(const RecordIndex& index, const QList<Account>& accounts, const QString& account)
{
    // A chosen income account narrows just the income column, a chosen expense account just the
    // expense column; an asset or liability account narrows neither.
    const bool narrowsIncome = account.startsWith(AccountType::Income);
    const bool narrowsExpense = account.startsWith(AccountType::Expense);
    QHash<QString, bool> counted;
    for (const Account& a : accounts) {
        // Hidden accounts are left out, so the lookup below gives false for them as it does for a
        // State that is off. A chosen income or expense account bypasses the lookup and counts
        // either way.
        if (!a.hide.isOn())
            counted.insert(a.fullName(), a.state.isOn());
    }
    const QStringList& names = index.accounts();
    std::vector<quint8> roles(size_t(names.size()), 0);
    for (qsizetype id = 0; id < names.size(); ++id) {
        const QString& a = names.at(id);
        const bool income = narrowsIncome ? a == account : a.startsWith(AccountType::Income) && counted.value(a);
        const bool expense = narrowsExpense ? a == account : a.startsWith(AccountType::Expense) && counted.value(a);
        roles[size_t(id)] = quint8((income ? 1 : 0) | (expense ? 2 : 0));
    }
    return roles;
}

// The period rows from the first day to the last, each cut to the range.
QList<TrendRow> periodRows(int firstDay, int lastDay, TrendPeriod by)
{
    QList<TrendRow> rows;
    QDate date = dateOfDayNumber(firstDay);
    const QDate end = dateOfDayNumber(lastDay);
    if (!date.isValid() || !end.isValid() || date > end)
        return rows;
    // One less because the first day counts too: the rows cover at most kMaxTrendDays days.
    const QDate stop = std::min(end, date.addDays(kMaxTrendDays - 1));
    while (date.isValid() && date <= stop) {
        // By month, 20240115 to 20240310 gives rows ending 20240131, 20240229 and 20240310. The
        // first and last are cut to the range but keep the key of their whole month.
        const QDate last = std::min(trendPeriodEnd(date, by), stop);
        TrendRow row;
        row.period = trendPeriodKey(date, by);
        row.first = dayNumberOf(date);
        row.last = dayNumberOf(last);
        rows.append(row);
        date = last.addDays(1);
    }
    return rows;
}

// The days of all dates: the first and last day of the records the selector shows.
std::optional<std::pair<int, int>> recordDays(const RecordIndex& index, const DateFilter& filter)
{
    // Zero means no day found yet, as no calendar date has that number. The search text is not
    // applied here, so a period whose records it rules out still gets its row, with zeros.
    int first = 0;
    int last = 0;
    for (const RecordKey& key : index.keys()) {
        if (key.time == kNoTime || !filter.shows(key.day))
            continue;
        first = first == 0 ? key.day : std::min(first, key.day);
        last = std::max(last, key.day);
    }
    if (first == 0)
        return std::nullopt;
    return std::pair(first, last);
}

}  // namespace

// Matches the exact lowercase names; for other text the caller has to choose what to do.
std::optional<TrendPeriod> trendPeriodNamed(const QString& name)
{
    if (name == u"month")
        return TrendPeriod::Month;
    if (name == u"week")
        return TrendPeriod::Week;
    if (name == u"year")
        return TrendPeriod::Year;
    return std::nullopt;
}

// Every day of a period gives the same key, padded with zeros: 5 March 2024 is "2024-03",
// "2024-W10" or "2024".
QString trendPeriodKey(const QDate& date, TrendPeriod by)
{
    switch (by) {
    case TrendPeriod::Month:
        return QStringLiteral("%1-%2").arg(date.year(), 4, 10, QChar(u'0')).arg(date.month(), 2, 10, QChar(u'0'));
    case TrendPeriod::Week: {
        int year = 0;
        // An ISO week can belong to another year than its date: 30 December 2024 lies in week 1 of
        // 2025 and gives "2025-W01". The year must therefore come from weekNumber.
        const int week = date.weekNumber(&year);
        return QStringLiteral("%1-W%2").arg(year, 4, 10, QChar(u'0')).arg(week, 2, 10, QChar(u'0'));
    }
    case TrendPeriod::Year:
        break;
    }
    return QStringLiteral("%1").arg(date.year(), 4, 10, QChar(u'0'));
}

// Weeks start on Monday: a Wednesday is day 3, and 1 − 3 steps two days back.
QDate trendPeriodStart(const QDate& date, TrendPeriod by)
{
    switch (by) {
    case TrendPeriod::Month:
        return QDate(date.year(), date.month(), 1);
    case TrendPeriod::Week:
        return date.addDays(1 - date.dayOfWeek());  // Qt counts Monday 1 … Sunday 7
    case TrendPeriod::Year:
        break;
    }
    return QDate(date.year(), 1, 1);
}

// The end is the period's last day itself, a Sunday for weeks: a Wednesday adds 7 − 3 = 4 days. It
// must not lie before the given date, or the walk in periodRows would not advance.
QDate trendPeriodEnd(const QDate& date, TrendPeriod by)
{
    switch (by) {
    case TrendPeriod::Month:
        return QDate(date.year(), date.month(), date.daysInMonth());
    case TrendPeriod::Week:
        return date.addDays(7 - date.dayOfWeek());
    case TrendPeriod::Year:
        break;
    }
    return QDate(date.year(), 12, 31);
}

// The order of steps matters: the pass over the records writes by row and column position, so both
// rows and columns have to be settled before it.
Trend buildTrend(const TrendInput& in)
{
    Trend out;
    const RecordIndex built = in.index ? RecordIndex() : RecordIndex::build(in.records, !in.searchString.isEmpty());
    const RecordIndex& index = in.index ? *in.index : built;
    const DateFilter& filter = in.filter;

    // The account columns and, by the id of the index, which column an account is.
    const QString type = in.account.isEmpty() ? in.type : in.account.left(2);
    // A chosen account brings its type in its first two characters, which then overrides in.type.
    // The type also decides below how the account cells are summed.
    const int typeId = typeIndex(type);
    // A chosen account is the sole column, even if hidden; a type gives a column to each of its
    // visible accounts, whatever their State.
    if (!in.account.isEmpty()) {
        out.accounts.append(in.account);
    } else if (typeId >= 0) {
        for (const Account& account : in.accounts) {
            if (account.type == type && !account.hide.isOn())
                out.accounts.append(account.fullName());
        }
    }
    std::vector<int> column(size_t(index.accounts().size()), -1);
    for (qsizetype c = 0; c < out.accounts.size(); ++c) {
        // An account the index does not know keeps its column, which then shows zeros.
        if (const int id = index.idOf(out.accounts.at(c)); id >= 0)
            column[size_t(id)] = int(c);
    }

    // Without a scope and without shown records there are no rows, and so no total either.
    if (filter.hasScope()) {
        out.rows = periodRows(filter.first(), filter.last(), in.by);
    } else if (const auto days = recordDays(index, filter)) {
        out.rows = periodRows(days->first, days->second, in.by);
    }
    for (TrendRow& row : out.rows)
        row.accounts.fill(0, out.accounts.size());

    const std::vector<quint8> roles = incomeExpenseRoles(index, in.accounts, in.account);
    NoteSearch search(in.searchString, index);
    std::vector<int> firstDays;
    firstDays.reserve(size_t(out.rows.size()));
    for (const TrendRow& row : out.rows)
        firstDays.push_back(row.first);
    const bool balances = typeId == kAsset || typeId == kLiability;

    for (const RecordKey& key : index.keys()) {
        if (key.time == kNoTime || !filter.shows(key.day) || firstDays.empty())
            continue;
        // Finds the first row starting after the day; the one before it may hold the day. With
        // rows starting 20240115, 20240201 and 20240301, the day 20240210 finds the third and
        // steps back to the second.
        const auto at = std::upper_bound(firstDays.cbegin(), firstDays.cend(), key.day);
        if (at == firstDays.cbegin())
            continue;
        TrendRow& row = out.rows[at - firstDays.cbegin() - 1];
        // The rows adjoin, so this drops days after the last one, such as those cut off by
        // kMaxTrendDays.
        if (key.day > row.last)
            continue;
        if (!search.matches(key))
            continue;
        const quint8 role = key.account1 >= 0 ? roles[size_t(key.account1)] : 0;
        if (role & 1)
            row.income += key.amount;
        if (role & 2)
            row.expense += key.amount;
        if (out.accounts.isEmpty())
            continue;
        const int c1 = key.account1 >= 0 ? column[size_t(key.account1)] : -1;
        const int c2 = key.account2 >= 0 ? column[size_t(key.account2)] : -1;
        // Outside balances the amounts are added as stored, and only to the column of "Account1".
        if (!balances) {
            if (c1 >= 0)
                row.accounts[c1] += key.amount;
            continue;
        }
        // A balance changes only through records paid from or into an asset or liability.
        if (key.type2 != kAsset && key.type2 != kLiability)
            continue;
        // Each side is handled by itself, so a transfer between two listed accounts reaches both
        // columns. A cell holds the period's change, not the balance at its end.
        if (c1 >= 0)
            row.accounts[c1] += signedAmount(typeId, true, key.type2, key.amount);
        if (c2 >= 0)
            row.accounts[c2] += signedAmount(typeId, false, key.type1, key.amount);
    }

    TrendRow total;
    total.kind = TrendRow::Kind::Total;
    total.period = TrendText::Total;
    total.accounts.fill(0, out.accounts.size());
    for (TrendRow& row : out.rows) {
        row.net = row.income - row.expense;
        total.income += row.income;
        total.expense += row.expense;
        for (qsizetype c = 0; c < row.accounts.size(); ++c)
            total.accounts[c] += row.accounts.at(c);
    }
    total.net = total.income - total.expense;
    // The total spans the first day to the last and is appended after the loop, so that it is not
    // summed into itself.
    if (!out.rows.isEmpty()) {
        total.first = out.rows.first().first;
        total.last = out.rows.last().last;
        out.rows.append(total);
    }
    return out;
}

// Leaves a closing total row out of the sorted range, so it stays last in both directions.
void sortTrendRows(QList<TrendRow>& rows, int column, bool ascending)
{
    const auto end = !rows.isEmpty() && rows.last().kind == TrendRow::Kind::Total ? rows.end() - 1 : rows.end();
    const auto value = [column](const TrendRow& row) {
        switch (column) {
        case TrendColumn::Income:
            return row.income;
        case TrendColumn::Expense:
            return row.expense;
        case TrendColumn::Net:
            return row.net;
        default: {
            // A column beyond the accounts reads as 0 for every row, so the stable sort leaves the
            // order as it was.
            const qsizetype c = column - TrendColumn::FirstAccount;
            return c >= 0 && c < row.accounts.size() ? row.accounts.at(c) : 0.0;
        }
        }
    };
    std::stable_sort(rows.begin(), end, [&](const TrendRow& a, const TrendRow& b) {
        // Periods compare by first day, not by key text. Descending swaps the operands instead of
        // negating the result, which keeps the comparison strict and equal rows in their order.
        if (column == TrendColumn::Period)
            return ascending ? a.first < b.first : b.first < a.first;
        return ascending ? value(a) < value(b) : value(b) < value(a);
    });
}

// Rows are written as they stand, so an earlier sort shows in the CSV and the total is included.
// The fields of a row must follow the header's order.
QByteArray trendCsv(const Trend& trend, bool decimals)
{
    QStringList header{TrendText::Period, TrendText::Income, TrendText::Expense, TrendText::Net};
    // Drops the two-character type that starts a full name.
    for (const QString& account : trend.accounts)
        header.append(account.mid(2));
    QString text;
    const auto line = [&text](const QStringList& fields) {
        for (qsizetype i = 0; i < fields.size(); ++i)
            text += (i == 0 ? QString() : QStringLiteral(",")) + Export::csvField(fields.at(i));
        text += u'\n';
    };
    line(header);
    for (const TrendRow& row : trend.rows) {
        QStringList fields{row.period, Export::transferAmount(row.income, decimals),
                           Export::transferAmount(row.expense, decimals), Export::transferAmount(row.net, decimals)};
        for (const double sum : row.accounts)
            fields.append(Export::transferAmount(sum, decimals));
        line(fields);
    }
    return text.toUtf8();
}
