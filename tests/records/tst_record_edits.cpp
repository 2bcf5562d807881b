// The record list and the balances follow small changes of the records row by row. Each
// case makes random changes through the document and holds what was followed against
// what a full build gives for the records as they are then.
#include "accounts/balances.h"
#include "ledger/LedgerDocument.h"
#include "ledger/RecordIndex.h"
#include "records/record_list.h"
#include "support/ledger_builder.h"

#include <QRandomGenerator>
#include <QTest>

namespace {

// A fixed present handed to the filters in place of the clock, so that results do not change with
// the day of the run. Records are drawn from 1 November to 30 December, so some lie after it.
const QDateTime kNow = QDateTime(QDate(2026, 12, 18), QTime(10, 30), QTimeZone("Asia/Taipei"));
// The order counts: a record takes its first account from all five and its second from the first
// three.
const QStringList kAccounts = {QStringLiteral("A-現金"), QStringLiteral("A-銀行"), QStringLiteral("L-信用卡"),
                               QStringLiteral("I-薪資"), QStringLiteral("E-餐飲")};

// Rows kept in a plain list, as the list's model keeps them.
class PlainRows final : public RecordRows {
public:
    QList<RecordRow> list;
    const QList<RecordRow>& rows() const override { return list; }
    void insertRow(int at, const RecordRow& row) override { list.insert(at, row); }
    void removeRow(int at) override { list.removeAt(at); }
    // Covers the rows from first to first + count - 1. The bool that change returns is not used,
    // as this plain list has nobody to notify.
    void changeRows(int first, int count, const std::function<bool(RecordRow&)>& change) override
    {
        for (int row = first; row < first + count; ++row)
            change(list[row]);
    }
};

// Draws from the caller's generator, so the ledger and the changes that follow it come from one
// seeded sequence.
Ledger startingLedger(QRandomGenerator& random)
{
    Ledger ledger;
    for (const QString& name : kAccounts)
        ledger.accounts.append(makeAccount(name, name.startsWith(u"A-") ? 1000 : 0));
    DateScope december = fixedScope(QStringLiteral("十二月"), noon(2026, 12, 1), noon(2026, 12, 31));
    december.budget = QList<BudgetEntry>{{QStringLiteral("E-餐飲"), 500, {}}, {QStringLiteral("支出"), 800, {}}};
    // Keep this order: the test data counts on December at position 2 of the pop-up and the 30
    // days at position 3.
    ledger.dateScope = {december, relativeScope(QStringLiteral("最近 30 天"), 30)};
    for (int i = 0; i < 40; ++i) {
        // Sixty days and three hours of the day give 180 possible moments, so records sharing one
        // are to be expected and their order is tested too.
        Record record = makeRecord(noon(2026, 11, 1).addDays(random.bounded(60)).addSecs(3600 * random.bounded(3)),
                                   kAccounts.at(random.bounded(5)), kAccounts.at(random.bounded(3)),
                                   double(random.bounded(1, 500)) + 0.25 * random.bounded(4));
        ledger.mainData.append(record);
    }
    return ledger;
}

Record randomRecord(QRandomGenerator& random)
{
    // Some records share a moment with others; a few lie past today or have no date.
    Record record = makeRecord(noon(2026, 11, 1).addDays(random.bounded(60)).addSecs(3600 * random.bounded(3)),
                               kAccounts.at(random.bounded(5)), kAccounts.at(random.bounded(3)),
                               double(random.bounded(1, 500)) + 0.25 * random.bounded(4));
    if (random.bounded(20) == 0)
        record.setDate(QDateTime());
    return record;
}

struct Shown {
    QList<Account> accounts;
    AccountsList balances;
    RecordList list;
    // Holds the rows in place of list.rows, which is left empty, because following edits changes
    // them through the RecordRows interface.
    PlainRows rows;
};

void compareRows(const QList<RecordRow>& followed, const QList<RecordRow>& built)
{
    // A difference in size returns here, before the loop reads past the shorter list. A failed
    // check leaves this function alone, so the caller has to ask whether the test has failed.
    QCOMPARE(followed.size(), built.size());
    for (qsizetype i = 0; i < built.size(); ++i) {
        const RecordRow& a = followed.at(i);
        const RecordRow& b = built.at(i);
        QCOMPARE(int(a.kind), int(b.kind));
        QCOMPARE(a.idx, b.idx);
        QCOMPARE(a.time, b.time);
        QCOMPARE(a.chosenIsAccount1, b.chosenIsAccount1);
        QCOMPARE(a.amount1, b.amount1);
        // QCOMPARE allows doubles a relative difference, which makes 0 and 1e-12 unequal. An
        // absolute margin also works for values near zero.
        QVERIFY2(qAbs(a.amount2 - b.amount2) < 1e-6, qPrintable(QStringLiteral("row %1").arg(i)));
        QCOMPARE(int(a.img), int(b.img));
    }
}

}  // namespace

class TestRecordEdits final : public QObject {
    Q_OBJECT

private slots:
    void followsRandomChanges_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<int>("position");  // of the date-scope pop-up: 0 every date, 2 December, 3 the last 30 days
        QTest::addColumn<bool>("future");
        // Five accounts with five settings each make 25 rows.
        for (const QString& account : kAccounts) {
            for (const auto& [position, future, name] :
                 {std::tuple{0, false, "every date"}, std::tuple{0, true, "every date, future"},
                  std::tuple{2, false, "December"}, std::tuple{2, true, "December, future"},
                  std::tuple{3, false, "last 30 days"}}) {
                QTest::addRow("%s, %s", qPrintable(account), name) << account << position << future;
            }
        }
    }
    void followsRandomChanges()
    {
        QFETCH(QString, account);
        QFETCH(int, position);
        QFETCH(bool, future);
        // The five settings give 0, 1, 14, 15 and 21 here, so an account gets a different seed for
        // each of them and the same seed when a row is run again.
        QRandomGenerator random(quint32(qHash(account) ^ quint32(position * 7 + future)));
        LedgerDocument document;
        document.restoreUnsaved(startingLedger(random));
        const AmountFormat format;

        const auto buildAll = [&](Shown& shown) {
            const DateFilter filter(document.dateScopes(), position, future, kNow);
            // The balances come first because the list's input refers to their rows and points at
            // the chosen account's row among them.
            shown.balances = buildAccountsList(document.accounts(), document.records(), filter, format);
            const int row = rowForAccount(shown.balances.rows, account);
            RecordListInput input{document.records(),
                                  document.accounts(),
                                  shown.balances.rows,
                                  &shown.balances.rows.at(row),
                                  filter,
                                  QString(),
                                  false,
                                  format,
                                  QStringLiteral("家用")};
            input.index = &document.index();
            shown.list = buildRecordList(input);
            shown.rows.list = std::exchange(shown.list.rows, {});
        };
        Shown followed;
        // The one full build for followed. From here on it changes through the edits alone, so a
        // mistake in following stays visible in later steps.
        buildAll(followed);

        int followedChanges = 0;
        QObject::connect(&document, &LedgerDocument::recordsEdited, [&](const RecordEdits& edits) {
            QVERIFY(edits.complete);
            ++followedChanges;
            // The records are as they are after the change once it is announced.
            QMetaObject::invokeMethod(
                &document,
                [&, steps = edits.steps] {
                    // Runs later from the event loop, when the change is finished. The steps are
                    // captured by copy because the edits passed with the signal may be gone by
                    // then.
                    const DateFilter filter(document.dateScopes(), position, future, kNow);
                    // Has to precede the list, whose input is made from these balance rows.
                    followBalanceEdits(followed.balances, steps, filter, format);
                    const int row = rowForAccount(followed.balances.rows, account);
                    RecordListInput input{document.records(),
                                          document.accounts(),
                                          followed.balances.rows,
                                          &followed.balances.rows.at(row),
                                          filter,
                                          QString(),
                                          false,
                                          format,
                                          QStringLiteral("家用")};
                    input.index = &document.index();
                    QVERIFY(followRecordEdits(followed.list, followed.rows, input, steps));
                },
                Qt::QueuedConnection);
        });

        for (int step = 0; step < 150; ++step) {
            const int count = int(document.records().size());
            // The 0 for an empty ledger is a filler: the cases that use it check count first.
            const RecordId someone = count ? document.idAt(random.bounded(count)) : 0;
            switch (random.bounded(6)) {
            case 0:
                document.addRecord(randomRecord(random));
                break;
            case 1:
                if (count)
                    document.removeRecord(someone);
                break;
            case 2:
                if (count)
                    document.changeRecord(someone, randomRecord(random));
                break;
            case 3:
                // The position may equal count, which appends. The id is given by the caller here,
                // and adding the step number makes it different each time.
                document.insertRecord(random.bounded(count + 1), randomRecord(random), 100000 + step);
                break;
            case 4: {  // a few records taken out, as a delete does, and put back, as its undo does
                QList<RecordId> ids;
                // The same record may be drawn more than once, so the list of ids can hold
                // duplicates.
                for (int k = 0; k < 3 && count; ++k)
                    ids.append(document.idAt(random.bounded(count)));
                const QList<LedgerDocument::PlacedRecord> taken = document.takeRecords(ids);
                // Lets the removal be followed before anything is put back. Otherwise its steps
                // would be applied against records that already include the returned ones.
                QCoreApplication::processEvents();
                if (random.bounded(2))
                    document.putRecords(taken);
                break;
            }
            case 5:
                if (count) {
                    document.updateRecords({someone}, [&](qsizetype, Record& record) {
                        record.amount = double(random.bounded(1, 900));
                        // Shifts the day by -5 to 5, the upper bound being exclusive, so a record
                        // can pass its neighbours or cross the edge of the date filter.
                        record.setDate(record.date().addDays(random.bounded(-5, 6)));
                    });
                }
                break;
            }
            // Runs the queued following. Without it the comparisons below would see the rows as
            // they were before this step.
            QCoreApplication::processEvents();
            // A failed check inside a lambda returns from that lambda and not from the test, so
            // the failure has to be asked for here.
            if (QTest::currentTestFailed())
                return;

            // The index follows as a fresh one would be built.
            const RecordIndex fresh = RecordIndex::build(document.records());
            const RecordIndex& kept = document.index();
            for (const QString& name : kAccounts)
                QCOMPARE(kept.recordsOf(kept.idOf(name)), fresh.recordsOf(fresh.idOf(name)));
            QCOMPARE(kept.firstDay(), fresh.firstDay());
            QCOMPARE(kept.lastDay(), fresh.lastDay());
            QCOMPARE(kept.countAfter(dayNumber(kNow)), fresh.countAfter(dayNumber(kNow)));

            Shown built;
            buildAll(built);
            for (qsizetype i = 0; i < built.balances.rows.size(); ++i) {
                QVERIFY(qAbs(followed.balances.rows.at(i).amount - built.balances.rows.at(i).amount) < 1e-6);
                QCOMPARE(followed.balances.rows.at(i).typeTotal, built.balances.rows.at(i).typeTotal);
            }
            compareRows(followed.rows.list, built.rows.list);
            if (QTest::currentTestFailed()) {
                // Names the failing step; with the row's fixed seed the same sequence can be run
                // again up to it.
                qWarning("after step %d", step);
                return;
            }
            QVERIFY(qAbs(followed.list.total - built.list.total) < 1e-6);
            QCOMPARE(followed.list.shown, built.list.shown);
            QCOMPARE(followed.list.edges.lastLabel, built.list.edges.lastLabel);
            QCOMPARE(followed.list.edges.lastAmount, built.list.edges.lastAmount);
            QCOMPARE(followed.list.edges.lastNote, built.list.edges.lastNote);
            QCOMPARE(followed.list.edges.budgetNote, built.list.edges.budgetNote);
            QCOMPARE(followed.list.stateLine, built.list.stateLine);
            QCOMPARE(followed.list.toolbarLabel, built.list.toolbarLabel);
            QCOMPARE(followed.list.info, built.list.info);
        }
        // Makes sure the comparisons above rested on changes that were announced and followed, not
        // on steps that did nothing.
        QVERIFY(followedChanges > 100);
    }

    // A change too large to follow row by row is told as a whole.
    void largeChangesAreToldWhole()
    {
        QRandomGenerator random(7);
        LedgerDocument document;
        document.restoreUnsaved(startingLedger(random));
        QList<RecordEdits> told;
        QObject::connect(&document, &LedgerDocument::recordsEdited,
                         [&](const RecordEdits& edits) { told.append(edits); });
        QList<Record> many;
        // One record more than kMostFollowedEdits, the smallest number that must be reported as
        // incomplete.
        for (int i = 0; i < kMostFollowedEdits + 1; ++i)
            many.append(randomRecord(random));
        document.addRecords(many);
        document.addRecords(many.mid(0, 2));
        // One signal per call of addRecords, not one per record. The second call adds two records
        // and is told as two steps.
        QCOMPARE(told.size(), 2);
        QVERIFY(!told.at(0).complete);
        QVERIFY(told.at(1).complete);
        QCOMPARE(told.at(1).steps.size(), 2);
    }
};

// The guiless main still provides the QCoreApplication whose event loop delivers the queued calls.
QTEST_GUILESS_MAIN(TestRecordEdits)
#include "tst_record_edits.moc"
