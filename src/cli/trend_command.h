#pragma once

#include <QStringList>

// kelvaro-cli trend LEDGER.plist [--by month|week|year] [--scope K] [--today YYYY-MM-DD]
//                  [--type A|L|I|E] [--account FULLNAME] [--future]
//
// Prints the trend window's periods as a JSON array, one object per period: "period"
// ("yyyy-MM", "yyyy-Www" or "yyyy"), "income", "expense", "net" and, with a type or an
// account, "accounts": each account's sum by its full name.

// The command's usage lines, for the program's usage text.
extern const char* const kTrendUsage;

// Reads the arguments after the command, the ledger and prints the periods. Returns the
// exit code; a wrong argument or an unreadable ledger is told on standard error.
int runTrendCommand(const QStringList& args);
