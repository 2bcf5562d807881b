// The download page with a CSV file, and the export commands, driven through the window.
#include "online/DownModel.h"
#include "online/DownloadController.h"
#include "reports/ExportController.h"
#include "support/controller_fixture.h"
#include "support/ledger_builder.h"

#include <QAbstractItemModelTester>
#include <QDirIterator>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QUndoStack>

namespace {

// One asset opening at 1000, one expense account and one record of 80 paid from the asset, so the
// balance of A-現金 is 920. The tests count from this single record, and the export texts are worked
// out from these numbers.
Ledger smallLedger()
{
    Ledger ledger;
    ledger.accounts = {makeAccount(QStringLiteral("A-現金"), 1000), makeAccount(QStringLiteral("E-餐飲"))};
    ledger.mainData = {makeRecord(noon(2026, 12, 1), QStringLiteral("E-餐飲"), QStringLiteral("A-現金"), 80)};
    ledger.dateScope = {fixedScope(QStringLiteral("2026/12"), noon(2026, 12, 1), noon(2026, 12, 31))};
    return ledger;
}

// A record on a new expense account, an opening balance of a new asset, and a row whose
// second account is an income.
const QByteArray kCsv = "日期,科目1,科目2,金額,明細,備註,發票\n"
                        "2026/12/05,E-交通,A-現金,120,捷運,,AB12345678\n"
                        "2026/12/01,A-郵局,Equity,5000,初值,,\n"
                        "2026/12/06,E-餐飲,I-薪資,30,,,\n";

// Puts the bytes under the given name in the fixture's folder and returns the path. Opening with
// WriteOnly empties an existing file first, so reusing a name replaces its content. A failed or
// short write ends the whole test program, since the import checks after it would mean nothing.
QString writeFile(const ControllerFixture& f, const QString& name, const QByteArray& bytes)
{
    const QString path = f.dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// A file that cannot be opened reads as empty bytes, so a missing export shows up as a failed
// comparison with the expected text.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Searches the window's whole object tree by object name and gives null when no action has that
// name.
QAction* action(MyController& c, const QString& name)
{
    return c.mainWindow()->findChild<QAction*>(name);
}

// Sends real press and release events, so a disabled button does not react, as it would not for a
// user.
void click(QWidget* widget)
{
    QTest::mouseClick(widget, Qt::LeftButton);
}

}  // namespace

// Drives the download page as a user would and checks the list, the ledger document and the
// recorded alerts afterwards. Most tests call start() for a fresh window on the small ledger,
// queue the answers the file panels will give, then click a button or trigger an action. The queue
// has to be filled before the click, because the command takes its answer while the click is being
// handled. savePanel() is the exception: it needs no fixture and opens the real Qt panel.
class TestDownloadPage final : public QObject {
    Q_OBJECT

    std::unique_ptr<ControllerFixture> f;

    // Builds a new fixture around smallLedger() and shows the window. The returned reference is
    // for use within the running test, as cleanup() destroys the fixture. The helpers below look
    // widgets up through f, so they need this call first.
    MyController& start()
    {
        f = std::make_unique<ControllerFixture>();
        f->defaultLedgerOverride = smallLedger();
        MyController& c = f->start();
        // Waiting for an active window and sending shortcut keys, as importAndAdd() does, needs
        // the window on screen.
        c.showMainWindow();
        return c;
    }
    QTableView* list() const { return f->widget<QTableView>(QStringLiteral("TableView_Down")); }
    QPushButton* button(const QString& name) const { return f->widget<QPushButton>(name); }
    QVariant cell(int row, int column, int role = Qt::DisplayRole) const
    {
        return list()->model()->index(row, column).data(role);
    }
    // Queues the path, then clicks the import button. The import has finished when this returns,
    // so callers check the list straight away. Clicking with nothing queued acts as a cancelled
    // panel, which brokenFile() uses.
    void importFile(const QString& path)
    {
        f->dialogs.pathAnswers.enqueue(path);
        click(button(QStringLiteral("MainDown_Import")));
    }

private slots:
    // Qt Test calls this after each test function and each data row, also after a failed check, so
    // no window or ledger carries over. For savePanel() the pointer is null and the reset does
    // nothing.
    void cleanup() { f.reset(); }

    void importAndAdd()
    {
        MyController& c = start();
        // With an empty list there is nothing to add, so the button starts disabled; the import
        // below enables it.
        QVERIFY(!button(QStringLiteral("MainDown_Add"))->isEnabled());
        // A plain command that changes nothing, owned by the stack once pushed. It makes the later
        // count telling: had it survived the add, the stack would hold 2 steps instead of 1.
        c.undoStack()->push(new QUndoCommand(QStringLiteral("earlier")));
        // Attached before the import, so the model's signals are checked for consistency while
        // rows come in and while their states change after the add. A wrong signal fails the test
        // at that point.
        QAbstractItemModelTester tester(list()->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        importFile(writeFile(*f, QStringLiteral("down.csv"), kCsv));

        // The import also brings the download tab to the front.
        QCOMPARE(f->widget<QTabWidget>(QStringLiteral("Main_Tab"))->currentWidget()->objectName(),
                 QStringLiteral("down"));
        QCOMPARE(list()->model()->rowCount(), 3);
        // The two usable rows arrive ticked; the faulty third one arrives unticked, with its state
        // and a reason that names the offending account.
        QCOMPARE(cell(0, DownModel::Selected, Qt::CheckStateRole), QVariant(Qt::Checked));
        QCOMPARE(cell(1, DownModel::Selected, Qt::CheckStateRole), QVariant(Qt::Checked));
        QCOMPARE(cell(2, DownModel::Selected, Qt::CheckStateRole), QVariant(Qt::Unchecked));
        QCOMPARE(cell(0, DownModel::State), QVariant(QString()));
        QCOMPARE(cell(2, DownModel::State), QVariant(QStringLiteral("錯誤")));
        QCOMPARE(cell(2, DownModel::Reason), QVariant(QStringLiteral("科目2「I-薪資」不是資產或負債科目")));
        // A row without a fault has no Reason value at all, an invalid variant, whereas its State
        // is an empty string. The two are compared differently for that reason.
        QCOMPARE(cell(0, DownModel::Reason), QVariant());
        QCOMPARE(cell(0, DownModel::Date), QVariant(QStringLiteral("2026/12/05")));
        QCOMPARE(cell(0, DownModel::Note), QVariant(QStringLiteral("捷運")));
        QVERIFY(button(QStringLiteral("MainDown_Add"))->isEnabled());
        // Importing fills the list and leaves the ledger alone; it counts as edited after the add.
        QVERIFY(!c.document().isEdited());

        click(button(QStringLiteral("MainDown_Add")));
        QCOMPARE(f->dialogs.alerts.size(), 1);
        QCOMPARE(f->dialogs.alerts.last().message, QStringLiteral("加入完成！"));
        // The count covers ticked rows that went in, whatever they became: the metro fare and the
        // opening balance make 2, and the row with the income account is the 1 left out.
        QCOMPARE(f->dialogs.alerts.last().informativeText, QStringLiteral("成功加入 2 筆記錄， 1 筆未加入"));
        QCOMPARE(f->dialogs.alerts.last().kind, Dialogs::Alert::Kind::Information);
        const LedgerDocument& document = c.document();
        // The opening balance becomes the initial amount of A-郵局 and not a record, so the total is
        // 1 old + 1 new = 2, although the message speaks of 2 added.
        QCOMPARE(document.records().size(), 2);
        QCOMPARE(document.records().last().payNum.value_or(QString()), QStringLiteral("AB12345678"));
        // The new asset lands at index 1, ahead of the expense accounts, which pushes E-餐飲 down a
        // row. This shift is why undo steps that refer to account rows cannot outlive the add.
        QCOMPARE(document.accounts().at(1).fullName(), QStringLiteral("A-郵局"));
        QCOMPARE(document.accounts().at(1).initialAmount(), 5000.0);
        QCOMPARE(document.accounts().last().fullName(), QStringLiteral("E-交通"));
        QVERIFY(document.isEdited());
        // One undo step; the steps before went, since new accounts moved the rows they name.
        QCOMPARE(c.undoStack()->count(), 1);
        QCOMPARE(c.undoStack()->undoText(), QStringLiteral("加入帳本"));
        // The lists show the new accounts and record.
        QVERIFY(c.parts().accounts->TableViewRowForAccountShow(QStringLiteral("A-郵局")) >= 0);
        QVERIFY(c.parts().accounts->TableViewRowForAccountShow(QStringLiteral("E-交通")) >= 0);
        // Added rows stay in the list, marked and without their tick, so that another click on the
        // add button passes them over.
        QCOMPARE(cell(0, DownModel::State), QVariant(QStringLiteral("已加入")));
        QCOMPARE(cell(0, DownModel::Selected, Qt::CheckStateRole), QVariant(Qt::Unchecked));

        // Ctrl+Z takes the record and the initial amount out again, the new accounts stay
        // (empty); Ctrl+Shift+Z puts them back.
        QVERIFY(QTest::qWaitForWindowActive(c.mainWindow()));
        // The shortcut is sent to the record list, since a text field with the focus would take
        // Ctrl+Z for its own editing.
        QWidget* records = f->widget<QTableView>(QStringLiteral("TableView_MainDataShow"));
        records->setFocus();
        QTest::keyClick(records, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(document.records().size(), 1);
        // Undo sets the amount back to 0 but leaves the account at index 1, so the row numbers
        // held by the step still fit when it is redone.
        QCOMPARE(document.accounts().at(1).initialAmount(), 0.0);
        QCOMPARE(document.accounts().last().fullName(), QStringLiteral("E-交通"));
        QTest::keyClick(records, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(document.records().size(), 2);
        QCOMPARE(document.records().last().payNum.value_or(QString()), QStringLiteral("AB12345678"));
        QCOMPARE(document.accounts().at(1).initialAmount(), 5000.0);

        // Nothing is ticked any more: a second add adds nothing.
        click(button(QStringLiteral("MainDown_Add")));
        // All 3 rows count as not added: two were taken in earlier and one is faulty.
        QCOMPARE(f->dialogs.alerts.last().informativeText, QStringLiteral("成功加入 0 筆記錄， 3 筆未加入"));
        QCOMPARE(document.records().size(), 2);
    }

    // A row whose first account has no type shows that account as it came, in the list
    // itself, beside the reason.
    void untypedAccountShownAsReceived()
    {
        start();
        // The two rows differ in the first account's prefix alone, so the error on row 0 comes
        // from the missing type.
        importFile(writeFile(*f, QStringLiteral("down.csv"),
                             "2026/12/05,交通,A-現金,120,捷運,,\n"
                             "2026/12/05,E-交通,A-現金,120,捷運,,\n"));
        QCOMPARE(cell(0, DownModel::State), QVariant(QStringLiteral("錯誤")));
        QCOMPARE(cell(0, DownModel::Reason), QVariant(QStringLiteral("科目1「交通」沒有類別（A-、L-、I-、E-）")));
        QCOMPARE(cell(0, DownModel::Account1), QVariant(QStringLiteral("交通")));
        // The model's data could be right while the view paints nothing, so the painted cells
        // themselves are examined.
        const QImage shown = list()->viewport()->grab().toImage();
        // Counts the dark pixels, grey value below 160, inside one cell. The margin of about 2
        // pixels keeps the grid lines out of the count: a cell from top 0 to bottom 29 is read
        // from y = 2 to 27. The grabbed image is in device pixels, so positions are scaled by
        // image size over viewport size; on a screen with ratio 2, x = 10 reads pixel 20.
        const auto inkIn = [&](int row, int column) {
            const QRect rect = list()->visualRect(list()->model()->index(row, column));
            int ink = 0;
            for (int y = rect.top() + 2; y < rect.bottom() - 1; ++y)
                for (int x = rect.left() + 2; x < rect.right() - 1; ++x)
                    ink += qGray(shown.pixel(x * shown.width() / list()->viewport()->width(),
                                             y * shown.height() / list()->viewport()->height()))
                         < 160;
            return ink;
        };
        QVERIFY(inkIn(0, DownModel::Account1) > 0);
        QVERIFY(inkIn(0, DownModel::Reason) > 0);
    }

    void checkBoxes()
    {
        MyController& c = start();
        importFile(writeFile(*f, QStringLiteral("down.csv"), kCsv));
        QAbstractItemModel* model = list()->model();
        // A row marked "錯誤" takes no tick by hand.
        QVERIFY(!(model->flags(model->index(2, DownModel::Selected)) & Qt::ItemIsUserCheckable));
        // The refusal has to come from setData() as well as from the flags, since code can call it
        // without looking at them.
        QVERIFY(!model->setData(model->index(2, DownModel::Selected), Qt::Checked, Qt::CheckStateRole));
        QVERIFY(model->setData(model->index(0, DownModel::Selected), Qt::Unchecked, Qt::CheckStateRole));
        // The tick is written through to the controller's own rows, the same ones the select
        // buttons change below.
        QVERIFY(!c.parts().download->Down().at(0).selected);

        click(button(QStringLiteral("MainDown_SelAll")));
        // The select-all button ticks the faulty row too, unlike a click on its box.
        for (const DownRow& row : c.parts().download->Down())
            QVERIFY(row.selected);
        click(button(QStringLiteral("MainDown_SelAllCancel")));
        for (const DownRow& row : c.parts().download->Down())
            QVERIFY(!row.selected);
        click(button(QStringLiteral("MainDown_SelAll")));
        // Row 2 is ticked this time and still does not go in: a tick does not override the error
        // state, so the result is 2 added and 1 not.
        click(button(QStringLiteral("MainDown_Add")));
        QCOMPARE(f->dialogs.alerts.last().informativeText, QStringLiteral("成功加入 2 筆記錄， 1 筆未加入"));
    }

    // A file that is no CSV text changes neither the list nor the ledger.
    void brokenFile()
    {
        MyController& c = start();
        importFile(writeFile(*f, QStringLiteral("down.csv"), kCsv));
        // A copy of the rows, so the comparison below holds against the list as it was before the
        // failed import.
        const QList<DownRow> before = c.parts().download->Down();
        // The byte A5 cannot begin a UTF-8 character, so decoding fails on the first line, and the
        // alert has to name both the encoding and that line.
        importFile(writeFile(*f, QStringLiteral("big5.csv"), "2026/12/05,E-\xA5\xE6\xB3\x71,A-現金,120,,,\n"));
        // One alert in total, so the successful import before it raised none.
        QCOMPARE(f->dialogs.alerts.size(), 1);
        QCOMPARE(f->dialogs.alerts.last().message, QStringLiteral("檔案「big5.csv」無法匯入。"));
        QVERIFY(f->dialogs.alerts.last().informativeText.contains(QStringLiteral("文字編碼")));
        QVERIFY(f->dialogs.alerts.last().informativeText.contains(QStringLiteral("第 1 行")));
        QCOMPARE(c.parts().download->Down().size(), before.size());
        QCOMPARE(c.parts().download->Down().at(0).account1, before.at(0).account1);
        QCOMPARE(c.document().records().size(), 1);
        QVERIFY(!c.document().isEdited());

        // A cancelled panel keeps the list too, and leaves the add button usable.
        click(button(QStringLiteral("MainDown_Import")));
        QCOMPARE(c.parts().download->Down().size(), before.size());
        QVERIFY(button(QStringLiteral("MainDown_Add"))->isEnabled());
    }

    // A bank's OFX statement through the same button: added once, then read again its
    // rows are repeats, unticked, and a second add adds nothing.
    void statementImportedTwice()
    {
        MyController& c = start();
        // The folder comes from the environment, so the test runner must set this variable; unset,
        // the path would shrink to "/bank-statement.ofx" and the import would find no rows.
        const QString statement = qEnvironmentVariable("KELVARO_FIXTURES") + QStringLiteral("/bank-statement.ofx");
        importFile(statement);
        QCOMPARE(list()->model()->rowCount(), 4);
        QCOMPARE(cell(0, DownModel::Account1), QVariant(QStringLiteral("E-未分類")));
        QCOMPARE(cell(0, DownModel::Selected, Qt::CheckStateRole), QVariant(Qt::Checked));
        click(button(QStringLiteral("MainDown_Add")));
        QCOMPARE(f->dialogs.alerts.last().informativeText, QStringLiteral("成功加入 4 筆記錄， 0 筆未加入"));
        // 1 record of the small ledger + 4 from the statement = 5, the number that must still hold
        // after the second round.
        QCOMPARE(c.document().records().size(), 5);

        // The second reading is checked against the ledger, which by now holds these transactions,
        // so all four rows come back marked as repeats.
        importFile(statement);
        QCOMPARE(list()->model()->rowCount(), 4);
        for (int row = 0; row < 4; ++row) {
            QCOMPARE(cell(row, DownModel::State), QVariant(QStringLiteral("重複")));
            QCOMPARE(cell(row, DownModel::Selected, Qt::CheckStateRole), QVariant(Qt::Unchecked));
        }
        click(button(QStringLiteral("MainDown_Add")));
        QCOMPARE(f->dialogs.alerts.last().informativeText, QStringLiteral("成功加入 0 筆記錄， 4 筆未加入"));
        QCOMPARE(c.document().records().size(), 5);
    }

    // A QIF file with splits becomes a record per split; a broken one names its line and
    // keeps the list and the ledger as they were.
    void qifFiles()
    {
        MyController& c = start();
        // One transaction of -150 split into -100 and -50. Each split gives a row with its
        // category as the expense account and the cash account second.
        importFile(writeFile(*f, QStringLiteral("現金.qif"),
                             "!Type:Cash\nD12/3/2026\nT-150\nP超商\nS餐飲\n$-100\nS交通\n$-50\n^\n"));
        QCOMPARE(c.parts().download->Down().size(), 2);
        QCOMPARE(cell(0, DownModel::Account1), QVariant(QStringLiteral("E-餐飲")));
        QCOMPARE(cell(0, DownModel::Account2), QVariant(QStringLiteral("A-現金")));
        QCOMPARE(cell(1, DownModel::Account1), QVariant(QStringLiteral("E-交通")));
        // RawRole gives the number itself instead of display text. The sign is gone: an outflow of
        // -50 is an amount of 50 from the second account to the first.
        QCOMPARE(cell(1, DownModel::Amount, DownModel::RawRole), QVariant(50.0));

        // The first transaction is valid and the second has day 33, on the fifth line of the text.
        // One bad entry rejects the whole file, so the good one does not reach the list either.
        importFile(writeFile(*f, QStringLiteral("bad.qif"), "!Type:Bank\nD12/3/2026\nT-150\n^\nD12/33/2026\nT1\n^\n"));
        QCOMPARE(f->dialogs.alerts.size(), 1);
        QCOMPARE(f->dialogs.alerts.last().message, QStringLiteral("檔案「bad.qif」無法匯入。"));
        QCOMPARE(f->dialogs.alerts.last().informativeText,
                 QStringLiteral("有一筆交易的日期無法讀取（第 5 行）。下載列表與帳本都沒有更動。"));
        QCOMPARE(c.parts().download->Down().size(), 2);
        QCOMPARE(c.document().records().size(), 1);
        QVERIFY(!c.document().isEdited());
    }

    // The ledger's file is kept among the backups before the records go in.
    void backupBeforeAdding()
    {
        MyController& c = start();
        // The ledger was handed over in memory; saving puts a file on disk, which the backup needs
        // as its source.
        QVERIFY(c.saveData());
        importFile(writeFile(*f, QStringLiteral("down.csv"), kCsv));
        click(button(QStringLiteral("MainDown_Add")));
        // Looks through the subfolders as well, so the test does not depend on how the backups are
        // arranged.
        QDirIterator backups(f->ledgerFolder() + QStringLiteral("/.backups"), QDir::Files,
                             QDirIterator::Subdirectories);
        QVERIFY(backups.hasNext());
    }

    void importFromTheMenu()
    {
        MyController& c = start();
        f->dialogs.pathAnswers.enqueue(writeFile(*f, QStringLiteral("down.csv"), kCsv));
        QAction* import = action(c, QStringLiteral("actionImport"));
        QVERIFY(import);
        // Finding the action in the window is not enough; it must also sit in the File menu, where
        // a user would look for it.
        QVERIFY(c.mainWindow()->menuBar()->findChild<QMenu*>(QStringLiteral("menuFile"))->actions().contains(import));
        import->trigger();
        QCOMPARE(c.parts().download->Down().size(), 3);
    }

    void exports()
    {
        // The steps share one window and build on each other: the file type chosen in the second
        // export is expected again in the last, and the scope chosen for the third also limits the
        // fourth. Reordering them changes the expected names and types.
        MyController& c = start();
        QMenu* menu = c.mainWindow()->findChild<QMenu*>(QStringLiteral("Menu_Export"));
        QVERIFY(menu);
        QCOMPARE(menu->actions().size(), 4);

        // The ledger, all dates, as transfer CSV.
        const QString ledgerCsv = f->dir.filePath(QStringLiteral("ledger.csv"));
        f->dialogs.pathAnswers.enqueue(ledgerCsv);
        action(c, QStringLiteral("actionExport2"))->trigger();
        QCOMPARE(f->dialogs.savePanels.last().proposedName, QStringLiteral("所有日期"));
        QCOMPARE(f->dialogs.savePanels.last().types.size(), 2);
        QCOMPARE(f->dialogs.savePanels.last().type, 0);
        // The initial amount of 1000 is written as a transfer from Equity ahead of the records,
        // the same form the import reads as an opening balance. There is no header line, and lines
        // end in a plain newline.
        QCOMPARE(readFile(ledgerCsv), QByteArray("2026/12/01,A-現金,Equity,1000,初值,,\n"
                                                 "2026/12/01,E-餐飲,A-現金,80,,,\n"));

        // The record list as HTML; the panel offers HTML first from now on.
        const QString listHtml = f->dir.filePath(QStringLiteral("list.html"));
        f->dialogs.pathAnswers.enqueue(listHtml);
        // Type 1 is the second entry of the panel's type list, HTML.
        f->dialogs.typeAnswers.enqueue(1);
        action(c, QStringLiteral("actionExport1"))->trigger();
        QCOMPARE(f->dialogs.savePanels.last().proposedName, QStringLiteral("所有日期 A-現金"));
        // Amounts are seen from A-現金: the expense of 80 shows as -80 and leaves 1000 - 80 = 920.
        QVERIFY(readFile(listHtml).contains("<td>E-餐飲</td><td>-80</td><td>920</td>"));
        QCOMPARE(c.parts().exporter->ExportView_FileType(), 1);

        // The record list's records, transfer CSV only; a scope's "/" does not make a folder.
        c.parts().scopes->setPosition(2);
        chooseScope(c);
        const QString transfer = f->dir.filePath(QStringLiteral("transfer.csv"));
        f->dialogs.pathAnswers.enqueue(transfer);
        action(c, QStringLiteral("actionExport3"))->trigger();
        // The proposed name joins scope and account, with the "/" of 2026/12 turned into "-".
        QCOMPARE(f->dialogs.savePanels.last().proposedName, QStringLiteral("2026-12 A-現金"));
        QCOMPARE(f->dialogs.savePanels.last().types.size(), 1);
        QCOMPARE(readFile(transfer), QByteArray("2026/12/01,E-餐飲,A-現金,80,,,\n"));

        // The ledger of the scope for a spreadsheet.
        const QString sheet = f->dir.filePath(QStringLiteral("sheet.csv"));
        f->dialogs.pathAnswers.enqueue(sheet);
        action(c, QStringLiteral("actionExport4"))->trigger();
        QCOMPARE(f->dialogs.savePanels.last().proposedName, QStringLiteral("2026-12"));
        QCOMPARE(f->dialogs.savePanels.last().types.size(), 1);
        QCOMPARE(f->dialogs.savePanels.last().types.at(0).title, QStringLiteral("試算表 CSV（含標題列）"));
        // This format starts with the UTF-8 byte order mark, by which spreadsheet programs
        // recognise the encoding, then has a header line and CRLF line ends. The opening amount
        // seen in the all-dates export is absent here.
        QCOMPARE(readFile(sheet), QByteArray("\xEF\xBB\xBF日期,科目1,科目2,金額,明細,備註,發票\r\n"
                                             "2026/12/01,E-餐飲,A-現金,80,,,\r\n"));

        f->dialogs.pathAnswers.enqueue(QString());  // cancelled
        action(c, QStringLiteral("actionExport2"))->trigger();
        // Still HTML: the two exports in between offered a single type each and did not overwrite
        // the remembered choice.
        QCOMPARE(f->dialogs.savePanels.last().type, 1);
        QVERIFY(f->dialogs.alerts.isEmpty());
        QVERIFY(!c.document().isEdited());
    }

    void failedExport()
    {
        MyController& c = start();
        // The folder "missing" is never created, so the file cannot be opened for writing. The
        // alert gives the bare file name, not the path.
        f->dialogs.pathAnswers.enqueue(f->dir.filePath(QStringLiteral("missing/ledger.csv")));
        trigger(c, "actionExport2");
        QCOMPARE(f->dialogs.alerts.size(), 1);
        QCOMPARE(f->dialogs.alerts.last().message, QStringLiteral("無法匯出到「ledger.csv」！"));
        QVERIFY(!f->dialogs.alerts.last().informativeText.isEmpty());
    }

    // The real panel: the name's extension follows the chosen type, and a name typed with
    // the extension of another type chooses that type.
    void savePanel_data()
    {
        // Types are indexes into the list passed to the panel: 0 is CSV, 1 is HTML. The name
        // offered is 報表 with the extension of the initial type.
        QTest::addColumn<int>("initial");
        QTest::addColumn<QString>("filter");  // chosen in the panel; "" for none
        QTest::addColumn<QString>("typed");  // typed over the name; "" for none
        QTest::addColumn<QString>("nameShown");  // after the filter was chosen
        QTest::addColumn<QString>("saved");
        QTest::addColumn<int>("type");
        QTest::newRow("choose HTML") << 0 << QStringLiteral("HTML 檔案 (*.html)") << QString()
                                     << QStringLiteral("報表.html") << QStringLiteral("報表.html") << 1;
        QTest::newRow("back to CSV") << 1 << QStringLiteral("CSV 檔案 (*.csv)") << QString()
                                     << QStringLiteral("報表.csv") << QStringLiteral("報表.csv") << 0;
        // nameShown is still the CSV name because it is read before the typing; the typed .html
        // then switches the type from 0 to 1.
        QTest::newRow("typed .html") << 0 << QString() << QStringLiteral("monthly.html") << QStringLiteral("報表.csv")
                                     << QStringLiteral("monthly.html") << 1;
        // The extension is matched without regard to case, and the name is kept as typed.
        QTest::newRow("typed .CSV") << 1 << QString() << QStringLiteral("monthly.CSV") << QStringLiteral("報表.html")
                                    << QStringLiteral("monthly.CSV") << 0;
        // Without an extension the current type decides: type 1 adds .html.
        QTest::newRow("typed without extension") << 1 << QString() << QStringLiteral("monthly")
                                                 << QStringLiteral("報表.html") << QStringLiteral("monthly.html") << 1;
    }
    void savePanel()
    {
        QFETCH(int, initial);
        QFETCH(QString, filter);
        QFETCH(QString, typed);
        QFETCH(QString, nameShown);
        QFETCH(QString, saved);
        QFETCH(int, type);
        QtDialogs dialogs;
        QString shownName;
        // Has to be set up before the call below, which blocks until the panel closes. The timer
        // fires inside the panel's own event loop, where the panel is the active modal widget and
        // can be operated.
        QTimer::singleShot(0, [&] {
            auto* panel = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            QVERIFY(panel);
            // This is the object name of the name field in Qt's own file dialog; a native system
            // panel has no such child.
            auto* name = panel->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            QVERIFY(name);
            if (!filter.isEmpty())
                panel->selectNameFilter(filter);
            // Read after the filter change and before the typing, so it shows whether the
            // extension followed the filter.
            shownName = name->text();
            if (!typed.isEmpty()) {
                // Selecting the old name first makes the typed text replace it instead of adding
                // to it.
                name->selectAll();
                QTest::keyClicks(name, typed);
            }
            // Return accepts the panel, which lets saveFileOfType() come back with the choice.
            QTest::keyClick(name, Qt::Key_Return);
        });
        const std::optional<Dialogs::SaveChoice> choice = dialogs.saveFileOfType(
            nullptr, {QStringLiteral("匯出"),
                      QStringLiteral("報表"),
                      {{QStringLiteral("CSV 檔案"), QStringLiteral("csv")},
                       {QStringLiteral("HTML 檔案"), QStringLiteral("html")}},
                      initial});
        QCOMPARE(shownName, nameShown);
        QVERIFY(choice);
        // The folder depends on where the panel opened, so just the file name is compared.
        QCOMPARE(QFileInfo(choice->path).fileName(), saved);
        QCOMPARE(choice->type, type);
    }
};

// Creates a full QApplication, which the windows and panels of these tests need.
QTEST_MAIN(TestDownloadPage)
#include "tst_download_page.moc"
