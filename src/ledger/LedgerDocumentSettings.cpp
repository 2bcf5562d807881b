// What the settings panel and the windows around the records change in the open ledger:
// the chart of accounts and their notes, the date scopes and budgets, the ledger's note
// and amount format, and the recurring records.
#include "LedgerDocument.h"

#include "ledger/file_text.h"

#include <algorithm>

// Accounts.

int LedgerDocument::addAccount(int typePosition)
{
    // The leading `::` calls the free function from the ledger's edits; inside the class the plain
    // name finds this method, which takes one argument.
    const int added = ::addAccount(m_ledger.accounts, typePosition);
    announce(Accounts);
    return added;
}

void LedgerDocument::deleteAccount(int row)
{
    // Records go with the account, and their identities with them.
    const qsizetype before = m_ledger.mainData.size();
    // Copied out, because the account at `row` is gone after the deletion while its name is still
    // needed to tell which records go with it.
    const QString name = m_ledger.accounts.at(row).fullName();
    // Filled before the deletion, since afterwards nothing tells which positions went. With four
    // records of which only the second names the account, the identities at 0, 2 and 3 are kept in
    // that order.
    QList<RecordId> kept;
    kept.reserve(before);
    for (int i = 0; i < before; ++i) {
        const Record& record = m_ledger.mainData.at(i);
        if (record.account1 != name && record.account2 != name)
            kept.append(m_ids.at(i));
    }
    ::deleteAccount(m_ledger.accounts, m_ledger.mainData, m_ledger.dateScope, row);
    // Identities belong to records by position alone, so the test in the loop has to pick the same
    // records as `::deleteAccount` does.
    Q_ASSERT(kept.size() == m_ledger.mainData.size());
    m_ids = std::move(kept);
    // Rebuilt before the announcement, so a listener that reads index() finds it in step with
    // records().
    m_index = RecordIndex::build(m_ledger.mainData);
    // No single step is noted for the removed records, so recordsEdited tells of the change as a
    // whole.
    announce(Accounts | Records | Budgets);
}

std::optional<QString> LedgerDocument::renameAccount(int row, const QString& name)
{
    // Taken before the rename, as the recurring records below are found by the old name. A row
    // outside the list gives an empty name here instead of an invalid access.
    const QString before = row >= 0 && row < m_ledger.accounts.size() ? m_ledger.accounts.at(row).fullName()
                                                                      : QString();
    std::optional<QString> refused = ::renameAccount(m_ledger.accounts, m_ledger.mainData, m_ledger.dateScope, row,
                                                     FileText::cleaned(name));
    if (!refused) {
        m_index = RecordIndex::build(m_ledger.mainData);
        // The recurring records go on making records for the account under its new name.
        Changes what = Accounts | Records | Budgets;
        // Read back from the account rather than taken from `name`: the recurring records hold the
        // full name, and the text was cleaned on its way in.
        const QString after = m_ledger.accounts.at(row).fullName();
        if (m_ledger.schedules && after != before) {
            for (Schedule& schedule : *m_ledger.schedules) {
                // Either side of a recurring record may name the account, or both; the pointers
                // make the assignment change the schedule itself.
                for (QString* account : {&schedule.account1, &schedule.account2}) {
                    if (*account == before) {
                        *account = after;
                        // Named only when a schedule really changed, so listeners for recurring
                        // records are not made to rebuild by other renames.
                        what |= Schedules;
                    }
                }
            }
        }
        announce(what);
    }
    return refused;
}

void LedgerDocument::setAccountAmount(int row, double amount)
{
    m_ledger.accounts[row].amount = amount;
    announce(AccountValues);
}

void LedgerDocument::setAccountHidden(int row, bool hidden)
{
    m_ledger.accounts[row].hide.set(hidden, Flag::Kind::Integer);
    announce(Accounts);
}

void LedgerDocument::setAccountMemo(int row, const QString& memo)
{
    m_ledger.accounts[row].note1 = FileText::cleaned(memo);
    announce(AccountValues);
}

void LedgerDocument::setAccountState(int row, bool on)
{
    m_ledger.accounts[row].state.set(on, Flag::Kind::Integer);
    // The flag cannot say which account it was, so the row follows in a signal of its own, after
    // the general one.
    announce(AccountState);
    emit accountStateChanged(row);
}

bool LedgerDocument::moveAccount(int from, int to)
{
    // A refused move returns before the announcement, so it does not mark the ledger edited.
    if (!moveRow(m_ledger.accounts, from, to))
        return false;
    announce(Accounts);
    return true;
}

// An account's notes and a scope's budget are lists that a ledger may not have yet.

template <typename Entry>
int LedgerDocument::appendEntry(std::optional<QList<Entry>>& list, Entry entry, Changes changes)
{
    if (!list)
        list = QList<Entry>();
    list->append(std::move(entry));
    announce(changes);
    // The row of the new entry: a list that held two entries now has three, and the result is 2.
    return int(list->size()) - 1;
}

// The list must exist and `row` must be in it. Removing the last entry leaves an empty list, not
// an absent one.
template <typename Entry>
void LedgerDocument::removeEntry(std::optional<QList<Entry>>& list, int row, Changes changes)
{
    list->removeAt(row);
    announce(changes);
}

template <typename Entry>
bool LedgerDocument::moveEntry(std::optional<QList<Entry>>& list, int from, int to, Changes changes)
{
    // The list is tested first because an absent one must not be dereferenced; it counts as a move
    // that did not happen.
    if (!list || !moveRow(*list, from, to))
        return false;
    announce(changes);
    return true;
}

int LedgerDocument::addNote(int accountRow, const QString& note)
{
    return appendEntry(m_ledger.accounts[accountRow].notes, NoteEntry{FileText::cleaned(note), {}}, AccountValues);
}

void LedgerDocument::setNoteText(int accountRow, int noteRow, const QString& note)
{
    (*m_ledger.accounts[accountRow].notes)[noteRow].note = FileText::cleaned(note);
    announce(AccountValues);
}

void LedgerDocument::removeNote(int accountRow, int noteRow)
{
    removeEntry(m_ledger.accounts[accountRow].notes, noteRow, AccountValues);
}

bool LedgerDocument::moveNote(int accountRow, int from, int to)
{
    return moveEntry(m_ledger.accounts[accountRow].notes, from, to, AccountValues);
}

// Date scopes and budgets.

void LedgerDocument::insertDateScope(int row, const DateScope& scope)
{
    DateScope cleanScope = scope;
    FileText::clean(cleanScope.name);
    // With three scopes, row 9 becomes 3 and the scope is appended, while a negative row puts it
    // first.
    m_ledger.dateScope.insert(std::clamp<qsizetype>(row, 0, m_ledger.dateScope.size()), cleanScope);
    announce(DateScopes);
}

void LedgerDocument::appendDateScopes(const QList<DateScope>& scopes)
{
    // Each scope is taken by value so that its name can be cleaned without touching the caller's
    // list.
    for (DateScope scope : scopes) {
        FileText::clean(scope.name);
        m_ledger.dateScope.append(scope);
    }
    announce(DateScopes);
}

void LedgerDocument::removeDateScope(int row)
{
    m_ledger.dateScope.removeAt(row);
    // A scope holds its budget, so the budget goes with it.
    announce(DateScopes | Budgets);
}

void LedgerDocument::setDateScopeName(int row, const QString& name)
{
    m_ledger.dateScope[row].name = FileText::cleaned(name);
    announce(DateScopes);
}

void LedgerDocument::setDateScopeDate(int row, ScopeDateField which, const QDateTime& date)
{
    // `which` is a pointer to a member of DateScope, so one setter serves whichever date field the
    // caller names.
    m_ledger.dateScope[row].*which = date;
    announce(DateScopes);
}

bool LedgerDocument::moveDateScope(int from, int to)
{
    if (!moveRow(m_ledger.dateScope, from, to))
        return false;
    // Budgets are addressed by their scope's row, and after a move the same row can lead to
    // another budget.
    announce(DateScopes | Budgets);
    return true;
}

int LedgerDocument::addBudget(int scopeRow, const QString& account)
{
    return appendEntry(m_ledger.dateScope[scopeRow].budget, BudgetEntry{account, 0, {}}, Budgets);
}

void LedgerDocument::setBudgetAccount(int scopeRow, int row, const QString& account)
{
    (*m_ledger.dateScope[scopeRow].budget)[row].account = account;
    announce(Budgets);
}

void LedgerDocument::setBudgetAmount(int scopeRow, int row, double amount)
{
    (*m_ledger.dateScope[scopeRow].budget)[row].amount = amount;
    announce(Budgets);
}

void LedgerDocument::removeBudget(int scopeRow, int row)
{
    removeEntry(m_ledger.dateScope[scopeRow].budget, row, Budgets);
}

bool LedgerDocument::moveBudget(int scopeRow, int from, int to)
{
    return moveEntry(m_ledger.dateScope[scopeRow].budget, from, to, Budgets);
}

void LedgerDocument::importBudget(int scopeRow, int sourceRow)
{
    // A copy first: the source may be the scope itself.
    const QList<BudgetEntry> copies = m_ledger.dateScope.at(sourceRow).budget.value_or(QList<BudgetEntry>());
    // The target's entries are replaced, not merged. A source without a budget leaves the target
    // with an empty list.
    m_ledger.dateScope[scopeRow].budget = copies;
    announce(Budgets);
}

void LedgerDocument::setNote(const QString& note)
{
    const QString text = FileText::cleaned(note);
    // Compared after cleaning, since the ledger holds cleaned text; input that differs only in
    // what cleaning takes out is then no edit.
    if (text == m_ledger.note)
        return;
    m_ledger.note = text;
    announce(Note);
}

void LedgerDocument::setAmountFormatSwitches(const std::array<qint64, 3>& switches)
{
    m_ledger.amountFormat1 = switches[0];
    m_ledger.amountFormat2 = switches[1];
    m_ledger.amountFormat3 = switches[2];
    announce(AmountFormat);
}

const QList<Schedule>& LedgerDocument::schedules() const
{
    // Static, because a reference to it is returned and must outlive the call.
    static const QList<Schedule> none;
    return m_ledger.schedules ? *m_ledger.schedules : none;
}

int LedgerDocument::scheduleIndex(const QString& id) const
{
    const QList<Schedule>& list = schedules();
    for (int i = 0; i < list.size(); ++i) {
        if (list.at(i).id == id)
            return i;
    }
    // Also the result when the ledger has no list of schedules. An index of 0 or more therefore
    // proves that the list exists, and the callers below dereference it without another test.
    return -1;
}

void LedgerDocument::addSchedule(const Schedule& schedule)
{
    if (!m_ledger.schedules)
        m_ledger.schedules.emplace();
    m_ledger.schedules->append(schedule);
    announce(Schedules);
}

bool LedgerDocument::changeSchedule(const Schedule& schedule)
{
    // The schedule is found by the identity it carries itself, so this operation cannot give a
    // schedule another identity.
    const int i = scheduleIndex(schedule.id);
    if (i < 0)
        return false;
    (*m_ledger.schedules)[i] = schedule;
    announce(Schedules);
    return true;
}

bool LedgerDocument::removeSchedule(const QString& id)
{
    const int i = scheduleIndex(id);
    if (i < 0)
        return false;
    m_ledger.schedules->removeAt(i);
    // What other writers put between the schedules keeps its place among those left.
    for (ForeignElement& foreign : m_ledger.foreignSchedules) {
        // Removing schedule 1 leaves positions 0 and 1 as they are and turns 3 into 2. An equal
        // position must stay: lowering it too would make 0 into -1 when the first schedule goes.
        if (foreign.position > i)
            --foreign.position;
    }
    announce(Schedules);
    return true;
}

QList<ScheduleProgress> LedgerDocument::setScheduleProgress(const QList<ScheduleProgress>& progress)
{
    QList<ScheduleProgress> before;
    for (const ScheduleProgress& p : progress) {
        const int i = scheduleIndex(p.id);
        if (i < 0)
            continue;
        Schedule& schedule = (*m_ledger.schedules)[i];
        // The old values are noted before they are overwritten. Passing the returned list back to
        // this method restores them, provided each identity was listed once.
        before.append({p.id, schedule.handled, schedule.handledAfter});
        schedule.handled = p.handled;
        schedule.handledAfter = p.handledAfter;
    }
    // When none of the schedules is left, nothing changed, and the ledger is not marked edited.
    if (!before.isEmpty())
        announce(Schedules);
    return before;
}
