#pragma once

#include "accounts/amount_format.h"
#include "accounts/balances.h"
#include "accounts/date_filter.h"
#include "ledger/RecordIndex.h"
#include "ledger/model.h"
#include "ledger/record_edits.h"

#include <QStringList>
#include <QStringMatcher>

#include <functional>
#include <limits>

// What an empty record list and an empty chart say: where the first record is entered.
inline const QString kFirstRecordHint = QStringLiteral("在下方「記錄」分頁輸入第一筆記錄");

// Rows keep a record's date as a plain number: a rebuild copies no date objects.
inline QDateTime dateOfTime(qint64 time)
{
    return time == kNoTime ? QDateTime() : QDateTime::fromMSecsSinceEpoch(time);
}

// One row of the record list: the balance brought forward, a record of the chosen
// account, or the chosen account's budget. Rows are small plain values: a list of a
// third of a million of them is built, copied and freed without touching a text; the
// two edge rows' texts are kept once, beside the rows (EdgeRowTexts).
struct RecordRow {
    enum class Kind : quint8 { Previous, Record, Budget };
    enum class Image : quint8 { None, Lock, Photo };

    Kind kind = Kind::Record;

    // Record rows.
    Image img = Image::None;
    bool chosenIsAccount1 = true;  // which side of the record the chosen account is
    bool done = false;  // the star
    int idx = -1;  // index in MainData
    int day = 0;  // the record's day (Record::day())
    qint64 time = kNoTime;  // the record's date, in milliseconds since the epoch
    double amount1 = 0;  // signed for the chosen account
    double amount2 = 0;  // running total after this row; the previous row: the total brought forward
    qint64 color = 0;
    // The texts come from the record itself, so a rebuild copies none: `records` is the
    // list the row was built from.
    const QString& account(const QList<Record>& records) const  // the record's other account
    {
        const Record& r = records.at(idx);
        return chosenIsAccount1 ? r.account2 : r.account1;
    }
    const QString& note1(const QList<Record>& records) const { return records.at(idx).note1; }
    const QString& note2(const QList<Record>& records) const { return records.at(idx).note2; }
    // "Note1" as the list shows it: the line item and the remark on the next line.
    QString noteText(const QList<Record>& records) const { return note1(records) + u'\n' + note2(records); }
    QDateTime date() const { return dateOfTime(time); }

    bool isRecord() const { return kind == Kind::Record; }
};

// What the record list's first and last rows say, when it has them.
struct EdgeRowTexts {
    // The previous-period row.
    QString lastLabel;
    std::optional<QString> lastAmount;
    std::optional<QString> lastNote;

    // The budget row.
    QString budgetLabel;
    QString budgetAmount;
    QString budgetNote;

    bool operator==(const EdgeRowTexts&) const = default;
};

// Every member moves as plain bytes, so lists of rows grow and sort by copying memory.
Q_DECLARE_TYPEINFO(RecordRow, Q_RELOCATABLE_TYPE);

struct SearchRow {
    int idx = -1;
    Flag done;
    qint64 time = kNoTime;
    QString account1;
    QString account2;
    double amount = 0;
    QString note1;
    QString note2;
    QString noteText() const { return note1 + u'\n' + note2; }
    QDateTime date() const { return dateOfTime(time); }
};

Q_DECLARE_TYPEINFO(SearchRow, Q_RELOCATABLE_TYPE);

// A column of a record list and its direction; lists start sorted by "Date".
struct SortKey {
    QString column;
    bool ascending = true;
};
inline const QList<SortKey> kDateOrder = {{QStringLiteral("Date"), true}};

struct RecordListInput {
    const QList<Record>& records;
    const QList<Account>& accounts;
    const QList<AccountsRow>& accountRows;
    const AccountsRow* chosen;  // the selected accounts-list row, if any
    const DateFilter& filter;
    QString searchString;  // lowercased, "#star" for the starred records
    bool searchInsideFilter = false;
    const AmountFormat& format;
    QString databaseName;
    QList<SortKey> sort = kDateOrder;
    QList<SortKey> searchSort = kDateOrder;
    // RecordIndex::build(records) kept up to date by the caller; built here when absent.
    const RecordIndex* index = nullptr;
};

struct RecordList {
    QList<RecordRow> rows;
    EdgeRowTexts edges;
    QList<SearchRow> search;
    double total = 0;  // where the running totals start
    int firstDay = 0;  // the earliest and latest day of a dated record, 0 without any
    int lastDay = 0;
    qsizetype shown = 0;  // record rows
    qsizetype futureCount = 0;
    QString stateLine;
    QString toolbarLabel;
    QString info;
    QStringList recentSearches;  // the chosen account's note list, then "#星號"
};

// The record list of the chosen account, the search results and the texts around them.
// The rows are built in the storage of `reuse` (emptied first) when it is large enough: a
// list built again and again takes no new memory for its rows.
RecordList buildRecordList(const RecordListInput& input, QList<RecordRow> reuse = {});

// Where a record list's rows are kept, for followRecordEdits to change them in place.
class RecordRows {
public:
    virtual ~RecordRows() = default;
    virtual const QList<RecordRow>& rows() const = 0;
    virtual void insertRow(int at, const RecordRow& row) = 0;
    virtual void removeRow(int at) = 0;
    // Calls `change` on the rows [first, first + count); it says whether it changed what
    // the row shows.
    virtual void changeRows(int first, int count, const std::function<bool(RecordRow&)>& change) = 0;
};

// Makes `list` (what buildRecordList gave before the edits, with its rows in `rows`) what
// buildRecordList would give for `input`, the records after the edits, row by row: the
// rows of records that came, went or changed, and the running totals after them. The
// search, the sort and everything else in `input` must be what the list was built with.
// False, with nothing changed, when the list does not follow edits (a search or an order
// other than by date); it is then built again.
bool followRecordEdits(RecordList& list, RecordRows& rows, const RecordListInput& input,
                       const QList<RecordEdit>& edits);

// The amount of a record as the chosen account sees it.
double signedAmount(int chosenType, bool chosenIsAccount1, int otherType, double amount);

// A search text (already lowercased; "#star" for the starred records), prepared once for
// the many records it is held against.
class SearchQuery final {
public:
    explicit SearchQuery(const QString& searchString);
    bool matches(const Record& record) const;
    // The same, read from the record's key in `index`. `seen` remembers, per text id, what
    // the text gave (0 unknown, 1 a match, 2 none), so each distinct text is compared once.
    bool matches(const RecordKey& key, const RecordIndex& index, std::vector<qint8>& seen) const;

private:
    bool matchesText(int id, const RecordIndex& index, std::vector<qint8>& seen) const;

    QString m_text;
    bool m_star;
    bool m_zero;
    double m_number;  // the amount the text stands for (searchAmount)
    QStringMatcher m_matcher;
};

// Whether a record matches a search text.
bool matchesSearch(const Record& record, const QString& searchString);

// The search text as the record pass compares it: lowercased, and "#star" when the whole
// text is "#星號".
QString normalizedSearch(const QString& typed);

// Sorts the record rows (labels stay first and last) and sets their running totals.
// `records` is the list the rows were built from.
void sortRecordRows(QList<RecordRow>& rows, const QList<SortKey>& sort, const QList<Record>& records);
void setRunningTotals(QList<RecordRow>& rows, double total);
void sortSearchRows(QList<SearchRow>& rows, const QList<SortKey>& sort);

// Position of the first row showing the record MainData[idx]; -1 when none.
int rowForRecordIdx(const QList<RecordRow>& rows, int idx);

// The budget row's message for an account of type `type` with amount A and budget B.
QString budgetMessage(int type, double amount, double budget, const AmountFormat& format);
