// A ledger with names and texts of 10,000 characters: the lists and pop-ups show them
// cut, while the entry form and the records keep them whole.
#include "accounts/AccountsShowModel.h"
#include "app/MyController.h"
#include "records/RecordListModels.h"
#include "support/controller_fixture.h"
#include "support/ledger_builder.h"
#include "ui/display_text.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace {

// Repeats the piece until the text has at least 10,000 UTF-16 units, then cuts it to exactly that.
// A piece of 7 characters is added 1,429 times, giving 10,003, and loses the last 3. The piece
// must not be empty, or the loop would never end.
QString longText(const QString& piece)
{
    QString text;
    while (text.size() < 10'000)
        text += piece;
    return text.left(10'000);
}

// 10,002 characters with the prefix; mid(2) gives the name without it.
const QString kFood = QStringLiteral("E-") + longText(QStringLiteral("很長的支出科目"));
const QString kLineItem = longText(QStringLiteral("很長的明細 "));
const QString kMemo = longText(QStringLiteral("備忘"));
const QString kScope = longText(QStringLiteral("範圍"));

Ledger longLedger()
{
    Ledger ledger;
    ledger.accounts = {makeAccount(QStringLiteral("A-現金"), 1000), makeAccount(kFood)};
    // The memo goes on the long account because its tool tip is expected to show name and memo
    // together.
    ledger.accounts[1].note1 = kMemo;
    ledger.accounts[1].notes = QList<NoteEntry>{{kLineItem, {}}};
    ledger.mainData = {
        makeRecord(noon(2026, 12, 1), kFood, QStringLiteral("A-現金"), 80, kLineItem, QStringLiteral("備註"))};
    ledger.dateScope = {relativeScope(kScope, 30)};
    return ledger;
}

// Shown cut: no longer than a cell, ending in "…", the beginning of the whole text.
void verifyCut(const QVariant& shown, const QString& whole, int maxChars = DisplayLength::Cell)
{
    // A failed check returns from this helper only: the test is marked as failed, but its caller
    // runs on. The limit counts the "…" too, so at most maxChars - 1 characters come from the
    // whole text. A text shown uncut fails at the second check.
    const QString text = shown.toString();
    QVERIFY2(text.size() <= maxChars, qPrintable(QString::number(text.size())));
    QVERIFY(text.endsWith(QStringLiteral("…")));
    QVERIFY(whole.startsWith(text.chopped(1)));
}

}  // namespace

class TestLongTexts final : public QObject {
    Q_OBJECT

private slots:
    void listsShowLongTextsCut()
    {
        ControllerFixture f;
        f.defaultLedgerOverride = longLedger();
        MyController& c = f.start();
        auto* accounts = f.widget<QTableView>(QStringLiteral("TableView_AccountsShow"))->model();
        // Checks the model's consistency for as long as it lives, so the selection made further
        // down is covered as well.
        QAbstractItemModelTester accountsTester(accounts, QAbstractItemModelTester::FailureReportingMode::QtTest);
        const QModelIndex food = accounts->index(c.parts().accounts->TableViewRowForAccountShow(kFood),
                                                 AccountsShowModel::Name);
        verifyCut(food.data(), kFood.mid(2));
        QCOMPARE(food.data(AccountsShowModel::RawRole).toString(), kFood.mid(2));
        const QString tip = food.data(Qt::ToolTipRole).toString();
        QVERIFY(tip.size() <= DisplayLength::ToolTip);
        // The tip must start with a full cell's length of the name, one character more than the
        // cut cell can show.
        QVERIFY(tip.startsWith(kFood.mid(2, DisplayLength::Cell)));
        QVERIFY(tip.contains(QStringLiteral("…\n備忘備忘")));  // the memo follows

        // The record is listed under the cash account here, so its account column names the other
        // side, the long one, prefix included.
        c.parts().accounts->selectAccountRow(c.parts().accounts->TableViewRowForAccountShow(QStringLiteral("A-現金")));
        auto* records = f.widget<QTableView>(QStringLiteral("TableView_MainDataShow"))->model();
        QAbstractItemModelTester recordsTester(records, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Looked up, not assumed to be 0: the list also has a row for the balance brought forward.
        const int row = c.parts().records->TableViewRowForMainDataIdx(0);
        const QModelIndex account = records->index(row, MainDataShowModel::Account);
        verifyCut(account.data(), kFood);
        QCOMPARE(account.data(MainDataShowModel::RawRole).toString(), kFood);
        verifyCut(account.data(Qt::ToolTipRole), kFood, DisplayLength::ToolTip);
        const QModelIndex note = records->index(row, MainDataShowModel::Note1);
        verifyCut(note.data(), kLineItem);
        // The raw value joins line item and remark with a line break; the cut text above ends long
        // before the remark.
        QCOMPARE(note.data(MainDataShowModel::RawRole).toString(), kLineItem + QStringLiteral("\n備註"));
        QVERIFY(note.data(Qt::ToolTipRole).toString().size() <= DisplayLength::ToolTip);

        auto* scopes = f.widget<QComboBox>(QStringLiteral("Main_DateScope"));
        // The ledger's own scope comes third, after two other entries.
        verifyCut(scopes->itemText(2), kScope, DisplayLength::Title);
    }

    void entryFormKeepsLongTextsWhole()
    {
        ControllerFixture f;
        f.defaultLedgerOverride = longLedger();
        MyController& c = f.start();
        c.parts().accounts->selectAccountRow(c.parts().accounts->TableViewRowForAccountShow(kFood));
        auto* records = f.widget<QTableView>(QStringLiteral("TableView_MainDataShow"));
        records->selectRow(c.parts().records->TableViewRowForMainDataIdx(0));
        auto* first = f.widget<QComboBox>(QStringLiteral("MainEdit_Type1"));
        verifyCut(first->currentText(), kFood, DisplayLength::Title);
        // The pop-up's text is cut, so the account can't be read back from it; the form has to
        // supply the full name.
        QCOMPARE(c.parts().form->firstAccount(), kFood);
        auto* lineItem = f.widget<QLineEdit>(QStringLiteral("MainEdit_Note1"));
        QCOMPARE(lineItem->text(), kLineItem);

        // An edit through the form writes back the names it was given, not what it shows.
        f.widget<QLineEdit>(QStringLiteral("MainEdit_Amount"))->setText(QStringLiteral("90"));
        press(c, "MainEdit_Edit");
        const Record& edited = c.document().records().at(0);
        QCOMPARE(edited.amount, 90.0);
        QCOMPARE(edited.account1, kFood);
        QCOMPARE(edited.note1, kLineItem);

        // The line-item menu shows the item cut and types it whole.
        lineItem->clear();
        QMenu* notes = f.widget<QToolButton>(QStringLiteral("MainEdit_NoteList"))->menu();
        // value() gives null when the menu is too short, which the next check reports instead of
        // crashing.
        QAction* item = notes->actions().value(1);
        QVERIFY(item);
        verifyCut(item->text(), kLineItem, DisplayLength::Title);
        item->trigger();
        QCOMPARE(lineItem->text(), kLineItem);
    }
};

// The class is declared in a .cpp file, so its moc output has to be included here.
QTEST_MAIN(TestLongTexts)
#include "tst_long_texts.moc"
