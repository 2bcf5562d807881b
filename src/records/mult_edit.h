#pragma once

#include "ledger/model.h"

#include <QList>

#include <optional>
#include <utility>

// The multi-record edit: the values of the ticked fields written into several records.

// A field that is not ticked stays as each record has it.
struct MultEditFields {
    std::optional<QDateTime> date;
    std::optional<QString> account1;
    std::optional<QString> account2;
    std::optional<double> amount;
    std::optional<QString> note1;
    std::optional<QString> note2;
    // An empty text takes the invoice number away.
    std::optional<QString> payNum;
};

// The record with the ticked fields written in; the star, the colour, the photo, the lock
// and every key the window does not show stay.
Record editedRecord(const Record& record, const MultEditFields& fields);

struct MultEditPlan {
    QList<std::pair<int, Record>> changed;  // position in the records, the record after
    qsizetype locked = 0;  // selected records left alone because they are locked
    qsizetype sameAccounts = 0;  // left alone because both their accounts would be one
};

// The change of every selected record (positions in `records`, in the selection's order)
// that is not locked and would not pay from an account into itself.
MultEditPlan planMultEdit(const QList<Record>& records, const QList<int>& selection, const MultEditFields& fields);
