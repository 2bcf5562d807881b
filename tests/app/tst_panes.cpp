// Each pane of the main window, built alone with a document and a view state, driven
// through its real widgets: no main window and no façade.
#include "accounts/AccountsListController.h"
#include "accounts/AccountsPane.h"
#include "accounts/DateScopeController.h"
#include "ledger/LedgerDocument.h"
#include "ledger/clock.h"
#include "online/DownloadController.h"
#include "online/DownloadPage.h"
#include "records/EntryFormController.h"
#include "records/EntryFormPane.h"
#include "records/InfoTab.h"
#include "records/RecordCommands.h"
#include "records/RecordListController.h"
#include "records/RecordListPane.h"
#include "records/SearchTab.h"
#include "reports/ChartController.h"
#include "reports/ChartPane.h"
#include "reports/ChartView.h"
#include "reports/StatementController.h"
#include "reports/StatementTab.h"
#include "reports/StatementTable.h"
#include "shell/Preferences.h"
#include "shell/ViewState.h"
#include "shell/WebSite.h"
#include "support/ledger_builder.h"
#include "support/scripted_dialogs.h"
#include "ui/SegmentedControl.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <QUndoStack>

namespace {

// The tests count on these records by position and amount: 0 is breakfast at 85, 1 the salary at
// 3000, 2 the lunch at 120. Moving or changing one shifts the expected row counts, selections and
// totals, such as the 205 (85 + 120) of the statement test.
Ledger smallLedger()
{
    Ledger ledger;
    ledger.accounts = {makeAccount(QStringLiteral("A-現金"), 1000), makeAccount(QStringLiteral("I-薪水")),
                       makeAccount(QStringLiteral("E-餐飲"))};
    // All three days lie before the fixture's fixed moment, 10 December 2026 at 10:00, so none of
    // these records is in the future.
    ledger.mainData = {
        makeRecord(noon(2026, 12, 1), QStringLiteral("E-餐飲"), QStringLiteral("A-現金"), 85, QStringLiteral("早餐")),
        makeRecord(noon(2026, 12, 5), QStringLiteral("I-薪水"), QStringLiteral("A-現金"), 3000, QStringLiteral("薪水")),
        makeRecord(noon(2026, 12, 9), QStringLiteral("E-餐飲"), QStringLiteral("A-現金"), 120,
                   QStringLiteral("Lunch box")),
    };
    // The date scope test finds this scope in the popup by its label, so the two texts must stay
    // equal.
    ledger.dateScope = {relativeScope(QStringLiteral("最近 7 天"), 7)};
    return ledger;
}

// Runs a record change and shows nothing more: there is no window around the pane.
class NoWindow final : public RecordEditView {
public:
    // The change has to be called here: it is what alters the document, and without it the entry
    // form test would see neither the added record nor the edited amount.
    void showRecordStep(Step, const std::function<RecordId()>& change) override { change(); }
    void showLockedStep(Way, const QString&, const Record&, qsizetype) override {}
};

// What every pane is built with.
struct PaneFixture {
    QTemporaryDir dir;
    // Built from the path of dir, so it must follow it; on the way out the folder object goes
    // before the temporary directory is deleted.
    LedgerFolder folder{dir.path()};
    // Pins today to 10 December 2026, which keeps relative scopes and the line between present and
    // future the same on whatever day the tests run.
    FixedClock clock{QDateTime(QDate(2026, 12, 10), QTime(10, 0), QTimeZone::systemTimeZone())};
    LedgerDocument document;
    ViewState view{document, clock};
    AmountFormat format;
    ScriptedDialogs dialogs;
    QUndoStack undo;

    PaneFixture()
    {
        // The document gets plain addresses of the folder and the clock. Both are declared above
        // it and so outlive it.
        document.setFolder(&folder);
        document.setClock(&clock);
        document.load(QStringLiteral("帳本"), smallLedger());
    }
};

// The accounts pane as the other panes see it: the balances shown for the view state's filter.
struct ShownAccounts {
    AccountsPane pane;
    AccountsListController list;

    explicit ShownAccounts(PaneFixture& f) : list(pane, f.document, f.view, f.format)
    {
        // Fills the list at once, so that a test can read Accounts_Show() or select a row straight
        // after construction.
        list.showAccounts(f.view.filter());
    }
};

}  // namespace

// Each slot builds its own objects on the stack, so no selection, filter or record change carries
// over to the next. Widgets are declared before the controller that uses them and are therefore
// destroyed after it.
class TestPanes : public QObject {
    Q_OBJECT

private slots:
    void accountsPaneChoosesTheAccount()
    {
        PaneFixture f;
        AccountsPane pane;
        AccountsListController accounts(pane, f.document, f.view, f.format);
        QSignalSpy chosen(&accounts, &AccountsListController::accountChosen);
        accounts.showAccounts(f.view.filter());
        auto* list = pane.findChild<QTableView*>(QStringLiteral("TableView_AccountsShow"));
        const int cash = accounts.TableViewRowForAccountShow(QStringLiteral("A-現金"));
        // Row 0 is a type header, so a real account has to sit below it. The row is also used as
        // an index into Accounts_Show() further down: table rows and list entries must line up one
        // to one.
        QVERIFY(cash > 0);
        list->selectRow(cash);
        QCOMPARE(f.view.chosenAccount(), QStringLiteral("A-現金"));
        QCOMPARE(chosen.count(), 1);
        // The assets' total is the one asset account's balance.
        QCOMPARE(pane.findChild<QLabel*>(QStringLiteral("MainInfo_A"))->text(),
                 f.format.text(accounts.Accounts_Show().at(cash).amount));
        list->selectRow(0);  // the type header chooses no account
        QCOMPARE(f.view.chosenAccount(), QString());
    }

    void dateScopeFollowsTheViewStateBothWays()
    {
        PaneFixture f;
        QComboBox popup;
        SegmentedControl selector;
        // The order matters: segment 1 is the future, which the widened view is expected to select
        // below.
        selector.setSegments({QStringLiteral("目前"), QStringLiteral("未來")});
        QWidget window;
        DateScopeController scopes(&popup, &selector, &window, f.document, f.view, f.clock);
        scopes.initDateScope();
        QSignalSpy chosen(&scopes, &DateScopeController::filterChanged);
        popup.setCurrentIndex(popup.findText(QStringLiteral("最近 7 天")));
        // Setting the index from code does not emit activated, the combo box's signal for a user's
        // choice, so the test calls the handler itself.
        scopes.Main_DateScope();
        QCOMPARE(f.view.scopePosition(), popup.currentIndex());
        QVERIFY(f.view.filter().hasScope());
        QCOMPARE(chosen.count(), 1);
        // A record outside the scope and after today widens the view, and the toolbar follows.
        QVERIFY(f.view.widenFilterFor(20261231));
        QCOMPARE(popup.currentIndex(), 0);
        QCOMPARE(selector.selectedSegment(), 1);
        QCOMPARE(chosen.count(), 1);  // only the user's choices are announced
    }

    void recordListAndSearchFillTheViewState()
    {
        PaneFixture f;
        ShownAccounts shown(f);
        AccountsListController& accounts = shown.list;
        // The account is chosen before the first showMainData, because its row is passed along and
        // narrows the list: two of the three records, 0 and 2, are on the food account.
        accounts.selectAccountRow(accounts.TableViewRowForAccountShow(QStringLiteral("E-餐飲")));
        RecordListPane listPane;
        SearchTab results;
        QLineEdit search;
        QWidget window;
        RecordListController records(listPane, results, &search, &window, f.document, f.view, f.format, f.dialogs,
                                     f.undo);
        QSignalSpy info(&records, &RecordListController::infoChanged);
        records.showMainData({accounts.Accounts_Show(), accounts.accountshowSelectedRow(), f.view.filter()});
        auto* list = listPane.findChild<QTableView*>(QStringLiteral("TableView_MainDataShow"));
        QCOMPARE(list->model()->rowCount(), 2);
        QCOMPARE(info.count(), 1);
        // A table row is not a record index, so the index is translated to a row first. The view
        // state then holds the index into the document, 2, not the row.
        list->selectRow(records.TableViewRowForMainDataIdx(2));
        QCOMPARE(f.view.selectedRecords(), QList<int>({2}));

        // Typed in capitals on purpose: the view state keeps the text in lower case, and it still
        // has to match the note "Lunch box".
        QTest::keyClicks(&search, QStringLiteral("LUNCH"));
        QCOMPARE(f.view.searchString(), QStringLiteral("lunch"));
        records.showMainData({accounts.Accounts_Show(), accounts.accountshowSelectedRow(), f.view.filter()});
        auto* found = results.findChild<QTableView*>(QStringLiteral("TableView_MainDataSearch"));
        QCOMPARE(found->model()->rowCount(), 1);
        QVERIFY(f.view.selectedRecords().isEmpty());  // a rebuild leaves nothing selected
    }

    void entryFormAddsAndEditsTheSelectedRecord()
    {
        PaneFixture f;
        Preferences preferences;
        WebSite site;
        NoWindow noWindow;
        EntryFormPane pane;
        QWidget window;
        EntryFormController form(pane, &window, f.document, f.view, f.undo, noWindow,
                                 {f.clock, f.dialogs, preferences, f.format, site});
        form.initAccounts();
        auto* amount = pane.findChild<QLineEdit*>(QStringLiteral("MainEdit_Amount"));
        amount->setText(QStringLiteral("50"));
        // The click goes through the undo stack and NoWindow to the document, which grows from
        // three records to four with the new one at the end. Record 0 thus keeps its index for the
        // edit below.
        QTest::mouseClick(pane.findChild<QPushButton*>(QStringLiteral("MainEdit_New")), Qt::LeftButton);
        QCOMPARE(f.document.records().size(), 4);
        QCOMPARE(f.document.records().last().amount, 50.0);

        f.view.setSelectedRecords({0});
        // The empty argument carries no record; the form takes the selection from the view state
        // set just above and shows the 85 of record 0.
        form.showSelection({});
        QCOMPARE(amount->text(), QStringLiteral("85"));
        amount->setText(QStringLiteral("90"));
        auto* edit = pane.findChild<QPushButton*>(QStringLiteral("MainEdit_Edit"));
        // Checked first because a click on a disabled button does nothing, and the failure would
        // then only show up as a wrong amount.
        QVERIFY(edit->isEnabled());
        QTest::mouseClick(edit, Qt::LeftButton);
        QCOMPARE(f.document.records().at(0).amount, 90.0);
    }

    void statementFollowsTheViewState()
    {
        PaneFixture f;
        ShownAccounts shown(f);
        AccountsListController& accounts = shown.list;
        StatementTab tab;
        StatementTable table;
        StatementController statement(tab, table, f.document, f.view, f.format, f.clock);
        statement.initIES();
        statement.showIES(accounts.Accounts_Show());
        QVERIFY(!statement.IES().isEmpty());
        // A copy, not a reference, so it does not depend on the rows that are computed anew after
        // the search.
        const StatementRow all = statement.IES().first();
        QCOMPARE(all.income, 3000.0);
        QCOMPARE(all.expend, 205.0);
        f.view.setSearchString(QStringLiteral("lunch"));
        auto* income = tab.findChild<QComboBox*>(QStringLiteral("IES_Income"));
        // Emits the combo box's signal as if the user had picked an entry, which makes the
        // controller compute again with the search text. Only the lunch matches, so the expense
        // drops from 205 to 120. The call returns false if the signal's name or argument does not
        // fit.
        QVERIFY(QMetaObject::invokeMethod(income, "activated", Q_ARG(int, 0)));
        QCOMPARE(statement.IES().first().expend, 120.0);
        QCOMPARE(table.findChild<QTableView*>(QStringLiteral("TableView_IES"))->model()->rowCount(),
                 statement.IES().size());
    }

    void chartPaneShowsTheChosenAccount()
    {
        PaneFixture f;
        ShownAccounts shown(f);
        AccountsListController& accounts = shown.list;
        ChartPane pane;
        QWidget window;
        ChartController chart(pane, &window, f.document, f.view, f.format, f.dialogs);
        chart.showChart(QStringLiteral("E-餐飲"), {accounts.Accounts_Show(), {}, 0});
        // The controller must work on the pane's own chart widget, not on a second one, or the
        // user would look at a chart that never changes.
        QCOMPARE(chart.chart(), pane.findChild<ChartView*>(QStringLiteral("Chart")));
        QCOMPARE(chart.chart()->data().account, QStringLiteral("E-餐飲"));
        QVERIFY(!chart.chart()->data().items.isEmpty());
    }

    void downloadPageTakesRowsHandedThroughTheViewState()
    {
        PaneFixture f;
        DownloadPage page;
        QWidget window;
        DownloadController download(page, &window, f.document, f.view, f.format, f.dialogs, f.undo);
        DownRow row;
        row.date = noon(2026, 12, 8);
        row.account1 = QStringLiteral("E-餐飲");
        row.account2 = QStringLiteral("A-現金");
        row.amount = 60;
        // The controller is not called here: it has to be listening to the view state already,
        // which is why it is built first. The same row is handed twice and both must appear, so
        // equal rows are not merged.
        f.view.handDownloadRows({row, row}, true);
        QCOMPARE(page.findChild<QTableView*>(QStringLiteral("TableView_Down"))->model()->rowCount(), 2);
        QVERIFY(page.findChild<QPushButton*>(QStringLiteral("MainDown_Add"))->isEnabled());
        f.view.handDownloadRows({}, std::nullopt);  // no word on the button: it stays as it is
        QVERIFY(page.findChild<QPushButton*>(QStringLiteral("MainDown_Add"))->isEnabled());
        f.view.handDownloadRows({}, false);
        QVERIFY(!page.findChild<QPushButton*>(QStringLiteral("MainDown_Add"))->isEnabled());
    }

    void infoTabAnnouncesOnlyTheUsersEdits()
    {
        InfoTab tab;
        QSignalSpy edited(&tab, &InfoTab::noteEdited);
        tab.setNote(QStringLiteral("家用帳"));
        // Setting the note from code must stay silent; otherwise loading a document would look
        // like an edit by the user.
        QCOMPARE(edited.count(), 0);
        auto* note = tab.findChild<QPlainTextEdit*>(QStringLiteral("MainNote_Note"));
        // Typed text lands at the cursor, so it is moved to the end to make the expected result
        // the old note followed by the new character.
        note->moveCursor(QTextCursor::End);
        QTest::keyClicks(note, QStringLiteral("!"));
        QCOMPARE(edited.count(), 1);
        QCOMPARE(edited.last().at(0).toString(), QStringLiteral("家用帳!"));
    }
};

// The panes are widgets and need an application object, which this main creates. The moc file is
// included below because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestPanes)
#include "tst_panes.moc"
