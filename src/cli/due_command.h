#pragma once

#include "cli/cli.h"

// kelvaro-cli due LEDGER [--today YYYY-MM-DD] [--write]
//
// Prints the occurrences of the ledger's recurring records that are due on or before the
// day (today unless told) and not yet added or skipped, as JSON, and the schedules that
// can not add because an account was deleted or hidden. --write adds those whose schedule
// adds without asking and saves the ledger as the program does, unless the program has
// the ledger's folder open.
CliCommand dueCommand();
