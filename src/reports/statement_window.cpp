/*
 * Lists the ledger's records of one kind within a date scope, sorts and totals them, and turns the
 * rows into CSV or HTML. buildIES2 filters the records into rows, sorts them and only then sets
 * running totals, because those follow the displayed order. Code that sorts the rows again must
 * also call setIES2RunningTotals again if the totals are to match the new order. The export takes
 * the rows as they are given, neither sorting nor summing, and leaves quoting, escaping and the
 * HTML frame to the Export functions.
 */
#include "statement_window.h"

#include "reports/export.h"

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <vector>

namespace {

// Begins by closing a heading, so it belongs directly after htmlDocumentStart. The eight columns
// must keep the order of the fields in the HTML branch of ies2ExportText.
const QString kHtmlHeader = QStringLiteral(
    "</h1><table><tr><th width=9%>日期</th><th width=13%>科目1</th><th width=13%>科目2</th>"
    "<th width=9%>金額</th><th width=10%>累計</th><th width=22%>明細</th><th width=23%>備註</th>"
    "<th width=9%>發票</th></tr>");

enum class Column { Done, Date, Account1, Account2, Amount1, Amount2, Note1, Note2, None };

// The match is exact and case-sensitive. An unknown key becomes None, under which all rows compare
// equal, so it has no effect on the order.
Column columnOf(const QString& key)
{
    static const std::pair<const char16_t*, Column> kColumns[] = {
        {u"Done", Column::Done},         {u"Date", Column::Date},       {u"Account1", Column::Account1},
        {u"Account2", Column::Account2}, {u"Amount1", Column::Amount1}, {u"Amount2", Column::Amount2},
        {u"Note1", Column::Note1},       {u"Note2", Column::Note2},
    };
    for (const auto& [name, column] : kColumns) {
        if (key == QStringView(name))
            return column;
    }
    return Column::None;
}

template <typename T>
int compare(const T& a, const T& b)
{
    // Needs only "<" of the type. For flags false sorts before true, so ascending order puts rows
    // that are not done first.
    return a < b ? -1 : (b < a ? 1 : 0);
}

int compareRows(const IES2Row& a, const IES2Row& b, Column column)
{
    switch (column) {
    case Column::Done:
        return compare(a.done, b.done);
    case Column::Date:
        // Compares the time in milliseconds and not the day, so records of one day are ordered
        // among themselves.
        return compare(a.time, b.time);
    case Column::Account1:
        return a.account1.compare(b.account1);
    case Column::Account2:
        return a.account2.compare(b.account2);
    case Column::Amount1:
        return compare(a.amount1, b.amount1);
    // Two rows without a total both count as 0 here and are equal.
    case Column::Amount2:
        // A row without a running total comes first.
        return compare(a.amount2.has_value(), b.amount2.has_value()) != 0
                 ? compare(a.amount2.has_value(), b.amount2.has_value())
                 : compare(a.amount2.value_or(0), b.amount2.value_or(0));
    case Column::Note1:
        return a.note1.compare(b.note1);
    case Column::Note2:
        return a.note2.compare(b.note2);
    case Column::None:
        break;
    }
    return 0;
}

QString dateText(int day, qint64 time)
{
    // A day number without eight digits, such as 0, cannot be split below. The date then comes
    // from the time, or is empty when there is no time either.
    if (day < 10000101 || day > 99991231)
        return time == kNoTime
                 ? QString()
                 : QDateTime::fromMSecsSinceEpoch(time).toLocalTime().toString(QStringLiteral("yyyy/MM/dd"));
    // Ten characters and the terminator. 20240307 splits into 2024, 202403 % 100 = 3 and 7, giving
    // "2024/03/07".
    char text[11];
    std::snprintf(text, sizeof text, "%04d/%02d/%02d", day / 10000, day / 100 % 100, day % 100);
    return QString::fromLatin1(text, 10);
}

void appendCsvLine(QString& out, const QStringList& fields)
{
    // An empty field still gets its comma, so later columns keep their places.
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            out += u',';
        out += Export::csvField(fields.at(i));
    }
    out += u'\n';
}

}  // namespace

QString ies2KindLabel(IES2Kind kind)
{
    switch (kind) {
    case IES2Kind::All:
        return QStringLiteral("全部");
    case IES2Kind::Transfers:
        return QStringLiteral("轉帳");
    case IES2Kind::Income:
        return QStringLiteral("收入");
    case IES2Kind::Expenses:
        return QStringLiteral("支出");
    }
    return {};
}

IES2List buildIES2(const IES2Input& in)
{
    IES2List out;
    const bool sums = in.kind == IES2Kind::Income || in.kind == IES2Kind::Expenses;
    for (int i = 0; i < in.records.size(); ++i) {
        const Record& record = in.records.at(i);
        // Tested first, so records outside the scope cost no string work.
        if (!in.filter.inScope(record.day()))
            continue;
        // Only the first account's two-character type prefix decides the kind; the second account
        // plays no part, even if it is an income or expense account.
        const QStringView p = QStringView(record.account1).left(2);
        bool listed = true;
        switch (in.kind) {
        case IES2Kind::All:
            break;
        case IES2Kind::Transfers:
            listed = p != AccountType::Income && p != AccountType::Expense;
            break;
        case IES2Kind::Income:
            listed = p == AccountType::Income;
            break;
        case IES2Kind::Expenses:
            listed = p == AccountType::Expense;
            break;
        }
        if (!listed)
            continue;
        IES2Row row;
        // The position in the unsorted ledger, which still leads back to the record after the rows
        // are sorted.
        row.idx = i;
        row.done = record.done.isOn();
        row.time = record.time();
        row.day = record.day();
        row.account1 = record.account1;
        row.account2 = record.account2;
        row.amount1 = record.amount;
        // A placeholder until the totals are set. All rows hold the same 0 while sorting, so a
        // sort by "Amount2" leaves them in ledger order here.
        if (sums)
            row.amount2 = 0;
        row.note1 = record.note1;
        row.note2 = record.note2;
        row.payNum = record.payNum;
        out.rows.append(row);
    }
    sortIES2Rows(out.rows, in.sort);
    if (sums) {
        setIES2RunningTotals(out.rows);
        // The last running total is the sum of all rows; an empty list has no last row to read.
        out.total = out.rows.isEmpty() ? 0 : *out.rows.last().amount2;
    }
    return out;
}

void sortIES2Rows(QList<IES2Row>& rows, const QList<SortKey>& sort)
{
    if (sort.isEmpty() || rows.size() < 2)
        return;
    // Column names are resolved once here instead of in every comparison.
    std::vector<std::pair<Column, bool>> keys;
    for (const SortKey& key : sort)
        keys.emplace_back(columnOf(key.column), key.ascending);
    const auto less = [&keys](const IES2Row& a, const IES2Row& b) {
        for (const auto& [column, ascending] : keys) {
            const int order = compareRows(a, b, column);
            // The first key that tells the rows apart decides; later keys are asked only on a tie.
            if (order != 0)
                return ascending ? order < 0 : order > 0;
        }
        // Equal rows must give false in both directions, as the standard sort requires of its
        // comparison.
        return false;
    };
    // Checked through const iterators, so a list already in order is neither moved nor detached
    // from a shared copy.
    if (std::is_sorted(rows.cbegin(), rows.cend(), less))
        return;
    std::stable_sort(rows.begin(), rows.end(), less);
}

void setIES2RunningTotals(QList<IES2Row>& rows)
{
    double sum = 0;
    for (IES2Row& row : rows) {
        // Amounts of 100, 50 and −30 give the totals 100, 150 and 120.
        sum += row.amount1;
        row.amount2 = sum;
    }
}

QString ies2StateLine(IES2Kind kind, qsizetype count, double total, const AmountFormat& format)
{
    const QString n = AmountFormat::integerText(count);
    switch (kind) {
    case IES2Kind::Income:
        // Passing both texts to one arg call fills the markers together, so nothing in the first
        // text can be taken for a marker.
        return QStringLiteral("%1 筆收入記錄，收入總計 %2").arg(n, format.text(total));
    case IES2Kind::Expenses:
        return QStringLiteral("%1 筆支出記錄，支出總計 %2").arg(n, format.text(total));
    // All and transfers have no meaningful sum, so the total is ignored.
    default:
        return QStringLiteral("%1 筆記錄").arg(n);
    }
}

QString ies2ExportTitle(const DateFilter& filter, IES2Kind kind)
{
    return Export::scopeTitle(filter) + u' ' + ies2KindLabel(kind);
}

QByteArray ies2ExportText(const QList<IES2Row>& rows, IES2ExportType type, const QString& title, bool decimals,
                          const AmountFormat& display)
{
    // CSV amounts follow only the decimals switch, while the HTML table uses the window's display
    // format.
    const AmountFormat exported(decimals, false, false);
    QString out;
    // A rough guess of 64 characters a row to save reallocations; longer rows still fit, as the
    // string grows.
    out.reserve(rows.size() * 64);
    if (type == IES2ExportType::Html)
        out += Export::htmlDocumentStart(title) + kHtmlHeader;
    for (const IES2Row& row : rows) {
        const QString date = dateText(row.day, row.time);
        // A missing number is written as an empty field, so each line keeps its full number of
        // columns.
        const QString payNum = row.payNum.value_or(QString());
        switch (type) {
        case IES2ExportType::Csv:
            appendCsvLine(out,
                          {date, row.account1, row.account2, exported.text(row.amount1), row.note1, row.note2, payNum});
            break;
        case IES2ExportType::CsvWithTotals:
            // Eight fields instead of seven. A row without a running total leaves that field
            // empty, so the notes do not move into its column.
            appendCsvLine(out, {date, row.account1, row.account2, exported.text(row.amount1),
                                row.amount2 ? exported.text(*row.amount2) : QString(), row.note1, row.note2, payNum});
            break;
        case IES2ExportType::Html: {
            // The texts are collected raw and escaped once in the loop below; escaping here as
            // well would double the references.
            const QString fields[] = {date,
                                      row.account1,
                                      row.account2,
                                      display.text(row.amount1),
                                      row.amount2 ? display.text(*row.amount2) : QString(),
                                      row.note1,
                                      row.note2,
                                      payNum};
            out += QStringLiteral("<tr>");
            for (const QString& field : fields)
                out += QStringLiteral("<td>") + Export::htmlEscaped(field) + QStringLiteral("</td>");
            out += QStringLiteral("</tr>\n");
            break;
        }
        }
    }
    if (type == IES2ExportType::Html)
        out += Export::htmlDocumentEnd();
    // The conversion adds no byte-order mark. No rows give an empty CSV, as it has no header line,
    // while HTML still gives a whole document.
    return out.toUtf8();
}
