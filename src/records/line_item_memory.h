#pragma once

#include "ledger/RecordIndex.h"
#include "ledger/model.h"

#include <QList>
#include <QString>

// The line items ("Note1") the user already wrote for an account, offered again while a
// new one is typed.
struct LineItemMemoryInput {
    const QList<Record>& records;
    QString account;  // the full name of the account the record pays to ("Account1")
    QString typed;  // what the line-item field holds; empty offers every item
    int limit = 50;
    // RecordIndex::build(records) kept up to date by the caller; built here when absent.
    const RecordIndex* index = nullptr;
};

struct RememberedLineItem {
    QString text;
    double amount = 0;  // of the item's latest record
};

// The distinct line items of the records whose "Account1" is the account, that contain
// the typed text in any letter case: the latest first, by the records' dates (of two
// records of one moment, the later in the ledger), each with the amount of its latest
// record. Empty line items are never offered.
QList<RememberedLineItem> rememberedLineItems(const LineItemMemoryInput& input);
