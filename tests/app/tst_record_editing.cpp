/*
 * Drives the ledger's editing window through its own widgets and checks what reaches the document,
 * the lists and the undo stack. A test makes a ControllerFixture, starts it on a sample of 12
 * records, fills or selects through Form, presses a button or chooses a menu item, and then
 * compares document, form and alerts. Record idx values are positions in the document, while list
 * rows depend on the account shown and its order, so tests translate between them before
 * selecting. Answers to alerts and file panels are queued before the press that asks for them.
 * Fixtures are not shared between tests; the TZ environment variable, set by one test and left at
 * Asia/Taipei, belongs to the whole process.
 */
#include "app/MyController.h"
#include "records/RecordListModels.h"
#include "support/controller_fixture.h"
#include "ui/MyImageView.h"
#include "ui/SegmentedControl.h"

#include <QAbstractItemModelTester>
#include <QBuffer>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDateTimeEdit>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTextEdit>
#include <QUndoStack>

namespace {

// Reaches the entry form and the record list by object name. It holds a reference to the fixture
// and looks the widgets up again on each call, so it must not outlive the fixture.
struct Form {
    ControllerFixture& f;

    // Puts in both accounts before calling chooseType(), which therefore sees the finished pair.
    // The call is needed because setting a combo box from code does not emit activated(), the
    // signal of a user's pick. Leaving out note1 empties that field rather than keeping its text.
    void fill(const QString& account1, const QString& account2, const QString& amount, const QString& note1 = {})
    {
        f.widget<QComboBox>(QStringLiteral("MainEdit_Type1"))->setCurrentText(account1);
        f.widget<QComboBox>(QStringLiteral("MainEdit_Type2"))->setCurrentText(account2);
        f.widget<QLineEdit>(QStringLiteral("MainEdit_Amount"))->setText(amount);
        f.widget<QLineEdit>(QStringLiteral("MainEdit_Note1"))->setText(note1);
        f.controller->parts().form->chooseType();
    }
    void setDate(const QDateTime& date) { f.widget<QDateTimeEdit>(QStringLiteral("MainEdit_Date"))->setDateTime(date); }
    QTableView* records() const { return f.widget<QTableView>(QStringLiteral("TableView_MainDataShow")); }
    // Translates the selected view rows into document positions through MainData_Show(), which
    // works because the view and that list share the same row order. The result follows the order
    // of the selection model, which is not promised to be sorted.
    QList<int> selectedIdx() const
    {
        QList<int> idx;
        for (const QModelIndex& index : records()->selectionModel()->selectedRows())
            idx.append(f.controller->parts().records->MainData_Show().at(index.row()).idx);
        return idx;
    }
    // Takes view rows, not record idx values; callers that know the idx go through
    // TableViewRowForMainDataIdx() first. The old selection is dropped before the rows are added
    // one by one, so choosing three rows passes through selections of none, one and two.
    void selectRecords(const QList<int>& rows)
    {
        records()->clearSelection();
        for (const int row : rows)
            records()->selectionModel()->select(records()->model()->index(row, 0),
                                                QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    QString stateLine() const { return f.widget<QLabel>(QStringLiteral("Main_MainDataStateLine"))->text(); }
};

// Names the zone outright, so the instant does not depend on TZ. The default of noon keeps clear
// of midnight: 12:00 in Taipei is 04:00 UTC, still the same day in Europe.
QDateTime taipei(int y, int m, int d, int h = 12)
{
    return QDateTime(QDate(y, m, d), QTime(h, 0), QTimeZone("Asia/Taipei"));
}

}  // namespace

// Qt Test runs the private slots as tests. A slot ending in _data is not a test itself but fills
// the table for its namesake, so followUps() runs once for each row of followUps_data().
class TestRecordEditing final : public QObject {
    Q_OBJECT

private slots:
    // Follows one record through the undo stack: the count goes from 12 to 13, back to 12 on undo
    // and to 13 again on redo. The note is compared a second time after the redo, since the right
    // count alone would not show that the same content came back at the end of the list.
    void addUndoRedo()
    {
        ControllerFixture f;
        MyController& c = f.startOnSample();
        Form form{f};
        form.fill(QStringLiteral("E-餐飲"), QStringLiteral("A-現金"), QStringLiteral("120"), QStringLiteral("晚餐"));
        press(c, "MainEdit_New");
        QCOMPARE(c.document().records().size(), 13);
        QCOMPARE(c.document().records().last().amount, 120.0);
        QCOMPARE(c.document().records().last().note1, QStringLiteral("晚餐"));
        // With the texts cleared for the next record, the new one is not left selected.
        QVERIFY(form.selectedIdx().isEmpty());
        QVERIFY(!f.widget<QPushButton>(QStringLiteral("MainEdit_Edit"))->isEnabled());
        QVERIFY(c.document().isEdited());
        QCOMPARE(c.undoStack()->undoText(), QStringLiteral("新增"));
        c.undoStack()->undo();
        QCOMPARE(c.document().records().size(), 12);
        c.undoStack()->redo();
        QCOMPARE(c.document().records().size(), 13);
        QCOMPARE(c.document().records().last().note1, QStringLiteral("晚餐"));
    }

    // The first three columns are the situation: the date of the new record, the date scope chosen
    // beforehand (empty leaves it as it starts) and the selected account. The last three are the
    // outcome: the segment of Main_DateScope2, the index of Main_DateScope and the account
    // selected after adding.
    void followUps_data()
    {
        QTest::addColumn<QDateTime>("date");
        QTest::addColumn<QString>("scope");
        QTest::addColumn<QString>("chosenBefore");
        QTest::addColumn<int>("selector");
        QTest::addColumn<int>("popup");
        QTest::addColumn<QString>("chosenAfter");
        // The 19th counts as the future here, so the selector has to move to segment 1 or the new
        // record would be added out of sight. The account already fits and stays.
        QTest::newRow("tomorrow switches to future")
            << taipei(2026, 12, 19) << QString() << "A-現金" << 1 << 0 << "A-現金";
        // A record of November 5 does not fall under 今天, so the popup is expected back at index 0
        // while the account stays as it was.
        QTest::newRow("outside the scope") << taipei(2026, 11, 5) << "今天"
                                           << "A-現金" << 0 << 0 << "A-現金";
        // A-銀行存款 is on neither side of the new record. The list then moves to A-現金, the record's
        // second account, and not to the expense account on its first side.
        QTest::newRow("unrelated account") << taipei(2026, 12, 10) << QString() << "A-銀行存款" << 0 << 0 << "A-現金";
    }

    // Checks that a newly added record is brought into view by changing whichever of selector,
    // popup and account would hide it, and by nothing else.
    void followUps()
    {
        QFETCH(QDateTime, date);
        QFETCH(QString, scope);
        QFETCH(QString, chosenBefore);
        QFETCH(int, selector);
        QFETCH(int, popup);
        QFETCH(QString, chosenAfter);
        ControllerFixture f;
        f.settings->setValue(QStringLiteral("Pref AutoClear"), 0);  // the form then shows what was added
        MyController& c = f.startOnSample();
        Form form{f};
        auto* scopes = f.widget<QComboBox>(QStringLiteral("Main_DateScope"));
        // The scope is applied before the record is added, since the point is how an existing
        // choice gives way. Setting the index puts the text in the popup, and chooseScope() then
        // carries the choice out.
        if (!scope.isEmpty()) {
            scopes->setCurrentIndex(scopes->findText(scope));
            chooseScope(c);
        }
        c.parts().accounts->selectAccountRow(c.parts().accounts->TableViewRowForAccountShow(chosenBefore));
        form.fill(QStringLiteral("E-餐飲"), QStringLiteral("A-現金"), QStringLiteral("60"));
        form.setDate(date);
        press(c, "MainEdit_New");
        QCOMPARE(f.widget<SegmentedControl>(QStringLiteral("Main_DateScope2"))->selectedSegment(), selector);
        QCOMPARE(scopes->currentIndex(), popup);
        QCOMPARE(c.parts().accounts->accountshowSelectedRow()->account, chosenAfter);
        // The sample takes idx 0 to 11, so the added record is 12. With auto-clear off it is left
        // selected, unlike in addUndoRedo().
        QCOMPARE(form.selectedIdx(), QList<int>{12});
    }

    // Edits one field through the form and checks that star and colour, set outside the form, come
    // through. An edit that built a fresh record from the form's fields alone would lose them.
    void editKeepsTheStarAndUndoes()
    {
        ControllerFixture f;
        MyController& c = f.startOnSample();
        Form form{f};
        // changeRecords() writes straight to the document and adds no undo step, which is why the
        // undo text further down is that of the form's edit. The lists learn of the change through
        // rebuildAll(), so the row is looked up after it.
        c.document().changeRecords({1}, [&](Record& r) { r.done = Flag::boolean(true); });
        c.document().changeRecords({1}, [&](Record& r) { r.color = 3; });
        c.rebuildAll();
        const int row = c.parts().records->TableViewRowForMainDataIdx(1);
        form.selectRecords({row});
        // Selecting the row has filled the form from the record. The amount shows as 85 with no
        // decimals, and the other fields prove that the right record was loaded before it is
        // changed.
        QCOMPARE(f.widget<QLineEdit>(QStringLiteral("MainEdit_Amount"))->text(), QStringLiteral("85"));
        QCOMPARE(f.widget<QComboBox>(QStringLiteral("MainEdit_Type1"))->currentText(), QStringLiteral("E-餐飲"));
        QCOMPARE(f.widget<QTextEdit>(QStringLiteral("MainEdit_Note2"))->toPlainText(), QStringLiteral("蛋餅、豆漿"));
        QVERIFY(f.widget<QPushButton>(QStringLiteral("MainEdit_Edit"))->isEnabled());
        f.widget<QLineEdit>(QStringLiteral("MainEdit_Amount"))->setText(QStringLiteral("95"));
        press(c, "MainEdit_Edit");
        QCOMPARE(c.document().records().at(1).amount, 95.0);
        QVERIFY(c.document().records().at(1).done.isOn());
        QCOMPARE(c.document().records().at(1).color, 3);
        QCOMPARE(c.undoStack()->undoText(), QStringLiteral("編輯"));
        c.undoStack()->undo();
        QCOMPARE(c.document().records().at(1).amount, 85.0);
    }

    // The form turns the amount into text and the edit turns the text back into a number. Nothing
    // is typed in between, so an edit of an untouched form must write back 85.5; a display rounded
    // to whole numbers would change the record silently.
    void amountsWithFractionsSurviveAnEdit()
    {
        ControllerFixture f;
        MyController& c = f.startOnSample();
        Form form{f};
        c.document().changeRecords({1}, [&](Record& r) { r.amount = 85.5; });
        c.rebuildAll();
        form.selectRecords({c.parts().records->TableViewRowForMainDataIdx(1)});
        QCOMPARE(f.widget<QLineEdit>(QStringLiteral("MainEdit_Amount"))->text(), QStringLiteral("85.5"));
        press(c, "MainEdit_Edit");
        QCOMPARE(c.document().records().at(1).amount, 85.5);
    }

    // Goes through a refusal, a deletion, its undo and its redo, with counts of 12, 11, 12 and 11.
    void deleteAsksThenUndoPutsItBack()
    {
        ControllerFixture f;
        MyController& c = f.startOnSample();
        Form form{f};
        // Taken as a copy, because the record leaves the list before it is compared and a
        // reference into the list would no longer be valid.
        const Record second = c.document().records().at(1);
        form.selectRecords({c.parts().records->TableViewRowForMainDataIdx(1)});
        // The answer is the position of the button in the alert: 0 is 刪除 and 1 is 取消. This first
        // press is cancelled, so all 12 records remain and the selection can be used for the
        // second press.
        f.dialogs.alertAnswers.enqueue(1);
        press(c, "MainEdit_Delete");
        QCOMPARE(f.dialogs.alerts.last().message, QStringLiteral("確定要刪除這筆記錄嗎？"));
        QCOMPARE(f.dialogs.alerts.last().buttons, (QStringList{QStringLiteral("刪除"), QStringLiteral("取消")}));
        QCOMPARE(c.document().records().size(), 12);
        f.dialogs.alertAnswers.enqueue(0);
        press(c, "MainEdit_Delete");
        QCOMPARE(c.document().records().size(), 11);
        QVERIFY(!f.widget<QPushButton>(QStringLiteral("MainEdit_Delete"))->isEnabled());
        c.undoStack()->undo();
        QCOMPARE(c.document().records().size(), 12);
        // The comparison is made at index 1 and not at the end, since other code addresses records
        // by position and an undo that appended the record would shift the ones after it.
        QCOMPARE(c.document().records().at(1).note2, second.note2);  // back where it was
        c.undoStack()->redo();
        QCOMPARE(c.document().records().size(), 11);
    }

    // Record 1 pays E-餐飲 from A-現金. Changing its first side to A-現金 puts the same account on both
    // sides, which leaves nothing to record.
    void newStaysOffForOneAccountOnBothSides()
    {
        ControllerFixture f;
        MyController& c = f.startOnSample();
        Form form{f};
        auto* add = f.widget<QPushButton>(QStringLiteral("MainEdit_New"));
        form.selectRecords({c.parts().records->TableViewRowForMainDataIdx(1)});
        f.widget<QComboBox>(QStringLiteral("MainEdit_Type1"))->setCurrentText(QStringLiteral("A-現金"));
        c.parts().form->chooseType();
        QVERIFY(!add->isEnabled());
        // Losing the selection changes which buttons apply, but the pair of accounts in the form
        // is still the same, so this change must not switch MainEdit_New back on.
        form.records()->clearSelection();  // the selection drops to no record
        QVERIFY(!add->isEnabled());
    }

    // Checks who gets the undo keys while a text field has the focus: the field as long as it has
    // typing to take back, the ledger otherwise. The record count runs 13, 12, 13, 12, 13, with
    // Ctrl+Shift+Z and Ctrl+Y both redoing.
    void keyboardUndoAndRedoReachTheLedger()
    {
        ControllerFixture f;
        MyController& c = f.startOnSample();
        Form form{f};
        c.showMainWindow();
        // Keyboard focus belongs to the active window, so the key presses below would prove
        // nothing until the window has become active.
        QVERIFY(QTest::qWaitForWindowActive(c.mainWindow()));
        form.fill(QStringLiteral("E-餐飲"), QStringLiteral("A-現金"), QStringLiteral("77"));
        press(c, "MainEdit_New");
        auto* amount = f.widget<QLineEdit>(QStringLiteral("MainEdit_Amount"));
        amount->setFocus();
        QTest::keyClick(amount, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(c.document().records().size(), 12);
        QCOMPARE(amount->text(), QString());  // the emptied field has nothing of its own to undo
        QTest::keyClick(amount, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(c.document().records().size(), 13);
        c.undoStack()->undo();
        QTest::keyClick(amount, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(c.document().records().size(), 13);
        // Typing is the field's own to take back first.
        QTest::keyClicks(amount, QStringLiteral("5"));
        // The count stays at 13 because the typed 5 gives the field an undo step of its own. Text
        // set from code gives it none, as QLineEdit drops its history on setText().
        QTest::keyClick(amount, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(amount->text(), QString());
        QCOMPARE(c.document().records().size(), 13);
    }

    // An edit undone or redone by the keys never changes a record locked since: the alert
    // names it and nothing changes. Once it is unlocked the same keys go.
    void undoAndRedoStopAtARecordLockedSince()
    {
        ControllerFixture f;
        MyController& c = f.startOnSample();
        Form form{f};
        c.showMainWindow();
        QVERIFY(QTest::qWaitForWindowActive(c.mainWindow()));
        // A reference to the document's own list, so the checks below read the record as it stands
        // at that moment and not as it was here.
        const QList<Record>& records = c.document().records();
        const auto row = [&](int idx) { return c.parts().records->TableViewRowForMainDataIdx(idx); };
        // The focus goes to the list first. The amount field has been typed into and would
        // otherwise take Ctrl+Z for its own text, as keyboardUndoAndRedoReachTheLedger() shows.
        const auto key = [&](Qt::KeyboardModifiers modifiers) {
            form.records()->setFocus();
            QTest::keyClick(form.records(), Qt::Key_Z, modifiers);
        };
        const auto undo = [&] { key(Qt::ControlModifier); };
        const auto redo = [&] { key(Qt::ControlModifier | Qt::ShiftModifier); };

        form.selectRecords({row(1)});  // 早餐, 85
        auto* amount = f.widget<QLineEdit>(QStringLiteral("MainEdit_Amount"));
        amount->selectAll();
        QTest::keyClicks(amount, QStringLiteral("95"));
        press(c, "MainEdit_Edit");
        QCOMPARE(records.at(1).amount, 95.0);

        // Locking is not an undo step: after it the stack still offers 編輯. This matters again
        // below, where locking between undo and redo must not throw the redo away, as pushing a
        // new step would.
        chooseFromRecordMenu(c, row(1), 92);  // 鎖定
        // Checks the lock as well as the amount, because an undo that put back the whole earlier
        // record would also take off the lock.
        const auto unchanged = [&](double value) {
            QCOMPARE(records.at(1).amount, value);
            QVERIFY(records.at(1).lock.isOn());
        };
        undo();
        unchanged(95);
        QCOMPARE(f.dialogs.alerts.last().message, QStringLiteral("無法復原「編輯」：記錄已鎖定。"));
        // The alert describes the record as it is now, with 95, and not the 85 that the undo would
        // bring back.
        QVERIFY(f.dialogs.alerts.last().informativeText.startsWith(QStringLiteral("「2026/11/02 餐飲 95 早餐」")));
        // A refused undo is not used up. The step stays on top of the stack, so the same keys work
        // once the record is unlocked.
        QCOMPARE(c.undoStack()->undoText(), QStringLiteral("編輯"));

        chooseFromRecordMenu(c, row(1), 93);  // 取消鎖定
        undo();
        QCOMPARE(records.at(1).amount, 85.0);
        QVERIFY(!records.at(1).lock.isOn());

        chooseFromRecordMenu(c, row(1), 92);
        // The count is taken before the redo so that the refusal shows as exactly one more alert.
        // It is compared again at the end, where the redo of the unlocked record must add none.
        const qsizetype alerts = f.dialogs.alerts.size();
        redo();
        unchanged(85);
        QCOMPARE(f.dialogs.alerts.size(), alerts + 1);
        QCOMPARE(f.dialogs.alerts.last().message, QStringLiteral("無法重做「編輯」：記錄已鎖定。"));
        QCOMPARE(c.undoStack()->redoText(), QStringLiteral("編輯"));

        chooseFromRecordMenu(c, row(1), 93);
        redo();
        QCOMPARE(records.at(1).amount, 95.0);
        QCOMPARE(f.dialogs.alerts.size(), alerts + 1);
    }

    // Empties the form in two ways, by auto-clear after adding and by the Clear button, and checks
    // that the photo goes with the texts in both.
    void clearingTheFormDropsItsPhoto()
    {
        ControllerFixture f;
        MyController& c = f.startOnSample();
        Form form{f};
        auto* well = f.widget<MyImageView>(QStringLiteral("MainEdit_Photo"));
        const QString path = f.dir.filePath(QStringLiteral("receipt.png"));
        QImage receipt(40, 30, QImage::Format_RGB32);
        receipt.fill(Qt::white);
        QVERIFY(receipt.save(path));
        for (const bool byAutoClear : {true, false}) {
            // The path is queued before the press because the file panel is answered while the
            // press is being handled.
            f.dialogs.pathAnswers.enqueue(path);
            press(c, "MainEdit_NewPhoto");
            QVERIFY(well->hasImage());
            if (byAutoClear) {
                form.fill(QStringLiteral("E-餐飲"), QStringLiteral("A-現金"), QStringLiteral("30"));
                press(c, "MainEdit_New");  // auto-clear is on
                // The photo must be stored with the record before the form lets go of it; clearing
                // first would save the record without its picture.
                QVERIFY(c.document().records().last().photo);
                form.records()->clearSelection();
            } else {
                press(c, "MainEdit_Clear");
            }
            QVERIFY(!well->hasImage());
        }
        // An empty picture field could still have photo data waiting behind it. Adding one more
        // record proves that none is left to be attached to the wrong entry.
        form.fill(QStringLiteral("E-餐飲"), QStringLiteral("A-現金"), QStringLiteral("20"));
        press(c, "MainEdit_New");
        QVERIFY(!c.document().records().last().photo);
    }

    // The selector is moved by an edit just as followUps() shows for an added record. Without that
    // the edited record would drop out of the list and the form would lose it.
    void aRecordMovedToTheFutureStaysInView()
    {
        ControllerFixture f;
        MyController& c = f.startOnSample();
        Form form{f};
        // A record of today, changed to a week later.
        form.fill(QStringLiteral("E-餐飲"), QStringLiteral("A-現金"), QStringLiteral("45"), QStringLiteral("今天"));
        press(c, "MainEdit_New");
        // Auto-clear leaves the added record unselected, so it is chosen by its idx, 12, before
        // the date is changed.
        form.selectRecords({c.parts().records->TableViewRowForMainDataIdx(12)});
        form.setDate(taipei(2026, 12, 25));
        press(c, "MainEdit_Edit");
        // day() packs the date into one number, year * 10000 + month * 100 + day, so December 25
        // of 2026 reads 20261225 and days compare in calendar order.
        QCOMPARE(c.document().records().at(12).day(), 20261225);
        QCOMPARE(f.widget<SegmentedControl>(QStringLiteral("Main_DateScope2"))->selectedSegment(), 1);
        QCOMPARE(form.selectedIdx(), QList<int>{12});
    }

    void daysFollowTheCalendarAndTheZone()
    {
        // The night the clocks go forward in Europe has 23 hours.
        qputenv("TZ", "Europe/Berlin");
        // Comes before the fixture starts, so that the days of the sample records are worked out
        // in the new zone.
        timeZoneChanged();
        ControllerFixture f;
        MyController& c = f.startOnSample();
        Form form{f};
        auto* date = f.widget<QDateTimeEdit>(QStringLiteral("MainEdit_Date"));
        form.setDate(QDateTime(QDate(2026, 3, 30), QTime(0, 30)));
        // The step is a calendar day, not 86,400 seconds. March 30, 00:30 summer time is 22:30 UTC
        // on the 29th; 24 hours earlier is 23:30 winter time on March 28, an hour short of the
        // expected March 29, 00:30.
        press(c, "MainEdit_Prevday");
        QCOMPARE(date->dateTime(), QDateTime(QDate(2026, 3, 29), QTime(0, 30)));
        // Goes on to the 28th and returns over the short day to the 30th. The time must still be
        // 00:30, with no hour gained or lost on the way.
        press(c, "MainEdit_Prevday");
        press(c, "MainEdit_Nextday");
        press(c, "MainEdit_Nextday");
        QCOMPARE(date->dateTime(), QDateTime(QDate(2026, 3, 30), QTime(0, 30)));

        // Half past midnight in Taipei is the evening before in Berlin.
        Record late = c.document().records().at(0);
        late.setDate(QDateTime(QDate(2026, 12, 10), QTime(0, 30), QTimeZone("Asia/Taipei")));
        c.document().addRecord(late);
        QCOMPARE(c.document().records().last().day(), 20261209);
        // Adding the record marked the document as edited. The mark is taken off here so that the
        // last check of this test speaks about the change of zone alone.
        c.setDatabaseEdited(false);

        // Back in Taipei, every record takes its day there.
        const int shown = int(c.parts().records->MainData_Show().size());
        qputenv("TZ", "Asia/Taipei");
        // The instants stay as they are and the derived days are worked out again. The added
        // record moves from 20261209 to 20261210 although its date is not touched.
        c.checkTimeZone();
        for (const Record& record : c.document().records()) {
            const QDate day = record.date().toLocalTime().date();
            QCOMPARE(record.day(), day.year() * 10000 + day.month() * 100 + day.day());
        }
        QCOMPARE(c.document().records().last().day(), 20261210);
        // The index is compared with one built afresh from the records. The days have changed
        // underneath it, and an index left as it was would file records under their old day.
        QVERIFY(c.document().index() == RecordIndex::build(c.document().records()));
        QCOMPARE(int(c.parts().records->MainData_Show().size()), shown);
        // A change of zone is not a change to the user's data, so it must not ask for a save.
        QVERIFY(!c.document().isEdited());
    }

    // The refused press adds nothing and the alert quotes the text as typed. An empty field takes
    // the other path and is accepted, taking the count from 12 to 13.
    void anAmountThatIsNoNumberIsRefused()
    {
        ControllerFixture f;
        MyController& c = f.startOnSample();
        Form form{f};
        form.fill(QStringLiteral("E-餐飲"), QStringLiteral("A-現金"), QStringLiteral("abc"));
        press(c, "MainEdit_New");
        QCOMPARE(c.document().records().size(), 12);
        QCOMPARE(f.dialogs.alerts.last().message, QStringLiteral("金額「abc」無法辨識。"));
        form.fill(QStringLiteral("E-餐飲"), QStringLiteral("A-現金"), QString());  // empty is nothing spent
        press(c, "MainEdit_New");
        QCOMPARE(c.document().records().size(), 13);
    }

    // Checks keys whose usual meaning in a widget would get in the way of quick entry. The window
    // is shown and active because focus is part of what is checked.
    void keysOfTheForm()
    {
        ControllerFixture f;
        MyController& c = f.startOnSample();
        Form form{f};
        c.showMainWindow();
        QVERIFY(QTest::qWaitForWindowActive(c.mainWindow()));
        // Return in a one-line field adds, as the default button does.
        form.fill(QStringLiteral("E-餐飲"), QStringLiteral("A-現金"), QStringLiteral("65"));
        auto* amount = f.widget<QLineEdit>(QStringLiteral("MainEdit_Amount"));
        QTest::keyClick(amount, Qt::Key_Return);
        QCOMPARE(c.document().records().size(), 13);
        // Tab leaves the remark instead of typing into it.
        auto* remark = f.widget<QTextEdit>(QStringLiteral("MainEdit_Note2"));
        remark->setFocus();
        QTest::keyClick(remark, Qt::Key_Tab);
        QVERIFY(!remark->hasFocus());
        QVERIFY(!remark->toPlainText().contains(u'\t'));
        // Walking the record list with the arrow keys keeps the focus in the list.
        QTableView* list = form.records();
        list->setFocus();
        list->selectRow(c.parts().records->TableViewRowForMainDataIdx(1));
        // Moving down loads the next record into the form. If filling the form took the focus, the
        // next arrow key would go to a field and the walk through the list would stop.
        QTest::keyClick(list, Qt::Key_Down);
        QVERIFY(list->hasFocus());
        QCOMPARE(form.selectedIdx().size(), 1);
    }

    void searchOffersTheStarOnlyForAHash()
    {
        ControllerFixture f;
        MyController& c = f.startOnSample();
        auto* field = f.widget<QLineEdit>(QStringLiteral("Main_Search"));
        QCompleter* completer = field->completer();
        QVERIFY(completer);
        completer->setCompletionPrefix(QStringLiteral("午"));
        QStringList offered;
        // setCurrentRow() returns false past the last completion, which ends the loop; with no
        // match it ends at once and the list stays empty.
        for (int i = 0; completer->setCurrentRow(i); ++i)
            offered.append(completer->currentCompletion());
        QVERIFY(!offered.contains(QStringLiteral("#星號")));
        completer->setCompletionPrefix(QStringLiteral("#"));
        QVERIFY(completer->setCurrentRow(0));
        QCOMPARE(completer->currentCompletion(), QStringLiteral("#星號"));
        Q_UNUSED(c);
    }

    // Sets apart what the form drops after adding and what it keeps. The texts, the number and the
    // remark belong to one record and go; both accounts and the date and time stay for the next
    // entry.
    void autoClearEmptiesTheTexts()
    {
        ControllerFixture f;
        // Set before the controller starts, as in followUps(), which uses 0 for the opposite
        // behaviour.
        f.settings->setValue(QStringLiteral("Pref AutoClear"), 1);
        MyController& c = f.startOnSample();
        Form form{f};
        form.fill(QStringLiteral("E-交通"), QStringLiteral("A-悠遊卡"), QStringLiteral("30"), QStringLiteral("公車"));
        form.setDate(taipei(2026, 12, 17, 8));
        f.widget<QLineEdit>(QStringLiteral("MainEdit_PayNum"))->setText(QStringLiteral("AB00000001"));
        f.widget<QTextEdit>(QStringLiteral("MainEdit_Note2"))->setPlainText(QStringLiteral("上班"));
        press(c, "MainEdit_New");
        QCOMPARE(*c.document().records().last().payNum, QStringLiteral("AB00000001"));
        for (const QString& name :
             {QStringLiteral("MainEdit_Amount"), QStringLiteral("MainEdit_Note1"), QStringLiteral("MainEdit_PayNum")})
            QVERIFY2(f.widget<QLineEdit>(name)->text().isEmpty(), qPrintable(name));
        QVERIFY(f.widget<QTextEdit>(QStringLiteral("MainEdit_Note2"))->toPlainText().isEmpty());
        QCOMPARE(f.widget<QComboBox>(QStringLiteral("MainEdit_Type1"))->currentText(), QStringLiteral("E-交通"));
        QCOMPARE(f.widget<QComboBox>(QStringLiteral("MainEdit_Type2"))->currentText(), QStringLiteral("A-悠遊卡"));
        QCOMPARE(f.widget<QDateTimeEdit>(QStringLiteral("MainEdit_Date"))->dateTime(), taipei(2026, 12, 17, 8));
    }

    // The three rows are two expenses, 85 and 1,280, and a 500 transfer. The expenses make 1,365
    // and a balance of -1,365; the transfer is counted under 轉出 and stays out of the balance.
    void selectionSummaryOfThree()
    {
        ControllerFixture f;
        MyController& c = f.startOnSample();
        Form form{f};
        form.selectRecords({1, 2, 3});
        QCOMPARE(form.stateLine(),
                 QStringLiteral("已選擇 3 筆記錄，收入 0，支出 1,365，結餘 -1,365，轉入 0，轉出 500"));
        QCOMPARE(c.parts().form->MainData_Select().size(), 3);
        auto* edit = f.widget<QPushButton>(QStringLiteral("MainEdit_Edit"));
        QCOMPARE(edit->text(), QStringLiteral("多筆編輯"));
        QVERIFY(edit->isEnabled());
        // With several rows the edit button changes its text and stays usable, while adding and
        // deleting are off because they work on a single record.
        QVERIFY(!f.widget<QPushButton>(QStringLiteral("MainEdit_New"))->isEnabled());
        QVERIFY(!f.widget<QPushButton>(QStringLiteral("MainEdit_Delete"))->isEnabled());
        // The carried-forward row cannot be selected.
        form.selectRecords({0});
        QVERIFY(form.selectedIdx().isEmpty());
        // With nothing selected the line falls back to the account's own count. The 4 leaves out
        // the carried-forward row, although that row takes up row 0 of the list.
        QCOMPARE(form.stateLine(), QStringLiteral("4 筆記錄，總筆數 12 筆"));
        QCOMPARE(edit->text(), QStringLiteral("編輯"));
    }

    // A lock is respected on three ways in: the buttons, the star in the list and the edit of
    // several records. The first two refuse outright, the last one asks.
    void lockedRecordsRefuseChanges()
    {
        ControllerFixture f;
        MyController& c = f.startOnSample();
        Form form{f};
        c.document().changeRecords({1}, [&](Record& r) { r.lock = Flag::boolean(true); });
        c.rebuildAll();
        const int row = c.parts().records->TableViewRowForMainDataIdx(1);
        form.selectRecords({row});
        QVERIFY(!f.widget<QPushButton>(QStringLiteral("MainEdit_Edit"))->isEnabled());
        QVERIFY(!f.widget<QPushButton>(QStringLiteral("MainEdit_Delete"))->isEnabled());
        QAbstractItemModel* model = form.records()->model();
        // setData() reports true although the star is refused. The refusal shows in the alert and
        // in the record, so a caller cannot tell it from the return value.
        QVERIFY(model->setData(model->index(row, 0), Qt::Checked, Qt::CheckStateRole));
        QCOMPARE(f.dialogs.alerts.last().message, QStringLiteral("無法編輯！"));
        QVERIFY(!c.document().records().at(1).done.isOn());

        // Several rows: the multi-record edit asks first.
        form.selectRecords({1, 2});
        // Answer 1 is 取消, so the press ends at the question. Row 1 is the locked record, which
        // makes the mixed selection raise it.
        f.dialogs.alertAnswers.enqueue(1);
        press(c, "MainEdit_Edit");
        QCOMPARE(f.dialogs.alerts.last().message, QStringLiteral("選擇的紀錄中包含有鎖定的紀錄，確定繼續嗎？"));
        QCOMPARE(f.dialogs.alerts.last().buttons, (QStringList{QStringLiteral("繼續"), QStringLiteral("取消")}));
    }

    // Checks that starring a row touches just that row. The model tester stays attached throughout
    // and fails the test if the model breaks the rules of its interface.
    void starInPlace()
    {
        ControllerFixture f;
        MyController& c = f.startOnSample();
        Form form{f};
        QAbstractItemModel* model = form.records()->model();
        QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        const int row = c.parts().records->TableViewRowForMainDataIdx(6);
        form.records()->selectRow(c.parts().records->TableViewRowForMainDataIdx(1));
        // The spies are attached after the selection is made, so what they count comes from the
        // star alone. The starred row is a different one from the selected row.
        QSignalSpy resets(model, &QAbstractItemModel::modelReset);
        QSignalSpy changes(model, &QAbstractItemModel::dataChanged);
        QVERIFY(model->setData(model->index(row, 0), Qt::Checked, Qt::CheckStateRole));
        QVERIFY(c.document().records().at(6).done.isOn());
        QCOMPARE(model->index(row, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        QVERIFY(c.document().isEdited());
        // Only the starred row is redrawn; the list is not rebuilt, so the selection stays.
        QCOMPARE(resets.count(), 0);
        QCOMPARE(changes.count(), 1);
        QCOMPARE(changes.first().at(0).toModelIndex().row(), row);
        QCOMPARE(changes.first().at(1).toModelIndex().row(), row);
        QCOMPARE(form.selectedIdx(), QList<int>{1});
    }

    // Sorting reorders the records but not the carried-forward row, which stays first whatever the
    // column. Ascending order goes by the signed amount, so the largest expense leads.
    void resortKeepsLabelRows()
    {
        ControllerFixture f;
        MyController& c = f.startOnSample();
        auto* header = f.widget<QTableView>(QStringLiteral("TableView_MainDataShow"))->horizontalHeader();
        header->setSortIndicator(MainDataShowModel::Amount1, Qt::AscendingOrder);
        QCOMPARE(c.parts().records->MainData_Show().first().kind, RecordRow::Kind::Previous);
        QList<double> amounts;
        for (const RecordRow& row : c.parts().records->MainData_Show()) {
            if (row.isRecord())
                amounts.append(row.amount1);
        }
        QCOMPARE(amounts, (QList<double>{-1280, -500, -150, -85}));
        // The running balance follows the order on screen, not the dates. From 5,000 carried
        // forward, the first row gives 3,720, and taking off 500, 150 and 85 ends at 2,985. The
        // end value is the same in any order; the steps between are not.
        QCOMPARE(c.parts().records->MainData_Show().at(1).amount2, 5000.0 - 1280);
        QCOMPARE(c.parts().records->MainData_Show().last().amount2, 2985.0);
    }

    // A record can be moved only among records of the same day. Both ends of the list are tried
    // first, where the neighbour is missing or is no record, and then a real move with its undo
    // and redo.
    void contextMenuMoves()
    {
        ControllerFixture f;
        MyController& c = f.startOnSample();
        // Two cash records on one day, an hour apart.
        c.document().changeRecords({6},
                                   [&](Record& r) { r.setDate(c.document().records().at(1).date().addSecs(3600)); });
        c.rebuildAll();
        const int first = c.parts().records->TableViewRowForMainDataIdx(1);
        // The move below depends on the two records being neighbours, so this is checked before
        // anything is moved.
        QCOMPARE(c.parts().records->TableViewRowForMainDataIdx(6), first + 1);
        chooseFromRecordMenu(c, first, 94);  // 上移: the row above is the carried-forward row
        QCOMPARE(f.dialogs.alerts.last().message, QStringLiteral("無法上移"));
        QCOMPARE(f.dialogs.alerts.last().informativeText, QStringLiteral("同一天的記錄才可移動。"));
        chooseFromRecordMenu(c, int(c.parts().records->MainData_Show().size()) - 1, 95);
        QCOMPARE(f.dialogs.alerts.last().message, QStringLiteral("無法下移"));
        QCOMPARE(f.dialogs.alerts.last().informativeText, QStringLiteral("同一天的記錄才可移動"));

        // Date and amount are kept as values, since the move changes the contents found at these
        // positions.
        const QDateTime early = c.document().records().at(1).date();
        const double earlyAmount = c.document().records().at(1).amount;
        // The two records trade contents while the dates stay at their positions. Position 1 keeps
        // its early time but now holds the 500 transfer, and position 6 holds the 85 breakfast, so
        // the row at first shows -500.
        chooseFromRecordMenu(c, first, 95);
        QCOMPARE(c.document().records().at(6).amount, earlyAmount);
        QCOMPARE(c.document().records().at(1).date(), early);
        QCOMPARE(c.parts().records->MainData_Show().at(first).amount1, -500.0);
        // The move is one step of the undo history; undone, the two records are back.
        QCOMPARE(c.undoStack()->count(), 1);
        QCOMPARE(c.undoStack()->undoText(), QStringLiteral("下移"));
        QVERIFY(!f.widget<QPushButton>(QStringLiteral("MainEdit_Edit"))->isEnabled());
        c.undoStack()->undo();
        QCOMPARE(c.document().records().at(1).amount, earlyAmount);
        QCOMPARE(c.document().records().at(1).date(), early);
        QCOMPARE(c.parts().records->MainData_Show().at(first).amount1, -85.0);
        c.undoStack()->redo();
        QCOMPARE(c.parts().records->MainData_Show().at(first).amount1, -500.0);

        // Choosing the star on a row that stands for no record must do nothing. All records are
        // checked, since a wrong row lookup could star one elsewhere.
        chooseFromRecordMenu(c, 0, 90);  // the carried-forward row
        for (const Record& record : c.document().records())
            QVERIFY(!record.done.isOn());
    }

    void contextMenuColoursAndCopies()
    {
        ControllerFixture f;
        MyController& c = f.startOnSample();
        Form form{f};
        c.document().changeRecords({6}, [&](Record& r) { r.lock = Flag::boolean(true); });
        c.rebuildAll();
        const int a = c.parts().records->TableViewRowForMainDataIdx(1),
                  b = c.parts().records->TableViewRowForMainDataIdx(6),
                  d = c.parts().records->TableViewRowForMainDataIdx(7);
        form.selectRecords({a, b, d});
        // The colour is applied down the selection until a locked record stops it. Record 1 takes
        // colour 4, record 6 is locked and raises the alert, and record 7 after it keeps 0.
        chooseFromRecordMenu(c, a, 4);
        QCOMPARE(c.document().records().at(1).color, 4);
        QCOMPARE(c.document().records().at(6).color, 0);
        QCOMPARE(c.document().records().at(7).color, 0);
        QCOMPARE(f.dialogs.alerts.last().message, QStringLiteral("無法編輯！"));

        // The document itself does not enforce the lock here, so star and photo can be prepared on
        // the locked record. The refusals seen above come from the menu and the list.
        c.document().changeRecords({6}, [&](Record& r) { r.done = Flag::boolean(true); });
        c.document().changeRecords({6}, [&](Record& r) { r.photo = QByteArray("photo"); });
        // The menu acts on the whole selection, so it is dropped first to have record b copied
        // alone.
        form.records()->clearSelection();
        chooseFromRecordMenu(c, b, 80);  // 複製
        QCOMPARE(c.document().records().size(), 13);
        const Record& copy = c.document().records().last();
        // A copy is complete: lock, star, photo and date come along, and it is added at the end of
        // the document.
        QVERIFY(copy.lock.isOn() && copy.done.isOn());
        QCOMPARE(*copy.photo, QByteArray("photo"));
        QCOMPARE(copy.date(), c.document().records().at(6).date());

        // The list's "Img" cell shows the photo once the record is unlocked, the lock again after.
        const auto imageCell = [&] {
            return form.records()
                ->model()
                ->index(c.parts().records->TableViewRowForMainDataIdx(6), MainDataShowModel::Img)
                .data(CellRole::Value)
                .toString();
        };
        QCOMPARE(imageCell(), QStringLiteral("lock"));
        chooseFromRecordMenu(c, c.parts().records->TableViewRowForMainDataIdx(6), 93);  // 取消鎖定
        QCOMPARE(c.parts().records->MainData_Show().at(c.parts().records->TableViewRowForMainDataIdx(6)).img,
                 RecordRow::Image::Photo);
        QCOMPARE(imageCell(), QStringLiteral("photo"));
        chooseFromRecordMenu(c, c.parts().records->TableViewRowForMainDataIdx(6), 92);
        QCOMPARE(c.parts().records->MainData_Show().at(c.parts().records->TableViewRowForMainDataIdx(6)).img,
                 RecordRow::Image::Lock);
        QCOMPARE(imageCell(), QStringLiteral("lock"));
    }

    void switchAccountShowsTheOtherSide()
    {
        ControllerFixture f;
        MyController& c = f.startOnSample();
        Form form{f};
        const int row = c.parts().records->TableViewRowForMainDataIdx(6);  // 悠遊卡 top-up paid from cash
        // The record is seen from cash, the paying side. Switching moves to the account on its
        // other side, and the same record stays selected there although its row may differ.
        chooseFromRecordMenu(c, row, 99);
        QCOMPARE(c.parts().accounts->accountshowSelectedRow()->account, QStringLiteral("A-悠遊卡"));
        QCOMPARE(form.selectedIdx(), QList<int>{6});
    }

    // Form photos are stored as JPEG, so passing a stored picture through the form again would
    // change its bytes with each edit. Both a picture and bytes that decode to none must come
    // through an edit of the amount untouched.
    void anEditKeepsTheStoredPhotoBytes()
    {
        ControllerFixture f;
        MyController& c = f.startOnSample();
        Form form{f};
        QByteArray png;
        {
            // The inner scope closes the buffer before png is copied into the record.
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            QImage(8, 8, QImage::Format_RGB32).save(&buffer, "PNG");
        }
        const QByteArray notAPicture("not a picture the program can show");
        c.document().changeRecords({1}, [&](Record& r) { r.photo = png; });
        c.document().changeRecords({2}, [&](Record& r) { r.photo = notAPicture; });
        for (const auto& [idx, bytes] : {std::pair{1, png}, std::pair{2, notAPicture}}) {
            // A record has a row only while one of its accounts is shown, so its own account2 is
            // selected before the row is looked up.
            c.parts().accounts->selectAccountRow(
                c.parts().accounts->TableViewRowForAccountShow(c.document().records().at(idx).account2));
            form.selectRecords({c.parts().records->TableViewRowForMainDataIdx(idx)});
            f.widget<QLineEdit>(QStringLiteral("MainEdit_Amount"))->setText(QStringLiteral("99"));
            press(c, "MainEdit_Edit");
            QCOMPARE(c.document().records().at(idx).amount, 99.0);
            QCOMPARE(*c.document().records().at(idx).photo, bytes);  // not re-encoded, not dropped
        }
        // A photo the user changes is stored anew.
        c.parts().accounts->selectAccountRow(
            c.parts().accounts->TableViewRowForAccountShow(c.document().records().at(1).account2));
        form.selectRecords({c.parts().records->TableViewRowForMainDataIdx(1)});
        // Removing the photo counts as a change by the user, so here the edit must not fall back
        // on the stored bytes. The record ends up with no photo at all.
        press(c, "MainEdit_DeletePhoto");
        press(c, "MainEdit_Edit");
        QVERIFY(!c.document().records().at(1).photo);
    }

    // Keeps apart the two sizes of a photo: the pixels, which are not reduced, and the display
    // size, which may be limited. Pictures come in by file and by drop, and one is followed
    // through to the stored record.
    void photos()
    {
        ControllerFixture f;
        MyController& c = f.startOnSample();
        const QString path = f.dir.filePath(QStringLiteral("wide.png"));
        QImage wide(2000, 1000, QImage::Format_RGB32);
        wide.fill(Qt::darkGreen);
        wide.setDotsPerMeterX(2835);  // 72 dots per inch: one point a pixel
        wide.setDotsPerMeterY(2835);
        QVERIFY(wide.save(path));
        auto* well = f.widget<MyImageView>(QStringLiteral("MainEdit_Photo"));

        f.dialogs.pathAnswers.enqueue(path);
        press(c, "MainEdit_NewPhoto");
        QVERIFY(well->hasImage());
        QCOMPARE(well->photo()->image.size(), QSize(2000, 1000));
        // The longer side is limited to 500 and the other follows in proportion, so 2000 by 1000
        // is shown at 500 by 250 while the image keeps all its pixels.
        QCOMPARE(well->photo()->displaySize, QSizeF(500, 250));
        f.widget<QCheckBox>(QStringLiteral("Pref_ResizeImg"))->setChecked(false);
        press(c, "Pref_Done");
        f.dialogs.pathAnswers.enqueue(path);
        press(c, "MainEdit_NewPhoto");
        // Compared as whole numbers because 72 dots per inch is 2834.6 per metre. The rounded 2835
        // makes the width come out at about 1999.75.
        QCOMPARE(well->photo()->displaySize.toSize(), QSize(2000, 1000));

        // A file that states no resolution is shown at its pixel size, in the well and in
        // the photo window, not at the 75 % that Qt's assumed 96 dpi would give.
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(QImage(300, 150, QImage::Format_RGB32).save(&buffer, "PNG"));
        // indexOf() finds the chunk's type, which follows a length field of 4 bytes. The cut
        // therefore starts 4 bytes earlier and takes 21 bytes in all, leaving a valid PNG that
        // says nothing about its resolution.
        png.remove(png.indexOf("pHYs") - 4, 4 + 4 + 9 + 4);  // length, type, data, CRC
        const QString unstated = f.dir.filePath(QStringLiteral("unstated.png"));
        QFile unstatedFile(unstated);
        QVERIFY(unstatedFile.open(QIODevice::WriteOnly) && unstatedFile.write(png) == png.size());
        unstatedFile.close();
        f.dialogs.pathAnswers.enqueue(unstated);
        press(c, "MainEdit_NewPhoto");
        QCOMPARE(well->photo()->displaySize, QSizeF(300, 150));
        c.parts().form->MainEdit_Photo();
        auto* shown = c.mainWindow()->findChild<QWidget*>(QStringLiteral("Photo"));
        QVERIFY(shown && shown->isVisible());
        QCOMPARE(shown->findChild<QWidget*>(QStringLiteral("PhotoView"))->size(), QSize(300, 150));

        // Dropped picture data: the 400 rule, by the well's own setting.
        QMimeData drop;
        drop.setImageData(QImage(1000, 500, QImage::Format_RGB32));
        well->setResizeImg(1);
        // With the setting on, 1000 by 500 becomes 400 by 200, a limit of 400 and not the 500 used
        // for files. With it off, the same drop is shown at its full size. The pixels are the same
        // both times.
        QVERIFY(well->takeDrop(&drop));
        QCOMPARE(well->photo()->displaySize, QSizeF(400, 200));
        QCOMPARE(well->photo()->image.size(), QSize(1000, 500));
        well->setResizeImg(0);
        QVERIFY(well->takeDrop(&drop));
        QCOMPARE(well->photo()->displaySize, QSizeF(1000, 500));
        QMimeData notAPicture;
        const QString text = f.dir.filePath(QStringLiteral("note.txt"));
        QFile file(text);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("hello");
        file.close();
        notAPicture.setUrls({QUrl::fromLocalFile(text), QUrl::fromLocalFile(path)});
        // The first file is a text, and the drop is refused although the second one is a picture.
        // A refused drop must leave the current photo alone.
        QVERIFY(!well->takeDrop(&notAPicture));
        QVERIFY(well->hasImage());  // unchanged

        // Added with the record, as JPEG; its display size comes back with it.
        well->setResizeImg(1);
        QVERIFY(well->takeDrop(&drop));
        c.parts().form->MainEdit_Photo();
        QVERIFY(c.mainWindow()->findChild<QWidget*>(QStringLiteral("Photo"))->isVisible());
        Form form{f};
        form.fill(QStringLiteral("E-餐飲"), QStringLiteral("A-現金"), QStringLiteral("1"));
        press(c, "MainEdit_New");
        QVERIFY(c.document().records().last().photo->startsWith("\xff\xd8"));
        // decodePhoto() gets nothing but the bytes, so the display size has to travel inside them:
        // 1000 pixels shown over 400 points is 180 dots per inch. The width is rounded to allow
        // for a small loss on the way.
        const std::optional<Photo> stored = decodePhoto(*c.document().records().last().photo);
        QVERIFY(stored);
        QCOMPARE(qRound(stored->displaySize.width()), 400);

        // An unreadable picture file empties the well.
        f.dialogs.pathAnswers.enqueue(text);
        press(c, "MainEdit_NewPhoto");
        QVERIFY(!well->hasImage());
    }

    // Goes through the small controls around the fields. One day forward and two back end a day
    // before the start, and the calendar has to follow the date field.
    void formControls()
    {
        ControllerFixture f;
        MyController& c = f.startOnSample();
        auto* date = f.widget<QDateTimeEdit>(QStringLiteral("MainEdit_Date"));
        const QDateTime shown = date->dateTime();
        press(c, "MainEdit_Nextday");
        QCOMPARE(shown.secsTo(date->dateTime()), 86400);
        press(c, "MainEdit_Prevday");
        press(c, "MainEdit_Prevday");
        QCOMPARE(shown.secsTo(date->dateTime()), -86400);
        QCOMPARE(f.widget<QCalendarWidget>(QStringLiteral("MainEdit_Calendar"))->selectedDate(), date->date());

        Form form{f};
        form.fill(QStringLiteral("E-餐飲"), QStringLiteral("A-現金"), QStringLiteral("1"));
        QCOMPARE(f.widget<QLabel>(QStringLiteral("MainEdit_Type1Text"))->text(), QStringLiteral("支付給"));
        c.parts().form->MainEdit_Change();  // the button is greyed for an expense: the swap itself
        QCOMPARE(f.widget<QComboBox>(QStringLiteral("MainEdit_Type1"))->currentText(), QStringLiteral("A-現金"));
        QCOMPARE(f.widget<QComboBox>(QStringLiteral("MainEdit_Type2"))->currentText(),
                 QString());  // 餐飲 is not offered there
        form.fill(QStringLiteral("A-現金"), QStringLiteral("A-現金"), QStringLiteral("1"));
        QVERIFY(!f.widget<QPushButton>(QStringLiteral("MainEdit_New"))->isEnabled());

        // Return in the remark adds the record; Shift+Return breaks the line.
        form.fill(QStringLiteral("E-餐飲"), QStringLiteral("A-現金"), QStringLiteral("7"));
        auto* remark = f.widget<QTextEdit>(QStringLiteral("MainEdit_Note2"));
        remark->setPlainText(QStringLiteral("第一行"));
        // setPlainText() leaves the cursor at the start, where the line break would go in front of
        // the text.
        remark->moveCursor(QTextCursor::End);
        QTest::keyClick(remark, Qt::Key_Return, Qt::ShiftModifier);
        QCOMPARE(remark->toPlainText(), QStringLiteral("第一行\n"));
        QCOMPARE(c.document().records().size(), 12);
        QTest::keyClick(remark, Qt::Key_Return);
        QCOMPARE(c.document().records().size(), 13);
        // The break typed with Shift is stored with the remark, while the plain Return that added
        // the record leaves none of its own.
        QCOMPARE(c.document().records().last().note2, QStringLiteral("第一行\n"));

        press(c, "MainEdit_Help");
        QCOMPARE(f.dialogs.openedUrls.last().toString(),
                 QStringLiteral("https://www.kelvaro.tw/display.php?file=k07_00"));
        trigger(c, "actionNewRecord");
        QVERIFY(form.selectedIdx().isEmpty());
        QVERIFY(f.widget<QLineEdit>(QStringLiteral("MainEdit_Amount"))->text().isEmpty());
    }

    // Follows the search from the field to the lists and back. Letter case does not matter, so AMY
    // finds the remark with Amy.
    void searchField()
    {
        ControllerFixture f;
        MyController& c = f.startOnSample();
        Form form{f};
        auto* field = f.widget<QLineEdit>(QStringLiteral("Main_Search"));
        auto* tabs = f.widget<QTabWidget>(QStringLiteral("Main_Tab"));
        c.document().changeRecords({1}, [&](Record& r) { r.note2 = QStringLiteral("Lunch with Amy"); });
        c.document().changeRecords({2}, [&](Record& r) { r.done = Flag::boolean(true); });
        field->setText(QStringLiteral("AMY"));
        searchAsTyped(c);
        QCOMPARE(tabs->currentWidget()->objectName(), QStringLiteral("search"));
        QCOMPARE(c.parts().records->MainData_Search().size(), 1);
        QCOMPARE(c.parts().records->MainData_Show().size(), 1);  // no carried-forward row while searching
        QCOMPARE(form.stateLine(), QStringLiteral("搜尋到 1 筆記錄，全區搜尋共 1 筆"));
        field->setText(QStringLiteral("#星號"));
        searchAsTyped(c);
        // The label the user sees is translated into a fixed word before searching. It then
        // matches on the star and not on text, and finds record 2 alone.
        QCOMPARE(c.parts().records->searchString(), QStringLiteral("#star"));
        QCOMPARE(c.parts().records->MainData_Search().size(), 1);
        QCOMPARE(c.parts().records->MainData_Search().at(0).idx, 2);
        field->clear();
        searchAsTyped(c);
        QCOMPARE(c.parts().records->edgeTexts().lastLabel, QStringLiteral("初始金額"));
        QCOMPARE(form.stateLine(), QStringLiteral("4 筆記錄，總筆數 12 筆"));
        // The statement tab stays in front.
        for (int i = 0; i < tabs->count(); ++i) {
            if (tabs->widget(i)->objectName() == QStringLiteral("note"))
                tabs->setCurrentIndex(i);
        }
        field->setText(QStringLiteral("早餐"));
        searchAsTyped(c);
        QCOMPARE(tabs->currentWidget()->objectName(), QStringLiteral("note"));
        // The context menu searches by a record's line item.
        field->clear();
        searchAsTyped(c);
        // The menu item fills the field as well as searching, so the user can see and clear what
        // was searched for.
        chooseFromRecordMenu(c, c.parts().records->TableViewRowForMainDataIdx(7), 70);
        QCOMPARE(field->text(), c.document().records().at(7).note1);
        QCOMPARE(c.parts().records->searchString(), c.document().records().at(7).note1);
    }

    // Guards against the form and the selection drifting apart when the list is rebuilt. Whatever
    // the form shows, its buttons must either work on that record or be off.
    void editAndDeleteAfterASearchIsCleared()
    {
        ControllerFixture f;
        MyController& c = f.startOnSample();
        c.showMainWindow();
        Form form{f};
        auto* edit = f.widget<QPushButton>(QStringLiteral("MainEdit_Edit"));
        auto* remove = f.widget<QPushButton>(QStringLiteral("MainEdit_Delete"));
        auto* amount = f.widget<QLineEdit>(QStringLiteral("MainEdit_Amount"));
        auto* note1 = f.widget<QLineEdit>(QStringLiteral("MainEdit_Note1"));
        auto* field = f.widget<QLineEdit>(QStringLiteral("Main_Search"));
        // A real click needs the window laid out, hence showMainWindow() above. The point lies in
        // column 1 because column 0 carries the star's check box, and it goes to the viewport,
        // whose coordinates the positions are in.
        const auto clickRow = [&form](int row) {
            QTableView* list = form.records();
            const QPoint at(list->columnViewportPosition(1) + 4,
                            list->rowViewportPosition(row) + list->rowHeight(row) / 2);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        };
        const int row = c.parts().records->TableViewRowForMainDataIdx(7);
        clickRow(row);
        QCOMPARE(form.selectedIdx(), QList<int>{7});
        QVERIFY(edit->isEnabled() && remove->isEnabled());
        const QString lineItem = c.document().records().at(7).note1;

        // 以明細搜尋 rebuilds the list: whatever the form shows, its buttons act or are greyed.
        chooseFromRecordMenu(c, row, 70);
        // The search string is kept in lower case while the field keeps the text as written, hence
        // the conversion.
        QCOMPARE(c.parts().records->searchString(), lineItem.toLower());
        const auto greyedAndEmpty = [&] {
            return form.selectedIdx().isEmpty() && !edit->isEnabled() && !remove->isEnabled()
                && amount->text().isEmpty() && note1->text().isEmpty();
        };
        QVERIFY(greyedAndEmpty());

        // The search cleared as the user clears it.
        field->setFocus();
        field->selectAll();
        // No searchAsTyped() follows: emptying the field by key must end the search by itself.
        QTest::keyClick(field, Qt::Key_Backspace);
        QVERIFY(c.parts().records->searchString().isEmpty());
        QVERIFY(greyedAndEmpty());
        // No answer is queued, and the last press of this test shows that a delete then goes
        // through. The count of 12 therefore proves that the greyed button did nothing.
        press(c, "MainEdit_Delete");
        QCOMPARE(c.document().records().size(), 12);

        // Added from a record shown in the form: the form empties for the next record and
        // keeps the day it was typed for.
        clickRow(c.parts().records->TableViewRowForMainDataIdx(7));
        auto* date = f.widget<QDateTimeEdit>(QStringLiteral("MainEdit_Date"));
        const QDateTime day = c.document().records().at(7).date();
        QCOMPARE(date->dateTime(), day);
        amount->setText(QStringLiteral("55"));
        press(c, "MainEdit_New");
        QCOMPARE(c.document().records().size(), 13);
        QCOMPARE(c.document().records().last().date(), day);
        QVERIFY(greyedAndEmpty());
        QCOMPARE(date->dateTime(), day);
        // Brings the count back to 12, so the deletion at the end leaves 11.
        c.undoStack()->undo();

        // Chosen again, the record is edited and deleted by the buttons.
        clickRow(c.parts().records->TableViewRowForMainDataIdx(7));
        QVERIFY(edit->isEnabled() && remove->isEnabled());
        amount->setText(QStringLiteral("321"));
        press(c, "MainEdit_Edit");
        QCOMPARE(c.document().records().at(7).amount, 321.0);
        // An edit keeps its record selected, so the next press deletes the same record without
        // choosing it again.
        QVERIFY(remove->isEnabled());
        press(c, "MainEdit_Delete");
        QCOMPARE(c.document().records().size(), 11);
    }

    // The account chosen first has no part in the record found. Selecting the result must
    // therefore switch to A-現金, the side that paid, before record 6 can be selected in the record
    // list.
    void openingASearchResult()
    {
        ControllerFixture f;
        MyController& c = f.startOnSample();
        Form form{f};
        c.parts().accounts->selectAccountRow(c.parts().accounts->TableViewRowForAccountShow(QStringLiteral("E-餐飲")));
        f.widget<QLineEdit>(QStringLiteral("Main_Search"))->setText(QStringLiteral("悠遊卡"));
        searchAsTyped(c);
        QCOMPARE(c.parts().records->MainData_Search().size(), 1);
        auto* results = f.widget<QTableView>(QStringLiteral("TableView_MainDataSearch"));
        results->selectRow(0);
        QCOMPARE(c.parts().accounts->accountshowSelectedRow()->account, QStringLiteral("A-現金"));
        QCOMPARE(form.selectedIdx(), QList<int>{6});
    }
};

// Provides the main() with a QApplication, which the widgets need. The moc file is included after
// it because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TestRecordEditing)
#include "tst_record_editing.moc"
