// The statement tab, the chart pane and the statement window, driven through the window
// as the user drives them.
#include "app/LedgerSheetController.h"
#include "app/MyController.h"
#include "reports/ChartController.h"
#include "reports/ChartPainter.h"
#include "reports/ChartView.h"
#include "reports/IES2Controller.h"
#include "reports/RoundChartView.h"
#include "reports/StatementController.h"
#include "reports/TrendChartView.h"
#include "reports/TrendController.h"
#include "support/controller_fixture.h"
#include "support/ledger_builder.h"
#include "ui/SegmentedControl.h"
#include "ui/cell_roles.h"
#include "ui/colors.h"
#include "ui/rendering.h"

#include <QAbstractItemModelTester>
#include <QAbstractItemView>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace {

// Finds the page by its object name, not by the text on its tab, and clicks the middle of that tab
// so that the tab bar reacts as it does to a user. A name that no page has clicks nothing.
void clickTab(QTabWidget* tabs, const QString& name)
{
    for (int i = 0; i < tabs->count(); ++i) {
        if (tabs->widget(i)->objectName() == name)
            QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(i).center());
    }
}

// Opens the pop-up, walks to the item with the arrow keys and takes it with Return, so
// that the pop-up itself announces the choice.
void choose(QComboBox* popup, int index)
{
    // The view has to be open before keys are sent to it. The checks below leave just this helper
    // when they fail: the test is marked as failed, but its caller goes on.
    popup->showPopup();
    QAbstractItemView* view = popup->view();
    QVERIFY(view->isVisible());
    // The index is read again after each key, because arrow keys skip separators and one key may
    // move more than one row. The bound on the steps ends the loop if the item can't be reached,
    // and the comparison below then reports it.
    for (int step = 0; step <= popup->count() && view->currentIndex().row() != index; ++step)
        QTest::keyClick(view, view->currentIndex().row() < index ? Qt::Key_Down : Qt::Key_Up);
    QCOMPARE(view->currentIndex().row(), index);
    QTest::keyClick(view, Qt::Key_Return);
    QCOMPARE(popup->currentIndex(), index);
}

// Segments are counted from 0 in the order in which the control's buttons were created, since
// findChildren() returns children in that order. The segment must exist, as at() doesn't accept an
// index out of range.
void clickSegment(SegmentedControl* control, int segment)
{
    const QList<QToolButton*> buttons = control->findChildren<QToolButton*>();
    QTest::mouseClick(buttons.at(segment), Qt::LeftButton);
}

// Looks in the menu of the Main_Action button first and asks the fixture for the action by name if
// it isn't there.
QAction* actionMenuItem(ControllerFixture& f, const QString& name)
{
    QMenu* menu = f.widget<QToolButton>(QStringLiteral("Main_Action"))->menu();
    return menu->findChild<QAction*>(name) ? menu->findChild<QAction*>(name) : f.widget<QAction>(name);
}

// Reduces the rows to their labels, so that one comparison checks their number, order and dates
// together.
QStringList labels(const QList<StatementRow>& rows)
{
    QStringList out;
    for (const StatementRow& row : rows)
        out.append(row.label);
    return out;
}

// The colour that chartPane() expects in the middle of a cash column.
const QColor kAssetBar = KVColor::rgb(0.4, 0.39, 0.63);

}  // namespace

// Each test starts a fixture of its own or paints without one, so none relies on what another left
// behind. Within a test the steps do build on each other: a choice stays in force until a later
// step undoes it.
class TestReportViews final : public QObject {
    Q_OBJECT

private slots:
    void statementTab()
    {
        ControllerFixture f;
        MyController& c = f.startOnSample();
        auto* table = f.widget<QTableView>(QStringLiteral("TableView_IES"));
        // The tester watches the model until the test ends and reports a wrong row, index or
        // signal as a failure. It is created before the first change so that it sees the resets of
        // all later steps.
        QAbstractItemModelTester tester(table->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QVERIFY(c.parts().statement->IES().isEmpty());  // built when its tab is shown
        clickTab(f.widget<QTabWidget>(QStringLiteral("Main_Tab")), QStringLiteral("note"));
        // isHidden() asks about the widget's own state. isVisible() would also need the main
        // window to be on the screen, and this test doesn't show it.
        QVERIFY(!f.widget<QWidget>(QStringLiteral("Main_IESView"))->isHidden());
        QCOMPARE(labels(c.parts().statement->IES()),
                 (QStringList{QStringLiteral("所有日期"), QStringLiteral("今天"), QStringLiteral("昨天"),
                              QStringLiteral("最近 7 天"), QStringLiteral("最近 30 天"), QStringLiteral("最近一年")}));
        // Column 1 is income, 2 expense and 3 the net amount. Row 4 is the last 30 days, where the
        // net of -552 comes from an income of 38 and an expense of 590.
        QCOMPARE(table->model()->index(0, 1).data().toString(), QStringLiteral("52,038"));
        QCOMPARE(table->model()->index(0, 2).data().toString(), QStringLiteral("6,160"));
        QCOMPARE(table->model()->index(4, 3).data().toString(), QStringLiteral("-552"));
        QVERIFY(table->model()->index(4, 3).data(Qt::ForegroundRole).isValid());  // negatives in red

        // The pop-ups offer the visible accounts of their type after their first two items.
        auto* income = f.widget<QComboBox>(QStringLiteral("IES_Income"));
        QCOMPARE(income->itemText(0), QStringLiteral("總收入"));
        QCOMPARE(income->itemText(2), QStringLiteral("I-薪資"));
        QCOMPARE(f.widget<QComboBox>(QStringLiteral("IES_Expend"))->itemText(2), QStringLiteral("E-餐飲"));

        // A salary no longer counted leaves the totals, but counts when chosen itself.
        auto* accounts = f.widget<QTableView>(QStringLiteral("TableView_AccountsShow"));
        const int salary = c.parts().accounts->TableViewRowForAccountShow(QStringLiteral("I-薪資"));
        // Unchecking goes through the model's check-state role, the same way a check box in the
        // view does.
        QVERIFY(accounts->model()->setData(accounts->model()->index(salary, 0), Qt::Unchecked, Qt::CheckStateRole));
        // 52,038 less the salary of 52,000 leaves 38.
        QCOMPARE(c.parts().statement->IES().first().income, 38.0);
        choose(income, 2);
        QCOMPARE(c.parts().statement->IES().first().income, 52000.0);
        // Back to the total, so that the steps below count all checked income again. The salary
        // stays unchecked.
        choose(income, 0);

        // A scope: one row per day; a weekday, then its days and their total.
        auto* scope = f.widget<QComboBox>(QStringLiteral("Main_DateScope"));
        // QComboBox sends activated() for a user's choice but not for setCurrentIndex(), so the
        // choice is passed on with chooseScope().
        scope->setCurrentIndex(scope->findText(QStringLiteral("最近 30 天")));
        chooseScope(c);
        // The span includes today: 12 days from 19 to 30 November and 18 days of December make 30
        // rows.
        QCOMPARE(c.parts().statement->IES().size(), 30);
        QCOMPARE(c.parts().statement->IES().first().label, QStringLiteral("2026/11/19 (四)"));
        QCOMPARE(f.widget<QLabel>(QStringLiteral("IES_DateScope"))->text(), QStringLiteral("最近 30 天"));
        auto* day = f.widget<QComboBox>(QStringLiteral("IES_Day"));
        // Item 0 means no weekday. The four Saturdays from 21 November to 12 December fall in the
        // span, and the total is added as a fifth row.
        choose(day, 7);  // Saturdays
        QCOMPARE(labels(c.parts().statement->IES()),
                 (QStringList{QStringLiteral("2026/11/21 (六)"), QStringLiteral("2026/11/28 (六)"),
                              QStringLiteral("2026/12/05 (六)"), QStringLiteral("2026/12/12 (六)"),
                              QStringLiteral("總計")}));
        // The same 38 as before the weekday was chosen, so the only income of the span lies on a
        // Saturday.
        QCOMPARE(c.parts().statement->IES().last().income, 38.0);

        // The search follows as the record list's does, "#星號" too.
        auto* search = f.widget<QLineEdit>(QStringLiteral("Main_Search"));
        // Setting the text in code doesn't count as typing: QLineEdit sends textEdited() only for
        // a user's input. searchAsTyped() therefore has to follow each change, including clear().
        search->setText(QStringLiteral("#星號"));
        searchAsTyped(c);
        QCOMPARE(c.parts().statement->IES().last().income, 0.0);
        QVERIFY(!f.widget<QWidget>(QStringLiteral("Main_IESView"))->isHidden());  // the tab stays

        // All dates know no weekday.
        search->clear();
        searchAsTyped(c);
        scope->setCurrentIndex(0);
        chooseScope(c);
        // The weekday chosen above has to fall back to item 0 by itself. Otherwise the rows of all
        // dates would still be asked for Saturdays.
        QCOMPARE(day->currentIndex(), 0);
        QCOMPARE(c.parts().statement->IES().first().label, QStringLiteral("所有日期"));
    }

    void statementFollowsTheChartOfAccounts()
    {
        ControllerFixture f;
        Ledger ledger;
        ledger.accounts = {makeAccount(QStringLiteral("A-現金")), makeAccount(QStringLiteral("I-薪資"))};
        f.defaultLedgerOverride = ledger;
        // The tab is chosen in the settings before the start, so the statement is built at once
        // and needs no click. Both this and the ledger must be in place before f.start().
        f.settings->setValue(QStringLiteral("Pref SelectTab"), QStringLiteral("note"));
        MyController& c = f.start();
        // This ledger has no date scopes, so the row for all dates is the only one.
        QCOMPARE(c.parts().statement->IES().size(), 1);
        // An account added from an import appears in the pop-up at once.
        Account bonus = makeAccount(QStringLiteral("I-獎金"));
        QList<Account> accounts = c.document().accounts();
        accounts.append(bonus);
        // Records and accounts go in with one call, so the new record's account is already known
        // when the statement is summed again.
        c.document().appendRecords(
            {makeRecord(noon(2026, 12, 1), QStringLiteral("I-獎金"), QStringLiteral("A-現金"), 900)}, accounts);
        // Two fixed items and I-薪資 take 0 to 2, so the new account comes at 3.
        QCOMPARE(f.widget<QComboBox>(QStringLiteral("IES_Income"))->findText(QStringLiteral("I-獎金")), 3);
        QCOMPARE(c.parts().statement->IES().first().income, 900.0);
    }

    void chartPane()
    {
        ControllerFixture f;
        MyController& c = f.startOnSample();
        c.showMainWindow();  // the views get their sizes
        // Layouts and click positions below depend on the real sizes of the views, so the window
        // must be on the screen first.
        QVERIFY(QTest::qWaitForWindowExposed(c.mainWindow()));
        auto* chart = f.widget<ChartView>(QStringLiteral("Chart"));
        auto* round = f.widget<RoundChartView>(QStringLiteral("RoundChart"));
        QVERIFY(chart->isVisible() && round->isVisible());
        QCOMPARE(chart->data().account, QStringLiteral("A-現金"));
        QCOMPARE(chart->data().items.size(), 3);  // cash, bank, card: the post office holds nothing
        QCOMPARE(round->items().size(), 2);
        QCOMPARE(chart->ChartStyle(), int(ChartView::Round));

        // The style button switches to the bars and back.
        const QPoint button = chartStyleButton(chart->size()).center().toPoint();
        // The button is a painted area, not a child widget. Its place is computed from the view's
        // size, so the click hits it at any window size.
        QTest::mouseClick(chart, Qt::LeftButton, {}, button);
        QCOMPARE(chart->ChartStyle(), int(ChartView::Bar));
        QCOMPARE(chart->data().series.size(), 28);  // 2026/11/01 to 2026/11/28
        // A click on a column selects it.
        const BarChartLayout layout = chart->barLayout();
        QTest::mouseClick(chart, Qt::LeftButton, {}, layout.columns.at(3).area.center().toPoint());
        QCOMPARE(chart->barLayout().selected, 3);
        QVERIFY(chart->barLayout().callout);

        // The bars are painted where the layout puts them, in the assets' colour.
        QImage image = renderWidget(chart, 1);
        // Column 10 is sampled and not column 3, which is still selected from the click above.
        const QRectF bar = chart->barLayout().columns.at(10).bar;
        QVERIFY(near(colourAt(image, bar.center().x(), bar.center().y()), kAssetBar));
        QTest::mouseClick(chart, Qt::LeftButton, {}, button);
        QCOMPARE(chart->ChartStyle(), int(ChartView::Round));

        // Another account; a State check box off takes its slice away.
        c.parts().accounts->selectAccountRow(c.parts().accounts->TableViewRowForAccountShow(QStringLiteral("E-餐飲")));
        QCOMPARE(chart->data().items.first().name, QStringLiteral("餐飲"));
        QCOMPARE(round->items().at(0).name, QStringLiteral("收入"));
        auto* accounts = f.widget<QTableView>(QStringLiteral("TableView_AccountsShow"));
        const int food = c.parts().accounts->TableViewRowForAccountShow(QStringLiteral("E-餐飲"));
        QVERIFY(accounts->model()->setData(accounts->model()->index(food, 0), Qt::Unchecked, Qt::CheckStateRole));
        QCOMPARE(chart->data().items.first().name, QStringLiteral("交通"));
        // Food makes up 1,365 of the 6,160 spent, so 4,795 remain once its box is off.
        QCOMPARE(round->items().at(1).number, 6160.0 - 1365);

        // The first slice, in the palette's first colour, fills the pie's upper left.
        image = renderWidget(chart, 2);
        const PieChartLayout pie = chart->pieLayout();
        // Widget coordinates grow downwards, so a negative y is above the centre. The point is
        // about 0.85 of the radius away (the root of 0.3² + 0.8²), which is still inside the disc.
        // The layout's points are used unscaled, although the image has two pixels a point.
        const QPointF inside = pie.centre + QPointF(-pie.radius * 0.3, -pie.radius * 0.8);
        QVERIFY(near(colourAt(image, inside.x(), inside.y()), MyColor().colorAtIndex(0)));
    }

    void aWholePieHasNoEdgeFromItsCentre()
    {
        // One account holds everything: its slice is the whole disc.
        const QList<ShareItem> items = {{QStringLiteral("薪資"), 52000, ChartColor::paletteAt(0)}};
        const QSizeF size(400, 300);
        // The layout is computed without a widget: it gets the size and the functions that measure
        // and format text from here.
        const PieChartLayout layout = layoutPieChart({items, QStringLiteral("I-"), size, std::nullopt,
                                                      &ChartPainter::measureText,
                                                      [](double v) { return AmountFormat().text(v); }});
        QCOMPARE(layout.slices.first().sweep, 360.0);
        QImage image(size.toSize(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            ChartPainter::paintPieChart(painter, layout, items, MyColor(), false);
        }
        // Between the centre and the top, where a slice's edge would run, the fill as beside it.
        const QPointF c = layout.centre;
        // One pair of points lies halfway up the radius and a second pair three pixels inside the
        // rim. In each pair, the point on the line from the centre to the top must match the one
        // four pixels to its right, within a small tolerance.
        const double y = c.y() - layout.radius * 0.5;
        QVERIFY(near(colourAt(image, c.x(), y), colourAt(image, c.x() + 4, y), 3));
        QVERIFY(near(colourAt(image, c.x(), c.y() - layout.radius + 3),
                     colourAt(image, c.x() + 4, c.y() - layout.radius + 3), 3));
    }

    void savingTheChart()
    {
        ControllerFixture f;
        MyController& c = f.startOnSample();
        c.showMainWindow();
        QVERIFY(QTest::qWaitForWindowExposed(c.mainWindow()));
        auto* chart = f.widget<ChartView>(QStringLiteral("Chart"));
        const QSize size = chart->size();
        const QString path = f.dir.filePath(QStringLiteral("chart.png"));
        // The answer has to be queued before the click, because the save dialog is asked while the
        // click is being handled.
        f.dialogs.pathAnswers.enqueue(path);
        QTest::mouseClick(chart->saveButton(), Qt::LeftButton);
        QCOMPARE(f.dialogs.savePanels.last().proposedName, QStringLiteral("Chart"));
        QCOMPARE(f.dialogs.savePanels.last().types.first().suffix, QStringLiteral("png"));
        const QImage saved(path);
        const double ratio = chart->devicePixelRatioF();
        // The picture is two points lower than the view. With a ratio of 2, a view of 400 by 300
        // points gives 800 by 596 pixels.
        QCOMPARE(saved.size(), (QSizeF(size.width(), size.height() - 2) * ratio).toSize());
        // On a screen of two pixels a point, twice the pixels each way.
        QCOMPARE(chart->chartImage(2).size(), QSize(size.width() * 2, (size.height() - 2) * 2));
        // The image carries its ratio, so it is drawn at the size in points and not at twice that
        // size.
        QCOMPARE(chart->chartImage(2).devicePixelRatio(), 2.0);

        // A file that cannot be written is reported, and nothing is left behind.
        const QString nowhere = f.dir.filePath(QStringLiteral("missing/chart.png"));
        f.dialogs.pathAnswers.enqueue(nowhere);
        QTest::mouseClick(chart->saveButton(), Qt::LeftButton);
        QCOMPARE(f.dialogs.alerts.last().message, QStringLiteral("無法儲存圖表到「chart.png」！"));
        QVERIFY(!QFile::exists(nowhere));
        // Cancelled: nothing happens.
        const qsizetype alerts = f.dialogs.alerts.size();
        // Both queued paths are used up, and an empty queue stands for a cancelled dialog. No new
        // alert may appear.
        QTest::mouseClick(chart->saveButton(), Qt::LeftButton);
        QCOMPARE(f.dialogs.alerts.size(), alerts);
    }

    void statementWindow()
    {
        ControllerFixture f;
        MyController& c = f.startOnSample();
        QAction* open = actionMenuItem(f, QStringLiteral("actionOpenIES2"));
        QVERIFY(open && open->isEnabled());
        open->trigger();
        IES2Controller* window = c.parts().statementWindow;
        QVERIFY(window && window->window()->isVisible());
        auto* table = window->window()->findChild<QTableView*>(QStringLiteral("TableView_IES2"));
        // Kept for the whole test, so it also checks the model while it is filtered, sorted,
        // extended and emptied for another ledger.
        QAbstractItemModelTester tester(table->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        auto* stateLine = window->window()->findChild<QLabel*>(QStringLiteral("IES2_StateLine"));
        QCOMPARE(table->model()->rowCount(), 12);
        QCOMPARE(stateLine->text(), QStringLiteral("12 筆記錄"));

        auto* kinds = window->window()->findChild<SegmentedControl*>(QStringLiteral("IES2_Type"));
        // Segment 0 shows all kinds and segment 2 income. The two income records are 52,000 and
        // 38, so the running total in the last row equals the total in the state line.
        clickSegment(kinds, 2);
        QCOMPARE(table->model()->rowCount(), 2);
        QCOMPARE(stateLine->text(), QStringLiteral("2 筆收入記錄，收入總計 52,038"));
        QCOMPARE(table->model()->index(1, 7).data().toString(), QStringLiteral("52,038"));

        // A scope; the separator scope is a separator of the pop-up.
        auto* scopes = window->window()->findChild<QComboBox*>(QStringLiteral("IES2_DateScope"));
        // The separator counts as an item, so it takes index 6 and shifts the items after it. The
        // scope below is therefore looked up by its text.
        QCOMPARE(scopes->count(), 8);
        QVERIFY(scopes->itemText(6).isEmpty());
        choose(scopes, scopes->findText(QStringLiteral("最近 30 天")));
        // The kind chosen before still applies, so just the income record of 38 is left.
        QCOMPARE(stateLine->text(), QStringLiteral("1 筆收入記錄，收入總計 38"));
        choose(scopes, 0);

        // Sorting by a column gives every row its running total, in any kind.
        clickSegment(kinds, 0);
        QVERIFY(!table->model()->index(0, 7).data().isValid());
        table->horizontalHeader()->setSortIndicator(6, Qt::DescendingOrder);
        QCOMPARE(table->model()->index(0, 6).data().toString(), QStringLiteral("52,000"));
        // The running total adds the amounts whatever their kind. 52,038 of income and 6,160 of
        // expense make 58,198, and the remaining 3,700 comes from records that are neither.
        QCOMPARE(table->model()->index(11, 7).data().toString(), QStringLiteral("61,898"));
        QCOMPARE(stateLine->text(), QStringLiteral("12 筆記錄"));

        // The export: CSV with the running totals, every row in the table's order.
        const QString path = f.dir.filePath(QStringLiteral("ies2.csv"));
        f.dialogs.pathAnswers.enqueue(path);
        // Picks the second of the three file types, which is CSV. The type and the path have
        // separate queues, and both must be filled before the click.
        f.dialogs.typeAnswers.enqueue(1);
        QTest::mouseClick(window->window()->findChild<QPushButton*>(QStringLiteral("IES2_Export")), Qt::LeftButton);
        QCOMPARE(f.dialogs.savePanels.last().proposedName, QStringLiteral("所有日期 全部"));
        QCOMPARE(f.dialogs.savePanels.last().types.size(), 3);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = file.readAll().split('\n');
        // Twelve records and the empty piece after the last line end make 13, so the file has no
        // header row.
        QCOMPARE(lines.size(), 13);
        // The table is still sorted by amount from the largest down, so the salary comes first and
        // its running total equals its amount.
        QCOMPARE(QString::fromUtf8(lines.first()),
                 QStringLiteral("2026/11/01,I-薪資,A-銀行存款,52000,52000,十月薪資,,"));

        // Records added show at once; another ledger replaces the rows, an empty one says so.
        c.document().addRecord(makeRecord(noon(2026, 12, 1), QStringLiteral("E-餐飲"), QStringLiteral("A-現金"), 10,
                                          QStringLiteral("茶")));
        // The window stays open during this change and the next, so it has to follow the document
        // without being opened again.
        QCOMPARE(table->model()->rowCount(), 13);
        c.parts().ledgerSheet->Main_OpenAs(QStringLiteral("新帳本"));
        QCOMPARE(c.document().name(), QStringLiteral("新帳本"));
        QCOMPARE(table->model()->rowCount(), 0);
        QCOMPARE(stateLine->text(), QStringLiteral("0 筆記錄"));
        // The scopes belong to the ledger, so the pop-up goes back to its first item with the new
        // one.
        QCOMPARE(scopes->currentIndex(), 0);
    }

    // The trend's bars are painted where the layout puts them, in their series' colours,
    // up from the zero line and down from it, at any pixel ratio; a click tells a value.
    void trendChartDrawing()
    {
        TrendChartData data;
        data.title = QStringLiteral("收入與支出");
        // Two groups with two values for each series give four bars, ordered by group and then by
        // series. Bar 1 is the net of October, -300, bar 2 the income of November, 800, and bar 3
        // the net of November, 200.
        data.groups = {QStringLiteral("2026-10"), QStringLiteral("2026-11")};
        data.series = {{QStringLiteral("收入"), ChartColors::Income, {500, 800}},
                       {QStringLiteral("淨額"), ChartColor::paletteAt(2), {-300, 200}}};
        const AmountFormat format;
        TrendChartView chart;
        // The chart gets the address of the format, so the format is declared before it and
        // destroyed after it.
        chart.setFormatter(&format);
        chart.resize(600, 300);
        chart.setData(data);
        for (const double ratio : {1.0, 2.0}) {
            const QImage image = renderWidget(&chart, ratio);
            const GroupedBarLayout layout = chart.barLayout();
            QCOMPARE(layout.bars.size(), 4);
            const QRectF income = layout.bars.at(2).rect;
            const QRectF loss = layout.bars.at(1).rect;
            // y grows downwards, so a positive bar ends at or above the zero line and a negative
            // one starts at or below it. Half a point is allowed for rounding.
            QVERIFY(income.bottom() <= layout.zero + 0.5 && loss.top() >= layout.zero - 0.5);
            QVERIFY(near(colourAt(image, income.center().x(), income.center().y()),
                         ChartPainter::colorOf(ChartColors::Income, MyColor())));
            QVERIFY(near(colourAt(image, loss.center().x(), loss.center().y()), MyColor().colorAtIndex(2)));
            // The legend's swatches too.
            const QRectF swatch = layout.legend.at(1).swatch;
            QVERIFY(near(colourAt(image, swatch.center().x(), swatch.center().y()), MyColor().colorAtIndex(2)));
        }
        // The click goes to the bar's area and not to its rectangle. The callout names the group,
        // the series and the value, in that order.
        QTest::mouseClick(&chart, Qt::LeftButton, {}, chart.barLayout().bars.at(3).area.center().toPoint());
        QCOMPARE(chart.barLayout().selected, 3);
        QCOMPARE(chart.barLayout().callout->label.text, QStringLiteral("2026-11 淨額: 200"));
    }

    void trendWindow()
    {
        ControllerFixture f;
        MyController& c = f.startOnSample();
        QAction* open = actionMenuItem(f, QStringLiteral("actionOpenTrend"));
        QVERIFY(open && open->isEnabled());
        open->trigger();
        TrendController* trend = c.parts().trendWindow;
        QVERIFY(trend && trend->window()->isVisible());
        QWidget* window = trend->window();
        auto* table = window->findChild<QTableView*>(QStringLiteral("TableView_Trend"));
        QAbstractItemModelTester tester(table->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModel* model = table->model();
        const auto cell = [model](int row, int column) { return model->index(row, column).data().toString(); };
        // The sample's November and the total, as the statement sums them.
        QCOMPARE(model->rowCount(), 2);
        QCOMPARE(cell(0, 0), QStringLiteral("2026-11"));
        QCOMPARE(cell(0, 1), QStringLiteral("52,038"));
        QCOMPARE(cell(0, 2), QStringLiteral("6,160"));
        QCOMPARE(cell(1, 0), QStringLiteral("總計"));
        QCOMPARE(cell(1, 3), QStringLiteral("45,878"));
        auto* chart = window->findChild<TrendChartView*>(QStringLiteral("Trend_Chart"));
        QCOMPARE(chart->data().groups, QStringList{QStringLiteral("2026-11")});

        // By week, every week from the first record's to the last one's.
        choose(window->findChild<QComboBox*>(QStringLiteral("Trend_By")), 1);
        // Weeks start on Monday, as in ISO 8601. Sunday 2026/11/01 ends week 44 and Saturday
        // 2026/11/28 lies in week 48, so there are five weeks and the total.
        QCOMPARE(model->rowCount(), 6);
        QCOMPARE(cell(0, 0), QStringLiteral("2026-W44"));
        QCOMPARE(cell(4, 0), QStringLiteral("2026-W48"));

        // The accounts of a type: a column each, a bar each.
        choose(window->findChild<QComboBox*>(QStringLiteral("Trend_Type")), 1);
        // Period, income, expense and net come first, so the four accounts take columns 4 to 7.
        QCOMPARE(model->columnCount(), 8);
        QCOMPARE(model->headerData(4, Qt::Horizontal).toString(), QStringLiteral("現金"));
        QCOMPARE(chart->data().series.size(), 4);
        QCOMPARE(cell(5, 5), QStringLiteral("46,519"));  // the bank: 52,000 + 38 − 1,320 − 999 − 3,200

        // A click on a header sorts by it; the total stays last.
        QHeaderView* header = table->horizontalHeader();
        // Clicks the middle of the net column's header. Its position is given in the header's
        // viewport, so the click has to go to the viewport too.
        const QPoint net(header->sectionViewportPosition(3) + header->sectionSize(3) / 2, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, net);
        QCOMPARE(header->sortIndicatorSection(), 3);
        QStringList nets;
        for (int row = 0; row < model->rowCount(); ++row)
            nets.append(cell(row, 0));
        QCOMPARE(nets.last(), QStringLiteral("總計"));
        const auto netAt = [model](int row) { return model->index(row, 3).data(CellRole::Value).toDouble(); };
        // The total is left out, as it stays last whatever its amount. The factor of 1 or -1 makes
        // one comparison fit both sort orders, so the test doesn't rely on which order a first
        // click gives.
        for (int row = 1; row < model->rowCount() - 1; ++row)
            QVERIFY(netAt(row - 1) * (header->sortIndicatorOrder() == Qt::AscendingOrder ? 1 : -1)
                    <= netAt(row) * (header->sortIndicatorOrder() == Qt::AscendingOrder ? 1 : -1));

        // The search and the current/future selector of the main window.
        auto* search = f.widget<QLineEdit>(QStringLiteral("Main_Search"));
        search->setText(QStringLiteral("早餐"));
        searchAsTyped(c);
        QCOMPARE(trend->trend().rows.last().expense, 85.0);
        QCOMPARE(trend->trend().rows.last().income, 0.0);
        search->clear();
        searchAsTyped(c);
        // Segment 1 shows the future. No record lies after today yet, so even the total row is
        // gone and the chart has nothing to draw.
        clickSegment(f.widget<SegmentedControl>(QStringLiteral("Main_DateScope2")), 1);
        QCOMPARE(model->rowCount(), 0);
        QVERIFY(chart->barLayout().empty);
        QCOMPARE(window->findChild<QLabel*>(QStringLiteral("Trend_DateScope"))->text(),
                 QStringLiteral("所有日期（未來）"));
        c.document().addRecord(
            makeRecord(noon(2027, 1, 2), QStringLiteral("E-餐飲"), QStringLiteral("A-現金"), 10, QStringLiteral("茶")));
        QCOMPARE(model->rowCount(), 2);
        // Saturday 2027/01/02 belongs to the ISO week that began on 28 December, so the period
        // carries the year 2026 and not 2027.
        QCOMPARE(cell(0, 0), QStringLiteral("2026-W53"));
        // Back to the present, where the record just added for 2027 doesn't count: the CSV below
        // still shows an expense of 6,160.
        clickSegment(f.widget<SegmentedControl>(QStringLiteral("Main_DateScope2")), 0);
        // Sorted by an account, then no type: back to the periods' order.
        const QPoint post(header->sectionViewportPosition(7) + header->sectionSize(7) / 2, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, post);
        QCOMPARE(header->sortIndicatorSection(), 7);
        choose(window->findChild<QComboBox*>(QStringLiteral("Trend_Type")), 0);
        QCOMPARE(model->columnCount(), 4);
        QCOMPARE(header->sortIndicatorSection(), 0);
        QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);
        // Back to months, since the file below is expected to hold one row for November.
        choose(window->findChild<QComboBox*>(QStringLiteral("Trend_By")), 0);

        // The CSV: a header row, then the rows as the table shows them.
        const QString csv = f.dir.filePath(QStringLiteral("trend.csv"));
        f.dialogs.pathAnswers.enqueue(csv);
        QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("Trend_Export")), Qt::LeftButton);
        QCOMPARE(f.dialogs.savePanels.last().proposedName, QStringLiteral("所有日期 趨勢"));
        QFile file(csv);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The amounts are written without thousands separators, 52038 where the table shows
        // 52,038, so they need no quotes.
        QCOMPARE(QString::fromUtf8(file.readAll()),
                 QStringLiteral("期間,收入,支出,淨額\n2026-11,52038,6160,45878\n總計,52038,6160,45878\n"));

        // The chart as a picture; a file that cannot be written is reported.
        const QString png = f.dir.filePath(QStringLiteral("trend.png"));
        f.dialogs.pathAnswers.enqueue(png);
        QTest::mouseClick(chart->saveButton(), Qt::LeftButton);
        QImage picture(png);
        // This picture covers the whole view, while the one from the chart pane is two points
        // lower.
        QCOMPARE(picture.size(), chart->size() * chart->devicePixelRatio());
        const QString nowhere = f.dir.filePath(QStringLiteral("missing/trend.png"));
        f.dialogs.pathAnswers.enqueue(nowhere);
        QTest::mouseClick(chart->saveButton(), Qt::LeftButton);
        // The alert names just the file and not its folder.
        QCOMPARE(f.dialogs.alerts.last().message, QStringLiteral("無法儲存圖表到「trend.png」！"));
        QVERIFY(!QFile::exists(nowhere));
    }
};

// The tests create widgets and windows, so they need a full QApplication, unlike tests that run
// without a GUI.
QTEST_MAIN(TestReportViews)
#include "tst_report_views.moc"
