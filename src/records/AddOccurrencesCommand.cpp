/*
 * Adds a batch of records and moves their schedules forward in one mass change, and reverses both
 * together. The first redo creates the records and keeps their ids; later, undo takes those
 * records out and redo puts the same ones back, so m_addedIds serves every further undo.
 */
#include "AddOccurrencesCommand.h"

AddOccurrencesCommand::AddOccurrencesCommand(LedgerDocument& document, RecordEditView& view, QList<Record> records,
                                             QList<ScheduleProgress> progress)
    : RecordStep(document, view, QStringLiteral("加入定期記錄")), m_records(std::move(records)),
      m_otherProgress(std::move(progress))
{
}

void AddOccurrencesCommand::redoStep()
{
    m_view.showMassChange(
        [this] {
            if (!m_done) {
                m_addedIds = m_document.addRecords(m_records);
                m_records = {};
                m_done = true;
            } else {
                for (const LedgerDocument::PlacedRecord& placed : m_addedOut)
                    leftLocked(placed.id, placed.record);
                m_document.putRecords(std::exchange(m_addedOut, {}));
            }
            // The call hands back the progress it replaced, so this one member is always the input
            // for the opposite step.
            m_otherProgress = m_document.setScheduleProgress(m_otherProgress);
        },
        {});
}

void AddOccurrencesCommand::undoStep()
{
    m_view.showMassChange(
        [this] {
            m_addedOut = m_document.takeRecords(m_addedIds);
            m_otherProgress = m_document.setScheduleProgress(m_otherProgress);
        },
        {});
}

QList<RecordId> AddOccurrencesCommand::reached(RecordEditView::Way way) const
{
    return way == RecordEditView::Way::Undo ? m_addedIds : QList<RecordId>();
}
