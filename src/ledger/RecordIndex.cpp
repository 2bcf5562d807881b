#include "RecordIndex.h"

#include "ledger/model.h"

#include <algorithm>
#include <array>
#include <cmath>

RecordIndex RecordIndex::build(const QList<Record>& records, bool withTexts)
{
    RecordIndex index;
    index.m_keys.reserve(size_t(records.size()));
    // Invoice numbers are nearly all texts of their own: room for them at once.
    if (withTexts) {
        const auto numbered = std::count_if(records.cbegin(), records.cend(),
                                            [](const Record& record) { return record.payNum.has_value(); });
        index.m_texts.ids.reserve(qsizetype(numbered) + 64);
        index.m_texts.texts.reserve(qsizetype(numbered) + 64);
    }
    // Records read from a file share the storage of each repeated text, so most texts are
    // found by their address; the address is only trusted while the records are at hand.
    // The few texts that nearly every record uses (its accounts, the usual line items) are
    // found in a small table of recent addresses before any hash is taken.
    struct Recent {
        const void* storage = nullptr;
        int id = -1;
    };
    const auto byStorage = [](TextTable& table) {
        return [&table, recent = std::array<Recent, 256>(),
                seen = QHash<const void*, int>()](const QString& text) mutable {
            const void* storage = text.constData();
            Recent& last = recent[(quintptr(storage) >> 4) % recent.size()];
            if (last.storage == storage)
                return last.id;
            // A text no other string shares (an invoice number) comes at no other address.
            if (text.isDetached())
                return table.intern(text);
            const auto found = seen.constFind(storage);
            const int id = found != seen.cend() ? *found : table.intern(text);
            if (found == seen.cend())
                seen.insert(storage, id);
            last = {storage, id};
            return id;
        };
    };
    auto accountId = byStorage(index.m_accounts);
    auto textId = byStorage(index.m_texts);
    const auto noText = [](const QString&) { return -1; };
    for (const Record& record : records)
        index.m_keys.push_back(withTexts ? keyOf(record, accountId, textId) : keyOf(record, accountId, noText));
    const std::vector<RecordKey>& keys = index.m_keys;
    // Each account's records, in date order: records mostly come in that order already.
    index.m_byAccount.resize(size_t(index.m_accounts.texts.size()));
    for (size_t i = 0; i < keys.size(); ++i) {
        index.m_byAccount[size_t(keys[i].account1)].push_back(int(i));
        if (keys[i].account2 != keys[i].account1)
            index.m_byAccount[size_t(keys[i].account2)].push_back(int(i));
    }
    const auto earlier = [&keys](int a, int b) {
        return keys[size_t(a)].time < keys[size_t(b)].time || (keys[size_t(a)].time == keys[size_t(b)].time && a < b);
    };
    for (std::vector<int>& list : index.m_byAccount) {
        if (!std::is_sorted(list.cbegin(), list.cend(), earlier))
            std::sort(list.begin(), list.end(), earlier);
    }
    // Records mostly come in date order: counted in runs of one day.
    for (size_t i = 0; i < keys.size();) {
        size_t end = i + 1;
        while (end < keys.size() && keys[end].day == keys[i].day)
            ++end;
        index.countDay(keys[i].day, qsizetype(end - i));
        i = end;
    }
    return index;
}

void RecordIndex::countDay(int day, qsizetype by)
{
    const auto [it, added] = m_days.try_emplace(day, 0);
    it->second += by;
    if (it->second <= 0)
        m_days.erase(it);
}

int RecordIndex::firstDay() const
{
    const auto it = m_days.upper_bound(0);
    return it == m_days.cend() ? 0 : it->first;
}

int RecordIndex::lastDay() const
{
    return m_days.empty() || m_days.crbegin()->first <= 0 ? 0 : m_days.crbegin()->first;
}

const std::vector<int>& RecordIndex::recordsOf(int id) const
{
    static const std::vector<int> none;
    return id >= 0 && size_t(id) < m_byAccount.size() ? m_byAccount[size_t(id)] : none;
}

void RecordIndex::listRecord(int at)
{
    const RecordKey& key = m_keys[size_t(at)];
    const auto place = [this, &key, at](int account) {
        if (size_t(account) >= m_byAccount.size())
            m_byAccount.resize(size_t(account) + 1);
        std::vector<int>& list = m_byAccount[size_t(account)];
        const auto before = std::lower_bound(list.begin(), list.end(), at, [this, &key](int listed, int self) {
            const qint64 time = m_keys[size_t(listed)].time;
            return time < key.time || (time == key.time && listed < self);
        });
        list.insert(before, at);
    };
    place(key.account1);
    if (key.account2 != key.account1)
        place(key.account2);
}

void RecordIndex::unlistRecord(int at)
{
    const RecordKey& key = m_keys[size_t(at)];
    const auto take = [this, &key, at](int account) {
        std::vector<int>& list = m_byAccount[size_t(account)];
        auto found = std::lower_bound(list.begin(), list.end(), at, [this, &key](int listed, int self) {
            const qint64 time = m_keys[size_t(listed)].time;
            return time < key.time || (time == key.time && listed < self);
        });
        if (found == list.end() || *found != at)
            found = std::find(list.begin(), list.end(), at);  // not where its date says: look everywhere
        if (found != list.end())
            list.erase(found);
    };
    take(key.account1);
    if (key.account2 != key.account1)
        take(key.account2);
}

void RecordIndex::shiftListed(int from, int by)
{
    // Nothing to move for a record at the end, which is where new records go: no listed
    // position is `from` or more.
    const int size = int(m_keys.size());
    if (by > 0 ? from >= size - 1 : from > size)
        return;
    for (std::vector<int>& list : m_byAccount) {
        for (int& position : list) {
            if (position >= from)
                position += by;
        }
    }
}

qsizetype RecordIndex::countAfter(int day) const
{
    qsizetype count = 0;
    for (auto it = m_days.upper_bound(day); it != m_days.cend(); ++it)
        count += it->second;
    return count;
}

int RecordIndex::TextTable::intern(const QString& text)
{
    const auto found = ids.constFind(text);
    if (found != ids.cend())
        return *found;
    // An id is the text's position in `texts`: the first text gets 0, the next distinct one 1. The
    // hash and the list must grow together, or ids would name the wrong text.
    const int id = int(texts.size());
    ids.insert(text, id);
    texts.append(text);
    return id;
}

template <typename AccountId, typename TextId>
RecordKey RecordIndex::keyOf(const Record& record, AccountId&& accountId, TextId&& textId)
{
    RecordKey key;
    key.time = record.time();
    // An amount that is no number (nan, inf in a file) counts as 0; the record keeps it.
    key.amount = std::isfinite(record.amount) ? record.amount : 0;
    key.day = record.day();
    key.account1 = accountId(record.account1);
    key.account2 = accountId(record.account2);
    key.note1 = textId(record.note1);
    key.note2 = textId(record.note2);
    key.payNum = record.payNum ? textId(*record.payNum) : -1;
    key.type1 = qint8(typeIndex(record.account1));
    key.type2 = qint8(typeIndex(record.account2));
    key.done = record.done.isOn();
    key.lock = record.lock.isOn();
    key.photo = bool(record.photo);
    key.color = record.color >= std::numeric_limits<qint16>::min() + 1
                     && record.color <= std::numeric_limits<qint16>::max()
                  ? qint16(record.color)
                  : RecordKey::kColorInRecord;
    return key;
}

RecordKey RecordIndex::keyOf(const Record& record)
{
    return keyOf(
        record, [this](const QString& text) { return m_accounts.intern(text); },
        [this](const QString& text) { return m_texts.intern(text); });
}

void RecordIndex::insert(qsizetype at, const Record& record)
{
    m_keys.insert(m_keys.begin() + at, keyOf(record));
    countDay(record.day(), 1);
    shiftListed(int(at), 1);
    listRecord(int(at));
}

void RecordIndex::replace(qsizetype at, const Record& record)
{
    RecordKey& key = m_keys[size_t(at)];
    const RecordKey before = key;
    countDay(before.day, -1);
    // A mark (star, lock, colour) leaves the record where it is in the account lists.
    const RecordKey after = keyOf(record);
    const bool moves = before.time != after.time || before.account1 != after.account1
                    || before.account2 != after.account2;
    if (moves)
        unlistRecord(int(at));
    key = after;
    if (moves)
        listRecord(int(at));
    countDay(record.day(), 1);
}

void RecordIndex::remove(qsizetype at)
{
    countDay(m_keys[size_t(at)].day, -1);
    unlistRecord(int(at));
    m_keys.erase(m_keys.begin() + at);
    shiftListed(int(at) + 1, -1);
}

bool RecordIndex::operator==(const RecordIndex& other) const
{
    // Ids may differ between two indexes; the names they stand for may not.
    if (m_keys.size() != other.m_keys.size())
        return false;
    for (size_t i = 0; i < m_keys.size(); ++i) {
        const RecordKey& a = m_keys[i];
        const RecordKey& b = other.m_keys[i];
        // After records naming "Cash" and "Bank", removing the first leaves "Bank" with id 1,
        // while a fresh build gives it 0; comparing the names makes the two equal. An id of -1
        // matches only another -1.
        const auto same = [](const TextTable& mine, const TextTable& theirs, int x, int y) {
            return (x < 0 && y < 0) || (x >= 0 && y >= 0 && mine.texts.at(x) == theirs.texts.at(y));
        };
        const auto sameAccount = [&](int x, int y) { return same(m_accounts, other.m_accounts, x, y); };
        const auto sameText = [&](int x, int y) { return same(m_texts, other.m_texts, x, y); };
        const bool equal = a.time == b.time && (a.amount == b.amount || (a.amount != a.amount && b.amount != b.amount))
                        && a.day == b.day && a.type1 == b.type1 && a.type2 == b.type2 && a.done == b.done
                        && sameAccount(a.account1, b.account1) && sameAccount(a.account2, b.account2)
                        && sameText(a.note1, b.note1) && sameText(a.note2, b.note2) && sameText(a.payNum, b.payNum);
        if (!equal)
            return false;
    }
    return true;
}
