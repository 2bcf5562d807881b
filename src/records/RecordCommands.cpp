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
    if (m_id != 0 && m_index < 0)
        return;  // its undo found the record gone: there is nothing to put back
    m_view.showRecordStep(RecordEditView::Step::Added, [this] {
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
    m_record = m_document.records().at(m_index);
    m_view.showRecordStep(RecordEditView::Step::AddUndone, [this] {
        m_document.removeRecord(m_id);
        return m_id;
    });
}

ChangeRecordCommand::ChangeRecordCommand(LedgerDocument& document, RecordEditView& view, RecordId id, Record changed)
    : QUndoCommand(kEditName), m_document(document), m_view(view), m_id(id), m_after(std::move(changed))
{
    m_before = m_document.records().at(m_document.indexOf(id));
}

void ChangeRecordCommand::put(const Record& record)
{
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
    if (m_index < 0)
        return;
    m_view.showRecordStep(RecordEditView::Step::DeleteUndone, [this] {
        m_document.insertRecord(m_index, m_record, m_id);
        return m_id;
    });
}
