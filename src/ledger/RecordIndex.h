#pragma once

#include "ledger/model.h"

#include <QHash>
#include <QStringList>

#include <vector>

// What every rebuild reads of a record, kept small and in the records' order: a walk over
// the keys touches a few bytes a record instead of the whole record with its texts.
struct RecordKey {
    qint64 time = kNoTime;  // Record::time()
    double amount = 0;
    int day = 0;  // Record::day()
    int account1 = -1;  // ids of RecordIndex::name()
    int account2 = -1;
    qint8 type1 = -1;  // typeIndex() of the accounts: 0 to 3 for A, L, I, E
    qint8 type2 = -1;
};

class RecordIndex final {
public:
    static RecordIndex build(const QList<Record>& records);

    const std::vector<RecordKey>& keys() const { return m_keys; }
    // The id of an account name that records use; -1 when no record ever named it.
    int idOf(const QString& name) const { return m_ids.value(name, -1); }
    const QStringList& names() const { return m_names; }

    // Follow the records they stand for.
    void insert(qsizetype at, const Record& record);
    void replace(qsizetype at, const Record& record);
    void remove(qsizetype at);

    bool operator==(const RecordIndex& other) const;

private:
    RecordKey keyOf(const Record& record);
    static RecordKey keyOf(const Record& record, int account1, int account2);
    int intern(const QString& name);

    std::vector<RecordKey> m_keys;
    QHash<QString, int> m_ids;
    QStringList m_names;
};
