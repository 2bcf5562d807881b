/*
 * Drives the main window's account list, record list, totals, date scope and ledger menu through a
 * running controller, and checks what both the widgets and the document hold afterwards. Each test
 * builds its own ControllerFixture, starts a controller on the sample ledger, a new one or one
 * built by hand, then acts through widgets looked up by object name or through the controller's
 * parts. No state passes from one test to the next. Answers to questions are queued in the fixture
 * before the action that asks them, because the action runs to its end before the test goes on.
 */
#include "app/MyController.h"
#include "records/RecordListModels.h"
#include "support/controller_fixture.h"
#include "support/ledger_builder.h"
#include "ui/SegmentedControl.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>

class TestMainLists final : public QObject {
    Q_OBJECT

private slots:
    // Checks the state right after the sample opens, before any input: the chosen account, its
    // records, the totals and the state lines. The other tests on the sample start from this
    // state, so a change to the sample's figures shows here first.
    void openingSelectsTheFirstAccount()
    {
        ControllerFixture f;
        MyController& c = f.startOnSample();
        QCOMPARE(c.document().records().size(), 12);
        auto* accounts = f.widget<QTableView>(QStringLiteral("TableView_AccountsShow"));
        // The tester checks the model's structure when it is built and again on the signals the
        // model sends while the tester lives; a breach is reported as a failure of this test.
        QAbstractItemModelTester accountsTester(accounts->model(),
                                                QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Row 0 is the header of the asset type, so the first account sits in row 1.
        QCOMPARE(accounts->selectionModel()->selectedRows().value(0).row(), 1);
        const AccountsRow* chosen = c.parts().accounts->accountshowSelectedRow();
        QVERIFY(chosen);
        QCOMPARE(chosen->account, QStringLiteral("A-現金"));
        QCOMPARE(chosen->amount, 2985.0);

        auto* records = f.widget<QTableView>(QStringLiteral("TableView_MainDataShow"));
        QAbstractItemModelTester recordsTester(records->model(),
                                               QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(records->model()->rowCount(), 5);  // carried forward + 4 cash records
        QCOMPARE(c.parts().records->edgeTexts().lastLabel, QStringLiteral("初始金額"));
        // The last row's amount2 is the running balance, so it has to equal the 2985 the account
        // list shows for cash. The model then formats the same number as "2,985".
        QCOMPARE(c.parts().records->MainData_Show().last().amount2, 2985.0);
        QCOMPARE(records->model()->index(4, MainDataShowModel::Amount2).data().toString(), QStringLiteral("2,985"));
        QCOMPARE(records->model()->index(1, MainDataShowModel::Date).data().toString(), QStringLiteral("2026/11/02"));

        // The net figure is assets less liabilities: 129,724 - 1,046 = 128,678.
        QCOMPARE(f.widget<QLabel>(QStringLiteral("MainInfo_A"))->text(), QStringLiteral("129,724"));
        QCOMPARE(f.widget<QLabel>(QStringLiteral("MainInfo_L"))->text(), QStringLiteral("1,046"));
        QCOMPARE(f.widget<QLabel>(QStringLiteral("MainInfo_AL"))->text(), QStringLiteral("128,678"));
        QCOMPARE(f.widget<QLabel>(QStringLiteral("MainInfo_ABudget"))->text(), QStringLiteral("--"));
        QCOMPARE(f.widget<QLabel>(QStringLiteral("Main_AccountsStateLine"))->text(), QStringLiteral("24 個科目"));
        QCOMPARE(f.widget<QLabel>(QStringLiteral("Main_MainDataStateLine"))->text(),
                 QStringLiteral("4 筆記錄，總筆數 12 筆"));
        QCOMPARE(f.widget<QLabel>(QStringLiteral("toolbarLabel_DateScope2"))->text(), QStringLiteral("12 筆"));
        QVERIFY(f.widget<QTextEdit>(QStringLiteral("MainNote_Info"))
                    ->toPlainText()
                    .startsWith(QStringLiteral("帳本名稱: Sample\n")));
        // Header rows cannot be chosen.
        QCOMPARE(accounts->model()->flags(accounts->model()->index(0, 1)), Qt::NoItemFlags);
        QVERIFY(!c.mainWindow()->isWindowModified());
    }

    // Selecting an account goes beyond the highlight: the record list is rebuilt for it and the
    // first account box of the entry form follows.
    void choosingAnotherAccountRebuildsTheRecords()
    {
        ControllerFixture f;
        MyController& c = f.startOnSample();
        const int food = c.parts().accounts->TableViewRowForAccountShow(QStringLiteral("E-餐飲"));
        // Row 0 is a type header and a failed lookup gives a negative row, so a usable account row
        // is above 0.
        QVERIFY(food > 0);
        c.parts().accounts->selectAccountRow(food);
        QCOMPARE(c.parts().accounts->accountshowSelectedRow()->account, QStringLiteral("E-餐飲"));
        QCOMPARE(f.widget<QComboBox>(QStringLiteral("MainEdit_Type1"))->currentText(), QStringLiteral("E-餐飲"));
        QCOMPARE(c.parts().records->MainData_Show().size(), 2);
        QCOMPARE(c.parts().records->MainData_Show().last().amount2, 1365.0);
        // The entry form offers every account first, only assets and liabilities second.
        auto* second = f.widget<QComboBox>(QStringLiteral("MainEdit_Type2"));
        QCOMPARE(second->itemText(0), QStringLiteral("A-現金"));
        QCOMPARE(second->findText(QStringLiteral("E-餐飲")), -1);
    }

    // Unticking an account takes it out of its type's total while its own amount stays. With the
    // bank's 126,519 left out, assets fall from 129,724 to 3,205, and the net figure becomes 3,205
    // - 1,046 = 2,159.
    void stateCheckBoxChangesTheTypeTotal()
    {
        ControllerFixture f;
        MyController& c = f.startOnSample();
        auto* accounts = f.widget<QTableView>(QStringLiteral("TableView_AccountsShow"));
        QAbstractItemModel* model = accounts->model();
        QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        const int bank = c.parts().accounts->TableViewRowForAccountShow(QStringLiteral("A-銀行存款"));
        // Both spies have to exist before setData, since a spy records just the signals sent after
        // it was made.
        QSignalSpy resets(model, &QAbstractItemModel::modelReset);
        QSignalSpy changes(model, &QAbstractItemModel::dataChanged);
        QVERIFY(model->setData(model->index(bank, 0), Qt::Unchecked, Qt::CheckStateRole));
        // The list is not rebuilt: the account's row and its type's header are redrawn.
        QCOMPARE(resets.count(), 0);
        QList<int> redrawn;
        for (const QList<QVariant>& change : changes) {
            // A dataChanged signal carries a top-left and a bottom-right index, so the range is
            // unrolled into single rows. The comparison below also fixes the order: the account's
            // row first, then header row 0.
            for (int row = change.at(0).toModelIndex().row(); row <= change.at(1).toModelIndex().row(); ++row)
                redrawn.append(row);
        }
        QCOMPARE(redrawn, (QList<int>{bank, 0}));
        QCOMPARE(model->index(bank, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
        QCOMPARE(model->index(0, 2).data().toString(), QStringLiteral("3,205"));
        QCOMPARE(f.widget<QLabel>(QStringLiteral("MainInfo_A"))->text(), QStringLiteral("3,205"));
        QCOMPARE(f.widget<QLabel>(QStringLiteral("MainInfo_AL"))->text(), QStringLiteral("2,159"));
        QCOMPARE(c.parts().accounts->Accounts_Show().at(0).typeTotal, QStringLiteral("3,205"));
        QCOMPARE(c.parts().accounts->Accounts_Show().at(bank).amount, 126519.0);  // its own amount stays
        QVERIFY(!c.document().accounts().at(c.parts().accounts->Accounts_Show().at(bank).idx).state.isOn());
        QVERIFY(c.document().isEdited());
        // Cash was selected at the start, so ticking the box of another account also moves the
        // selection to that account.
        QCOMPARE(c.parts().accounts->accountshowSelectedRow()->account, QStringLiteral("A-銀行存款"));
    }

    // Guards against computing the net figure from the rounded texts. Without the savings account
    // the sum is 2.4 - 1.6 = 0.8, shown as "1"; working from the displayed numbers would give 2 -
    // 2 = 0.
    void netFiguresAfterTheStateCheckBoxComeFromTheAmounts()
    {
        // Shown without decimals, 2.4 and 1.6 both read "2"; their difference is 0.8.
        ControllerFixture f;
        Ledger ledger;
        ledger.accounts = {makeAccount(QStringLiteral("A-錢包"), 2.4), makeAccount(QStringLiteral("A-存款"), 5),
                           makeAccount(QStringLiteral("L-卡費"), 1.6)};
        f.defaultLedgerOverride = ledger;
        MyController& c = f.start();
        auto* accounts = f.widget<QTableView>(QStringLiteral("TableView_AccountsShow"));
        const int savings = c.parts().accounts->TableViewRowForAccountShow(QStringLiteral("A-存款"));
        QVERIFY(accounts->model()->setData(accounts->model()->index(savings, 0), Qt::Unchecked, Qt::CheckStateRole));
        QCOMPARE(f.widget<QLabel>(QStringLiteral("MainInfo_AL"))->text(), QStringLiteral("1"));
        // A full rebuild has to give the same figure as the partial update after the tick, so the
        // two ways of reaching the total cannot drift apart.
        c.rebuildAll();
        QCOMPARE(f.widget<QLabel>(QStringLiteral("MainInfo_AL"))->text(), QStringLiteral("1"));
    }

    void dateScopeAndSelectorRebuild()
    {
        ControllerFixture f;
        MyController& c = f.startOnSample();
        auto* scope = f.widget<QComboBox>(QStringLiteral("Main_DateScope"));
        // "最近 30 天" from 2026-11-19: only the records of November 20 and later.
        scope->setCurrentIndex(scope->findText(QStringLiteral("最近 30 天")));
        // setCurrentIndex does not send the activated signal a user's choice sends, so the choice
        // is passed on by a separate call.
        chooseScope(c);
        QCOMPARE(f.widget<QLabel>(QStringLiteral("toolbarLabel_DateScope"))->text(),
                 QStringLiteral("2026/11/19 - 2026/12/18"));
        // With a start date, the carried-forward row stands for the records before the scope, not
        // the initial amount, and its label changes to say so. The account's amount stays 2985
        // because the scope limits the list, not the balance.
        QCOMPARE(c.parts().records->edgeTexts().lastLabel, QStringLiteral("前期累計"));
        QCOMPARE(c.parts().records->MainData_Show().size(), 1);  // no cash record in the last 30 days
        QCOMPARE(c.parts().accounts->accountshowSelectedRow()->amount, 2985.0);

        f.widget<SegmentedControl>(QStringLiteral("Main_DateScope2"))->setSelectedSegment(1);
        c.parts().scopes->Main_DateScope2();
        QCOMPARE(*c.parts().records->edgeTexts().lastNote, QStringLiteral("目前顯示在未來記錄"));
        QCOMPARE(f.widget<QLabel>(QStringLiteral("toolbarLabel_DateScope2"))->text(), QStringLiteral("0 筆"));

        // The last entry is a command, not a scope: choosing it puts the box back on index 0 and
        // the label back to its neutral text.
        scope->setCurrentIndex(scope->count() - 1);  // "編輯日期範圍"
        chooseScope(c);
        QCOMPARE(scope->currentIndex(), 0);
        QCOMPARE(f.widget<QLabel>(QStringLiteral("toolbarLabel_DateScope"))->text(), QStringLiteral("日期範圍"));
    }

    // Opening another ledger while the current one has changes asks first. Cancelling has to leave
    // the current ledger open, and discarding has to load the other one without an edited mark.
    void openingAnotherLedgerFromTheMenu()
    {
        ControllerFixture f;
        MyController& c = f.start();  // 新帳本
        // Without the edited mark there would be nothing to save and the question checked below
        // would not be needed.
        c.setDatabaseEdited(true);
        QMenu* menu = f.widget<QToolButton>(QStringLiteral("Main_Action"))->menu();
        QAction* sample = menu->actions().constLast();
        QCOMPARE(sample->text(), QStringLiteral("Sample"));
        // A queued answer is the index of a button in the order checked below: 0 saves, 1 cancels,
        // 2 discards.
        f.dialogs.alertAnswers.enqueue(1);  // 取消
        sample->trigger();
        QCOMPARE(c.document().name(), QStringLiteral("新帳本"));
        QCOMPARE(f.dialogs.alerts.last().message, QStringLiteral("開啟其他帳本前，要儲存目前帳本所作的更動嗎？"));
        QCOMPARE(f.dialogs.alerts.last().buttons,
                 (QStringList{QStringLiteral("儲存"), QStringLiteral("取消"), QStringLiteral("不儲存")}));
        f.dialogs.alertAnswers.enqueue(2);  // 不儲存
        sample->trigger();
        QCOMPARE(c.document().name(), QStringLiteral("Sample"));
        QCOMPARE(c.document().records().size(), 12);
        QVERIFY(!c.document().isEdited());
        QCOMPARE(c.parts().accounts->accountshowSelectedRow()->account, QStringLiteral("A-現金"));
        QCOMPARE(c.mainWindow()->windowTitle(), QStringLiteral("Kelvaro 凱瓦帳簿 - Sample[*]"));
        // The menu now offers the ledger that was open before.
        QCOMPARE(menu->actions().constLast()->text(), QStringLiteral("新帳本"));
    }

    // With no accounts the entry for editing the date ranges does nothing: the box stays on index
    // 2, while with the sample ledger the same choice jumps back to 0. The add button is disabled
    // too.
    void ledgerWithoutAccountsIgnoresTheFilter()
    {
        ControllerFixture f;
        // The override has to be set before start(), which opens the default ledger.
        f.defaultLedgerOverride = Ledger();
        MyController& c = f.start();
        QVERIFY(c.document().accounts().isEmpty());
        auto* scope = f.widget<QComboBox>(QStringLiteral("Main_DateScope"));
        QCOMPARE(scope->count(), 3);  // 所有日期, a separator, 編輯日期範圍
        scope->setCurrentIndex(2);
        chooseScope(c);
        QCOMPARE(scope->currentIndex(), 2);  // nothing happens
        QCOMPARE(f.widget<QLabel>(QStringLiteral("Main_AccountsStateLine"))->text(), QString());
        QVERIFY(!f.widget<QWidget>(QStringLiteral("MainEdit_New"))->isEnabled());
    }

    // With the last account gone the totals have to become empty texts, not "0" and not the
    // figures shown before.
    void deletingEveryAccountClearsTheTotals()
    {
        ControllerFixture f;
        MyController& c = f.startOnSample();
        QVERIFY(!f.widget<QLabel>(QStringLiteral("MainInfo_AL"))->text().isEmpty());
        trigger(c, "actionOpenSet");
        // The loop reads the document itself, so it ends just when the deletions reach the
        // document. Row 0 is selected anew in every round because the row selected before has been
        // deleted, and one answer is queued for the question of that round.
        while (!c.document().accounts().isEmpty()) {
            f.dialogs.alertAnswers.enqueue(0);
            c.setWindow()->findChild<QTableView*>(QStringLiteral("TableView_Accounts"))->selectRow(0);
            c.parts().settings->SetAccounts_Delete();
        }
        c.parts().settings->Set_Done();
        for (const char* name : {"MainInfo_A", "MainInfo_L", "MainInfo_I", "MainInfo_E", "MainInfo_AL", "MainInfo_IE"})
            QCOMPARE(f.widget<QLabel>(QString::fromLatin1(name))->text(), QString());
        QVERIFY(c.parts().records->MainData_Show().isEmpty());
    }
};

// Supplies main() and runs the private slots as tests. The moc output is included below because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestMainLists)
#include "tst_main_lists.moc"
