#pragma once

#include "records/RecordCommands.h"

// One undo step for the occurrences of recurring records taken in at once: the records
// they made, and how far each schedule has come (skipped occurrences too). Undone, the
// records go and the schedules go back, so the occurrences come due again; the schedules
// are found by their identities and the records by theirs.
class AddOccurrencesCommand final : public RecordStep {
public:
    AddOccurrencesCommand(LedgerDocument& document, RecordEditView& view, QList<Record> records,
                          QList<ScheduleProgress> progress);
    const QList<RecordId>& addedIds() const { return m_addedIds; }

private:
    void redoStep() override;
    void undoStep() override;
    QList<RecordId> reached(RecordEditView::Way way) const override;

    bool m_done = false;
    QList<Record> m_records;  // until the first redo
    QList<RecordId> m_addedIds;
    QList<LedgerDocument::PlacedRecord> m_addedOut;  // while undone
    QList<ScheduleProgress> m_otherProgress;  // what the other way puts in place
};
