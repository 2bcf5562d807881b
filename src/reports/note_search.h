#pragma once

#include "ledger/RecordIndex.h"

#include <QString>

#include <vector>

// The reports' search: whether the notes of a record hold the search text (lowercased, as
// the record list holds it), or, for "#star", whether the record is starred. Each distinct
// text is lowercased and looked at once.
class NoteSearch final {
public:
    NoteSearch(const QString& search, const RecordIndex& index)
        : m_search(search), m_star(search == u"#star"), m_index(index),
          m_seen(search.isEmpty() || m_star ? 0 : size_t(index.texts().size()), 0)
    {
    }

    bool matches(const RecordKey& key)
    {
        if (m_search.isEmpty())
            return true;
        if (m_star)  // as the record list reads "#星號"
            return key.done;
        return holds(key.note1) || holds(key.note2);
    }

private:
    bool holds(int id)
    {
        if (id < 0)
            return false;
        qint8& known = m_seen[size_t(id)];
        if (known == 0)
            known = m_index.texts().at(id).toLower().contains(m_search) ? 1 : 2;
        return known == 1;
    }

    QString m_search;
    bool m_star;
    const RecordIndex& m_index;
    std::vector<qint8> m_seen;
};
