#pragma once

#include "ledger/model.h"

#include <QHash>
#include <QStringList>

#include <limits>
#include <map>
#include <vector>

// What every rebuild reads of a record, kept small and in the records' order: a walk over
// the keys touches a few bytes a record instead of the whole record with its texts.
struct RecordKey {
    qint64 time = kNoTime;  // Record::time()
    double amount = 0;
    int day = 0;  // Record::day()
    int account1 = -1;  // ids of RecordIndex::accounts()
    int account2 = -1;
    int note1 = -1;  // the line item and the remark, ids too
    int note2 = -1;
    int payNum = -1;  // -1 without an invoice number
    qint16 color = 0;  // Record::color, or kColorInRecord for one too large to keep here
    qint8 type1 = -1;  // typeIndex() of the accounts: 0 to 3 for A, L, I, E
    qint8 type2 = -1;
    bool done = false;  // the star
    bool lock = false;
    bool photo = false;  // the record has a photo

    static constexpr qint16 kColorInRecord = std::numeric_limits<qint16>::min();
};

class RecordIndex final {
public:
    // Without `withTexts` the keys name no notes or invoice numbers (ids -1): enough for
    // the balances and a list that is not searched.
    static RecordIndex build(const QList<Record>& records, bool withTexts = true);

    const std::vector<RecordKey>& keys() const { return m_keys; }
    // The id of an account name that records use; -1 when no record ever named it.
    int idOf(const QString& account) const { return m_accounts.ids.value(account, -1); }
    const QStringList& accounts() const { return m_accounts.texts; }
    // The notes and invoice numbers, by the ids in the keys.
    const QStringList& texts() const { return m_texts.texts; }

    // The earliest and the latest day of a dated record; 0 when no record has a date.
    int firstDay() const;
    int lastDay() const;
    // How many records come after `day`.
    qsizetype countAfter(int day) const;
    // The positions of the records that name the account `id` on either side, in date
    // order (records of one moment in their order in the ledger).
    const std::vector<int>& recordsOf(int id) const;

    // Follow the records they stand for.
    void insert(qsizetype at, const Record& record);
    void replace(qsizetype at, const Record& record);
    void remove(qsizetype at);

    bool operator==(const RecordIndex& other) const;

private:
    // Distinct texts and their ids, in the order they were first seen.
    struct TextTable {
        QHash<QString, int> ids;
        QStringList texts;
        int intern(const QString& text);
    };

    RecordKey keyOf(const Record& record);
    template <typename AccountId, typename TextId>
    static RecordKey keyOf(const Record& record, AccountId&& accountId, TextId&& textId);

    void countDay(int day, qsizetype by);
    // The account lists of recordsOf: the record at `at` joins or leaves them.
    void listRecord(int at);
    void unlistRecord(int at);
    // Positions from `from` on move by `by`, as a record comes or goes before them.
    void shiftListed(int from, int by);

    std::vector<RecordKey> m_keys;
    std::map<int, qsizetype> m_days;  // how many records each day (0: no date) has
    std::vector<std::vector<int>> m_byAccount;  // recordsOf, by account id
    TextTable m_accounts;  // kept apart from the many notes: every rebuild walks the accounts
    TextTable m_texts;
};
