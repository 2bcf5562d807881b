// The main window's frame through its real widgets: the divider between the panes and its
// limits, the remembered left-pane width, the tabs and the content they show, Return in
// the remark field, the window's icon and desktop name.
#include "app/MainWindowFrame.h"
#include "reports/ChartView.h"
#include "reports/RoundChartView.h"
#include "support/controller_fixture.h"
#include "support/ledger_builder.h"
#include "support/splitter_drag.h"
#include "ui/KVSplitView.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTextEdit>

namespace {

// The pane widths are checked against this fixed width: left pane, one point of divider and right
// pane add up to 1000.
constexpr int kWindowWidth = 1000;

// Counts the times a widget is shown or hidden.
class ShowCounter final : public QObject {
public:
    int shows = 0;
    int hides = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Each comparison gives a bool that adds 0 or 1, so other events leave both counts alone.
        shows += event->type() == QEvent::Show;
        hides += event->type() == QEvent::Hide;
        // False passes the event on, so the watched widget still handles it.
        return false;
    }
};

// Sets the width before the window is shown and waits until it is on screen, so that the pane
// widths read afterwards are those of a finished layout. It hands back the controller so that a
// test can start and show in one expression.
MyController& showWindow(ControllerFixture& f, MyController& c)
{
    c.mainWindow()->resize(kWindowWidth, 700);
    c.showMainWindow();
    // QVERIFY fails by a plain return, which a function returning a reference cannot do, so a
    // window that never appears ends the run here.
    if (!QTest::qWaitForWindowExposed(c.mainWindow()))
        qFatal("the main window was not shown");
    return c;
    Q_UNUSED(f);
}

QWidget* leftPane(ControllerFixture& f)
{
    return f.widget<QWidget>(QStringLiteral("Main_View1"));
}

// Drags the grab handle so that its left edge moves by `dx`, one step at a time as a mouse does.
void dragHandle(ControllerFixture& f, int dx)
{
    auto* handle = f.widget<KVSplitView>(QStringLiteral("Main_SplitView"));
    // The press is at x 0 of the handle, so the x of a later move is the distance its left edge
    // should travel.
    QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(0, 5));
    // One step for each full 40 points and at least one: -29 takes a single step, 99 takes two.
    const int steps = std::max(1, std::abs(dx) / 40);
    for (int i = 0; i < steps; ++i) {
        // Each position is measured from where the handle is after the last step.
        const int step = dx / steps + (i == 0 ? dx % steps : 0);
        // The remainder goes into the first step, so 99 moves by 50 and then by 49. The event
        // names no button as its cause but reports the left one as held, as a move during a drag
        // does.
        QMouseEvent move(QEvent::MouseMove, QPointF(step, 5), handle->mapToGlobal(QPointF(step, 5)), Qt::NoButton,
                         Qt::LeftButton, {});
        QApplication::sendEvent(handle, &move);
        // The layout has to move the handle before the next step, whose position is relative to
        // it.
        QApplication::processEvents();
    }
    QTest::mouseRelease(handle, Qt::LeftButton, {}, QPoint(0, 5));
    QApplication::processEvents();
}

// Brings a tab to the front by clicking it.
void clickTab(ControllerFixture& f, const QString& id)
{
    auto* tabs = f.widget<QTabWidget>(QStringLiteral("Main_Tab"));
    for (int i = 0; i < tabs->count(); ++i) {
        if (tabs->widget(i)->objectName() == id)
            QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(i).center());
    }
    QApplication::processEvents();
}

int widest(ControllerFixture& f)
{
    // What the right pane must keep: more than 680 points and what its contents need.
    const int rightNeeds = f.widget<QWidget>(QStringLiteral("Main_View2"))->minimumWidth();
    // The 1 is the divider itself. A right pane that needs 681 leaves 1000 - 1 - 681 = 318 for the
    // left one.
    return kWindowWidth - 1 - rightNeeds;
}

}  // namespace

class TestMainFrame final : public QObject {
    Q_OBJECT

private slots:
    // Drags to the lower limit and then to the upper one, trying one point beyond each. Every drag
    // starts where the one before it ended, so the steps depend on their order.
    void dividerKeepsItsMargins()
    {
        ControllerFixture f;
        MyController& c = showWindow(f, f.start());
        auto* divider = c.mainWindow()->findChild<QSplitter*>(QStringLiteral("Main_Divider"));
        QVERIFY(divider);
        QCOMPARE(divider->widget(0), leftPane(f));
        QVERIFY(f.widget<QWidget>(QStringLiteral("Main_View2"))->minimumWidth() >= 681);
        // The first time, the width of the window design.
        QCOMPARE(leftPane(f)->width(), 230);
        // The bar below the left pane follows it.
        QCOMPARE(f.widget<QWidget>(QStringLiteral("Main_AdditionalBar"))->width(), 230);

        dragHandle(f, -29);  // to 201: the narrowest
        QCOMPARE(leftPane(f)->width(), 201);
        dragHandle(f, -1);  // 200 is not taken
        QCOMPARE(leftPane(f)->width(), 201);
        dragHandle(f, -60);
        QCOMPARE(leftPane(f)->width(), 201);

        dragHandle(f, 99);  // 300
        QCOMPARE(leftPane(f)->width(), 300);
        // The upper limit depends on the right pane's minimum width, so the distance is worked out
        // at run time: 18 points if that minimum is 681.
        dragHandle(f, widest(f) - 300);
        QCOMPARE(leftPane(f)->width(), widest(f));
        dragHandle(f, 1);  // one more would leave the right pane too little
        QCOMPARE(leftPane(f)->width(), widest(f));
        QCOMPARE(leftPane(f)->width() + 1 + f.widget<QWidget>(QStringLiteral("Main_View2"))->width(), kWindowWidth);
    }

    void leftWidthIsRememberedAndKeptWithinTheMargins_data()
    {
        QTest::addColumn<float>("stored");
        // The upper limit is known only once the window's widgets exist, so a row cannot hold it
        // as a number.
        QTest::addColumn<int>("shown");  // -1: the widest the window allows
        QTest::newRow("a width that fits") << 300.0f << 300;
        QTest::newRow("remembered in a wider window") << 1400.0f << -1;
        QTest::newRow("narrower than the margin") << 120.0f << 201;
        QTest::newRow("negative") << -50.0f << 201;
    }

    void leftWidthIsRememberedAndKeptWithinTheMargins()
    {
        QFETCH(float, stored);
        QFETCH(int, shown);
        ControllerFixture f;
        // The width has to be stored before the controller starts, so that the window comes up
        // with it.
        f.settings->setValue(QStringLiteral("NSView Frame mainView1"), stored);
        showWindow(f, f.start());
        QCOMPARE(leftPane(f)->width(), shown < 0 ? widest(f) : shown);
        QVERIFY(f.widget<QWidget>(QStringLiteral("Main_View2"))->width() >= 681);
    }

    void draggedWidthSurvivesARestart()
    {
        ControllerFixture f;
        {
            // The block keeps this reference from being used after restart() has brought up the
            // next controller.
            MyController& c = showWindow(f, f.start());
            dragHandle(f, 40);
            QCOMPARE(leftPane(f)->width(), 270);
            c.requestQuit();
        }
        QCOMPARE(f.settings->value(QStringLiteral("NSView Frame mainView1")).toFloat(), 270.0f);
        showWindow(f, f.restart());
        QCOMPARE(leftPane(f)->width(), 270);
    }

    void aNarrowWindowSqueezesTheLeftPaneOnlyForAWhile()
    {
        ControllerFixture f;
        f.settings->setValue(QStringLiteral("NSView Frame mainView1"), 300.0f);
        MyController& c = showWindow(f, f.start());
        QCOMPARE(leftPane(f)->width(), 300);
        c.mainWindow()->resize(890, 700);
        QApplication::processEvents();
        QCOMPARE(leftPane(f)->width(),
                 c.mainWindow()->width() - 1 - f.widget<QWidget>(QStringLiteral("Main_View2"))->minimumWidth());
        QVERIFY(leftPane(f)->width() < 300);
        c.mainWindow()->resize(kWindowWidth, 700);
        QApplication::processEvents();
        QCOMPARE(leftPane(f)->width(), 300);
        c.mainWindow()->resize(890, 700);
        QApplication::processEvents();
        c.requestQuit();
        QCOMPARE(f.settings->value(QStringLiteral("NSView Frame mainView1")).toFloat(), 300.0f);
    }

    void eachTabGetsTheHeightItsPageNeeds()
    {
        // At the window's designed size, 1000 by 680.
        ControllerFixture f;
        f.settings->setValue(QStringLiteral("Pref SelectTab"), QStringLiteral("info"));
        MyController& c = f.startOnSample();
        c.showMainWindow();
        QVERIFY(QTest::qWaitForWindowExposed(c.mainWindow()));
        QCOMPARE(c.mainWindow()->size(), QSize(1000, 680));
        auto* splitter = f.widget<QSplitter>(QStringLiteral("Main_ContentSplitter"));
        auto* area = f.widget<QScrollArea>(QStringLiteral("Main_TabArea"));
        const auto contentHeight = [&] { return splitter->height() - splitter->handleWidth() - area->height(); };
        const auto page = [&](const char* name) { return f.widget<QWidget>(QString::fromLatin1(name)); };
        // A page that gets what it asks for, give or take the tab view's frame, and does not scroll.
        const auto snug = [&](const char* name) {
            const int spare = page(name)->height() - page(name)->sizeHint().height();
            return spare >= 0 && spare <= 4 && !area->verticalScrollBar()->isVisible();
        };

        // The information page as tall as it asks; the chart gets the rest, more than the tabs.
        QVERIFY(snug("info"));
        QCOMPARE(page("Main_ChartView")->height(), contentHeight());
        QVERIFY(page("Main_ChartView")->height() > area->height());

        // The whole entry form, its buttons in view.
        clickTab(f, QStringLiteral("edit"));
        QVERIFY(page("edit")->height() >= page("edit")->sizeHint().height());
        auto* add = f.widget<QPushButton>(QStringLiteral("MainEdit_New"));
        QCOMPARE(add->visibleRegion().boundingRect(), add->rect());

        // The statement's controls take no more than they need and do not scroll; the
        // statement fills the rest.
        clickTab(f, QStringLiteral("note"));
        QVERIFY(snug("note"));
        QCOMPARE(page("Main_IESView")->height(), contentHeight());
        QVERIFY(page("Main_IESView")->height() > 4 * area->height());

        // Back on the information page, the chart has its room again.
        clickTab(f, QStringLiteral("info"));
        QVERIFY(snug("info"));
    }

    void theTabsKeepTheHeightTheUserGivesThem()
    {
        ControllerFixture f;
        {
            MyController& c = showWindow(f, f.startOnSample());
            auto* splitter = f.widget<QSplitter>(QStringLiteral("Main_ContentSplitter"));
            auto* area = f.widget<QScrollArea>(QStringLiteral("Main_TabArea"));
            clickTab(f, QStringLiteral("edit"));
            dragSplitterHandle(splitter, 1, area->height() - 300);
            QCOMPARE(area->height(), 300);
            // One height for every page.
            clickTab(f, QStringLiteral("info"));
            QCOMPARE(area->height(), 300);
            // A taller window gives the room to the chart, not to the tabs; one too short
            // for them squeezes them only while it is.
            c.mainWindow()->resize(kWindowWidth, 800);
            QApplication::processEvents();
            QCOMPARE(area->height(), 300);
            c.mainWindow()->resize(kWindowWidth, 400);
            QApplication::processEvents();
            QVERIFY(area->height() < 300);
            c.mainWindow()->resize(kWindowWidth, 700);
            QApplication::processEvents();
            QCOMPARE(area->height(), 300);
            // The statement's tab stays as short as its controls, and what it forces, or a
            // drag while it is shown, is not taken for the user's height.
            clickTab(f, QStringLiteral("note"));
            const int fitted = area->height();
            QVERIFY(fitted < 100);
            dragSplitterHandle(splitter, 1, -200);
            QCOMPARE(area->height(), fitted);
            dragSplitterHandle(splitter, 1, 20);
            clickTab(f, QStringLiteral("edit"));
            QCOMPARE(area->height(), 300);
            clickTab(f, QStringLiteral("note"));
            c.requestQuit();
        }
        QCOMPARE(f.settings->value(QStringLiteral("Main Tabs Height")).toInt(), 300);
        showWindow(f, f.restart());
        QCOMPARE(f.widget<QScrollArea>(QStringLiteral("Main_TabArea"))->height(), 300);
    }

    void emptyStatesSayWhereTheFirstRecordIsEntered()
    {
        ControllerFixture f;
        MyController& c = showWindow(f, f.start());  // the new ledger: accounts, no records
        const QString hint = QStringLiteral("在下方「記錄」分頁輸入第一筆記錄");
        const std::optional<ChartMessage> empty = f.widget<ChartView>(QStringLiteral("Chart"))->pieLayout().empty;
        QVERIFY(empty);
        QCOMPARE(empty->label.text, QStringLiteral("目前尚無圖表"));
        QCOMPARE(empty->hint->text, hint);

        clickTab(f, QStringLiteral("edit"));
        auto* line = f.widget<QLabel>(QStringLiteral("Main_EmptyRecordList"));
        QVERIFY(line->isVisible());
        QCOMPARE(line->text(), hint);
        // The line sits below the balance brought forward, in a tall list as in a short one
        // (a large display scale leaves the list room for little more than that row).
        auto* list = f.widget<QTableView>(QStringLiteral("TableView_MainDataShow"));
        const int rows = list->model()->rowCount();
        QCOMPARE(rows, 1);
        const int rowsEnd = list->rowViewportPosition(rows - 1) + list->rowHeight(rows - 1);
        for (const int height : {680, 480}) {
            c.mainWindow()->resize(c.mainWindow()->width(), height);
            QApplication::processEvents();
            const QRect area = list->viewport()->rect();
            if (height < 680)  // short enough that a line in the middle would cross the row
                QVERIFY((area.height() - line->sizeHint().height()) / 2 < rowsEnd);
            QCOMPARE(line->geometry().top(), rowsEnd);
            QCOMPARE(line->geometry().bottom(), area.bottom());
        }
        // The first record, typed and added; then taken back.
        auto* amount = f.widget<QLineEdit>(QStringLiteral("MainEdit_Amount"));
        QTest::keyClicks(amount, QStringLiteral("120"));
        press(c, "MainEdit_New");
        QCOMPARE(c.document().records().size(), 1);
        QVERIFY(!line->isVisible());
        QTest::keyClick(amount, Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(c.document().records().isEmpty());
        QVERIFY(line->isVisible());
    }

    void tabsChooseTheContent()
    {
        ControllerFixture f;
        // The starting tab is fixed before the start, so the first change of tab below is a real
        // one.
        f.settings->setValue(QStringLiteral("Pref SelectTab"), QStringLiteral("info"));
        MyController& c = showWindow(f, f.startOnSample());
        auto* tabs = f.widget<QTabWidget>(QStringLiteral("Main_Tab"));
        QCOMPARE(tabs->currentWidget()->objectName(), QStringLiteral("info"));
        auto* records = f.widget<QWidget>(QStringLiteral("Main_RecordView"));
        // isHidden() reports the widget's own state, whatever its parents do, so it tells which
        // content the tab has chosen.
        const auto shown = [&](const char* name) { return !f.widget<QWidget>(QString::fromLatin1(name))->isHidden(); };
        QVERIFY(shown("Main_ChartView"));
        ShowCounter counter;
        // The filter goes in after the window is up, so only the tab changes below are counted.
        records->installEventFilter(&counter);
        // Finds a tab by its object name, so the test does not depend on the order of the tabs.
        const auto select = [&](const QString& id) {
            for (int i = 0; i < tabs->count(); ++i) {
                if (tabs->widget(i)->objectName() == id)
                    tabs->setCurrentIndex(i);
            }
        };
        select(QStringLiteral("edit"));
        QVERIFY(shown("Main_RecordView") && !shown("Main_ChartView"));
        QCOMPARE(counter.shows, 1);
        // The search and the downloads show the records too: the view stays where it is.
        select(QStringLiteral("search"));
        select(QStringLiteral("down"));
        select(QStringLiteral("edit"));
        QCOMPARE(counter.shows, 1);
        QCOMPARE(counter.hides, 0);
        select(QStringLiteral("note"));
        QVERIFY(shown("Main_IESView") && !shown("Main_RecordView"));
        select(QStringLiteral("info"));
        QVERIFY(shown("Main_ChartView") && !shown("Main_IESView"));
        Q_UNUSED(c);
    }

    void returnInTheRemarkAddsOnlyWhileNewIsEnabled()
    {
        ControllerFixture f;
        MyController& c = showWindow(f, f.startOnSample());
        QList<Record> before = c.document().records();
        auto* remark = f.widget<QTextEdit>(QStringLiteral("MainEdit_Note2"));
        auto* add = f.widget<QPushButton>(QStringLiteral("MainEdit_New"));
        const auto fill = [&](const QString& first, const QString& second) {
            f.widget<QComboBox>(QStringLiteral("MainEdit_Type1"))->setCurrentText(first);
            f.widget<QComboBox>(QStringLiteral("MainEdit_Type2"))->setCurrentText(second);
            f.widget<QLineEdit>(QStringLiteral("MainEdit_Amount"))->setText(QStringLiteral("35"));
            c.parts().form->chooseType();
        };
        // Both pop-ups on the same account.
        fill(QStringLiteral("A-現金"), QStringLiteral("A-現金"));
        QVERIFY(!add->isEnabled());
        remark->setFocus();
        QTest::keyClick(remark, Qt::Key_Return);
        QCOMPARE(c.document().records().size(), before.size());
        // Several records selected.
        fill(QStringLiteral("E-餐飲"), QStringLiteral("A-現金"));
        auto* list = f.widget<QTableView>(QStringLiteral("TableView_MainDataShow"));
        list->selectionModel()->select(list->model()->index(1, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
        list->selectionModel()->select(list->model()->index(2, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QVERIFY(!add->isEnabled());
        QTest::keyClick(remark, Qt::Key_Return);
        QCOMPARE(c.document().records().size(), before.size());
        // With the button enabled, Return adds.
        list->clearSelection();
        fill(QStringLiteral("E-餐飲"), QStringLiteral("A-現金"));
        QVERIFY(add->isEnabled());
        QTest::keyClick(remark, Qt::Key_Return);
        QCOMPARE(c.document().records().size(), before.size() + 1);
    }

    void returnInTheRemarkWithoutAccountsAddsNothing()
    {
        ControllerFixture f;
        f.defaultLedgerOverride = Ledger{};
        MyController& c = showWindow(f, f.start());
        QVERIFY(c.document().accounts().isEmpty());
        QVERIFY(!f.widget<QPushButton>(QStringLiteral("MainEdit_New"))->isEnabled());
        auto* remark = f.widget<QTextEdit>(QStringLiteral("MainEdit_Note2"));
        // With an amount filled in, the missing accounts are what is left to stop the add.
        f.widget<QLineEdit>(QStringLiteral("MainEdit_Amount"))->setText(QStringLiteral("35"));
        QTest::keyClick(remark, Qt::Key_Return);
        QVERIFY(c.document().records().isEmpty());
    }

    void windowCarriesTheProgramsIconAndDesktopName()
    {
        ControllerFixture f;
        MyController& c = f.start();
        QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("tw.kelvaro.Kelvaro"));
        QVERIFY(!c.mainWindow()->windowIcon().isNull());
        // An icon can be non-null and still have nothing to draw, for example when its image
        // cannot be loaded, so a pixmap is asked for as well.
        QVERIFY(!c.mainWindow()->windowIcon().pixmap(48, 48).isNull());
    }
};

QTEST_MAIN(TestMainFrame)
#include "tst_main_frame.moc"
