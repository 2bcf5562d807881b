#include "ledger/LedgerDocument.h"
#include "records/RecordCommands.h"
#include "records/entry_form.h"
#include "support/ledger_builder.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

namespace {

// Shows nothing: the document alone is under test.
class NoView final : public RecordEditView {
public:
    void showRecordStep(Step, const std::function<RecordId()>& change) override { change(); }
};

// What identifies a version of a record in these tests.
using Fingerprint = std::tuple<QString, double, qint64>;

QList<Fingerprint> fingerprints(const QList<Record>& records)
{
    QList<Fingerprint> result;
    for (const Record& r : records)
        result.append({r.note1, r.amount, r.time()});
    return result;
}

// A ledger of `count` records, all on two days so that moves have neighbours.
struct SmallLedger {
    QTemporaryDir dir;
    LedgerFolder folder{dir.path()};
    LedgerDocument document;
    NoView view;
    QUndoStack undo;

    explicit SmallLedger(int count)
    {
        Ledger ledger;
        ledger.accounts = {makeAccount(QStringLiteral("A-現金")), makeAccount(QStringLiteral("E-餐飲"))};
        for (int i = 0; i < count; ++i)
            ledger.mainData.append(record(i));
        document.setFolder(&folder);
        document.load(QStringLiteral("測試"), ledger);
    }

    static Record record(int serial)
    {
        return makeRecord(noon(2026, 12, 1 + serial % 2), QStringLiteral("E-餐飲"), QStringLiteral("A-現金"), serial,
                          QStringLiteral("r%1").arg(serial));
    }
};

}  // namespace

class TestRecordCommands final : public QObject {
    Q_OBJECT

private slots:
    // The two sequences that used to reach the wrong record.
    void undoReachesTheRecordItWasMadeFor()
    {
        SmallLedger l(3);
        // Add R, delete an older record, undo both: both steps are taken back.
        l.undo.push(new AddRecordCommand(l.document, l.view, SmallLedger::record(100)));
        l.undo.push(new DeleteRecordCommand(l.document, l.view, l.document.idAt(0)));
        l.undo.undo();
        l.undo.undo();
        QCOMPARE(fingerprints(l.document.records()),
                 fingerprints({SmallLedger::record(0), SmallLedger::record(1), SmallLedger::record(2)}));
        // Edit X, delete Y, undo both: X is as it was and no third record is touched.
        Record changed = l.document.records().at(2);
        changed.note1 = QStringLiteral("X changed");
        l.undo.push(new ChangeRecordCommand(l.document, l.view, l.document.idAt(2), changed));
        l.undo.push(new DeleteRecordCommand(l.document, l.view, l.document.idAt(0)));
        l.undo.undo();
        l.undo.undo();
        QCOMPARE(fingerprints(l.document.records()),
                 fingerprints({SmallLedger::record(0), SmallLedger::record(1), SmallLedger::record(2)}));
    }

    // Random adds, edits, deletes, moves, undos and redos, each step checked against a
    // history of plain snapshots.
    void randomSequencesMatchTheReference_data()
    {
        QTest::addColumn<quint32>("seed");
        for (quint32 seed : {1u, 2u, 3u, 42u, 1234u, 99999u})
            QTest::addRow("seed %u", seed) << seed;
    }

    void randomSequencesMatchTheReference()
    {
        QFETCH(quint32, seed);
        QRandomGenerator random(seed);
        SmallLedger l(4);
        QList<QList<Record>> history{l.document.records()};
        qsizetype current = 0;
        int serial = 1000;
        const auto did = [&](const QList<Record>& state) {
            history.resize(current + 1);
            history.append(state);
            ++current;
        };

        for (int step = 0; step < 400; ++step) {
            QList<Record> state = history.at(current);
            const int size = int(state.size());
            const int index = size > 0 ? int(random.bounded(size)) : -1;
            const QString what = QStringLiteral("step %1").arg(step);
            switch (random.bounded(6)) {
            case 0: {
                const Record added = SmallLedger::record(serial++);
                l.undo.push(new AddRecordCommand(l.document, l.view, added));
                state.append(added);
                did(state);
                break;
            }
            case 1: {
                if (index < 0)
                    continue;
                Record changed = state.at(index);
                changed.note1 = QStringLiteral("edit %1").arg(serial++);
                changed.amount = -changed.amount;
                l.undo.push(new ChangeRecordCommand(l.document, l.view, l.document.idAt(index), changed));
                state[index] = changed;
                did(state);
                break;
            }
            case 2:
                if (index < 0)
                    continue;
                l.undo.push(new DeleteRecordCommand(l.document, l.view, l.document.idAt(index)));
                state.removeAt(index);
                did(state);
                break;
            case 3: {
                // A move trades two records of one day and starts a new history.
                if (size < 2)
                    continue;
                const int other = (index + 1 + int(random.bounded(size - 1))) % size;
                if (state.at(index).day() != state.at(other).day())
                    continue;
                l.document.swapRecords(index, other);
                l.undo.clear();
                swapWithinDay(state, index, other);
                history = {state};
                current = 0;
                break;
            }
            case 4:
                if (!l.undo.canUndo())
                    continue;
                l.undo.undo();
                --current;
                break;
            default:
                if (!l.undo.canRedo())
                    continue;
                l.undo.redo();
                ++current;
                break;
            }
            QCOMPARE(l.undo.index(), current);
            QVERIFY2(fingerprints(l.document.records()) == fingerprints(history.at(current)), qPrintable(what));
            // The keys the lists are built from follow every step.
            QVERIFY2(l.document.index() == RecordIndex::build(l.document.records()), qPrintable(what));
        }
    }
};

QTEST_GUILESS_MAIN(TestRecordCommands)
#include "tst_record_commands.moc"
