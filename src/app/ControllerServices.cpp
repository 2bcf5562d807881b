/*
 * Bundles the caller's service pointers with the ledgers from LedgerResources and a recovery
 * folder under the user's cache location.
 */
#include "ControllerServices.h"

#include "ledger/resources.h"

#include <QStandardPaths>

ControllerServices ControllerServices::withBuiltInLedgers(Clock* clock, Dialogs* dialogs, CredentialStore* credentials,
                                                          QSettings* settings)
{
    // Values follow the struct's member order; the empty braces leave web at its defaults.
    return {clock,
            dialogs,
            credentials,
            settings,
            LedgerResources::defaultLedger(),
            LedgerResources::sampleLedgerFile(),
            {},
            QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/recovery")};
}
