#include "LedgerDocument.h"

#include "ledger/clock.h"
#include "ledger/file_text.h"
#include "ledger/private_files.h"

#include <QThread>

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

// What the worker writes and what it reports; the main thread reads the result only once
// the worker has finished.
struct LedgerDocument::SaveJob {
    QString name;
    Ledger snapshot;
    quint64 revision = 0;
    LedgerFolder::SaveOptions options;
    LedgerFolder::SaveOutcome outcome;
};

LedgerDocument::LedgerDocument(QObject* parent) : QObject(parent) {}

LedgerDocument::~LedgerDocument()
{
    // A save still running must not outlive the folder it writes into.
    if (m_saveThread)
        m_saveThread->wait();
}

LedgerFolder::LoadResult LedgerDocument::load(const QString& name, const std::optional<Ledger>& defaultLedger)
{
    waitForSave();
    LedgerFolder::LoadResult loaded = m_folder->loadLedger(name, defaultLedger);
    take(std::move(loaded.ledger));
    loaded.ledger = {};
    m_name = name;
    m_writable = loaded.writable;
    m_encrypted = loaded.encrypted;
    m_diskStamp = loaded.stamp;
    const std::optional<QString> path = filePath();
    m_fileShared = path && PrivateFiles::isShared(*path);
    setEdited(false);
    emit changed(Everything);
    return loaded;
}

void LedgerDocument::restoreUnsaved(Ledger ledger)
{
    waitForSave();
    take(std::move(ledger));
    setEdited(true);
    emit changed(Everything);
}

void LedgerDocument::take(Ledger ledger)
{
    m_ledger = std::move(ledger);
    for (Account& account : m_ledger.accounts) {
        if (!account.state.isPresent())
            account.state = Flag::boolean(true);
    }
    m_ids.resize(m_ledger.mainData.size());
    for (RecordId& id : m_ids)
        id = m_nextId++;
    m_index = RecordIndex::build(m_ledger.mainData);
    ++m_revision;
}

bool LedgerDocument::save(SaveError* error, SaveMode mode)
{
    waitForSave();
    if (!m_writable) {
        if (error)
            *error = {};
        return false;
    }
    LedgerFolder::SaveOptions options;
    options.now = now();
    options.key = encryptionKey();
    if (mode == SaveMode::Checked)
        options.expected = m_diskStamp;
    const LedgerFolder::SaveOutcome outcome = m_folder->saveLedger(m_name, m_ledger, options);
    saved(outcome, m_name);
    if (error)
        *error = outcome.error;
    if (!outcome.saved)
        return false;
    setEdited(false);
    return true;
}

bool LedgerDocument::saveAs(const QString& name, SaveError* error)
{
    waitForSave();
    const QString oldName = std::exchange(m_name, name);
    const bool wasWritable = std::exchange(m_writable, true);
    const FileStamp oldStamp = std::exchange(m_diskStamp, FileStamp{});  // a file at the new name is another's
    const bool wasShared = std::exchange(m_fileShared, false);  // a new file is private from the start
    if (save(error))
        return true;
    m_name = oldName;
    m_writable = wasWritable;
    m_diskStamp = oldStamp;
    m_fileShared = wasShared;
    return false;
}

std::shared_ptr<const LedgerKey> LedgerDocument::encryptionKey() const
{
    return m_encrypted && m_folder ? m_folder->key() : nullptr;
}

bool LedgerDocument::setEncrypted(bool encrypted, SaveError* error, QString* backupError)
{
    waitForSave();
    if (encrypted && !(m_folder && m_folder->key())) {
        if (error)
            *error = {SaveError::Kind::CannotWrite, QStringLiteral("there is no key without a lock password")};
        return false;
    }
    const bool before = std::exchange(m_encrypted, encrypted);
    if (!save(error)) {
        m_encrypted = before;
        return false;
    }
    QString reason;
    if (!m_folder->convertBackups(m_name, encryptionKey().get(), &reason) && backupError)
        *backupError = reason;
    return true;
}

void LedgerDocument::fileRenamed(const QString& name)
{
    waitForSave();
    m_name = name;
}

void LedgerDocument::fileRemoved()
{
    waitForSave();
    m_diskStamp = {};
}

void LedgerDocument::saved(const LedgerFolder::SaveOutcome& outcome, const QString& name)
{
    if (name != m_name)
        return;
    if (!outcome.saved)
        return;  // a failed save is told as that alone, whatever became of the backup
    m_diskStamp = outcome.stamp;
    if (!outcome.backupError.isEmpty())
        emit backupFailed(outcome.backupError);
    if (m_fileShared) {
        const std::optional<QString> path = filePath();
        m_fileShared = path && PrivateFiles::isShared(*path);
        if (!m_fileShared)
            emit madePrivate();
    }
}

DiskChange LedgerDocument::diskChange(FileStamp* now) const
{
    const std::optional<QString> path = filePath();
    return path ? compareWithDisk(*path, m_diskStamp, now) : DiskChange::None;
}

std::optional<QString> LedgerDocument::filePath() const
{
    return m_folder ? m_folder->ledgerFile(m_name) : std::nullopt;
}

bool LedgerDocument::keepBackup(QString* error) const
{
    return m_folder->keepBackup(m_name, now(), error);
}

QDateTime LedgerDocument::now() const
{
    return m_clock ? m_clock->now() : QDateTime::currentDateTime();
}

void LedgerDocument::saveInBackground()
{
    waitForSave();
    if (!m_writable) {
        emit saveFinished(false, SaveError{});
        return;
    }
    // The lists are shared, not copied: a change made while the worker writes detaches
    // the document's own copy and leaves the snapshot as it was.
    m_save = std::make_unique<SaveJob>();
    m_save->name = m_name;
    m_save->snapshot = m_ledger;
    m_save->revision = m_revision;
    m_save->options.expected = m_diskStamp;
    m_save->options.now = now();
    m_save->options.key = encryptionKey();
    SaveJob* job = m_save.get();
    const LedgerFolder* folder = m_folder;
    m_saveThread = QThread::create(
        [job, folder] { job->outcome = folder->saveLedger(job->name, job->snapshot, job->options); });
    // A save already finished by waitForSave still has this signal on its way: it only
    // finishes the save of its own thread.
    QThread* thread = m_saveThread;
    connect(thread, &QThread::finished, this, [this, thread] {
        if (m_saveThread == thread)
            finishSave();
    });
    m_saveThread->start();
}

void LedgerDocument::waitForSave()
{
    if (!m_saveThread)
        return;
    m_saveThread->wait();
    finishSave();
}

void LedgerDocument::finishSave()
{
    if (!m_saveThread)
        return;  // already finished by waitForSave
    m_saveThread->deleteLater();
    m_saveThread = nullptr;
    const std::unique_ptr<SaveJob> job = std::move(m_save);
    saved(job->outcome, job->name);
    if (job->outcome.saved && job->revision == m_revision && job->name == m_name)
        setEdited(false);
    emit saveFinished(job->outcome.saved, job->outcome.error);
}

void LedgerDocument::setEdited(bool edited)
{
    const bool was = m_edited;
    m_edited = edited;
    if (was != edited)
        emit editedChanged(edited);
}

std::array<qint64, 3> LedgerDocument::amountFormatSwitches() const
{
    return {m_ledger.amountFormat1, m_ledger.amountFormat2, m_ledger.amountFormat3};
}

void LedgerDocument::announce(Changes what)
{
    ++m_revision;
    setEdited(true);
    if (what & Records) {
        RecordEdits edits;
        edits.complete = m_edits && !m_editsOverflow;
        if (edits.complete)
            edits.steps = std::move(*m_edits);
        m_edits.reset();
        m_editsOverflow = false;
        emit recordsEdited(edits);
    }
    emit changed(what);
}

void LedgerDocument::noteEdit(RecordEdit::Kind kind, int index, const Record& before, const Record& after)
{
    if (m_editsOverflow)
        return;
    if (!m_edits)
        m_edits.emplace();
    if (m_edits->size() >= kMostFollowedEdits) {
        m_edits.reset();
        m_editsOverflow = true;
        return;
    }
    m_edits->append({kind, index, before, after});
}

// Records.

int LedgerDocument::indexOf(RecordId id) const
{
    // From the end: the records a user works on are mostly the ones entered last.
    const auto found = std::find(m_ids.crbegin(), m_ids.crend(), id);
    return found == m_ids.crend() ? -1 : int(m_ids.crend() - found) - 1;
}

RecordId LedgerDocument::addRecord(const Record& record)
{
    const RecordId id = m_nextId++;
    m_ledger.mainData.append(record);
    FileText::clean(m_ledger.mainData.last());
    m_ids.append(id);
    m_index.insert(m_ids.size() - 1, m_ledger.mainData.last());
    noteInserted(int(m_ids.size()) - 1);
    announce(Records);
    return id;
}

void LedgerDocument::insertRecord(int index, const Record& record, RecordId id)
{
    index = std::clamp(index, 0, int(m_ids.size()));
    m_ledger.mainData.insert(index, record);
    m_ids.insert(index, id);
    m_index.insert(index, record);
    noteInserted(index);
    announce(Records);
}

bool LedgerDocument::changeRecord(RecordId id, const Record& record)
{
    const int index = indexOf(id);
    if (index < 0)
        return false;
    const Record before = m_ledger.mainData.at(index);
    m_ledger.mainData[index] = record;
    FileText::clean(m_ledger.mainData[index]);
    m_index.replace(index, m_ledger.mainData.at(index));
    noteEdit(RecordEdit::Kind::Changed, index, before, m_ledger.mainData.at(index));
    announce(Records);
    return true;
}

bool LedgerDocument::removeRecord(RecordId id)
{
    const int index = indexOf(id);
    if (index < 0)
        return false;
    noteEdit(RecordEdit::Kind::Removed, index, m_ledger.mainData.at(index), {});
    m_ledger.mainData.removeAt(index);
    m_ids.removeAt(index);
    m_index.remove(index);
    announce(Records);
    return true;
}

void LedgerDocument::duplicateRecords(const QList<int>& indices)
{
    if (indices.isEmpty())
        return;
    for (const int index : indices) {
        m_ledger.mainData.append(Record(m_ledger.mainData.at(index)));
        m_ids.append(m_nextId++);
        m_index.insert(m_ids.size() - 1, m_ledger.mainData.last());
        noteInserted(int(m_ids.size()) - 1);
    }
    announce(Records);
}

void LedgerDocument::swapRecords(int first, int second)
{
    swapWithinDay(m_ledger.mainData, first, second);
    m_ids.swapItemsAt(first, second);
    m_index.replace(first, m_ledger.mainData.at(first));
    m_index.replace(second, m_ledger.mainData.at(second));
    announce(RecordOrder);
}

void LedgerDocument::changeRecords(const QList<int>& indices, const std::function<void(Record&)>& change)
{
    if (indices.isEmpty())
        return;
    if (indices.size() > kMostFollowedEdits)
        noteLargeEdit();
    for (const int index : indices) {
        const Record before = m_editsOverflow ? Record() : m_ledger.mainData.at(index);
        change(m_ledger.mainData[index]);
        FileText::clean(m_ledger.mainData[index]);
        m_index.replace(index, m_ledger.mainData.at(index));
        noteEdit(RecordEdit::Kind::Changed, index, before, m_ledger.mainData.at(index));
    }
    announce(Records);
}

void LedgerDocument::appendRecords(QList<Record> records, QList<Account> accounts)
{
    for (Record& record : records)
        FileText::clean(record);
    for (Account& account : accounts)
        FileText::clean(account);
    Changes what;
    if (accounts.size() != m_ledger.accounts.size()) {
        what |= Accounts;
    } else {
        for (qsizetype i = 0; i < accounts.size(); ++i) {
            const Account& now = m_ledger.accounts.at(i);
            const Account& then = accounts.at(i);
            if (now.type != then.type || now.name != then.name)
                what |= Accounts;
            else if (now.amount != then.amount)
                what |= AccountValues;
        }
    }
    if (what)
        m_ledger.accounts = std::move(accounts);
    if (!records.isEmpty()) {
        const qsizetype first = m_ledger.mainData.size();
        m_ledger.mainData.append(std::move(records));
        m_ids.reserve(m_ledger.mainData.size());
        for (qsizetype i = first; i < m_ledger.mainData.size(); ++i)
            m_ids.append(m_nextId++);
        // More new records than old ones are indexed quicker afresh, which finds their
        // shared texts by address.
        if (m_ledger.mainData.size() - first > first) {
            m_index = RecordIndex::build(m_ledger.mainData);
        } else {
            for (qsizetype i = first; i < m_ledger.mainData.size(); ++i)
                m_index.insert(i, m_ledger.mainData.at(i));
        }
        what |= Records;
    }
    if (what)
        announce(what);
}

// Many records at once. A few records are followed in the keys one by one; many make
// the keys anew, which costs one pass over the ledger instead of one for each record.
namespace {
constexpr qsizetype kKeysOneByOne = 64;
// At most this many records are taken out of the ledger one by one.
constexpr qsizetype kTakenOneByOne = 8;
}

std::vector<int> LedgerDocument::positionsOf(const QList<RecordId>& ids) const
{
    std::unordered_map<RecordId, qsizetype> wanted;
    wanted.reserve(size_t(ids.size()));
    for (qsizetype k = 0; k < ids.size(); ++k)
        wanted.emplace(ids.at(k), k);
    std::vector<int> positions(size_t(ids.size()), -1);
    for (int i = 0; i < m_ids.size() && !wanted.empty(); ++i) {
        if (const auto found = wanted.find(m_ids.at(i)); found != wanted.end()) {
            positions[size_t(found->second)] = i;
            wanted.erase(found);
        }
    }
    return positions;
}

bool LedgerDocument::setInitialAmounts(const QList<InitialAmount>& amounts)
{
    bool any = false;
    for (const InitialAmount& amount : amounts) {
        if (amount.row < 0 || amount.row >= m_ledger.accounts.size())
            continue;
        m_ledger.accounts[amount.row].amount = amount.amount;
        any = true;
    }
    return any;
}

QList<LedgerDocument::InitialAmount> LedgerDocument::initialAmounts(const QList<int>& rows) const
{
    QList<InitialAmount> amounts;
    amounts.reserve(rows.size());
    for (const int row : rows) {
        if (row >= 0 && row < m_ledger.accounts.size())
            amounts.append({row, m_ledger.accounts.at(row).amount});
    }
    return amounts;
}

QList<RecordId> LedgerDocument::addRecords(const QList<Record>& records)
{
    QList<RecordId> ids;
    if (records.isEmpty())
        return ids;
    ids.reserve(records.size());
    const qsizetype first = m_ledger.mainData.size();
    // Room is made at once only for many records: for a few, the list grows as lists do,
    // rather than being copied whole for every one.
    if (records.size() > kKeysOneByOne)
        m_ledger.mainData.reserve(first + records.size());
    if (records.size() > kMostFollowedEdits)
        noteLargeEdit();
    for (const Record& record : records) {
        m_ledger.mainData.append(record);
        FileText::clean(m_ledger.mainData.last());
        m_ids.append(m_nextId);
        ids.append(m_nextId++);
    }
    // More new records than old ones are indexed quicker afresh.
    if (m_ledger.mainData.size() - first > first) {
        m_index = RecordIndex::build(m_ledger.mainData);
    } else {
        for (qsizetype i = first; i < m_ledger.mainData.size(); ++i)
            m_index.insert(i, m_ledger.mainData.at(i));
    }
    for (qsizetype i = first; i < m_ledger.mainData.size() && !m_editsOverflow; ++i)
        noteInserted(int(i));
    announce(Records);
    return ids;
}

QList<LedgerDocument::PlacedRecord> LedgerDocument::takeRecords(const QList<RecordId>& ids,
                                                                const QList<InitialAmount>& amounts)
{
    std::unordered_set<RecordId> wanted(ids.cbegin(), ids.cend());
    QList<PlacedRecord> taken;
    taken.reserve(ids.size());
    const qsizetype count = m_ledger.mainData.size();
    qsizetype kept = count;
    // A few records are looked for from the end, where the ones just added are, and
    // taken out one by one; more, or records that are not all there, in one pass.
    std::vector<qsizetype> found;
    if (qsizetype(wanted.size()) <= kTakenOneByOne) {
        std::unordered_set<RecordId> missing = wanted;
        for (qsizetype i = count - 1; i >= 0 && !missing.empty(); --i) {
            if (missing.erase(m_ids.at(i)))
                found.push_back(i);
        }
        if (!missing.empty())
            found.clear();
    }
    if (!found.empty()) {
        std::sort(found.begin(), found.end());
        for (const qsizetype i : found)
            taken.append({int(i), m_ids.at(i), m_ledger.mainData.at(i)});
        for (auto it = found.crbegin(); it != found.crend(); ++it) {
            m_ledger.mainData.removeAt(*it);
            m_ids.removeAt(*it);
        }
        kept = m_ledger.mainData.size();
    } else {
        kept = 0;
        for (qsizetype i = 0; i < count; ++i) {
            const RecordId id = m_ids.at(i);
            if (wanted.contains(id)) {
                taken.append({int(i), id, std::move(m_ledger.mainData[i])});
                continue;
            }
            if (kept != i) {
                m_ledger.mainData[kept] = std::move(m_ledger.mainData[i]);
                m_ids[kept] = id;
            }
            ++kept;
        }
    }
    Changes what;
    if (!taken.isEmpty()) {
        if (taken.size() > kMostFollowedEdits)
            noteLargeEdit();
        // Told from the last, so that each position is still where the record was.
        for (auto it = taken.crbegin(); it != taken.crend() && !m_editsOverflow; ++it)
            noteEdit(RecordEdit::Kind::Removed, it->index, it->record, {});
        m_ledger.mainData.resize(kept);
        m_ids.resize(kept);
        // The last records of the ledger (what was just appended) leave the keys from their
        // end, which costs nothing however many they are.
        const bool tail = taken.first().index == kept;
        if (taken.size() <= kKeysOneByOne || tail) {
            for (auto it = taken.crbegin(); it != taken.crend(); ++it)
                m_index.remove(it->index);
        } else {
            m_index = RecordIndex::build(m_ledger.mainData);
        }
        what |= Records;
    }
    if (setInitialAmounts(amounts))
        what |= AccountValues;
    if (what)
        announce(what);
    return taken;
}

void LedgerDocument::putRecords(const QList<PlacedRecord>& records, const QList<InitialAmount>& amounts)
{
    Changes what;
    if (!records.isEmpty()) {
        const qsizetype count = m_ledger.mainData.size() + records.size();
        QList<int> placedAt;  // where each returning record went, for the keys
        placedAt.reserve(records.size());
        if (records.size() <= kTakenOneByOne) {
            // A few are put back one by one, in place.
            for (const PlacedRecord& placed : records) {
                const qsizetype at = std::clamp<qsizetype>(placed.index, 0, m_ledger.mainData.size());
                m_ledger.mainData.insert(at, placed.record);
                m_ids.insert(at, placed.id);
                placedAt.append(int(at));
            }
        } else {
            // One pass that lays the records in the ledger and the returning ones side by side.
            QList<Record> merged;
            QList<RecordId> ids;
            merged.reserve(count);
            ids.reserve(count);
            qsizetype from = 0;
            const auto keepUntil = [&](qsizetype position) {
                for (; from < m_ledger.mainData.size() && merged.size() < position; ++from) {
                    merged.append(std::move(m_ledger.mainData[from]));
                    ids.append(m_ids.at(from));
                }
            };
            for (const PlacedRecord& placed : records) {
                keepUntil(placed.index);
                placedAt.append(int(merged.size()));
                merged.append(placed.record);
                ids.append(placed.id);
            }
            keepUntil(count);
            m_ledger.mainData = std::move(merged);
            m_ids = std::move(ids);
        }
        // Records that come back at the end are keyed there, one by one, as cheaply.
        if (records.size() > kMostFollowedEdits)
            noteLargeEdit();
        for (qsizetype k = 0; k < records.size() && !m_editsOverflow; ++k)
            noteInserted(placedAt.at(k));
        const bool tail = placedAt.first() == count - records.size();
        if (records.size() <= kKeysOneByOne || tail) {
            for (qsizetype k = 0; k < records.size(); ++k)
                m_index.insert(placedAt.at(k), records.at(k).record);
        } else {
            m_index = RecordIndex::build(m_ledger.mainData);
        }
        what |= Records;
    }
    if (setInitialAmounts(amounts))
        what |= AccountValues;
    if (what)
        announce(what);
}

void LedgerDocument::updateRecords(const QList<RecordId>& ids, const std::function<void(qsizetype, Record&)>& change)
{
    const std::vector<int> positions = positionsOf(ids);
    if (ids.size() > kMostFollowedEdits)
        noteLargeEdit();
    bool any = false;
    for (qsizetype k = 0; k < ids.size(); ++k) {
        const int index = positions[size_t(k)];
        if (index < 0)
            continue;
        const Record before = m_editsOverflow ? Record() : m_ledger.mainData.at(index);
        change(k, m_ledger.mainData[index]);
        FileText::clean(m_ledger.mainData[index]);
        m_index.replace(index, m_ledger.mainData.at(index));
        noteEdit(RecordEdit::Kind::Changed, index, before, m_ledger.mainData.at(index));
        any = true;
    }
    if (any)
        announce(Records);
}

void LedgerDocument::setDone(const QList<int>& indices, bool done)
{
    // A star set from the list's check box is stored as 0 or 1, unless the record kept
    // its star as a boolean.
    for (const int index : indices) {
        m_ledger.mainData[index].done.set(done, Flag::Kind::Integer);
        m_index.replace(index, m_ledger.mainData.at(index));
    }
    announce(RecordMarks);
    emit recordsMarked(indices);
}

void LedgerDocument::setLock(const QList<int>& indices, bool lock)
{
    for (const int index : indices)
        m_ledger.mainData[index].lock.set(lock, Flag::Kind::Boolean);
    announce(RecordMarks);
    emit recordsMarked(indices);
}

void LedgerDocument::setColor(const QList<int>& indices, qint64 color)
{
    for (const int index : indices)
        m_ledger.mainData[index].color = color;
    announce(RecordMarks);
    emit recordsMarked(indices);
}

// Accounts.

int LedgerDocument::addAccount(int typePosition)
{
    const int added = ::addAccount(m_ledger.accounts, typePosition);
    announce(Accounts);
    return added;
}

void LedgerDocument::deleteAccount(int row)
{
    // Records go with the account, and their identities with them.
    const qsizetype before = m_ledger.mainData.size();
    const QString name = m_ledger.accounts.at(row).fullName();
    QList<RecordId> kept;
    kept.reserve(before);
    for (int i = 0; i < before; ++i) {
        const Record& record = m_ledger.mainData.at(i);
        if (record.account1 != name && record.account2 != name)
            kept.append(m_ids.at(i));
    }
    ::deleteAccount(m_ledger.accounts, m_ledger.mainData, m_ledger.dateScope, row);
    Q_ASSERT(kept.size() == m_ledger.mainData.size());
    m_ids = std::move(kept);
    m_index = RecordIndex::build(m_ledger.mainData);
    announce(Accounts | Records | Budgets);
}

std::optional<QString> LedgerDocument::renameAccount(int row, const QString& name)
{
    const QString before = row >= 0 && row < m_ledger.accounts.size() ? m_ledger.accounts.at(row).fullName()
                                                                      : QString();
    std::optional<QString> refused = ::renameAccount(m_ledger.accounts, m_ledger.mainData, m_ledger.dateScope, row,
                                                     FileText::cleaned(name));
    if (!refused) {
        m_index = RecordIndex::build(m_ledger.mainData);
        // The recurring records go on making records for the account under its new name.
        Changes what = Accounts | Records | Budgets;
        const QString after = m_ledger.accounts.at(row).fullName();
        if (m_ledger.schedules && after != before) {
            for (Schedule& schedule : *m_ledger.schedules) {
                for (QString* account : {&schedule.account1, &schedule.account2}) {
                    if (*account == before) {
                        *account = after;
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
    announce(AccountState);
    emit accountStateChanged(row);
}

bool LedgerDocument::moveAccount(int from, int to)
{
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
    return int(list->size()) - 1;
}

template <typename Entry>
void LedgerDocument::removeEntry(std::optional<QList<Entry>>& list, int row, Changes changes)
{
    list->removeAt(row);
    announce(changes);
}

template <typename Entry>
bool LedgerDocument::moveEntry(std::optional<QList<Entry>>& list, int from, int to, Changes changes)
{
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
    m_ledger.dateScope.insert(std::clamp<qsizetype>(row, 0, m_ledger.dateScope.size()), cleanScope);
    announce(DateScopes);
}

void LedgerDocument::appendDateScopes(const QList<DateScope>& scopes)
{
    for (DateScope scope : scopes) {
        FileText::clean(scope.name);
        m_ledger.dateScope.append(scope);
    }
    announce(DateScopes);
}

void LedgerDocument::removeDateScope(int row)
{
    m_ledger.dateScope.removeAt(row);
    announce(DateScopes | Budgets);
}

void LedgerDocument::setDateScopeName(int row, const QString& name)
{
    m_ledger.dateScope[row].name = FileText::cleaned(name);
    announce(DateScopes);
}

void LedgerDocument::setDateScopeDate(int row, ScopeDateField which, const QDateTime& date)
{
    m_ledger.dateScope[row].*which = date;
    announce(DateScopes);
}

bool LedgerDocument::moveDateScope(int from, int to)
{
    if (!moveRow(m_ledger.dateScope, from, to))
        return false;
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
    m_ledger.dateScope[scopeRow].budget = copies;
    announce(Budgets);
}

void LedgerDocument::refreshDays()
{
    for (Record& record : m_ledger.mainData)
        record.setDate(record.date());
    m_index = RecordIndex::build(m_ledger.mainData);
    emit changed(Records);
}

void LedgerDocument::setNote(const QString& note)
{
    const QString text = FileText::cleaned(note);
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
        before.append({p.id, schedule.handled, schedule.handledAfter});
        schedule.handled = p.handled;
        schedule.handledAfter = p.handledAfter;
    }
    if (!before.isEmpty())
        announce(Schedules);
    return before;
}
