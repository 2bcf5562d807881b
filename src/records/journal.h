#pragma once

#include "accounts/date_filter.h"
#include "ledger/RecordIndex.h"
#include "ledger/model.h"
#include "records/record_list.h"

#include <QList>
#include <QString>

// The journal "所有記錄": every record of the ledger that the date filter shows and the
// search text matches, whatever its accounts. A row is a record's position in the ledger;
// no record is copied, and sorting moves positions only.
//
// Columns are named by the record keys they show: "Date", "Account1", "Account2",
// "Amount", "Note1", "Note2", "PayNum", "Done", "Lock", "Color".
struct JournalInput {
    const QList<Record>& records;
    const DateFilter& filter;
    QString searchString;  // lowercased, "#star" for the starred records (normalizedSearch)
    QList<SortKey> sort = kDateOrder;
    // RecordIndex::build(records) kept up to date by the caller; built here when absent.
    const RecordIndex* index = nullptr;
};

struct Journal {
    QList<int> rows;  // positions in the records, in the sorted order
    QString stateLine;  // "%1 筆記錄，總筆數 %2 筆"
};

Journal buildJournal(const JournalInput& input);

// Sorts rows (positions in `records`) by the keys. Rows that compare equal keep the
// order of their dates, then of the ledger, as in the record list. Texts compare as the
// record list compares them; a missing text or amount counts as empty or 0.
void sortJournal(QList<int>& rows, const QList<SortKey>& sort, const QList<Record>& records, const RecordIndex& index);

QString journalStateLine(qsizetype shown, qsizetype total);
