#pragma once

#include "records/delete_by_date.h"

#include <QObject>

#include <memory>

class Clock;
class Dialogs;
class LedgerDocument;
class QDialog;
class QUndoStack;
class QWidget;
class RecordEditView;

namespace Ui {
class DelWindow;
}

// The panel that deletes the records before, after or on a date, or inside or outside a
// range of dates. What goes before the first date is folded into the initial amounts
// first; the whole deletion is one step of the undo history.
class DeleteByDateController final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DeleteByDateController)

public:
    DeleteByDateController(QWidget* window, LedgerDocument& document, QUndoStack& undo, RecordEditView& view,
                           Dialogs& dialogs, const Clock& clock, QObject* parent = nullptr);
    ~DeleteByDateController() override;

    QDialog* delWindow() const { return DelWindow; }

    // Opens the panel on its first choice, both dates today.
    void Menu_OpenDel();
    void Del_Choose();
    void Del_Delete();
    void Del_Close();

private:
    DeleteChoice choice() const;
    // Asks before anything goes; false when the user keeps the records.
    bool confirmDeletion(const DeleteByDatePlan& plan);
    // Keeps the ledger's file among its backups; when that fails, asks whether to go on.
    bool keepBackupOrAsk();
    int alert(const QString& message, const QString& informative, const QStringList& buttons);

    LedgerDocument& m_document;
    QUndoStack& m_undo;
    RecordEditView& m_view;
    Dialogs& m_dialogs;
    const Clock& m_clock;
    QDialog* DelWindow;
    std::unique_ptr<Ui::DelWindow> delUi;
};
