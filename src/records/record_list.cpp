#include "record_list.h"

#include "ledger/parts.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int A = 0, L = 1, I = 2, E = 3;
// How many records ahead a pass over an account's records asks for their keys.
constexpr size_t kReadAhead = 16;

}  // namespace

double signedAmount(int chosenType, bool chosenIsAccount1, int otherType, double a)
{
    switch (chosenType) {
    case A:
        return chosenIsAccount1 || otherType == I ? a : -a;
    case L:
        if (chosenIsAccount1)
            return otherType == A ? -a : a;
        return otherType == A || otherType == E ? a : -a;
    case I:
    case E:
        return chosenIsAccount1 ? a : 0;
    default:
        return 0;
    }
}

// Has to run again after each reordering. It reads amount1 and overwrites amount2, so repeating it
// does no harm; label rows are passed over.
void setRunningTotals(QList<RecordRow>& rows, double total)
{
    double sum = total;
    for (RecordRow& row : rows) {
        if (row.isRecord()) {
            sum += row.amount1;
            row.amount2 = sum;
        }
    }
}

int rowForRecordIdx(const QList<RecordRow>& rows, int idx)
{
    for (int i = 0; i < rows.size(); ++i) {
        // Label rows keep an idx of -1, so without the kind test a search for -1 would find a
        // label.
        if (rows.at(i).isRecord() && rows.at(i).idx == idx)
            return i;
    }
    return -1;
}

QString budgetMessage(int type, double amount, double budget, const AmountFormat& format)
{
    // Amounts are compared as the cents they show: 0.1 + 0.2 spent of 0.3 is on budget.
    const auto toCents = [](double value) { return std::abs(value) < 1e13 ? std::round(value * 100) / 100 : value; };
    amount = toCents(amount);
    budget = toCents(budget);
    // A budget of 0 has no meaningful percentage: it shows as "--".
    const QString percent = budget == 0 ? QStringLiteral("--") : format.text(amount / budget * 100);
    // The percentage is the part already reached, not the part left: 75 of a budget of 100 leaves
    // 25 and shows 75%.
    const QString remaining = QStringLiteral("離目標還差%1元 (%2%)").arg(format.text(budget - amount), percent);
    switch (type) {
    case A:
        return budget > amount ? remaining : QStringLiteral("資產已達目標!");
    case L:
        // Within the budget the message is empty, but the budget row is still shown.
        return amount > budget ? QStringLiteral("警告!負債已高於預算") : QString();
    case I:
        return budget > amount ? remaining : QStringLiteral("收入已達目標!");
    case E:
        // Spending exactly the budget is not over it: 100 of 100 falls through to the message with
        // 0 left.
        if (amount > budget)
            return QStringLiteral("警告!支出超出預算%1元").arg(format.text(amount - budget));
        return QStringLiteral("最多只能再花%1元 (%2%)").arg(format.text(budget - amount), percent);
    default:
        return {};
    }
}

namespace {

// How the list of the chosen account takes one record: whether the record is the
// account's, shown as a row, counted into the total brought forward, and its amount as
// the account sees it. Both the full build and the edits go by it.
class ListRule final {
public:
    ListRule(const DateFilter& filter, int chosenType)
        : m_filter(filter), m_chosenType(chosenType), m_carries(chosenType == A || chosenType == L),
          // Records outside the scope count into the total up to this day.
          m_carryLimit(filter.hasScope() ? (filter.today() >= filter.first() ? filter.first() : filter.today()) : 0)
    {
    }

    bool carries() const { return m_carries; }

    struct Place {
        bool shown = false;
        bool carried = false;
        double amount = 0;
    };
    // A record of the chosen account (on the side `isAccount1` says).
    Place place(int day, bool isAccount1, int otherType, double amount) const
    {
        Place place;
        const int today = m_filter.today();
        const bool inRange = m_filter.inScope(day);
        place.shown = m_filter.future() ? inRange && day > today : inRange && day <= today;
        place.amount = signedAmount(m_chosenType, isAccount1, otherType, amount);
        if (m_carries) {
            place.carried = m_filter.future() ? (inRange && day <= today) || (!inRange && day <= m_filter.first())
                                              : !inRange && day <= m_carryLimit;
        }
        return place;
    }

private:
    const DateFilter& m_filter;
    int m_chosenType;
    bool m_carries;
    int m_carryLimit;
};

RecordRow recordRow(const Record& r, int idx, qint64 time, bool isAccount1, double amount)
{
    RecordRow row;
    row.idx = idx;
    row.day = r.day();
    row.done = r.done.isOn();
    row.time = time;
    row.chosenIsAccount1 = isAccount1;
    row.amount1 = amount;
    row.color = r.color;
    row.img = r.lock.isOn() ? RecordRow::Image::Lock : (r.photo ? RecordRow::Image::Photo : RecordRow::Image::None);
    return row;
}

// The same row from the record's key, which holds all a row shows.
RecordRow keyRow(const RecordKey& k, int idx, const QList<Record>& records, bool isAccount1, double amount)
{
    RecordRow row;
    row.idx = idx;
    row.day = k.day;
    row.done = k.done;
    row.time = k.time;
    row.chosenIsAccount1 = isAccount1;
    row.amount1 = amount;
    row.color = k.color == RecordKey::kColorInRecord ? records.at(idx).color : k.color;
    row.img = k.lock ? RecordRow::Image::Lock : (k.photo ? RecordRow::Image::Photo : RecordRow::Image::None);
    return row;
}

// Calls `take(i, key, isAccount1, place)` for the records `own[from]` to `own[to - 1]` of
// the chosen account (positions in the ledger, in date order) that the list can hold.
template <typename Take>
void forOwnRecords(const std::vector<int>& own, size_t from, size_t to, const std::vector<RecordKey>& keys,
                   int chosenId, const ListRule& rule, const Take& take)
{
    for (size_t j = from; j < to; ++j) {
        // The keys are read far apart in memory: ask for the ones ahead early.
        if (j + kReadAhead < to)
            __builtin_prefetch(&keys[size_t(own[j + kReadAhead])]);
        const int i = own[j];
        const RecordKey& k = keys[size_t(i)];
        if (k.type1 < 0 || k.type2 < 0)
            continue;
        const bool isAccount1 = k.account1 == chosenId;
        take(i, k, isAccount1, rule.place(k.day, isAccount1, isAccount1 ? k.type2 : k.type1, k.amount));
    }
}

QString dayText(int day)
{
    return QStringLiteral("%1/%2/%3")
        .arg(day / 10000, 4, 10, QLatin1Char('0'))
        .arg(day / 100 % 100, 2, 10, QLatin1Char('0'))
        .arg(day % 100, 2, 10, QLatin1Char('0'));
}

// The previous-period row's texts for the total brought forward.
void describePrevious(RecordRow& previous, EdgeRowTexts& texts, const DateFilter& filter, bool carries, double total,
                      const AmountFormat& format)
{
    if (carries) {
        texts.lastLabel = filter.isAllDates() && !filter.future() ? QStringLiteral("初始金額")
                                                                  : QStringLiteral("前期累計");
        texts.lastAmount = format.text(total);
        previous.amount2 = total;  // what the amount shows, for its colour
    }
    if (filter.future())
        texts.lastNote = QStringLiteral("目前顯示在未來記錄");
}

// The state line, the toolbar's count and the 資訊 text, from the counts of the list.
void describeList(RecordList& out, const RecordListInput& in, bool searching)
{
    const qsizetype recordCount = in.records.size();
    const auto count = [](qsizetype n) { return AmountFormat::integerText(n); };
    out.stateLine =
        searching ? QStringLiteral("搜尋到 %1 筆記錄，全區搜尋共 %2 筆").arg(count(out.shown), count(out.search.size()))
                  : QStringLiteral("%1 筆記錄，總筆數 %2 筆").arg(count(out.shown), count(recordCount));
    out.toolbarLabel = QStringLiteral("%1 筆").arg(
        count(in.filter.future() ? out.futureCount : recordCount - out.futureCount));

    const auto yesNo = [](bool on) { return on ? QStringLiteral("YES") : QStringLiteral("NO"); };
    out.info = QStringLiteral("帳本名稱: %1\n科目數量: %2\n記錄筆數: %3\n")
                   .arg(in.databaseName)
                   .arg(in.accounts.size())
                   .arg(count(recordCount));
    if (out.firstDay != 0 && out.lastDay != 0)
        out.info += QStringLiteral("記錄範圍: %1 至 %2\n").arg(dayText(out.firstDay), dayText(out.lastDay));
    out.info += QStringLiteral("當前記錄: %1\n未來記錄: %2\n\n")
                    .arg(count(recordCount - out.futureCount), count(out.futureCount));
    out.info += QStringLiteral("顯示小數點: %1\n顯示千位符號: %2\n負數顯示為紅色: %3\n")
                    .arg(yesNo(in.format.decimals()), yesNo(in.format.thousands()), yesNo(in.format.redNegatives()));
}

}  // namespace

RecordList buildRecordList(const RecordListInput& in, QList<RecordRow> reuse)
{
    RecordList out;
    reuse.clear();  // keeps the storage when nothing else shares it
    out.rows = std::move(reuse);
    const qsizetype recordCount = in.records.size();
    if (in.accounts.isEmpty() || in.accountRows.isEmpty() || !in.chosen || !in.chosen->isAccount())
        return out;

    const DateFilter& filter = in.filter;
    const int today = filter.today();
    const QString& chosen = in.chosen->account;
    const int chosenType = typeIndex(in.chosen->type);
    const bool carries = chosenType == A || chosenType == L;
    const bool searching = !in.searchString.isEmpty();
    const SearchQuery query(in.searchString);

    if (in.chosen->idx >= 0 && in.chosen->idx < in.accounts.size()) {
        const Account& account = in.accounts.at(in.chosen->idx);
        if (account.notes) {
            for (const NoteEntry& note : *account.notes)
                out.recentSearches.append(note.note);
        }
        out.total = account.initialAmount();
    }
    out.recentSearches.append(QStringLiteral("#星號"));

    // The carried-forward row is known to come before the pass; its amount comes after.
    const bool hasPrevious = !searching && (carries || filter.future());
    if (hasPrevious) {
        RecordRow previous;
        previous.kind = RecordRow::Kind::Previous;
        out.rows.append(previous);
    }

    const ListRule rule(filter, chosenType);
    const RecordIndex built = in.index ? RecordIndex() : RecordIndex::build(in.records, searching);
    const RecordIndex& index = in.index ? *in.index : built;
    const std::vector<RecordKey>& keys = index.keys();
    const int chosenId = index.idOf(chosen);
    if (!searching) {
        // The chosen account's own records, in date order: a pass over them alone.
        const std::vector<int>& own = index.recordsOf(chosenId);
        // Room for every record of the account, written in place and cut to what is shown.
        // A long list is made by up to four threads, each from a part of the account's
        // records into that part's room; the parts then close up, in their order.
        const size_t count = own.size();
        const qsizetype base = out.rows.size();
        out.rows.reserve(base + qsizetype(count) + 1);
        out.rows.resize(base + qsizetype(count));
        RecordRow* rows = out.rows.data() + base;
        const unsigned parts = Parts::partsFor(count);
        std::vector<size_t> written(parts);
        std::vector<double> carried(parts);
        const auto listPart = [&](unsigned part, double& carriedTotal) {
            const size_t from = Parts::partStart(count, part, parts);
            size_t at = from;
            // Summed here and stored once: the parts' totals lie side by side in memory.
            double total = carriedTotal;
            forOwnRecords(own, from, Parts::partStart(count, part + 1, parts), keys, chosenId, rule,
                          [&](int i, const RecordKey& k, bool isAccount1, const ListRule::Place& place) {
                              if (place.carried)
                                  total += place.amount;
                              if (place.shown)
                                  rows[at++] = keyRow(k, i, in.records, isAccount1, place.amount);
                          });
            carriedTotal = total;
            written[part] = at - from;
        };
        if (parts == 1)
            listPart(0, out.total);  // summed in the records' order, as always
        else
            Parts::runParts(parts, [&](unsigned part) { listPart(part, carried[part]); });
        size_t end = written[0];
        for (unsigned part = 1; part < parts; ++part) {
            const RecordRow* from = rows + Parts::partStart(count, part, parts);
            if (from != rows + end)  // a part with every record shown is in place already
                std::copy(from, from + written[part], rows + end);
            end += written[part];
        }
        if (parts > 1) {
            for (const double total : carried)
                out.total += total;
        }
        out.rows.resize(base + qsizetype(end));
    } else {
        // The chosen account's records that match, from its own list, then every record
        // that matches, for the search results.
        std::vector<qint8> seen(size_t(index.texts().size()));
        const std::vector<int>& own = index.recordsOf(chosenId);
        forOwnRecords(own, 0, own.size(), keys, chosenId, rule,
                      [&](int i, const RecordKey& k, bool isAccount1, const ListRule::Place& place) {
                          if (place.shown && query.matches(k, index, seen))
                              out.rows.append(keyRow(k, i, in.records, isAccount1, place.amount));
                      });
        // Every record that matches, found by up to four threads in parts of the ledger.
        const auto findMatches = [&](qsizetype from, qsizetype to, std::vector<qint8>& known, std::vector<int>& found) {
            for (qsizetype i = from; i < to; ++i) {
                const RecordKey& k = keys[size_t(i)];
                // An account of a type the program does not know takes part in no list and
                // no total, as in the balances.
                if (k.type1 < 0 || k.type2 < 0 || !query.matches(k, index, known))
                    continue;
                if (in.searchInsideFilter && !filter.shows(k.day))
                    continue;
                found.push_back(int(i));
            }
        };
        const unsigned parts = Parts::partsFor(size_t(recordCount));
        std::vector<std::vector<int>> found(parts);
        std::vector<std::vector<qint8>> known(parts);
        known[0] = std::move(seen);
        const auto searchPart = [&](unsigned part) {
            if (known[part].empty())
                known[part].assign(size_t(index.texts().size()), 0);
            findMatches(qsizetype(Parts::partStart(size_t(recordCount), part, parts)),
                        qsizetype(Parts::partStart(size_t(recordCount), part + 1, parts)), known[part], found[part]);
        };
        Parts::runParts(parts, searchPart);
        for (const std::vector<int>& part : found) {
            for (const int i : part) {
                const Record& r = in.records.at(i);
                out.search.append(
                    SearchRow{i, r.done, keys[size_t(i)].time, r.account1, r.account2, r.amount, r.note1, r.note2});
            }
        }
    }
    out.futureCount = index.countAfter(today);
    out.firstDay = index.firstDay();
    out.lastDay = index.lastDay();
    sortRecordRows(out.rows, in.sort, in.records);
    sortSearchRows(out.search, in.searchSort);
    if (searching)
        out.total = 0;
    setRunningTotals(out.rows, out.total);
    out.shown = out.rows.size() - (hasPrevious ? 1 : 0);

    if (hasPrevious)
        describePrevious(out.rows.front(), out.edges, filter, carries, out.total, in.format);
    if (!searching) {
        if (in.chosen->budget) {
            RecordRow budget;
            budget.kind = RecordRow::Kind::Budget;
            out.edges.budgetLabel = QStringLiteral("預算");
            out.edges.budgetAmount = in.format.text(*in.chosen->budget);
            out.edges.budgetNote = budgetMessage(chosenType, in.chosen->amount, *in.chosen->budget, in.format);
            out.rows.append(budget);
        }
    }

    describeList(out, in, searching);
    return out;
}

bool followRecordEdits(RecordList& list, RecordRows& rows, const RecordListInput& in, const QList<RecordEdit>& edits)
{
    if (in.accounts.isEmpty() || in.accountRows.isEmpty() || !in.chosen || !in.chosen->isAccount())
        return false;
    if (!in.searchString.isEmpty() || in.sort.size() != 1 || in.sort.front().column != u"Date"
        || !in.sort.front().ascending)
        return false;
    const QList<RecordRow>& shown = rows.rows();
    const QString& chosen = in.chosen->account;
    const int chosenType = typeIndex(in.chosen->type);
    const ListRule rule(in.filter, chosenType);
    const bool hasPrevious = rule.carries() || in.filter.future();
    const bool hasBudget = bool(in.chosen->budget);
    // The record rows lie between the carried-forward row and the budget row.
    const auto firstRecordRow = [&] { return hasPrevious ? 1 : 0; };
    const auto endOfRecordRows = [&] { return int(shown.size()) - (hasBudget ? 1 : 0); };
    if (shown.size() < firstRecordRow() + (hasBudget ? 1 : 0))
        return false;  // not a list built for this account and filter

    struct Taken {
        bool related = false;
        bool isAccount1 = false;
        ListRule::Place place;
    };
    const auto classify = [&](const Record& r) {
        Taken taken;
        const int type1 = typeIndex(r.account1);
        const int type2 = typeIndex(r.account2);
        taken.isAccount1 = r.account1 == chosen;
        taken.related = type1 >= 0 && type2 >= 0 && (taken.isAccount1 || r.account2 == chosen);
        if (taken.related)
            taken.place = rule.place(r.day(), taken.isAccount1, taken.isAccount1 ? type2 : type1,
                                     std::isfinite(r.amount) ? r.amount : 0);
        return taken;
    };
    // Rows are in date order, records of one moment by their place in the ledger.
    const auto rowFor = [&](qint64 time, int idx) {
        int low = firstRecordRow();
        int high = endOfRecordRows();
        while (low < high) {
            const int middle = low + (high - low) / 2;
            const RecordRow& row = shown.at(middle);
            if (row.time < time || (row.time == time && row.idx < idx))
                low = middle + 1;
            else
                high = middle;
        }
        return low;
    };
    const auto shiftPlaces = [&](int from, int by) {
        rows.changeRows(firstRecordRow(), endOfRecordRows() - firstRecordRow(), [from, by](RecordRow& row) {
            if (row.idx >= from)
                row.idx += by;
            return false;  // a place in the ledger is not shown
        });
    };

    double total = list.total;
    int totalsFrom = -1;  // the first row whose running total is to be worked out again
    const auto totalsAfter = [&totalsFrom](int row) { totalsFrom = totalsFrom < 0 ? row : std::min(totalsFrom, row); };
    const auto take = [&](const Record& record, int idx) {
        const Taken taken = classify(record);
        if (!taken.related)
            return;
        if (taken.place.carried) {
            total -= taken.place.amount;
            totalsAfter(firstRecordRow());
        }
        if (!taken.place.shown)
            return;
        const int row = rowFor(record.time(), idx);
        if (row < endOfRecordRows() && shown.at(row).idx == idx) {
            rows.removeRow(row);
            --list.shown;
            totalsAfter(row);
        }
    };
    const auto put = [&](const Record& record, int idx) {
        const Taken taken = classify(record);
        if (!taken.related)
            return;
        if (taken.place.carried) {
            total += taken.place.amount;
            totalsAfter(firstRecordRow());
        }
        if (!taken.place.shown)
            return;
        const int row = rowFor(record.time(), idx);
        rows.insertRow(row, recordRow(record, idx, record.time(), taken.isAccount1, taken.place.amount));
        ++list.shown;
        totalsAfter(row);
    };
    for (const RecordEdit& edit : edits) {
        switch (edit.kind) {
        case RecordEdit::Kind::Inserted:
            shiftPlaces(edit.index, 1);
            put(edit.after, edit.index);
            break;
        case RecordEdit::Kind::Removed:
            take(edit.before, edit.index);
            shiftPlaces(edit.index + 1, -1);
            break;
        case RecordEdit::Kind::Changed:
            take(edit.before, edit.index);
            put(edit.after, edit.index);
            break;
        }
    }

    if (totalsFrom >= 0) {
        // The same sums a full build makes: from the row before on, in the rows' order.
        const int first = firstRecordRow();
        double sum = totalsFrom > first ? shown.at(totalsFrom - 1).amount2 : total;
        rows.changeRows(totalsFrom, endOfRecordRows() - totalsFrom, [&sum](RecordRow& row) {
            sum += row.amount1;
            const bool changed = row.amount2 != sum;
            row.amount2 = sum;
            return changed;
        });
    }
    if (total != list.total && hasPrevious) {
        rows.changeRows(0, 1, [&](RecordRow& previous) {
            describePrevious(previous, list.edges, in.filter, rule.carries(), total, in.format);
            return true;
        });
    }
    list.total = total;
    if (hasBudget) {
        const QString note = budgetMessage(chosenType, in.chosen->amount, *in.chosen->budget, in.format);
        if (note != list.edges.budgetNote) {
            list.edges.budgetNote = note;
            rows.changeRows(int(shown.size()) - 1, 1, [](RecordRow&) { return true; });
        }
    }
    const RecordIndex& index = *in.index;
    list.futureCount = index.countAfter(in.filter.today());
    list.firstDay = index.firstDay();
    list.lastDay = index.lastDay();
    describeList(list, in, false);
    return true;
}
