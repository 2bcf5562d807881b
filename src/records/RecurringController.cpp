/*
 * Runs the schedule window and the edit sheet over the ledger document. A schedule reaches the
 * sheet through openEditor, from the list or made from a record, and is kept in m_editing;
 * editedSchedule lays the widgets' values over that copy, both for the preview of dates and for
 * saving. Changes are written to the document, and the list is refreshed when the document reports
 * a change. Both dialogs belong to the parent widget, not to the controller, so they can go before
 * it does.
 */
#include "RecurringController.h"

#include "accounts/amount_format.h"
#include "ledger/clock.h"
#include "records/ScheduleListModel.h"
#include "records/entry_form.h"
#include "records/recurring.h"
#include "shell/Dialogs.h"
#include "ui_RecurringWindow.h"
#include "ui_ScheduleEditWindow.h"

#include <QDialog>
#include <QHeaderView>

RecurringController::RecurringController(QWidget* parent, LedgerDocument& document, const AmountFormat& format,
                                         Dialogs& dialogs, const Clock& clock, QObject* owner)
    : QObject(owner), m_document(document), m_format(format), m_dialogs(dialogs), m_clock(clock)
{
    m_window = new QDialog(parent);
    ui = std::make_unique<Ui::RecurringWindow>();
    ui->setupUi(m_window);
    m_model = new ScheduleListModel(m_format, this);
    // The model has to be in place before the selection is connected below, because setting a
    // model gives the view a new selection model. The Item column's own resize mode also needs the
    // column to exist.
    ui->Recurring_List->setModel(m_model);
    ui->Recurring_List->setSelectionMode(QAbstractItemView::SingleSelection);
    ui->Recurring_List->verticalHeader()->hide();
    // The item takes the room left; the other columns fit their texts.
    ui->Recurring_List->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Must follow the call for the whole header, which would put this column back to fitting its
    // text.
    ui->Recurring_List->horizontalHeader()->setSectionResizeMode(ScheduleListModel::Item, QHeaderView::Stretch);
    connect(ui->Recurring_List->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &RecurringController::selectionChanged);
    connect(ui->Recurring_List, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (const Schedule* schedule = m_model->scheduleAt(index.row()))
            openEditor(*schedule, false);
    });
    connect(ui->Recurring_Edit, &QPushButton::clicked, this, &RecurringController::Recurring_Edit);
    connect(ui->Recurring_Pause, &QPushButton::clicked, this, &RecurringController::Recurring_Pause);
    connect(ui->Recurring_Delete, &QPushButton::clicked, this, &RecurringController::Recurring_Delete);
    connect(ui->Recurring_Close, &QPushButton::clicked, m_window, &QDialog::close);

    m_editWindow = new QDialog(parent);
    editUi = std::make_unique<Ui::ScheduleEditWindow>();
    editUi->setupUi(m_editWindow);
    m_editWindow->setWindowModality(Qt::WindowModal);
    connect(editUi->Schedule_Save, &QPushButton::clicked, this, &RecurringController::Schedule_Save);
    connect(editUi->Schedule_Cancel, &QPushButton::clicked, m_editWindow, &QDialog::reject);
    // Connected to the fields that decide the dates. Accounts, amount, notes and the automatic
    // adding leave the dates as they are, so they are not connected.
    const auto changed = [this] { showNextDates(); };
    connect(editUi->Schedule_Start, &QDateEdit::dateChanged, this, changed);
    connect(editUi->Schedule_Every, &QSpinBox::valueChanged, this, changed);
    connect(editUi->Schedule_Unit, &QComboBox::currentIndexChanged, this, changed);
    connect(editUi->Schedule_LastDay, &QCheckBox::toggled, this, changed);
    connect(editUi->Schedule_Weekend, &QComboBox::currentIndexChanged, this, changed);
    for (QRadioButton* end : {editUi->Schedule_EndNever, editUi->Schedule_EndCount, editUi->Schedule_EndDate})
        connect(end, &QRadioButton::toggled, this, changed);
    connect(editUi->Schedule_Count, &QSpinBox::valueChanged, this, changed);
    connect(editUi->Schedule_Until, &QDateEdit::dateChanged, this, changed);

    connect(&m_document, &LedgerDocument::changed, this, &RecurringController::documentChanged);
    // Nothing is selected yet, so this starts the three buttons disabled.
    selectionChanged();
}

RecurringController::~RecurringController() = default;

void RecurringController::Menu_Recurring()
{
    refresh();
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

// Accounts and the amount format count too: the rows hold finished texts, with amounts already
// formatted and states worked out from the accounts.
void RecurringController::documentChanged(LedgerDocument::Changes changes)
{
    using Change = LedgerDocument::Change;
    if (changes & (Change::Schedules | Change::Accounts | Change::Loaded | Change::AmountFormat))
        refresh();
}

void RecurringController::refresh()
{
    // The pointer turns null when the parent has deleted the window. The widgets that ui points to
    // are gone then as well, so nothing below may run.
    if (!m_window)
        return;
    m_model->setSchedules(m_document.schedules(), m_document.accounts());
    // Called even if the selection stayed where it was: pausing changes the row's schedule without
    // any selection signal, and the button's text has to follow.
    selectionChanged();
}

// Gives -1 when no row is selected, which scheduleAt answers with null. selectedRows() counts a
// row only if all its columns are selected, so the list has to select whole rows.
int RecurringController::selectedRow() const
{
    const QModelIndexList rows = ui->Recurring_List->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

// Without a selected schedule the three buttons are disabled. The pause button reads 繼續 for a
// paused schedule and 暫停 otherwise.
void RecurringController::selectionChanged()
{
    const Schedule* schedule = m_model->scheduleAt(selectedRow());
    for (QPushButton* button : {ui->Recurring_Edit, ui->Recurring_Pause, ui->Recurring_Delete})
        button->setEnabled(schedule);
    ui->Recurring_Pause->setText(schedule && schedule->paused ? QStringLiteral("繼續") : QStringLiteral("暫停"));
}

void RecurringController::Recurring_Edit()
{
    if (const Schedule* schedule = m_model->scheduleAt(selectedRow()))
        openEditor(*schedule, false);
}

void RecurringController::Recurring_Pause()
{
    const Schedule* shown = m_model->scheduleAt(selectedRow());
    if (!shown)
        return;
    // The row gives only the identity; the schedule that is changed comes from the document. This
    // way the flag flipped is the document's current one, and a schedule no longer there is left
    // alone.
    const int i = m_document.scheduleIndex(shown->id);
    if (i < 0)
        return;
    Schedule schedule = m_document.schedules().at(i);
    schedule.paused = !schedule.paused;
    m_document.changeSchedule(schedule);
}

void RecurringController::Recurring_Delete()
{
    const Schedule* shown = m_model->scheduleAt(selectedRow());
    if (!shown)
        return;
    // Copied before the question is asked, since shown points into the model's rows, which a
    // refresh meanwhile would replace.
    const QString id = shown->id;
    const QString item = shown->note1.isEmpty() ? shown->note2 : shown->note1;
    const int answer = m_dialogs.alert(m_window,
                                       {QStringLiteral("要刪除定期記錄「%1」嗎？").arg(item),
                                        QStringLiteral("它已加入的記錄會留在帳本中，之後不會再加入新的記錄。"),
                                        {QStringLiteral("刪除"), QStringLiteral("取消")}});
    // 0 is the first button, 刪除; with another answer the schedule stays.
    if (answer == 0)
        m_document.removeSchedule(id);
}

// Nothing reaches the document until the sheet is saved. For a monthly schedule from a record of 5
// March, a record already in the ledger takes up occurrence 0, so the next date is 5 April; one
// from the entry form leaves 5 March itself to come.
void RecurringController::makeRecurring(const Record& record, bool inLedger)
{
    Schedule schedule = scheduleFromRecord(record);
    if (inLedger)
        markHandled(schedule, 0);
    openEditor(schedule, true);
}

void RecurringController::openEditor(const Schedule& schedule, bool isNew)
{
    // Set before the widgets are filled: their change signals run showNextDates, which reads
    // m_editing through editedSchedule.
    m_editing = schedule;
    m_editingNew = isNew;
    // The accounts the template may use: the visible ones, and the template's own.
    for (QComboBox* box : {editUi->Schedule_Account1, editUi->Schedule_Account2}) {
        const QString current = box == editUi->Schedule_Account1 ? schedule.account1 : schedule.account2;
        box->clear();
        for (const Account& account : m_document.accounts()) {
            if (!account.hide.isOn() || account.fullName() == current)
                box->addItem(accountLabel(account.fullName()), account.fullName());
        }
        // An account that no longer exists still gets an entry, marked as deleted. Otherwise the
        // box could not show it, and saving would lose the template's account.
        if (box->findData(current) < 0)
            box->addItem(QStringLiteral("%1（已刪除）").arg(accountLabel(current)), current);
        box->setCurrentIndex(box->findData(current));
    }
    editUi->Schedule_Amount->setText(m_format.inputText(schedule.amount));
    editUi->Schedule_Note1->setText(schedule.note1);
    editUi->Schedule_Note2->setText(schedule.note2);
    const QDate start = schedule.start.isValid() ? schedule.start.toLocalTime().date() : m_clock.now().date();
    editUi->Schedule_Start->setDate(start);
    editUi->Schedule_Every->setValue(schedule.every);
    // The box's position is the unit's number, here and when it is read back, so the entries must
    // keep the order of RhythmUnit. The weekend box works the same way with its rule.
    editUi->Schedule_Unit->setCurrentIndex(int(schedule.unit));
    editUi->Schedule_LastDay->setChecked(schedule.lastDay);
    editUi->Schedule_Weekend->setCurrentIndex(schedule.weekendRule);
    editUi->Schedule_EndNever->setChecked(schedule.end == ScheduleEnd::Never);
    editUi->Schedule_EndCount->setChecked(schedule.end == ScheduleEnd::AfterCount);
    editUi->Schedule_EndDate->setChecked(schedule.end == ScheduleEnd::OnDate);
    editUi->Schedule_Count->setValue(schedule.endCount);
    // Without an end date the field offers one year after the start, such as 5 March 2025 for 5
    // March 2024.
    editUi->Schedule_Until->setDate(schedule.endDate.isValid() ? schedule.endDate.toLocalTime().date()
                                                               : start.addYears(1));
    editUi->Schedule_AutoAdd->setChecked(schedule.autoAdd);
    m_editWindow->setWindowTitle(isNew ? QStringLiteral("新增定期記錄") : QStringLiteral("編輯定期記錄"));
    // The setters signal only when a value changes, and those previews may have mixed old and new
    // fields. This call settles the text once everything is filled in.
    showNextDates();
    // open() returns at once; the result comes through Schedule_Save, or the sheet is dismissed.
    m_editWindow->open();
    editUi->Schedule_Every->setFocus();
}

// Starts from the schedule the sheet was opened with, so what has no widget, such as its identity
// and the paused flag, is kept. It changes neither m_editing nor the document, so the preview can
// call it at each change.
Schedule RecurringController::editedSchedule() const
{
    Schedule schedule = m_editing;
    schedule.account1 = editUi->Schedule_Account1->currentData().toString();
    schedule.account2 = editUi->Schedule_Account2->currentData().toString();
    schedule.amount = formAmount(editUi->Schedule_Amount->text(), m_format);
    schedule.note1 = editUi->Schedule_Note1->text();
    schedule.note2 = editUi->Schedule_Note2->text();
    // The time of day of the first date stays: the records keep the one they were made with.
    const QTime time = m_editing.start.isValid() ? m_editing.start.toLocalTime().time() : QTime(0, 0);
    schedule.start = QDateTime(editUi->Schedule_Start->date(), time);
    schedule.every = editUi->Schedule_Every->value();
    // A box with nothing chosen has index -1, which becomes 0 here rather than an invalid unit.
    schedule.unit = RhythmUnit(std::clamp(editUi->Schedule_Unit->currentIndex(), 0, 3));
    schedule.lastDay = editUi->Schedule_LastDay->isChecked();
    schedule.weekendRule = std::clamp(editUi->Schedule_Weekend->currentIndex(), 0, 3);
    schedule.end = editUi->Schedule_EndCount->isChecked() ? ScheduleEnd::AfterCount
                 : editUi->Schedule_EndDate->isChecked()  ? ScheduleEnd::OnDate
                                                          : ScheduleEnd::Never;
    // Count and end date are stored whichever end is chosen, so they are there again if the user
    // switches back later.
    schedule.endCount = editUi->Schedule_Count->value();
    schedule.endDate = QDateTime(editUi->Schedule_Until->date(), QTime(12, 0));
    schedule.autoAdd = editUi->Schedule_AutoAdd->isChecked();
    // A new rhythm counts its occurrences from its first date again: what was handled of
    // the old one is not carried over to dates it never had.
    if (schedule.start != m_editing.start || schedule.unit != m_editing.unit || schedule.every != m_editing.every
        || schedule.lastDay != m_editing.lastDay || schedule.weekendRule != m_editing.weekendRule) {
        // What was handled up to a day stays handled: the new rhythm's occurrences up to the
        // day of the last one handled in turn (the record itself, for a record made recurring).
        const int through = m_editing.handled > 0 ? dayNumber(occurrenceDate(m_editing, m_editing.handled - 1)) : 0;
        schedule.handled = 0;
        schedule.handledAfter.clear();
        // Say a monthly schedule from 1 January has three handled, through 1 March, and becomes
        // weekly with no weekend shift: 1 January to 26 February are nine dates up to that day, so
        // handled becomes 9 and the next is in March. With nothing handled, through is 0 and the
        // count stays 0. The schedule's end and the fixed limit also stop the loop.
        while (through > 0 && schedule.handled < 100000 && withinEnd(schedule, schedule.handled)
               && dayNumber(occurrenceDate(schedule, schedule.handled)) <= through)
            ++schedule.handled;
    }
    return schedule;
}

void RecurringController::showNextDates()
{
    if (!editUi)
        return;
    // The last-day option applies from Months on in the order of the units, so it is disabled for
    // the shorter ones.
    editUi->Schedule_LastDay->setEnabled(editUi->Schedule_Unit->currentIndex() >= int(RhythmUnit::Months));
    editUi->Schedule_Count->setEnabled(editUi->Schedule_EndCount->isChecked());
    editUi->Schedule_Until->setEnabled(editUi->Schedule_EndDate->isChecked());
    Schedule schedule = editedSchedule();
    // Cleared on this copy alone, so that the preview does not depend on the pause; saving keeps
    // the flag.
    schedule.paused = false;
    QStringList dates;
    Schedule walk = schedule;
    // Each date found is marked handled on the copy, so the next search moves past it. Fewer than
    // three appear when the schedule ends sooner, and none gives the text that nothing more will
    // be added.
    for (int i = 0; i < 3; ++i) {
        const std::optional<Occurrence> next = nextOccurrence(walk);
        if (!next)
            break;
        dates.append(dayText(next->date));
        markHandled(walk, next->index);
    }
    editUi->Schedule_NextDates->setText(dates.isEmpty() ? QStringLiteral("不會再加入記錄。")
                                                        : QStringLiteral("接下來：%1").arg(dates.join(u"、")));
}

void RecurringController::Schedule_Save()
{
    const Schedule schedule = editedSchedule();
    // Checked before the sheet closes, so a refused schedule stays open with its input intact.
    if (schedule.account1.isEmpty() || schedule.account2.isEmpty() || schedule.account1 == schedule.account2) {
        m_dialogs.alert(m_editWindow, {QStringLiteral("請選擇兩個不同的科目。"),
                                       QStringLiteral("定期記錄和一般記錄一樣，要從一個科目轉到另一個科目。"),
                                       {QStringLiteral("好")}});
        return;
    }
    m_editWindow->accept();
    if (m_editingNew)
        m_document.addSchedule(schedule);
    else
        m_document.changeSchedule(schedule);
    // Sent after the document has the schedule, so that a receiver looking for due records finds
    // it there.
    emit scheduleSaved();
}
