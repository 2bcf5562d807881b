#pragma once

#include "ledger/LedgerDocument.h"
#include "ledger/record_fields.h"
#include "shell/Dialogs.h"

#include <QUndoCommand>

#include <functional>
#include <optional>
#include <unordered_set>

class AmountFormat;
class QUndoStack;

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
    // Which way an undo step was to go.
    enum class Way { Undo, Redo };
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
    // A step named `step` did not go `way`: it would have changed or taken out `locked`, the
    // first in the ledger of `count` records locked since the step last went. Nothing changed.
    virtual void showLockedStep(Way way, const QString& step, const Record& locked, qsizetype count) = 0;
};

// What the window says when an undo step is held back by a locked record: which step, which
// record (its date, account, amount and item) and what to do about it.
Dialogs::Alert lockedStepAlert(RecordEditView::Way way, const QString& step, const Record& locked, qsizetype count,
                               const AmountFormat& format);

// An undo step on records. Undone or redone, a step touches only the records and the
// fields it changed itself, so stars, locks and colours set since then stay. It never
// changes or takes out a record that was locked after the step last went: it then names
// that record to the view and changes nothing, and it stays the next step to undo or redo,
// so that the same undo works once the record is unlocked (see keepRefusedStepsInPlace).
// What its records were when the step went, locked or not, the step may do again: a move
// of a locked record, a delete by date that took locked records out.
class RecordStep : public QUndoCommand {
public:
    void redo() final;
    void undo() final;
    // The way the step refused to go, until the stack has stepped back over it.
    std::optional<RecordEditView::Way> refused() const { return m_refused; }

protected:
    RecordStep(LedgerDocument& document, RecordEditView& view, const QString& name);
    // Each hands leftLocked the records it leaves in the ledger that the other way reaches.
    virtual void redoStep() = 0;
    virtual void undoStep() = 0;
    // The records that going `way` would change or take out; some may be gone.
    virtual QList<RecordId> reached(RecordEditView::Way way) const = 0;
    // A record the step leaves locked, which its next way may change or take out all the same.
    void leftLocked(RecordId id, const Record& record)
    {
        if (record.lock.isOn())
            m_leftLocked.insert(id);
    }

    LedgerDocument& m_document;
    RecordEditView& m_view;

private:
    // True, after telling the view, when going `way` would reach a record locked since.
    bool lockedSince(RecordEditView::Way way);

    bool m_went = false;  // redone at least once
    std::optional<RecordEditView::Way> m_refused;
    std::unordered_set<RecordId> m_leftLocked;  // what the next way reaches that the step left locked
};

// QUndoStack moves its index past a step whatever the step did. This keeps a step that
// refused where it was: the stack steps back over it at once, without the step doing
// anything. Stepping with QUndoStack::setIndex does not respect refusals.
void keepRefusedStepsInPlace(QUndoStack& stack);

// The undo entries of the entry form. Each acts on its record by identity, so that undoing
// and redoing in any order reaches the record it was made for.

class AddRecordCommand final : public RecordStep {
public:
    AddRecordCommand(LedgerDocument& document, RecordEditView& view, Record record);
    RecordId recordId() const { return m_id; }

private:
    void redoStep() override;
    void undoStep() override;
    QList<RecordId> reached(RecordEditView::Way way) const override;

    Record m_record;
    RecordId m_id = 0;
    int m_index = -1;  // where the record was when it was taken out
};

class ChangeRecordCommand final : public RecordStep {
public:
    ChangeRecordCommand(LedgerDocument& document, RecordEditView& view, RecordId id, Record changed);

private:
    void redoStep() override;
    void undoStep() override;
    QList<RecordId> reached(RecordEditView::Way way) const override;
    void put(const Record& record);

    RecordId m_id;
    Record m_before;
    Record m_after;
    RecordFields m_fields;  // the fields the change changed
};

class DeleteRecordCommand final : public RecordStep {
public:
    DeleteRecordCommand(LedgerDocument& document, RecordEditView& view, RecordId id);

private:
    void redoStep() override;
    void undoStep() override;
    QList<RecordId> reached(RecordEditView::Way way) const override;

    RecordId m_id;
    Record m_record;
    int m_index = -1;
};

// One undo step for a change of many records: records added, records taken out, records
// changed and initial amounts set. It keeps only what the change touched (the records with
// their identities and places, the changed fields before and after, the amounts), never a
// copy of the ledger. Records come back as they were taken out, with the stars, locks and
// colours set in between.
class MassChangeCommand final : public RecordStep {
public:
    struct Change {
        QList<Record> added;  // appended, each under a new identity
        QList<RecordId> removed;
        QList<std::pair<RecordId, Record>> changed;  // the records as they become
        QList<LedgerDocument::InitialAmount> amounts;  // as they become
    };
    MassChangeCommand(LedgerDocument& document, RecordEditView& view, const QString& name, Change change,
                      RecordEditView::MassFollowUp followUp = {});

private:
    void redoStep() override;
    void undoStep() override;
    QList<RecordId> reached(RecordEditView::Way way) const override;
    // Gives the changed records the step's fields from `before` or `after`.
    void changeRecords(bool redoing);
    // Records put back as they were taken out: the locked ones stay within reach.
    void leftLockedAll(const QList<LedgerDocument::PlacedRecord>& records);

    RecordEditView::MassFollowUp m_followUp;
    bool m_done = false;  // redone at least once
    QList<Record> m_added;  // until the first redo
    QList<RecordId> m_addedIds;
    QList<RecordId> m_removedIds;
    QList<LedgerDocument::PlacedRecord> m_addedOut;  // the added records while undone
    QList<LedgerDocument::PlacedRecord> m_removedOut;  // the removed records while done
    // The changed records, side by side: their identities, the records as they were (from
    // the first redo) and as they become, and the fields in which the two differ.
    QList<RecordId> m_changedIds;
    QList<Record> m_before;
    QList<Record> m_after;
    std::vector<RecordFields> m_changedFields;
    QList<LedgerDocument::InitialAmount> m_otherAmounts;  // as the other side has them
};

// "上移" and "下移": two records of one day trade their places and their dates. Doing it
// again takes it back.
class MoveRecordCommand final : public RecordStep {
public:
    MoveRecordCommand(LedgerDocument& document, RecordEditView& view, const QString& name, RecordId first,
                      RecordId second);

private:
    void redoStep() override;
    void undoStep() override { redoStep(); }
    QList<RecordId> reached(RecordEditView::Way) const override { return {m_first, m_second}; }

    RecordId m_first;
    RecordId m_second;
};
