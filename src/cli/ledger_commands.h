#pragma once

#include "cli/cli.h"

#include <QList>

// The commands that read a ledger and print what the program shows of it.
QList<CliCommand> ledgerCommands();
