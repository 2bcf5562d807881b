/*
 * Collects the occurrences due up to today and either adds them at once or lists them for the user
 * to decide. The timer and checkDue lead to a full takeIn, a change of schedules or accounts to
 * one that just lists again, and Due_Done carries out the actions marked in the model's rows. Both
 * ways of adding use progressAfter to work out how far the schedules have come, and push records
 * and progress in one command. m_checkedDay holds the day of the last check, or 0 when the loaded
 * ledger has had none.
 */
#include "DueController.h"

#include "ledger/clock.h"
#include "records/AddOccurrencesCommand.h"
#include "records/DueListModel.h"
#include "records/recurring.h"
#include "ui_DueWindow.h"

#include <QDialog>
#include <QHeaderView>
#include <QTimer>
#include <QUndoStack>

#include <map>

namespace {

// The schedules' progress once these occurrences are handled, by schedule.
QList<ScheduleProgress> progressAfter(const QList<Schedule>& schedules, const QList<DueListModel::Row>& handled)
{
    // Each schedule is copied at its first handled row and the later rows mark the same copy, so
    // two occurrences of one schedule give a single progress entry. The document's own schedules
    // stay untouched here.
    std::map<QString, Schedule> touched;
    for (const DueListModel::Row& row : handled) {
        auto it = touched.find(row.scheduleId);
        if (it == touched.end()) {
            const auto found = std::find_if(schedules.cbegin(), schedules.cend(),
                                            [&](const Schedule& s) { return s.id == row.scheduleId; });
            // A schedule that is no longer in the ledger has no progress to record, so its rows
            // are passed over.
            if (found == schedules.cend())
                continue;
            it = touched.emplace(row.scheduleId, *found).first;
        }
        markHandled(it->second, row.occurrence.index);
    }
    QList<ScheduleProgress> progress;
    for (const auto& [id, schedule] : touched)
        progress.append(progressOf(schedule));
    return progress;
}

}  // namespace

DueController::DueController(QWidget* parent, LedgerDocument& document, QUndoStack& undo, RecordEditView& view,
                             const AmountFormat& format, const Clock& clock, QObject* owner)
    : QObject(owner), m_document(document), m_undo(undo), m_view(view), m_format(format), m_clock(clock)
{
    // The dialog belongs to `parent`, not to this object; the QPointer turns null if it is
    // destroyed first.
    m_window = new QDialog(parent);
    ui = std::make_unique<Ui::DueWindow>();
    ui->setupUi(m_window);
    m_model = new DueListModel(m_format, this);
    ui->Due_List->setModel(m_model);
    ui->Due_List->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ui->Due_List->verticalHeader()->hide();
    // The item takes the room left; the other columns fit their texts.
    ui->Due_List->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    ui->Due_List->horizontalHeader()->setSectionResizeMode(DueListModel::Item, QHeaderView::Stretch);
    connect(ui->Due_Add, &QPushButton::clicked, this, &DueController::Due_Add);
    connect(ui->Due_Skip, &QPushButton::clicked, this, &DueController::Due_Skip);
    connect(ui->Due_Postpone, &QPushButton::clicked, this, &DueController::Due_Postpone);
    connect(ui->Due_Done, &QPushButton::clicked, this, &DueController::Due_Done);
    // Closed without 確定: everything waits for the next check.
    connect(m_window, &QDialog::rejected, this, [this] { m_model->setDue({}); });
    connect(&m_document, &LedgerDocument::changed, this, &DueController::documentChanged);

    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("dueTimer"));
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &DueController::timerFired);
}

DueController::~DueController() = default;

int DueController::today() const
{
    return dayNumber(m_clock.now());
}

void DueController::documentChanged(LedgerDocument::Changes changes)
{
    // Another ledger: what the window listed belongs to the one before.
    if (changes & LedgerDocument::Change::Loaded) {
        m_model->setDue({});
        if (m_window)
            m_window->hide();
        m_checkedDay = 0;
        armTimer();
        return;
    }
    // A schedule edited, paused or deleted while its occurrences are listed: the rows follow.
    if ((changes & (LedgerDocument::Change::Schedules | LedgerDocument::Change::Accounts)) && m_model->rowCount() > 0
        && !m_checkQueued) {
        // The new listing waits for the event loop instead of running inside the document's
        // signal, and the flag lets several changes in a row share one run. The window may have
        // closed by then, so that is tested again.
        m_checkQueued = true;
        QTimer::singleShot(0, this, [this] {
            m_checkQueued = false;
            if (m_window && m_window->isVisible())
                takeIn(false);
        });
    }
}

void DueController::armTimer()
{
    const QDateTime now = m_clock.now();
    // The first moment of tomorrow, also where the clocks skip midnight.
    const QDateTime midnight = now.date().addDays(1).startOfDay();
    // The extra ten milliseconds aim just past midnight. At 23:59:30 the wait is 30,010 ms, at
    // noon the limit of 60,000. Should the timer still fire early, timerFired finds the same day
    // and arms it again.
    const qint64 toMidnight = std::max<qint64>(now.msecsTo(midnight), 0);
    m_timer->start(int(std::min<qint64>(toMidnight + 10, 60'000)));
}

void DueController::timerFired()
{
    // A value of 0 leaves the first check of a loaded ledger to checkDue; after that, any change
    // of the day, forward or back, starts a new one.
    if (today() != m_checkedDay && m_checkedDay != 0)
        checkDue();
    armTimer();
}

void DueController::checkDue()
{
    takeIn(true);
}

void DueController::takeIn(bool addAutomatic)
{
    // Recorded before the test for a writable ledger, so that a read-only one is not tried again
    // every minute of the same day.
    m_checkedDay = today();
    armTimer();
    if (!m_document.isWritable())
        return;
    const QList<Schedule>& schedules = m_document.schedules();
    QList<DueListModel::Row> automatic;
    QList<DueListModel::Row> asking;
    for (const DueOccurrence& due : dueAcross(schedules, m_document.accounts(), m_checkedDay)) {
        const Schedule& schedule = schedules.at(due.schedule);
        DueListModel::Row row{schedule.id, due.occurrence, occurrenceRecord(schedule, due.occurrence)};
        if (!schedule.autoAdd)
            asking.append(row);
        else if (addAutomatic)
            automatic.append(row);
    }
    if (!automatic.isEmpty()) {
        QList<Record> records;
        for (const DueListModel::Row& row : automatic)
            records.append(row.record);
        m_undo.push(new AddOccurrencesCommand(m_document, m_view, std::move(records),
                                              progressAfter(m_document.schedules(), automatic)));
    }
    m_model->setDue(asking);
    // With nothing left to ask, for instance after the last listed schedule was deleted, a window
    // that is still open closes by itself.
    if (asking.isEmpty()) {
        if (m_window->isVisible())
            m_window->accept();
        return;
    }
    ui->Due_Message->setText(
        QStringLiteral("有 %1 筆定期記錄到期。選擇每一筆要加入、略過或延後，再按「確定」。").arg(m_model->rowCount()));
    // A window that is already open just gets the new rows and message, and keeps its focus.
    if (!m_window->isVisible()) {
        m_window->setWindowModality(Qt::WindowModal);
        m_window->open();
        ui->Due_List->setFocus();
    }
}

QList<int> DueController::selectedRows() const
{
    QList<int> rows;
    // Qt reports a row here if it is selected in all its columns, so the list has to select whole
    // rows.
    for (const QModelIndex& index : ui->Due_List->selectionModel()->selectedRows())
        rows.append(index.row());
    return rows;
}

void DueController::Due_Add()
{
    // This marks the rows and nothing more; the ledger does not change until Due_Done.
    m_model->setAction(selectedRows(), DueListModel::Action::Add);
}

void DueController::Due_Skip()
{
    m_model->setAction(selectedRows(), DueListModel::Action::Skip);
}

void DueController::Due_Postpone()
{
    m_model->setAction(selectedRows(), DueListModel::Action::Postpone);
}

void DueController::Due_Done()
{
    QList<DueListModel::Row> handled;
    QList<Record> records;
    // Postponed rows enter neither list, so they do not advance their schedule. With one row
    // added, one skipped and one postponed, `handled` gets two rows and `records` one.
    for (const DueListModel::Row& row : m_model->rows()) {
        if (row.action == DueListModel::Action::Postpone)
            continue;
        handled.append(row);
        if (row.action == DueListModel::Action::Add)
            records.append(row.record);
    }
    const QList<ScheduleProgress> progress = progressAfter(m_document.schedules(), handled);
    // The list is emptied before the ledger changes, so documentChanged finds no rows and queues
    // no new listing. `handled` and `records` are copies and outlive it.
    m_model->setDue({});
    m_window->accept();
    if (!records.isEmpty())
        m_undo.push(new AddOccurrencesCommand(m_document, m_view, std::move(records), progress));
    else if (!progress.isEmpty())
        m_document.setScheduleProgress(progress);  // only skipped: nothing to take back
}
