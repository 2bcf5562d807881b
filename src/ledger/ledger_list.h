#pragma once

#include "ledger/ledger_folder.h"
#include "ledger/model.h"

#include <QList>
#include <QString>

// What the ledger sheet does to the ledger list and the ledger files beside it. Names are
// compared as the file systems of synchronised folders compare them
// (LedgerFolder::sameName), so no two entries of the list share a file, and no file is
// ever written over. An operation that is refused changes nothing and says why.
namespace LedgerList {

struct Outcome {
    enum class Refusal {
        None,
        BadName,  // the name breaks a rule of LedgerFolder::checkName (see `problem`)
        Listed,  // the list has a ledger of that name already
        FileExists,  // the folder has a file of that name already
        FileError,  // the system did not copy or rename the file (see `detail`)
    };
    Refusal refusal = Refusal::None;
    bool changed = false;  // whether the list changed
    QString name;  // the name given (new, copied or renamed ledger), or the name refused
    LedgerFolder::NameProblem problem = LedgerFolder::NameProblem::None;
    QString detail;  // the system's reason, in English
};

inline const QString NewLedgerPrefix = QStringLiteral("新帳本");
inline const QString CopySuffix = QStringLiteral(" 拷貝");

// The row whose name is `name` for the file system, leaving out the row `except`; -1 when
// there is none.
int rowOf(const QList<LedgerListEntry>& list, const QString& name, int except = -1);

// The ledger's own file, when it has one. Unlike LedgerFolder::existingFileFor() this is
// never the file of another ledger whose name differs in case only.
std::optional<QString> fileOf(const LedgerFolder& folder, const QString& name);

// "<prefix><i>" with the smallest i ≥ 1 that is neither in the list nor a file of the folder.
QString firstFreeName(const QList<LedgerListEntry>& list, const LedgerFolder& folder, const QString& prefix);

// Appends "新帳本%i" with no records. No file is made: the ledger starts from the default
// ledger when it is opened.
Outcome addNew(QList<LedgerListEntry>& list, const LedgerFolder& folder);

// Appends "<name> 拷貝%i" of the ledger at `row`, with its record count and a copy of its
// file when it has one.
Outcome copy(QList<LedgerListEntry>& list, const LedgerFolder& folder, int row);

// Gives the ledger at `row` the name `text` ("/" becomes "-"; spaces around it are
// dropped), moving its file when it has one. An empty text or the same name changes
// nothing and is no refusal.
Outcome rename(QList<LedgerListEntry>& list, const LedgerFolder& folder, int row, const QString& text);

// Whether the ledger had a file that is no longer there: the list counts records for it,
// or it has backups. A ledger that was never saved has neither.
bool fileIsMissing(const LedgerFolder& folder, const LedgerListEntry& entry);

}  // namespace LedgerList
