/*
 * Implements the undo steps that add, change, delete, move and mass-change records. The stack
 * calls redo and undo of RecordStep, which first settle whether a lock set since the last run
 * holds the step back, then hand over to redoStep or undoStep of the concrete command. Those find
 * their records by identity, change the document inside a callback given to the view, and note
 * through leftLocked what they leave locked. A refusal is kept in m_refused until the handler
 * installed on the stack has moved the index back, which clears it.
 */
#include "RecordCommands.h"

#include "accounts/amount_format.h"
#include "ui/display_text.h"

#include <QUndoStack>

#include <memory>
#include <unordered_map>

namespace {
const QString kAddName = QStringLiteral("新增");
const QString kEditName = QStringLiteral("編輯");
const QString kDeleteName = QStringLiteral("刪除");

// A record as a message names it: its date, its first account, its amount and its item.
QString recordText(const Record& record, const AmountFormat& format)
{
    QStringList parts;
    // A record without a valid date is named without one, and an empty item is left out too, so
    // the joined text has no stray spaces for them.
    if (record.date().isValid())
        parts.append(record.date().toLocalTime().toString(QStringLiteral("yyyy/MM/dd")));
    // The first two characters of the account title are not shown.
    parts.append(displayText(record.account1.mid(2), DisplayLength::Title));
    parts.append(format.text(record.amount));
    if (!record.note1.isEmpty())
        parts.append(displayText(record.note1, DisplayLength::Title));
    return parts.join(u' ');
}
}  // namespace

Dialogs::Alert lockedStepAlert(RecordEditView::Way way, const QString& step, const Record& locked, qsizetype count,
                               const AmountFormat& format)
{
    const bool undo = way == RecordEditView::Way::Undo;
    const QString verb = undo ? QStringLiteral("復原") : QStringLiteral("重做");
    const QString which =
        count > 1
            ? QStringLiteral("「%1」等 %2 筆記錄").arg(recordText(locked, format), AmountFormat::integerText(count))
            : QStringLiteral("「%1」").arg(recordText(locked, format));
    // Passing both texts to one arg call fills the places in a single pass, so a "%1" or "%2"
    // typed into a record's item is not taken for a place to fill.
    return {QStringLiteral("無法%1「%2」：記錄已鎖定。").arg(verb, step),
            QStringLiteral("%1在這個步驟之後鎖定了，%2不會修改或刪除鎖定的記錄，所以什麼都沒有改變。"
                           "解除鎖定後再%2一次即可。")
                .arg(which, verb),
            {QStringLiteral("好")}};
}

RecordStep::RecordStep(LedgerDocument& document, RecordEditView& view, const QString& name)
    : QUndoCommand(name), m_document(document), m_view(view)
{
}

void RecordStep::redo()
{
    // This call comes from the stack moving its index back after a refused undo. The records never
    // changed, so clearing the mark is all there is to do.
    if (m_refused == RecordEditView::Way::Undo) {
        m_refused.reset();  // the stack steps back over an undo that did not go
        return;
    }
    // The first run is not checked: a command may be made on purpose for records that are already
    // locked. A refusal returns before m_leftLocked is cleared, so a later try is judged against
    // the same set.
    if (m_went && lockedSince(RecordEditView::Way::Redo)) {
        m_refused = RecordEditView::Way::Redo;
        return;
    }
    // Cleared before the step runs, because the step fills the set again with what it leaves
    // locked for the next undo.
    m_leftLocked.clear();
    redoStep();
    m_went = true;
}

void RecordStep::undo()
{
    if (m_refused == RecordEditView::Way::Redo) {
        m_refused.reset();
        return;
    }
    // No m_went test is needed here, since the stack undoes a command only after its redo has run.
    if (lockedSince(RecordEditView::Way::Undo)) {
        m_refused = RecordEditView::Way::Undo;
        return;
    }
    m_leftLocked.clear();
    undoStep();
}

namespace {
// Whether the records with these identities are locked now, by their places (-1: gone or
// not locked). A few are looked up; for many, one walk over the ledger's locks is cheaper
// than a table of all of them.
std::vector<int> lockedPlaces(const LedgerDocument& document, const QList<RecordId>& ids)
{
    const QList<Record>& records = document.records();
    if (ids.size() <= 16) {
        std::vector<int> places = document.positionsOf(ids);
        // Places of records that are present but not locked become -1 as well, so callers have one
        // value to skip.
        for (int& place : places) {
            if (place >= 0 && !records.at(place).lock.isOn())
                place = -1;
        }
        return places;
    }
    std::unordered_map<RecordId, int> locked;
    for (int i = 0; i < records.size(); ++i) {
        if (records.at(i).lock.isOn())
            locked.emplace(document.idAt(i), i);
    }
    // Results stay side by side with `ids`: places[k] belongs to ids.at(k), and an identity not
    // found among the locked records keeps -1.
    std::vector<int> places(size_t(ids.size()), -1);
    if (locked.empty())
        return places;
    for (qsizetype k = 0; k < ids.size(); ++k) {
        if (const auto found = locked.find(ids.at(k)); found != locked.end())
            places[size_t(k)] = found->second;
    }
    return places;
}
}  // namespace

bool RecordStep::lockedSince(RecordEditView::Way way)
{
    const QList<RecordId> ids = reached(way);
    if (ids.isEmpty())
        return false;
    const std::vector<int> places = lockedPlaces(m_document, ids);
    int first = -1;
    qsizetype count = 0;
    for (qsizetype k = 0; k < ids.size(); ++k) {
        const int place = places[size_t(k)];
        // Records the step itself left locked do not hold it back; only locks set afterwards
        // count.
        if (place < 0 || m_leftLocked.contains(ids.at(k)))
            continue;
        ++count;
        // The lowest place wins, whatever the order of the identities. Places -1, 40 and 12, none
        // left locked by the step, give count 2 and first 12.
        if (first < 0 || place < first)
            first = place;
    }
    if (count == 0)
        return false;
    m_view.showLockedStep(way, text(), m_document.records().at(first), count);
    return true;
}

void keepRefusedStepsInPlace(QUndoStack& stack)
{
    // The index before the change: the step passed over is below the new index after an
    // undo and below the old one after a redo.
    auto last = std::make_shared<int>(stack.index());
    // The handler is copied into the connection, so the last index sits behind a shared pointer.
    // The stack is also the context object, which ends the connection along with it.
    QObject::connect(&stack, &QUndoStack::indexChanged, &stack, [&stack, last](int index) {
        // Stored before any stepping back, because stack.redo() and stack.undo() below send
        // indexChanged again, inside this call. Example: an undo from index 3 is refused and the
        // index becomes 2; command 2 is marked, so redo clears the mark and returns to 3. The
        // nested call then sees 2 to 3, finds no mark and stops.
        const int before = std::exchange(*last, index);
        if (index == before - 1) {
            if (const auto* step = dynamic_cast<const RecordStep*>(stack.command(index));
                step && step->refused() == RecordEditView::Way::Undo)
                stack.redo();
        } else if (index == before + 1) {
            if (const auto* step = dynamic_cast<const RecordStep*>(stack.command(before));
                step && step->refused() == RecordEditView::Way::Redo)
                stack.undo();
        }
    });
}

AddRecordCommand::AddRecordCommand(LedgerDocument& document, RecordEditView& view, Record record)
    : RecordStep(document, view, kAddName), m_record(std::move(record))
{
}

void AddRecordCommand::redoStep()
{
    if (m_id != 0 && m_index < 0)
        return;  // its undo found the record gone: there is nothing to put back
    // The first run gets a new identity from the document. Later runs put the record back at its
    // old place under that same identity, so other steps on the stack that hold it still reach the
    // record.
    m_view.showRecordStep(RecordEditView::Step::Added, [this] {
        if (m_id == 0)
            m_id = m_document.addRecord(m_record);
        else
            m_document.insertRecord(m_index, m_record, m_id);
        return m_id;
    });
    leftLocked(m_id, m_record);
}

void AddRecordCommand::undoStep()
{
    m_index = m_document.indexOf(m_id);
    if (m_index < 0)
        return;  // gone with its account
    // Taken as it is now, not as it was added, so that a redo brings back stars, locks or colours
    // set in between.
    m_record = m_document.records().at(m_index);
    m_view.showRecordStep(RecordEditView::Step::AddUndone, [this] {
        m_document.removeRecord(m_id);
        return m_id;
    });
}

QList<RecordId> AddRecordCommand::reached(RecordEditView::Way way) const
{
    // Only undo takes the record out; redo puts back one that is absent, so no lock can stand in
    // its way.
    if (way == RecordEditView::Way::Undo && m_id != 0)
        return {m_id};
    return {};
}

ChangeRecordCommand::ChangeRecordCommand(LedgerDocument& document, RecordEditView& view, RecordId id, Record changed)
    : RecordStep(document, view, kEditName), m_id(id), m_after(std::move(changed))
{
    // The record must still be in the ledger when the command is made, since its place is used
    // without a check.
    m_before = m_document.records().at(m_document.indexOf(id));
    m_fields = differingFields(m_before, m_after);
}

void ChangeRecordCommand::put(const Record& fields)
{
    const int index = m_document.indexOf(m_id);
    if (index < 0)
        return;
    // The record as it is now, with the step's fields from `fields`.
    Record record = m_document.records().at(index);
    // Copying just the differing fields onto the current record keeps later changes to other
    // fields. If the step changed only the amount, a star set afterwards survives both undo and
    // redo.
    copyFields(record, fields, m_fields);
    m_view.showRecordStep(RecordEditView::Step::Changed, [this, &record] {
        m_document.changeRecord(m_id, record);
        return m_id;
    });
    leftLocked(m_id, record);
}

void ChangeRecordCommand::redoStep()
{
    put(m_after);
}

void ChangeRecordCommand::undoStep()
{
    put(m_before);
}

QList<RecordId> ChangeRecordCommand::reached(RecordEditView::Way) const
{
    return {m_id};
}

DeleteRecordCommand::DeleteRecordCommand(LedgerDocument& document, RecordEditView& view, RecordId id)
    : RecordStep(document, view, kDeleteName), m_id(id)
{
}

void DeleteRecordCommand::redoStep()
{
    m_index = m_document.indexOf(m_id);
    if (m_index < 0)
        return;
    // Read again on each redo, so an undo restores the record as it was at the latest delete and
    // not at the first.
    m_record = m_document.records().at(m_index);
    m_view.showRecordStep(RecordEditView::Step::Deleted, [this] {
        m_document.removeRecord(m_id);
        return m_id;
    });
}

void DeleteRecordCommand::undoStep()
{
    // The last redo found no record to delete, so there is nothing to put back.
    if (m_index < 0)
        return;
    m_view.showRecordStep(RecordEditView::Step::DeleteUndone, [this] {
        m_document.insertRecord(m_index, m_record, m_id);
        return m_id;
    });
    leftLocked(m_id, m_record);
}

QList<RecordId> DeleteRecordCommand::reached(RecordEditView::Way way) const
{
    // Only redo takes the record out; undo inserts it again.
    if (way == RecordEditView::Way::Redo)
        return {m_id};
    return {};
}

namespace {
// Gives the rows whose present amounts must be read before new ones are written over them.
QList<int> rowsOf(const QList<LedgerDocument::InitialAmount>& amounts)
{
    QList<int> rows;
    rows.reserve(amounts.size());
    for (const LedgerDocument::InitialAmount& amount : amounts)
        rows.append(amount.row);
    return rows;
}
}  // namespace

MassChangeCommand::MassChangeCommand(LedgerDocument& document, RecordEditView& view, const QString& name, Change change,
                                     RecordEditView::MassFollowUp followUp)
    : RecordStep(document, view, name), m_followUp(std::move(followUp)), m_added(std::move(change.added)),
      m_removedIds(std::move(change.removed)), m_otherAmounts(std::move(change.amounts))
{
    m_changedIds.reserve(change.changed.size());
    m_after.reserve(change.changed.size());
    // Splits the pairs into two lists with matching positions, the form changeRecords works on.
    for (auto& [id, record] : change.changed) {
        m_changedIds.append(id);
        m_after.append(std::move(record));
    }
}

void MassChangeCommand::changeRecords(bool redoing)
{
    if (m_changedIds.isEmpty())
        return;
    if (!m_done) {
        // The first time, the records as they are tell which fields the change changes.
        // A record already gone keeps an empty place and no fields.
        m_before.reserve(m_changedIds.size());
        m_changedFields.assign(size_t(m_changedIds.size()), RecordFields());
        // The first run swaps in the whole new record and keeps the old one, noting the differing
        // fields before the exchange, while both versions are still at hand.
        m_document.updateRecords(m_changedIds, [this](qsizetype k, Record& record) {
            m_changedFields[size_t(k)] = differingFields(record, m_after.at(k));
            // Pads the places of records that were passed over, so m_before stays in step with
            // m_changedIds. If 0 and 2 are visited but 1 is gone, the list has one entry, grows to
            // two here, and the append lands at 2.
            m_before.resize(k);
            m_before.append(std::exchange(record, m_after.at(k)));
            leftLocked(m_changedIds.at(k), record);
        });
        // Pads for records gone at the end of the list, which no later visit would fill.
        m_before.resize(m_changedIds.size());
        return;
    }
    const QList<Record>& fields = redoing ? m_after : m_before;
    // Later runs copy only the noted fields, from the new records on redo and from the old ones on
    // undo, and leave the others as they are now.
    m_document.updateRecords(m_changedIds, [&](qsizetype k, Record& record) {
        copyFields(record, fields.at(k), m_changedFields[size_t(k)]);
        leftLocked(m_changedIds.at(k), record);
    });
}

void MassChangeCommand::leftLockedAll(const QList<LedgerDocument::PlacedRecord>& records)
{
    for (const LedgerDocument::PlacedRecord& placed : records)
        leftLocked(placed.id, placed.record);
}

void MassChangeCommand::redoStep()
{
    RecordEditView::MassFollowUp followUp = m_followUp;
    if (m_done)
        followUp.day.reset();  // the lists follow the form only when the records are first added
    m_view.showMassChange(
        [this] {
            // The amounts the other side gets back are the ones there now.
            const QList<LedgerDocument::InitialAmount> amounts = std::exchange(m_otherAmounts, {});
            // Read before anything is written. If a row holds 200 and the step sets 500, redo
            // keeps 200 and writes 500; undo then keeps 500 and writes 200.
            m_otherAmounts = m_document.initialAmounts(rowsOf(amounts));
            if (!m_done) {
                // The records to add are needed only once. From here on the step knows them by
                // identity, and an undo keeps them in m_addedOut.
                const QList<Record> added = std::exchange(m_added, {});
                m_addedIds = m_document.addRecords(added);
                for (qsizetype k = 0; k < added.size(); ++k)
                    leftLocked(m_addedIds.at(k), added.at(k));
            } else if (!m_addedOut.isEmpty()) {
                leftLockedAll(m_addedOut);
                m_document.putRecords(std::exchange(m_addedOut, {}));
            }
            // The amounts travel with the removal in one call; without a removal they go in
            // through putRecords with no records.
            if (!m_removedIds.isEmpty())
                m_removedOut = m_document.takeRecords(m_removedIds, amounts);
            else if (!amounts.isEmpty())
                m_document.putRecords({}, amounts);
            changeRecords(true);
            // Set last, because changeRecords and the adding above both use it to tell the first
            // run from later ones.
            m_done = true;
        },
        followUp);
}

void MassChangeCommand::undoStep()
{
    m_view.showMassChange(
        [this] {
            const QList<LedgerDocument::InitialAmount> amounts = std::exchange(m_otherAmounts, {});
            m_otherAmounts = m_document.initialAmounts(rowsOf(amounts));
            // Undo runs the parts in the reverse order of redo: fields, then removed records, then
            // added ones. The removed records thus return while the added ones are still in the
            // ledger, as they were when the places were recorded.
            changeRecords(false);
            if (!m_removedIds.isEmpty()) {
                leftLockedAll(m_removedOut);
                m_document.putRecords(std::exchange(m_removedOut, {}), amounts);
            } else if (!amounts.isEmpty())
                m_document.putRecords({}, amounts);
            if (!m_addedIds.isEmpty())
                m_addedOut = m_document.takeRecords(m_addedIds);
        },
        {std::nullopt, QString(), QString(), m_followUp.scroll});
}

QList<RecordId> MassChangeCommand::reached(RecordEditView::Way way) const
{
    QList<RecordId> ids = m_changedIds;
    // Changed records are touched both ways. Besides them, undo takes out the added records and
    // redo the removed ones.
    ids.append(way == RecordEditView::Way::Undo ? m_addedIds : m_removedIds);
    return ids;
}

MoveRecordCommand::MoveRecordCommand(LedgerDocument& document, RecordEditView& view, const QString& name,
                                     RecordId first, RecordId second)
    : RecordStep(document, view, name), m_first(first), m_second(second)
{
}

void MoveRecordCommand::redoStep()
{
    const int first = m_document.indexOf(m_first);
    const int second = m_document.indexOf(m_second);
    // A swap needs both records; if either is gone, the step does nothing in either direction.
    if (first < 0 || second < 0)
        return;
    m_view.showMassChange([&] { m_document.swapRecords(first, second); }, {});
    // The places are looked up again because the swap has made the earlier ones stale: `first` and
    // `second` would now pair each identity with the other record.
    leftLocked(m_first, m_document.records().at(m_document.indexOf(m_first)));
    leftLocked(m_second, m_document.records().at(m_document.indexOf(m_second)));
}
