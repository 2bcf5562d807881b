#pragma once

#include "ledger/model.h"
#include "online/WebServiceClient.h"

#include <QByteArray>
#include <QString>

#include <optional>

class Clock;
class CredentialStore;
class Dialogs;
class QSettings;

// What the program's façade works with; tests hand in their own.
struct ControllerServices {
    Clock* clock = nullptr;
    Dialogs* dialogs = nullptr;
    CredentialStore* credentials = nullptr;
    QSettings* settings = nullptr;
    std::optional<Ledger> defaultLedger;  // content of ledgers without a file
    std::optional<QByteArray> sampleLedger;  // copied in on the first run
    WebOptions web;  // how the maker's web server is reached
    // Where copies of unsaved changes are kept (outside the ledger folder, which a sync
    // tool may share); none are kept when empty.
    QString recoveryFolder;
    static ControllerServices withBuiltInLedgers(Clock*, Dialogs*, CredentialStore*, QSettings*);
};
