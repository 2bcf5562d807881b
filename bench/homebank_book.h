#pragma once

#include "ledger/model.h"

// The same book as a HomeBank wallet (.xhb), so that both programs can open one book.
// Asset and liability accounts become HomeBank accounts (a liability's debt a negative
// balance), income and expense accounts categories, and each record a transaction on its
// second account: a record between two asset or liability accounts is a pair of
// internal-transfer transactions. Days are taken in local time; a record that counts for
// no balance is left out.
QByteArray homebankBook(const Ledger& ledger);
