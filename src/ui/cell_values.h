#pragma once

#include "accounts/amount_format.h"

#include <QString>
#include <QVariant>

// What the list models answer for the kinds of cell they share, so that a text or an amount
// reads the same in every list. The value itself is under CellRole::Value.

// A text on one line, cut to what a cell can show; the whole text (up to a tool tip's
// length) is its tool tip when the cell shows it cut or on one line.
QVariant oneLineTextData(const QString& text, int role);

// An amount in the ledger's format, right-aligned, and red where the format shows it so.
QVariant amountData(double value, const AmountFormat& format, int role);
