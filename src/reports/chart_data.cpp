#include "chart_data.h"

#include "ledger/RecordIndex.h"
#include "reports/statement.h"

#include <algorithm>
#include <vector>

namespace {

int dayNumberOfDate(const QDate& date)
{
    int y = 0;
    int m = 0;
    int d = 0;
    date.getDate(&y, &m, &d);
    return y * 10000 + m * 100 + d;
}

}  // namespace

QString SeriesPoint::name() const
{
    const int y = day / 10000;
    if (y < 0 || y > 9999)
        return QDate(y, day / 100 % 100, day % 100).toString(QStringLiteral("yyyy/MM/dd"));
    char16_t text[10];
    const auto digits = [&text](int at, int value, int count) {
        for (int k = count - 1; k >= 0; --k, value /= 10)
            text[at + k] = char16_t(u'0' + value % 10);
    };
    digits(0, y, 4);
    text[4] = u'/';
    digits(5, day / 100 % 100, 2);
    text[7] = u'/';
    digits(8, day % 100, 2);
    return QString(reinterpret_cast<const QChar*>(text), 10);
}

namespace {

struct DayValue {
    int day = 0;
    double number = 0;
};

// The accounts-list rows with the states their accounts have now.
QList<AccountsRow> currentRows(const QList<AccountsRow>& rows, const QList<Account>& accounts)
{
    QList<AccountsRow> out = rows;
    for (AccountsRow& row : out) {
        if (row.isAccount() && row.idx >= 0 && row.idx < accounts.size())
            row.state = accounts.at(row.idx).state.isOn();
    }
    return out;
}

// The first and last day of the ledger: the smallest and the largest day of a record.
std::optional<std::pair<QDate, int>> ledgerRange(const ChartInput& in)
{
    if (in.index) {  // the index counts the records of each day
        const int first = in.index->firstDay();
        const int last = in.index->lastDay();
        if (first == 0 || last == 0)
            return std::nullopt;
        return std::pair{QDate(first / 10000, first / 100 % 100, first % 100), last};
    }
    int smallest = 99999999;
    int largest = 0;
    qint64 firstTime = kNoTime;
    const auto see = [&](int day, qint64 time) {
        if (day != 0 && day < smallest) {
            smallest = day;
            firstTime = time;
        }
        largest = std::max(largest, day);
    };
    for (const Record& record : in.records)
        see(record.day(), record.time());
    if (firstTime == kNoTime || largest == 0)
        return std::nullopt;
    return std::pair{QDateTime::fromMSecsSinceEpoch(firstTime).toLocalTime().date(), largest};
}

// The record list's dated rows in date order, whatever order the list shows; the label
// rows stay out.
std::vector<const RecordRow*> datedRows(const QList<RecordRow>& rows)
{
    std::vector<const RecordRow*> dated;
    dated.reserve(size_t(rows.size()));
    for (const RecordRow& row : rows) {
        if (row.isRecord() && row.time != kNoTime)
            dated.push_back(&row);
    }
    const auto earlier = [](const RecordRow* a, const RecordRow* b) { return a->time < b->time; };
    if (!std::is_sorted(dated.cbegin(), dated.cend(), earlier))  // the list is mostly shown in date order
        std::stable_sort(dated.begin(), dated.end(), earlier);
    return dated;
}

// The balance at the end of each day that has records.
std::vector<DayValue> balancesByDay(const std::vector<const RecordRow*>& dated, const ChartInput& in)
{
    std::vector<DayValue> days;
    double f = in.total;
    int q = 0;
    for (const RecordRow* row : dated) {
        const int day = row->day;
        f += row->amount1;
        if (day != q) {
            if (q != 0)
                days.push_back({q, f - row->amount1});
            q = day;
        }
    }
    if (q != 0 && (f != in.total || in.recordRows.size() >= 2))
        days.push_back({q, f});
    return days;
}

// The total of each day that has records.
std::vector<DayValue> totalsByDay(const std::vector<const RecordRow*>& dated, const ChartInput& in)
{
    std::vector<DayValue> days;
    double s = 0;
    int q = 0;
    for (const RecordRow* row : dated) {
        const int day = row->day;
        if (day != q) {
            if (q != 0)
                days.push_back({q, s});
            s = 0;
            q = day;
        }
        s += row->amount1;
    }
    if (q != 0 && !in.recordRows.isEmpty())
        days.push_back({q, s});
    return days;
}

}  // namespace

void ChartData::addSeriesPoint(const SeriesPoint& point)
{
    series.append(point);
    if (point.number > maxItem)
        maxItem = point.number;
    if (point.number < minItem)
        minItem = point.number;
}

ChartData buildChartData(const ChartInput& in)
{
    ChartData out;
    out.account = in.account;
    const QString p = in.account.left(2);
    const bool carries = p == AccountType::Asset || p == AccountType::Liability;
    const QList<AccountsRow> rows = currentRows(in.accountRows, in.accounts);

    // The two-slice pie.
    if (carries) {
        const double assets = stateTotal(rows, 0);
        const double liabilities = stateTotal(rows, 1);
        if (assets > 0 && liabilities > 0) {
            out.roundItems.append({QStringLiteral("資產"), assets, ChartColors::Assets});
            out.roundItems.append({QStringLiteral("負債"), liabilities, ChartColors::Liabilities});
        }
    } else {
        const double income = stateTotal(rows, 2);
        const double expenses = stateTotal(rows, 3);
        if (income > 0 && expenses > 0) {
            out.roundItems.append({QStringLiteral("收入"), income, ChartColors::Income});
            out.roundItems.append({QStringLiteral("支出"), expenses, ChartColors::Expenses});
        }
    }

    // The counted accounts of the type, in the palette's colours by position.
    int i = 0;
    for (const AccountsRow& row : rows) {
        if (row.isAccount() && row.type == p && row.amount > 0 && row.state)
            out.items.append({row.name, row.amount, ChartColor::paletteAt(i++)});
    }

    // The range of days.
    const DateFilter& filter = in.filter;
    QDate start;
    int e = 0;
    if (filter.hasScope()) {
        // The filter knows the scope's days; the walk starts on the first one.
        const int c = filter.first();
        e = filter.last();
        if (c == 0)
            return out;
        start = QDate(c / 10000, c / 100 % 100, c % 100);
    } else {
        const std::optional<std::pair<QDate, int>> range = ledgerRange(in);
        if (!range)
            return out;
        start = range->first;
        e = range->second;
    }
    if (!start.isValid() || dayNumberOfDate(start) > e)
        return out;
    if (carries && !in.searchString.isEmpty())
        return out;  // a search leaves out records: no balance can be known

    const std::vector<const RecordRow*> dated = datedRows(in.recordRows);
    const std::vector<DayValue> days = carries ? balancesByDay(dated, in) : totalsByDay(dated, in);

    // Both the days and the walk go in date order: the lookup resumes where it stopped.
    size_t j = 0;
    double y = in.total;
    const int today = filter.today();
    QDate date = start;
    const QDate end(e / 10000, e / 100 % 100, e % 100);
    if (end.isValid())
        out.series.reserve(qsizetype(std::clamp<qint64>(start.daysTo(end) + 1, 0, kMaxReportDays)));
    for (int walked = 0; walked < kMaxReportDays && date.isValid(); ++walked, date = date.addDays(1)) {
        const int day = dayNumberOfDate(date);
        if (day > e)
            break;
        while (j < days.size() && days[j].day < day)
            ++j;
        const bool found = j < days.size() && days[j].day == day;
        double value = 0;
        if (carries) {
            if (filter.future() ? day <= today : day > today)
                y = 0;
            if (found)
                y = days[j].number;
            value = y;
        } else if (found) {
            value = days[j].number;
        }
        out.addSeriesPoint({day, value});
    }
    return out;
}
