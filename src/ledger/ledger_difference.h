#pragma once

#include "model.h"

// How far two versions of one ledger are apart, as the user is told before choosing one.
struct LedgerDifference {
    // Records that are in one version and not in the other, whatever their place; a
    // changed record counts once, and so does a record added or removed.
    qsizetype records = 0;
    // Accounts, date scopes, budgets, the note, the amount format or the recurring records differ.
    bool otherParts = false;

    bool any() const { return records > 0 || otherParts; }
};

// Whether the two records hold the same values (an amount that is no number equals
// another that is none).
bool sameRecord(const Record& a, const Record& b);
// Matches equal records of the two lists one to one and counts what is left over: the
// larger of the two remainders, so that an edited record counts once.
qsizetype differingRecords(const QList<Record>& a, const QList<Record>& b);
LedgerDifference compareLedgers(const Ledger& a, const Ledger& b);
