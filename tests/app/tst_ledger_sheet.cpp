// The ledger sheet and the switch between ledgers, driven through the real controller
// and its controls.
#include "app/LedgerSheetController.h"
#include "app/MyController.h"
#include "ledger/ledger_codec.h"
#include "ledger/plist.h"
#include "support/controller_fixture.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

// A file that cannot be opened gives an empty array, the same result as an empty file, so tests
// that care about existence ask QFile::exists() separately.
QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The ledger list as stored in "DataBase.plist", "name:count" per entry.
QStringList storedList(const ControllerFixture& f)
{
    // Reads the stored file instead of the controller's list in memory, which is what lets a test
    // show that a change was written. A file that cannot be read gives an empty list.
    const Plist::ReadResult read = Plist::readFile(f.ledgerFolder() + QStringLiteral("/DataBase.plist"));
    QStringList result;
    if (!read)
        return result;
    for (const LedgerListEntry& entry : LedgerCodec::ledgerListFromVariant(*read.value))
        result.append(QStringLiteral("%1:%2").arg(entry.name).arg(entry.count));
    return result;
}

// The list as the controller holds it in memory, in its own order. openSheetOn() uses a position
// in this result as a table row.
QStringList names(const MyController& c)
{
    QStringList result;
    for (const LedgerListEntry& entry : c.ledgerList())
        result.append(entry.name);
    return result;
}

// The name goes into the path unchanged, so a "/" in it would point into a sub-folder.
QString ledgerFile(const ControllerFixture& f, const QString& name)
{
    return f.ledgerFolder() + u'/' + name + QStringLiteral(".plist");
}

// Callers run this before f.start(), so that the controller finds the prepared list when it comes
// up; the folder is created first because no start has done so yet. A failing QVERIFY returns from
// this helper alone: the failure is recorded, but the calling test goes on.
void writeList(ControllerFixture& f, const QList<LedgerListEntry>& list)
{
    QDir().mkpath(f.ledgerFolder());
    QVERIFY(Plist::writeFile(f.ledgerFolder() + QStringLiteral("/DataBase.plist"), LedgerCodec::toVariant(list)));
}

// Goes through f.controller at each call, so the helpers built on it follow the fixture to
// whichever controller it holds after a restart. A QDialog pointer kept across a restart would
// not.
QDialog* sheet(const ControllerFixture& f)
{
    return f.controller->parts().ledgerSheet->dataBaseWindow();
}

QTableView* list(const ControllerFixture& f)
{
    return sheet(f)->findChild<QTableView*>(QStringLiteral("TableView_DataBase"));
}

// Returns null when the sheet has no button of that object name; press() checks for this, while
// direct callers rely on the name being right.
QPushButton* button(const ControllerFixture& f, const QString& name)
{
    return sheet(f)->findChild<QPushButton*>(name);
}

// A click on a disabled button does nothing, so the button is checked first and a failure names
// it. Callers look at the outcome right after this call, without waiting for events.
void press(const ControllerFixture& f, const QString& name)
{
    QPushButton* pushed = button(f, name);
    QVERIFY2(pushed && pushed->isEnabled(), qPrintable(name));
    QTest::mouseClick(pushed, Qt::LeftButton);
}

// Opens the sheet and selects the row of `name`.
void openSheetOn(ControllerFixture& f, const QString& name)
{
    trigger(*f.controller, "actionOpenDataBase");
    // The table shows the list in the controller's order, so the index of the name is also its
    // row. A name that is not listed gives -1 and fails here, before a wrong row could be
    // selected.
    const int row = int(names(*f.controller).indexOf(name));
    QVERIFY2(row >= 0, qPrintable(name));
    list(f)->selectRow(row);
}

// Compares the whole text of the item, so a ledger with "&" in its name has to be asked for with
// "&&". Null means no such item, and several tests use that to show that a ledger is not offered.
// The item is looked up afresh because the menu is rebuilt.
QAction* ledgerItem(const MyController& c, const QString& title)
{
    const QMenu* menu = c.mainWindow()->findChild<QMenu*>(QStringLiteral("Main_ActionMenu"));
    for (QAction* action : menu->actions()) {
        if (action->text() == title)
            return action;
    }
    return nullptr;
}

// Edits the name cell of `row` the way a user does: the cell's editor, a new text, Return.
void typeName(const ControllerFixture& f, int row, const QString& text)
{
    QTableView* view = list(f);
    view->setCurrentIndex(view->model()->index(row, 0));
    view->edit(view->currentIndex());
    // The delegate creates its editor as a child of the view's viewport, not of the view's own
    // frame, and it exists only while the cell is being edited.
    auto* editor = view->viewport()->findChild<QLineEdit*>();
    QVERIFY(editor);
    editor->setText(text);
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_VERIFY(!editor->isVisible());  // the delegate hands the text over a moment later
}

// The order is that of the buttons in the alert, and a scripted answer is an index into it: with
// three buttons 0 is 儲存, 1 is 取消 and 2 is 不儲存.
const QStringList kSaveOrNot{QStringLiteral("儲存"), QStringLiteral("不儲存")};
const QStringList kSaveCancelOrNot{QStringLiteral("儲存"), QStringLiteral("取消"), QStringLiteral("不儲存")};

}  // namespace

class TestLedgerSheet final : public QObject {
    Q_OBJECT

private slots:
    // Ctrl+O, the action menu's 帳本管理… and the File menu open the sheet on the list.
    void commandsOpenTheSheet()
    {
        ControllerFixture f;
        MyController& c = f.start();
        c.showMainWindow();
        QAction* ctrlO = c.mainWindow()->findChild<QAction*>(QStringLiteral("actionOpenDataBase"));
        QVERIFY(ctrlO);
        QCOMPARE(ctrlO->shortcut(), QKeySequence(QStringLiteral("Ctrl+O")));
        // The ledger items and the fixed commands share one menu, so the same lookup by text finds
        // this command too.
        QAction* manage = ledgerItem(c, QStringLiteral("帳本管理…"));
        QVERIFY(manage);
        for (QAction* command : {ctrlO, manage}) {
            QVERIFY(command->isEnabled());
            // trigger() returns while the sheet is still up, so the test can go on to press its
            // buttons directly. The preferences panel, in contrast, blocks its caller and has to
            // be driven from a timer.
            command->trigger();
            QVERIFY(QTest::qWaitForWindowExposed(sheet(f)));
            QCOMPARE(sheet(f)->windowModality(), Qt::WindowModal);
            press(f, QStringLiteral("DataBase_Close"));
            QVERIFY(!sheet(f)->isVisible());
        }
        trigger(c, "actionOpenDataBase");
        // The tester checks the model when it is constructed and again on the model's signals, and
        // reports a broken rule as a failure of this test.
        QAbstractItemModelTester tester(list(f)->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        // A first start lists two ledgers: the sample with its 12 records in row 0 and the new,
        // empty one in row 1. Column 0 is the name and column 1 the count.
        QCOMPARE(list(f)->model()->rowCount(), 2);
        QCOMPARE(list(f)->model()->index(0, 0).data().toString(), QStringLiteral("Sample"));
        QCOMPARE(list(f)->model()->index(0, 1).data().toString(), QStringLiteral("12"));
        QCOMPARE(list(f)->model()->index(1, 1).data().toString(), QStringLiteral("0"));
        // The open ledger's row is the one selected.
        QCOMPARE(list(f)->selectionModel()->selectedRows().value(0).row(), 1);
    }

    void newLedgersAreListedAndOfferedInTheMenu()
    {
        ControllerFixture f;
        MyController& c = f.start();
        trigger(c, "actionOpenDataBase");
        // The name 新帳本 is already taken by the open ledger, so the three presses give the suffixes
        // 1, 2 and 3.
        for (int i = 0; i < 3; ++i)
            press(f, QStringLiteral("DataBase_New"));
        QCOMPARE(storedList(f),
                 (QStringList{QStringLiteral("Sample:12"), QStringLiteral("新帳本:0"), QStringLiteral("新帳本1:0"),
                              QStringLiteral("新帳本2:0"), QStringLiteral("新帳本3:0")}));
        // Rows count from 0, so row 4 is the fifth entry, the one added by the last press.
        QCOMPARE(list(f)->selectionModel()->selectedRows().value(0).row(), 4);
        // A new ledger is just an entry in the list until its first save, which is why its count
        // is 0 and no file exists.
        QVERIFY(!QFile::exists(ledgerFile(f, QStringLiteral("新帳本1"))));
        QVERIFY(!ledgerItem(c, QStringLiteral("新帳本3")));  // the menu follows when the sheet closes
        press(f, QStringLiteral("DataBase_Close"));
        QVERIFY(ledgerItem(c, QStringLiteral("新帳本3")));
        QVERIFY(ledgerItem(c, QStringLiteral("Sample")));
        QVERIFY(!ledgerItem(c, QStringLiteral("新帳本")));  // the open one is not offered
        // Rebuilt, not added to: the commands stay, each ledger once.
        const QMenu* menu = c.mainWindow()->findChild<QMenu*>(QStringLiteral("Main_ActionMenu"));
        // Opening and closing the sheet without a change rebuilds the menu as well. Comparing the
        // number of items catches a duplicated ledger or separator that a lookup by text would
        // miss.
        const qsizetype items = menu->actions().size();
        trigger(c, "actionOpenDataBase");
        press(f, QStringLiteral("DataBase_Close"));
        QCOMPARE(menu->actions().size(), items);
        QVERIFY(ledgerItem(c, QStringLiteral("帳本管理…")));
    }

    void copiesHoldTheLastSavedState()
    {
        ControllerFixture f;
        MyController& c = f.startOnSample();
        // Read before the note is edited. The edit stays in memory, so both copies must match
        // these bytes and not the text on screen.
        const QByteArray saved = readBytes(ledgerFile(f, QStringLiteral("Sample")));
        f.widget<QPlainTextEdit>(QStringLiteral("MainNote_Note"))->setPlainText(QStringLiteral("未儲存的備註"));
        openSheetOn(f, QStringLiteral("Sample"));
        press(f, QStringLiteral("DataBase_Copy"));
        QCOMPARE(list(f)->selectionModel()->selectedRows().value(0).row(), 2);  // the copy
        // The first copy took over the selection, so Sample has to be selected again; otherwise
        // the second press would copy the copy.
        list(f)->selectRow(0);
        press(f, QStringLiteral("DataBase_Copy"));
        QCOMPARE(readBytes(ledgerFile(f, QStringLiteral("Sample 拷貝1"))), saved);
        QCOMPARE(readBytes(ledgerFile(f, QStringLiteral("Sample 拷貝2"))), saved);
        // The first two entries are the ledgers that were there from the start. The copies follow
        // them and carry the count of 12 along.
        QCOMPARE(storedList(f).mid(2),
                 (QStringList{QStringLiteral("Sample 拷貝1:12"), QStringLiteral("Sample 拷貝2:12")}));
        QVERIFY(c.document().isEdited());  // the open ledger keeps its changes
    }

    // The open ledger renamed in the list: its file, the list, "LastDataBase", the title
    // and the next save all follow, and nothing asks about a changed file.
    void renamingTheOpenLedger()
    {
        ControllerFixture f;
        MyController& c = f.startOnSample();
        c.showMainWindow();
        const QByteArray before = readBytes(ledgerFile(f, QStringLiteral("Sample")));
        openSheetOn(f, QStringLiteral("Sample"));
        // typeName() works on a real editor widget and waits for it to disappear, so the sheet has
        // to be on screen first.
        QVERIFY(QTest::qWaitForWindowExposed(sheet(f)));
        // A typed "/" is turned into "-" and the rename goes ahead, so 2026/家用 becomes 2026-家用. A
        // backslash is refused instead, as renameRefusals() shows.
        typeName(f, 0, QStringLiteral("2026/家用"));
        QCOMPARE(names(c), (QStringList{QStringLiteral("2026-家用"), QStringLiteral("新帳本")}));
        QCOMPARE(storedList(f).value(0), QStringLiteral("2026-家用:12"));
        QVERIFY(!QFile::exists(ledgerFile(f, QStringLiteral("Sample"))));
        // The rename moves the file without writing it anew, so its bytes stay the same.
        QCOMPARE(readBytes(ledgerFile(f, QStringLiteral("2026-家用"))), before);
        f.settings->sync();
        QCOMPARE(f.settings->value(QStringLiteral("LastDataBase")).toString(), QStringLiteral("2026-家用"));
        QCOMPARE(c.document().name(), QStringLiteral("2026-家用"));
        // "[*]" is Qt's placeholder for the mark of unsaved changes; windowTitle() returns it as
        // it was set, so it belongs to the expected text.
        QCOMPARE(c.mainWindow()->windowTitle(), QStringLiteral("Kelvaro 凱瓦帳簿 - 2026-家用[*]"));

        // A change is needed so that there is something to save. If the save still went by the old
        // name, it would bring back Sample's file or raise an alert about a file that is gone, and
        // the next three checks exclude both.
        f.widget<QPlainTextEdit>(QStringLiteral("MainNote_Note"))->setPlainText(QStringLiteral("改名之後"));
        QVERIFY(c.saveData());
        QVERIFY(f.dialogs.alerts.isEmpty());
        QVERIFY(!QFile::exists(ledgerFile(f, QStringLiteral("Sample"))));
        // A new run has nothing but the settings and the files to go by, so this shows that the
        // remembered name leads to the renamed file and that the last save went into it.
        const MyController& next = f.restart();
        QCOMPARE(next.document().name(), QStringLiteral("2026-家用"));
        QCOMPARE(next.document().note(), QStringLiteral("改名之後"));
    }

    // Each row is a name to type and the exact reason the alert must give. The rows reach
    // different refusals, so a check that fires too early or too late shows up as a wrong reason
    // and not just as a refusal.
    void renameRefusals_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("reason");
        QTest::newRow("listed") << QStringLiteral(
            "Sample") << QStringLiteral("清單中已經有這個名稱的帳本；只差在大小寫或字元組合方式的名稱，也算同名。");
        QTest::newRow("listed, other case")
            << QStringLiteral("SAMPLE")
            << QStringLiteral("清單中已經有這個名稱的帳本；只差在大小寫或字元組合方式的名稱，也算同名。");
        // The file on disk is "Stray" and the typed name is "stray", so this row covers the
        // comparison that ignores case, against a file that is not in the list.
        QTest::newRow("a file of another")
            << QStringLiteral("stray")
            << QStringLiteral("帳本資料夾中已經有同名的檔案（只差在大小寫也算），不會覆蓋它。");
        QTest::newRow("backslash") << QStringLiteral("a\\b") << QStringLiteral("帳本名稱不能含有「/」或「\\」。");
        QTest::newRow("hidden") << QStringLiteral(".家用")
                                << QStringLiteral("帳本名稱不能以「.」開頭，這樣的檔案會被隱藏。");
        QTest::newRow("line break") << QStringLiteral("家\n用")
                                    << QStringLiteral("帳本名稱不能含有換行、定位字元等控制字元。");
        QTest::newRow("reserved") << QStringLiteral(
            "DataBase") << QStringLiteral("「DataBase」和「PayNum」是帳本資料夾自用的檔名，不能作為帳本名稱。");
    }

    void renameRefusals()
    {
        QFETCH(QString, text);
        QFETCH(QString, reason);
        ControllerFixture f;
        MyController& c = f.start();
        // A file that arrived after the start, say from a synchronised folder.
        QFile stray(ledgerFile(f, QStringLiteral("Stray")));
        QVERIFY(stray.open(QIODevice::WriteOnly));
        stray.write("another ledger");
        stray.close();
        const QStringList before = storedList(f);
        trigger(c, "actionOpenDataBase");
        // Called directly, the rename hands back its result, which typing into the cell would not.
        // Row 1 is 新帳本, the open ledger.
        QVERIFY(!c.parts().ledgerSheet->renameLedger(1, text));
        QCOMPARE(f.dialogs.alerts.size(), 1);
        QCOMPARE(f.dialogs.alerts.at(0).informativeText, reason);
        // The message goes on with the name that was asked for, which differs from row to row, so
        // just the common beginning is compared.
        QVERIFY(f.dialogs.alerts.at(0).message.startsWith(QStringLiteral("無法把帳本「新帳本」改名為「")));
        QCOMPARE(names(c), (QStringList{QStringLiteral("Sample"), QStringLiteral("新帳本")}));
        QCOMPARE(storedList(f), before);
        // The contents are compared too, since a file that was overwritten would still exist.
        QCOMPARE(readBytes(ledgerFile(f, QStringLiteral("Stray"))), QByteArray("another ledger"));
        QCOMPARE(c.document().name(), QStringLiteral("新帳本"));
    }

    void dragReordersTheStoredList()
    {
        ControllerFixture f;
        MyController& c = f.start();
        trigger(c, "actionOpenDataBase");
        press(f, QStringLiteral("DataBase_New"));
        QAbstractItemModel* model = list(f)->model();
        // mimeData() hands its result to the caller, who has to delete it.
        std::unique_ptr<QMimeData> dragged(model->mimeData({model->index(0, 0)}));
        // With an invalid parent the row is a gap between entries: in a list of three, 3 is the
        // gap after the last one. Row -1 with a valid parent means a drop onto that entry, which
        // the model has to turn down.
        QVERIFY(model->canDropMimeData(dragged.get(), Qt::MoveAction, 3, 0, {}));
        QVERIFY(!model->canDropMimeData(dragged.get(), Qt::MoveAction, -1, -1, model->index(1, 0)));  // onto a row
        // No source row is removed afterwards, so the model has to do the whole move itself. The
        // target 3 is counted with Sample still in row 0; once it has left that place, it ends up
        // in row 2.
        model->dropMimeData(dragged.get(), Qt::MoveAction, 3, 0, {});
        QCOMPARE(storedList(f),
                 (QStringList{QStringLiteral("新帳本:0"), QStringLiteral("新帳本1:0"), QStringLiteral("Sample:12")}));
        QCOMPARE(model->index(2, 0).data().toString(), QStringLiteral("Sample"));
    }

    void deleteMovesTheFileToTheTrash_data()
    {
        // eraseAnswer matters when there is no trash: 0 agrees to erase the file and 1 keeps it.
        // In the first row it is queued but not asked for.
        QTest::addColumn<bool>("trash");
        QTest::addColumn<int>("eraseAnswer");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("to the trash") << true << 0 << true;
        QTest::newRow("no trash, erased") << false << 0 << true;
        QTest::newRow("no trash, kept") << false << 1 << false;
    }

    void deleteMovesTheFileToTheTrash()
    {
        QFETCH(bool, trash);
        QFETCH(int, eraseAnswer);
        QFETCH(bool, deleted);
        ControllerFixture f;
        MyController& c = f.start();
        const QString file = ledgerFile(f, QStringLiteral("Sample"));
        const QByteArray bytes = readBytes(file);
        f.dialogs.trashAvailable = trash;
        // The first answer, 0, is 刪除 in the confirmation; the second goes to the question that
        // follows when the trash is not available.
        f.dialogs.alertAnswers.append({0, eraseAnswer});
        openSheetOn(f, QStringLiteral("Sample"));
        press(f, QStringLiteral("DataBase_Delete"));

        // value(0) gives an empty alert when none was shown, so a missing question fails a
        // comparison instead of reading past the end of the list. The reference keeps the returned
        // temporary alive to the end of the test.
        const Dialogs::Alert& confirm = f.dialogs.alerts.value(0);
        QCOMPARE(confirm.message, QStringLiteral("確定要刪除這個帳本嗎？"));
        QCOMPARE(confirm.informativeText, QStringLiteral("帳本「Sample」的檔案會移到垃圾桶，需要時可以從那裡拿回來。"));
        QCOMPARE(confirm.buttons, (QStringList{QStringLiteral("刪除"), QStringLiteral("取消")}));
        QCOMPARE(f.dialogs.alerts.size(), trash ? 1 : 2);
        if (!trash) {
            QCOMPARE(f.dialogs.alerts.at(1).message, QStringLiteral("無法把帳本「Sample」的檔案移到垃圾桶。"));
            QCOMPARE(f.dialogs.alerts.at(1).informativeText,
                     QStringLiteral("這裡沒有可用的垃圾桶。要直接刪除檔案嗎？刪除後就無法復原。"));
        }
        // A file erased without the trash must not be recorded as trashed, so the list is empty in
        // both rows that have no trash.
        QCOMPARE(f.dialogs.trashed, trash ? QStringList{file} : QStringList{});
        if (trash)
            QCOMPARE(readBytes(f.dialogs.trash.filePath(QStringLiteral("0"))), bytes);
        QCOMPARE(QFile::exists(file), !deleted);
        QCOMPARE(names(c).contains(QStringLiteral("Sample")), !deleted);
        QCOMPARE(storedList(f).contains(QStringLiteral("Sample:12")), !deleted);
        // Sample was not the open ledger, so the sheet may still be closed;
        // deletingTheOpenLedger() covers the opposite case.
        QVERIFY(button(f, QStringLiteral("DataBase_Close"))->isEnabled());
    }

    void deleteAsksFirstAndKeepsTheLastLedger()
    {
        ControllerFixture f;
        MyController& c = f.start();
        openSheetOn(f, QStringLiteral("新帳本"));
        f.dialogs.alertAnswers.enqueue(1);  // 取消
        press(f, QStringLiteral("DataBase_Delete"));
        // 新帳本 has not been saved, so the question speaks of the list alone and not of the trash.
        QCOMPARE(f.dialogs.alerts.value(0).informativeText,
                 QStringLiteral("帳本「新帳本」還沒有檔案，只會從清單中移除。"));
        QCOMPARE(names(c).size(), 2);
        list(f)->selectRow(0);
        // No answer is queued here: the test relies on the first button, 刪除, being taken.
        press(f, QStringLiteral("DataBase_Delete"));  // Sample
        QCOMPARE(names(c), QStringList{QStringLiteral("新帳本")});
        list(f)->selectRow(0);
        f.dialogs.alerts.clear();
        press(f, QStringLiteral("DataBase_Delete"));
        // The single alert is the refusal itself, with no question before it. The earlier alerts
        // were cleared so that this count starts from zero.
        QCOMPARE(f.dialogs.alerts.size(), 1);
        QCOMPARE(f.dialogs.alerts.at(0).message, QStringLiteral("無法刪除最後一個帳本。"));
        QCOMPARE(names(c), QStringList{QStringLiteral("新帳本")});
    }

    // The open ledger deleted: the sheet can only be left by opening another ledger, which
    // asks nothing about the deleted one's changes.
    void deletingTheOpenLedger()
    {
        ControllerFixture f;
        MyController& c = f.startOnSample();
        c.showMainWindow();
        // Leaves the open ledger with unsaved changes. Without them the later switch would have
        // nothing to ask about, and the check for no alerts would prove nothing.
        f.widget<QPlainTextEdit>(QStringLiteral("MainNote_Note"))->setPlainText(QStringLiteral("刪除前的更動"));
        openSheetOn(f, QStringLiteral("Sample"));
        QVERIFY(QTest::qWaitForWindowExposed(sheet(f)));
        press(f, QStringLiteral("DataBase_Delete"));
        QVERIFY(!QFile::exists(ledgerFile(f, QStringLiteral("Sample"))));
        // The three ways out are tried in turn: the button is disabled, and neither Esc nor
        // closing the window may hide the sheet.
        QVERIFY(!button(f, QStringLiteral("DataBase_Close"))->isEnabled());
        QTest::keyClick(sheet(f), Qt::Key_Escape);
        sheet(f)->close();
        QVERIFY(sheet(f)->isVisible());
        QCOMPARE(c.document().name(), QStringLiteral("Sample"));  // still open, in memory

        f.dialogs.alerts.clear();
        // With Sample gone the list has one entry left, so row 0 is now 新帳本.
        list(f)->selectRow(0);  // 新帳本
        press(f, QStringLiteral("DataBase_Open"));
        QVERIFY(f.dialogs.alerts.isEmpty());
        QCOMPARE(c.document().name(), QStringLiteral("新帳本"));
        QVERIFY(!sheet(f)->isVisible());
        // Leaving the deleted ledger must not save it, which would bring its file back.
        QVERIFY(!QFile::exists(ledgerFile(f, QStringLiteral("Sample"))));
        // The restriction ends with the switch: once a listed ledger is open, the sheet can be
        // closed as usual.
        trigger(c, "actionOpenDataBase");
        QVERIFY(button(f, QStringLiteral("DataBase_Close"))->isEnabled());
    }

    // Quitting with the open ledger deleted: the usual question, and saving writes it anew
    // and lists it again, without taking its file's absence for another program's doing.
    void savingTheDeletedOpenLedgerListsItAgain()
    {
        ControllerFixture f;
        MyController& c = f.startOnSample();
        f.widget<QPlainTextEdit>(QStringLiteral("MainNote_Note"))->setPlainText(QStringLiteral("留下來"));
        openSheetOn(f, QStringLiteral("Sample"));
        press(f, QStringLiteral("DataBase_Delete"));
        // Drops the confirmation of the delete, so the count below covers quitting alone. One
        // alert then means that the missing file raised no second question.
        f.dialogs.alerts.clear();
        c.requestQuit();
        QCOMPARE(f.dialogs.alerts.size(), 1);
        QCOMPARE(f.dialogs.alerts.at(0).message, QStringLiteral("要在關閉前儲存帳本所作的更動嗎？"));
        // Sample was first in the list before it was deleted and comes back at the end, so last()
        // is the entry to look at.
        QCOMPARE(storedList(f).last(), QStringLiteral("Sample:12"));
        QCOMPARE(f.restart().document().note(), QStringLiteral("留下來"));
    }

    void openingFromTheSheet()
    {
        ControllerFixture f;
        f.start();
        // A file in a sub-folder joins the list at the next start.
        QDir().mkpath(f.ledgerFolder() + QStringLiteral("/舊資料"));
        QFile inFolder(f.ledgerFolder() + QStringLiteral("/舊資料/2019.plist"));
        // The file stays empty, yet the alert expected below is about the name: the "/" in
        // 舊資料/2019 is refused before the contents matter.
        QVERIFY(inFolder.open(QIODevice::WriteOnly));
        inFolder.close();
        MyController& c = f.restart();
        openSheetOn(f, QStringLiteral("新帳本"));
        press(f, QStringLiteral("DataBase_Open"));
        QCOMPARE(f.dialogs.alerts.value(0).message, QStringLiteral("這個帳本已經開啟了！"));
        QCOMPARE(f.dialogs.alerts.value(0).informativeText, QStringLiteral("目前正在使用中。"));
        // The alerts are not cleared in between, so the refusal of this second attempt is at index
        // 1.
        list(f)->selectRow(int(names(c).indexOf(QStringLiteral("舊資料/2019"))));
        press(f, QStringLiteral("DataBase_Open"));
        QCOMPARE(f.dialogs.alerts.value(1).message, QStringLiteral("帳本名稱不正確，無法開啟！"));
        QCOMPARE(f.dialogs.alerts.value(1).informativeText, QStringLiteral("請修改帳本名稱。"));
        QVERIFY(sheet(f)->isVisible());

        // Changes: two buttons only, and 儲存 saves before the switch.
        f.dialogs.alerts.clear();
        // The sheet is still open and blocks input to the main window, but text set from code
        // reaches the note all the same.
        f.widget<QPlainTextEdit>(QStringLiteral("MainNote_Note"))->setPlainText(QStringLiteral("新帳本的備註"));
        list(f)->selectRow(0);
        // No answer is queued, so the test relies on the first button, 儲存, being taken.
        press(f, QStringLiteral("DataBase_Open"));
        QCOMPARE(f.dialogs.alerts.size(), 1);
        QCOMPARE(f.dialogs.alerts.at(0).message, QStringLiteral("開啟其他帳本前，要儲存目前帳本所作的更動嗎？"));
        QCOMPARE(f.dialogs.alerts.at(0).buttons, kSaveOrNot);
        QCOMPARE(c.document().name(), QStringLiteral("Sample"));
        QVERIFY(!sheet(f)->isVisible());
        // 新帳本 had no file until now; reading one back shows that the save came before the switch,
        // with the note in it.
        const auto saved = LedgerCodec::readLedgerFile(ledgerFile(f, QStringLiteral("新帳本")));
        QVERIFY(saved.ledger);
        QCOMPARE(saved.ledger->note, QStringLiteral("新帳本的備註"));
    }

    // Answering 儲存 when the save fails keeps the ledger and its changes open.
    void aFailedSaveStopsTheSwitch_data()
    {
        QTest::addColumn<bool>("fromSheet");
        QTest::newRow("sheet") << true;
        QTest::newRow("action menu") << false;
    }

    void aFailedSaveStopsTheSwitch()
    {
        QFETCH(bool, fromSheet);
        ControllerFixture f;
        MyController& c = f.start();
        f.widget<QPlainTextEdit>(QStringLiteral("MainNote_Note"))->setPlainText(QStringLiteral("寫不進去"));
        // Nothing can be written where a folder has the file's name.
        QVERIFY(QDir().mkpath(ledgerFile(f, QStringLiteral("新帳本"))));
        if (fromSheet) {
            openSheetOn(f, QStringLiteral("Sample"));
            press(f, QStringLiteral("DataBase_Open"));
        } else {
            ledgerItem(c, QStringLiteral("Sample"))->trigger();
        }
        QCOMPARE(f.dialogs.alerts.size(), 2);
        // The first alert is the question and the second reports the failed save. From the sheet
        // the question has two buttons, from the menu three.
        QCOMPARE(f.dialogs.alerts.at(0).buttons, fromSheet ? kSaveOrNot : kSaveCancelOrNot);
        QCOMPARE(f.dialogs.alerts.at(1).message, QStringLiteral("帳本「新帳本」無法儲存！"));
        QCOMPARE(c.document().name(), QStringLiteral("新帳本"));
        QCOMPARE(c.document().note(), QStringLiteral("寫不進去"));
        QVERIFY(c.document().isEdited());
        // A failed save leaves the sheet as it was: still open if the switch began there, and not
        // shown if it began in the menu.
        QCOMPARE(sheet(f)->isVisible(), fromSheet);
    }

    void actionMenuAsksWithThreeButtons_data()
    {
        // The answer is an index into kSaveCancelOrNot. Just 儲存 writes a file, just 取消 stays on
        // 新帳本, and 不儲存 switches without writing.
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("open");
        QTest::addColumn<bool>("saved");
        QTest::newRow("儲存") << 0 << QStringLiteral("Sample") << true;
        QTest::newRow("取消") << 1 << QStringLiteral("新帳本") << false;
        QTest::newRow("不儲存") << 2 << QStringLiteral("Sample") << false;
    }

    void actionMenuAsksWithThreeButtons()
    {
        QFETCH(int, answer);
        QFETCH(QString, open);
        QFETCH(bool, saved);
        ControllerFixture f;
        MyController& c = f.start();
        f.widget<QPlainTextEdit>(QStringLiteral("MainNote_Note"))->setPlainText(QStringLiteral("改過"));
        f.dialogs.alertAnswers.enqueue(answer);
        ledgerItem(c, QStringLiteral("Sample"))->trigger();
        QCOMPARE(f.dialogs.alerts.size(), 1);
        QCOMPARE(f.dialogs.alerts.at(0).buttons, kSaveCancelOrNot);
        QCOMPARE(c.document().name(), open);
        // 新帳本 has no file before its first save, so the file's existence alone tells whether the
        // answer led to a save.
        QCOMPARE(QFile::exists(ledgerFile(f, QStringLiteral("新帳本"))), saved);
    }

    // "&" in a ledger's name is a character of the name, not a keyboard mnemonic.
    void menuItemsOpenTheLedgerTheyShow()
    {
        ControllerFixture f;
        // A&B has a count of 0 and no file, and still opens as an empty ledger. The entry in
        // aMissingFileIsSaidAndNothingOpens() has a count of 3 and is refused.
        writeList(f, {{QStringLiteral("A&B"), 0, std::nullopt, {}}, {QStringLiteral("新帳本"), 0, std::nullopt, {}}});
        MyController& c = f.start();
        // Qt shows "&&" in a menu text as one "&", so the text is doubled while the document's
        // name below has the single character.
        QAction* item = ledgerItem(c, QStringLiteral("A&&B"));
        QVERIFY(item);
        item->trigger();
        QCOMPARE(c.document().name(), QStringLiteral("A&B"));
        // The ledger just left is offered right after the switch, without the sheet having been
        // opened and closed.
        QVERIFY(ledgerItem(c, QStringLiteral("新帳本")));
    }

    // A listed ledger whose file went away is not opened as a new empty one.
    void aMissingFileIsSaidAndNothingOpens()
    {
        ControllerFixture f;
        // A count of 3 with no file beside it stands for a ledger that once had records.
        writeList(f, {{QStringLiteral("新帳本"), 0, std::nullopt, {}}, {QStringLiteral("舊帳"), 3, std::nullopt, {}}});
        MyController& c = f.start();
        // The same ledger is tried from the menu and then from the sheet, which makes the two
        // alerts counted below.
        ledgerItem(c, QStringLiteral("舊帳"))->trigger();
        openSheetOn(f, QStringLiteral("舊帳"));
        press(f, QStringLiteral("DataBase_Open"));
        QCOMPARE(f.dialogs.alerts.size(), 2);
        for (const Dialogs::Alert& alert : f.dialogs.alerts)
            QCOMPARE(alert.message, QStringLiteral("找不到帳本「舊帳」的檔案。"));
        QCOMPARE(c.document().name(), QStringLiteral("新帳本"));
        QVERIFY(!QFile::exists(ledgerFile(f, QStringLiteral("舊帳"))));
        QCOMPARE(names(c), (QStringList{QStringLiteral("新帳本"), QStringLiteral("舊帳")}));
    }

    // The synchronised folder chosen in the preferences is used from the next start, and
    // no file moves.
    void aChosenFolderTakesEffectAtTheNextStart()
    {
        ControllerFixture f;
        MyController& c = f.start();
        const QString chosen = f.dir.filePath(QStringLiteral("Dropbox"));
        QDir().mkpath(chosen);
        bool told = false;
        // The trigger below does not return until the preferences panel closes, so the steps are
        // queued beforehand and run from the panel's own event loop.
        QTimer::singleShot(0, &c, [&] {
            f.dialogs.pathAnswers.enqueue(chosen);
            QTest::mouseClick(f.widget<QPushButton>(QStringLiteral("PrefDropbox_Open")), Qt::LeftButton);
            // The result is kept in a variable and verified later. A QVERIFY failing here would
            // leave the lambda before Pref_Done is pressed, and the panel would stay open with the
            // test waiting on it.
            told = f.dialogs.alerts.size() == 1
                && f.dialogs.alerts.at(0).message
                       == QStringLiteral("下次啟動時，帳本會改從「%1/Kelvaro」讀取。").arg(chosen)
                && f.dialogs.alerts.at(0).informativeText.contains(f.ledgerFolder());
            QTest::mouseClick(f.widget<QPushButton>(QStringLiteral("Pref_Done")), Qt::LeftButton);
        });
        trigger(c, "actionOpenPref");
        QVERIFY(told);
        // The running program keeps its folder; the choice is read by the controller that
        // f.restart() creates.
        QCOMPARE(c.ledgerFolder().path(), f.ledgerFolder());
        MyController& next = f.restart();
        QCOMPARE(next.ledgerFolder().path(), chosen + QStringLiteral("/Kelvaro"));
        QVERIFY(QFile::exists(ledgerFile(f, QStringLiteral("Sample"))));  // left where it was
        // The title names the folder as it was chosen, without the "/Kelvaro" that is added for
        // the ledgers.
        QCOMPARE(next.mainWindow()->windowTitle(), QStringLiteral("Kelvaro 凱瓦帳簿 - 新帳本 (%1)[*]").arg(chosen));
    }
};

QTEST_MAIN(TestLedgerSheet)
#include "tst_ledger_sheet.moc"
