// The main window on a 1600 by 1000 screen at twice the scale (QT_SCALE_FACTOR=2, set by
// CTest): 800 by 500 points, narrower than both panes' margins together. The window, its
// smallest size and a remembered size stay on the screen, the entry form's buttons can be
// reached (the form is wider than the pane here and scrolls), and a divider the narrow
// window squeezes is not what is remembered.
#include "support/controller_fixture.h"

#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

namespace {

QString rectText(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// A stored "Main Window Geometry" for a window at `where`, as a run on another screen or
// at another scale left it.
QByteArray storedGeometry(const QRect& where)
{
    QWidget window;
    window.setGeometry(where);
    return window.saveGeometry();
}

QMainWindow* shown(MyController& c)
{
    c.showMainWindow();
    if (!QTest::qWaitForWindowExposed(c.mainWindow()))
        qFatal("the main window was not shown");
    QApplication::processEvents();
    return c.mainWindow();
}

// The window, its frame included, lies on the free part of its screen.
void verifyOnScreen(const QMainWindow* window)
{
    const QRect available = window->screen()->availableGeometry();
    QVERIFY2(available.contains(window->frameGeometry()),
             qPrintable(rectText(window->frameGeometry()) + QStringLiteral(" on ") + rectText(available)));
}

}  // namespace

class TestWindowFit final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        const QScreen* screen = QGuiApplication::primaryScreen();
        QCOMPARE(screen->devicePixelRatio(), 2.0);
        QCOMPARE(screen->availableGeometry().size(), QSize(800, 500));
    }

    void theWindowAndItsSmallestSizeFit()
    {
        ControllerFixture f;
        QMainWindow* window = shown(f.startOnSample());
        verifyOnScreen(window);
        const QSize border = window->frameGeometry().size() - window->size();
        const QSize room = window->screen()->availableGeometry().size() - border;
        QVERIFY2(window->minimumSizeHint().width() <= room.width()
                     && window->minimumSizeHint().height() <= room.height(),
                 qPrintable(QStringLiteral("%1x%2")
                                .arg(window->minimumSizeHint().width())
                                .arg(window->minimumSizeHint().height())));
        QVERIFY(window->minimumWidth() <= room.width() && window->minimumHeight() <= room.height());
        // Both panes are there, the left one no narrower than its margin.
        QVERIFY(f.widget<QWidget>(QStringLiteral("Main_View1"))->width() >= 201);
        QVERIFY(f.widget<QWidget>(QStringLiteral("Main_View2"))->width() >= 500);

        // The entry form, chosen through its tab, gets all the height the record list above
        // it can spare, and its buttons, scrolled to, are on the screen.
        auto* tabs = f.widget<QTabWidget>(QStringLiteral("Main_Tab"));
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(1).center());
        QCOMPARE(tabs->currentWidget()->objectName(), QStringLiteral("edit"));
        QApplication::processEvents();
        auto* content = f.widget<QWidget>(QStringLiteral("Main_Content"));
        QCOMPARE(content->height(), content->minimumSizeHint().height());
        auto* add = f.widget<QPushButton>(QStringLiteral("MainEdit_New"));
        f.widget<QScrollArea>(QStringLiteral("Main_TabArea"))->ensureWidgetVisible(add);
        QApplication::processEvents();
        QCOMPARE(add->visibleRegion().boundingRect(), add->rect());
        const QRect onScreen(add->mapToGlobal(QPoint(0, 0)), add->size());
        QVERIFY2(window->screen()->availableGeometry().contains(onScreen), qPrintable(rectText(onScreen)));
    }

    void aRememberedSizeFits_data()
    {
        QTest::addColumn<QRect>("stored");
        QTest::newRow("larger than the screen") << QRect(0, 0, 1500, 950);
        QTest::newRow("partly off the screen") << QRect(500, 300, 700, 400);
        QTest::newRow("wider, at the left edge") << QRect(-200, 20, 1000, 480);
    }

    void aRememberedSizeFits()
    {
        QFETCH(QRect, stored);
        ControllerFixture f;
        f.settings->setValue(QStringLiteral("Main Window Geometry"), storedGeometry(stored));
        verifyOnScreen(shown(f.startOnSample()));
    }

    void aSqueezedDividerIsNotRemembered()
    {
        ControllerFixture f;
        f.settings->setValue(QStringLiteral("NSView Frame mainView1"), 300.0f);
        {
            MyController& c = f.start();
            QMainWindow* window = shown(c);
            verifyOnScreen(window);
            // 300 points leave the right pane too little in this window.
            QVERIFY(f.widget<QWidget>(QStringLiteral("Main_View1"))->width() < 300);
            c.requestQuit();
        }
        QCOMPARE(f.settings->value(QStringLiteral("NSView Frame mainView1")).toFloat(), 300.0f);
    }
};

QTEST_MAIN(TestWindowFit)
#include "tst_window_fit.moc"
