#pragma once

#include "cli/cli.h"

// kelvaro-cli trend LEDGER [--by month|week|year] [--scope K] [--today YYYY-MM-DD]
//                  [--type A|L|I|E] [--account FULLNAME] [--future]
//
// Prints the trend window's periods as a JSON array, one object per period: "period"
// ("yyyy-MM", "yyyy-Www" or "yyyy"), "income", "expense", "net" and, with a type or an
// account, "accounts": each account's sum by its full name.
CliCommand trendCommand();
