/*
 * Measures how far apart two versions of a ledger are, as a count of differing records and one
 * flag for the rest. compareLedgers hands the record lists to differingRecords, which finds
 * candidates by hash and confirms them with sameRecord; the other lists are compared position by
 * position in their written form.
 */
#include "ledger_difference.h"

#include "ledger_codec.h"

#include <QHash>

#include <vector>

namespace {

// NaN is unequal to itself, so without the second test a record with such an amount would differ
// from its own copy.
bool sameAmount(double a, double b)
{
    return a == b || (std::isnan(a) && std::isnan(b));
}

// Equal records hash alike; the amount stays out, since 0 and -0 are equal.
size_t recordHash(const Record& r)
{
    // Fields missing here, such as payNum, can only cause extra collisions, which sameRecord sorts
    // out.
    return qHashMulti(0, r.account1, r.account2, r.time(), r.note1, r.note2, r.color);
}

// Order counts here, unlike for records: two swapped accounts make the lists differ.
template <typename Item>
bool sameAsWritten(const QList<Item>& a, const QList<Item>& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (LedgerCodec::toVariant(a.at(i)) != LedgerCodec::toVariant(b.at(i)))
            return false;
    }
    return true;
}

}  // namespace

bool sameRecord(const Record& a, const Record& b)
{
    return a.time() == b.time() && a.account1 == b.account1 && a.account2 == b.account2
        && sameAmount(a.amount, b.amount) && a.note1 == b.note1 && a.note2 == b.note2 && a.payNum == b.payNum
        && a.color == b.color && a.lock == b.lock && a.done == b.done && a.photo == b.photo && a.extra == b.extra;
}

qsizetype differingRecords(const QList<Record>& a, const QList<Record>& b)
{
    // The records of `a` not yet matched, by hash; each of `b` takes one equal to it.
    QMultiHash<size_t, qsizetype> open;
    open.reserve(a.size());
    for (qsizetype i = 0; i < a.size(); ++i)
        open.insert(recordHash(a.at(i)), i);
    qsizetype onlyInB = 0;
    for (const Record& record : b) {
        const size_t hash = recordHash(record);
        bool matched = false;
        for (auto it = open.find(hash); it != open.end() && it.key() == hash; ++it) {
            if (sameRecord(a.at(it.value()), record)) {
                // Erased so that a duplicate in `b` needs a second equal record in `a`.
                open.erase(it);
                matched = true;
                break;
            }
        }
        if (!matched)
            ++onlyInB;
    }
    // With a = {A, B, C} and b = {A, X}, B and C stay open and X is unmatched: max(2, 1) = 2, read
    // as one edit and one removal.
    return std::max(open.size(), onlyInB);
}

LedgerDifference compareLedgers(const Ledger& a, const Ledger& b)
{
    LedgerDifference difference;
    difference.records = differingRecords(a.mainData, b.mainData);
    // Schedules that are absent compare equal to an empty list.
    difference.otherParts = a.note != b.note || a.amountFormat1 != b.amountFormat1 || a.amountFormat2 != b.amountFormat2
                         || a.amountFormat3 != b.amountFormat3 || a.extra != b.extra
                         || !sameAsWritten(a.accounts, b.accounts) || !sameAsWritten(a.dateScope, b.dateScope)
                         || !sameAsWritten(a.schedules.value_or(QList<Schedule>()),
                                           b.schedules.value_or(QList<Schedule>()));
    return difference;
}
