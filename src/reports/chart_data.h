#pragma once

#include "accounts/balances.h"
#include "accounts/date_filter.h"
#include "ledger/model.h"
#include "records/record_list.h"

#include <QList>
#include <QString>

class RecordIndex;

// A colour of the charts: a position in the chart palette, or red, green, blue and alpha
// from 0 to 1.
struct ChartColor {
    int palette = -1;
    double r = 0;
    double g = 0;
    double b = 0;
    double a = 1;

    static ChartColor paletteAt(int index) { return {index, 0, 0, 0, 1}; }
    static ChartColor rgb(double r, double g, double b) { return {-1, r, g, b, 1}; }
    bool operator==(const ChartColor&) const = default;
};

// A slice of a pie: an account's name without its prefix, its value, its colour.
struct ShareItem {
    QString name;
    double number = 0;
    ChartColor color;
};

// A day of the bar chart and its value.
struct SeriesPoint {
    int day = 0;  // the day number
    double number = 0;
    // The day written "yyyy/MM/dd": made when it is shown, for a series of thirty years
    // has eleven thousand days.
    QString name() const;
};

// What the chart pane shows of the chosen account.
struct ChartData {
    QString account;  // full name of the charted account
    QString type() const { return account.left(2); }
    QList<ShareItem> items;  // the pie of the counted accounts of its type
    QList<SeriesPoint> series;  // the bars, one per day of the date range
    double maxItem = 0;  // the largest value of the series, never below 0
    double minItem = 0;  // the smallest, never above 0
    QList<ShareItem> roundItems;  // the two-slice pie beside it

    void addSeriesPoint(const SeriesPoint& point);
};

struct ChartInput {
    QString account;  // the chosen account's full name
    const QList<AccountsRow>& accountRows;
    // The states of the accounts-list rows come from here, which always has the latest.
    const QList<Account>& accounts;
    // The record list of the chosen account as it is shown, in its order, and where its
    // running totals start.
    const QList<RecordRow>& recordRows;
    const QList<Record>& records;
    double total = 0;
    const DateFilter& filter;
    QString searchString;  // as the record list holds it
    // RecordIndex::build(records) kept up to date by the caller; the records are read
    // when absent. Gives the first and last day of the ledger.
    const RecordIndex* index = nullptr;
};

// The share items, the series and the two-slice pie. Assets and liabilities chart their
// balance at the end of each day, income and expenses their total of each day, over the
// calendar days of the date range (for all dates, the ledger's first to its last day).
// The record list keeps its order: its dated rows are read in date order.
ChartData buildChartData(const ChartInput& input);

// The colours of the two-slice pie.
namespace ChartColors {
inline const ChartColor Assets = ChartColor::rgb(0.4, 0.39, 0.63);
inline const ChartColor Liabilities = ChartColor::rgb(0.96, 0.85, 0.15);
inline const ChartColor Income = ChartColor::rgb(0.37, 0.53, 0.85);
inline const ChartColor Expenses = ChartColor::rgb(1.0, 0.341, 0.392);
}  // namespace ChartColors
