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
    return index;
}

int RecordIndex::TextTable::intern(const QString& text)
{
    const auto found = ids.constFind(text);
    if (found != ids.cend())
        return *found;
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
