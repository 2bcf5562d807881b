#pragma once

#include "ledger/LedgerDocument.h"

#include <QDialog>
#include <QObject>
#include <QPointer>

#include <memory>

class AmountFormat;
class Clock;
class Dialogs;

class QWidget;
class ScheduleListModel;

namespace Ui {
class RecurringWindow;
class ScheduleEditWindow;
}  // namespace Ui

// The window 定期記錄, which lists every schedule with its next date, and the sheet that
// makes a record recurring or edits a schedule: its template, rhythm, weekend rule and end.
// Pausing, resuming and deleting act on the selected schedule by its identity.
class RecurringController final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RecurringController)

public:
    RecurringController(QWidget* parent, LedgerDocument& document, const AmountFormat& format, Dialogs& dialogs,
                        const Clock& clock, QObject* owner = nullptr);
    ~RecurringController() override;

    // Shows the window up to date and in front.
    void Menu_Recurring();
    // Opens the sheet for a new schedule with the record's fields and date. A record already
    // in the ledger is the schedule's first occurrence; one of the entry form is not yet.
    void makeRecurring(const Record& record, bool inLedger);
    // Opens the sheet for the schedule of the selected row.
    void Recurring_Edit();
    void Recurring_Pause();
    void Recurring_Delete();
    void Schedule_Save();

    QWidget* window() const { return m_window; }
    QDialog* editWindow() const { return m_editWindow; }

signals:
    // A schedule was made or changed: what it makes may be due at once.
    void scheduleSaved();

private:
    void documentChanged(LedgerDocument::Changes changes);
    void refresh();
    void selectionChanged();
    int selectedRow() const;
    void openEditor(const Schedule& schedule, bool isNew);
    // The schedule as the sheet shows it, on top of the one it was opened with.
    Schedule editedSchedule() const;
    void showNextDates();

    LedgerDocument& m_document;
    const AmountFormat& m_format;
    Dialogs& m_dialogs;
    const Clock& m_clock;
    QPointer<QDialog> m_window;  // goes with the main window, which may go first
    std::unique_ptr<Ui::RecurringWindow> ui;
    ScheduleListModel* m_model;
    QPointer<QDialog> m_editWindow;
    std::unique_ptr<Ui::ScheduleEditWindow> editUi;
    Schedule m_editing;
    bool m_editingNew = false;
};
