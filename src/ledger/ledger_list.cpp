/*
 * Adds, copies and renames ledgers by changing the caller's list in memory together with the files
 * in the folder. Each operation settles on a name first, then deals with the file where there is
 * one, and touches the list last, so a refusal or a failed file operation leaves the list as it
 * was. Nothing here writes the list to disk; `changed` tells the caller that it now differs.
 */
#include "ledger_list.h"

#include "backups.h"

#include <QFileInfo>

namespace LedgerList {
namespace {

Outcome refused(Outcome::Refusal refusal, const QString& name,
                LedgerFolder::NameProblem problem = LedgerFolder::NameProblem::None, const QString& detail = {})
{
    Outcome outcome;
    outcome.refusal = refusal;
    outcome.name = name;
    outcome.problem = problem;
    outcome.detail = detail;
    return outcome;
}

// Whether a ledger named `name` could join the list (`except` being the row it leaves).
std::optional<Outcome> refusalFor(const QList<LedgerListEntry>& list, const LedgerFolder& folder, const QString& name,
                                  int except)
{
    const LedgerFolder::NameProblem problem = folder.checkName(name, LedgerFolder::NameUse::New);
    if (problem != LedgerFolder::NameProblem::None)
        return refused(Outcome::Refusal::BadName, name, problem);
    // With `except` at -1 no row is left out, since rows count from 0.
    if (rowOf(list, name, except) >= 0)
        return refused(Outcome::Refusal::Listed, name);
    return std::nullopt;
}

}  // namespace

std::optional<QString> fileOf(const LedgerFolder& folder, const QString& name)
{
    // ledgerFile() gives a path even when nothing lies there yet, hence the check that it exists.
    const std::optional<QString> path = folder.ledgerFile(name);
    return path && QFileInfo::exists(*path) ? path : std::nullopt;
}

int rowOf(const QList<LedgerListEntry>& list, const QString& name, int except)
{
    for (int row = 0; row < list.size(); ++row) {
        if (row != except && LedgerFolder::sameName(list.at(row).name, name))
            return row;
    }
    return -1;
}

QString firstFreeName(const QList<LedgerListEntry>& list, const LedgerFolder& folder, const QString& prefix)
{
    for (int i = 1;; ++i) {
        const QString name = prefix + QString::number(i);
        // Both are asked because a listed ledger may have no file yet, and a file may not be
        // listed. With 新帳本1 listed and a file 新帳本2 in the folder, the result is 新帳本3.
        if (rowOf(list, name) < 0 && !folder.existingFileFor(name))
            return name;
    }
}

Outcome addNew(QList<LedgerListEntry>& list, const LedgerFolder& folder)
{
    Outcome outcome;
    outcome.name = firstFreeName(list, folder, NewLedgerPrefix);
    list.append(LedgerListEntry{outcome.name, 0, std::nullopt, {}});
    outcome.changed = true;
    return outcome;
}

Outcome copy(QList<LedgerListEntry>& list, const LedgerFolder& folder, int row)
{
    const LedgerListEntry source = list.at(row);
    const QString name = firstFreeName(list, folder, source.name + CopySuffix);
    // The name is free by now, but it may still break a rule for new names: the suffix can make it
    // too long, or the source may lie in a sub-folder.
    if (const std::optional<Outcome> refusal = refusalFor(list, folder, name, -1))
        return *refusal;
    QString error;
    if (fileOf(folder, source.name) && !folder.copyLedgerFile(source.name, name, &error))
        return refused(Outcome::Refusal::FileError, name, LedgerFolder::NameProblem::None, error);
    Outcome outcome;
    outcome.name = name;
    outcome.changed = true;
    // Only the count comes along; the note and the unknown keys stay with the source row.
    list.append(LedgerListEntry{name, source.count, std::nullopt, {}});
    return outcome;
}

Outcome rename(QList<LedgerListEntry>& list, const LedgerFolder& folder, int row, const QString& text)
{
    const QString oldName = list.at(row).name;
    QString name = text.trimmed();
    name.replace(u'/', u'-');
    if (name.isEmpty() || name == oldName)
        return {};
    // The row itself is left out, so that "book" can become "Book" without being refused as
    // listed.
    if (const std::optional<Outcome> refusal = refusalFor(list, folder, name, row))
        return *refusal;
    // Only the file's case or form may change; any other file of that name is another's.
    const std::optional<QString> taken = folder.existingFileFor(name);
    const std::optional<QString> own = fileOf(folder, oldName);
    // A ledger without a file of its own cannot take a name that has one, or it would open the
    // other's records.
    if (taken && (!own || QFileInfo(*taken) != QFileInfo(*own)))
        return refused(Outcome::Refusal::FileExists, name);
    QString error;
    if (own && !folder.renameLedgerFile(oldName, name, &error))
        return refused(Outcome::Refusal::FileError, name, LedgerFolder::NameProblem::None, error);
    list[row].name = name;
    Outcome outcome;
    outcome.name = name;
    outcome.changed = true;
    return outcome;
}

bool fileIsMissing(const LedgerFolder& folder, const LedgerListEntry& entry)
{
    if (fileOf(folder, entry.name))
        return false;
    // The count is tested first, so the backups are looked up only for a ledger with no records.
    return entry.count > 0 || !Backups::list(folder.path(), entry.name).isEmpty();
}

}  // namespace LedgerList
