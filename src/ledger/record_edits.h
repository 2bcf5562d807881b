#pragma once

#include "ledger/model.h"

#include <QList>

// One step of a change of the records, in the order the change took them: enough for a
// list built from the records to follow the change row by row instead of being built
// again. Positions are those of the ledger's records at that step.
struct RecordEdit {
    enum class Kind { Inserted, Removed, Changed };

    Kind kind = Kind::Inserted;
    int index = 0;  // where the record went (Inserted), was (Removed) or is (Changed)
    Record before;  // Removed and Changed
    Record after;  // Inserted and Changed
};

// What one announced change did to the records. Not `complete` when the change was too
// large (or of a kind) to be told step by step: whoever shows records builds them again.
struct RecordEdits {
    QList<RecordEdit> steps;
    bool complete = false;
};

// More steps than this are not told one by one: a rebuild costs less than following them.
inline constexpr qsizetype kMostFollowedEdits = 64;
