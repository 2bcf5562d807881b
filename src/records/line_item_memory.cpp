/*
 * Finds the latest record of each line item of one account by comparing the integer ids of the
 * record index. Texts are matched against the typed text once per distinct item, after the pass
 * over the records. The surviving positions are sorted newest first and cut at the limit.
 */
#include "line_item_memory.h"

#include <QStringMatcher>

#include <algorithm>
#include <vector>

QList<RememberedLineItem> rememberedLineItems(const LineItemMemoryInput& in)
{
    QList<RememberedLineItem> items;
    if (in.limit <= 0)
        return items;
    const RecordIndex built = in.index ? RecordIndex() : RecordIndex::build(in.records);
    const RecordIndex& index = in.index ? *in.index : built;
    const int account = index.idOf(in.account);
    if (account < 0)
        return items;

    // The latest record of each line item, found by the items' ids: one pass over the keys.
    const std::vector<RecordKey>& keys = index.keys();
    // Indexed by text id; -1 marks an item not met yet, which is also how each id enters `used`
    // just once.
    std::vector<int> latest(size_t(index.texts().size()), -1);
    std::vector<int> used;
    for (int i = 0; i < int(keys.size()); ++i) {
        const RecordKey& key = keys[size_t(i)];
        if (key.account1 != account || key.note1 < 0)
            continue;
        int& best = latest[size_t(key.note1)];
        if (best < 0)
            used.push_back(key.note1);
        // With equal times the later position wins, as in the sort below.
        if (best < 0 || keys[size_t(best)].time <= key.time)
            best = i;
    }
    std::vector<int> order;
    order.reserve(used.size());
    const QStringMatcher matcher(in.typed, Qt::CaseInsensitive);
    for (const int id : used) {
        const QString& text = index.texts().at(id);
        if (!text.isEmpty() && (in.typed.isEmpty() || matcher.indexIn(text) >= 0))
            order.push_back(latest[size_t(id)]);
    }
    std::sort(order.begin(), order.end(), [&keys](int a, int b) {
        const qint64 x = keys[size_t(a)].time;
        const qint64 y = keys[size_t(b)].time;
        return x != y ? x > y : a > b;
    });
    for (const int i : order) {
        if (items.size() >= in.limit)
            break;
        // The amount as stored: the one the user typed last time.
        items.append({in.records.at(i).note1, in.records.at(i).amount});
    }
    return items;
}
