#include "journal.h"

#include <algorithm>
#include <array>
#include <bit>
#include <numeric>
#include <vector>

namespace {

enum class Column { Date, Account1, Account2, Amount, Note1, Note2, PayNum, Done, Lock, Color, None };

Column columnOf(const QString& key)
{
    static const std::pair<const char16_t*, Column> kColumns[] = {
        {u"Date", Column::Date},     {u"Account1", Column::Account1}, {u"Account2", Column::Account2},
        {u"Amount", Column::Amount}, {u"Note1", Column::Note1},       {u"Note2", Column::Note2},
        {u"PayNum", Column::PayNum}, {u"Done", Column::Done},         {u"Lock", Column::Lock},
        {u"Color", Column::Color},
    };
    for (const auto& [name, column] : kColumns) {
        if (key == QStringView(name))
            return column;
    }
    return Column::None;
}

// The place of each text among the texts the rows name, in QString::compare order, so
// that a sort by a text compares integers. The empty text and no text take -1.
class TextRanks {
public:
    TextRanks(const QStringList& texts, const std::vector<int>& used) : m_ranks(size_t(texts.size()), -1)
    {
        std::vector<int> ids;
        std::vector<char> seen(size_t(texts.size()), 0);
        for (const int id : used) {
            if (id >= 0 && !seen[size_t(id)] && !texts.at(id).isEmpty()) {
                seen[size_t(id)] = 1;
                ids.push_back(id);
            }
        }
        // The first four characters decide most comparisons as one number; the index keeps
        // each text once, so no two ids name the same text.
        std::vector<std::pair<quint64, int>> keyed;
        keyed.reserve(ids.size());
        for (const int id : ids) {
            const QString& text = texts.at(id);
            quint64 head = 0;
            for (qsizetype i = 0; i < 4; ++i)
                head = head << 16 | (i < text.size() ? text.at(i).unicode() : 0);
            keyed.emplace_back(head, id);
        }
        std::sort(keyed.begin(), keyed.end(), [&texts](const auto& a, const auto& b) {
            if (a.first != b.first)
                return a.first < b.first;
            return texts.at(a.second).compare(texts.at(b.second)) < 0;
        });
        for (size_t rank = 0; rank < keyed.size(); ++rank)
            m_ranks[size_t(keyed[rank].second)] = int(rank);
    }
    int of(int id) const { return id < 0 ? -1 : m_ranks[size_t(id)]; }

private:
    std::vector<int> m_ranks;
};

// Numbers that order as the values they stand for, to sort by their bits.
quint64 orderedBits(qint64 value)
{
    return quint64(value) ^ (quint64(1) << 63);
}

quint64 orderedBits(double value)
{
    if (value == 0)
        value = 0;  // -0 sorts with 0
    const auto bits = std::bit_cast<quint64>(value);
    return bits >> 63 ? ~bits : bits | (quint64(1) << 63);
}

// A row with what it is sorted by.
struct Keyed {
    quint64 key;
    int row;
};

// Sorts by the keys, keeping the order of rows with equal keys, in a few passes over the
// rows whatever the keys are: a sort by 100,000 amounts costs what one by 100 texts does.
void stableSortByKey(std::vector<Keyed>& rows)
{
    constexpr int kDigit = 11;
    constexpr quint64 kMask = (quint64(1) << kDigit) - 1;
    // Only the bits in which the keys differ take passes.
    quint64 low = ~quint64(0);
    quint64 high = 0;
    for (const Keyed& row : rows) {
        low = std::min(low, row.key);
        high = std::max(high, row.key);
    }
    const quint64 range = high - low;
    std::vector<Keyed> buffer(rows.size());
    std::vector<size_t> starts(size_t(kMask) + 2);
    for (int shift = 0; shift < 64 && (range >> shift) != 0; shift += kDigit) {
        std::fill(starts.begin(), starts.end(), 0);
        for (const Keyed& row : rows)
            ++starts[(((row.key - low) >> shift) & kMask) + 1];
        std::partial_sum(starts.begin(), starts.end(), starts.begin());
        for (const Keyed& row : rows)
            buffer[starts[((row.key - low) >> shift) & kMask]++] = row;
        rows.swap(buffer);
    }
}

// What orders the rows by `column` ascending, for each row in turn.
std::vector<Keyed> keyed(Column column, const std::vector<int>& rows, const QList<Record>& records,
                         const RecordIndex& index)
{
    const std::vector<RecordKey>& keys = index.keys();
    std::vector<Keyed> out;
    out.reserve(rows.size());
    const auto byText = [&](const QStringList& texts, int RecordKey::*member) {
        std::vector<int> ids;
        ids.reserve(rows.size());
        for (const int row : rows)
            ids.push_back(keys[size_t(row)].*member);
        const TextRanks ranks(texts, ids);
        for (size_t i = 0; i < rows.size(); ++i)
            out.push_back({orderedBits(qint64(ranks.of(ids[i]))), rows[i]});
    };
    switch (column) {
    case Column::Account1:
        byText(index.accounts(), &RecordKey::account1);
        return out;
    case Column::Account2:
        byText(index.accounts(), &RecordKey::account2);
        return out;
    case Column::Note1:
        byText(index.texts(), &RecordKey::note1);
        return out;
    case Column::Note2:
        byText(index.texts(), &RecordKey::note2);
        return out;
    case Column::PayNum:
        byText(index.texts(), &RecordKey::payNum);
        return out;
    default:
        break;
    }
    for (const int row : rows) {
        const RecordKey& key = keys[size_t(row)];
        quint64 bits = 0;
        switch (column) {
        case Column::Date:
            bits = orderedBits(key.time);
            break;
        case Column::Amount:
            bits = orderedBits(key.amount);
            break;
        case Column::Done:
            bits = key.done ? 1 : 0;
            break;
        case Column::Lock:
            bits = records.at(row).lock.isOn() ? 1 : 0;
            break;
        case Column::Color:
            bits = orderedBits(records.at(row).color);
            break;
        default:
            break;
        }
        out.push_back({bits, row});
    }
    return out;
}

// Sorts the rows stably by one column.
void sortBy(std::vector<int>& rows, Column column, bool ascending, const QList<Record>& records,
            const RecordIndex& index)
{
    std::vector<Keyed> sorted = keyed(column, rows, records, index);
    if (!ascending) {
        for (Keyed& row : sorted)
            row.key = ~row.key;
    }
    const auto less = [](const Keyed& a, const Keyed& b) { return a.key < b.key; };
    if (!std::is_sorted(sorted.cbegin(), sorted.cend(), less))
        stableSortByKey(sorted);
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i] = sorted[i].row;
}

}  // namespace

void sortJournal(QList<int>& rows, const QList<SortKey>& sort, const QList<Record>& records, const RecordIndex& index)
{
    if (rows.size() < 2)
        return;
    // First the order equal rows fall back to: by date, then by place in the ledger.
    std::vector<int> order;
    order.reserve(size_t(rows.size()));
    if (std::is_sorted(rows.cbegin(), rows.cend())) {
        order.assign(rows.cbegin(), rows.cend());
    } else {
        std::vector<char> present(size_t(records.size()), 0);
        for (const int row : rows)
            present[size_t(row)] = 1;
        for (int row = 0; row < records.size(); ++row) {
            if (present[size_t(row)])
                order.push_back(row);
        }
    }
    sortBy(order, Column::Date, true, records, index);
    // Then each column from the last to the first, each sort keeping the order of the
    // ones before where its column has equal values.
    for (auto key = sort.crbegin(); key != sort.crend(); ++key) {
        const Column column = columnOf(key->column);
        if (column != Column::None)
            sortBy(order, column, key->ascending, records, index);
    }
    for (qsizetype i = 0; i < rows.size(); ++i)
        rows[i] = order[size_t(i)];
}

Journal buildJournal(const JournalInput& in)
{
    Journal out;
    const RecordIndex built = in.index ? RecordIndex() : RecordIndex::build(in.records);
    const RecordIndex& index = in.index ? *in.index : built;
    const std::vector<RecordKey>& keys = index.keys();
    const bool searching = !in.searchString.isEmpty();
    const SearchQuery query(in.searchString);
    std::vector<qint8> seen(searching ? size_t(index.texts().size()) : 0);
    if (!searching)
        out.rows.reserve(qsizetype(keys.size()));
    // Unlike the account lists, the journal also shows records whose accounts are of no
    // known type: it is where such records can be found at all.
    for (int i = 0; i < int(keys.size()); ++i) {
        const RecordKey& key = keys[size_t(i)];
        if (in.filter.shows(key.day) && (!searching || query.matches(key, index, seen)))
            out.rows.append(i);
    }
    sortJournal(out.rows, in.sort, in.records, index);
    out.stateLine = journalStateLine(out.rows.size(), in.records.size());
    return out;
}

QString journalStateLine(qsizetype shown, qsizetype total)
{
    return QStringLiteral("%1 筆記錄，總筆數 %2 筆")
        .arg(AmountFormat::integerText(shown), AmountFormat::integerText(total));
}
