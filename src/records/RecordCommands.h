#pragma once

#include "ledger/LedgerDocument.h"

#include <QUndoCommand>

#include <functional>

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
    virtual ~RecordEditView() = default;
    // Runs `change` on the document (it returns the record it changed), then brings the
    // window up to date once.
    virtual void showRecordStep(Step step, const std::function<RecordId()>& change) = 0;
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
