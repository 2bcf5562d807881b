// The orders of the record lists: by a column and its direction, equal rows keeping theirs.
#include "record_list.h"

#include <algorithm>
#include <numeric>
#include <vector>

namespace {

// Sortable columns of both record lists, looked up once per sort.
enum class Column { Date, Amount1, Amount2, Account, Note1, Done, Img, Color, Amount, Account1, Account2, None };

Column columnOf(const QString& key)
{
    static const std::pair<const char16_t*, Column> kColumns[] = {
        {u"Date", Column::Date},         {u"Amount1", Column::Amount1},   {u"Amount2", Column::Amount2},
        {u"Account", Column::Account},   {u"Note1", Column::Note1},       {u"Done", Column::Done},
        {u"Img", Column::Img},           {u"Color", Column::Color},       {u"Amount", Column::Amount},
        {u"Account1", Column::Account1}, {u"Account2", Column::Account2},
    };
    for (const auto& [name, column] : kColumns) {
        if (key == QStringView(name))
            return column;
    }
    return Column::None;
}

template <typename Row>
int compareRows(const Row& a, const Row& b, Column column, const QList<Record>* records);

int compareNumbers(double a, double b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

int compareTimes(qint64 a, qint64 b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Records without an image first, then those with a photo, then the locked ones.
int imageRank(RecordRow::Image image)
{
    switch (image) {
    case RecordRow::Image::None:
        return 0;
    case RecordRow::Image::Photo:
        return 1;
    case RecordRow::Image::Lock:
        return 2;
    }
    return 0;
}

template <>
int compareRows(const RecordRow& a, const RecordRow& b, Column column, const QList<Record>* records)
{
    switch (column) {
    case Column::Date:
        return compareTimes(a.time, b.time);
    case Column::Amount1:
        return compareNumbers(a.amount1, b.amount1);
    case Column::Amount2:
        return compareNumbers(a.amount2, b.amount2);
    case Column::Account:
        return a.account(*records).compare(b.account(*records));
    case Column::Note1:
        return a.noteText(*records).compare(b.noteText(*records));
    case Column::Done:
        return compareNumbers(a.done, b.done);
    case Column::Img:
        return compareNumbers(imageRank(a.img), imageRank(b.img));
    case Column::Color:
        return compareNumbers(double(a.color), double(b.color));
    default:
        return 0;
    }
}

template <>
int compareRows(const SearchRow& a, const SearchRow& b, Column column, const QList<Record>*)
{
    switch (column) {
    case Column::Date:
        return compareTimes(a.time, b.time);
    case Column::Amount:
        return compareNumbers(a.amount, b.amount);
    case Column::Account1:
        return a.account1.compare(b.account1);
    case Column::Account2:
        return a.account2.compare(b.account2);
    case Column::Note1:
        return a.noteText().compare(b.noteText());
    case Column::Done:
        return compareNumbers(a.done.isOn(), b.done.isOn());
    default:
        return 0;
    }
}

// Sorts rows [first, last) of `rows`, keeping the order of equal rows.
template <typename Row>
void stableSort(QList<Row>& rows, qsizetype first, qsizetype last, const QList<SortKey>& sort,
                const QList<Record>* records)
{
    if (sort.isEmpty() || last - first < 2)
        return;
    std::vector<std::pair<Column, bool>> keys;
    for (const SortKey& key : sort)
        keys.emplace_back(columnOf(key.column), key.ascending);
    const bool byDate = keys.size() == 1 && keys.front().first == Column::Date && keys.front().second;
    const auto less = [&keys, byDate, records](const Row& a, const Row& b) {
        if (byDate)  // the usual order, compared without the general machinery
            return a.time < b.time;
        for (const auto& [column, ascending] : keys) {
            const int order = compareRows(a, b, column, records);
            if (order != 0)
                return ascending ? order < 0 : order > 0;
        }
        return false;
    };
    // Records are mostly entered in date order: the usual list needs no sorting at all.
    if (std::is_sorted(rows.cbegin() + first, rows.cbegin() + last, less))
        return;
    // Sort positions, then move every row once.
    std::vector<qsizetype> order(size_t(last - first));
    if (byDate) {
        // By the dates alone, kept beside their positions: the sort never touches a row.
        std::vector<std::pair<qint64, qsizetype>> keyed;
        keyed.reserve(order.size());
        for (qsizetype i = first; i < last; ++i)
            keyed.emplace_back(rows.at(i).time, i);
        std::sort(keyed.begin(), keyed.end());  // equal dates keep their order by position
        for (size_t k = 0; k < keyed.size(); ++k)
            order[k] = keyed[k].second;
    } else {
        std::iota(order.begin(), order.end(), first);
        std::stable_sort(order.begin(), order.end(),
                         [&](qsizetype a, qsizetype b) { return less(rows.at(a), rows.at(b)); });
    }
    QList<Row> sorted;
    sorted.reserve(rows.size());
    for (qsizetype i = 0; i < first; ++i)
        sorted.append(std::move(rows[i]));
    for (const qsizetype i : order)
        sorted.append(std::move(rows[i]));
    for (qsizetype i = last; i < rows.size(); ++i)
        sorted.append(std::move(rows[i]));
    rows = std::move(sorted);
}

}  // namespace

void sortRecordRows(QList<RecordRow>& rows, const QList<SortKey>& sort, const QList<Record>& records)
{
    qsizetype first = 0;
    qsizetype last = rows.size();
    if (first < last && !rows.at(first).isRecord())
        ++first;
    if (first < last && !rows.at(last - 1).isRecord())
        --last;
    stableSort(rows, first, last, sort, &records);
}

void sortSearchRows(QList<SearchRow>& rows, const QList<SortKey>& sort)
{
    stableSort(rows, 0, rows.size(), sort, nullptr);
}
