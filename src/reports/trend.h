#pragma once

#include "accounts/date_filter.h"
#include "ledger/model.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class RecordIndex;

// The trend report: income, expenses and their difference per month, week or year of a
// date scope, and, for a chosen type, every account of that type per period.

enum class TrendPeriod { Month, Week, Year };

// "month", "week", "year"; none for any other text.
std::optional<TrendPeriod> trendPeriodNamed(const QString& name);

// The key of the period that holds the day: "yyyy-MM", "yyyy-Www" (the ISO week and the
// year it belongs to) or "yyyy".
QString trendPeriodKey(const QDate& date, TrendPeriod by);

// The first and last day of the period that holds the day: a calendar month, a week from
// Monday to Sunday, a calendar year.
QDate trendPeriodStart(const QDate& date, TrendPeriod by);
QDate trendPeriodEnd(const QDate& date, TrendPeriod by);

struct TrendRow {
    enum class Kind { Period, Total };

    Kind kind = Kind::Period;
    QString period;  // the period's key, or "總計"
    int first = 0;  // the days it covers (day numbers), cut to the date scope
    int last = 0;
    double income = 0;
    double expense = 0;
    double net = 0;  // income − expense
    QList<double> accounts;  // by Trend::accounts
};

struct TrendInput {
    const QList<Record>& records;
    const QList<Account>& accounts;
    // The date scope and the current/future selector. For all dates the periods run from
    // the first to the last day of the records the selector shows.
    const DateFilter& filter;
    TrendPeriod by = TrendPeriod::Month;
    // "A-", "L-", "I-" or "E-": a column per account of the type that is not hidden;
    // empty for none.
    QString type;
    // One account's full name in place of every account of the type; an income or expense
    // account also narrows the income or expense column to itself, as the statement's
    // pop-ups do.
    QString account;
    // As the record list holds it: lowercased, "#star" for the starred records.
    QString searchString;
    // RecordIndex::build(records) kept up to date by the caller; built here when absent.
    const RecordIndex* index = nullptr;
};

struct Trend {
    QStringList accounts;  // full names of the account columns
    // The periods, oldest first, every period of the range even without records, then the
    // total.
    QList<TrendRow> rows;
};

// Income and expenses as the statement counts them: only "Account1" decides, and an
// account counts when it is not hidden and its "State" is on. An income or expense
// account's column is the sum of the records with it as "Account1"; an asset or liability
// account's column is how much its balance changed in the period.
Trend buildTrend(const TrendInput& input);

// The columns of the table, which the sort goes by: the period, income, expense, net,
// then the accounts.
namespace TrendColumn {
inline constexpr int Period = 0;
inline constexpr int Income = 1;
inline constexpr int Expense = 2;
inline constexpr int Net = 3;
inline constexpr int FirstAccount = 4;
}  // namespace TrendColumn

// Sorts the period rows by a column; equal rows keep their order and the total stays last.
void sortTrendRows(QList<TrendRow>& rows, int column, bool ascending);

// The table as CSV: a header row ("期間", "收入", "支出", "淨額", the accounts' names), then
// a line per row as shown, amounts as the transfer format writes them.
QByteArray trendCsv(const Trend& trend, bool decimals);

namespace TrendText {
inline const QString Total = QStringLiteral("總計");
inline const QString Period = QStringLiteral("期間");
inline const QString Income = QStringLiteral("收入");
inline const QString Expense = QStringLiteral("支出");
inline const QString Net = QStringLiteral("淨額");
}  // namespace TrendText

// The most periods a trend walks: a hundred years of days, as the statement does.
inline constexpr int kMaxTrendDays = 36600;
