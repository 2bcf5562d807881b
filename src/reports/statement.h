#pragma once

#include "accounts/balances.h"
#include "accounts/date_filter.h"
#include "ledger/model.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class RecordIndex;

// One row of the income/expense statement: all dates, a date scope, a day or the total.
struct StatementRow {
    enum class Kind { AllDates, Scope, Day, Total };

    Kind kind = Kind::Day;
    QString label;  // "所有日期", the scope's name, "yyyy/MM/dd (日)" or "總計"
    double income = 0;
    double expend = 0;
    double gains = 0;  // income − expend of this row
    std::optional<int> date1;  // first and last day (day numbers); none: every date
    std::optional<int> date2;
    std::optional<int> day;  // day rows: 0 Sunday … 6 Saturday

    bool acceptsDay(int r) const { return !date1 || !date2 || (*date1 <= r && r <= *date2); }
};

// What the statement is built from besides the ledger.
struct StatementInput {
    const QList<Record>& records;
    const QList<Account>& accounts;
    const QList<DateScope>& dateScopes;
    // The accounts list: an income or expense account counts under "總收入" / "總支出"
    // when it has a row there whose "State" is on (hidden accounts have no row). The
    // state is read from `accounts`, which always has the latest.
    const QList<AccountsRow>& accountRows;
    // The date-scope pop-up and the current/future selector.
    const DateFilter& filter;
    QDateTime now;
    // The full name chosen in the income / expense pop-up; empty for every counted one.
    QString income;
    QString expend;
    // The weekday pop-up: 0 every day, k the weekday k − 1 (1 Sunday … 7 Saturday).
    int weekday = 0;
    // As the record list holds it: lowercased, "#star" for the starred records.
    QString searchString;
    // RecordIndex::build(records) kept up to date by the caller; built here when absent.
    const RecordIndex* index = nullptr;
};

struct Statement {
    QList<StatementRow> rows;
    // The weekday restriction that applied: all dates know none, so the pop-up goes back
    // to its first item.
    int weekday = 0;
};

// The statement's rows: for all dates "所有日期" and one row per date scope; for a chosen
// scope one row per calendar day (of the weekday, with "總計" after them, when one is
// chosen). Only "Account1" decides whether a record is income or an expense.
Statement buildStatement(const StatementInput& input);

// The accounts the income and expense pop-ups offer after their first item: every
// account of the type that is not hidden, by full name, in the order of the chart.
struct StatementMenus {
    QStringList income;
    QStringList expend;
};
StatementMenus statementMenus(const QList<Account>& accounts);

// The label of a day row: "yyyy/MM/dd (日)".
QString statementDayLabel(const QDate& date);
// 0 Sunday … 6 Saturday.
int weekdayOf(const QDate& date);

namespace StatementText {
inline const QString AllDates = QStringLiteral("所有日期");
inline const QString Total = QStringLiteral("總計");
inline const QString AllIncome = QStringLiteral("總收入");
inline const QString AllExpend = QStringLiteral("總支出");
// Where the weekday part of a day label begins: " (日)".
inline constexpr int WeekdayFrom = 10;
}  // namespace StatementText

// The longest run of days a statement or a chart walks: a hundred years. A scope with
// dates further apart is cut there rather than filling the memory with rows.
inline constexpr int kMaxReportDays = 36600;
