#include "RecordIndex.h"

#include "accounts/balances.h"

RecordIndex RecordIndex::build(const QList<Record>& records)
{
    RecordIndex index;
    index.m_keys.reserve(size_t(records.size()));
    // Records read from a file share the storage of each account name, so most names are
    // found by their address; the address is only trusted while the records are at hand.
    QHash<const void*, int> byStorage;
    const auto id = [&](const QString& name) {
        const auto found = byStorage.constFind(name.constData());
        if (found != byStorage.cend())
            return *found;
        const int interned = index.intern(name);
        byStorage.insert(name.constData(), interned);
        return interned;
    };
    for (const Record& record : records)
        index.m_keys.push_back(keyOf(record, id(record.account1), id(record.account2)));
    return index;
}

int RecordIndex::intern(const QString& name)
{
    const auto found = m_ids.constFind(name);
    if (found != m_ids.cend())
        return *found;
    const int id = int(m_names.size());
    m_ids.insert(name, id);
    m_names.append(name);
    return id;
}

RecordKey RecordIndex::keyOf(const Record& record, int account1, int account2)
{
    RecordKey key;
    key.time = record.time();
    key.amount = record.amount;
    key.day = record.day();
    key.account1 = account1;
    key.account2 = account2;
    key.type1 = qint8(typeIndex(record.account1));
    key.type2 = qint8(typeIndex(record.account2));
    return key;
}

RecordKey RecordIndex::keyOf(const Record& record)
{
    return keyOf(record, intern(record.account1), intern(record.account2));
}

void RecordIndex::insert(qsizetype at, const Record& record)
{
    m_keys.insert(m_keys.begin() + at, keyOf(record));
}

void RecordIndex::replace(qsizetype at, const Record& record)
{
    m_keys[size_t(at)] = keyOf(record);
}

void RecordIndex::remove(qsizetype at)
{
    m_keys.erase(m_keys.begin() + at);
}

bool RecordIndex::operator==(const RecordIndex& other) const
{
    // Ids may differ between two indexes; the names they stand for may not.
    if (m_keys.size() != other.m_keys.size())
        return false;
    for (size_t i = 0; i < m_keys.size(); ++i) {
        const RecordKey& a = m_keys[i];
        const RecordKey& b = other.m_keys[i];
        const bool same = a.time == b.time && (a.amount == b.amount || (a.amount != a.amount && b.amount != b.amount))
                       && a.day == b.day && a.type1 == b.type1 && a.type2 == b.type2
                       && m_names.at(a.account1) == other.m_names.at(b.account1)
                       && m_names.at(a.account2) == other.m_names.at(b.account2);
        if (!same)
            return false;
    }
    return true;
}
