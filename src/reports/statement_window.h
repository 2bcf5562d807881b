#pragma once

#include "accounts/amount_format.h"
#include "accounts/date_filter.h"
#include "ledger/model.h"
#include "records/record_list.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// The statement window ("IES2"): the ledger's records of one kind inside one date scope,
// with their sum, and its exports.

// The kinds, in the order of the window's segments.
enum class IES2Kind { All, Transfers, Income, Expenses };
inline constexpr int kIES2KindCount = 4;
// The segments' labels: "全部", "轉帳", "收入", "支出".
QString ies2KindLabel(IES2Kind kind);

// A record as the window lists it.
struct IES2Row {
    int idx = -1;  // position in the ledger
    bool done = false;
    qint64 time = kNoTime;
    int day = 0;
    QString account1;
    QString account2;
    double amount1 = 0;  // the record's amount as stored
    std::optional<double> amount2;  // the running total, once one is known
    QString note1;
    QString note2;
    std::optional<QString> payNum;
};

struct IES2Input {
    const QList<Record>& records;
    const DateFilter& filter;  // only its scope counts, not the current/future selector
    IES2Kind kind = IES2Kind::All;
    QList<SortKey> sort = kDateOrder;
};

struct IES2List {
    QList<IES2Row> rows;
    double total = 0;  // income and expenses: the sum of the rows
};

// The rows in the table's order; income and expenses get their running totals.
IES2List buildIES2(const IES2Input& input);

// The columns the table sorts by: "Done", "Date", "Account1", "Account2", "Amount1",
// "Amount2", "Note1", "Note2". Equal rows keep their order.
void sortIES2Rows(QList<IES2Row>& rows, const QList<SortKey>& sort);
// Every row gets the running sum of "Amount1" in "Amount2", whatever the kind.
void setIES2RunningTotals(QList<IES2Row>& rows);

// "%1 筆收入記錄，收入總計 %2", "%1 筆支出記錄，支出總計 %2" or "%1 筆記錄".
QString ies2StateLine(IES2Kind kind, qsizetype count, double total, const AmountFormat& format);

// The export's title and proposed file name: the scope's title and the kind's label.
QString ies2ExportTitle(const DateFilter& filter, IES2Kind kind);

// The export's three formats, in the order of the panel's file types.
enum class IES2ExportType { Csv, CsvWithTotals, Html };
// CSV: date, Account1, Account2, amount, line item, remark, invoice number (and, with
// totals, the running total after the amount), one line per row as RFC 4180 writes it,
// amounts in "###0" or "###0.00". HTML: the table of the same fields with the amounts in
// the window's format, every text escaped.
QByteArray ies2ExportText(const QList<IES2Row>& rows, IES2ExportType type, const QString& title, bool decimals,
                          const AmountFormat& display);
