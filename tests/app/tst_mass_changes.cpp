// Installments, the multi-record edit and the delete by date, driven through the window's
// own controls; each is one step of the undo history.
#include "app/MyController.h"
#include "ledger/backups.h"
#include "ledger/ledger_codec.h"
#include "records/DeleteByDateController.h"
#include "records/InstallmentsController.h"
#include "support/controller_fixture.h"
#include "ui/SegmentedControl.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QUndoStack>
#include <QWindow>

#include <functional>

namespace {

// Builds a time in a fixed zone, so the instant does not depend on the machine's zone. The hour
// defaults to noon, far enough from midnight that a shift of a few hours does not change the day.
QDateTime taipei(int y, int m, int d, int h = 12)
{
    return QDateTime(QDate(y, m, d), QTime(h, 0), QTimeZone("Asia/Taipei"));
}

// Encodes the ledger in memory with the codec that writes files. Comparing two results covers
// whatever the codec writes, including fields a test does not name, which makes it the measure for
// "nothing changed" and for exact undo and redo.
QByteArray fileBytes(const MyController& c)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    LedgerCodec::writeLedger(&buffer, c.document().ledger());
    return buffer.data();
}

// The balance of every asset and liability the accounts list shows.
QHash<QString, double> balances(const MyController& c)
{
    QHash<QString, double> out;
    for (const AccountsRow& row : c.parts().accounts->Accounts_Show()) {
        // Header rows carry no account, and income and expense rows are left out, since the
        // deletion test compares balances that have to survive folding records into initial
        // amounts.
        if (row.isAccount() && (row.type == u"A-" || row.type == u"L-"))
            out.insert(row.account, row.amount);
    }
    return out;
}

// Runs `inside` once the modal window `open` starts is up; a window still open after it
// is closed, so that a failed check cannot leave the run waiting.
void whileModal(const std::function<void()>& open, const std::function<void()>& inside)
{
    // The timer is tied to this object. If open() returns without starting an event loop, the
    // object is destroyed on return and the callback is dropped, instead of firing later in some
    // other window.
    QObject pending;
    QTimer::singleShot(0, &pending, [inside] {
        inside();
        // A failed QVERIFY inside the callback returns from the callback alone, so this line is
        // still reached and ends the modal loop. When the callback has already closed the window,
        // no dialog is found and nothing is rejected.
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            dialog->reject();
    });
    // Blocks until the modal window closes; the timer set above fires from within that window's
    // own event loop, so it has to be set first.
    open();
}

// Finds a descendant by type and object name and aborts the run when there is none, so callers may
// use the result without a null check. QVERIFY would not do here, because it leaves with a plain
// return and this function has to give a value back.
template <typename T>
T* child(QWidget* window, const QString& name)
{
    T* found = window->findChild<T*>(name);
    if (!found)
        qFatal("no %s", qPrintable(name));
    return found;
}

// Sends a real press and release to the middle of the widget, so a disabled button does not react
// as it would to a direct call of its handler.
void click(QWidget* widget)
{
    QTest::mouseClick(widget, Qt::LeftButton);
}

// Fills the entry form and selects records for the tests. It keeps a reference to the fixture, so
// it must not outlive it, and the fixture's controller has to be started before either method is
// called.
struct Form {
    ControllerFixture& f;

    void fill(const QString& account1, const QString& account2, const QString& amount, const QString& note1,
              const QString& note2, const QDateTime& date)
    {
        // On a box that cannot be edited, setCurrentText changes nothing when no entry matches, so
        // the account has to be one the box offers. The second box offers assets and liabilities
        // alone.
        f.widget<QComboBox>(QStringLiteral("MainEdit_Type1"))->setCurrentText(account1);
        f.widget<QComboBox>(QStringLiteral("MainEdit_Type2"))->setCurrentText(account2);
        f.widget<QLineEdit>(QStringLiteral("MainEdit_Amount"))->setText(amount);
        f.widget<QLineEdit>(QStringLiteral("MainEdit_Note1"))->setText(note1);
        f.widget<QTextEdit>(QStringLiteral("MainEdit_Note2"))->setPlainText(note2);
        f.widget<QDateTimeEdit>(QStringLiteral("MainEdit_Date"))->setDateTime(date);
        // Setting the boxes from code does not send the signal of a user's choice, so the form is
        // told about the new accounts by hand.
        f.controller->parts().form->chooseType();
    }
    // Takes indices into the document's record list, which differ from table rows, and replaces
    // the current selection with them.
    void selectRecords(const QList<int>& indices)
    {
        auto* list = f.widget<QTableView>(QStringLiteral("TableView_MainDataShow"));
        list->clearSelection();
        for (const int idx : indices) {
            const int row = f.controller->parts().records->TableViewRowForMainDataIdx(idx);
            // A record outside the shown account or date scope has no row and gives -1. The
            // failure returns from this method alone, so the calling test still runs on, though it
            // is marked as failed.
            QVERIFY2(row >= 0, qPrintable(QString::number(idx)));
            // Select adds to the selection where the usual click would replace it, so the rows
            // gather over the loop; this is why the old selection is cleared first.
            list->selectionModel()->select(list->model()->index(row, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }
};

}  // namespace

// The tests share no state: a fresh fixture starts on the sample ledger of 12 records in each of
// them, so records added by a test begin at index 12. Several assertions also rely on the
// fixture's day being 18 December 2026.
class TestMassChanges final : public QObject {
    Q_OBJECT

private slots:
    // Follows one series through the sheet: dates, notes, the payment number, the list shown
    // afterwards, undo and redo. It then covers a count out of range and the cancel button.
    void installments()
    {
        ControllerFixture f;
        MyController& c = f.startOnSample();
        Form form{f};
        // The record list shows the bank; the series is paid by card, from a month whose
        // first day the scope "最近 30 天" leaves out.
        c.parts().accounts->selectAccountRow(
            c.parts().accounts->TableViewRowForAccountShow(QStringLiteral("A-銀行存款")));
        auto* scopes = f.widget<QComboBox>(QStringLiteral("Main_DateScope"));
        scopes->setCurrentIndex(scopes->findText(QStringLiteral("最近 30 天")));
        chooseScope(c);
        form.fill(QStringLiteral("E-居家"), QStringLiteral("L-信用卡"), QStringLiteral("3,000"), QStringLiteral("家具"),
                  QStringLiteral("沙發"), taipei(2026, 10, 31, 15));
        f.widget<QLineEdit>(QStringLiteral("MainEdit_PayNum"))->setText(QStringLiteral("CD12345678"));
        auto* box = f.widget<QCheckBox>(QStringLiteral("MainEdit_Installments"));
        box->setChecked(true);
        auto* add = f.widget<QPushButton>(QStringLiteral("MainEdit_New"));
        QCOMPARE(add->text(), QStringLiteral("分期"));
        // Taken after the form is filled but before the sheet opens, so the undo below is measured
        // against the ledger as it was just before the series.
        const QByteArray before = fileBytes(c);

        press(c, "MainEdit_New");
        QDialog* sheet = c.parts().form->installments()->installmentsWindow();
        QVERIFY(sheet->isVisible());
        QCOMPARE(sheet->windowModality(), Qt::WindowModal);
        // Three records, one month apart. Set4 is ticked as well, and the first date then moves
        // from Saturday the 31st to Monday 2 November.
        child<QLineEdit>(sheet, QStringLiteral("Installments_Set2"))->setText(QStringLiteral("3"));
        child<QLineEdit>(sheet, QStringLiteral("Installments_Set3"))->setText(QStringLiteral("1"));
        child<QComboBox>(sheet, QStringLiteral("Installments_Set1"))->setCurrentIndex(1);  // months
        child<QCheckBox>(sheet, QStringLiteral("Installments_Set4"))->setChecked(true);
        click(child<QPushButton>(sheet, QStringLiteral("Installments_New")));
        QVERIFY(!sheet->isVisible());

        // This has to stay a view of the document's own list: the sizes checked further down, 15
        // and later 16, are read through the same reference after more records were added.
        const QList<Record>& records = c.document().records();
        QCOMPARE(records.size(), 15);
        QStringList made;
        for (qsizetype i = 12; i < 15; ++i) {
            // The time is read in local time, so the expected 15:00 holds when the local zone has
            // the same offset as Taipei. The payment number is added to the text if there is one;
            // just the first record of the series keeps it.
            made.append(records.at(i).date().toLocalTime().toString(QStringLiteral("MM-dd HH:mm "))
                        + records.at(i).note2
                        + (records.at(i).payNum ? QStringLiteral(" ") + *records.at(i).payNum : QString()));
            QCOMPARE(records.at(i).amount, 3000.0);
        }
        // 31 October is a Saturday: Monday 2 November. Then 1 December (for 31 November),
        // and the series goes on from there.
        QCOMPARE(made,
                 (QStringList{QStringLiteral("11-02 15:00 沙發 (1/3) CD12345678"),
                              QStringLiteral("12-01 00:00 沙發 (2/3)"), QStringLiteral("01-01 00:00 沙發 (3/3)")}));
        QVERIFY(!box->isChecked());
        QCOMPARE(add->text(), QStringLiteral("新增"));
        QVERIFY(c.document().isEdited());
        // As after an add: the scope widens to every date and the card's list is shown.
        QCOMPARE(scopes->currentIndex(), 0);
        QCOMPARE(c.parts().accounts->accountshowSelectedRow()->account, QStringLiteral("L-信用卡"));
        // Row 0 is the carried-forward row, so a record's own row is above 0. Finding index 12
        // here shows that the list switched from the bank to the card and that the old scope no
        // longer hides the record.
        QVERIFY(c.parts().records->TableViewRowForMainDataIdx(12) > 0);
        QCOMPARE(f.widget<QLineEdit>(QStringLiteral("MainEdit_Note1"))->text(), QStringLiteral("家具"));

        QCOMPARE(c.undoStack()->undoText(), QStringLiteral("分期"));
        const QByteArray after = fileBytes(c);
        c.undoStack()->undo();
        // Undo has to restore the file content byte for byte, not just remove three records, and
        // redo has to produce the same series again.
        QCOMPARE(fileBytes(c), before);
        QCOMPARE(c.parts().records->TableViewRowForMainDataIdx(12), -1);
        c.undoStack()->redo();
        QCOMPARE(fileBytes(c), after);

        // A count out of range shows 1 and makes one record; 取消 changes nothing.
        box->setChecked(true);
        press(c, "MainEdit_New");
        child<QLineEdit>(sheet, QStringLiteral("Installments_Set2"))->setText(QStringLiteral("150"));
        c.parts().form->installments()->Installments_New();
        QCOMPARE(child<QLineEdit>(sheet, QStringLiteral("Installments_Set2"))->text(), QStringLiteral("1"));
        QCOMPARE(records.size(), 16);
        box->setChecked(true);
        press(c, "MainEdit_New");
        click(child<QPushButton>(sheet, QStringLiteral("Installments_Cancel")));
        QVERIFY(!sheet->isVisible());
        QCOMPARE(records.size(), 16);
        // Cancelling leaves the box ticked, so the button keeps its installments label, unlike
        // after a series was added.
        QCOMPARE(add->text(), QStringLiteral("分期"));
    }

    // 平均分攤金額: the amount shared over the series, the remainder on the first record;
    // the panel shows the shares before anything is added.
    void installmentsThatShareTheAmount()
    {
        ControllerFixture f;
        MyController& c = f.startOnSample();
        Form form{f};
        form.fill(QStringLiteral("E-居家"), QStringLiteral("L-信用卡"), QStringLiteral("1,000"), QStringLiteral("家電"),
                  QStringLiteral("冰箱"), taipei(2026, 11, 2, 15));
        f.widget<QCheckBox>(QStringLiteral("MainEdit_Installments"))->setChecked(true);
        press(c, "MainEdit_New");
        QDialog* sheet = c.parts().form->installments()->installmentsWindow();
        QVERIFY(sheet->isVisible());
        auto* full = child<QRadioButton>(sheet, QStringLiteral("Installments_FullAmount"));
        auto* split = child<QRadioButton>(sheet, QStringLiteral("Installments_SplitAmount"));
        auto* shares = child<QLabel>(sheet, QStringLiteral("Installments_Shares"));
        QVERIFY(full->isChecked());  // the whole amount on every record stays the rule at first
        auto* count = child<QLineEdit>(sheet, QStringLiteral("Installments_Set2"));
        // The field already holds a count; selecting it all makes the typed digit replace that
        // text instead of being added to it.
        count->selectAll();
        QTest::keyClicks(count, QStringLiteral("3"));
        // With the full amount chosen, the count has no effect on the figure: three records of
        // 1,000 each.
        QCOMPARE(shares->text(), QStringLiteral("每筆 1,000。"));
        click(split);
        QVERIFY(split->isChecked() && !full->isChecked());
        QCOMPARE(shares->text(), QStringLiteral("第一筆 334，其餘每筆 333。"));
        // Keys are used here so that the label is seen to follow the typing. The field is empty
        // for a moment between the two keys, and the label has to be right again once the 4 is in.
        QTest::keyClick(count, Qt::Key_Backspace);
        QTest::keyClicks(count, QStringLiteral("4"));
        QCOMPARE(shares->text(), QStringLiteral("每筆 250。"));
        QTest::keyClick(count, Qt::Key_Backspace);
        QTest::keyClicks(count, QStringLiteral("3"));
        click(child<QPushButton>(sheet, QStringLiteral("Installments_New")));
        QVERIFY(!sheet->isVisible());

        const QList<Record>& records = c.document().records();
        QCOMPARE(records.size(), 15);
        QList<double> amounts;
        for (qsizetype i = 12; i < 15; ++i)
            amounts.append(records.at(i).amount);
        // The stored amounts have to match the shares announced by the panel, in the same order,
        // with the larger one first.
        QCOMPARE(amounts, (QList<double>{334, 333, 333}));
        QCOMPARE(records.at(12).note2, QStringLiteral("冰箱 (1/3)"));
        // One step of the history takes the whole series back.
        c.undoStack()->undo();
        QCOMPARE(records.size(), 12);
    }

    // The form is checked before the sheet opens. An amount that is not a number gives the same
    // kind of message as a plain add, and the user never gets as far as the series settings.
    void aFormThatCannotAddOpensNoSheet()
    {
        ControllerFixture f;
        MyController& c = f.startOnSample();
        Form form{f};
        form.fill(QStringLiteral("E-餐飲"), QStringLiteral("A-現金"), QStringLiteral("十元"), QString(), QString(),
                  taipei(2026, 12, 1));
        f.widget<QCheckBox>(QStringLiteral("MainEdit_Installments"))->setChecked(true);
        press(c, "MainEdit_New");
        QCOMPARE(f.dialogs.alerts.last().message, QStringLiteral("金額「十元」無法辨識。"));
        // The sheet's controller may not exist yet when no sheet has been opened, so a null
        // pointer passes as well as a hidden window.
        QVERIFY(!c.parts().form->installments() || !c.parts().form->installments()->installmentsWindow()->isVisible());
    }

    // Goes through two refused edits and one accepted one on the same selection. A refusal must
    // leave the window open, the ledger unchanged and the history empty; the accepted edit skips
    // the locked record.
    void multiRecordEdit()
    {
        ControllerFixture f;
        MyController& c = f.startOnSample();
        Form form{f};
        // Three cash records, the middle one locked.
        c.document().setLock({6}, true);
        form.selectRecords({1, 6, 7});
        const QByteArray before = fileBytes(c);
        auto* editButton = f.widget<QPushButton>(QStringLiteral("MainEdit_Edit"));
        QCOMPARE(editButton->text(), QStringLiteral("多筆編輯"));

        // Runs one visit to the edit window. The answer is queued first because the question about
        // locked records comes before the window, and the click returns when the window has
        // closed. A window the callback leaves open is rejected by whileModal, which counts as
        // cancelling.
        const auto inWindow = [&](const std::function<void(QDialog*)>& inside) {
            f.dialogs.alertAnswers.enqueue(0);  // 繼續 past the locked records
            whileModal([&] { click(editButton); },
                       [&] {
                           auto* window = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                           QVERIFY(window);
                           QCOMPARE(window->objectName(), QStringLiteral("MultEdit"));
                           QCOMPARE(window->windowTitle(), QStringLiteral("編輯多筆記錄"));
                           inside(window);
                       });
        };

        // An empty amount ticked is refused, and the window stays open.
        inWindow([&](QDialog* window) {
            child<QCheckBox>(window, QStringLiteral("Chk_Amount"))->setChecked(true);
            click(child<QPushButton>(window, QStringLiteral("Edit_Start")));
            QCOMPARE(f.dialogs.alerts.last().message, QStringLiteral("沒有輸入金額。"));
            QVERIFY(window->isVisible());
        });
        QCOMPARE(fileBytes(c), before);

        // Paying cash into cash: every unlocked record would, so nothing changes.
        inWindow([&](QDialog* window) {
            auto* first = child<QComboBox>(window, QStringLiteral("Edit_Type1"));
            first->setCurrentIndex(first->findText(QStringLiteral("A-現金")));
            child<QCheckBox>(window, QStringLiteral("Chk_Type1"))->setChecked(true);
            click(child<QPushButton>(window, QStringLiteral("Edit_Start")));
            QCOMPARE(f.dialogs.alerts.last().message, QStringLiteral("本次編輯會導致部分記錄的科目重複！"));
            QVERIFY(window->isVisible());
        });
        QCOMPARE(fileBytes(c), before);
        // Neither the two refused edits nor the lock set straight on the document may leave a step
        // in the history.
        QVERIFY(!c.undoStack()->canUndo());

        // The amount only, 120: the unlocked records change, nothing else does.
        form.selectRecords({1, 6, 7});
        inWindow([&](QDialog* window) {
            // The box was ticked in the first visit, so this shows that the window does not carry
            // choices over from one visit to the next.
            QVERIFY(!child<QCheckBox>(window, QStringLiteral("Chk_Amount"))->isChecked());  // a fresh form
            child<QCheckBox>(window, QStringLiteral("Chk_Amount"))->setChecked(true);
            QTest::keyClicks(child<QLineEdit>(window, QStringLiteral("Edit_Amount")), QStringLiteral("120"));
            click(child<QPushButton>(window, QStringLiteral("Edit_Start")));
            QVERIFY(!window->isVisible());
        });
        const QList<Record>& records = c.document().records();
        QCOMPARE(records.at(1).amount, 120.0);
        QCOMPARE(records.at(7).amount, 120.0);
        // Record 6 is the locked one: it was selected with the others but keeps its 500.
        QCOMPARE(records.at(6).amount, 500.0);
        QCOMPARE(records.at(1).note1, QStringLiteral("早餐"));
        QVERIFY(c.parts().records->selectedRecords().isEmpty());
        QVERIFY(c.document().isEdited());
        // The list shows the amount from the side of the selected account. Cash paid the
        // breakfast, so an amount of 120 in the record appears as -120.
        QCOMPARE(c.parts().records->MainData_Show().at(c.parts().records->TableViewRowForMainDataIdx(1)).amount1,
                 -120.0);
        QCOMPARE(c.undoStack()->undoText(), QStringLiteral("多筆編輯"));
        const QByteArray after = fileBytes(c);
        c.undoStack()->undo();
        QCOMPARE(fileBytes(c), before);
        c.undoStack()->redo();
        QCOMPARE(fileBytes(c), after);
    }

    // Ctrl+Z and Ctrl+Shift+Z after a multi-record edit take back the amounts only: a star,
    // a colour and a lock set since stay. A lock holds the step back until it is lifted.
    void undoKeepsLaterMarksAndStopsAtLocks()
    {
        ControllerFixture f;
        MyController& c = f.startOnSample();
        Form form{f};
        c.showMainWindow();
        // Shortcuts reach the window that is active, so the keys below would be lost if the window
        // were not active yet.
        QVERIFY(QTest::qWaitForWindowActive(c.mainWindow()));
        auto* list = f.widget<QTableView>(QStringLiteral("TableView_MainDataShow"));
        // The row is looked up anew at each use, since an edit, an undo or a mark may rebuild the
        // list and leave an older row number wrong.
        const auto row = [&](int idx) { return c.parts().records->TableViewRowForMainDataIdx(idx); };
        const auto undo = [&] { QTest::keyClick(list, Qt::Key_Z, Qt::ControlModifier); };
        const auto redo = [&] { QTest::keyClick(list, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier); };
        const QList<Record>& records = c.document().records();

        form.selectRecords({1, 7});
        whileModal([&] { press(c, "MainEdit_Edit"); },
                   [&] {
                       QWidget* window = QApplication::activeModalWidget();
                       child<QCheckBox>(window, QStringLiteral("Chk_Amount"))->setChecked(true);
                       QTest::keyClicks(child<QLineEdit>(window, QStringLiteral("Edit_Amount")), QStringLiteral("120"));
                       click(child<QPushButton>(window, QStringLiteral("Edit_Start")));
                   });
        QCOMPARE(records.at(1).amount, 120.0);
        // The number is the menu command to choose: 90 sets the star, a small number picks a
        // colour, and 92 and 93 below lock and unlock.
        chooseFromRecordMenu(c, row(1), 90);  // 打上星號
        chooseFromRecordMenu(c, row(7), 3);  // the third colour
        // The offscreen platform leaves the closed window active, as no window manager does.
        c.mainWindow()->windowHandle()->requestActivate();
        QTRY_COMPARE(QApplication::activeWindow(), c.mainWindow());
        list->setFocus();

        undo();
        // The first undo after the marks already takes back the amounts, to 85 and 1,280. So the
        // star and the colour added no steps of their own to the history.
        QCOMPARE(records.at(1).amount, 85.0);
        QCOMPARE(records.at(7).amount, 1280.0);
        QVERIFY(records.at(1).done.isOn());
        QCOMPARE(records.at(7).color, 3);
        redo();
        QCOMPARE(records.at(1).amount, 120.0);
        QCOMPARE(records.at(7).amount, 120.0);
        QVERIFY(records.at(1).done.isOn());
        QCOMPARE(records.at(7).color, 3);

        // Locked since: Ctrl+Z says which record and changes nothing.
        chooseFromRecordMenu(c, row(7), 92);  // 鎖定
        list->setFocus();
        // Taken after the lock, so the comparison shows that the refused undo touches neither
        // record 7 nor the unlocked record 1: the step is held back as a whole.
        const QByteArray locked = fileBytes(c);
        const qsizetype alerts = f.dialogs.alerts.size();
        undo();
        QCOMPARE(fileBytes(c), locked);
        QCOMPARE(f.dialogs.alerts.size(), alerts + 1);
        QCOMPARE(f.dialogs.alerts.last().message, QStringLiteral("無法復原「多筆編輯」：記錄已鎖定。"));
        // The record is named by its present values: the amount is the edited 120, not the 1,280
        // that the undo would restore.
        QCOMPARE(f.dialogs.alerts.last().informativeText,
                 QStringLiteral("「2026/11/15 餐飲 120 晚餐」在這個步驟之後鎖定了，復原不會修改或刪除鎖定的記錄，"
                                "所以什麼都沒有改變。解除鎖定後再復原一次即可。"));
        // A refused step stays where it was, still next to be undone and not moved to the redo
        // side. That is what lets the same keys succeed after unlocking.
        QCOMPARE(c.undoStack()->undoText(), QStringLiteral("多筆編輯"));
        QVERIFY(!c.undoStack()->canRedo());

        // Unlocked, the same Ctrl+Z goes, and the star and colour are still there.
        chooseFromRecordMenu(c, row(7), 93);  // 取消鎖定
        list->setFocus();
        undo();
        QCOMPARE(records.at(1).amount, 85.0);
        QCOMPARE(records.at(7).amount, 1280.0);
        QVERIFY(records.at(1).done.isOn());
        QCOMPARE(records.at(7).color, 3);
        QVERIFY(!records.at(7).lock.isOn());
        // The count is still one higher than before the lock, so the successful undo raised no
        // message.
        QCOMPARE(f.dialogs.alerts.size(), alerts + 1);
    }

    // Undoing a series of installments never takes out one of its records locked since.
    void installmentsUndoStopsAtALockedRecord()
    {
        ControllerFixture f;
        MyController& c = f.startOnSample();
        Form form{f};
        c.showMainWindow();
        QVERIFY(QTest::qWaitForWindowActive(c.mainWindow()));
        form.fill(QStringLiteral("E-居家"), QStringLiteral("L-信用卡"), QStringLiteral("3,000"), QStringLiteral("家具"),
                  QStringLiteral("沙發"), taipei(2026, 9, 1, 15));
        f.widget<QCheckBox>(QStringLiteral("MainEdit_Installments"))->setChecked(true);
        press(c, "MainEdit_New");
        QDialog* sheet = c.parts().form->installments()->installmentsWindow();
        // The other settings keep their first values, which step by a month: a start on 1
        // September puts the second record, index 13, on 1 October, the date named in the message
        // below.
        child<QLineEdit>(sheet, QStringLiteral("Installments_Set2"))->setText(QStringLiteral("3"));
        click(child<QPushButton>(sheet, QStringLiteral("Installments_New")));
        const QList<Record>& records = c.document().records();
        QCOMPARE(records.size(), 15);

        chooseFromRecordMenu(c, c.parts().records->TableViewRowForMainDataIdx(13), 92);  // 鎖定 the second
        auto* list = f.widget<QTableView>(QStringLiteral("TableView_MainDataShow"));
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Z, Qt::ControlModifier);
        // All 15 records remain. Removing the two unlocked ones would have left a broken series
        // and a step that is neither done nor undone.
        QCOMPARE(records.size(), 15);
        QVERIFY(records.at(13).lock.isOn());
        QCOMPARE(f.dialogs.alerts.last().message, QStringLiteral("無法復原「分期」：記錄已鎖定。"));
        QVERIFY(f.dialogs.alerts.last().informativeText.startsWith(QStringLiteral("「2026/10/01 居家 3,000 家具」")));

        chooseFromRecordMenu(c, c.parts().records->TableViewRowForMainDataIdx(13), 93);  // 取消鎖定
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Z, Qt::ControlModifier);
        // With the lock lifted the same step takes out the three records at once: 15 - 3 = 12.
        QCOMPARE(records.size(), 12);
    }

    // A record whose two accounts would become one is left alone, and the user is told.
    void recordsPayingThemselvesAreSkipped()
    {
        ControllerFixture f;
        MyController& c = f.startOnSample();
        Form form{f};
        form.selectRecords({1, 6});  // breakfast from cash, the top-up of the card from cash
        whileModal([&] { press(c, "MainEdit_Edit"); },
                   [&] {
                       QWidget* window = QApplication::activeModalWidget();
                       auto* second = child<QComboBox>(window, QStringLiteral("Edit_Type2"));
                       second->setCurrentIndex(second->findText(QStringLiteral("A-悠遊卡")));
                       child<QCheckBox>(window, QStringLiteral("Chk_Type2"))->setChecked(true);
                       click(child<QPushButton>(window, QStringLiteral("Edit_Start")));
                   });
        QCOMPARE(f.dialogs.alerts.last().message, QStringLiteral("已略過 1 筆記錄。"));
        QCOMPARE(c.document().records().at(1).account2, QStringLiteral("A-悠遊卡"));
        QCOMPARE(c.document().records().at(6).account2, QStringLiteral("A-現金"));
        // Skipping a record does not stop the rest from being one step of the history.
        QCOMPARE(c.undoStack()->undoText(), QStringLiteral("多筆編輯"));
    }

    void theCancelButtonChangesNothing()
    {
        ControllerFixture f;
        MyController& c = f.startOnSample();
        Form form{f};
        form.selectRecords({1, 7});
        whileModal([&] { press(c, "MainEdit_Edit"); },
                   [&] {
                       QWidget* window = QApplication::activeModalWidget();
                       child<QCheckBox>(window, QStringLiteral("Chk_Amount"))->setChecked(true);
                       child<QLineEdit>(window, QStringLiteral("Edit_Amount"))->setText(QStringLiteral("1"));
                       // The same account in both pop-ups greys the confirm button.
                       auto* first = child<QComboBox>(window, QStringLiteral("Edit_Type1"));
                       first->setCurrentIndex(first->findText(QStringLiteral("A-現金")));
                       auto* second = child<QComboBox>(window, QStringLiteral("Edit_Type2"));
                       second->setCurrentIndex(second->findText(QStringLiteral("A-現金")));
                       // Setting the index from code does not send activated, the signal of a
                       // user's choice, so it is sent by hand to make the window check the two
                       // accounts against each other.
                       emit first->activated(first->currentIndex());
                       QVERIFY(!child<QPushButton>(window, QStringLiteral("Edit_Start"))->isEnabled());
                       click(child<QPushButton>(window, QStringLiteral("Edit_Cancel")));
                   });
        QVERIFY(!c.document().isEdited());
        // The ticked amount box and the typed 1 are dropped with the window: record 1 keeps its
        // 85.
        QCOMPARE(c.document().records().at(1).amount, 85.0);
    }

    // Opens the panel and walks through its five choices, checking the texts, the width of the
    // second label and whether the second date is shown. Nothing is deleted.
    void theDeletePanel()
    {
        ControllerFixture f;
        MyController& c = f.startOnSample();
        QAction* command = c.mainWindow()->findChild<QAction*>(QStringLiteral("actionDeleteByDate"));
        QVERIFY(command && command->isEnabled());
        command->trigger();
        QDialog* panel = c.parts().deleteByDate->delWindow();
        QVERIFY(panel->isVisible());
        QCOMPARE(panel->windowModality(), Qt::WindowModal);
        auto* choose = child<SegmentedControl>(panel, QStringLiteral("Del_Choose"));
        auto* state1 = child<QLabel>(panel, QStringLiteral("Del_State1"));
        auto* state2 = child<QLabel>(panel, QStringLiteral("Del_State2"));
        auto* date1 = child<QDateEdit>(panel, QStringLiteral("Del_Date1"));
        auto* date2 = child<QDateEdit>(panel, QStringLiteral("Del_Date2"));
        QCOMPARE(choose->selectedSegment(), 0);
        // Both dates start on the fixture's current day.
        QCOMPARE(date1->date(), QDate(2026, 12, 18));
        QCOMPARE(date2->date(), QDate(2026, 12, 18));

        struct Expected {
            const char16_t* state1;
            const char16_t* state2;
            int width;
            bool second;
        };
        // The position in this table is the segment number: 0 before, 1 after, 2 on the day, 3
        // within and 4 outside the range. The last two need a second date.
        const Expected expected[] = {
            {u"這個日期之前的記錄", u"(會自動重新計算各科目的初始金額)", 208, false},
            {u"這個日期之後的記錄", u"", 17, false},
            {u"這個日期的所有記錄", u"", 17, false},
            {u"範圍內的記錄", u"至", 17, true},
            {u"範圍外的記錄", u"至", 17, true},
        };
        // Segment 0 is already selected when the panel opens. Going from 4 down to 0 makes every
        // click a real change, and the texts for 0 are then checked after a switch back to it.
        for (int segment = 4; segment >= 0; --segment) {
            // The buttons are taken in the order in which the control created them, which has to
            // be the order of the segments. Looking at direct children alone keeps nested buttons
            // out of the numbering.
            const QList<QToolButton*> buttons = choose->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly);
            click(buttons.at(segment));
            const Expected& e = expected[segment];
            QCOMPARE(state1->text(), QString::fromUtf16(e.state1));
            QCOMPARE(state2->text(), QString::fromUtf16(e.state2));
            QVERIFY(state2->width() >= e.width);
            // The label has to be wide enough for its own text in the font in use, because the
            // texts differ greatly in length between the choices.
            QVERIFY(state2->width() >= state2->fontMetrics().horizontalAdvance(state2->text()));
            QCOMPARE(date2->isVisibleTo(panel), e.second);
        }
        click(child<QPushButton>(panel, QStringLiteral("Del_Close")));
        QVERIFY(!panel->isVisible());
        QVERIFY(!c.document().isEdited());
    }

    // Deleting old records must not change today's balances: what they added up to moves into each
    // account's initial amount. The test also covers the question, the backup made before
    // deleting, undo and redo.
    void deletingBeforeADate()
    {
        ControllerFixture f;
        MyController& c = f.startOnSample();
        c.saveData();  // a file to keep among the backups
        const QString folder = f.ledgerFolder();
        const qsizetype backups = Backups::list(folder, QStringLiteral("Sample")).size();
        // Locked records are deleted too, which the question has to say. The snapshot comes after
        // the lock, so undo must bring the lock back with the record.
        c.document().setLock({3}, true);
        const QByteArray before = fileBytes(c);
        const QHash<QString, double> balancesBefore = balances(c);
        trigger(c, "actionDeleteByDate");
        QDialog* panel = c.parts().deleteByDate->delWindow();
        child<QDateEdit>(panel, QStringLiteral("Del_Date1"))->setDate(QDate(2026, 11, 10));

        // 取消 in the question keeps everything.
        f.dialogs.alertAnswers.enqueue(1);
        click(child<QPushButton>(panel, QStringLiteral("Del_Delete")));
        QCOMPARE(f.dialogs.alerts.last().message, QStringLiteral("將刪除 5 筆記錄，確定嗎？"));
        QCOMPARE(f.dialogs.alerts.last().buttons, (QStringList{QStringLiteral("刪除"), QStringLiteral("取消")}));
        QVERIFY(f.dialogs.alerts.last().informativeText.contains(QStringLiteral("鎖定的記錄也會刪除")));
        QVERIFY(f.dialogs.alerts.last().informativeText.contains(QStringLiteral("2026/11/10 之前的記錄")));
        QVERIFY(panel->isVisible());
        QCOMPARE(fileBytes(c), before);
        // Cancelling comes before the backup is made, so the number of backups stays the same.
        QCOMPARE(Backups::list(folder, QStringLiteral("Sample")).size(), backups);

        // No answer is queued this time, and the deletion goes ahead; an empty queue has to count
        // as the first button here.
        click(child<QPushButton>(panel, QStringLiteral("Del_Delete")));
        QVERIFY(!panel->isVisible());
        QCOMPARE(c.document().records().size(), 7);
        QCOMPARE(Backups::list(folder, QStringLiteral("Sample")).size(), backups + 1);
        // Five of 12 records are gone, yet every asset and liability shows the same balance as
        // before.
        QCOMPARE(balances(c), balancesBefore);  // folded into the initial amounts
        const QList<Account>& accounts = c.document().accounts();
        // Worked out from the deleted records: cash 5,000 - 85 = 4,915, and the fare card 1,000 -
        // 1,280 = -280, so an initial amount may become negative. On a liability a purchase adds
        // to what is owed: 3,200 + 456 = 3,656.
        QCOMPARE(accounts.at(0).initialAmount(), 5000.0 - 85);  // cash paid the breakfast
        QCOMPARE(accounts.at(2).initialAmount(), 1000.0 - 1280);  // the card paid the metro pass
        QCOMPARE(accounts.at(4).initialAmount(), 3200.0 + 456);  // the credit card bought paper
        QVERIFY(!f.widget<QPushButton>(QStringLiteral("MainEdit_Edit"))->isEnabled());
        QVERIFY(c.document().isEdited());

        QCOMPARE(c.undoStack()->undoText(), QStringLiteral("依日期刪除"));
        const QByteArray after = fileBytes(c);
        c.undoStack()->undo();
        // Undo has to put back the initial amounts together with the records; restoring the
        // records alone would count the deleted sums twice.
        QCOMPARE(fileBytes(c), before);
        QCOMPARE(balances(c), balancesBefore);
        c.undoStack()->redo();
        QCOMPARE(fileBytes(c), after);

        // Opened again, the panel starts over.
        trigger(c, "actionDeleteByDate");
        // The same window is used again, so the date of 10 November chosen earlier has to be reset
        // when the panel opens.
        QCOMPARE(child<SegmentedControl>(panel, QStringLiteral("Del_Choose"))->selectedSegment(), 0);
        QCOMPARE(child<QDateEdit>(panel, QStringLiteral("Del_Date1"))->date(), QDate(2026, 12, 18));
    }

    // Covers the cases where a deletion must not simply run: a reversed range, a day without
    // records and a backup that cannot be made. The first two end with a message; the third leaves
    // the decision to the user.
    void refusalsAndQuestions()
    {
        ControllerFixture f;
        MyController& c = f.startOnSample();
        c.saveData();
        const QByteArray before = fileBytes(c);
        trigger(c, "actionDeleteByDate");
        QDialog* panel = c.parts().deleteByDate->delWindow();
        auto* choose = child<SegmentedControl>(panel, QStringLiteral("Del_Choose"));
        auto* date1 = child<QDateEdit>(panel, QStringLiteral("Del_Date1"));
        auto* date2 = child<QDateEdit>(panel, QStringLiteral("Del_Date2"));

        // A reversed range is refused: "outside" would otherwise delete every record.
        choose->setSelectedSegment(4);
        // Selecting the segment from code is followed by the handler's call, so the panel switches
        // to the new choice before the dates are set.
        c.parts().deleteByDate->Del_Choose();
        date1->setDate(QDate(2026, 11, 20));
        date2->setDate(QDate(2026, 11, 10));
        // With 20 and 10 November reversed, a record of 15 November would be both before the first
        // date and after the second, and so would count as outside.
        c.parts().deleteByDate->Del_Delete();
        // The single alert is the refusal, so the question whether to delete was not asked at all.
        QCOMPARE(f.dialogs.alerts.size(), 1);
        QCOMPARE(f.dialogs.alerts.last().message, QStringLiteral("第一個日期晚於第二個日期。"));
        QVERIFY(panel->isVisible());
        QCOMPARE(fileBytes(c), before);

        // Nothing on that day: said, and nothing happens.
        choose->setSelectedSegment(2);
        c.parts().deleteByDate->Del_Choose();
        date1->setDate(QDate(2026, 11, 4));
        c.parts().deleteByDate->Del_Delete();
        QCOMPARE(f.dialogs.alerts.last().message, QStringLiteral("沒有符合的記錄。"));
        QVERIFY(!c.undoStack()->canUndo());

        // The backup cannot be made: asked, and 取消 keeps the records.
        QFile blocker(f.ledgerFolder() + u'/' + Backups::FolderName);
        QVERIFY(QDir(blocker.fileName()).removeRecursively());
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        date1->setDate(QDate(2026, 11, 5));
        // Two questions follow one another: the usual one about deleting, then the one about the
        // failed backup. The order in the queue has to match.
        f.dialogs.alertAnswers.enqueue(0);  // 刪除
        f.dialogs.alertAnswers.enqueue(1);  // 取消
        c.parts().deleteByDate->Del_Delete();
        QCOMPARE(f.dialogs.alerts.last().message, QStringLiteral("刪除前無法先備份帳本「Sample」的檔案。"));
        QCOMPARE(f.dialogs.alerts.last().buttons, (QStringList{QStringLiteral("仍要刪除"), QStringLiteral("取消")}));
        QCOMPARE(fileBytes(c), before);
        f.dialogs.alertAnswers.enqueue(0);
        f.dialogs.alertAnswers.enqueue(0);  // 仍要刪除
        c.parts().deleteByDate->Del_Delete();
        // One record lies on 5 November, so 12 - 1 = 11 remain.
        QCOMPARE(c.document().records().size(), 11);
        QVERIFY(!panel->isVisible());
    }

    // Initial amounts carry no date. Folding a record of the future into them makes it count from
    // today on, so the balance shown today changes and the question has to warn about it.
    void foldingFutureRecordsIsSaid()
    {
        ControllerFixture f;
        MyController& c = f.startOnSample();
        // A copy of the breakfast record, 85 from cash, is moved to 24 December, six days after
        // the fixture's current day. Today's balance does not include it yet.
        Record later = c.document().records().at(1);
        later.setDate(taipei(2026, 12, 24));
        c.document().addRecord(later);
        const double cash = balances(c).value(QStringLiteral("A-現金"));
        trigger(c, "actionDeleteByDate");
        QDialog* panel = c.parts().deleteByDate->delWindow();
        // A limit of 1 January 2027 lies after every record, so the 12 of the sample and the added
        // one are all deleted, 13 in total.
        child<QDateEdit>(panel, QStringLiteral("Del_Date1"))->setDate(QDate(2027, 1, 1));
        f.dialogs.alertAnswers.enqueue(0);
        c.parts().deleteByDate->Del_Delete();
        QCOMPARE(f.dialogs.alerts.last().message, QStringLiteral("將刪除 13 筆記錄，確定嗎？"));
        QVERIFY(f.dialogs.alerts.last().informativeText.contains(QStringLiteral("2027/01/01 在今天之後")));
        QVERIFY(c.document().records().isEmpty());
        // Today's cash balance now holds the breakfast of 24 December.
        QCOMPARE(balances(c).value(QStringLiteral("A-現金")), cash - 85);
    }
};

// Supplies main() for this test program. The include below it brings in the moc output that the
// Q_OBJECT class in this source file needs.
QTEST_MAIN(TestMassChanges)
#include "tst_mass_changes.moc"
