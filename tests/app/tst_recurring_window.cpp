// Recurring records through the window's own controls: made from the record list and the
// entry form, listed in 定期記錄, and taken in when they come due, at start and at midnight.
#include "app/MyController.h"
#include "records/DueController.h"
#include "records/DueListModel.h"
#include "records/RecurringController.h"
#include "records/ScheduleListModel.h"
#include "records/recurring.h"
#include "support/controller_fixture.h"
#include "support/ledger_builder.h"

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <QUndoStack>

using namespace Qt::StringLiterals;

namespace {

// Looks through all descendants of the window, matching both object name and type T. A miss ends
// the whole run through qFatal, so callers use the result without a null check.
template <typename T>
T* child(QWidget* window, const QString& name)
{
    T* found = window->findChild<T*>(name);
    if (!found)
        qFatal("no %s", qPrintable(name));
    return found;
}

void click(QWidget* window, const QString& name)
{
    // Looked up as QAbstractButton so that push buttons and check boxes go through the same
    // helper.
    auto* button = child<QAbstractButton>(window, name);
    // A check box reacts on its box and its text, which a wide layout leaves at the left.
    const QPoint at = qobject_cast<QCheckBox*>(button) ? QPoint(8, button->height() / 2) : button->rect().center();
    QTest::mouseClick(button, Qt::LeftButton, {}, at);
}

// Clicks the cell in column 1. visualRect gives viewport coordinates, so the event goes to the
// viewport and not to the table, whose origin also covers the headers.
void selectRow(QTableView* table, int row)
{
    const QRect cell = table->visualRect(table->model()->index(row, 1));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
}

// Builds a schedule that pays from A-銀行. Unit, autoAdd, paused and handled keep their defaults,
// and the tests count on those: one occurrence a month, asked for before it is added, none handled
// yet.
Schedule monthly(const QString& id, const QString& item, const QString& account1, const QDateTime& start)
{
    Schedule schedule;
    schedule.id = id;
    schedule.account1 = account1;
    schedule.account2 = u"A-銀行"_s;
    schedule.amount = 1000;
    schedule.note1 = item;
    schedule.start = start;
    return schedule;
}

// Supplies the accounts the schedules name. E-舊帳戶 is left out on purpose, so a schedule naming it
// counts as one whose account was deleted.
Ledger ledgerWith(QList<Schedule> schedules, QList<Record> records = {})
{
    Ledger ledger;
    ledger.accounts = {makeAccount(u"A-銀行"_s, 50000), makeAccount(u"E-房租"_s), makeAccount(u"E-電話"_s),
                       makeAccount(u"E-保險"_s)};
    // Index 3 is E-保險 in the list above; reordering the accounts would hide another one and change
    // which schedules can add.
    ledger.accounts[3].hide = Flag::boolean(true);
    ledger.mainData = std::move(records);
    ledger.schedules = std::move(schedules);
    return ledger;
}

// Finds the schedule by id on each call, so a check after an undo or redo reads the present state.
// The id must be in the document.
const Schedule& scheduleOf(const MyController& c, const QString& id)
{
    return c.document().schedules().at(c.document().scheduleIndex(id));
}

// Collects the display text of one column from the model, top to bottom, whatever is scrolled into
// view or selected.
QStringList column(QTableView* table, int column)
{
    QStringList texts;
    for (int row = 0; row < table->model()->rowCount(); ++row)
        texts.append(table->model()->index(row, column).data().toString());
    return texts;
}

}  // namespace

// Each private slot runs as a test of its own. Those that need a controller build their own
// fixture, so no ledger, clock or undo stack carries over from one test to the next.
class TestRecurringWindow final : public QObject {
    Q_OBJECT

private slots:
    // The fixture's clock reads 18 December 2026, 18:30 in Taipei.
    void dueAtStartAcrossARestart()
    {
        ControllerFixture f;
        Schedule rent = monthly(u"rent"_s, u"房租"_s, u"E-房租"_s, noon(2026, 10, 5));
        Schedule phone = monthly(u"phone"_s, u"電話費"_s, u"E-電話"_s, noon(2026, 12, 1));
        phone.autoAdd = true;
        const Schedule insurance = monthly(u"insurance"_s, u"保險"_s, u"E-保險"_s, noon(2026, 12, 1));
        Schedule gone = monthly(u"gone"_s, u"舊帳戶"_s, u"E-舊帳戶"_s, noon(2026, 12, 1));
        gone.autoAdd = true;
        // Set before start(), which brings the controller up on this ledger.
        f.defaultLedgerOverride = ledgerWith({rent, phone, insurance, gone});
        MyController& c = f.start();
        QDialog* due = c.parts().due->window();
        // The due window may open only once the event loop runs, so this polls instead of checking
        // once.
        QTRY_VERIFY(due->isVisible());

        // The phone bill went in without asking, as one step; the rent asks once a month
        // missed; the schedules of a hidden and a deleted account add nothing.
        QCOMPARE(c.document().records().size(), 1);
        QCOMPARE(c.document().records().at(0).note1, u"電話費"_s);
        QCOMPARE(c.document().records().at(0).day(), 20261201);
        QCOMPARE(c.undoStack()->count(), 1);
        auto* list = child<QTableView>(due, u"Due_List"_s);
        QCOMPARE(column(list, 1), (QStringList{u"2026/10/05 (一)"_s, u"2026/11/05 (四)"_s, u"2026/12/05 (六)"_s}));
        QCOMPARE(column(list, 0), (QStringList{u"加入"_s, u"加入"_s, u"加入"_s}));

        // One choice of each kind: 5 October is skipped, 5 November keeps the preset 加入, and 5
        // December is postponed.
        selectRow(list, 0);
        click(due, u"Due_Skip"_s);
        selectRow(list, 2);
        click(due, u"Due_Postpone"_s);
        QCOMPARE(column(list, 0), (QStringList{u"略過"_s, u"加入"_s, u"延後"_s}));
        click(due, u"Due_Done"_s);
        QVERIFY(!due->isVisible());
        QCOMPARE(c.document().records().size(), 2);
        QCOMPARE(c.document().records().at(1).day(), 20261105);
        QCOMPARE(c.undoStack()->count(), 2);
        // handled counts occurrences from the start date. The skipped October and the added
        // November make 2; the postponed December is not counted, so it is still the next one.
        QCOMPARE(scheduleOf(c, u"rent"_s).handled, 2);

        // Undone, the November rent goes and comes due again; redone, it is back.
        c.undoStack()->undo();
        QCOMPARE(c.document().records().size(), 1);
        // The undo takes back the skip along with the added record, so the count falls from 2 to
        // 0. The phone record stays, since it went in as an earlier step.
        QCOMPARE(scheduleOf(c, u"rent"_s).handled, 0);
        c.undoStack()->redo();
        QCOMPARE(c.document().records().size(), 2);
        QCOMPARE(scheduleOf(c, u"rent"_s).handled, 2);

        // The 定期記錄 window says which schedules can not add, and why.
        trigger(c, "actionRecurring");
        QWidget* window = c.parts().recurring->window();
        auto* schedules = child<QTableView>(window, u"Recurring_List"_s);
        QCOMPARE(column(schedules, 0), (QStringList{u"房租"_s, u"電話費"_s, u"保險"_s, u"舊帳戶"_s}));
        // The next date is the postponed 5 December, not 5 January: postponing does not move the
        // schedule on.
        QCOMPARE(column(schedules, 4).at(0), u"2026/12/05 (六)"_s);
        // The last schedule has autoAdd set too, yet shows the deleted account: a reason that
        // stops adding takes precedence over 自動加入. A schedule that merely asks shows nothing.
        QCOMPARE(column(schedules, 5), (QStringList{QString(), u"自動加入"_s, u"帳戶已隱藏"_s, u"帳戶已刪除"_s}));
        window->close();

        // After a restart only the postponed occurrence asks; nothing is added twice.
        SaveError error;
        // The handled counts have to reach the saved ledger, or the next start would offer or add
        // the same occurrences again.
        QVERIFY(c.document().save(&error));
        // The checks from here on go through the new controller; c belongs to the run before the
        // restart.
        MyController& again = f.restart();
        QDialog* dueAgain = again.parts().due->window();
        QTRY_VERIFY(dueAgain->isVisible());
        QCOMPARE(again.document().records().size(), 2);
        QCOMPARE(column(child<QTableView>(dueAgain, u"Due_List"_s), 1), QStringList{u"2026/12/05 (六)"_s});
        // Closed without 確定, everything waits for the next check.
        dueAgain->reject();
        QCOMPARE(again.document().records().size(), 2);
        QCOMPARE(scheduleOf(again, u"rent"_s).handled, 2);
    }

    // Starts 400 ms before midnight, so that a check timed for the change of day falls well within
    // the five seconds QTRY waits by default.
    void dueAtMidnight()
    {
        ControllerFixture f;
        f.clock.set(QDateTime(QDate(2026, 12, 18), QTime(23, 59, 59, 600), QTimeZone("Asia/Taipei")));
        // The start is at noon, but the record is expected just after midnight: an occurrence is
        // due from the beginning of its day, not from its time of day.
        Schedule daily = monthly(u"daily"_s, u"早餐"_s, u"E-電話"_s, noon(2026, 12, 19));
        daily.unit = RhythmUnit::Days;
        daily.autoAdd = true;
        Schedule rent = monthly(u"rent"_s, u"房租"_s, u"E-房租"_s, noon(2026, 12, 19));
        f.defaultLedgerOverride = ledgerWith({daily, rent});
        MyController& c = f.start();
        // A fixed wait, because a polling check for zero records would pass at once, before a
        // mistaken early addition had time to happen.
        QTest::qWait(50);
        QCOMPARE(c.document().records().size(), 0);
        QVERIFY(!c.parts().due->window()->isVisible());

        f.clock.set(QDateTime(QDate(2026, 12, 19), QTime(0, 0, 0, 100), QTimeZone("Asia/Taipei")));
        QTRY_COMPARE(c.document().records().size(), 1);
        QCOMPARE(c.document().records().at(0).day(), 20261219);
        QTRY_VERIFY(c.parts().due->window()->isVisible());
        // Only the rent asks; the daily schedule has already added its record by itself.
        QCOMPARE(child<QTableView>(c.parts().due->window(), u"Due_List"_s)->model()->rowCount(), 1);
    }

    // Editing keeps what was handled: a new rhythm starts after the last occurrence taken in.
    void editedInTheWindow()
    {
        ControllerFixture f;
        Schedule rent = monthly(u"rent"_s, u"房租"_s, u"E-房租"_s, noon(2026, 10, 5));
        // With 5 October, November and December handled, the next rent is 5 January, after the
        // fixture's 18 December, so nothing asks at start.
        rent.handled = 3;  // October to December
        f.defaultLedgerOverride = ledgerWith({rent});
        MyController& c = f.start();
        QTest::qWait(10);
        QVERIFY(!c.parts().due->window()->isVisible());
        trigger(c, "actionRecurring");
        QWidget* window = c.parts().recurring->window();
        auto* list = child<QTableView>(window, u"Recurring_List"_s);
        const QPoint cell = list->visualRect(list->model()->index(0, 1)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cell);
        QDialog* editor = c.parts().recurring->editWindow();
        // The editor does not block: the double click returns with the window open, and the test
        // goes on to fill it in.
        QVERIFY(editor->isVisible());
        auto* amount = child<QLineEdit>(editor, u"Schedule_Amount"_s);
        // Selecting first makes the typed digits replace the old 1000 instead of joining it.
        amount->selectAll();
        QTest::keyClicks(amount, u"1200"_s);
        auto* unit = child<QComboBox>(editor, u"Schedule_Unit"_s);
        // The enum value serves as the index, so the entries of the box must keep the order of
        // RhythmUnit.
        unit->setCurrentIndex(int(RhythmUnit::Weeks));
        // Weeks are counted from the start, Monday 5 October, and the dates up to the last rent
        // handled, 5 December, are passed over. The first one left is Monday 7 December, nine
        // weeks after the start, and not 12 December, a week after the last rent.
        QCOMPARE(child<QLabel>(editor, u"Schedule_NextDates"_s)->text(),
                 u"接下來：2026/12/07 (一)、2026/12/14 (一)、2026/12/21 (一)"_s);
        click(editor, u"Schedule_Save"_s);
        const Schedule& edited = scheduleOf(c, u"rent"_s);
        QCOMPARE(edited.amount, 1200.0);
        QCOMPARE(edited.unit, RhythmUnit::Weeks);
        QCOMPARE(dayText(nextOccurrence(edited)->date), u"2026/12/07 (一)"_s);
        QCOMPARE(column(list, 3), QStringList{u"每週"_s});
        // Saved, it is checked at once: the weeks since the last rent ask.
        QTRY_VERIFY(c.parts().due->window()->isVisible());
        // 7 and 14 December ask; 21 December is still ahead of the clock's 18 December.
        QCOMPARE(child<QTableView>(c.parts().due->window(), u"Due_List"_s)->model()->rowCount(), 2);
    }

    // A record the step added and the user locked since holds the undo back, schedules too.
    void undoHeldBackByALockedRecord()
    {
        ControllerFixture f;
        Schedule phone = monthly(u"phone"_s, u"電話費"_s, u"E-電話"_s, noon(2026, 12, 1));
        phone.autoAdd = true;
        f.defaultLedgerOverride = ledgerWith({phone});
        MyController& c = f.start();
        QTRY_COMPARE(c.document().records().size(), 1);
        // The lock does not become the step to undo: the message below still names the one that
        // added the record.
        c.document().setLock({0}, true);
        c.undoStack()->undo();
        QCOMPARE(f.dialogs.alerts.last().message, u"無法復原「加入定期記錄」：記錄已鎖定。"_s);
        QCOMPARE(c.document().records().size(), 1);
        // Record and count go back together or not at all. Had the count dropped to 0 while the
        // locked record stayed, the December bill would come due again and be added twice.
        QCOMPARE(scheduleOf(c, u"phone"_s).handled, 1);
        c.document().setLock({0}, false);
        // The refused undo left its step on the stack, so the same step can be undone once the
        // record is unlocked.
        c.undoStack()->undo();
        QCOMPARE(c.document().records().size(), 0);
        QCOMPARE(scheduleOf(c, u"phone"_s).handled, 0);
    }

    // Small changes of the schedules move rows one by one; the list is reset only for
    // another ledger. Both lists run under the model tester.
    void listsFollowChangesRowByRow()
    {
        const AmountFormat format;
        ScheduleListModel schedules(format);
        // The tester listens to the model's signals and fails the test when they do not match its
        // rows.
        QAbstractItemModelTester scheduleTester(&schedules);
        const QList<Account> accounts = ledgerWith({}).accounts;
        const Schedule a = monthly(u"a"_s, u"房租"_s, u"E-房租"_s, noon(2026, 1, 5));
        const Schedule b = monthly(u"b"_s, u"電話費"_s, u"E-電話"_s, noon(2026, 1, 6));
        Schedule c = monthly(u"c"_s, u"保險"_s, u"E-保險"_s, noon(2026, 1, 7));
        // Filled before the spies are attached, so the signals of this first load are not counted.
        schedules.setSchedules({a, b}, accounts);
        QSignalSpy resets(&schedules, &QAbstractItemModel::modelReset);
        QSignalSpy inserts(&schedules, &QAbstractItemModel::rowsInserted);
        QSignalSpy removals(&schedules, &QAbstractItemModel::rowsRemoved);
        QSignalSpy changes(&schedules, &QAbstractItemModel::dataChanged);
        schedules.setSchedules({a, c, b}, accounts);
        QCOMPARE(inserts.size(), 1);
        // Argument 1 of rowsInserted and rowsRemoved is the first row concerned; c came in between
        // a and b, at row 1.
        QCOMPARE(inserts.first().at(1).toInt(), 1);
        // The id stays the same, so the new amount has to show up as a change of row 1, not as a
        // removal and an insertion.
        c.amount = 2400;
        schedules.setSchedules({a, c, b}, accounts);
        QCOMPARE(changes.size(), 1);
        QCOMPARE(changes.first().at(0).toModelIndex().row(), 1);
        schedules.setSchedules({c, b}, accounts);
        QCOMPARE(removals.size(), 1);
        QCOMPARE(removals.first().at(1).toInt(), 0);
        QCOMPARE(resets.size(), 0);
        QCOMPARE(schedules.idAt(0), u"c"_s);
        // Here c leaves and a arrives in one call, where each call before made a single change.
        schedules.setSchedules({b, a}, accounts);  // another ledger
        QCOMPARE(resets.size(), 1);

        DueListModel due(format);
        QAbstractItemModelTester dueTester(&due);
        // Builds a row as a fresh due check would, with the action left at its default. A choice
        // that survives setDue must therefore come from the row the model already held.
        const auto row = [](const Schedule& s, int index) {
            const Occurrence o{index, occurrenceDate(s, index), dayNumber(occurrenceDate(s, index))};
            return DueListModel::Row{s.id, o, occurrenceRecord(s, o)};
        };
        due.setDue({row(a, 0), row(a, 1)});
        due.setAction({1}, DueListModel::Action::Skip);
        QSignalSpy dueResets(&due, &QAbstractItemModel::modelReset);
        // The second occurrence of a moves from row 1 to row 0 and keeps its Skip, so choices
        // follow the schedule and occurrence, not the row number. Unlike the schedule list, this
        // one takes a removal and an insertion in one call without a reset.
        due.setDue({row(a, 1), row(b, 0)});  // the first went, one came; the choice stays
        QCOMPARE(due.rowCount(), 2);
        QCOMPARE(due.rows().at(0).action, DueListModel::Action::Skip);
        QCOMPARE(due.rows().at(1).scheduleId, u"b"_s);
        QCOMPARE(dueResets.size(), 0);
    }

    // The two ways differ in what counts as handled. A schedule made from a listed record starts
    // with that record handled, while one made from the entry form starts with its first
    // occurrence still to be added.
    void madeFromTheRecordListAndTheEntryForm()
    {
        ControllerFixture f;
        f.defaultLedgerOverride = ledgerWith(
            {}, {makeRecord(noon(2026, 12, 10), u"E-電話"_s, u"A-銀行"_s, 599, u"電話費"_s)});
        MyController& c = f.start();
        // Row numbers in the view are not those of the document, so the index is translated; a
        // negative result would mean the record is not shown.
        const int row = c.parts().records->TableViewRowForMainDataIdx(0);
        QVERIFY(row >= 0);
        chooseFromRecordMenu(c, row, 60);
        QDialog* editor = c.parts().recurring->editWindow();
        QVERIFY(editor->isVisible());
        QCOMPARE(child<QLineEdit>(editor, u"Schedule_Amount"_s)->text(), u"599"_s);
        QCOMPARE(child<QLineEdit>(editor, u"Schedule_Note1"_s)->text(), u"電話費"_s);
        QCOMPARE(child<QComboBox>(editor, u"Schedule_Account1"_s)->currentData().toString(), u"E-電話"_s);
        QCOMPARE(child<QComboBox>(editor, u"Schedule_Unit"_s)->currentIndex(), int(RhythmUnit::Months));
        // The record is the first occurrence: the next one is a month on.
        QCOMPARE(child<QLabel>(editor, u"Schedule_NextDates"_s)->text(),
                 u"接下來：2027/01/10 (日)、2027/02/10 (三)、2027/03/10 (三)"_s);
        click(editor, u"Schedule_AutoAdd"_s);
        click(editor, u"Schedule_Save"_s);
        QVERIFY(!editor->isVisible());
        QCOMPARE(c.document().schedules().size(), 1);
        // A copy, so it does not depend on the document's list, which changes further down.
        const Schedule made = c.document().schedules().at(0);
        QVERIFY(made.autoAdd);
        // Covers the record of 10 December itself. With 0 here, the automatic adding would enter
        // the same bill a second time.
        QCOMPARE(made.handled, 1);
        QCOMPARE(made.amount, 599.0);
        QCOMPARE(c.document().records().size(), 1);  // nothing due: the record was already there

        // Paused and resumed, then deleted after asking.
        trigger(c, "actionRecurring");
        QWidget* window = c.parts().recurring->window();
        auto* list = child<QTableView>(window, u"Recurring_List"_s);
        // Selected once for all the clicks below: the selection has to survive pausing, resuming
        // and the cancelled deletion.
        selectRow(list, 0);
        click(window, u"Recurring_Pause"_s);
        QVERIFY(c.document().schedules().at(0).paused);
        QCOMPARE(column(list, 5), QStringList{u"暫停"_s});
        QCOMPARE(child<QPushButton>(window, u"Recurring_Pause"_s)->text(), u"繼續"_s);
        click(window, u"Recurring_Pause"_s);
        QVERIFY(!c.document().schedules().at(0).paused);
        // The answer must be queued before the click that raises the question. 1 leaves the
        // schedule in place, and the 0 queued later confirms the deletion.
        f.dialogs.alertAnswers.enqueue(1);  // 取消
        click(window, u"Recurring_Delete"_s);
        QCOMPARE(c.document().schedules().size(), 1);
        f.dialogs.alertAnswers.enqueue(0);
        click(window, u"Recurring_Delete"_s);
        QCOMPARE(f.dialogs.alerts.last().message, u"要刪除定期記錄「電話費」嗎？"_s);
        QVERIFY(c.document().schedules().isEmpty());
        QCOMPARE(list->model()->rowCount(), 0);
        window->close();

        // From the entry form the record is not in the ledger yet: its first occurrence,
        // today, goes in as soon as the schedule is saved.
        c.parts().form->showEntryFormForNewRecord();
        child<QLineEdit>(c.mainWindow(), u"MainEdit_Amount"_s)->setText(u"18000"_s);
        child<QLineEdit>(c.mainWindow(), u"MainEdit_Note1"_s)->setText(u"房租"_s);
        press(c, "MainEdit_Recurring");
        QVERIFY(editor->isVisible());
        // Typed as 18000 and shown as 18,000: the amount is formatted anew for the editor, not
        // copied as text.
        QCOMPARE(child<QLineEdit>(editor, u"Schedule_Amount"_s)->text(), u"18,000"_s);
        auto* account1 = child<QComboBox>(editor, u"Schedule_Account1"_s);
        // Chosen by the account name held as item data, so the test does not depend on the order
        // or the wording of the entries.
        account1->setCurrentIndex(account1->findData(u"E-房租"_s));
        auto* account2 = child<QComboBox>(editor, u"Schedule_Account2"_s);
        account2->setCurrentIndex(account2->findData(u"A-銀行"_s));
        click(editor, u"Schedule_AutoAdd"_s);
        click(editor, u"Schedule_Save"_s);
        QCOMPARE(c.document().schedules().size(), 1);
        // Checked without waiting, as the save itself adds the record. The other one is the phone
        // bill of 10 December, which outlived the deletion of its schedule.
        QCOMPARE(c.document().records().size(), 2);
        QCOMPARE(c.document().records().at(1).note1, u"房租"_s);
        QCOMPARE(c.document().records().at(1).day(), 20261218);
    }
};

// Creates the application object the widgets need and runs the slots. The moc file is included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestRecurringWindow)
#include "tst_recurring_window.moc"
