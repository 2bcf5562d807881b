#pragma once

#include "ledger/LedgerDocument.h"

#include <QUndoCommand>

#include <functional>
#include <optional>

// What the window shows after an undoable change of a record.
class RecordEditView {
public:
    enum class Step {
        Added,  // a new record, or an undone delete's record back in place
        AddUndone,  // an added record taken out again
        Changed,  // a record's fields changed (both ways)
        Deleted,  // a record deleted
        DeleteUndone,  // a deleted record back in place
    };
    // What the window does after a change of many records, done or taken back. No record
    // stays selected either way.
    struct MassFollowUp {
        // Records added from the entry form: the lists show this day and these accounts,
        // as after adding one record.
        std::optional<int> day;
        QString account1;
        QString account2;
        // The record list shows its end (its start while it shows future records).
        bool scroll = false;
    };
    virtual ~RecordEditView() = default;
    // Runs `change` on the document (it returns the record it changed), then brings the
    // window up to date once.
    virtual void showRecordStep(Step step, const std::function<RecordId()>& change) = 0;
    // Runs `change` on the document, then brings the window up to date once.
    virtual void showMassChange(const std::function<void()>& change, const MassFollowUp& followUp)
    {
        Q_UNUSED(followUp);
        change();
    }
};

// The undo entries of the entry form. Each acts on its record by identity, so that undoing
// and redoing in any order reaches the record it was made for.

class AddRecordCommand final : public QUndoCommand {
public:
    AddRecordCommand(LedgerDocument& document, RecordEditView& view, Record record);
    void redo() override;
    void undo() override;
    RecordId recordId() const { return m_id; }

private:
    LedgerDocument& m_document;
    RecordEditView& m_view;
    Record m_record;
    RecordId m_id = 0;
    int m_index = -1;  // where the record was when it was taken out
};

class ChangeRecordCommand final : public QUndoCommand {
public:
    ChangeRecordCommand(LedgerDocument& document, RecordEditView& view, RecordId id, Record changed);
    void redo() override;
    void undo() override;

private:
    void put(const Record& record);

    LedgerDocument& m_document;
    RecordEditView& m_view;
    RecordId m_id;
    Record m_before;
    Record m_after;
};

class DeleteRecordCommand final : public QUndoCommand {
public:
    DeleteRecordCommand(LedgerDocument& document, RecordEditView& view, RecordId id);
    void redo() override;
    void undo() override;

private:
    LedgerDocument& m_document;
    RecordEditView& m_view;
    RecordId m_id;
    Record m_record;
    int m_index = -1;
};

// One undo step for a change of many records: records added, records taken out, records
// changed and initial amounts set. It keeps only what the change touched (the records with
// their identities and places, the amounts before and after), never a copy of the ledger,
// and it takes each side as it is when it is undone or redone, so that stars, locks and
// colours set in between come back with their records.
class MassChangeCommand final : public QUndoCommand {
public:
    struct Change {
        QList<Record> added;  // appended, each under a new identity
        QList<RecordId> removed;
        QList<std::pair<RecordId, Record>> changed;  // the records as they become
        QList<LedgerDocument::InitialAmount> amounts;  // as they become
    };
    MassChangeCommand(LedgerDocument& document, RecordEditView& view, const QString& name, Change change,
                      RecordEditView::MassFollowUp followUp = {});
    void redo() override;
    void undo() override;

private:
    LedgerDocument& m_document;
    RecordEditView& m_view;
    RecordEditView::MassFollowUp m_followUp;
    bool m_done = false;  // redone at least once
    QList<Record> m_added;  // until the first redo
    QList<RecordId> m_addedIds;
    QList<RecordId> m_removedIds;
    QList<LedgerDocument::PlacedRecord> m_addedOut;  // the added records while undone
    QList<LedgerDocument::PlacedRecord> m_removedOut;  // the removed records while done
    QList<std::pair<RecordId, Record>> m_other;  // the changed records as the other side has them
    QList<LedgerDocument::InitialAmount> m_otherAmounts;
};

// "上移" and "下移": two records of one day trade their places and their dates. Doing it
// again takes it back.
class MoveRecordCommand final : public QUndoCommand {
public:
    MoveRecordCommand(LedgerDocument& document, RecordEditView& view, const QString& name, RecordId first,
                      RecordId second);
    void redo() override;
    void undo() override { redo(); }

private:
    LedgerDocument& m_document;
    RecordEditView& m_view;
    RecordId m_first;
    RecordId m_second;
};
