// The window "所有記錄" on the running program: what it lists as the main window's filters
// change, sorting, the selection summary and opening a record in the entry form.
#include "app/MyController.h"
#include "records/JournalController.h"
#include "records/JournalModel.h"
#include "support/controller_fixture.h"
#include "support/ledger_builder.h"
#include "ui/SegmentedControl.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace {

// Looks its widgets up by object name at each call and keeps no pointer to them. It holds a
// reference to the controller, so it must not outlive it.
struct Journal {
    MyController& c;

    QWidget* window() const { return c.parts().journal->window(); }
    QTableView* table() const { return window()->findChild<QTableView*>(QStringLiteral("TableView_Journal")); }
    QString stateLine() const { return window()->findChild<QLabel*>(QStringLiteral("Journal_StateLine"))->text(); }
    QString filterLine() const { return window()->findChild<QLabel*>(QStringLiteral("Journal_FilterLine"))->text(); }
    // The line items of the rows, in their order.
    QStringList lineItems() const
    {
        QStringList items;
        // The rows are indices into the ledger's records, listed in the order shown. Filters and
        // sorting therefore appear in this list while the records themselves stay where they are.
        for (const int idx : c.parts().journal->rows())
            items.append(c.document().records().at(idx).note1);
        return items;
    }
    // Sends a real click, so the header's own sorting is tested and a second click on the same
    // column turns the order round. The middle of the section is used because a press near its
    // edge would start a resize.
    void clickHeader(int column) const
    {
        QHeaderView* header = table()->horizontalHeader();
        QTest::mouseClick(
            header->viewport(), Qt::LeftButton, {},
            QPoint(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2));
    }
    // Takes rows of the view, not indices of records; the two agree only while the order is by
    // date with nothing filtered out. Clearing first makes the given rows the whole selection, and
    // Select then adds them one by one.
    void selectRows(const QList<int>& rows) const
    {
        table()->clearSelection();
        for (const int row : rows)
            table()->selectionModel()->select(table()->model()->index(row, 0),
                                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
};

void search(ControllerFixture& f, const QString& text)
{
    // Text set by code does not emit textEdited, so the search is carried out by the call that
    // follows. An empty text ends the search.
    f.widget<QLineEdit>(QStringLiteral("Main_Search"))->setText(text);
    searchAsTyped(*f.controller);
}

// Finds the command by its label, including the ellipsis. Without a match it gives null, which the
// caller checks before triggering.
QAction* journalCommand(ControllerFixture& f)
{
    QMenu* menu = f.widget<QToolButton>(QStringLiteral("Main_Action"))->menu();
    for (QAction* action : menu->actions()) {
        if (action->text() == u"所有記錄…")
            return action;
    }
    return nullptr;
}

}  // namespace

class TestJournalWindow final : public QObject {
    Q_OBJECT

private slots:
    void opensFromTheActionMenu()
    {
        ControllerFixture f;
        MyController& c = f.startOnSample();
        c.showMainWindow();
        const Journal journal{c};
        // The window and its table exist before the window is first opened. They are just hidden,
        // so the helper can look them up from the start.
        QVERIFY(!journal.window()->isVisible());
        QAction* command = journalCommand(f);
        QVERIFY(command);
        command->trigger();
        QVERIFY(journal.window()->isVisible());
        QCOMPARE(journal.window()->windowTitle(), QStringLiteral("所有記錄 - Sample"));
        // The tester stays attached to the model until the test ends, so the changes of star, lock
        // and colour further down are checked for correct model signals too.
        QAbstractItemModelTester tester(journal.table()->model(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Every record, whatever its accounts, by date.
        QCOMPARE(c.parts().journal->rows(), (QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
        QCOMPARE(journal.stateLine(), QStringLiteral("12 筆記錄，總筆數 12 筆"));
        QCOMPARE(journal.filterLine(), QStringLiteral("所有日期，當前記錄"));
        const QAbstractItemModel* model = journal.table()->model();
        QCOMPARE(model->columnCount(), int(JournalModel::ColumnCount));
        QCOMPARE(model->index(3, JournalModel::Date).data().toString(), QStringLiteral("2026/11/05"));
        QCOMPARE(model->index(3, JournalModel::Account1).data().toString(), QStringLiteral("E-日用品"));
        QCOMPARE(model->index(3, JournalModel::Account2).data().toString(), QStringLiteral("L-信用卡"));
        QCOMPARE(model->index(3, JournalModel::Amount).data().toString(), QStringLiteral("456"));
        QCOMPARE(model->index(3, JournalModel::Note2).data().toString(), QStringLiteral("量販店，含洗碗精"));
        QCOMPARE(model->index(3, JournalModel::PayNum).data().toString(), QStringLiteral("AB12345678"));
        // Star, lock and colour as marks; the rows follow them at once.
        c.document().setDone({4}, true);
        c.document().setLock({4}, true);
        c.document().setColor({4}, 2);
        QCOMPARE(model->index(4, JournalModel::Done).data().toString(), QStringLiteral("★"));
        // The star is text, while lock and colour are icons under the decoration role. A record
        // without a mark gives an invalid value there, not an empty icon, so the view keeps no
        // space for one.
        QVERIFY(!model->index(4, JournalModel::Lock).data(Qt::DecorationRole).value<QIcon>().isNull());
        QVERIFY(!model->index(4, JournalModel::Color).data(Qt::DecorationRole).value<QIcon>().isNull());
        QVERIFY(!model->index(3, JournalModel::Lock).data(Qt::DecorationRole).isValid());
        QVERIFY(!model->index(3, JournalModel::Color).data(Qt::DecorationRole).isValid());
    }

    void followsTheFiltersAndTheSearch()
    {
        ControllerFixture f;
        MyController& c = f.startOnSample();
        trigger(c, "actionJournal");
        const Journal journal{c};
        search(f, QStringLiteral("餐"));
        // The search of the whole ledger, not only of the chosen account (A-現金).
        QCOMPARE(journal.lineItems(), (QStringList{QStringLiteral("早餐"), QStringLiteral("晚餐")}));
        QCOMPARE(journal.filterLine(), QStringLiteral("所有日期，當前記錄，搜尋「餐」"));
        // The first number counts the rows listed and the second the whole ledger, so a search
        // changes only the first.
        QCOMPARE(journal.stateLine(), QStringLiteral("2 筆記錄，總筆數 12 筆"));
        search(f, QString());

        auto* scopes = f.widget<QComboBox>(QStringLiteral("Main_DateScope"));
        scopes->setCurrentIndex(scopes->findText(QStringLiteral("最近 30 天")));
        // An index set by code does not emit activated, so the choice has to be applied by this
        // call. The range counts both ends: 12 days from 19 to 30 November and 18 in December make
        // 30.
        chooseScope(c);  // 2026/11/19 to 2026/12/18
        QCOMPARE(journal.lineItems(),
                 (QStringList{QStringLiteral("電影"), QStringLiteral("繳信用卡費"), QStringLiteral("活存利息")}));
        QCOMPARE(journal.filterLine(), QStringLiteral("最近 30 天（2026/11/19 - 2026/12/18），當前記錄"));
        scopes->setCurrentIndex(0);
        chooseScope(c);

        // A record added for next week shows once the selector shows future records.
        c.document().addRecord(makeRecord(noon(2026, 12, 24), QStringLiteral("E-人情"), QStringLiteral("A-現金"), 1200,
                                          QStringLiteral("喜酒")));
        // 24 December lies after the program's today, 18 December, so the current records still
        // number 12 although the ledger now has 13.
        QCOMPARE(journal.lineItems().size(), 12);
        // Setting the segment by code is followed by a direct call of its handler. The second
        // segment lists the future records instead of the current ones, which leaves the wedding
        // alone in the list.
        f.widget<SegmentedControl>(QStringLiteral("Main_DateScope2"))->setSelectedSegment(1);
        c.parts().scopes->Main_DateScope2();
        QCOMPARE(journal.lineItems(), QStringList{QStringLiteral("喜酒")});
        QCOMPARE(journal.stateLine(), QStringLiteral("1 筆記錄，總筆數 13 筆"));

        // Hidden, it keeps nothing that could point past the records; shown again, it is
        // up to date.
        journal.window()->hide();
        // The rows listed held index 12, which no longer exists once 12 records remain. Removal
        // takes the record's id, not its index, since indices move when records go.
        c.document().removeRecord(c.document().idAt(12));
        trigger(c, "actionJournal");
        // The future segment is still chosen, so the reopened window lists nothing: the one future
        // record is gone.
        QVERIFY(c.parts().journal->rows().isEmpty());
        QCOMPARE(journal.stateLine(), QStringLiteral("0 筆記錄，總筆數 12 筆"));
    }

    void sortsByAClickedColumnAndKeepsTheSelection()
    {
        ControllerFixture f;
        MyController& c = f.startOnSample();
        trigger(c, "actionJournal");
        const Journal journal{c};
        journal.selectRows({1});  // 早餐
        // The first click on a column sorts upwards, the second downwards. The second reverses the
        // amounts but not the order of equal ones, which stays by date.
        journal.clickHeader(JournalModel::Amount);
        QCOMPARE(journal.lineItems().mid(0, 3),
                 (QStringList{QStringLiteral("活存利息"), QStringLiteral("早餐"), QStringLiteral("掛號費")}));
        journal.clickHeader(JournalModel::Amount);
        QCOMPARE(journal.lineItems().first(), QStringLiteral("十月薪資"));
        // 1,280 twice: the earlier first.
        QCOMPARE(journal.lineItems().mid(3, 2), (QStringList{QStringLiteral("捷運"), QStringLiteral("晚餐")}));
        // selectedRecords answers with indices of the ledger, not with rows of the view, so
        // sorting leaves the number at 1 although the row has moved.
        QCOMPARE(c.parts().journal->selectedRecords(), QList<int>{1});
        // A change of the ledger rebuilds the rows; the record stays selected.
        c.document().removeRecord(c.document().idAt(0));
        QCOMPARE(c.parts().journal->rows().size(), 11);
        // Removing record 0 moves each later record down by one, so the selected record goes from
        // index 1 to 0. A selection kept by index or by row would now mark another record.
        QCOMPARE(c.parts().journal->selectedRecords(), QList<int>{0});
        QCOMPARE(c.document().records().at(0).note1, QStringLiteral("早餐"));
        // Sorted by the star, the starred first, a new star moves its record.
        journal.table()->horizontalHeader()->setSortIndicator(JournalModel::Done, Qt::DescendingOrder);
        c.document().setDone({5}, true);
        QCOMPARE(c.parts().journal->rows().constFirst(), 5);
    }

    void summarizesASelectionAsTheRecordList()
    {
        ControllerFixture f;
        MyController& c = f.startOnSample();
        trigger(c, "actionJournal");
        const Journal journal{c};
        // The summary counts from the side of the chosen account, so the figures below hold only
        // with cash chosen.
        QCOMPARE(c.parts().accounts->accountshowSelectedRow()->account, QStringLiteral("A-現金"));
        // 早餐 and 晚餐 from cash, 悠遊卡加值 out of cash, the salary into the bank.
        journal.selectRows({0, 1, 6, 7});
        // The two meals cost 85 and 1,280, together 1,365, and 52,000 less 1,365 is 50,635. The
        // 500 moved out of cash is a transfer and stays out of the balance.
        QCOMPARE(journal.stateLine(),
                 QStringLiteral("已選擇 4 筆記錄，收入 52,000，支出 1,365，結餘 50,635，轉入 0，轉出 500"));
        // Without the salary the income is 0 and the balance turns negative. The 85 is breakfast,
        // and the 500 is the transfer.
        journal.selectRows({1, 6});
        QCOMPARE(journal.stateLine(), QStringLiteral("已選擇 2 筆記錄，收入 0，支出 85，結餘 -85，轉入 0，轉出 500"));
        // The summary sees the records as the chosen account does.
        c.parts().accounts->selectAccountRow(c.parts().accounts->TableViewRowForAccountShow(QStringLiteral("E-餐飲")));
        // An expense account has a single total instead of income, expense and transfers. The
        // transfer does not touch this account, so of the two selected records only the 85 counts.
        // The line changes without a new selection.
        QCOMPARE(journal.stateLine(), QStringLiteral("已選擇 2 筆記錄，支出總計 85"));
        journal.selectRows({1});
        // A single selected row gives the plain count again; the summary needs at least two.
        QCOMPARE(journal.stateLine(), QStringLiteral("12 筆記錄，總筆數 12 筆"));
    }

    void doubleClickOpensTheRecordInTheForm()
    {
        ControllerFixture f;
        MyController& c = f.startOnSample();
        c.showMainWindow();
        trigger(c, "actionJournal");
        const Journal journal{c};
        // The click position comes from the table's layout, so the window has to be on screen
        // first.
        QVERIFY(QTest::qWaitForWindowExposed(journal.window()));
        QTableView* table = journal.table();
        const QModelIndex cell = table->model()->index(3, JournalModel::Note1);  // 衛生紙, on the credit card
        // A double click is a click, then the second press.
        const QPoint at = table->visualRect(cell).center();
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, at);
        // Opening a record also moves the account list. Cash was chosen, and the record lies
        // between an expense account and the credit card, so the form opens it from the card's
        // side.
        QCOMPARE(c.parts().accounts->accountshowSelectedRow()->account, QStringLiteral("L-信用卡"));
        QCOMPARE(f.widget<QLineEdit>(QStringLiteral("MainEdit_Amount"))->text(), QStringLiteral("456"));
        QCOMPARE(f.widget<QLineEdit>(QStringLiteral("MainEdit_Note1"))->text(), QStringLiteral("衛生紙"));
        QCOMPARE(f.widget<QTabWidget>(QStringLiteral("Main_Tab"))->currentWidget()->objectName(),
                 QStringLiteral("edit"));
        // Return opens the current row too.
        table->setCurrentIndex(table->model()->index(0, 0));
        QTest::keyClick(table, Qt::Key_Return);
        // Row 0 is the salary, which belongs to the bank, so the chosen account moves once more,
        // this time away from the card.
        QCOMPARE(c.parts().accounts->accountshowSelectedRow()->account, QStringLiteral("A-銀行存款"));
        QCOMPARE(f.widget<QLineEdit>(QStringLiteral("MainEdit_Note1"))->text(), QStringLiteral("十月薪資"));
    }

    void cellsShowLongTextsCut()
    {
        ControllerFixture f;
        MyController& c = f.startOnSample();
        // 10,000 characters, a line break and three more, far beyond what a cell or a tooltip
        // shows.
        const QString remark = QString(10000, u'長') + u'\n' + QStringLiteral("第二行");
        c.document().addRecord(makeRecord(noon(2026, 12, 1), QStringLiteral("E-餐飲"), QStringLiteral("A-現金"), 10,
                                          QString(10000, u'字'), remark));
        trigger(c, "actionJournal");
        // The twelve sample records fill rows 0 to 11, and the new one comes after them in row 12.
        const QModelIndex note1 = Journal{c}.table()->model()->index(12, JournalModel::Note1);
        QCOMPARE(note1.data().toString().size(), 300);
        // The tooltip is cut as well, but later than the cell: 2,000 characters against 300, out
        // of 10,000.
        QCOMPARE(note1.data(Qt::ToolTipRole).toString().size(), 2000);
        const QModelIndex note2 = note1.siblingAtColumn(JournalModel::Note2);
        QVERIFY(!note2.data().toString().contains(u'\n'));
        QCOMPARE(note2.data().toString().size(), 300);
    }
};

QTEST_MAIN(TestJournalWindow)
#include "tst_journal_window.moc"
