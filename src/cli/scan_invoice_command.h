#pragma once

#include "cli/cli.h"

// kelvaro-cli scan-invoice IMAGE...
//
// Reads the e-invoice in each receipt photo and prints one JSON object a line per image:
// "image", and "number", "date" (yyyy-MM-dd), "total", "sales", "seller" and "items" (each
// "name", "quantity", "price"), or "error" with the reason nothing was read. The exit status
// is 0 when every image gave an invoice, 1 when some did not and 2 for a wrong command line.
CliCommand scanInvoiceCommand();
