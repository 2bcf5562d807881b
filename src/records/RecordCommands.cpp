/*
 * Undo steps that change the ledger through callables handed to the view. QUndoStack runs redo()
 * when a command is pushed, so the first redo() does the original work. Commands keep record
 * identities and look up positions when they run, because other changes can move or remove
 * records; a single-record step whose record is gone does nothing. What a step takes out or
 * overwrites is kept in the command for the opposite direction.
 */
#include "RecordCommands.h"

namespace {
const QString kAddName = QStringLiteral("新增");
const QString kEditName = QStringLiteral("編輯");
const QString kDeleteName = QStringLiteral("刪除");
}  // namespace

AddRecordCommand::AddRecordCommand(LedgerDocument& document, RecordEditView& view, Record record)
    : QUndoCommand(kAddName), m_document(document), m_view(view), m_record(std::move(record))
{
}

void AddRecordCommand::redo()
{
    // An m_id of 0 means the record was never added, so the first run passes whatever m_index
    // holds.
    if (m_id != 0 && m_index < 0)
        return;  // its undo found the record gone: there is nothing to put back
    m_view.showRecordStep(RecordEditView::Step::Added, [this] {
        // The first run receives a new identity. Later runs put the record back under that same
        // identity, so later commands in the history that refer to it still find it.
        if (m_id == 0)
            m_id = m_document.addRecord(m_record);
        else
            m_document.insertRecord(m_index, m_record, m_id);
        return m_id;
    });
}

void AddRecordCommand::undo()
{
    m_index = m_document.indexOf(m_id);
    if (m_index < 0)
        return;  // gone with its account
    // Copied again just before removal, so that redo brings back the record as it stood now, not
    // as it was first added.
    m_record = m_document.records().at(m_index);
    m_view.showRecordStep(RecordEditView::Step::AddUndone, [this] {
        m_document.removeRecord(m_id);
        return m_id;
    });
}

ChangeRecordCommand::ChangeRecordCommand(LedgerDocument& document, RecordEditView& view, RecordId id, Record changed)
    : QUndoCommand(kEditName), m_document(document), m_view(view), m_id(id), m_after(std::move(changed))
{
    // The record must be in the ledger when the command is made, since its position is used
    // without a check.
    m_before = m_document.records().at(m_document.indexOf(id));
}

void ChangeRecordCommand::put(const Record& record)
{
    // Redo and undo both come through here, so either one leaves the ledger alone when the record
    // is gone.
    if (m_document.indexOf(m_id) < 0)
        return;
    m_view.showRecordStep(RecordEditView::Step::Changed, [this, &record] {
        m_document.changeRecord(m_id, record);
        return m_id;
    });
}

void ChangeRecordCommand::redo()
{
    put(m_after);
}

void ChangeRecordCommand::undo()
{
    put(m_before);
}

DeleteRecordCommand::DeleteRecordCommand(LedgerDocument& document, RecordEditView& view, RecordId id)
    : QUndoCommand(kDeleteName), m_document(document), m_view(view), m_id(id)
{
}

void DeleteRecordCommand::redo()
{
    // Position and content are taken afresh on each run, because the record may have moved or
    // changed since the last one.
    m_index = m_document.indexOf(m_id);
    if (m_index < 0)
        return;
    m_record = m_document.records().at(m_index);
    m_view.showRecordStep(RecordEditView::Step::Deleted, [this] {
        m_document.removeRecord(m_id);
        return m_id;
    });
}

void DeleteRecordCommand::undo()
{
    // A negative position means that redo() found no record to delete, so there is nothing to
    // restore.
    if (m_index < 0)
        return;
    m_view.showRecordStep(RecordEditView::Step::DeleteUndone, [this] {
        m_document.insertRecord(m_index, m_record, m_id);
        return m_id;
    });
}

namespace {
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
    : QUndoCommand(name), m_document(document), m_view(view), m_followUp(std::move(followUp)),
      m_added(std::move(change.added)), m_removedIds(std::move(change.removed)), m_other(std::move(change.changed)),
      m_otherAmounts(std::move(change.amounts))
{
}

// Works by exchange: m_other and m_otherAmounts hold the values of the side not in the ledger. If
// the ledger has 200 in a row and the command holds 500, redo writes 500 and keeps 200, and undo
// swaps them back.
void MassChangeCommand::redo()
{
    RecordEditView::MassFollowUp followUp = m_followUp;
    if (m_done)
        followUp.day.reset();  // the lists follow the form only when the records are first added
    m_view.showMassChange(
        [this] {
            // The amounts the other side gets back are the ones there now.
            const QList<LedgerDocument::InitialAmount> amounts = std::exchange(m_otherAmounts, {});
            // Read before the steps below write the new amounts, or the old ones would be lost.
            m_otherAmounts = m_document.initialAmounts(rowsOf(amounts));
            // The identities are stored on the first run only; undo() goes on using them after
            // each later redo.
            if (!m_done)
                m_addedIds = m_document.addRecords(std::exchange(m_added, {}));
            else if (!m_addedOut.isEmpty())
                m_document.putRecords(std::exchange(m_addedOut, {}));
            // The amounts go along with the removal when there is one; otherwise an empty record
            // list carries them alone.
            if (!m_removedIds.isEmpty())
                m_removedOut = m_document.takeRecords(m_removedIds, amounts);
            else if (!amounts.isEmpty())
                m_document.putRecords({}, amounts);
            if (!m_other.isEmpty())
                m_other = m_document.replaceRecords(m_other);
            m_done = true;
        },
        followUp);
}

// Goes through the steps of redo() in reverse: replaced records first, then the removed ones
// return, and the added ones leave last. Only the scroll part of the follow-up is passed on.
void MassChangeCommand::undo()
{
    m_view.showMassChange(
        [this] {
            const QList<LedgerDocument::InitialAmount> amounts = std::exchange(m_otherAmounts, {});
            m_otherAmounts = m_document.initialAmounts(rowsOf(amounts));
            if (!m_other.isEmpty())
                m_other = m_document.replaceRecords(m_other);
            if (!m_removedIds.isEmpty())
                m_document.putRecords(std::exchange(m_removedOut, {}), amounts);
            else if (!amounts.isEmpty())
                m_document.putRecords({}, amounts);
            // The records taken out are kept for the next redo, which puts them back instead of
            // adding new ones.
            if (!m_addedIds.isEmpty())
                m_addedOut = m_document.takeRecords(m_addedIds);
        },
        {std::nullopt, QString(), QString(), m_followUp.scroll});
}

MoveRecordCommand::MoveRecordCommand(LedgerDocument& document, RecordEditView& view, const QString& name,
                                     RecordId first, RecordId second)
    : QUndoCommand(name), m_document(document), m_view(view), m_first(first), m_second(second)
{
}

void MoveRecordCommand::redo()
{
    const int first = m_document.indexOf(m_first);
    const int second = m_document.indexOf(m_second);
    // If either record is gone, the other stays where it is.
    if (first < 0 || second < 0)
        return;
    // The callable refers to the local positions, so it has to run before redo() returns.
    m_view.showMassChange([&] { m_document.swapRecords(first, second); }, {});
}
