/*
 * Holds the open ledger in memory, changes it, and loads and saves it through the folder. The
 * records, their ids in m_ids and the keys in m_index run side by side by position, so a method
 * that adds, removes or moves records must change all three. It notes its steps where they are
 * followed, then calls announce, which raises the revision, marks the document edited and tells
 * the listeners. A background save writes a snapshot on a worker thread; loading, renaming and
 * further saves first wait for it and take in its outcome.
 */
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
    // The document's revision when the snapshot was taken; finishSave compares it to see whether
    // edits came after.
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
    // The outcome of a running save belongs to the ledger about to be replaced, so it is taken in
    // before the name, the stamp and the edited mark change.
    waitForSave();
    LedgerFolder::LoadResult loaded = m_folder->loadLedger(name, defaultLedger);
    take(std::move(loaded.ledger));
    // The records now belong to the document. The caller gets the rest of the result, with an
    // empty ledger in place of the one moved out.
    loaded.ledger = {};
    m_name = name;
    m_writable = loaded.writable;
    m_encrypted = loaded.encrypted;
    // Checked saves and diskChange compare the file with this stamp.
    m_diskStamp = loaded.stamp;
    const std::optional<QString> path = filePath();
    m_fileShared = path && PrivateFiles::isShared(*path);
    setEdited(false);
    emit changed(Everything);
    return loaded;
}

// Replaces the contents but leaves the name, the stamp and the writable and encrypted marks alone,
// so the next save goes to the same file. The document counts as edited, since these contents are
// not on disk.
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
    // The counter goes on from the ledger before instead of starting over, so an id held from that
    // ledger does not match a record of this one.
    m_ids.resize(m_ledger.mainData.size());
    for (RecordId& id : m_ids)
        id = m_nextId++;
    m_index = RecordIndex::build(m_ledger.mainData);
    ++m_revision;
}

bool LedgerDocument::save(SaveError* error, SaveMode mode)
{
    waitForSave();
    // A ledger that is not writable is refused before the folder is called, with a default error.
    if (!m_writable) {
        if (error)
            *error = {};
        return false;
    }
    LedgerFolder::SaveOptions options;
    options.now = now();
    options.key = encryptionKey();
    // A checked save hands the folder the stamp of the last load or save to compare with; in
    // another mode `expected` stays unset.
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
    // save works from the members, so they are switched to the new file first and the old values
    // kept. If the save fails all four go back, and the document still belongs to its old file.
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

// The key goes by this ledger's own mark: a ledger kept plain gets null even when the folder holds
// a key.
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
    // The mark must change before the save, because encryptionKey reads it to choose the key. A
    // failed save puts it back, so it goes on describing the file on disk.
    const bool before = std::exchange(m_encrypted, encrypted);
    if (!save(error)) {
        m_encrypted = before;
        return false;
    }
    // The backups follow once the ledger itself is written. A failure here is told through
    // `backupError` and the result is still true, as the ledger has already changed form.
    QString reason;
    if (!m_folder->convertBackups(m_name, encryptionKey().get(), &reason) && backupError)
        *backupError = reason;
    return true;
}

void LedgerDocument::fileRenamed(const QString& name)
{
    // The worker saves under the name it was given, so it must be done before that name is
    // dropped; otherwise its outcome would no longer match m_name.
    waitForSave();
    m_name = name;
}

void LedgerDocument::fileRemoved()
{
    waitForSave();
    // The stamp described a file that is gone, so it must not be compared with whatever comes
    // next.
    m_diskStamp = {};
}

void LedgerDocument::saved(const LedgerFolder::SaveOutcome& outcome, const QString& name)
{
    // An outcome for another name says nothing about the present file, so its stamp is not taken.
    if (name != m_name)
        return;
    if (!outcome.saved)
        return;  // a failed save is told as that alone, whatever became of the backup
    m_diskStamp = outcome.stamp;
    if (!outcome.backupError.isEmpty())
        emit backupFailed(outcome.backupError);
    // Looked at only while the file was last known to be shared. Once it is found private the flag
    // is cleared, so later saves do not announce it again.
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
    // A document without a file path has nothing to compare and reports no change; `now` is then
    // left untouched.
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
    // One save runs at a time: m_save and m_saveThread have room for a single job.
    waitForSave();
    if (!m_writable) {
        // The refusal comes through the same signal as a result, so a caller waiting for
        // saveFinished gets its answer.
        emit saveFinished(false, SaveError{});
        return;
    }
    // The lists are shared, not copied: a change made while the worker writes detaches
    // the document's own copy and leaves the snapshot as it was.
    m_save = std::make_unique<SaveJob>();
    m_save->name = m_name;
    m_save->snapshot = m_ledger;
    m_save->revision = m_revision;
    // A background save has no mode to choose: it always carries the stamp, as a checked save
    // does.
    m_save->options.expected = m_diskStamp;
    m_save->options.now = now();
    m_save->options.key = encryptionKey();
    // The worker gets plain pointers to the job and the folder, so it does not touch the
    // document's members while the main thread changes them. The job must stay alive until the
    // thread has finished.
    SaveJob* job = m_save.get();
    const LedgerFolder* folder = m_folder;
    m_saveThread = QThread::create(
        [job, folder] { job->outcome = folder->saveLedger(job->name, job->snapshot, job->options); });
    // A save already finished by waitForSave still has this signal on its way: it only
    // finishes the save of its own thread.
    QThread* thread = m_saveThread;
    // With the document as the receiver, the lambda runs in the document's thread, not in the
    // worker.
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
    // The outcome is taken in here rather than when the finished signal arrives, so the stamp and
    // the edited mark are up to date when this returns. It also means saveFinished is emitted from
    // inside this call.
    m_saveThread->wait();
    finishSave();
}

void LedgerDocument::finishSave()
{
    if (!m_saveThread)
        return;  // already finished by waitForSave
    m_saveThread->deleteLater();
    // The thread and the job leave the members before the signals below, so a listener may start
    // another save at once; the local pointer keeps the outcome alive until the end.
    m_saveThread = nullptr;
    const std::unique_ptr<SaveJob> job = std::move(m_save);
    saved(job->outcome, job->name);
    // An edit made during the save keeps the document edited: with a snapshot of revision 7 and
    // one change since, m_revision is 8 and the mark stays.
    if (job->outcome.saved && job->revision == m_revision && job->name == m_name)
        setEdited(false);
    emit saveFinished(job->outcome.saved, job->outcome.error);
}

void LedgerDocument::setEdited(bool edited)
{
    const bool was = m_edited;
    m_edited = edited;
    // The member is set before the signal, so listeners that ask the document see the new state.
    if (was != edited)
        emit editedChanged(edited);
}

std::array<qint64, 3> LedgerDocument::amountFormatSwitches() const
{
    return {m_ledger.amountFormat1, m_ledger.amountFormat2, m_ledger.amountFormat3};
}

void LedgerDocument::announce(Changes what)
{
    // Raised before any signal, so a save still running can no longer clear the edited mark for
    // contents older than this change.
    ++m_revision;
    setEdited(true);
    if (what & Records) {
        RecordEdits edits;
        // The steps are complete only if some were noted and the limit was not passed. Otherwise
        // the list goes out empty and marked incomplete, and a listener cannot rely on it to
        // follow the change.
        edits.complete = m_edits && !m_editsOverflow;
        if (edits.complete)
            edits.steps = std::move(*m_edits);
        // Both are reset before the signal, so the next edit starts a list of its own.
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
    // One step past the limit drops the whole list, since part of it would lead a listener to
    // wrong positions. The flag then turns away further steps until announce clears it.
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
    // A reverse iterator's distance to the end is the position plus one: for the id at position 3
    // of 5 the distance is 4, which gives 3.
    return found == m_ids.crend() ? -1 : int(m_ids.crend() - found) - 1;
}

RecordId LedgerDocument::addRecord(const Record& record)
{
    const RecordId id = m_nextId++;
    m_ledger.mainData.append(record);
    // Cleaned in place before the keys are made, so they are built from the text that is kept.
    FileText::clean(m_ledger.mainData.last());
    m_ids.append(id);
    m_index.insert(m_ids.size() - 1, m_ledger.mainData.last());
    noteInserted(int(m_ids.size()) - 1);
    announce(Records);
    return id;
}

void LedgerDocument::insertRecord(int index, const Record& record, RecordId id)
{
    // A position beyond the ledger means its nearest end: 9 in a ledger of 5 records becomes 5.
    // The id is the caller's, so a record can come back under the one it had.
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
    // A copy, because the step needs the old contents after the line below has overwritten them.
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
    // Noted while the record is still in the list, as its contents and position are read from
    // there.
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
        // The copy is made before append is called, so append is not handed a reference into the
        // list it is growing. Copies go to the end, which leaves the remaining indices valid.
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
    // The keys at both positions are made again from what now stands there, after the swap.
    m_index.replace(first, m_ledger.mainData.at(first));
    m_index.replace(second, m_ledger.mainData.at(second));
    announce(RecordOrder);
}

void LedgerDocument::changeRecords(const QList<int>& indices, const std::function<void(Record&)>& change)
{
    if (indices.isEmpty())
        return;
    // So many steps would pass the limit in any case, so this is settled before the loop and saves
    // copying the old records.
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

// `accounts` is the whole account list as it should become, not just the new ones; `records` are
// added at the end.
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
        // Lists of equal length are compared row by row: another type or name counts as a change
        // of the accounts, another amount alone as a change of values.
        for (qsizetype i = 0; i < accounts.size(); ++i) {
            const Account& now = m_ledger.accounts.at(i);
            const Account& then = accounts.at(i);
            if (now.type != then.type || now.name != then.name)
                what |= Accounts;
            else if (now.amount != then.amount)
                what |= AccountValues;
        }
    }
    // Up to here `what` can hold account changes only, so new records by themselves do not replace
    // the account list.
    if (what)
        m_ledger.accounts = std::move(accounts);
    // No steps are noted for these records, so announce reports the edit as incomplete.
    if (!records.isEmpty()) {
        const qsizetype first = m_ledger.mainData.size();
        m_ledger.mainData.append(std::move(records));
        m_ids.reserve(m_ledger.mainData.size());
        for (qsizetype i = first; i < m_ledger.mainData.size(); ++i)
            m_ids.append(m_nextId++);
        // More new records than old ones are indexed quicker afresh, which finds their
        // shared texts by address.
        if (m_ledger.mainData.size() - first > first) {
            // For instance, 300 new records on 200 old ones build the keys afresh, while 100 on
            // 200 are added one by one below.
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
// 64 records are still followed one by one; from 65 the keys are made anew, unless the records
// stand at the end of the ledger.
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
    // The answers stand in the order of `ids`, with -1 for an id that is not in the ledger. An id
    // given twice is found for its first place only; the second stays -1.
    std::vector<int> positions(size_t(ids.size()), -1);
    for (int i = 0; i < m_ids.size() && !wanted.empty(); ++i) {
        if (const auto found = wanted.find(m_ids.at(i)); found != wanted.end()) {
            positions[size_t(found->second)] = i;
            wanted.erase(found);
        }
    }
    return positions;
}

// Rows outside the account list are skipped. Nothing is announced here: the result tells the
// caller whether to add AccountValues to its own announcement.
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

// Gives the present amounts in the form that takeRecords and putRecords accept. Rows that do not
// exist are left out, so the result can be shorter than `rows`.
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
        // The document and the caller get the same id; the counter moves on with the second use.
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
    // The steps go in rising order, so each position is right once the ones before it have been
    // followed.
    for (qsizetype i = first; i < m_ledger.mainData.size() && !m_editsOverflow; ++i)
        noteInserted(int(i));
    announce(Records);
    return ids;
}

QList<LedgerDocument::PlacedRecord> LedgerDocument::takeRecords(const QList<RecordId>& ids,
                                                                const QList<InitialAmount>& amounts)
{
    // A set, so an id given twice takes its record once.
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
        // If even one id is missing the positions found are dropped, and the single pass below
        // takes those that are there.
        if (!missing.empty())
            found.clear();
    }
    if (!found.empty()) {
        // The search ran from the end, but the taken records are handed back in ledger order.
        std::sort(found.begin(), found.end());
        for (const qsizetype i : found)
            taken.append({int(i), m_ids.at(i), m_ledger.mainData.at(i)});
        // Removed from the last, so the earlier positions stay true: with 2 and 5, taking out 5
        // first leaves 2 where it was.
        for (auto it = found.crbegin(); it != found.crend(); ++it) {
            m_ledger.mainData.removeAt(*it);
            m_ids.removeAt(*it);
        }
        kept = m_ledger.mainData.size();
    } else {
        // `kept` is the next place to fill as the remaining records close up. Taking positions 1
        // and 3 of 5 moves 2 to 1 and 4 to 2 and ends with `kept` at 3; the resize below cuts off
        // the rest.
        kept = 0;
        for (qsizetype i = 0; i < count; ++i) {
            const RecordId id = m_ids.at(i);
            if (wanted.contains(id)) {
                // The position stored is the one before anything moved, which is what putRecords
                // expects.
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
        // The taken records are the tail when the first of them stood where the kept ones now end:
        // the last 3 of 10 start at 7, and 7 are kept.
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

// Undoes takeRecords. The records must come in rising order of index, each index being the
// position in the full ledger once the earlier ones are back, as takeRecords returns them.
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
            // Moves records over from the ledger until `merged` has `position` entries. With a, c,
            // e in the ledger and b and d returning to 1 and 3, it lays down a, then b is added,
            // then c, then d, and the last call brings e.
            const auto keepUntil = [&](qsizetype position) {
                for (; from < m_ledger.mainData.size() && merged.size() < position; ++from) {
                    merged.append(std::move(m_ledger.mainData[from]));
                    ids.append(m_ids.at(from));
                }
            };
            for (const PlacedRecord& placed : records) {
                keepUntil(placed.index);
                // The place actually reached, which is lower than the index asked for when the
                // ledger has too few records to fill up to it.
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
        // They return to the end when the first one lands right after the old records: 3 returning
        // to a ledger of 7 make 10, and the first is at 7.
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

// `change` is also given the place in `ids`, so a caller can pair a record with a list of its own.
// Ids that are not in the ledger are skipped but still count in that place.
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
    // If no id was found the document is not marked edited.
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
    // Sent after announce, so the new marks are in place and the change has been told before the
    // rows are named.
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

void LedgerDocument::refreshDays()
{
    // Giving a record its own date runs the setter again, so what it works out from the date is
    // made anew.
    for (Record& record : m_ledger.mainData)
        record.setDate(record.date());
    m_index = RecordIndex::build(m_ledger.mainData);
    // Emitted directly instead of through announce: the user has changed nothing, so the revision
    // and the edited mark stay as they are.
    emit changed(Records);
}
