#pragma once

#include "ledger/LedgerDocument.h"

#include <QDialog>
#include <QObject>
#include <QPointer>

#include <memory>

class AmountFormat;
class Clock;
class DueListModel;

class QTimer;
class QUndoStack;
class QWidget;
class RecordEditView;

namespace Ui {
class DueWindow;
}

// Recurring records that came due. When a ledger opens and when the clock passes
// midnight, the occurrences due up to today are taken in: those of schedules that add
// without asking go straight into the ledger, the others are listed in the window
// 到期的定期記錄, one row per occurrence, to be added (加入), skipped (略過) or left for
// later (延後). What one check or one press of 確定 adds is one undo step.
class DueController final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DueController)

public:
    DueController(QWidget* parent, LedgerDocument& document, QUndoStack& undo, RecordEditView& view,
                  const AmountFormat& format, const Clock& clock, QObject* owner = nullptr);
    ~DueController() override;

    // Takes in what is due today; the window opens when some occurrences ask.
    void checkDue();
    void Due_Add();
    void Due_Skip();
    void Due_Postpone();
    void Due_Done();

    QDialog* window() const { return m_window; }

private:
    void documentChanged(LedgerDocument::Changes changes);
    // The timer fires at the next midnight by the clock, or within a minute, whichever is
    // sooner, so that a clock set forward or a computer woken from sleep is caught too.
    void armTimer();
    void timerFired();
    int today() const;
    // Lists what asks; adds what does not when `addAutomatic` (a re-listing after a change of
    // the schedules leaves those for the next check, so an undone addition stays undone).
    void takeIn(bool addAutomatic);
    QList<int> selectedRows() const;

    LedgerDocument& m_document;
    QUndoStack& m_undo;
    RecordEditView& m_view;
    const AmountFormat& m_format;
    const Clock& m_clock;
    QPointer<QDialog> m_window;
    std::unique_ptr<Ui::DueWindow> ui;
    DueListModel* m_model;
    QTimer* m_timer;
    int m_checkedDay = 0;
    bool m_checkQueued = false;
};
