// What the user looks at: each part announces a change once, and widening the filter for a
// day picks the scope and the selector that show it.
#include "ledger/LedgerDocument.h"
#include "ledger/clock.h"
#include "shell/ViewState.h"
#include "support/ledger_builder.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

// The slots share one loaded document, but each builds its own ViewState, so the filter, search
// and selection of one test or row do not carry over to the next.
class TestViewState : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Built from the path of m_dir, so it must stay declared after it.
    LedgerFolder m_folder{m_dir.path()};
    // Today is fixed at 10 December 2026; the days in the widening table are chosen around it.
    FixedClock m_clock{QDateTime(QDate(2026, 12, 10), QTime(10, 0), QTimeZone::systemTimeZone())};
    // Is given pointers to the folder and the clock. Declared last, it is destroyed before them.
    LedgerDocument m_document;

private slots:
    void initTestCase()
    {
        Ledger ledger;
        ledger.accounts = {makeAccount(QStringLiteral("A-現金"))};
        // Pop-up position 2 is the first scope: the last 7 days up to today.
        ledger.dateScope = {relativeScope(QStringLiteral("最近 7 天"), 7)};
        m_document.setFolder(&m_folder);
        m_document.setClock(&m_clock);
        m_document.load(QStringLiteral("帳本"), ledger);
    }

    void eachPartAnnouncesAChangeOnce()
    {
        ViewState view(m_document, m_clock);
        QSignalSpy filter(&view, &ViewState::filterChanged);
        QSignalSpy account(&view, &ViewState::chosenAccountChanged);
        QSignalSpy search(&view, &ViewState::searchChanged);
        QSignalSpy selection(&view, &ViewState::selectionChanged);
        for (int twice = 0; twice < 2; ++twice) {
            // Changes the position and the future selector in one call, which may announce only
            // one filterChanged. The second pass sets the same values again and must stay silent.
            view.setScope(2, true);
            view.setChosenAccount(QStringLiteral("A-現金"));
            view.setSearchString(QStringLiteral("#star"));
            view.setSelectedRecords({3, 1});
        }
        QCOMPARE(filter.count(), 1);
        QCOMPARE(account.count(), 1);
        QCOMPARE(search.count(), 1);
        QCOMPARE(selection.count(), 1);
        QVERIFY(view.filter().hasScope());
        QVERIFY(view.filter().future());
    }

    void widenFilterFor_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<bool>("future");
        QTest::addColumn<int>("day");
        QTest::addColumn<bool>("changed");
        QTest::addColumn<int>("positionAfter");
        QTest::addColumn<bool>("futureAfter");
        QTest::newRow("shown already") << 2 << false << 20261208 << false << 2 << false;
        QTest::newRow("today is current") << 2 << false << 20261210 << false << 2 << false;
        QTest::newRow("before the scope") << 2 << false << 20261101 << true << 0 << false;
        QTest::newRow("after today, current shown") << 0 << false << 20261211 << true << 0 << true;
        // The future selector shows later days instead of the current ones, not in addition to
        // them. Today is therefore hidden while it is on, and widening has to switch it off.
        QTest::newRow("today, future shown") << 0 << true << 20261210 << true << 0 << false;
        // Both the scope and the selector have to change here, still with a single filterChanged.
        QTest::newRow("outside the scope and after today") << 2 << false << 20270105 << true << 0 << true;
    }

    void widenFilterFor()
    {
        QFETCH(int, position);
        QFETCH(bool, future);
        QFETCH(int, day);
        ViewState view(m_document, m_clock);
        view.setScope(position, future);
        // Created after setScope, so the row's starting position is not counted as a change.
        QSignalSpy filter(&view, &ViewState::filterChanged);
        QTEST(view.widenFilterFor(day), "changed");
        QTEST(view.scopePosition(), "positionAfter");
        QTEST(view.future(), "futureAfter");
        // The condition covers both comparisons: one signal if either value moved or both did,
        // none if the day was shown already.
        QCOMPARE(filter.count(), view.scopePosition() != position || view.future() != future ? 1 : 0);
        QVERIFY(view.filter().shows(day));
    }

    void handsDownloadRowsOn()
    {
        ViewState view(m_document, m_clock);
        QSignalSpy handed(&view, &ViewState::downloadRowsHanded);
        DownRow row;
        row.amount = 5;
        view.handDownloadRows({row}, true);
        QCOMPARE(handed.count(), 1);
        // value returns an empty list if the argument holds another type, so a size of 1 also
        // confirms the type of the signal's first argument.
        QCOMPARE(handed.last().at(0).value<QList<DownRow>>().size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestViewState)
#include "tst_view_state.moc"
