/*
 * Works the settings panel of a started controller through its models, widgets and slots, and
 * checks the document and the main window afterwards. Edits of accounts, date scopes, budgets and
 * notes reach the document at once, while the main window's scope list and totals wait for
 * Set_Done. The tests therefore open the panel, edit, close it and only then look for the new
 * state outside. Panel looks up widgets by name, smallLedger supplies entries at known positions,
 * and the fixture's queued answers stand in for the user at confirmation alerts.
 */
#include "app/MyController.h"
#include "support/controller_fixture.h"
#include "support/ledger_builder.h"
#include "ui/SegmentedControl.h"
#include "ui/SettingsListModel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>
#include <QUndoStack>

namespace {

// Keeps only a reference to the fixture, which must outlive it. Widgets are looked up again on
// each call, so nothing found here can go stale when a list or menu is rebuilt.
struct Panel {
    ControllerFixture& f;

    QTableView* list(const char* name) const { return f.widget<QTableView>(QString::fromLatin1(name)); }
    QAbstractItemModel* model(const char* name) const { return list(name)->model(); }
    QString status() const { return f.widget<QLabel>(QStringLiteral("Set_StateLine"))->text(); }
    void showTab(const QString& tab) const
    {
        auto* tabs = f.widget<QTabWidget>(QStringLiteral("Set_Tab"));
        for (int i = 0; i < tabs->count(); ++i) {
            if (tabs->widget(i)->objectName() == tab)
                tabs->setCurrentIndex(i);
        }
    }
    // Writes through the model as a cell editor would and returns its verdict: false means the
    // panel refused the value. Check boxes need Qt::CheckStateRole, since the default role is for
    // typed values.
    bool edit(const char* table, int row, int column, const QVariant& value, int role = Qt::EditRole) const
    {
        return model(table)->setData(model(table)->index(row, column), value, role);
    }
    // Separators become "|", so that one comparison covers the grouping of a menu as well as its
    // titles.
    QStringList menuTitles(const char* button) const
    {
        QStringList titles;
        for (QAction* action : f.widget<QToolButton>(QString::fromLatin1(button))->menu()->actions())
            titles.append(action->isSeparator() ? QStringLiteral("|") : action->text());
        return titles;
    }
};

// Tests address these entries by position. Accounts: 0 A-現金, 1 A-銀行, 2 E-餐飲, 3 E-交通. Records 0 and
// 2 involve 現金 and record 1 does not, which decides what is left when that account is deleted.
// Scopes: 0 十二月, the only one with a budget, 1 今天, 2 空的.
Ledger smallLedger()
{
    Ledger ledger;
    ledger.accounts = {makeAccount(QStringLiteral("A-現金"), 1000), makeAccount(QStringLiteral("A-銀行")),
                       makeAccount(QStringLiteral("E-餐飲")), makeAccount(QStringLiteral("E-交通"))};
    // Three lines on purpose: the entry form takes the first as line item and the second as
    // remark, and the third must not turn up in either.
    ledger.accounts[2].notes = QList<NoteEntry>{{QStringLiteral("午餐\n公司附近\n不用這行"), {}}};
    ledger.mainData = {makeRecord(noon(2026, 12, 1), QStringLiteral("E-餐飲"), QStringLiteral("A-現金"), 80),
                       makeRecord(noon(2026, 12, 2), QStringLiteral("E-交通"), QStringLiteral("A-銀行"), 30),
                       makeRecord(noon(2026, 12, 3), QStringLiteral("A-銀行"), QStringLiteral("A-現金"), 200)};
    DateScope december = fixedScope(QStringLiteral("十二月"), noon(2026, 12, 1), noon(2026, 12, 31));
    december.budget = QList<BudgetEntry>{{QStringLiteral("E-餐飲"), 5000, {}}};
    ledger.dateScope = {december, relativeScope(QStringLiteral("今天"), 1),
                        fixedScope(QStringLiteral("空的"), noon(2026, 1, 1), noon(2026, 1, 2))};
    return ledger;
}

}  // namespace

class TestSettingsPanel final : public QObject {
    Q_OBJECT

private slots:
    void closingWithoutChangesOnlyCloses()
    {
        ControllerFixture f;
        f.defaultLedgerOverride = smallLedger();
        MyController& c = f.start();
        trigger(c, "actionOpenSet");
        QVERIFY(c.setWindow()->isVisible());
        QCOMPARE(Panel{f}.status(), QStringLiteral("收支科目不必設定初始金額"));
        c.parts().settings->Set_Done();
        QVERIFY(!c.setWindow()->isVisible());
        QVERIFY(!c.document().isEdited());
    }

    // The pages are built apart from the window: Tab still walks the tabs' controls in the
    // order of the tabs, and 完成 comes last.
    void tabOrderFollowsTheTabs()
    {
        ControllerFixture f;
        MyController& c = f.start();
        QDialog* window = c.setWindow();
        auto* tabs = f.widget<QTabWidget>(QStringLiteral("Set_Tab"));
        QList<int> order;  // the tab of each control Tab stops at
        QWidget* last = nullptr;
        // The focus chain is a ring, so the walk ends when it is back at the window. It also holds
        // widgets Tab never stops at and those of other windows, such as pop-ups, which are
        // skipped.
        for (QWidget* w = window->nextInFocusChain(); w != window; w = w->nextInFocusChain()) {
            if (w->window() != window || !(w->focusPolicy() & Qt::TabFocus))
                continue;
            last = w;
            // A control outside the pages, such as Set_Done, adds nothing to the list. A sequence
            // like 0, 0, 1, 2 passes the sort check; 0, 1, 0 would mean that Tab jumps back to an
            // earlier page.
            for (int i = 0; i < tabs->count(); ++i) {
                if (tabs->widget(i)->isAncestorOf(w))
                    order.append(i);
            }
        }
        QVERIFY(std::is_sorted(order.cbegin(), order.cend()));
        QCOMPARE(QSet<int>(order.cbegin(), order.cend()).size(), tabs->count());  // a stop on every tab
        QCOMPARE(last, f.widget<QPushButton>(QStringLiteral("Set_Done")));
    }

    void renameAndItsRefusal()
    {
        ControllerFixture f;
        f.defaultLedgerOverride = smallLedger();
        MyController& c = f.start();
        Panel p{f};
        trigger(c, "actionOpenSet");
        // Names are unique within an account type. 現金 cannot become 銀行 because A-銀行 exists,
        // whereas E-餐飲 can, as E-銀行 is a different full name.
        QVERIFY(!p.edit("TableView_Accounts", 0, 1, QStringLiteral("銀行")));
        QCOMPARE(p.status(), QStringLiteral("已經有同名的科目了，無法變更!"));
        QVERIFY(p.edit("TableView_Accounts", 2, 1, QStringLiteral("銀行")));  // an expense may share it
        QVERIFY(p.edit("TableView_Accounts", 0, 1, QStringLiteral("錢包")));
        // Records refer to accounts by full name, so a rename has to reach both sides of each
        // record: account1 of record 0 follows the expense, account2 of records 0 and 2 the asset.
        QCOMPARE(c.document().records().at(0).account2, QStringLiteral("A-錢包"));
        QCOMPARE(c.document().records().at(0).account1, QStringLiteral("E-銀行"));
        QCOMPARE(c.document().records().at(2).account2, QStringLiteral("A-錢包"));
        c.parts().settings->Set_Done();
        QVERIFY(f.widget<QComboBox>(QStringLiteral("MainEdit_Type2"))->findText(QStringLiteral("A-錢包")) >= 0);
        QVERIFY(c.document().isEdited());
        // The account selected in the main window stays selected under its new name.
        QCOMPARE(c.parts().accounts->accountshowSelectedRow()->account, QStringLiteral("A-錢包"));
    }

    void hideInitialAmountAndMemo()
    {
        ControllerFixture f;
        f.defaultLedgerOverride = smallLedger();
        MyController& c = f.start();
        Panel p{f};
        trigger(c, "actionOpenSet");
        for (int row = 0; row < 3; ++row)
            QVERIFY(p.edit("TableView_Accounts", row, 3, Qt::Checked, Qt::CheckStateRole));
        // Rows 0 to 2 are hidden by now, so hiding row 3 would leave no visible account and is
        // refused. Showing row 0 again leaves 現金 and 交通 visible.
        QVERIFY(!p.edit("TableView_Accounts", 3, 3, Qt::Checked, Qt::CheckStateRole));
        QCOMPARE(p.status(), QStringLiteral("不可把所有科目都設隱藏!"));
        QVERIFY(p.edit("TableView_Accounts", 0, 3, Qt::Unchecked, Qt::CheckStateRole));
        QVERIFY(p.edit("TableView_Accounts", 0, 2, QStringLiteral("2,500")));
        QCOMPARE(c.document().accounts().at(0).initialAmount(), 2500.0);
        p.list("TableView_Accounts")->selectRow(0);
        // Acts on the selected account, so the row is selected first. SetAccounts_Done then stores
        // the text of the memo field in the document.
        c.parts().settings->SetAccounts_Note();
        f.widget<QTextEdit>(QStringLiteral("SetAccounts_Note"))->setPlainText(QStringLiteral("皮夾裡的錢"));
        c.parts().settings->SetAccounts_Done();
        QCOMPARE(*c.document().accounts().at(0).note1, QStringLiteral("皮夾裡的錢"));
        c.parts().settings->Set_Done();
        QCOMPARE(c.parts().accounts->Accounts_Show().size(), 5);  // 資產, 現金, separator, 支出, 交通: the shown ones
        // Row 0 is the title 資產, so 現金 is row 1; its memo serves as the tooltip.
        QCOMPARE(accountsRowTooltip(c.parts().accounts->Accounts_Show().at(1)), QStringLiteral("皮夾裡的錢"));
    }

    void newAndDeletedAccounts()
    {
        ControllerFixture f;
        f.defaultLedgerOverride = smallLedger();
        MyController& c = f.start();
        Panel p{f};
        // A record of 現金 in the form, whose account is about to go.
        f.widget<QTableView>(QStringLiteral("TableView_MainDataShow"))
            ->selectRow(c.parts().records->TableViewRowForMainDataIdx(0));
        QVERIFY(!f.widget<QLineEdit>(QStringLiteral("MainEdit_Amount"))->text().isEmpty());
        trigger(c, "actionOpenSet");
        // Adds a liability, which goes after the two assets and before the expenses. That makes it
        // position 2, and the list selects it.
        c.parts().settings->SetAccounts_New(2);
        QCOMPARE(c.document().accounts().at(2).fullName(), QStringLiteral("L-新科目1"));
        QCOMPARE(p.list("TableView_Accounts")->selectionModel()->selectedRows().value(0).row(), 2);
        p.list("TableView_Accounts")->selectRow(0);
        // Alerts take their answer from this queue, so it has to be filled before the call that
        // asks. Answer 1 cancels and leaves all five accounts; answer 0, queued further down,
        // confirms.
        f.dialogs.alertAnswers.enqueue(1);
        c.parts().settings->SetAccounts_Delete();
        QCOMPARE(f.dialogs.alerts.last().message, QStringLiteral("確定要刪除這個科目嗎？"));
        // Records 0 and 2 are the two that name A-現金, one as an expense paid from it and one as a
        // transfer out of it.
        QCOMPARE(f.dialogs.alerts.last().informativeText, QStringLiteral("這個科目的 2 筆記錄也會一起刪除。"));
        QCOMPARE(c.document().accounts().size(), 5);
        f.dialogs.alertAnswers.enqueue(0);
        c.parts().settings->SetAccounts_Delete();
        QCOMPARE(c.document().accounts().size(), 4);
        QCOMPARE(c.document().records().size(), 1);  // both records of 現金 went with it
        c.parts().settings->Set_Done();
        QVERIFY(f.widget<QComboBox>(QStringLiteral("MainEdit_Type2"))->findText(QStringLiteral("L-新科目1")) >= 0);
        QCOMPARE(c.undoStack()->count(), 0);
        // The form still showed record 0, which was deleted with its account, so the amount field
        // must be empty rather than keep the old 80.
        QCOMPARE(f.widget<QLineEdit>(QStringLiteral("MainEdit_Amount"))->text(), QString());  // no trace of it
    }

    void dateScopesFollowOnlyWhenClosed()
    {
        ControllerFixture f;
        f.defaultLedgerOverride = smallLedger();
        MyController& c = f.start();
        Panel p{f};
        auto* popup = f.widget<QComboBox>(QStringLiteral("Main_DateScope"));
        // Remembered before any edit, to show that the main window's list keeps its length while
        // the panel is open and grows only at Set_Done.
        const int before = popup->count();
        trigger(c, "actionOpenSet");
        p.showTab(QStringLiteral("datescope"));
        QCOMPARE(p.status(), QStringLiteral("每個範圍皆可個別設定預算"));
        c.parts().settings->SetDate_New();
        c.parts().settings->SetDate_Add();
        c.parts().settings->SetDate_New();
        c.parts().settings->SetDate_Add();
        // The ledger brings three scopes, so the new ones land at positions 3 and 4, numbered in
        // the order they were added.
        QCOMPARE(c.document().dateScopes().at(3).name, QStringLiteral("新範圍1"));
        QCOMPARE(c.document().dateScopes().at(4).name, QStringLiteral("新範圍2"));
        p.list("TableView_DateScope")->selectRow(3);
        // Deleting 新範圍1 frees its number. The next new scope takes the name again instead of
        // becoming 新範圍3, and with SetDate_Up checked it goes to the front of the list.
        c.parts().settings->SetDate_Delete();
        c.parts().settings->SetDate_New();
        f.widget<QCheckBox>(QStringLiteral("SetDate_Up"))->setChecked(true);
        c.parts().settings->SetDate_Add();
        QCOMPARE(c.document().dateScopes().at(0).name, QStringLiteral("新範圍1"));
        const qsizetype scopes = c.document().dateScopes().size();
        c.parts().settings->SetDate_Add2(0);  // the pull-downs' own titles add nothing
        c.parts().settings->SetDate_Add4(0);
        QCOMPARE(c.document().dateScopes().size(), scopes);
        c.parts().settings->SetDate_Add2(3);
        QCOMPARE(c.document().dateScopes().last().name, QStringLiteral("最近 7 天"));
        QCOMPARE(*c.document().dateScopes().last().day, 7);
        c.parts().settings->SetDate_Add3();
        QCOMPARE(c.document().dateScopes().last().kind(), DateScope::Kind::Separator);
        // Refused cell edits: a separator's name, a relative scope's date.
        const int last = int(c.document().dateScopes().size()) - 1;
        // The separator was added last, so the seven-day scope sits directly above it. Column 0 is
        // the name and column 1 a date; a relative scope has days instead of fixed dates.
        QVERIFY(!p.edit("TableView_DateScope", last, 0, QStringLiteral("線")));
        QVERIFY(!p.edit("TableView_DateScope", last - 1, 1, QDateTime(QDate(2026, 1, 1), QTime(0, 0))));
        QCOMPARE(popup->count(), before);
        c.parts().settings->Set_Done();
        QVERIFY(popup->count() > before);
        QVERIFY(popup->findText(QStringLiteral("最近 7 天")) >= 0);
    }

    void dragReordersOneRow()
    {
        ControllerFixture f;
        f.defaultLedgerOverride = smallLedger();
        MyController& c = f.start();
        Panel p{f};
        trigger(c, "actionOpenSet");
        QAbstractItemModel* model = p.model("TableView_DateScope");
        // Replays a drag through the model. `to` is the gap before that row, counted before the
        // row is taken out, and the caller owns the object mimeData returns.
        const auto drop = [model](int from, int to) {
            std::unique_ptr<QMimeData> data(model->mimeData({model->index(from, 0)}));
            model->dropMimeData(data.get(), Qt::MoveAction, to, 0, QModelIndex());
        };
        drop(1, 2);  // just below itself
        QCOMPARE(c.document().dateScopes().at(1).name, QStringLiteral("今天"));
        // A drop that leaves the order as it was must not count as an edit.
        QVERIFY(!c.parts().settings->settingEdited_DateScope());
        // Gap 3 is the end of the list: 十二月, 今天, 空的 becomes 今天, 空的, 十二月.
        drop(0, 3);
        QCOMPARE(c.document().dateScopes().at(0).name, QStringLiteral("今天"));
        QCOMPARE(c.document().dateScopes().at(2).name, QStringLiteral("十二月"));
        QVERIFY(c.parts().settings->settingEdited_DateScope());
        std::unique_ptr<QMimeData> data(model->mimeData({model->index(0, 0)}));
        // Row and column -1 with a valid parent is how Qt describes a drop onto an item. Only the
        // gaps between rows take a drop.
        QVERIFY(!model->canDropMimeData(data.get(), Qt::MoveAction, -1, -1, model->index(1, 0)));  // onto a row
    }

    void budgets()
    {
        ControllerFixture f;
        f.defaultLedgerOverride = smallLedger();
        MyController& c = f.start();
        Panel p{f};
        trigger(c, "actionOpenSet");
        p.showTab(QStringLiteral("budget"));
        QCOMPARE(p.status(), QStringLiteral("收入總和: 0  支出總和: 5,000"));
        // An account that already has a budget is not offered again, so 支出 lists only E-交通. The
        // type titles themselves can be chosen too.
        QCOMPARE(p.menuTitles("SetBudget_New").join(u' '),
                 QStringLiteral("支出 E-交通 | 收入 | 資產 A-現金 A-銀行 | 負債"));  // no empty first item
        c.parts().settings->SetBudget_New(QStringLiteral("E-交通"));
        // The new entry is row 1, below E-餐飲. With 1,200 added to 5,000 the expense total becomes
        // 6,200.
        QVERIFY(p.edit("TableView_Budget", 1, 1, QStringLiteral("1,200")));
        QCOMPARE(p.status(), QStringLiteral("收入總和: 0  支出總和: 6,200"));
        QVERIFY(!p.menuTitles("SetBudget_New").contains(QStringLiteral("E-交通")));
        // Index 0 is the pull-down's title, so 1 means scope 0, the one being edited. Importing
        // from itself must keep its two entries and not double or empty them.
        c.parts().settings->SetBudget_Import(1);  // from itself
        QCOMPARE(c.document().dateScopes().at(0).budget->size(), 2);
        // Index 3 is scope 2, 空的. An import replaces the list instead of adding to it, so nothing
        // remains.
        c.parts().settings->SetBudget_Import(3);  // from a scope without budgets
        QCOMPARE(c.document().dateScopes().at(0).budget->size(), 0);
        c.parts().settings->SetBudget_New(QStringLiteral("支出"));
        QVERIFY(p.edit("TableView_Budget", 0, 1, QStringLiteral("9000")));
        QCOMPARE(p.status(), QStringLiteral("收入總和: 0  支出總和: 0"));  // type-level entries are not summed
        p.list("TableView_Budget")->selectRow(0);
        c.parts().settings->SetBudget_Delete();
        QVERIFY(c.document().dateScopes().at(0).budget->isEmpty());
        c.parts().settings->SetBudget_New(QStringLiteral("E-餐飲"));
        QVERIFY(p.edit("TableView_Budget", 0, 1, QStringLiteral("5000")));
        c.parts().settings->Set_Done();
        auto* scopes = f.widget<QComboBox>(QStringLiteral("Main_DateScope"));
        // In the main window the ledger's own scopes start at index 2, so this is 十二月. Its budget
        // must show in the account list once the scope is chosen.
        scopes->setCurrentIndex(2);
        chooseScope(c);
        QCOMPARE(*c.parts()
                      .accounts->Accounts_Show()
                      .at(c.parts().accounts->TableViewRowForAccountShow(QStringLiteral("E-餐飲")))
                      .budget,
                 5000.0);
    }

    void noteListsAndTheEntryForm()
    {
        ControllerFixture f;
        f.defaultLedgerOverride = smallLedger();
        MyController& c = f.start();
        Panel p{f};
        trigger(c, "actionOpenSet");
        p.showTab(QStringLiteral("note"));
        auto* account = f.widget<QComboBox>(QStringLiteral("SetNote_Account"));
        QCOMPARE(account->count(), 4);
        account->setCurrentIndex(1);
        c.parts().settings->SetNote_Account();
        QCOMPARE(p.model("TableView_Note")->rowCount(), 0);
        c.parts().settings->SetNote_New();
        QCOMPARE(c.document().accounts().at(1).notes->at(0).note, QStringLiteral("新明細"));
        // Typed in the list: Shift+Return puts the remark on a line of its own, Return ends.
        QTableView* notes = p.list("TableView_Note");
        // The editor exists only while the cell is open, so it is searched for after this call and
        // cleared of the default text 新明細 before typing.
        notes->edit(notes->model()->index(0, 0));
        auto* editor = notes->findChild<QPlainTextEdit*>(QStringLiteral("NoteListEditor"));
        QVERIFY(editor);
        editor->clear();
        QTest::keyClicks(editor, QStringLiteral("lunch"));
        QTest::keyClick(editor, Qt::Key_Return, Qt::ShiftModifier);
        QTest::keyClicks(editor, QStringLiteral("office"));
        QTest::keyClick(editor, Qt::Key_Return);
        QCOMPARE(c.document().accounts().at(1).notes->at(0).note, QStringLiteral("lunch\noffice"));
        f.dialogs.alertAnswers.enqueue(0);
        c.parts().settings->SetNote_Delete();
        QCOMPARE(f.dialogs.alerts.last().message, QStringLiteral("確定要刪除這個明細嗎？"));
        QVERIFY(c.document().accounts().at(1).notes->isEmpty());
        c.parts().settings->Set_Done();

        // The form's pull-down: the first line goes to the line item, the second to the remark.
        f.widget<QComboBox>(QStringLiteral("MainEdit_Type1"))->setCurrentText(QStringLiteral("E-餐飲"));
        // Setting the combo box from code does not emit activated(), so the form is told of the
        // new type by hand; its note menu then belongs to E-餐飲.
        c.parts().form->chooseType();
        QStringList titles;
        for (QAction* action : f.widget<QToolButton>(QStringLiteral("MainEdit_NoteList"))->menu()->actions())
            titles.append(action->isSeparator() ? QStringLiteral("|") : action->text());
        QCOMPARE(titles, (QStringList{QStringLiteral("清單"), QStringLiteral("午餐\n公司附近\n不用這行"),
                                      QStringLiteral("|"), QStringLiteral("編輯清單")}));
        auto* note1 = f.widget<QLineEdit>(QStringLiteral("MainEdit_Note1"));
        note1->setText(QStringLiteral("早餐"));
        // With the preference at its start value the entry replaces what is there: 早餐 gives way to
        // 午餐.
        c.parts().form->MainEdit_NoteList(QStringLiteral("午餐\n公司附近\n不用這行"));
        QCOMPARE(note1->text(), QStringLiteral("午餐"));
        QCOMPARE(f.widget<QTextEdit>(QStringLiteral("MainEdit_Note2"))->toPlainText(), QStringLiteral("公司附近"));
        f.widget<SegmentedControl>(QStringLiteral("Pref_NoteListInsertion"))->setSelectedSegment(1);
        press(c, "Pref_Done");
        // With segment 1 chosen, the entry is appended instead: 午餐 and 便當 give 午餐便當. It has no
        // second line, so the remark stays as it was.
        c.parts().form->MainEdit_NoteList(QStringLiteral("便當"));
        QCOMPARE(note1->text(), QStringLiteral("午餐便當"));
        QCOMPARE(f.widget<QTextEdit>(QStringLiteral("MainEdit_Note2"))->toPlainText(), QStringLiteral("公司附近"));
        // The last menu item is a command and not a note: it opens the panel on the note list of
        // the account chosen in the form.
        c.parts().form->MainEdit_NoteList(QStringLiteral("編輯清單"));
        QVERIFY(c.setWindow()->isVisible());
        QCOMPARE(f.widget<QComboBox>(QStringLiteral("SetNote_Account"))->currentText(), QStringLiteral("E-餐飲"));
    }

    void amountFormatFollowsAtClose()
    {
        ControllerFixture f;
        f.defaultLedgerOverride = smallLedger();
        MyController& c = f.start();
        Panel p{f};
        // Taken before the change, so the test does not rely on a fixed total: the same text must
        // stand until the panel closes and then gain ".00".
        const QString assets = f.widget<QLabel>(QStringLiteral("MainInfo_A"))->text();
        trigger(c, "actionOpenSet");
        // click() and not setChecked(), as only a click emits clicked(). The panel's own account
        // list shows the decimals right away.
        f.widget<QCheckBox>(QStringLiteral("SetAmount_Format1"))->click();
        QCOMPARE(p.model("TableView_Accounts")->index(0, 2).data().toString(), QStringLiteral("1,000.00"));
        QCOMPARE(f.widget<QLabel>(QStringLiteral("MainInfo_A"))->text(), assets);  // not before the panel closes
        c.parts().settings->Set_Done();
        QCOMPARE(f.widget<QLabel>(QStringLiteral("MainInfo_A"))->text(), assets + QStringLiteral(".00"));
        QCOMPARE(c.document().amountFormatSwitches(), (std::array<qint64, 3>{1, 1, 1}));
        // Saving and loading again checks that the switch is written with the ledger and not just
        // held by the open document.
        QVERIFY(c.saveData());
        const auto loaded = c.ledgerFolder().loadLedger(c.document().name(), std::nullopt);
        QCOMPARE(loaded.ledger.amountFormat1, 1);
    }
};

// Provides main() with the QApplication the widgets need; the .moc include supplies the
// meta-object code for the class defined above.
QTEST_MAIN(TestSettingsPanel)
#include "tst_settings_panel.moc"
