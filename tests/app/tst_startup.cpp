/*
 * Drives the application's controller through start, quit, save and window restore, and checks
 * what each leaves in the widgets, the settings and the ledger folder. Each test makes its own
 * ControllerFixture, puts settings or files in place first, and only then calls start(), which
 * hands back the controller under test. restart() gives a new controller over the same settings
 * and folder, which is how the tests see what was remembered. Dialogs are answered from a queue
 * filled before the action that asks, and the alerts shown are collected in the fixture to be
 * compared afterwards.
 */
#include "app/LedgerSheetController.h"
#include "app/MyController.h"
#include "ledger/ledger_codec.h"
#include "ledger/plist.h"
#include "support/controller_fixture.h"
#include "support/ledger_builder.h"
#include "support/odd_files.h"
#include "support/splitter_drag.h"
#include "ui/KVSplitView.h"
#include "ui/SegmentedControl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <QToolBar>
#include <QToolButton>
#include <cmath>

namespace {

// Gives an empty array for a file that cannot be opened, the same result as for an empty file.
QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A file that cannot be read gives a default Ledger, so a test fails on its record count or note
// instead of dereferencing a missing value.
Ledger readLedger(const QString& path)
{
    const auto read = Plist::readFile(path);
    return read ? LedgerCodec::ledgerFromVariant(*read.value) : Ledger();
}

}  // namespace

// Qt Test runs the private slots as tests. A slot ending in _data fills the table for the slot of
// the same name without the ending, which then runs once for each row.
class TestStartup final : public QObject {
    Q_OBJECT

private slots:
    // With nothing stored, the start opens 新帳本 in memory only but puts Sample on disk. The list
    // therefore has two entries while the folder has no 新帳本.plist.
    void firstStartWithoutPreferences()
    {
        ControllerFixture f;
        MyController& c = f.start();
        QCOMPARE(c.document().name(), QStringLiteral("新帳本"));
        QCOMPARE(c.ledgerFolder().path(), f.ledgerFolder());
        QCOMPARE(c.ledgerList().size(), 2);
        QCOMPARE(c.ledgerList().at(0).name, QStringLiteral("Sample"));
        QCOMPARE(c.ledgerList().at(0).count, 12);
        // Counts the records in the file itself, so a list entry whose count differs from the
        // stored ledger does not go unnoticed.
        QCOMPARE(readLedger(f.ledgerFolder() + QStringLiteral("/Sample.plist")).mainData.size(), 12);
        // The new ledger shows the starter chart of accounts, not yet saved.
        QVERIFY(c.document().accounts().size() >= 20);
        QVERIFY(!QFile::exists(f.ledgerFolder() + QStringLiteral("/新帳本.plist")));

        auto* scope = f.widget<QComboBox>(QStringLiteral("Main_DateScope"));
        QCOMPARE(scope->currentIndex(), 0);
        QCOMPARE(scope->currentText(), QStringLiteral("所有日期"));
        // The entry for editing the range is found from the end, so this check holds whatever
        // number of ranges stands before it.
        QCOMPARE(scope->itemText(scope->count() - 1), QStringLiteral("編輯日期範圍"));
        // isHidden() tells the widget's own state, so these checks do not depend on the main
        // window being shown. isVisible() would also need each parent to be visible.
        QVERIFY(!f.widget<QWidget>(QStringLiteral("Main_ChartView"))->isHidden());
        QVERIFY(f.widget<QWidget>(QStringLiteral("Main_RecordView"))->isHidden());
        QVERIFY(!f.widget<QPushButton>(QStringLiteral("MainDown_Connect"))->isEnabled());
        QVERIFY(!f.widget<QPushButton>(QStringLiteral("MainDown_Clear"))->isEnabled());
        // The [*] is Qt's placeholder for the modified mark. windowTitle() returns it as it was
        // set, so it belongs to the expected text whether or not there are changes.
        QCOMPARE(c.mainWindow()->windowTitle(), QStringLiteral("Kelvaro 凱瓦帳簿 - 新帳本[*]"));
        QVERIFY(!c.mainWindow()->isWindowModified());
        QCOMPARE(f.widget<QPushButton>(QStringLiteral("Pref_OpenPasswd"))->text(), QStringLiteral("設定密碼"));
        QVERIFY(f.dialogs.alerts.isEmpty());
        // Every account gets "State" on load.
        for (const Account& account : c.document().accounts())
            QVERIFY(account.state.isOn());
    }

    void toolbarAndMenus()
    {
        ControllerFixture f;
        MyController& c = f.start();
        auto* toolbar = c.mainWindow()->findChild<QToolBar*>(QStringLiteral("mainToolbar"));
        QVERIFY(toolbar);
        QStringList items;
        // An item whose widget has no object name adds an empty string, which is the QString() in
        // the expected list. An action without a widget would add nothing and shift the
        // comparison.
        for (QAction* action : toolbar->actions()) {
            if (action->isSeparator())
                items.append(QStringLiteral("|"));
            else if (QWidget* w = toolbar->widgetForAction(action))
                items.append(w->objectName());
        }
        QCOMPARE(items, (QStringList{QStringLiteral("toolbarItem_DateScope"), QStringLiteral("toolbarItem_DateScope2"),
                                     QStringLiteral("|"), QStringLiteral("toolbarItem_Action"), QString(),
                                     QStringLiteral("toolbarItem_Search")}));
        QCOMPARE(f.widget<QLabel>(QStringLiteral("toolbarLabel_DateScope"))->text(), QStringLiteral("日期範圍"));
        QCOMPARE(f.widget<QLabel>(QStringLiteral("toolbarLabel_Search"))->text(), QStringLiteral("搜尋"));

        // The ledger menu after the fixed items offers every other ledger.
        QMenu* menu = f.widget<QToolButton>(QStringLiteral("Main_Action"))->menu();
        const QList<QAction*> actions = menu->actions();
        // 14 fixed items, then a separator at index 14 and one ledger at index 15. The list holds
        // two ledgers, and the open one, 新帳本, is not offered.
        QCOMPARE(actions.size(), 14 + 2);
        QCOMPARE(actions.at(4)->text(), QStringLiteral("從備份還原…"));
        QCOMPARE(actions.at(5)->text(), QStringLiteral("加密帳本…"));
        QCOMPARE(actions.at(9)->text(), QStringLiteral("所有記錄…"));
        QCOMPARE(actions.at(10)->text(), QStringLiteral("定期記錄…"));
        QCOMPARE(actions.at(12)->text(), QStringLiteral("趨勢視窗…"));
        QVERIFY(actions.at(14)->isSeparator());
        QCOMPARE(actions.at(15)->text(), QStringLiteral("Sample"));

        auto* context = c.mainWindow()->findChild<QMenu*>(QStringLiteral("recordContextMenu"));
        QStringList tags;
        // Each action carries its tag in data(). Joined into one string with "-" for separators, a
        // single comparison covers the tags, their order and their grouping.
        for (QAction* action : context->actions())
            tags.append(action->isSeparator() ? QStringLiteral("-") : action->data().toString());
        QCOMPARE(tags.join(u' '), QStringLiteral("99 - 80 60 - 90 91 - 92 93 - 94 95 - 70 71 - 0 1 2 3 4 5 6"));
    }

    void restoresStoredWindowState_data()
    {
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QString>("shownView");
        QTest::addColumn<QString>("selectedTab");
        QTest::newRow("chart") << QStringLiteral("info") << QStringLiteral("Main_ChartView") << QStringLiteral("info");
        QTest::newRow("entry") << QStringLiteral("edit") << QStringLiteral("Main_RecordView") << QStringLiteral("edit");
        QTest::newRow("statement") << QStringLiteral("note") << QStringLiteral("Main_IESView")
                                   << QStringLiteral("note");
        // The empty view name equals none of the three views, so the test expects all of them
        // hidden, while the tab itself is still selected.
        QTest::newRow("other tab name") << QStringLiteral("search") << QString() << QStringLiteral("search");
    }

    void restoresStoredWindowState()
    {
        QFETCH(QString, tab);
        QFETCH(QString, shownView);
        QFETCH(QString, selectedTab);
        ControllerFixture f;
        // The settings must be stored before start(), since the checks expect the restored state
        // right after it.
        f.settings->setValue(QStringLiteral("Pref SelectTab"), tab);
        f.settings->setValue(QStringLiteral("NSView Frame mainView1"), 300.0f);
        f.settings->setValue(QStringLiteral("Pref Rowheight"), 1);
        f.settings->setValue(QStringLiteral("Pref AutoSave"), 1);
        MyController& c = f.start();
        // Compares both ways: the view belonging to the tab must be shown and the other two
        // hidden, so two views shown together fail as well.
        for (const QString& view :
             {QStringLiteral("Main_ChartView"), QStringLiteral("Main_RecordView"), QStringLiteral("Main_IESView")})
            QCOMPARE(!f.widget<QWidget>(view)->isHidden(), view == shownView);
        auto* tabs = f.widget<QTabWidget>(QStringLiteral("Main_Tab"));
        QCOMPARE(tabs->currentWidget()->objectName(), selectedTab);
        // Holds in each row, so restoring the selection must not move the tabs themselves.
        QCOMPARE(tabs->widget(3)->objectName(), QStringLiteral("down"));
        QCOMPARE(f.widget<KVSplitView>(QStringLiteral("Main_SplitView"))->leftWidth(), 300);
        // The stored row height is a segment's index and not a height: 1 selects segment 1, and
        // the record table then has rows of 17.
        QCOMPARE(f.widget<SegmentedControl>(QStringLiteral("Pref_Rowheight"))->selectedSegment(), 1);
        QCOMPARE(f.widget<QTableView>(QStringLiteral("TableView_MainDataShow"))->verticalHeader()->defaultSectionSize(),
                 17);
        QVERIFY(f.widget<QCheckBox>(QStringLiteral("Pref_AutoSave"))->isChecked());
        Q_UNUSED(c);
    }

    void windowFrameAndSplitterAreRemembered()
    {
        ControllerFixture f;
        {
            // The inner block ends the use of the first controller and its splitter before
            // restart() makes the next one.
            MyController& c = f.start();
            c.mainWindow()->resize(1100, 720);
            c.showMainWindow();
            // The splitter is laid out for good only once the window is shown, so its sizes are
            // read and its handle dragged after this wait.
            QVERIFY(QTest::qWaitForWindowExposed(c.mainWindow()));
            auto* splitter = c.mainWindow()->findChild<QSplitter*>(QStringLiteral("Main_ContentSplitter"));
            QVERIFY(splitter);
            // The tabs made as short as 160 points by the divider's handle.
            dragSplitterHandle(splitter, 1, splitter->sizes().at(1) - 160);
            // The handle is moved by the lower pane's surplus over 160: a pane of 400 gives a drag
            // of 240. This check shows that no minimum size stopped the drag, so the 160 expected
            // after the restart is a height that was really reached.
            QCOMPARE(splitter->sizes().at(1), 160);
            c.requestQuit();
        }
        MyController& c = f.restart();
        c.showMainWindow();
        QVERIFY(QTest::qWaitForWindowExposed(c.mainWindow()));
        QCOMPARE(c.mainWindow()->size(), QSize(1100, 720));
        const QList<int> sizes = c.mainWindow()->findChild<QSplitter*>(QStringLiteral("Main_ContentSplitter"))->sizes();
        QCOMPARE(sizes.size(), 2);
        // The upper pane takes what is left of the remembered window height, so only the lower one
        // is compared with a fixed number.
        QCOMPARE(sizes.at(1), 160);
    }

    void reopensTheLastLedgerAndScope()
    {
        ControllerFixture f;
        {
            MyController& c = f.start();
            c.parts().ledgerSheet->Main_OpenAs(QStringLiteral("Sample"));
            f.widget<QComboBox>(QStringLiteral("Main_DateScope"))->setCurrentIndex(2);
            // The ledger's name is stored by quitting and not by opening: quitWithChanges() finds
            // LastDataBase missing after a cancelled quit.
            c.requestQuit();
        }
        MyController& c = f.restart();
        QCOMPARE(c.document().name(), QStringLiteral("Sample"));
        QCOMPARE(c.document().records().size(), 12);
        QCOMPARE(f.widget<QComboBox>(QStringLiteral("Main_DateScope"))->currentIndex(), 2);
        // A stored position the pop-up does not have is ignored.
        f.settings->setValue(QStringLiteral("DateScope"), 99);
        // The setting is read at a start only, so the running pop-up stays at 2. The next line
        // restarts with the 99 still stored, and the scope falls back to index 0. This needs
        // restart() to leave the stored 99 alone, as a scope saved on the way would bring back 2.
        QCOMPARE(f.widget<QComboBox>(QStringLiteral("Main_DateScope"))->currentIndex(), 2);
        QCOMPARE(f.restart().document().name(), QStringLiteral("Sample"));
        QCOMPARE(f.widget<QComboBox>(QStringLiteral("Main_DateScope"))->currentIndex(), 0);
    }

    // A stored name with path parts is treated like no name at all: the start opens the new ledger
    // and not a file two folders up.
    void storedLedgerNameOutsideTheFolderIsNotUsed()
    {
        ControllerFixture f;
        f.settings->setValue(QStringLiteral("LastDataBase"), QStringLiteral("../../escape"));
        QCOMPARE(f.start().document().name(), QStringLiteral("新帳本"));
    }

    void aStoredSecondNameOfAListedFileOpensItUnderItsListedName()
    {
        ControllerFixture f;
        // This first start is there to make the ledger folder that the next steps write into.
        f.start();
        const QString folder = f.ledgerFolder();
        // The cast settles which pointer the third argument is, since a LedgerKey pointer can also
        // stand in that place.
        QVERIFY(LedgerCodec::writeLedgerFile(folder + QStringLiteral("/家用.plist"), Ledger(),
                                             static_cast<QString*>(nullptr)));
        // QFile::link() makes the second name a link to the first, so both names in the folder
        // lead to one file.
        QVERIFY(QFile::link(folder + QStringLiteral("/家用.plist"), folder + QStringLiteral("/別名.plist")));
        f.settings->setValue(QStringLiteral("LastDataBase"), QStringLiteral("別名"));
        MyController& c = f.restart();
        QCOMPARE(c.document().name(), QStringLiteral("家用"));
        // The link must not show up as a ledger of its own, or one file would be listed twice.
        QVERIFY(std::none_of(c.ledgerList().cbegin(), c.ledgerList().cend(),
                             [](const LedgerListEntry& e) { return e.name == u"別名"; }));
    }

    void quitWithChanges_data()
    {
        // The answer is the index of the button in the alert: 0 is 儲存, 1 is 取消 and 2 is 不儲存, the
        // order that the test checks in alert.buttons.
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("quits");
        QTest::addColumn<bool>("saved");
        QTest::newRow("儲存") << 0 << true << true;
        QTest::newRow("取消") << 1 << false << false;
        QTest::newRow("不儲存") << 2 << true << false;
    }

    void quitWithChanges()
    {
        QFETCH(int, answer);
        QFETCH(bool, quits);
        QFETCH(bool, saved);
        ControllerFixture f;
        MyController& c = f.start();
        c.parts().ledgerSheet->Main_OpenAs(QStringLiteral("Sample"));
        const QString file = f.ledgerFolder() + QStringLiteral("/Sample.plist");
        // Taken after opening and before the edit, so the rows that do not save can require the
        // file to be the same byte for byte.
        const QByteArray before = readBytes(file);
        f.widget<QPlainTextEdit>(QStringLiteral("MainNote_Note"))->setPlainText(QStringLiteral("改過的備註"));
        QVERIFY(c.document().isEdited());
        QVERIFY(c.mainWindow()->isWindowModified());

        // The spy counts only signals sent after it was made, and the dialog is answered inside
        // requestQuit(), so both the spy and the queued answer must come first.
        QSignalSpy terminated(&c, &MyController::terminated);
        f.dialogs.alertAnswers.enqueue(answer);
        c.requestQuit();
        QCOMPARE(f.dialogs.alerts.size(), 1);
        const Dialogs::Alert& alert = f.dialogs.alerts.at(0);
        QCOMPARE(alert.message, QStringLiteral("要在關閉前儲存帳本所作的更動嗎？"));
        QCOMPARE(alert.informativeText, QStringLiteral("若不儲存，您所作的更動將會遺失。"));
        QCOMPARE(alert.buttons,
                 (QStringList{QStringLiteral("儲存"), QStringLiteral("取消"), QStringLiteral("不儲存")}));
        QCOMPARE(terminated.size(), quits ? 1 : 0);
        // Only saving clears the mark. With 不儲存 the application quits while the document still
        // counts as edited.
        QCOMPARE(c.document().isEdited(), !saved);
        if (saved) {
            QCOMPARE(readLedger(file).note, QStringLiteral("改過的備註"));
            // The edit touched the note alone, so the list entry keeps its 12 records after the
            // save.
            QCOMPARE(c.ledgerList().at(0).count, 12);
        } else {
            QCOMPARE(readBytes(file), before);
        }
        // After a cancelled quit the key is missing although Sample was opened, so the next start
        // would not go to Sample.
        f.settings->sync();
        QCOMPARE(f.settings->contains(QStringLiteral("LastDataBase")), quits);
    }

    void quitWithAutoSaveSavesWithoutAsking()
    {
        ControllerFixture f;
        f.settings->setValue(QStringLiteral("Pref AutoSave"), 1);
        MyController& c = f.start();
        // Marks the document as changed without a real edit. That is enough for the quit to write
        // 新帳本, which has had no file until now.
        c.setDatabaseEdited(true);
        QVERIFY(!c.mainWindow()->isWindowModified());  // the mark stays off with auto-save
        QSignalSpy terminated(&c, &MyController::terminated);
        c.requestQuit();
        QVERIFY(f.dialogs.alerts.isEmpty());
        QCOMPARE(terminated.size(), 1);
        QVERIFY(QFile::exists(f.ledgerFolder() + QStringLiteral("/新帳本.plist")));
    }

    void quitWithoutChangesSavesNothing()
    {
        ControllerFixture f;
        MyController& c = f.start();
        QSignalSpy terminated(&c, &MyController::terminated);
        c.requestQuit();
        QVERIFY(f.dialogs.alerts.isEmpty());
        QCOMPARE(terminated.size(), 1);
        // The starter accounts of a new ledger do not count as a change, so quitting neither asks
        // nor leaves a file behind.
        QVERIFY(!QFile::exists(f.ledgerFolder() + QStringLiteral("/新帳本.plist")));
    }

    void closingTheWindowAsksLikeQuitting()
    {
        ControllerFixture f;
        MyController& c = f.start();
        c.showMainWindow();
        c.setDatabaseEdited(true);
        QSignalSpy terminated(&c, &MyController::terminated);
        // Answer 1 is 取消: the window refuses the close, so close() returns false. Answer 2, 不儲存,
        // lets it go through.
        f.dialogs.alertAnswers.enqueue(1);
        QVERIFY(!c.mainWindow()->close());
        QVERIFY(c.mainWindow()->isVisible());
        f.dialogs.alertAnswers.enqueue(2);
        QVERIFY(c.mainWindow()->close());
        // Two attempts give two alerts but one terminated signal, as the cancelled attempt must
        // not send any.
        QCOMPARE(terminated.size(), 1);
        QCOMPARE(f.dialogs.alerts.size(), 2);
        // The call returns false and yet brings back the window that the close above had hidden.
        QVERIFY(!c.applicationShouldHandleReopen(false));
        QVERIFY(c.mainWindow()->isVisible());
    }

    void failedSaveKeepsTheChangesMarked()
    {
        ControllerFixture f;
        MyController& c = f.start();
        // A folder where the ledger file should be makes every write fail.
        QVERIFY(QDir().mkpath(f.ledgerFolder() + QStringLiteral("/新帳本.plist")));
        c.setDatabaseEdited(true);
        QSignalSpy terminated(&c, &MyController::terminated);
        f.dialogs.alertAnswers.enqueue(0);  // 儲存
        c.requestQuit();
        // A failed save stops the quit just as a cancel does, and the changes stay marked so that
        // they can still be saved. The first alert is the question and the second reports the
        // failure.
        QCOMPARE(terminated.size(), 0);
        QVERIFY(c.document().isEdited());
        QCOMPARE(f.dialogs.alerts.size(), 2);
        QCOMPARE(f.dialogs.alerts.at(1).message, QStringLiteral("帳本「新帳本」無法儲存！"));
    }

    void savingALedgerMissingFromTheListAddsIt()
    {
        ControllerFixture f;
        f.start();
        // A ledger without a file is not listed until it is saved.
        f.settings->setValue(QStringLiteral("LastDataBase"), QStringLiteral("家用"));
        MyController& c = f.restart();
        // Opening a name that has no file adds no entry: the list still holds the two ledgers from
        // the first start.
        QCOMPARE(c.ledgerList().size(), 2);
        trigger(c, "actionSave");
        // Waits for the save that the action began, so that the list and DataBase.plist are read
        // only once it is done.
        c.document().waitForSave();
        QCOMPARE(c.ledgerList().last().name, QStringLiteral("家用"));
        QCOMPARE(c.ledgerList().last().note, QString());
        QCOMPARE(c.ledgerList().last().count, 0);
        const auto list = Plist::readFile(f.ledgerFolder() + QStringLiteral("/DataBase.plist"));
        // Reads the list back from disk, so an entry added in memory only would fail here: two
        // entries before, three now.
        QCOMPARE(LedgerCodec::ledgerListFromVariant(*list.value).size(), 3);
    }

    void amountsThatAreNoNumbersAreReportedAndKept()
    {
        ControllerFixture f;
        Ledger ledger;
        ledger.accounts = {makeAccount(QStringLiteral("A-現金")), makeAccount(QStringLiteral("E-餐飲"))};
        ledger.mainData = {makeRecord(noon(2026, 12, 1), QStringLiteral("E-餐飲"), QStringLiteral("A-現金"), qQNaN()),
                           makeRecord(noon(2026, 12, 2), QStringLiteral("E-餐飲"), QStringLiteral("A-現金"), 50)};
        // The ledger is written before start(), so the test has to make the folder itself.
        QDir().mkpath(f.ledgerFolder());
        QVERIFY(LedgerCodec::writeLedgerFile(f.ledgerFolder() + QStringLiteral("/新帳本.plist"), ledger));
        MyController& c = f.start();
        QCOMPARE(f.dialogs.alerts.size(), 1);
        QCOMPARE(f.dialogs.alerts.at(0).message, QStringLiteral("帳本中有 1 筆記錄的金額不是有效的數字。"));
        // The record without a valid amount is left out of the sum, leaving 0 - 50. Adding a NaN
        // even once would turn the whole total into NaN.
        QCOMPARE(f.widget<QLabel>(QStringLiteral("MainInfo_A"))->text(), QStringLiteral("-50"));
        c.setDatabaseEdited(true);
        QVERIFY(c.saveData());
        // No record was touched, so the file read back shows whether the NaN survives being
        // loaded, written and read again.
        const auto reread = LedgerCodec::readLedgerFile(f.ledgerFolder() + QStringLiteral("/新帳本.plist"));
        QVERIFY(reread.ledger);
        QVERIFY(std::isnan(reread.ledger->mainData.at(0).amount));  // kept as it was
    }

    void aLedgerThatCannotBeOpenedIsNeverWrittenOver()
    {
        ControllerFixture f;
        const QString path = f.ledgerFolder() + QStringLiteral("/新帳本.plist");
        QVERIFY(QDir().mkpath(path));  // cannot be opened as a file
        MyController& c = f.start();
        QCOMPARE(f.dialogs.alerts.size(), 1);
        QCOMPARE(f.dialogs.alerts.at(0).message, QStringLiteral("帳本檔案「新帳本.plist」無法開啟。"));
        QVERIFY(c.document().accounts().isEmpty());  // nothing opened in its place
        // The document is empty because nothing could be opened, so saving it is refused.
        QVERIFY(!c.saveData());
        QVERIFY(QFileInfo(path).isDir());
        // The folder is not moved aside either. Only a file that opens but cannot be parsed gets
        // the .unreadable name, as in unreadableLedgerIsKeptAndReported().
        QVERIFY(!QFile::exists(path + QStringLiteral(".unreadable")));
    }

    void aLastLedgerThatIsNoFileOrTooLargeIsRefusedAtStart_data()
    {
        // Both kinds bring up the same alert message. The reason is a piece of its informative
        // text, the part that tells them apart.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("FIFO") << QStringLiteral("fifo") << QStringLiteral("具名管道");
        QTest::newRow("over the size limit") << QStringLiteral("oversized") << QStringLiteral("十億位元組");
    }

    void aLastLedgerThatIsNoFileOrTooLargeIsRefusedAtStart()
    {
        // A FIFO used to hang the start in its open, and a huge file to be read whole.
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        ControllerFixture f;
        // The first start makes the folder, so the odd file can be put there before the restart
        // that tries to open it.
        f.start();
        const QString path = f.ledgerFolder() + QStringLiteral("/家用.plist");
        QVERIFY(OddFiles::make(kind, path));
        f.settings->setValue(QStringLiteral("LastDataBase"), QStringLiteral("家用"));
        MyController& c = f.restart();
        QCOMPARE(c.document().name(), QStringLiteral("家用"));
        QCOMPARE(f.dialogs.alerts.size(), 1);
        QCOMPARE(f.dialogs.alerts.at(0).message, QStringLiteral("帳本檔案「家用.plist」無法開啟。"));
        QVERIFY2(f.dialogs.alerts.at(0).informativeText.contains(reason),
                 qPrintable(f.dialogs.alerts.at(0).informativeText));
        QVERIFY(c.document().accounts().isEmpty());
        QVERIFY(!c.saveData());  // never written over
        // The path must still hold what the test put there: a FIFO is no regular file and has size
        // 0, while the other is one byte over RegularFile::MaxSize.
        QCOMPARE(QFileInfo(path).isFile(), kind == u"oversized");
        QCOMPARE(QFileInfo(path).size(), kind == u"oversized" ? RegularFile::MaxSize + 1 : 0);
    }

    void unreadableLedgerIsKeptAndReported()
    {
        ControllerFixture f;
        QDir().mkpath(f.ledgerFolder());
        const QString file = f.ledgerFolder() + QStringLiteral("/新帳本.plist");
        {
            // The block closes the file, which writes out its buffer, before start() reads it.
            QFile broken(file);
            QVERIFY(broken.open(QIODevice::WriteOnly));
            // The text breaks off inside an open array, so the file opens but does not parse. It
            // is therefore reported as 無法讀取 and not as 無法開啟.
            broken.write("<?xml version=\"1.0\"?><plist><dict><key>MainData</key><array>");
        }
        MyController& c = f.start();
        QCOMPARE(f.dialogs.alerts.size(), 1);
        QCOMPARE(f.dialogs.alerts.at(0).message, QStringLiteral("帳本檔案「新帳本.plist」無法讀取。"));
        QString reason = f.dialogs.alerts.at(0).informativeText;
        QVERIFY(reason.contains(QStringLiteral("新帳本.plist.unreadable")));
        // The reader's own English never reaches the user.
        reason.remove(QStringLiteral("新帳本.plist.unreadable"));
        // Two Latin letters in a row count as English, so the file name had to be removed first:
        // its "plist" alone would match. A single letter is let through.
        QVERIFY2(!reason.contains(QRegularExpression(QStringLiteral("[A-Za-z]{2,}"))), qPrintable(reason));
        QVERIFY(c.document().accounts().size() >= 20);  // opened as the default ledger

        // Here saving is allowed, unlike with a file that cannot be opened: the default ledger
        // takes the old name, and the broken bytes stay under .unreadable.
        trigger(c, "actionSave");
        c.document().waitForSave();
        QVERIFY(Plist::readFile(file));
        QVERIFY(readBytes(file + QStringLiteral(".unreadable")).startsWith("<?xml version=\"1.0\"?><plist><dict>"));
        // The kept file is no ledger of the list.
        QCOMPARE(c.ledgerList().size(), 1);
        QCOMPARE(f.restart().ledgerList().size(), 1);
        // Still the alert from the first start: the restart reads the newly written file without
        // complaint.
        QCOMPARE(f.dialogs.alerts.size(), 1);
    }

    void chosenFolderShowsInTheTitle()
    {
        ControllerFixture f;
        const QString chosen = f.dir.filePath(QStringLiteral("Dropbox"));
        QDir().mkpath(chosen);
        f.settings->setValue(QStringLiteral("Pref Dropbox"), chosen);
        MyController& c = f.start();
        // The ledgers go into a Kelvaro folder made inside the chosen one, while the window title
        // names the chosen folder itself.
        QCOMPARE(c.ledgerFolder().path(), chosen + QStringLiteral("/Kelvaro"));
        QVERIFY(QFileInfo(c.ledgerFolder().path()).isDir());
        QCOMPARE(c.mainWindow()->windowTitle(), QStringLiteral("Kelvaro 凱瓦帳簿 - 新帳本 (%1)[*]").arg(chosen));
    }

    void aChosenFolderThatIsMissingIsReportedAtStart()
    {
        ControllerFixture f;
        // The parent folder is missing too, as with a disk that is not connected. The alert names
        // the chosen folder and not the Kelvaro folder inside it.
        const QString chosen = f.dir.filePath(QStringLiteral("未連接的磁碟/Dropbox"));
        f.settings->setValue(QStringLiteral("Pref Dropbox"), chosen);
        f.start();
        QCOMPARE(f.dialogs.alerts.size(), 1);
        QCOMPARE(f.dialogs.alerts.at(0).message, QStringLiteral("帳本資料夾「%1」不存在。").arg(chosen));
        QVERIFY(!QFileInfo::exists(chosen));  // nothing was made in its place
    }

    void quittingDeletesTheDownloadBuffer()
    {
        ControllerFixture f;
        MyController& c = f.start();
        QFile buffer(f.ledgerFolder() + QStringLiteral("/down.tmp"));
        QVERIFY(buffer.open(QIODevice::WriteOnly));
        // Closed before the quit, so that no open handle stands in the way of the deletion. The
        // QFile keeps its name, so exists() can still ask about the path.
        buffer.close();
        c.requestQuit();
        QVERIFY(!buffer.exists());
        f.settings->sync();
        QCOMPARE(f.settings->value(QStringLiteral("DateScope")).toInt(), 0);
        // Only a lower bound, as the test sets no width of its own.
        QVERIFY(f.settings->value(QStringLiteral("NSView Frame mainView1")).toFloat() > 200);
    }
};

// QTEST_MAIN makes the QApplication that the widgets need. The moc file is included below because
// the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
