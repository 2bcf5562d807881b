// Every button, menu command and pop-up of the windows, pressed the way a user presses
// it: a disconnected control or one wired to the wrong command fails here even when the
// command itself works.
#include "app/MyController.h"
#include "records/InstallmentsController.h"
#include "records/RecordListModels.h"
#include "support/controller_fixture.h"
#include "support/ledger_builder.h"
#include "ui/MyImageView.h"
#include "ui/SegmentedControl.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDateTimeEdit>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

#include <functional>

namespace {

// The chart the settings tests work on: two assets, two expenses, three date scopes.
Ledger smallLedger()
{
    // Tests address this ledger by position, so the order is part of the fixture: account 1 is
    // A-銀行, account 2 is E-餐飲, and scopes 0, 1 and 2 are 十二月, 今天 and 空的. settingsDateScopePopups
    // counts from index 3 for the scopes it added, and settingsNotes reads account 1. Append new
    // entries rather than inserting them.
    Ledger ledger;
    ledger.accounts = {makeAccount(QStringLiteral("A-現金"), 1000), makeAccount(QStringLiteral("A-銀行")),
                       makeAccount(QStringLiteral("E-餐飲")), makeAccount(QStringLiteral("E-交通"))};
    // One entry whose text has three lines. settingsNotes expects it as a single row with its line
    // breaks intact, so the lines must not become three entries.
    ledger.accounts[2].notes = QList<NoteEntry>{{QStringLiteral("午餐\n公司附近\n不用這行"), {}}};
    ledger.mainData = {makeRecord(noon(2026, 12, 1), QStringLiteral("E-餐飲"), QStringLiteral("A-現金"), 80),
                       makeRecord(noon(2026, 12, 2), QStringLiteral("E-交通"), QStringLiteral("A-銀行"), 30)};
    // Of the three scopes, this one alone gets a budget. settingsBudgets imports from it into 今天,
    // which starts without one, so the row count going from 0 to 1 can come from the import and
    // nothing else.
    DateScope december = fixedScope(QStringLiteral("十二月"), noon(2026, 12, 1), noon(2026, 12, 31));
    december.budget = QList<BudgetEntry>{{QStringLiteral("E-餐飲"), 5000, {}}};
    ledger.dateScope = {december, relativeScope(QStringLiteral("今天"), 1),
                        fixedScope(QStringLiteral("空的"), noon(2026, 1, 1), noon(2026, 1, 2))};
    return ledger;
}

// The Sample ledger with the entry form and the record list in front, on screen.
MyController& startOnSampleWithRecords(ControllerFixture& f)
{
    // Written before the start, so that the controller already finds the preference when it builds
    // its window and the tests need not switch tabs first.
    f.settings->setValue(QStringLiteral("Pref SelectTab"), QStringLiteral("edit"));
    MyController& c = f.startOnSample();
    c.showMainWindow();
    return c;
}

// The small ledger with the settings panel open.
MyController& startWithSettingsOpen(ControllerFixture& f)
{
    // The override has to be in place before start(), which opens the ledger; set later, it would
    // leave the tests working on different accounts and scopes.
    f.defaultLedgerOverride = smallLedger();
    MyController& c = f.start();
    c.showMainWindow();
    // The settings panel does not block: trigger() returns with the panel open, so the tests can
    // go on in a straight line. The preferences panel runs its own loop and needs whileModal
    // instead.
    trigger(c, "actionOpenSet");
    return c;
}

// With no position given, QTest clicks the middle of the widget. That suits push buttons and tool
// buttons; check boxes go through clickCheckBox, and table cells through clickCell.
void click(QWidget* widget)
{
    QTest::mouseClick(widget, Qt::LeftButton);
}

// A check box takes clicks on its box and label only, which need not be its middle.
void clickCheckBox(QCheckBox* box)
{
    // The style works out the clickable area from this option. initFrom supplies the rectangle,
    // state and font, but not the label, which is set by hand because its width decides how far
    // the area reaches.
    QStyleOptionButton option;
    option.initFrom(box);
    option.text = box->text();
    const QRect hit = box->style()->subElementRect(QStyle::SE_CheckBoxClickRect, &option, box);
    QTest::mouseClick(box, Qt::LeftButton, {}, hit.center());
}

// Row and column are those of the list's model, not indexes into the ledger; callers translate
// with the TableViewRowFor... methods first. Pass Qt::ControlModifier to add a row to the
// selection instead of replacing it.
void clickCell(QTableView* list, int row, int column, Qt::KeyboardModifiers modifiers = {})
{
    const QModelIndex index = list->model()->index(row, column);
    // Scrolling comes before visualRect: for a row out of sight the rectangle lies outside the
    // viewport, and the click would miss it. The click goes to the viewport because that is the
    // widget in which an item view receives its mouse events.
    list->scrollTo(index);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, list->visualRect(index).center());
}

void clickSegment(SegmentedControl* control, int segment)
{
    // The segments are the control's direct child tool buttons, in the order they were added, so
    // segment 0 is the first one created. Tool buttons nested deeper are left out and cannot shift
    // the numbering.
    const QList<QToolButton*> buttons = control->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly);
    // A failure here marks the test as failed but returns from this helper only; the calling test
    // runs on. The message carries the control's object name, since the line number alone would
    // not tell which selector was short of buttons.
    QVERIFY2(segment < buttons.size(), qPrintable(control->objectName()));
    click(buttons.at(segment));
}

// Finds the page by the object name of its widget, so the tests do not depend on tab titles or
// their order. If no page has the name, nothing is clicked and the caller's next check has to
// notice.
void clickTab(QTabWidget* tabs, const QString& name)
{
    for (int i = 0; i < tabs->count(); ++i) {
        if (tabs->widget(i)->objectName() == name)
            QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(i).center());
    }
}

// Text as an input method hands it over: QTest types Latin-1 keys only, and Chinese
// reaches a field as one committed string anyway.
void enterText(QWidget* field, const QString& text)
{
    // The event goes straight to the field, which therefore needs no keyboard focus. The text
    // lands at the cursor and replaces a selection, but other text stays, so callers start with an
    // empty field when they compare the whole content.
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(field, &commit);
}

// Opens the pop-up, walks to the item with the arrow keys and takes it with Return, so
// that `activated` comes from the pop-up itself and not from the test.
bool choose(QComboBox* combo, int index)
{
    // Also catches the -1 that findText gives for a missing text. Callers wrap the result in
    // QVERIFY, so an item that has vanished from a pop-up fails the test instead of choosing
    // something else.
    if (index < 0 || index >= combo->count())
        return false;
    combo->showPopup();
    QAbstractItemView* view = combo->view();
    if (!view->isVisible())
        return false;
    // The direction is decided anew at each step: from row 0 to row 3 takes three Down keys, and
    // from row 3 to row 1 two Up keys. A row that cannot become current, such as a separator,
    // would be passed over back and forth for ever, so the walk ends after count() + 1 keys.
    for (int step = 0; step <= combo->count() && view->currentIndex().row() != index; ++step)
        QTest::keyClick(view, view->currentIndex().row() < index ? Qt::Key_Down : Qt::Key_Up);
    // The target was not reached. The pop-up is closed before giving up, because an open one would
    // catch the mouse and keys of the steps that follow.
    if (view->currentIndex().row() != index) {
        combo->hidePopup();
        return false;
    }
    // Success means that Return closed the pop-up. It does not mean the combo now shows the item:
    // title and command pop-ups jump back to index 0 after a choice, so callers check the text or
    // index themselves.
    QTest::keyClick(view, Qt::Key_Return);
    return !view->isVisible();
}

bool chooseText(QComboBox* combo, const QString& text)
{
    return choose(combo, combo->findText(text));
}

// Compares the whole text, including the ellipsis in 設定…, and returns the first match. Null means
// the menu has no such item; most callers verify the pointer before using it, while
// settingsBudgets expects null once an account has been offered and taken.
QAction* menuItem(QMenu* menu, const QString& text)
{
    for (QAction* action : menu->actions()) {
        if (!action->isSeparator() && action->text() == text)
            return action;
    }
    return nullptr;
}

// Starts a modal loop with `open` and runs `inside` once it is running; a window still
// open afterwards is closed, so that a failing check cannot leave the loop hanging.
void whileModal(const std::function<void()>& open, const std::function<void()>& inside)
{
    QObject pending;  // no modal loop started: the timer goes with this
    // A zero timer fires as soon as an event loop runs, which here is the loop that open() starts.
    // Without it `inside` would have no chance to run, since open() does not return until the
    // window closes.
    QTimer::singleShot(0, &pending, [inside] {
        inside();
        // Null when `inside` has already closed the window, for example through 完成; then there is
        // nothing left to reject. Because leftovers are closed here, a test that wants to know
        // whether its own button closed the window must look while `inside` is still running.
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            dialog->reject();
    });
    open();
}

// The rows a list shows, as far as its view knows: a model that is not told about a
// change keeps the old rows on screen.
int shownRows(const QTableView* list)
{
    return list->verticalHeader()->count();
}

QString lastAlert(const ScriptedDialogs& dialogs)
{
    // An empty text when no alert was shown, so a missing question fails the caller's comparison
    // instead of reading past the end of an empty list.
    return dialogs.alerts.isEmpty() ? QString() : dialogs.alerts.last().message;
}

QString chosenAccount(const MyController& c)
{
    // The row pointer is null when no account is selected, which becomes an empty name here.
    // Comparing names rather than rows keeps the checks independent of where the list puts an
    // account.
    const AccountsRow* row = c.parts().accounts->accountshowSelectedRow();
    return row ? row->account : QString();
}

// `scope` is the position in the ledger's list of scopes and must exist. A scope without a budget
// and one with an empty budget both give an empty list, so this helper cannot tell the two apart.
QStringList budgetAccounts(const MyController& c, int scope)
{
    QStringList accounts;
    for (const BudgetEntry& entry : c.document().dateScopes().at(scope).budget.value_or(QList<BudgetEntry>()))
        accounts.append(entry.account);
    return accounts;
}

// `account` is the position in the ledger, 1 for A-銀行 in the small ledger. The text of a note is
// returned whole, line breaks included; an account without a note list gives an empty result.
QStringList notesOf(const MyController& c, int account)
{
    QStringList notes;
    for (const NoteEntry& entry : c.document().accounts().at(account).notes.value_or(QList<NoteEntry>()))
        notes.append(entry.note);
    return notes;
}

// The numbers are indexes into document().records(), not table rows. The two differ because the
// list shows one account's records and has rows that are no records.
QList<int> selectedRecords(const MyController& c)
{
    return c.parts().records->selectedRecords();
}

// Amounts in the order the list shows them, which is how recordListHeaderAndDeleteKey sees the
// sorting. Rows that are not records, such as the one for the previous period, carry no record
// amount and are skipped.
QList<double> recordAmounts(const MyController& c)
{
    QList<double> amounts;
    for (const RecordRow& row : c.parts().records->MainData_Show()) {
        if (row.isRecord())
            amounts.append(row.amount1);
    }
    return amounts;
}

// A date scope as the tests compare them: its name, then its days or its dates.
QString describe(const DateScope& scope)
{
    // A day count wins over dates: a relative scope becomes "今天 1", a fixed one "年底
    // 2026/12/18-2026/12/18". A scope that lacks either date, as a separator does, is reduced to
    // its name.
    if (scope.day)
        return QStringLiteral("%1 %2").arg(scope.name).arg(*scope.day);
    if (!scope.date1 || !scope.date2)
        return scope.name;
    return QStringLiteral("%1 %2-%3")
        .arg(scope.name, scope.date1->toString(QStringLiteral("yyyy/MM/dd")),
             scope.date2->toString(QStringLiteral("yyyy/MM/dd")));
}

// The order is decimals, thousands separator, red negatives, the same as in the last check of
// settingsAmountFormat. The list type matches the test's data column, so QCOMPARE can set the two
// side by side.
QList<qlonglong> switches(const MyController& c)
{
    const std::array<qint64, 3> s = c.document().amountFormatSwitches();
    return {s[0], s[1], s[2]};
}

}  // namespace

// Each test builds its own ControllerFixture and so starts from a fresh ledger; no test relies on
// what another left behind. Within a test the steps do build on each other, and the counts and
// indexes are only right in the order written. The slots ending in _data feed rows to the slot of
// the same name.
class TestControls final : public QObject {
    Q_OBJECT

private slots:
    // The entry form: 新增, 分期, 編輯, 多筆編輯, 刪除, 清除.
    void entryFormRecordButtons()
    {
        ControllerFixture f;
        MyController& c = startOnSampleWithRecords(f);
        // Clicks are aimed by widget geometry, which is settled only once the window is on screen.
        // The other tests wait for their window for the same reason before the first click.
        QVERIFY(QTest::qWaitForWindowExposed(c.mainWindow()));
        auto* list = f.widget<QTableView>(QStringLiteral("TableView_MainDataShow"));
        auto* amount = f.widget<QLineEdit>(QStringLiteral("MainEdit_Amount"));
        auto* note1 = f.widget<QLineEdit>(QStringLiteral("MainEdit_Note1"));
        auto* add = f.widget<QPushButton>(QStringLiteral("MainEdit_New"));
        auto* edit = f.widget<QPushButton>(QStringLiteral("MainEdit_Edit"));
        auto* remove = f.widget<QPushButton>(QStringLiteral("MainEdit_Delete"));
        auto* installments = f.widget<QCheckBox>(QStringLiteral("MainEdit_Installments"));

        // 分期 retitles the button, which then opens the installments sheet; its 取消
        // adds nothing.
        clickCheckBox(installments);
        // Proves that the helper really hit the box. Without this a missed click would first show
        // up as a wrong button title below.
        QVERIFY(installments->isChecked());
        QCOMPARE(add->text(), QStringLiteral("分期"));
        QTest::keyClicks(amount, QStringLiteral("120"));
        enterText(note1, QStringLiteral("晚餐"));
        click(add);
        // The sheet is a window without a blocking loop: click(add) has returned while it is still
        // open, so its 取消 can be pressed directly.
        QDialog* sheet = c.parts().form->installments()->installmentsWindow();
        QVERIFY(sheet->isVisible());
        click(sheet->findChild<QPushButton*>(QStringLiteral("Installments_Cancel")));
        QVERIFY(!sheet->isVisible());
        // Sample holds 12 records, and the counts through this test follow from that: 13 after
        // adding, 12 again after deleting.
        QCOMPARE(c.document().records().size(), 12);
        QCOMPARE(add->text(), QStringLiteral("分期"));
        clickCheckBox(installments);
        QCOMPARE(add->text(), QStringLiteral("新增"));

        // The 120 and 晚餐 typed before the cancelled sheet are still in the form, and this click
        // stores them. The checks below therefore also show that cancelling installments loses no
        // input.
        click(add);
        QCOMPARE(c.document().records().size(), 13);
        const Record& added = c.document().records().last();
        QCOMPARE(added.amount, 120.0);
        QCOMPARE(added.note1, QStringLiteral("晚餐"));
        QCOMPARE(added.account1, QStringLiteral("E-餐飲"));
        QCOMPARE(added.account2, QStringLiteral("A-現金"));
        QVERIFY(c.parts().records->TableViewRowForMainDataIdx(12) > 0);  // in the list of the paying account
        QVERIFY(amount->text().isEmpty());  // ready for the next one

        // 編輯 changes the record the list has selected.
        clickCell(list, c.parts().records->TableViewRowForMainDataIdx(1), MainDataShowModel::Account);
        QCOMPARE(selectedRecords(c), QList<int>{1});
        QCOMPARE(amount->text(), QStringLiteral("85"));
        // Typing replaces the selected text. Without the selection the new digits would join the
        // 85 that choosing the record put there.
        amount->selectAll();
        QTest::keyClicks(amount, QStringLiteral("95"));
        click(edit);
        QCOMPARE(c.document().records().at(1).amount, 95.0);
        QCOMPARE(c.document().records().size(), 13);

        // Several rows: the button opens the multi-record window.
        clickCell(list, c.parts().records->TableViewRowForMainDataIdx(6), MainDataShowModel::Account);
        // The click before this one replaced the old selection with record 6; Ctrl adds record 7
        // to it. Two selected rows are what turns 編輯 into 多筆編輯.
        clickCell(list, c.parts().records->TableViewRowForMainDataIdx(7), MainDataShowModel::Account,
                  Qt::ControlModifier);
        QCOMPARE(edit->text(), QStringLiteral("多筆編輯"));
        QString opened;
        // The multi-record window runs its own loop, so click(edit) comes back only after it has
        // closed. Its name is noted inside the loop and compared afterwards; if no window appears,
        // `opened` stays empty and the comparison fails.
        whileModal([&] { click(edit); },
                   [&] {
                       if (QWidget* window = QApplication::activeModalWidget())
                           opened = window->objectName();
                   });
        QCOMPARE(opened, QStringLiteral("MultEdit"));

        // 刪除 asks first; 取消 keeps the record.
        clickCell(list, c.parts().records->TableViewRowForMainDataIdx(1), MainDataShowModel::Account);
        // Answers are button positions and must be queued before the click that raises the
        // question, because the question is asked and answered within that click. Here 1 is 取消 and
        // 0 confirms.
        f.dialogs.alertAnswers.enqueue(1);
        click(remove);
        QCOMPARE(f.dialogs.alerts.size(), 1);
        QCOMPARE(lastAlert(f.dialogs), QStringLiteral("確定要刪除這筆記錄嗎？"));
        QCOMPARE(c.document().records().size(), 13);
        // The row is still selected after the refusal, so the same button can be pressed again
        // without another click in the list.
        f.dialogs.alertAnswers.enqueue(0);
        click(remove);
        QCOMPARE(c.document().records().size(), 12);
        QCOMPARE(c.document().records().at(1).note1, QStringLiteral("捷運"));  // the breakfast is gone
        QVERIFY(!remove->isEnabled());

        // 清除 empties the texts and keeps the accounts.
        QTest::keyClicks(amount, QStringLiteral("42"));
        enterText(note1, QStringLiteral("午餐"));
        // Plain letters and digits, so real key strokes will do here; the Chinese texts around it
        // have to go through enterText.
        QTest::keyClicks(f.widget<QLineEdit>(QStringLiteral("MainEdit_PayNum")), QStringLiteral("AB00000001"));
        enterText(f.widget<QTextEdit>(QStringLiteral("MainEdit_Note2")), QStringLiteral("公司附近"));
        const QString first = f.widget<QComboBox>(QStringLiteral("MainEdit_Type1"))->currentText();
        click(f.widget<QPushButton>(QStringLiteral("MainEdit_Clear")));
        for (const QString& name :
             {QStringLiteral("MainEdit_Amount"), QStringLiteral("MainEdit_Note1"), QStringLiteral("MainEdit_PayNum")})
            QVERIFY2(f.widget<QLineEdit>(name)->text().isEmpty(), qPrintable(name));
        QVERIFY(f.widget<QTextEdit>(QStringLiteral("MainEdit_Note2"))->toPlainText().isEmpty());
        QCOMPARE(f.widget<QComboBox>(QStringLiteral("MainEdit_Type1"))->currentText(), first);
    }

    // The entry form: the day buttons, the date field, the calendar, the account pop-ups
    // and the swap button.
    void entryFormDatesAndAccounts()
    {
        ControllerFixture f;
        MyController& c = startOnSampleWithRecords(f);
        QVERIFY(QTest::qWaitForWindowExposed(c.mainWindow()));
        auto* date = f.widget<QDateTimeEdit>(QStringLiteral("MainEdit_Date"));
        auto* calendar = f.widget<QCalendarWidget>(QStringLiteral("MainEdit_Calendar"));
        // The fixture's clock stands still, so the shown time can be compared exactly and serves
        // as the base for the day buttons below.
        const QDateTime shown = date->dateTime();
        QCOMPARE(shown, f.clock.now());

        // The offsets are measured from the first date: one step forward is 86400 seconds, and two
        // steps back from there give 1 - 2 = -1 day, or -86400. 今天 then has to undo a real change.
        // The calendar is compared each time because field and calendar must stay together.
        click(f.widget<QToolButton>(QStringLiteral("MainEdit_Nextday")));
        QCOMPARE(shown.secsTo(date->dateTime()), 86400);
        QCOMPARE(calendar->selectedDate(), date->date());
        click(f.widget<QToolButton>(QStringLiteral("MainEdit_Prevday")));
        click(f.widget<QToolButton>(QStringLiteral("MainEdit_Prevday")));
        QCOMPARE(shown.secsTo(date->dateTime()), -86400);
        QCOMPARE(calendar->selectedDate(), date->date());
        click(f.widget<QToolButton>(QStringLiteral("MainEdit_Today")));
        QCOMPARE(date->dateTime(), f.clock.now());
        QCOMPARE(calendar->selectedDate(), date->date());

        // A day clicked in the calendar goes into the field; the time stays.
        auto* days = calendar->findChild<QTableView*>();
        QVERIFY(days);
        // The clock is in December 2026, so just one cell can read 20: the neighbouring days in
        // the grid are late November and early January, and week numbers at that time of year are
        // around 50 or 1.
        QModelIndex twentieth;
        for (int row = 0; row < days->model()->rowCount(); ++row) {
            for (int column = 0; column < days->model()->columnCount(); ++column) {
                if (days->model()->index(row, column).data().toString() == u"20")
                    twentieth = days->model()->index(row, column);
            }
        }
        QVERIFY(twentieth.isValid());
        QTest::mouseClick(days->viewport(), Qt::LeftButton, {}, days->visualRect(twentieth).center());
        QCOMPARE(date->date(), QDate(calendar->yearShown(), calendar->monthShown(), 20));
        // The calendar knows days only. The field must keep its own time of day, so a record
        // entered for another day does not slip to midnight.
        QCOMPARE(date->time(), f.clock.now().toLocalTime().time());

        // A date stepped in the field shows in the calendar.
        const QDate before = date->date();
        QTest::keyClick(date, Qt::Key_Up);
        // Which part of the date the key steps depends on the field's current section, so the
        // check asks for a different date and not for a certain one.
        QVERIFY(date->date() != before);
        QCOMPARE(calendar->selectedDate(), date->date());

        // The account pop-ups retitle the form and decide what the buttons offer.
        auto* first = f.widget<QComboBox>(QStringLiteral("MainEdit_Type1"));
        auto* second = f.widget<QComboBox>(QStringLiteral("MainEdit_Type2"));
        auto* change = f.widget<QToolButton>(QStringLiteral("MainEdit_Change"));
        auto* add = f.widget<QPushButton>(QStringLiteral("MainEdit_New"));
        // The next step relies on this: choosing A-現金 in the first pop-up as well makes both sides
        // the same account, the case in which neither adding nor swapping is offered.
        QCOMPARE(second->currentText(), QStringLiteral("A-現金"));
        QVERIFY(chooseText(first, QStringLiteral("A-現金")));
        QCOMPARE(f.widget<QLabel>(QStringLiteral("MainEdit_Type1Text"))->text(), QStringLiteral("轉換到"));
        QVERIFY(!add->isEnabled());  // an account to itself
        QVERIFY(!change->isEnabled());
        QVERIFY(chooseText(second, QStringLiteral("A-悠遊卡")));
        QVERIFY(add->isEnabled());
        QVERIFY(change->isEnabled());
        click(change);
        QCOMPARE(first->currentText(), QStringLiteral("A-悠遊卡"));
        QCOMPARE(second->currentText(), QStringLiteral("A-現金"));
        // An income account on the first side changes both labels, and swapping is no longer
        // offered, although the form is otherwise complete. Between two A- accounts above, the
        // same button was enabled.
        QVERIFY(chooseText(first, QStringLiteral("I-薪資")));
        QCOMPARE(f.widget<QLabel>(QStringLiteral("MainEdit_Type1Text"))->text(), QStringLiteral("進帳從"));
        QCOMPARE(f.widget<QLabel>(QStringLiteral("MainEdit_Type2Text"))->text(), QStringLiteral("到科目"));
        QVERIFY(!change->isEnabled());
    }

    // The entry form: the line-item list, the remark/photo selector, the photo buttons,
    // the photo well and 說明.
    void entryFormNotesPhotoAndHelp()
    {
        ControllerFixture f;
        MyController& c = startOnSampleWithRecords(f);
        QVERIFY(QTest::qWaitForWindowExposed(c.mainWindow()));
        auto* note1 = f.widget<QLineEdit>(QStringLiteral("MainEdit_Note1"));
        QMenu* notes = f.widget<QToolButton>(QStringLiteral("MainEdit_NoteList"))->menu();
        QVERIFY(notes);
        QAction* dinner = menuItem(notes, QStringLiteral("晚餐"));  // a line item of E-餐飲
        QVERIFY(dinner);
        // trigger() runs the command as if the item had been picked, without opening the menu.
        dinner->trigger();
        QCOMPARE(note1->text(), QStringLiteral("晚餐"));

        auto* pages = f.widget<QStackedWidget>(QStringLiteral("MainEdit_Tab"));
        auto* selector = f.widget<SegmentedControl>(QStringLiteral("MainEdit_SelectTab"));
        clickSegment(selector, 1);
        QCOMPARE(pages->currentIndex(), 1);

        const QString path = f.dir.filePath(QStringLiteral("receipt.png"));
        // The odd size is a marker: finding 60 by 40 in the well shows that this file was loaded
        // and not scaled on the way.
        QImage picture(60, 40, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        QVERIFY(picture.save(path));
        auto* well = f.widget<MyImageView>(QStringLiteral("MainEdit_Photo"));
        auto* newPhoto = f.widget<QPushButton>(QStringLiteral("MainEdit_NewPhoto"));
        // One path is queued for two clicks. The first click takes it; the second finds the queue
        // empty, which the scripted dialogs treat as a cancelled panel.
        f.dialogs.pathAnswers.enqueue(path);
        click(newPhoto);
        QVERIFY(well->hasImage());
        QCOMPARE(well->photo()->image.size(), QSize(60, 40));
        click(newPhoto);  // the panel is cancelled: the photo stays
        QVERIFY(well->hasImage());
        QTest::mouseDClick(well, Qt::LeftButton);
        auto* photoWindow = c.mainWindow()->findChild<QWidget*>(QStringLiteral("Photo"));
        // The photo opens in a window of its own that does not block. It is hidden again so that
        // it does not cover the main window for the steps below.
        QVERIFY(photoWindow && photoWindow->isVisible());
        photoWindow->hide();
        click(f.widget<QPushButton>(QStringLiteral("MainEdit_DeletePhoto")));
        QVERIFY(!well->hasImage());
        clickSegment(selector, 0);
        QCOMPARE(pages->currentIndex(), 0);

        click(f.widget<QToolButton>(QStringLiteral("MainEdit_Help")));
        // The address is recorded by the scripted dialogs, so the test can read it back. value(0)
        // gives an empty address when nothing was recorded, which makes the comparison fail rather
        // than the program.
        QCOMPARE(f.dialogs.openedUrls.value(0).toString(),
                 QStringLiteral("https://www.kelvaro.tw/display.php?file=k07_00"));

        // 編輯清單 opens the note lists of the first account.
        QAction* editLists = menuItem(notes, QStringLiteral("編輯清單"));
        QVERIFY(editLists);
        editLists->trigger();
        QVERIFY(c.setWindow()->isVisible());
        QCOMPARE(c.setWindow()->findChild<QTabWidget*>(QStringLiteral("Set_Tab"))->currentWidget()->objectName(),
                 QStringLiteral("note"));
        QCOMPARE(c.setWindow()->findChild<QComboBox*>(QStringLiteral("SetNote_Account"))->currentText(),
                 QStringLiteral("E-餐飲"));
    }

    // The File and Edit menus: 儲存, 偏好設定, 新增記錄, 搜尋, 復原, 重做.
    void fileAndEditMenus()
    {
        ControllerFixture f;
        MyController& c = startOnSampleWithRecords(f);
        QVERIFY(QTest::qWaitForWindowExposed(c.mainWindow()));
        QMainWindow* window = c.mainWindow();
        const auto action = [window](const char* name) {
            return window->findChild<QAction*>(QString::fromLatin1(name));
        };

        QMenu* editMenu = window->findChild<QMenu*>(QStringLiteral("menuEdit"));
        QVERIFY(editMenu);
        QAction* undo = nullptr;
        QAction* redo = nullptr;
        // The two commands are known by how their text begins, so whatever follows the word does
        // not matter. Both must be found before the enabled states mean anything.
        for (QAction* item : editMenu->actions()) {
            if (item->text().startsWith(QStringLiteral("復原")))
                undo = item;
            if (item->text().startsWith(QStringLiteral("重做")))
                redo = item;
        }
        QVERIFY(undo && redo);
        QVERIFY(!undo->isEnabled());
        QTest::keyClicks(f.widget<QLineEdit>(QStringLiteral("MainEdit_Amount")), QStringLiteral("60"));
        click(f.widget<QPushButton>(QStringLiteral("MainEdit_New")));
        QCOMPARE(c.document().records().size(), 13);
        QVERIFY(undo->isEnabled());
        // Undo takes the count from 13 to 12 and redo brings it back to 13. Ending on the redone
        // state matters, because the save below expects 13 records in the file.
        undo->trigger();
        QCOMPARE(c.document().records().size(), 12);
        QVERIFY(redo->isEnabled());
        redo->trigger();
        QCOMPARE(c.document().records().size(), 13);

        // 儲存 writes on the worker; the file then holds the new record.
        QVERIFY(window->isWindowModified());
        action("actionSave")->trigger();
        // Triggering 儲存 returns before the file is written. Without this wait the next line could
        // read the old file with its 12 records, or one only partly done.
        c.document().waitForSave();
        // Reads the ledger back from the folder instead of asking the document, which holds 13
        // records whether or not the save worked.
        QCOMPARE(c.ledgerFolder().loadLedger(QStringLiteral("Sample"), std::nullopt).ledger.mainData.size(), 13);
        QVERIFY(!c.document().isEdited());
        QVERIFY(!window->isWindowModified());

        // 新增記錄 empties the form and brings it to the front.
        auto* tabs = f.widget<QTabWidget>(QStringLiteral("Main_Tab"));
        clickCell(f.widget<QTableView>(QStringLiteral("TableView_MainDataShow")),
                  c.parts().records->TableViewRowForMainDataIdx(1), MainDataShowModel::Account);
        // Choosing a record fills the form, and the next step leaves the entry tab. Both are
        // needed so that 新增記錄 has something to empty and a tab to come back from.
        QCOMPARE(f.widget<QLineEdit>(QStringLiteral("MainEdit_Amount"))->text(), QStringLiteral("85"));
        clickTab(tabs, QStringLiteral("info"));
        QCOMPARE(tabs->currentWidget()->objectName(), QStringLiteral("info"));
        action("actionNewRecord")->trigger();
        QCOMPARE(tabs->currentWidget()->objectName(), QStringLiteral("edit"));
        QVERIFY(selectedRecords(c).isEmpty());
        QVERIFY(f.widget<QLineEdit>(QStringLiteral("MainEdit_Amount"))->text().isEmpty());

        // 搜尋 puts the keyboard into the search field.
        window->activateWindow();
        // A widget reports hasFocus() only in the active window, so the window has to be active
        // first. Focus is then put in the amount field, so that 搜尋 has to move it.
        QVERIFY(QTest::qWaitForWindowActive(window));
        f.widget<QLineEdit>(QStringLiteral("MainEdit_Amount"))->setFocus();
        action("actionSearch")->trigger();
        QTRY_VERIFY(f.widget<QLineEdit>(QStringLiteral("Main_Search"))->hasFocus());

        // 偏好設定 runs the preferences panel until 完成.
        bool panelShown = false;
        bool closedByDone = false;
        whileModal([&] { action("actionOpenPref")->trigger(); },
                   [&] {
                       panelShown = c.prefWindow()->isVisible();
                       click(f.widget<QPushButton>(QStringLiteral("Pref_Done")));
                       // Read here and not after whileModal, which closes a window that is still
                       // open: afterwards the panel would be hidden even if 完成 did nothing.
                       closedByDone = !c.prefWindow()->isVisible();
                   });
        QVERIFY(panelShown);
        QVERIFY(closedByDone);
    }

    // 結束 and 關閉視窗: both ask about unsaved changes, and both end the run.
    void menuCommandsThatEndTheRun_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("結束") << QStringLiteral("actionQuit");
        QTest::newRow("關閉視窗") << QStringLiteral("actionCloseWindow");
    }

    void menuCommandsThatEndTheRun()
    {
        QFETCH(QString, command);
        ControllerFixture f;
        MyController& c = startOnSampleWithRecords(f);
        QVERIFY(QTest::qWaitForWindowExposed(c.mainWindow()));
        QAction* action = c.mainWindow()->findChild<QAction*>(command);
        QVERIFY(action);
        // The spy is created before the first command, so a signal sent in spite of 取消 would be
        // counted too. The count must be 0 after the refusal and exactly 1 after the second try.
        QSignalSpy terminated(&c, &MyController::terminated);
        // Marks the ledger as changed without touching a record, which is enough to make the
        // command ask.
        c.setDatabaseEdited(true);
        f.dialogs.alertAnswers.enqueue(1);  // 取消
        action->trigger();
        QCOMPARE(f.dialogs.alerts.size(), 1);
        QCOMPARE(lastAlert(f.dialogs), QStringLiteral("要在關閉前儲存帳本所作的更動嗎？"));
        QVERIFY(c.mainWindow()->isVisible());
        QCOMPARE(terminated.size(), 0);
        // Answer 2 ends the run without writing the ledger; the window closes and the signal
        // follows. The ledger's name is still remembered in the settings, as the last check shows.
        f.dialogs.alertAnswers.enqueue(2);  // 不儲存
        action->trigger();
        QVERIFY(!c.mainWindow()->isVisible());
        QCOMPARE(terminated.size(), 1);
        f.settings->sync();
        QCOMPARE(f.settings->value(QStringLiteral("LastDataBase")).toString(), QStringLiteral("Sample"));
    }

    // The toolbar: the date-scope pop-up, the current/future selector, the search field
    // and the action menu.
    void toolbar()
    {
        ControllerFixture f;
        MyController& c = startOnSampleWithRecords(f);
        QVERIFY(QTest::qWaitForWindowExposed(c.mainWindow()));
        auto* scopes = f.widget<QComboBox>(QStringLiteral("Main_DateScope"));
        auto* scopeLabel = f.widget<QLabel>(QStringLiteral("toolbarLabel_DateScope"));
        auto* countLabel = f.widget<QLabel>(QStringLiteral("toolbarLabel_DateScope2"));

        // The range counts both ends: with the clock at 2026/12/18, 30 days are the 12 from 11/19
        // to 11/30 and the 18 from 12/01 to 12/18.
        QVERIFY(chooseText(scopes, QStringLiteral("最近 30 天")));
        QCOMPARE(scopeLabel->text(), QStringLiteral("2026/11/19 - 2026/12/18"));
        QCOMPARE(c.parts().records->MainData_Show().size(), 1);
        QCOMPARE(c.parts().records->edgeTexts().lastLabel, QStringLiteral("前期累計"));
        // This item is a command, not a scope. Choosing it puts the pop-up back on its first
        // entry, restores the label and opens the settings on the date-scope tab.
        QVERIFY(chooseText(scopes, QStringLiteral("編輯日期範圍")));
        QCOMPARE(scopes->currentIndex(), 0);
        QCOMPARE(scopeLabel->text(), QStringLiteral("日期範圍"));
        QVERIFY(c.setWindow()->isVisible());
        QCOMPARE(c.setWindow()->findChild<QTabWidget*>(QStringLiteral("Set_Tab"))->currentWidget()->objectName(),
                 QStringLiteral("datescope"));
        click(f.widget<QPushButton>(QStringLiteral("Set_Done")));
        QVERIFY(!c.setWindow()->isVisible());

        auto* selector = f.widget<SegmentedControl>(QStringLiteral("Main_DateScope2"));
        QCOMPARE(countLabel->text(), QStringLiteral("12 筆"));
        // Segment 1 shows the future records, of which Sample has none, so the count drops from 12
        // to 0. Segment 0 must bring the 12 back, since the search checks below count on them.
        clickSegment(selector, 1);
        QCOMPARE(c.parts().records->edgeTexts().lastNote.value_or(QString()), QStringLiteral("目前顯示在未來記錄"));
        QCOMPARE(countLabel->text(), QStringLiteral("0 筆"));
        clickSegment(selector, 0);
        QCOMPARE(countLabel->text(), QStringLiteral("12 筆"));

        // Every change of the search text searches; emptying it shows the records again.
        auto* search = f.widget<QLineEdit>(QStringLiteral("Main_Search"));
        auto* tabs = f.widget<QTabWidget>(QStringLiteral("Main_Tab"));
        enterText(search, QStringLiteral("早餐"));
        QCOMPARE(tabs->currentWidget()->objectName(), QStringLiteral("search"));
        QCOMPARE(c.parts().records->MainData_Search().size(), 1);
        QCOMPARE(c.parts().records->MainData_Search().at(0).idx, 1);
        QCOMPARE(shownRows(f.widget<QTableView>(QStringLiteral("TableView_MainDataSearch"))), 1);
        // 早餐 has two characters, so two Backspace keys empty the field. These are edits by the
        // user and search at once; the status line then shows the account's 4 records out of 12
        // again.
        QTest::keyClick(search, Qt::Key_Backspace);
        QTest::keyClick(search, Qt::Key_Backspace);
        QVERIFY(c.parts().records->searchString().isEmpty());
        QCOMPARE(f.widget<QLabel>(QStringLiteral("Main_MainDataStateLine"))->text(),
                 QStringLiteral("4 筆記錄，總筆數 12 筆"));
        // A text put into the field, as a recent search is, searches on Return.
        search->setText(QStringLiteral("悠遊卡"));
        // setText() changes the field without counting as typing, so no search has run yet. The
        // same goes for clear() below, which is why each is followed by Return.
        QVERIFY(c.parts().records->searchString().isEmpty());
        QTest::keyClick(search, Qt::Key_Return);
        QCOMPARE(c.parts().records->searchString(), QStringLiteral("悠遊卡"));
        search->clear();
        QTest::keyClick(search, Qt::Key_Return);
        QVERIFY(c.parts().records->searchString().isEmpty());

        QMenu* actions = f.widget<QToolButton>(QStringLiteral("Main_Action"))->menu();
        QVERIFY(actions);
        QAction* settings = menuItem(actions, QStringLiteral("設定…"));
        QVERIFY(settings);
        settings->trigger();
        QVERIFY(c.setWindow()->isVisible());
        click(f.widget<QPushButton>(QStringLiteral("Set_Done")));

        QAction* preferences = menuItem(actions, QStringLiteral("偏好設定…"));
        QVERIFY(preferences);
        bool panelShown = false;
        bool closedByDone = false;
        // Unlike 設定… above, this item opens a panel that blocks, so its checks have to run inside
        // the modal loop.
        whileModal([&] { preferences->trigger(); },
                   [&] {
                       panelShown = c.prefWindow()->isVisible();
                       click(f.widget<QPushButton>(QStringLiteral("Pref_Done")));
                       closedByDone = !c.prefWindow()->isVisible();
                   });
        QVERIFY(panelShown);
        QVERIFY(closedByDone);

        // The ledger items open the other ledger, each way.
        QAction* other = menuItem(actions, QStringLiteral("新帳本"));
        QVERIFY(other);
        other->trigger();
        QCOMPARE(c.document().name(), QStringLiteral("新帳本"));
        // The [*] is Qt's placeholder for the mark of a changed document. windowTitle() returns it
        // as it was set, so it belongs in the expected text.
        QCOMPARE(c.mainWindow()->windowTitle(), QStringLiteral("Kelvaro 凱瓦帳簿 - 新帳本[*]"));
        // Looked up after the switch, so the item comes from the menu as it stands with the other
        // ledger open and not from before.
        QAction* back = menuItem(actions, QStringLiteral("Sample"));
        QVERIFY(back);
        back->trigger();
        QCOMPARE(c.document().name(), QStringLiteral("Sample"));
        QCOMPARE(c.document().records().size(), 12);
    }

    // The record list: a column header sorts, the Delete key deletes the selected record.
    void recordListHeaderAndDeleteKey()
    {
        ControllerFixture f;
        MyController& c = startOnSampleWithRecords(f);
        QVERIFY(QTest::qWaitForWindowExposed(c.mainWindow()));
        auto* list = f.widget<QTableView>(QStringLiteral("TableView_MainDataShow"));
        QHeaderView* header = list->horizontalHeader();
        const auto clickHeader = [header](int section) {
            // sectionViewportPosition allows for horizontal scrolling. The middle of the section
            // is used because a press near its edge would take hold of the resize handle instead
            // of sorting.
            const QPoint at(header->sectionViewportPosition(section) + header->sectionSize(section) / 2,
                            header->height() / 2);
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
        };
        // Payments are negative, so the first, ascending click puts the largest payment, -1280, on
        // top and the second click puts -85 there. The row for the previous period takes no part
        // in the sorting.
        clickHeader(MainDataShowModel::Amount1);
        QCOMPARE(recordAmounts(c), (QList<double>{-1280, -500, -150, -85}));
        QCOMPARE(c.parts().records->MainData_Show().first().kind, RecordRow::Kind::Previous);  // stays on top
        clickHeader(MainDataShowModel::Amount1);
        QCOMPARE(recordAmounts(c), (QList<double>{-85, -150, -500, -1280}));

        // The Delete key belongs to the list, so the window is made active and the list given the
        // focus, as they would be for a user pressing it.
        c.mainWindow()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(c.mainWindow()));
        clickCell(list, c.parts().records->TableViewRowForMainDataIdx(1), MainDataShowModel::Account);
        list->setFocus();
        QCOMPARE(selectedRecords(c), QList<int>{1});
        f.dialogs.alertAnswers.enqueue(0);
        QTest::keyClick(list, Qt::Key_Delete);
        QCOMPARE(f.dialogs.alerts.size(), 1);
        QCOMPARE(lastAlert(f.dialogs), QStringLiteral("確定要刪除這筆記錄嗎？"));
        QCOMPARE(c.document().records().size(), 11);
        // Nothing selected: the key does nothing.
        QVERIFY(selectedRecords(c).isEmpty());
        // No answer is queued for this key. The unchanged alert count shows that with an empty
        // selection the question is not even asked.
        QTest::keyClick(list, Qt::Key_Delete);
        QCOMPARE(f.dialogs.alerts.size(), 1);
        QCOMPARE(c.document().records().size(), 11);
    }

    // The record list's context menu, opened on a row: every item acts on that row.
    void recordContextMenu()
    {
        ControllerFixture f;
        MyController& c = startOnSampleWithRecords(f);
        QVERIFY(QTest::qWaitForWindowExposed(c.mainWindow()));
        auto* list = f.widget<QTableView>(QStringLiteral("TableView_MainDataShow"));
        auto* menu = c.mainWindow()->findChild<QMenu*>(QStringLiteral("recordContextMenu"));
        QVERIFY(menu);
        // A right click on the row of MainData[idx], then the item with this tag.
        const auto pick = [&](int tag, int idx) {
            // The tests name records by their index in the ledger; the click needs the row that
            // record has at this moment, which sorting and moving can change. A failed check in
            // here leaves the lambda only, not the test.
            const int row = c.parts().records->TableViewRowForMainDataIdx(idx);
            QVERIFY(row >= 0);
            const QModelIndex cell = list->model()->index(row, MainDataShowModel::Account);
            list->scrollTo(cell);
            const QPoint at = list->visualRect(cell).center();
            // The event carries the position twice, in viewport coordinates to find the row and in
            // screen coordinates to place the menu. The menu is up when sendEvent returns, so it
            // does not block.
            QContextMenuEvent event(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
            QApplication::sendEvent(list->viewport(), &event);
            QVERIFY(menu->isVisible());
            QAction* item = nullptr;
            for (QAction* action : menu->actions()) {
                // Items are told apart by the tag in their data. A separator has no data, which
                // would read as 0, the tag of 無底色, so separators are ruled out first.
                if (!action->isSeparator() && action->data().toInt() == tag)
                    item = action;
            }
            QVERIFY(item);
            item->trigger();
            // trigger() runs the command but leaves the menu open. It is hidden so that the next
            // pick has to open it afresh on its own row.
            menu->hide();
        };
        // A reference, not a copy: the checks below read it after each pick and must see what that
        // command did to the ledger.
        const QList<Record>& records = c.document().records();

        pick(90, 1);  // 打上星號
        QVERIFY(records.at(1).done.isOn());
        QCOMPARE(
            list->model()->index(c.parts().records->TableViewRowForMainDataIdx(1), 0).data(Qt::CheckStateRole).toInt(),
            int(Qt::Checked));
        pick(91, 1);  // 取消星號
        QVERIFY(!records.at(1).done.isOn());
        pick(92, 7);  // 鎖定
        QVERIFY(records.at(7).lock.isOn());
        QCOMPARE(c.parts().records->MainData_Show().at(c.parts().records->TableViewRowForMainDataIdx(7)).img,
                 RecordRow::Image::Lock);
        pick(93, 7);  // 取消鎖定
        QVERIFY(!records.at(7).lock.isOn());
        // Tags 1 to 6 are the colour numbers themselves, so the tag can be compared with the
        // stored value directly.
        for (int colour = 1; colour <= 6; ++colour) {
            pick(colour, 8);
            QCOMPARE(records.at(8).color, colour);
        }
        pick(0, 8);  // 無底色
        QCOMPARE(records.at(8).color, 0);
        pick(80, 7);  // 複製
        // The copy goes to the end as record 12, so the indexes used further down still mean the
        // same records.
        QCOMPARE(records.size(), 13);
        QCOMPARE(records.last().note1, QStringLiteral("晚餐"));

        // 上移 and 下移 trade places with a record of the same day.
        c.document().changeRecords({6}, [&](Record& r) { r.setDate(records.at(1).date().addSecs(3600)); });
        // Record 6 now lies an hour after record 1 on the same day, so the two are neighbours: -85
        // in row `first` and -500 below it. 下移 on record 1 puts -500 on top.
        const int first = c.parts().records->TableViewRowForMainDataIdx(1);
        QVERIFY(first > 0);
        QCOMPARE(c.parts().records->TableViewRowForMainDataIdx(6), first + 1);
        pick(95, 1);  // 下移
        QCOMPARE(c.parts().records->MainData_Show().at(first).amount1, -500.0);
        // The index is taken from the row, not assumed to be 1 still, since the move may have
        // changed which index the -85 record has. Moving it up restores the first order.
        pick(94, c.parts().records->MainData_Show().at(first + 1).idx);  // 上移
        QCOMPARE(c.parts().records->MainData_Show().at(first).amount1, -85.0);
        QVERIFY(f.dialogs.alerts.isEmpty());

        pick(70, 8);  // 以明細搜尋
        QCOMPARE(f.widget<QLineEdit>(QStringLiteral("Main_Search"))->text(), QStringLiteral("掛號費"));
        QCOMPARE(c.parts().records->searchString(), QStringLiteral("掛號費"));
        pick(71, 8);  // 以備註搜尋
        QCOMPARE(f.widget<QLineEdit>(QStringLiteral("Main_Search"))->text(), QStringLiteral("感冒看診"));
        QCOMPARE(c.parts().records->MainData_Search().size(), 1);

        // 切換科目 shows the record under its other account.
        f.widget<QLineEdit>(QStringLiteral("Main_Search"))->clear();
        // Emptying the field by program does not search, so the search has to be run explicitly.
        // Otherwise the results for 感冒看診 would still be in force.
        searchAsTyped(c);
        // Found by its text, since the steps above have moved and added records. If it is missing,
        // -1 goes to pick, which fails there on the row check.
        const int topUp = [&] {
            for (int idx = 0; idx < records.size(); ++idx) {
                if (records.at(idx).note1 == u"悠遊卡加值")
                    return idx;
            }
            return -1;
        }();
        pick(99, topUp);
        QCOMPARE(chosenAccount(c), QStringLiteral("A-悠遊卡"));
        QCOMPARE(selectedRecords(c), QList<int>{topUp});
    }

    // The accounts list: the State check box and choosing a row.
    void accountsList()
    {
        ControllerFixture f;
        MyController& c = startOnSampleWithRecords(f);
        QVERIFY(QTest::qWaitForWindowExposed(c.mainWindow()));
        auto* list = f.widget<QTableView>(QStringLiteral("TableView_AccountsShow"));
        auto* assets = f.widget<QLabel>(QStringLiteral("MainInfo_A"));
        // The base for the State check: without the bank account the total falls from 129,724 to
        // 3,205, so that account contributes 126,519.
        QCOMPARE(assets->text(), QStringLiteral("129,724"));

        const int bank = c.parts().accounts->TableViewRowForAccountShow(QStringLiteral("A-銀行存款"));
        const QModelIndex state = list->model()->index(bank, 0);
        list->scrollTo(state);
        // The style is asked where it draws the check mark, so the click hits the box whatever the
        // style's margins are. HasCheckIndicator must be set, because the style otherwise reserves
        // no place for a box.
        QStyleOptionViewItem option;
        option.initFrom(list->viewport());
        option.rect = list->visualRect(state);
        option.features = QStyleOptionViewItem::HasCheckIndicator;
        const QRect box = list->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, list);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, box.center());
        QCOMPARE(assets->text(), QStringLiteral("3,205"));
        // Shown rows include type headers, so a row number is no account number; `idx` of the row
        // leads to the account in the ledger. Clicking the box also chooses the row, as the next
        // check shows.
        QVERIFY(!c.document().accounts().at(c.parts().accounts->Accounts_Show().at(bank).idx).state.isOn());
        QCOMPARE(chosenAccount(c), QStringLiteral("A-銀行存款"));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, box.center());
        QCOMPARE(assets->text(), QStringLiteral("129,724"));

        const int food = c.parts().accounts->TableViewRowForAccountShow(QStringLiteral("E-餐飲"));
        clickCell(list, food, 1);
        QCOMPARE(chosenAccount(c), QStringLiteral("E-餐飲"));
        QCOMPARE(c.parts().records->MainData_Show().size(), 2);
        QCOMPARE(f.widget<QComboBox>(QStringLiteral("MainEdit_Type1"))->currentText(), QStringLiteral("E-餐飲"));
        // Row 0 is a header. The click must leave E-餐飲 chosen rather than clear the choice.
        clickCell(list, 0, 1);  // a type header cannot be chosen
        QCOMPARE(chosenAccount(c), QStringLiteral("E-餐飲"));
    }

    // The preferences panel: the folder buttons, 說明, a segmented setting and 完成.
    void preferencesPanel()
    {
        ControllerFixture f;
        MyController& c = f.start();
        c.showMainWindow();
        QVERIFY(QTest::qWaitForWindowExposed(c.mainWindow()));
        QStringList paths;  // the folder field after each button
        bool panelShown = false;
        bool closedByDone = false;
        whileModal([&] { trigger(c, "actionOpenPref"); },
                   [&] {
                       panelShown = c.prefWindow()->isVisible();
                       auto* path = f.widget<QLineEdit>(QStringLiteral("PrefDropbox_Path"));
                       auto* open = f.widget<QPushButton>(QStringLiteral("PrefDropbox_Open"));
                       // Two answers are queued for three clicks on the button: the first click
                       // takes this one, the second finds none and counts as cancelled, and the
                       // third takes the folder queued after the reset. The reset button in
                       // between empties the field, hence the empty third entry in `paths`.
                       f.dialogs.pathAnswers.enqueue(QStringLiteral("/媒體/Dropbox"));
                       click(open);
                       paths.append(path->text());
                       click(open);  // cancelled: the field keeps its folder
                       paths.append(path->text());
                       click(f.widget<QPushButton>(QStringLiteral("PrefDropbox_Recovery")));
                       paths.append(path->text());
                       f.dialogs.pathAnswers.enqueue(QStringLiteral("/媒體/雲端"));
                       click(open);
                       paths.append(path->text());
                       click(f.widget<QPushButton>(QStringLiteral("PrefDropbox_Help")));
                       clickSegment(f.widget<SegmentedControl>(QStringLiteral("Pref_Rowheight")), 1);
                       click(f.widget<QPushButton>(QStringLiteral("Pref_Done")));
                       closedByDone = !c.prefWindow()->isVisible();
                   });
        QVERIFY(panelShown);
        QVERIFY(closedByDone);
        QCOMPARE(paths, (QStringList{QStringLiteral("/媒體/Dropbox"), QStringLiteral("/媒體/Dropbox"), QString(),
                                     QStringLiteral("/媒體/雲端")}));
        QCOMPARE(f.dialogs.openedUrls.value(0).toString(),
                 QStringLiteral("https://www.kelvaro.tw/display.php?file=k07_01_13"));
        // Brings the settings object and its storage into step before the values are read. The row
        // height is checked both as the stored number 1 and as 17 pixels in the record list, so
        // storing it without applying it would fail.
        f.settings->sync();
        QCOMPARE(f.settings->value(QStringLiteral("Pref Dropbox")).toString(), QStringLiteral("/媒體/雲端"));
        QCOMPARE(f.settings->value(QStringLiteral("Pref Rowheight")).toInt(), 1);
        QCOMPARE(f.widget<QTableView>(QStringLiteral("TableView_MainDataShow"))->verticalHeader()->defaultSectionSize(),
                 17);
    }

    // Settings, accounts tab: each item of 新增 adds an account of its type.
    void settingsNewAccountMenu_data()
    {
        // `item` is the menu text and `account` the full name with its type letter. Each row
        // starts with a fresh ledger, so the number at the end is 1 in all four.
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("account");
        QTest::newRow("資產") << QStringLiteral("資產(A)") << QStringLiteral("A-新科目1");
        QTest::newRow("負債") << QStringLiteral("負債(L)") << QStringLiteral("L-新科目1");
        QTest::newRow("收入") << QStringLiteral("收入(I)") << QStringLiteral("I-新科目1");
        QTest::newRow("支出") << QStringLiteral("支出(E)") << QStringLiteral("E-新科目1");
    }

    void settingsNewAccountMenu()
    {
        QFETCH(QString, item);
        QFETCH(QString, account);
        ControllerFixture f;
        MyController& c = startWithSettingsOpen(f);
        QVERIFY(QTest::qWaitForWindowExposed(c.setWindow()));
        QMenu* menu = f.widget<QToolButton>(QStringLiteral("SetAccounts_New"))->menu();
        QVERIFY(menu);
        QAction* action = menuItem(menu, item);
        QVERIFY(action);
        action->trigger();
        QCOMPARE(c.document().accounts().size(), 5);
        // The new account must come up selected, ready to be renamed. In this list a row number is
        // also the account's index in the ledger, unlike the accounts list of the main window with
        // its headers.
        const QModelIndexList selected =
            f.widget<QTableView>(QStringLiteral("TableView_Accounts"))->selectionModel()->selectedRows();
        QCOMPARE(selected.size(), 1);
        QCOMPARE(c.document().accounts().at(selected.first().row()).fullName(), account);
    }

    // Settings, accounts tab: 刪除, 備註 with its 完成, and the panel's own 完成.
    void settingsAccountButtons()
    {
        ControllerFixture f;
        MyController& c = startWithSettingsOpen(f);
        QVERIFY(QTest::qWaitForWindowExposed(c.setWindow()));
        auto* list = f.widget<QTableView>(QStringLiteral("TableView_Accounts"));
        auto* remove = f.widget<QPushButton>(QStringLiteral("SetAccounts_Delete"));

        clickCell(list, 1, 1);  // A-銀行
        // First refused with 1, then confirmed with 0. The record of December 2 is paid from A-銀行,
        // so this also covers deleting an account that is in use.
        f.dialogs.alertAnswers.enqueue(1);
        click(remove);
        QCOMPARE(lastAlert(f.dialogs), QStringLiteral("確定要刪除這個科目嗎？"));
        QCOMPARE(c.document().accounts().size(), 4);
        f.dialogs.alertAnswers.enqueue(0);
        click(remove);
        QCOMPARE(c.document().accounts().size(), 3);
        QCOMPARE(shownRows(list), 3);
        QCOMPARE(c.document().accounts().at(1).fullName(), QStringLiteral("E-餐飲"));

        clickCell(list, 0, 1);  // A-現金
        click(f.widget<QPushButton>(QStringLiteral("SetAccounts_Note")));
        // The button and the text field share one object name; the type given to widget<>()
        // decides which of them is found.
        auto* memo = f.widget<QTextEdit>(QStringLiteral("SetAccounts_Note"));
        QVERIFY(memo->window()->isVisible());
        enterText(memo, QStringLiteral("皮夾裡的錢"));
        // Confirming stores the text in the account and closes the sheet, but not the settings
        // panel, which is still needed below.
        click(f.widget<QPushButton>(QStringLiteral("SetAccounts_Done")));
        QVERIFY(!memo->window()->isVisible());
        QCOMPARE(c.document().accounts().at(0).note1.value_or(QString()), QStringLiteral("皮夾裡的錢"));

        // The main window follows when the panel closes, not before.
        auto* second = f.widget<QComboBox>(QStringLiteral("MainEdit_Type2"));
        // A-銀行 is already gone from the ledger, yet the entry form still offers it while the panel
        // is open. 完成 is what makes the main window rebuild its pop-up.
        QVERIFY(second->findText(QStringLiteral("A-銀行")) >= 0);
        click(f.widget<QPushButton>(QStringLiteral("Set_Done")));
        QVERIFY(!c.setWindow()->isVisible());
        QCOMPARE(second->findText(QStringLiteral("A-銀行")), -1);
        QVERIFY(c.document().isEdited());
    }

    // Settings, date-scope tab: 新增… with 加入 and 取消, 分隔線, 刪除.
    void settingsDateScopeButtons()
    {
        ControllerFixture f;
        MyController& c = startWithSettingsOpen(f);
        QVERIFY(QTest::qWaitForWindowExposed(c.setWindow()));
        clickTab(f.widget<QTabWidget>(QStringLiteral("Set_Tab")), QStringLiteral("datescope"));
        auto* name = f.widget<QLineEdit>(QStringLiteral("SetDate_Name"));
        // The name field lives in a sheet of its own, so its window() is that sheet and not the
        // settings panel.
        QWidget* sheet = name->window();
        auto* newScope = f.widget<QPushButton>(QStringLiteral("SetDate_New"));
        // A live reference: the sizes and entries below are read again after each button without
        // fetching the list anew.
        const QList<DateScope>& scopes = c.document().dateScopes();

        click(newScope);
        QVERIFY(sheet->isVisible());
        QVERIFY(name->text().isEmpty());
        QCOMPARE(f.widget<QDateEdit>(QStringLiteral("SetDate_Date1"))->date(), QDate(2026, 12, 18));
        enterText(name, QStringLiteral("年底"));
        click(f.widget<QPushButton>(QStringLiteral("SetDate_Add")));
        QVERIFY(!sheet->isVisible());
        QCOMPARE(scopes.size(), 4);
        // Both dates start at the clock's day, December 18, and only the name was entered, so the
        // new scope covers that single day.
        QCOMPARE(describe(scopes.last()), QStringLiteral("年底 2026/12/18-2026/12/18"));

        click(newScope);
        QVERIFY(name->text().isEmpty());  // the sheet starts empty again
        // Ticked, the box puts the new scope at the front instead of the end. With the name left
        // empty, a name is made up for it: 新範圍1.
        clickCheckBox(f.widget<QCheckBox>(QStringLiteral("SetDate_Up")));
        click(f.widget<QPushButton>(QStringLiteral("SetDate_Add")));
        QCOMPARE(scopes.size(), 5);
        QCOMPARE(scopes.first().name, QStringLiteral("新範圍1"));

        click(newScope);
        click(f.widget<QPushButton>(QStringLiteral("SetDate_Close")));
        QVERIFY(!sheet->isVisible());
        QCOMPARE(scopes.size(), 5);

        click(f.widget<QPushButton>(QStringLiteral("SetDate_Add3")));
        QCOMPARE(scopes.size(), 6);
        QCOMPARE(scopes.last().kind(), DateScope::Kind::Separator);

        // Row 0 is the 新範圍1 put in front earlier. Removing it must bring 十二月 back to the top,
        // which shows that the selected scope went and not the last one.
        clickCell(f.widget<QTableView>(QStringLiteral("TableView_DateScope")), 0, 0);
        click(f.widget<QPushButton>(QStringLiteral("SetDate_Delete")));
        QCOMPARE(scopes.size(), 5);
        QCOMPARE(scopes.first().name, QStringLiteral("十二月"));
    }

    // Settings, date-scope tab: the 相對範圍 and 產生範圍 pop-ups; their first item is
    // the pop-up's title.
    void settingsDateScopePopups_data()
    {
        // `added` holds what the choice must append, written as describe() puts it. An empty list
        // stands for a title item, which may be chosen but adds nothing.
        QTest::addColumn<QString>("popup");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QStringList>("added");
        QTest::newRow("相對範圍 今天") << QStringLiteral("SetDate_Add2") << QStringLiteral("今天")
                                       << QStringList{QStringLiteral("今天 1")};
        QTest::newRow("相對範圍 最近 7 天") << QStringLiteral("SetDate_Add2") << QStringLiteral("最近 7 天")
                                            << QStringList{QStringLiteral("最近 7 天 7")};
        QTest::newRow("相對範圍 最近 365 天") << QStringLiteral("SetDate_Add2") << QStringLiteral("最近 365 天")
                                              << QStringList{QStringLiteral("最近 365 天 365")};
        QTest::newRow("相對範圍 title") << QStringLiteral("SetDate_Add2") << QStringLiteral("相對範圍")
                                        << QStringList();
        QTest::newRow("產生範圍 本月") << QStringLiteral("SetDate_Add4") << QStringLiteral("本月")
                                       << QStringList{QStringLiteral("2026年12月 2026/12/01-2026/12/31")};
        QTest::newRow("產生範圍 今年") << QStringLiteral("SetDate_Add4") << QStringLiteral("今年")
                                       << QStringList{QStringLiteral("2026年 2026/01/01-2026/12/31")};
        QStringList months;
        // The last day is found by going one month on and one day back, which gets the month
        // lengths right: February runs from 2026/02/01 to 2026/02/28, December to 2026/12/31.
        for (int m = 1; m <= 12; ++m) {
            const QDate from(2026, m, 1);
            months.append(QStringLiteral("2026年%1月 %2-%3")
                              .arg(m)
                              .arg(from.toString(QStringLiteral("yyyy/MM/dd")),
                                   from.addMonths(1).addDays(-1).toString(QStringLiteral("yyyy/MM/dd"))));
        }
        QTest::newRow("產生範圍 今年各月") << QStringLiteral("SetDate_Add4") << QStringLiteral("今年各月") << months;
        QTest::newRow("產生範圍 title") << QStringLiteral("SetDate_Add4") << QStringLiteral("產生範圍")
                                        << QStringList();
    }

    void settingsDateScopePopups()
    {
        QFETCH(QString, popup);
        QFETCH(QString, item);
        QFETCH(QStringList, added);
        ControllerFixture f;
        MyController& c = startWithSettingsOpen(f);
        QVERIFY(QTest::qWaitForWindowExposed(c.setWindow()));
        clickTab(f.widget<QTabWidget>(QStringLiteral("Set_Tab")), QStringLiteral("datescope"));
        auto* combo = f.widget<QComboBox>(popup);
        QVERIFY(chooseText(combo, item));
        QStringList shown;
        // The small ledger brings three scopes, at 0 to 2. Whatever follows was added by the
        // pop-up.
        for (qsizetype i = 3; i < c.document().dateScopes().size(); ++i)
            shown.append(describe(c.document().dateScopes().at(i)));
        QCOMPARE(shown, added);
        QCOMPARE(combo->currentIndex(), 0);  // the pop-up shows its title again
        // Compares what the view shows with what the ledger holds, so a scope added without
        // telling the list is noticed.
        QCOMPARE(shownRows(f.widget<QTableView>(QStringLiteral("TableView_DateScope"))),
                 int(c.document().dateScopes().size()));
        // Closing the panel marks the ledger changed only when a scope was added.
        click(f.widget<QPushButton>(QStringLiteral("Set_Done")));
        QCOMPARE(c.mainWindow()->isWindowModified(), !added.isEmpty());
    }

    // Settings, budget tab: the scope pop-up, 新增, 刪除 and the import pop-up.
    void settingsBudgets()
    {
        ControllerFixture f;
        MyController& c = startWithSettingsOpen(f);
        QVERIFY(QTest::qWaitForWindowExposed(c.setWindow()));
        clickTab(f.widget<QTabWidget>(QStringLiteral("Set_Tab")), QStringLiteral("budget"));
        auto* scope = f.widget<QComboBox>(QStringLiteral("SetBudget_DateScope"));
        auto* import = f.widget<QComboBox>(QStringLiteral("SetBudget_Import"));
        auto* list = f.widget<QTableView>(QStringLiteral("TableView_Budget"));
        auto* status = f.widget<QLabel>(QStringLiteral("Set_StateLine"));
        // The panel starts on the first scope. Its single budget row is the source for the import
        // further down.
        QCOMPARE(scope->currentText(), QStringLiteral("十二月"));
        QCOMPARE(shownRows(list), 1);

        QVERIFY(chooseText(scope, QStringLiteral("今天")));
        QCOMPARE(shownRows(list), 0);
        QCOMPARE(status->text(), QStringLiteral("收入總和: 0  支出總和: 0"));

        // The import pop-up names the scope to copy from; the target is the scope chosen in the
        // other pop-up, here 今天 at index 1. The expense total goes from 0 to 5,000 with the copied
        // entry.
        QVERIFY(chooseText(import, QStringLiteral("十二月")));
        QCOMPARE(import->currentIndex(), 0);
        QCOMPARE(shownRows(list), 1);
        QCOMPARE(budgetAccounts(c, 1), QStringList{QStringLiteral("E-餐飲")});
        QCOMPARE(status->text(), QStringLiteral("收入總和: 0  支出總和: 5,000"));
        QVERIFY(choose(import, 0));  // the title imports nothing
        QCOMPARE(budgetAccounts(c, 1).size(), 1);

        QMenu* accounts = f.widget<QToolButton>(QStringLiteral("SetBudget_New"))->menu();
        QVERIFY(accounts);
        QAction* transport = menuItem(accounts, QStringLiteral("E-交通"));
        QVERIFY(transport);
        transport->trigger();
        QCOMPARE(shownRows(list), 2);
        QCOMPARE(budgetAccounts(c, 1), (QStringList{QStringLiteral("E-餐飲"), QStringLiteral("E-交通")}));
        // An account that has a budget in this scope disappears from the menu, which keeps it from
        // being entered twice.
        QVERIFY(!menuItem(accounts, QStringLiteral("E-交通")));  // offered once

        clickCell(list, 0, 0);
        click(f.widget<QPushButton>(QStringLiteral("SetBudget_Delete")));
        QCOMPARE(shownRows(list), 1);
        QCOMPARE(budgetAccounts(c, 1), QStringList{QStringLiteral("E-交通")});

        // The import made a copy: deleting E-餐飲 from 今天 must not touch the entry in 十二月, which is
        // still there on return.
        QVERIFY(chooseText(scope, QStringLiteral("十二月")));
        QCOMPARE(list->model()->index(0, 0).data().toString(), QStringLiteral("E-餐飲"));
    }

    // Settings, note-list tab: the account pop-up, 新增 and 刪除.
    void settingsNotes()
    {
        ControllerFixture f;
        MyController& c = startWithSettingsOpen(f);
        QVERIFY(QTest::qWaitForWindowExposed(c.setWindow()));
        clickTab(f.widget<QTabWidget>(QStringLiteral("Set_Tab")), QStringLiteral("note"));
        auto* account = f.widget<QComboBox>(QStringLiteral("SetNote_Account"));
        auto* list = f.widget<QTableView>(QStringLiteral("TableView_Note"));

        QVERIFY(chooseText(account, QStringLiteral("E-餐飲")));
        QCOMPARE(shownRows(list), 1);
        QCOMPARE(list->model()->index(0, 0).data().toString(), QStringLiteral("午餐\n公司附近\n不用這行"));
        QVERIFY(chooseText(account, QStringLiteral("A-銀行")));
        QCOMPARE(shownRows(list), 0);

        click(f.widget<QPushButton>(QStringLiteral("SetNote_New")));
        QCOMPARE(shownRows(list), 1);
        // 新增 writes to the ledger at once with a placeholder text, under the account chosen in the
        // pop-up, here index 1.
        QCOMPARE(notesOf(c, 1), QStringList{QStringLiteral("新明細")});

        auto* remove = f.widget<QPushButton>(QStringLiteral("SetNote_Delete"));
        clickCell(list, 0, 0);
        // Answer 1 keeps the note and 0 deletes it. Both the view's row count and the ledger are
        // checked at the end, since either could lag behind the other.
        f.dialogs.alertAnswers.enqueue(1);
        click(remove);
        QCOMPARE(lastAlert(f.dialogs), QStringLiteral("確定要刪除這個明細嗎？"));
        QCOMPARE(shownRows(list), 1);
        f.dialogs.alertAnswers.enqueue(0);
        click(remove);
        QCOMPARE(shownRows(list), 0);
        QVERIFY(notesOf(c, 1).isEmpty());
    }

    // Settings, amount-format tab: each switch changes the ledger and the lists.
    void settingsAmountFormat_data()
    {
        // The switches start at 0, 1, 1 and each row flips one of them: decimals give 1, 1, 1,
        // thousands 0, 0, 1 and red negatives 0, 1, 0. `initialAmount` is how the 1000 of A-現金
        // must then look; red negatives leave a positive amount as it was.
        QTest::addColumn<QString>("box");
        QTest::addColumn<QList<qlonglong>>("switched");
        QTest::addColumn<QString>("initialAmount");
        QTest::newRow("two decimals") << QStringLiteral("SetAmount_Format1") << QList<qlonglong>{1, 1, 1}
                                      << QStringLiteral("1,000.00");
        QTest::newRow("thousands") << QStringLiteral("SetAmount_Format2") << QList<qlonglong>{0, 0, 1}
                                   << QStringLiteral("1000");
        QTest::newRow("red negatives") << QStringLiteral("SetAmount_Format3") << QList<qlonglong>{0, 1, 0}
                                       << QStringLiteral("1,000");
    }

    void settingsAmountFormat()
    {
        QFETCH(QString, box);
        QFETCH(QList<qlonglong>, switched);
        QFETCH(QString, initialAmount);
        ControllerFixture f;
        MyController& c = startWithSettingsOpen(f);
        QVERIFY(QTest::qWaitForWindowExposed(c.setWindow()));
        clickTab(f.widget<QTabWidget>(QStringLiteral("Set_Tab")), QStringLiteral("amount"));
        // Pins the starting state. The click toggles, so the expected values in the data rows only
        // hold from here.
        QCOMPARE(switches(c), (QList<qlonglong>{0, 1, 1}));
        clickCheckBox(f.widget<QCheckBox>(box));
        QCOMPARE(switches(c), switched);
        // The list must already use the new format while the panel is open, without waiting for
        // 完成.
        QCOMPARE(f.widget<QTableView>(QStringLiteral("TableView_Accounts"))->model()->index(0, 2).data().toString(),
                 initialAmount);
        click(f.widget<QPushButton>(QStringLiteral("Set_Done")));
        // After 完成 the controller's own format must agree with the switches stored in the ledger;
        // its three values are listed in the same order so that they can be compared as one.
        const AmountFormat& format = c.amountFormat();
        QCOMPARE((QList<qlonglong>{format.decimals(), format.thousands(), format.redNegatives()}), switched);
    }
};

// Supplies main() with a QApplication, which widgets need. The .moc file has to be included below
// because the class with Q_OBJECT is declared in a source file and not in a header.
QTEST_MAIN(TestControls)
#include "tst_controls.moc"
