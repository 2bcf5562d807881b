/*
 * Drives the settings pages one at a time, without the window that hosts them. Each test builds a
 * PageFixture around the ledger of smallLedger(), opens a page through PageFixture::open(), works
 * its controls by object name, and compares the signals, the lists and the document with what is
 * expected. One test is fed by a table whose rows carry the edit itself as a function, so a new
 * case usually needs only a new row.
 */
#include "accounts/SettingsAccountsPage.h"
#include "accounts/SettingsAmountFormatPage.h"
#include "accounts/SettingsBudgetsPage.h"
#include "accounts/SettingsDateScopesPage.h"
#include "accounts/SettingsNoteListsPage.h"
#include "ledger/LedgerDocument.h"
#include "ledger/clock.h"
#include "support/ledger_builder.h"
#include "support/scripted_dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimeZone>
#include <QToolButton>

#include <functional>
#include <memory>

namespace {

// The tests address this data by position. Account 0 has the initial amount 1000; scope 0 holds
// the only budget, scope 1 is a separator and scope 2 starts without budgets. Reordering or
// inserting entries changes the rows and sums expected below.
Ledger smallLedger()
{
    Ledger ledger;
    ledger.accounts = {makeAccount(QStringLiteral("A-現金"), 1000), makeAccount(QStringLiteral("A-銀行")),
                       makeAccount(QStringLiteral("E-餐飲")), makeAccount(QStringLiteral("E-交通"))};
    ledger.accounts[2].notes = QList<NoteEntry>{{QStringLiteral("午餐"), {}}};
    ledger.mainData = {makeRecord(noon(2026, 12, 1), QStringLiteral("E-餐飲"), QStringLiteral("A-現金"), 80)};
    DateScope december = fixedScope(QStringLiteral("十二月"), noon(2026, 12, 1), noon(2026, 12, 31));
    december.budget = QList<BudgetEntry>{{QStringLiteral("E-餐飲"), 5000, {}}};
    DateScope separator;
    // This name is what makes the scope a separator in the pop-ups.
    separator.name = QStringLiteral("--");
    ledger.dateScope = {december, separator, relativeScope(QStringLiteral("今天"), 1)};
    return ledger;
}

// A ledger in a folder of its own, and what a page may be handed: no window, no controller.
struct PageFixture {
    // The order of the members matters: the folder is built from the directory's path, and since
    // destruction runs backwards, the document is gone before the folder it was given.
    QTemporaryDir dir;
    LedgerFolder folder{dir.path()};
    LedgerDocument document;
    ScriptedDialogs dialogs;
    // A fixed time keeps the date scopes page independent of the day the test runs; it lies within
    // the December scope.
    FixedClock clock{QDateTime(QDate(2026, 12, 18), QTime(10, 30), QTimeZone::utc())};

    PageFixture()
    {
        document.setFolder(&folder);
        document.load(QStringLiteral("測試"), smallLedger());
    }

    // Any name not listed gives the amount format page, which the "amount" rows rely on. A
    // misspelt name is therefore not noticed here, but by the comparison with objectName() in
    // editsReportWhatTheyReach().
    std::unique_ptr<SettingsPage> page(const QString& name)
    {
        std::unique_ptr<SettingsPage> made;
        if (name == u"account")
            made = std::make_unique<SettingsAccountsPage>(document, dialogs);
        else if (name == u"datescope")
            made = std::make_unique<SettingsDateScopesPage>(document, clock);
        else if (name == u"budget")
            made = std::make_unique<SettingsBudgetsPage>(document);
        else if (name == u"note")
            made = std::make_unique<SettingsNoteListsPage>(document, dialogs);
        else
            made = std::make_unique<SettingsAmountFormatPage>(document);
        // The page comes back already opened, so a spy attached by the caller does not count
        // signals sent while loading.
        open(*made);
        return made;
    }

    // As the window opens a page: in the main window's format, its tab in front.
    static void open(SettingsPage& page)
    {
        // The first switch is the one for decimals, off here, which is why 5000 is expected as
        // "5,000". The format is set before load(), so that the lists are filled with it in place.
        page.setAmountFormat(AmountFormat(false, true, true));
        page.load();
        page.shown();
        page.show();
    }
};

// Looks a control up by type and object name together. A missing one ends the whole run through
// qFatal(), so callers can use the pointer unchecked; QVERIFY would not do, as it returns without
// a value.
template <typename T>
T* control(const QWidget& page, const char* name)
{
    T* found = page.findChild<T*>(QString::fromLatin1(name));
    if (!found)
        qFatal("no control %s", name);
    return found;
}

// Writes straight into the model under the edit role, without opening an editor, and returns the
// model's answer.
bool edit(const QWidget& page, const char* list, int row, int column, const QVariant& value)
{
    QAbstractItemModel* model = control<QTableView>(page, list)->model();
    return model->setData(model->index(row, column), value, Qt::EditRole);
}

QStringList itemTexts(const QComboBox* popup)
{
    QStringList texts;
    for (int i = 0; i < popup->count(); ++i)
        texts.append(popup->itemText(i));
    return texts;
}

// Null when the menu has no such entry, which the budgets test also uses to see that one has gone.
// The menu is not opened, so only actions the page has already put into it are found.
QAction* menuItem(const QWidget& page, const char* button, const QString& text)
{
    for (QAction* action : control<QToolButton>(page, button)->menu()->actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

using PageEdit = std::function<void(QWidget& page)>;
using Change = SettingsPage::Change;

// Types `text` into a cell of `list`, as its editor hands it over.
PageEdit typed(const char* list, int row, int column, const QString& text)
{
    // Everything is captured by value because the edit runs later, after the arguments are gone;
    // `list` is only a pointer, so it must be a string literal or live as long.
    return [=](QWidget& page) { edit(page, list, row, column, text); };
}

PageEdit click(const char* button)
{
    // Looked up as QAbstractButton, so push buttons, tool buttons and check boxes can all be
    // clicked by name.
    return [button](QWidget& page) { QTest::mouseClick(control<QAbstractButton>(page, button), Qt::LeftButton); };
}

}  // namespace

// Lets QTest keep a PageEdit in a data column. The macro must stand outside any namespace and
// before the first addColumn() or QFETCH with the type.
Q_DECLARE_METATYPE(PageEdit)

class TestSettingsPages final : public QObject {
    Q_OBJECT

private slots:
    // The budgets page on its own: its pop-ups, menu and list follow the scope chosen in it,
    // and its status line (the sums) goes out through its signal.
    void budgetsPageOnItsOwn()
    {
        PageFixture f;
        SettingsBudgetsPage page(f.document);
        // Both spies are attached before the page opens: the first sums are sent during opening
        // and checked below without any further action, and the count of changes covers the
        // opening as well.
        QSignalSpy status(&page, &SettingsPage::statusChanged);
        QSignalSpy changed(&page, &SettingsPage::changed);
        PageFixture::open(page);
        auto* scopes = control<QComboBox>(page, "SetBudget_DateScope");
        auto* import = control<QComboBox>(page, "SetBudget_Import");
        QTableView* list = control<QTableView>(page, "TableView_Budget");
        QCOMPARE(itemTexts(scopes), (QStringList{QStringLiteral("十二月"), QString(), QStringLiteral("今天")}));
        // The import pop-up starts with its prompt, then lists the same three entries as the scope
        // pop-up.
        QCOMPARE(itemTexts(import), (QStringList{QStringLiteral("從其他日期範圍匯入"), QStringLiteral("十二月"),
                                                 QString(), QStringLiteral("今天")}));
        QCOMPARE(list->model()->rowCount(), 1);
        QCOMPARE(status.last().at(0).toString(), QStringLiteral("收入總和: 0  支出總和: 5,000"));

        // The arrow key passes the separator and chooses 今天, which has no budgets.
        scopes->setFocus();
        QTest::keyClick(scopes, Qt::Key_Down);
        QCOMPARE(scopes->currentText(), QStringLiteral("今天"));
        QCOMPARE(list->model()->rowCount(), 0);
        QCOMPARE(status.last().at(0).toString(), QStringLiteral("收入總和: 0  支出總和: 0"));
        QAction* transport = menuItem(page, "SetBudget_New", QStringLiteral("E-交通"));
        QVERIFY(transport);
        transport->trigger();
        // value(0) gives an invalid index, with row -1, when nothing is selected, so the check
        // fails instead of reading past the list.
        QCOMPARE(list->selectionModel()->selectedRows().value(0).row(), 0);
        // A category that has a budget in this scope is no longer offered.
        QVERIFY(!menuItem(page, "SetBudget_New", QStringLiteral("E-交通")));
        QVERIFY(edit(page, "TableView_Budget", 0, 1, QStringLiteral("1,200")));
        QCOMPARE(status.last().at(0).toString(), QStringLiteral("收入總和: 0  支出總和: 1,200"));
        // The typed "1,200" has reached scope 2, 今天, as the number 1200, its grouping comma read
        // as such.
        QCOMPARE(f.document.dateScopes().at(2).budget->at(0).amount, 1200.0);
        // One for the new budget and one for its amount; opening the page and choosing another
        // scope report none.
        QCOMPARE(changed.size(), 2);

        // The page comes to the front again after a scope was added elsewhere: the choice stays.
        f.document.appendDateScopes({relativeScope(QStringLiteral("昨天"), 2)});
        page.shown();
        QCOMPARE(scopes->currentText(), QStringLiteral("今天"));
        // The prompt, the three scopes of smallLedger() and the one just added.
        QCOMPARE(import->count(), 5);
    }

    // What each page reports of an edit decides what the main window rebuilds when the
    // settings close: the accounts, the date scopes, or only the edited mark.
    void editsReportWhatTheyReach_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<PageEdit>("edit");
        QTest::addColumn<QList<Change>>("changes");
        QTest::addColumn<QString>("refusal");
        const PageEdit memo = [](QWidget& page) {
            control<QTableView>(page, "TableView_Accounts")->selectRow(0);
            // The button and the text field share this object name; the type given to control()
            // tells them apart.
            click("SetAccounts_Note")(page);
            control<QTextEdit>(page, "SetAccounts_Note")->setPlainText(QStringLiteral("皮夾"));
            click("SetAccounts_Done")(page);
        };
        // Stands for an edit that must change nothing: the test then also expects the document to
        // remain unedited.
        const QList<Change> none;
        QTest::newRow("account renamed") << QStringLiteral("account")
                                         << typed("TableView_Accounts", 0, 1, QStringLiteral("錢包"))
                                         << QList<Change>{Change::Accounts} << QString();
        // 銀行 is the other asset account, so the rename must be turned down with this message.
        QTest::newRow("account renamed to a name in use")
            << QStringLiteral("account") << typed("TableView_Accounts", 0, 1, QStringLiteral("銀行")) << none
            << QStringLiteral("已經有同名的科目了，無法變更!");
        QTest::newRow("initial amount") << QStringLiteral("account")
                                        << typed("TableView_Accounts", 1, 2, QStringLiteral("2,500"))
                                        << QList<Change>{Change::Accounts} << QString();
        QTest::newRow("account memo") << QStringLiteral("account") << memo << QList<Change>{Change::Other} << QString();
        QTest::newRow("scope renamed") << QStringLiteral("datescope")
                                       << typed("TableView_DateScope", 0, 0, QStringLiteral("年底"))
                                       << QList<Change>{Change::DateScopes} << QString();
        // Unlike the duplicate account name, this is turned down silently: no change and no
        // message.
        QTest::newRow("separator renamed")
            << QStringLiteral("datescope") << typed("TableView_DateScope", 1, 0, QStringLiteral("線")) << none
            << QString();
        QTest::newRow("separator added") << QStringLiteral("datescope") << click("SetDate_Add3")
                                         << QList<Change>{Change::DateScopes} << QString();
        // The page opens on the first scope, December, whose only budget is row 0.
        QTest::newRow("budget amount") << QStringLiteral("budget")
                                       << typed("TableView_Budget", 0, 1, QStringLiteral("900"))
                                       << QList<Change>{Change::Other} << QString();
        QTest::newRow("note added") << QStringLiteral("note") << click("SetNote_New") << QList<Change>{Change::Other}
                                    << QString();
        QTest::newRow("amount switch") << QStringLiteral("amount") << click("SetAmount_Format1")
                                       << QList<Change>{Change::Other} << QString();
    }

    void editsReportWhatTheyReach()
    {
        QFETCH(QString, page);
        // This local hides the helper edit() for the rest of the function; the call below runs the
        // row's own function.
        QFETCH(PageEdit, edit);
        QFETCH(QList<Change>, changes);
        QFETCH(QString, refusal);
        PageFixture f;
        std::unique_ptr<SettingsPage> shown = f.page(page);
        QCOMPARE(shown->objectName(), page);  // the name the window opens the tab by
        QSignalSpy changed(shown.get(), &SettingsPage::changed);
        QSignalSpy refused(shown.get(), &SettingsPage::refused);
        edit(*shown);
        QList<Change> reported;
        for (const QList<QVariant>& emission : std::as_const(changed))
            reported.append(emission.at(0).value<Change>());
        // Comparing whole lists also checks the number and order of the signals, so an edit that
        // reported twice would fail.
        QCOMPARE(reported, changes);
        QCOMPARE(refused.isEmpty() ? QString() : refused.last().at(0).toString(), refusal);
        // The document's edited mark has to agree with the reports: set when a change was
        // reported, clear when none was.
        QCOMPARE(f.document.isEdited(), !changes.isEmpty());
    }

    // A switch is written into the ledger and handed on, so that the other pages' lists
    // show amounts in the new format at once.
    void amountSwitchesHandTheFormatOn()
    {
        PageFixture f;
        SettingsAmountFormatPage page(f.document);
        PageFixture::open(page);
        // Attached after opening, so the single signal expected below comes from the click.
        QSignalSpy format(&page, &SettingsAmountFormatPage::amountFormatChanged);
        auto* decimals = control<QCheckBox>(page, "SetAmount_Format1");
        // The click only toggles, so the switch has to be off for it to turn decimals on.
        QVERIFY(!decimals->isChecked());
        QTest::mouseClick(decimals, Qt::LeftButton);
        // Only the first value comes from the click; the other two switches were on already.
        QCOMPARE(f.document.amountFormatSwitches(), (std::array<qint64, 3>{1, 1, 1}));
        QCOMPARE(format.size(), 1);
        QCOMPARE(format.last().at(0).value<AmountFormat>().text(1000), QStringLiteral("1,000.00"));

        // What the window does with it: a list of amounts is drawn again, in the new format.
        SettingsAccountsPage accounts(f.document, f.dialogs);
        PageFixture::open(accounts);
        QAbstractItemModel* amounts = control<QTableView>(accounts, "TableView_Accounts")->model();
        // Attached after the page has loaded, so that only a reset caused by the two calls below
        // is counted. Together they must cause exactly one.
        QSignalSpy redrawn(amounts, &QAbstractItemModel::modelReset);
        accounts.setAmountFormat(format.last().at(0).value<AmountFormat>());
        accounts.reloadAmounts();
        QCOMPARE(redrawn.size(), 1);
        // Column 2 holds the initial amount, in row 0 the 1000 of A-現金.
        QCOMPARE(amounts->index(0, 2).data().toString(), QStringLiteral("1,000.00"));
    }
};

// Supplies main() with a QApplication, which the widgets need before any page is made.
QTEST_MAIN(TestSettingsPages)
#include "tst_settings_pages.moc"
