// How a search starts and ends around the lists: the recent searches, the search-scope
// preference, the tabs it brings forward and clearing the field.
#include "app/MyController.h"
#include "records/search.h"
#include "support/controller_fixture.h"
#include "support/ledger_builder.h"

#include <QAbstractItemModelTester>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QSignalSpy>
#include <QStringListModel>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace {

// Three records whose positions 0 to 2 are the numbers the tests expect: a lunch of 2 November, a
// lunch of 16 December with a remark, and a dinner of 17 December. Reordering them or changing
// their texts changes the expected result lists below.
Ledger lunches()
{
    Ledger ledger;
    ledger.accounts = {makeAccount(QStringLiteral("A-現金"), 1000), makeAccount(QStringLiteral("E-餐飲"))};
    // Two entries share the first line 午餐 and differ only in the remark, so the recent searches
    // have a duplicate to merge.
    ledger.accounts[1].notes = QList<NoteEntry>{
        {QStringLiteral("午餐\n公司附近"), {}}, {QStringLiteral("午餐\n家裡"), {}}, {QStringLiteral("晚餐"), {}}};
    ledger.mainData = {
        makeRecord(noon(2026, 11, 2), QStringLiteral("E-餐飲"), QStringLiteral("A-現金"), 80, QStringLiteral("午餐")),
        makeRecord(noon(2026, 12, 16), QStringLiteral("E-餐飲"), QStringLiteral("A-現金"), 95, QStringLiteral("午餐"),
                   QStringLiteral("公司附近")),
        makeRecord(noon(2026, 12, 17), QStringLiteral("E-餐飲"), QStringLiteral("A-現金"), 250,
                   QStringLiteral("晚餐"))};
    // The dinner is the only starred record, which is why a search for the star must give exactly
    // position 2.
    ledger.mainData[2].done = Flag::boolean(true);
    ledger.dateScope = {relativeScope(QStringLiteral("最近 7 天"), 7)};
    return ledger;
}

// Takes the entry of the search field's recent searches that begins with `prefix`, as
// the user does: the pop-up, the arrow key, Return.
void chooseRecent(QLineEdit* field, const QString& prefix)
{
    QCompleter* completer = field->completer();
    field->setFocus();
    QVERIFY(field->hasFocus());
    field->setText(prefix);
    // QLineEdit::setText is not typing and does not make the completer react, so the prefix is set
    // and the pop-up opened by hand.
    completer->setCompletionPrefix(prefix);
    completer->complete();
    QAbstractItemView* popup = completer->popup();
    QVERIFY(popup->isVisible());
    QTest::keyClick(popup, Qt::Key_Down);
    QTest::keyClick(popup, Qt::Key_Return);

    QCoreApplication::processEvents();  // the search runs once the field holds the choice
}

// Gives the ledger positions of the results in the order of the rows, so a comparison with it
// checks the order as well as the matches.
QList<int> resultIdx(const MyController& c)
{
    QList<int> idx;
    for (const SearchRow& row : c.parts().records->MainData_Search())
        idx.append(row.idx);
    return idx;
}

}  // namespace

// Qt Test runs the private slots one after another. Each slot that needs the program builds its
// own ControllerFixture, so no search, preference or selection carries over from one test to the
// next.
class TestSearch final : public QObject {
    Q_OBJECT

private slots:
    void recentSearchesOfferTheLineItems()
    {
        // Only the first line of an entry counts; repeated and empty ones drop out and the order
        // stays. Five inputs therefore leave three: the second 午餐 and the empty string are gone.
        QCOMPARE(recentSearchTexts({QStringLiteral("午餐\n公司附近"), QStringLiteral("午餐\n家裡"), QString(),
                                    QStringLiteral("晚餐"), QStringLiteral("#星號")}),
                 (QStringList{QStringLiteral("午餐"), QStringLiteral("晚餐"), QStringLiteral("#星號")}));

        ControllerFixture f;
        f.defaultLedgerOverride = lunches();
        MyController& c = f.start();
        c.showMainWindow();
        QVERIFY(QTest::qWaitForWindowActive(c.mainWindow()));  // the field takes the focus
        // The recent searches come from the notes of the selected account, so E-餐飲 has to be
        // selected before the completer's list is read. "#星號" is not among those notes and still
        // ends the list.
        c.parts().accounts->selectAccountRow(c.parts().accounts->TableViewRowForAccountShow(QStringLiteral("E-餐飲")));
        auto* field = f.widget<QLineEdit>(QStringLiteral("Main_Search"));
        auto* model = qobject_cast<QStringListModel*>(field->completer()->model());
        QCOMPARE(model->stringList(),
                 (QStringList{QStringLiteral("午餐"), QStringLiteral("晚餐"), QStringLiteral("#星號")}));

        // An entry with a remark searches for its line item and finds both lunches.
        chooseRecent(field, QStringLiteral("午"));
        QCOMPARE(field->text(), QStringLiteral("午餐"));
        QCOMPARE(c.parts().records->searchString(), QStringLiteral("午餐"));
        QCOMPARE(resultIdx(c), (QList<int>{0, 1}));
        // "#星號" lists the starred records, and the field keeps showing "#星號".
        chooseRecent(field, QStringLiteral("#"));
        QCOMPARE(field->text(), QStringLiteral("#星號"));
        QCOMPARE(c.parts().records->searchString(), QStringLiteral("#star"));
        QCOMPARE(resultIdx(c), QList<int>{2});
    }

    void searchTextsAsTyped()
    {
        ControllerFixture f;
        Ledger ledger = lunches();
        // Becomes position 3. It is the only record with the amount 1000 and the only one whose
        // text contains "#星號", so both searches below must find it and nothing else.
        ledger.mainData.append(makeRecord(noon(2026, 12, 10), QStringLiteral("E-餐飲"), QStringLiteral("A-現金"), 1000,
                                          QStringLiteral("買#星號貼紙")));
        f.defaultLedgerOverride = ledger;
        MyController& c = f.start();
        c.showMainWindow();
        auto* field = f.widget<QLineEdit>(QStringLiteral("Main_Search"));
        field->setFocus();
        // An amount typed as the lists show it.
        QTest::keyClicks(field, QStringLiteral("1,000"));
        // Read straight after the keystrokes, with no call that starts a search: typing alone must
        // have run it, and the thousands separator must not prevent the match with 1000.
        QCOMPARE(resultIdx(c), QList<int>{3});
        // "#星號" inside a longer text is looked for as written, not as the star.
        field->clear();
        // QTest::keyClicks is made for Latin characters, so the Chinese text is delivered as an
        // input method commits it: in one piece, sent directly to the field.
        QInputMethodEvent typed;
        typed.setCommitString(QStringLiteral("買#星號貼紙"));
        QApplication::sendEvent(field, &typed);
        QCOMPARE(c.parts().records->searchString(), QStringLiteral("買#星號貼紙"));
        QCOMPARE(resultIdx(c), QList<int>{3});
    }

    void theSearchScopePreference()
    {
        ControllerFixture f;
        f.defaultLedgerOverride = lunches();
        MyController& c = f.start();
        auto* scopes = f.widget<QComboBox>(QStringLiteral("Main_DateScope"));
        // The scope defined by the ledger comes after two other entries of the list. Setting the
        // index from code does not emit activated(), hence the call to chooseScope that follows.
        scopes->setCurrentIndex(2);  // 最近 7 天
        chooseScope(c);
        auto* field = f.widget<QLineEdit>(QStringLiteral("Main_Search"));
        // setText emits no textEdited signal, so searchAsTyped has to follow it to run the search.
        field->setText(QStringLiteral("午餐"));
        searchAsTyped(c);
        QCOMPARE(resultIdx(c), (QList<int>{0, 1}));  // the whole ledger
        // Turned on, the results keep to the date scope at once, without a new search.
        f.widget<QCheckBox>(QStringLiteral("Pref_SearchScope"))->setChecked(true);
        press(c, "Pref_Done");
        // The lunch of 16 December lies within the seven days and the one of 2 November does not,
        // so {0, 1} shrinks to {1}. Turning the preference off again must bring back both.
        QCOMPARE(resultIdx(c), QList<int>{1});
        QCOMPARE(f.widget<QLabel>(QStringLiteral("Main_MainDataStateLine"))->text(),
                 QStringLiteral("搜尋到 1 筆記錄，全區搜尋共 1 筆"));
        f.widget<QCheckBox>(QStringLiteral("Pref_SearchScope"))->setChecked(false);
        press(c, "Pref_Done");
        QCOMPARE(resultIdx(c), (QList<int>{0, 1}));
    }

    // Qt Test runs the test of the same name once for each row here. "tab" is the object name of
    // the page in front before the search, "chart" the stored chart choice, and "shown" the page
    // that must be in front afterwards.
    void theTabASearchBringsForward_data()
    {
        QTest::addColumn<QString>("tab");
        QTest::addColumn<int>("chart");
        QTest::addColumn<QString>("shown");
        QTest::newRow("the entry form gives way") << "edit" << 0 << "search";
        QTest::newRow("the pie chart gives way") << "info" << 0 << "search";
        QTest::newRow("the bar chart follows the search itself") << "info" << 1 << "info";
        QTest::newRow("so does the statement") << "note" << 0 << "note";
    }

    void theTabASearchBringsForward()
    {
        QFETCH(QString, tab);
        QFETCH(int, chart);
        QFETCH(QString, shown);
        ControllerFixture f;
        f.defaultLedgerOverride = lunches();
        // Has to be stored before start(), so that the controller already finds the chart choice
        // when it comes up.
        f.settings->setValue(QStringLiteral("Pref SelectChart"), chart);
        MyController& c = f.start();
        auto* tabs = f.widget<QTabWidget>(QStringLiteral("Main_Tab"));
        // Pages are found by object name, so the test does not depend on the order of the tabs.
        for (int i = 0; i < tabs->count(); ++i) {
            if (tabs->widget(i)->objectName() == tab)
                tabs->setCurrentIndex(i);
        }
        f.widget<QLineEdit>(QStringLiteral("Main_Search"))->setText(QStringLiteral("晚餐"));
        searchAsTyped(c);
        QCOMPARE(tabs->currentWidget()->objectName(), shown);
    }

    void aStarRedrawsItsResultInPlace()
    {
        ControllerFixture f;
        f.defaultLedgerOverride = lunches();
        MyController& c = f.start();
        auto* results = f.widget<QTableView>(QStringLiteral("TableView_MainDataSearch"));
        QAbstractItemModel* model = results->model();
        // Watches the model for the rest of the test and reports a broken model rule, such as a
        // wrong change signal, as a test failure.
        QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        f.widget<QLineEdit>(QStringLiteral("Main_Search"))->setText(QStringLiteral("餐"));
        searchAsTyped(c);
        QCOMPARE(resultIdx(c), (QList<int>{0, 1, 2}));
        results->selectRow(2);
        // The spies are created after the search, so the signals it caused are not counted and the
        // numbers below belong to the star alone.
        QSignalSpy resets(model, &QAbstractItemModel::modelReset);
        QSignalSpy changes(model, &QAbstractItemModel::dataChanged);
        c.document().setDone({1}, true);
        QCOMPARE(model->index(1, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        QCOMPARE(resets.count(), 0);
        QCOMPARE(changes.count(), 1);
        QCOMPARE(changes.first().at(0).toModelIndex().row(), 1);
        QCOMPARE(changes.first().at(1).toModelIndex().row(), 1);
        // A model reset would have dropped the selection. Row 2 staying selected while row 1
        // changes shows that only the one row was redrawn.
        QCOMPARE(results->selectionModel()->selectedRows().value(0).row(), 2);
    }

    void clearingTheFieldEndsTheSearch()
    {
        ControllerFixture f;
        f.defaultLedgerOverride = lunches();
        MyController& c = f.start();
        auto* field = f.widget<QLineEdit>(QStringLiteral("Main_Search"));
        auto* results = f.widget<QTableView>(QStringLiteral("TableView_MainDataSearch"));
        field->setText(QStringLiteral("餐"));
        searchAsTyped(c);
        // Selects a result first, so that the checks after the clearing have a selection that must
        // go away, both in the records part and in the view.
        results->selectRow(0);
        QVERIFY(!c.parts().records->selectedRecords().isEmpty());
        // The field's own clear button.
        QToolButton* clear = nullptr;
        for (QToolButton* button : field->findChildren<QToolButton*>()) {
            // The button is recognised by the object name Qt gives its action internally. Should
            // that name change, the QVERIFY below stops the test before the null pointer is used.
            if (button->defaultAction() && button->defaultAction()->objectName() == u"_q_qlineeditclearaction")
                clear = button;
        }
        QVERIFY(clear);
        clear->click();
        QVERIFY(c.parts().records->searchString().isEmpty());
        QVERIFY(c.parts().records->MainData_Search().isEmpty());
        // With the search over, the last edge label reads as the initial amount again, and the
        // state line counts all three records instead of the matches.
        QCOMPARE(c.parts().records->edgeTexts().lastLabel, QStringLiteral("初始金額"));
        QVERIFY(c.parts().records->selectedRecords().isEmpty());
        QVERIFY(results->selectionModel()->selectedRows().isEmpty());
        QCOMPARE(f.widget<QLabel>(QStringLiteral("Main_MainDataStateLine"))->text(),
                 QStringLiteral("3 筆記錄，總筆數 3 筆"));
    }
};

// Supplies main() with a QApplication, which the widgets need. The .moc include after it is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestSearch)
#include "tst_search.moc"
