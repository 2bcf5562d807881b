#pragma once

#include "ledger/model.h"

// A household ledger of `records` records spread over about thirty years, with the
// starter chart of accounts and texts like a real user's. The same count gives the same
// ledger every time.
Ledger generateLedger(int records, quint32 seed = 20261218);

// The same book as a plain-text journal for other bookkeeping programs: Account1 receives,
// Account2 gives, and an opening entry holds the initial amounts.
QByteArray journalText(const Ledger& ledger);
