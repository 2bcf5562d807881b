#pragma once

#include "model.h"

#include <QDateTime>
#include <QString>

#include <optional>

class LedgerKey;

// A copy of a ledger's unsaved changes, kept outside the ledger folder (in the user's
// cache folder) so that a run that ends without saving loses nothing. It holds the whole
// ledger and says which ledger of which folder it stands for, and when it was written.
// Only the user puts it in the ledger's place, at the next start; it never replaces the
// ledger's file by itself.
namespace RecoveryCopy {

struct Origin {
    QString folder;  // the ledger folder
    QString ledger;  // the ledger's name in it
    QDateTime written;
};

struct Contents {
    Origin origin;
    Ledger ledger;
};

// The file that holds the copy for the ledgers of `ledgerFolder`: one per folder, as only
// one program and one ledger are open in a folder at a time. Folders reached by different
// paths (a symbolic link) share it.
QString fileFor(const QString& recoveryFolder, const QString& ledgerFolder);

// Writes the copy whole or not at all, readable by its owner only, creating its folder
// (private too) when needed. False, with the system's reason, when it failed.
bool write(const QString& file, const Ledger& ledger, const Origin& origin, QString* error = nullptr);
// The same, encrypted with `key` when one is given, as the copy of an encrypted ledger is.
bool write(const QString& file, const Ledger& ledger, const Origin& origin, const LedgerKey* key, QString* error);
// The copy in `file`, opened with `key` when it is encrypted; nothing when there is none,
// it is no recovery copy, or it cannot be opened.
std::optional<Contents> read(const QString& file, QString* error = nullptr);
std::optional<Contents> read(const QString& file, const LedgerKey* key, QString* error);

}  // namespace RecoveryCopy
