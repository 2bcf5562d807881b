#pragma once

#include "ledger/model.h"

#include <QFlags>

// The fields of a record one by one, so that an undo step can take back the fields it
// changed and leave the others as they are now: a star, lock or colour set after the
// step stays when the step is undone or redone. A field added to Record is added here.
enum class RecordField : quint16 {
    Date = 1 << 0,
    Account1 = 1 << 1,
    Account2 = 1 << 2,
    Amount = 1 << 3,
    Note1 = 1 << 4,
    Note2 = 1 << 5,
    PayNum = 1 << 6,
    Color = 1 << 7,
    Photo = 1 << 8,
    Lock = 1 << 9,
    Done = 1 << 10,
    Extra = 1 << 11,
};
Q_DECLARE_FLAGS(RecordFields, RecordField)
Q_DECLARE_OPERATORS_FOR_FLAGS(RecordFields)

// The fields in which the two versions differ, as a file would store them: an amount
// bit for bit, a flag with its kind, a date by its moment and its day.
RecordFields differingFields(const Record& a, const Record& b);

// Gives `record` the value `source` has in each of `fields`.
void copyFields(Record& record, const Record& source, RecordFields fields);
