/*
 * Runs the record commands through a real QUndoStack on a small ledger and checks the document
 * after the push, after undo and after redo. Pushing a command makes the stack call its redo() at
 * once, so a test reads the changed document directly after a push. The document is judged in
 * three ways: by short fingerprints of its records in order, by the bytes a save would write, and
 * by comparing its index with one built afresh. Locks, stars and colours are set on the document
 * directly, between steps of the stack. The last test replays random steps against a list of
 * snapshots whose position has to match the stack's index.
 */
#include "ledger/LedgerDocument.h"
#include "ledger/ledger_codec.h"
#include "records/RecordCommands.h"
#include "records/entry_form.h"
#include "support/ledger_builder.h"

#include <QBuffer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

namespace {

// Shows nothing: the document alone is under test. It keeps what it was told of steps
// held back by locks.
class NoView final : public RecordEditView {
public:
    // One call of showLockedStep. The note is copied out of the record, so an entry stays readable
    // after the document has changed or dropped that record.
    struct Refusal {
        Way way;
        QString step;
        QString note1;  // of the record named
        qsizetype count;
    };
    // Runs the change before returning and drops the record id it gives back, so the document can
    // be compared as soon as push, undo or redo returns.
    void showRecordStep(Step, const std::function<RecordId()>& change) override { change(); }
    void showLockedStep(Way way, const QString& step, const Record& locked, qsizetype count) override
    {
        refusals.append({way, step, locked.note1, count});
    }
    // Grows by one per refusal and is not cleared, so tests check its size as a running total and
    // read the newest entry with last().
    QList<Refusal> refusals;
};

// What identifies a version of a record in these tests.
using Fingerprint = std::tuple<QString, double, qint64>;

// Keeps the order of the records, so comparing two results also checks positions. Locks, stars,
// colours and pay numbers are left out: a test that cares about those compares file bytes or reads
// the fields.
QList<Fingerprint> fingerprints(const QList<Record>& records)
{
    QList<Fingerprint> result;
    for (const Record& r : records)
        result.append({r.note1, r.amount, r.time()});
    return result;
}

// The records and the initial amounts, as a step leaves them.
struct State {
    QList<Record> records;
    // One entry per account, in account order. An account without an amount gives nullopt, which
    // differs from an amount of 0.
    QList<std::optional<double>> amounts;
};

State stateOf(const LedgerDocument& document)
{
    // QList shares its data until one side writes, so a snapshot is cheap and later changes of the
    // document do not reach it.
    State state{document.records(), {}};
    for (const Account& account : document.accounts())
        state.amounts.append(account.amount);
    return state;
}

// The ledger as a save writes it.
QByteArray fileBytes(const LedgerDocument& document)
{
    QBuffer buffer;
    // A QBuffer that is not open takes no writes. Without this line the comparisons of bytes would
    // be between empty arrays and would pass for any change.
    buffer.open(QIODevice::WriteOnly);
    LedgerCodec::writeLedger(&buffer, document.ledger());
    return buffer.data();
}

// A ledger of `count` records, all on two days so that moves have neighbours.
struct SmallLedger {
    // The order of these members matters. The folder is made from the path of dir, so dir comes
    // first. Destruction runs backwards: the stack and its commands go before the view and the
    // document they were made with, and the directory goes last.
    QTemporaryDir dir;
    LedgerFolder folder{dir.path()};
    LedgerDocument document;
    NoView view;
    QUndoStack undo;

    explicit SmallLedger(int count)
    {
        Ledger ledger;
        // Initial amounts are changed by row in this list: row 0 is A-現金, row 1 is E-餐飲.
        ledger.accounts = {makeAccount(QStringLiteral("A-現金")), makeAccount(QStringLiteral("E-餐飲"))};
        for (int i = 0; i < count; ++i)
            ledger.mainData.append(record(i));
        document.setFolder(&folder);
        document.load(QStringLiteral("測試"), ledger);
        // QUndoStack moves its index after a command's undo() or redo() even if the command
        // changed nothing. The tests of locked records expect the index to stay put after a
        // refusal, so the stack is prepared here before the first push.
        keepRefusedStepsInPlace(undo);
    }

    static Record record(int serial)
    {
        // Serial 4 gives 1 December, amount 4 and note "r4"; serial 5 gives 2 December. Records
        // whose serials are both even or both odd share a day, which a move needs, and the note
        // tells a test which record it is looking at.
        return makeRecord(noon(2026, 12, 1 + serial % 2), QStringLiteral("E-餐飲"), QStringLiteral("A-現金"), serial,
                          QStringLiteral("r%1").arg(serial));
    }
};

}  // namespace

// Qt Test calls the private slots one by one, and a slot with a matching _data slot once per row.
// Each test builds its own SmallLedger, so no undo history passes from one to the next.
class TestRecordCommands final : public QObject {
    Q_OBJECT

private slots:
    // The two sequences that used to reach the wrong record.
    void undoReachesTheRecordItWasMadeFor()
    {
        SmallLedger l(3);
        // Add R, delete an older record, undo both: both steps are taken back.
        l.undo.push(new AddRecordCommand(l.document, l.view, SmallLedger::record(100)));
        // Deleting the record at 0 shifts r100 from position 3 to 2. The first undo brings r0 back
        // and r100 is at 3 again; the second has to remove r100 and none of the older three.
        l.undo.push(new DeleteRecordCommand(l.document, l.view, l.document.idAt(0)));
        l.undo.undo();
        l.undo.undo();
        QCOMPARE(fingerprints(l.document.records()),
                 fingerprints({SmallLedger::record(0), SmallLedger::record(1), SmallLedger::record(2)}));
        // Edit X, delete Y, undo both: X is as it was and no third record is touched.
        Record changed = l.document.records().at(2);
        changed.note1 = QStringLiteral("X changed");
        // The stack stands at index 0 with two undone steps above it. This push discards them, so
        // the two undos below meet just the edit and the delete.
        l.undo.push(new ChangeRecordCommand(l.document, l.view, l.document.idAt(2), changed));
        // X moves from position 2 to 1 while Y is gone and is back at 2 once the delete is undone,
        // before the edit is undone.
        l.undo.push(new DeleteRecordCommand(l.document, l.view, l.document.idAt(0)));
        l.undo.undo();
        l.undo.undo();
        QCOMPARE(fingerprints(l.document.records()),
                 fingerprints({SmallLedger::record(0), SmallLedger::record(1), SmallLedger::record(2)}));
    }

    // Each change of many records, undone, leaves the file as it was, byte for byte; redone,
    // as the change left it.
    void massChangesUndoToTheSameFile_data()
    {
        // Selects the branch of the switch in the test. Kind 4 leaves the mass change empty and
        // pushes a MoveRecordCommand instead.
        QTest::addColumn<int>("kind");
        QTest::newRow("installments") << 0;
        QTest::newRow("multi-record edit") << 1;
        QTest::newRow("delete by date") << 2;
        QTest::newRow("a few deleted") << 3;
        QTest::newRow("move") << 4;
    }

    void massChangesUndoToTheSameFile()
    {
        QFETCH(int, kind);
        SmallLedger l(0);
        Ledger ledger;
        ledger.accounts = {makeAccount(QStringLiteral("A-現金"), 1000), makeAccount(QStringLiteral("E-餐飲"))};
        // The delete cases give this account an amount of -60. Their undo has to take the amount
        // away again; leaving 0 in its place would not be the same state.
        ledger.accounts[1].amount.reset();  // no "Amount" key of its own
        for (int i = 0; i < 300; ++i) {
            Record r = SmallLedger::record(i);
            // Pay number, lock and photo recur every 3, 5 and 7 records, so 300 records hold every
            // combination of the three. Record 0 has them all, record 1 none. Record 3 gets
            // "AB00000003", the number padded to eight digits.
            r.payNum = i % 3 == 0 ? std::optional<QString>(QStringLiteral("AB%1").arg(i, 8, 10, QLatin1Char('0')))
                                  : std::nullopt;
            r.lock = i % 5 == 0 ? Flag::integer(true) : Flag();
            r.photo = i % 7 == 0 ? std::optional<QByteArray>("jpeg") : std::nullopt;
            r.extra.insert(QStringLiteral("Custom"), i);
            ledger.mainData.append(r);
        }
        l.document.load(QStringLiteral("測試"), ledger);
        // Has to be read before the push below, since the push already carries out the step.
        const QByteArray before = fileBytes(l.document);

        MassChangeCommand::Change change;
        switch (kind) {
        case 0:
            for (int i = 0; i < 12; ++i)
                change.added.append(SmallLedger::record(1000 + i));
            break;
        case 1:
            // Edits 150 records, among them the 30 locked ones at 0, 10, 20 and so on. Clearing
            // the pay number makes undo restore a value where the edited record has none.
            for (int i = 0; i < 300; i += 2) {
                Record r = l.document.records().at(i);
                r.amount = 120;
                r.payNum.reset();
                change.changed.append({l.document.idAt(i), r});
            }
            break;
        case 2:
        case 3:
            // Kind 2 takes out every second record, 150 in all; kind 3 takes out six, at 0, 50,
            // 100, 150, 200 and 250. This covers both a large and a small removal with the same
            // change of amounts.
            for (int i = 0; i < 300; i += kind == 2 ? 2 : 50)
                change.removed.append(l.document.idAt(i));
            change.amounts = {{0, 1234.5}, {1, -60}};
            break;
        default:
            break;
        }
        // Records 0 and 2 both fall on 1 December, so they can trade places.
        if (kind == 4)
            l.undo.push(new MoveRecordCommand(l.document, l.view, QStringLiteral("下移"), l.document.idAt(0),
                                              l.document.idAt(2)));
        else
            l.undo.push(new MassChangeCommand(l.document, l.view, QStringLiteral("步驟"), change));
        const QByteArray after = fileBytes(l.document);
        // A step that did nothing would pass the comparisons after undo and redo, so the push must
        // have altered the file.
        QVERIFY(after != before);
        // However many records the change touches, it is one step on the stack and one undo takes
        // it back.
        QCOMPARE(l.undo.count(), 1);
        l.undo.undo();
        QCOMPARE(fileBytes(l.document), before);
        QVERIFY(l.document.index() == RecordIndex::build(l.document.records()));
        l.undo.redo();
        QCOMPARE(fileBytes(l.document), after);
        QVERIFY(l.document.index() == RecordIndex::build(l.document.records()));
        // A second undo shows that the first round of undo and redo left the command with what it
        // needs to restore the records again.
        l.undo.undo();
        QCOMPARE(fileBytes(l.document), before);
        // Records locked when the step went do not hold it back.
        QVERIFY(l.view.refusals.isEmpty());
    }

    // A star set between a mass change and its undo comes back with its record.
    void marksSetInBetweenComeBack()
    {
        SmallLedger l(6);
        // The id is kept because positions shift while records are out. It has to name the same
        // record after the delete is undone.
        const RecordId id = l.document.idAt(4);
        // The four parts of a Change are, in order, records added, ids removed, records changed
        // and initial amounts.
        l.undo.push(new MassChangeCommand(l.document, l.view, QStringLiteral("依日期刪除"),
                                          {{}, {l.document.idAt(1), id}, {}, {}}));
        l.undo.undo();
        l.document.setDone({l.document.indexOf(id)}, true);
        // The redo takes the record out with its star on. The next undo must bring back that
        // version, not the one without a star from the first delete.
        l.undo.redo();
        l.undo.undo();
        QVERIFY(l.document.records().at(l.document.indexOf(id)).done.isOn());
        QCOMPARE(l.document.indexOf(id), 4);
    }

    // A star or colour set after an edit stays through its undo and redo: the step puts
    // back only the fields it changed.
    void marksSetSinceStay_data()
    {
        QTest::addColumn<bool>("multi");
        QTest::addColumn<bool>("star");
        QTest::newRow("edit, star") << false << true;
        QTest::newRow("edit, colour") << false << false;
        QTest::newRow("multi-record edit, star") << true << true;
        QTest::newRow("multi-record edit, colour") << true << false;
    }

    void marksSetSinceStay()
    {
        QFETCH(bool, multi);
        QFETCH(bool, star);
        SmallLedger l(4);
        const RecordId marked = l.document.idAt(1);
        const RecordId other = l.document.idAt(2);
        // Copies the record as it stands now and alters two fields. The copy is made before the
        // mark is set, so writing it back whole on redo would wipe the star or colour.
        const auto edited = [&](RecordId id) {
            Record r = l.document.records().at(l.document.indexOf(id));
            r.amount = 500;
            r.note1 = QStringLiteral("changed");
            return r;
        };
        if (multi)
            l.undo.push(new MassChangeCommand(l.document, l.view, QStringLiteral("多筆編輯"),
                                              {{}, {}, {{marked, edited(marked)}, {other, edited(other)}}, {}}));
        else
            l.undo.push(new ChangeRecordCommand(l.document, l.view, marked, edited(marked)));
        if (star)
            l.document.setDone({l.document.indexOf(marked)}, true);
        else
            l.document.setColor({l.document.indexOf(marked)}, 3);

        // The kind of mark not set must still have its starting value: with the star on, the
        // colour stays 0; with colour 3, the star stays off.
        const auto check = [&](double amount, const QString& note1) {
            const Record& r = l.document.records().at(l.document.indexOf(marked));
            QCOMPARE(r.amount, amount);
            QCOMPARE(r.note1, note1);
            QCOMPARE(r.done.isOn(), star);
            QCOMPARE(r.color, star ? 0 : 3);
        };
        l.undo.undo();
        check(1, QStringLiteral("r1"));
        if (multi)
            QCOMPARE(l.document.records().at(l.document.indexOf(other)).amount, 2.0);
        l.undo.redo();
        check(500, QStringLiteral("changed"));
        l.undo.undo();
        check(1, QStringLiteral("r1"));
        QVERIFY(l.view.refusals.isEmpty());
    }

    // A record locked after a step holds the step back either way: nothing changes, the
    // view is told which record, and the step stays next. Unlocked, the same step goes.
    void recordsLockedSinceHoldTheStepBack_data()
    {
        // The kind picks the step and undoing says which direction is held back. The named note
        // depends on the direction: a held undo of the multi-record edit finds "m1" in the ledger,
        // a held redo finds "r1", as the edit has been undone by then.
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("undoing");
        QTest::addColumn<QString>("named");  // the first locked record in the ledger
        QTest::addColumn<int>("count");
        QTest::newRow("edit, undo") << 0 << true << "edited" << 1;
        QTest::newRow("multi-record edit, undo") << 1 << true << "m1" << 2;
        QTest::newRow("multi-record edit, redo") << 1 << false << "r1" << 2;
        QTest::newRow("add, undo") << 2 << true << "r100" << 1;
        QTest::newRow("installments, undo") << 3 << true << "r201" << 1;
        QTest::newRow("delete, redo") << 4 << false << "r1" << 1;
        QTest::newRow("delete by date, redo") << 5 << false << "r2" << 1;
        QTest::newRow("move, undo") << 6 << true << "r2" << 1;
    }

    void recordsLockedSinceHoldTheStepBack()
    {
        QFETCH(int, kind);
        QFETCH(bool, undoing);
        QFETCH(QString, named);
        QFETCH(int, count);
        SmallLedger l(4);
        const auto changed = [&](int index, const QString& note1) {
            Record r = l.document.records().at(index);
            r.note1 = note1;
            r.amount = 77;
            return r;
        };
        // Taken before the step, as done is taken after it. Rows that hold back an undo end at
        // start and those that hold back a redo end at done, each then going back to the other.
        const QList<Fingerprint> start = fingerprints(l.document.records());
        QList<RecordId> toLock;  // the records locked after the step
        switch (kind) {
        case 0:
            l.undo.push(
                new ChangeRecordCommand(l.document, l.view, l.document.idAt(1), changed(1, QStringLiteral("edited"))));
            toLock = {l.document.idAt(1)};
            break;
        case 1:
            l.undo.push(new MassChangeCommand(l.document, l.view, QStringLiteral("多筆編輯"),
                                              {{},
                                               {},
                                               {{l.document.idAt(1), changed(1, QStringLiteral("m1"))},
                                                {l.document.idAt(2), changed(2, QStringLiteral("m2"))}},
                                               {}}));
            // Listed in reverse on purpose of the check: the refusal must name "m1", the first in
            // ledger order, whichever was locked first.
            toLock = {l.document.idAt(2), l.document.idAt(1)};
            break;
        case 2:
            l.undo.push(new AddRecordCommand(l.document, l.view, SmallLedger::record(100)));
            toLock = {l.document.idAt(4)};
            break;
        case 3:
            l.undo.push(new MassChangeCommand(
                l.document, l.view, QStringLiteral("分期"),
                {{SmallLedger::record(200), SmallLedger::record(201), SmallLedger::record(202)}, {}, {}, {}}));
            // The four records at 0 to 3 come first, so the installments lie at 4, 5 and 6, and 5
            // is r201. One locked record of the three must hold back the whole step.
            toLock = {l.document.idAt(5)};
            break;
        case 4:
            // The id has to be read before the delete, since position 1 belongs to r2 afterwards.
            // The lock is set once the undo has brought the record back.
            toLock = {l.document.idAt(1)};
            l.undo.push(new DeleteRecordCommand(l.document, l.view, l.document.idAt(1)));
            break;
        case 5:
            toLock = {l.document.idAt(2)};
            l.undo.push(new MassChangeCommand(l.document, l.view, QStringLiteral("依日期刪除"),
                                              {{}, {l.document.idAt(0), l.document.idAt(2)}, {}, {}}));
            break;
        default:
            l.undo.push(new MoveRecordCommand(l.document, l.view, QStringLiteral("下移"), l.document.idAt(0),
                                              l.document.idAt(2)));
            toLock = {l.document.idAt(0)};  // r2, moved to the first place
            break;
        }
        const QList<Fingerprint> done = fingerprints(l.document.records());
        // A redo can be held back only if the step has been undone first, which also returns
        // deleted records so that they can be locked.
        if (!undoing)
            l.undo.undo();
        const auto lock = [&](bool on) {
            QList<int> indices;
            // Positions are looked up from the ids at each call, because unlocking may come when
            // the records stand differently from when the step was made.
            for (const RecordId id : toLock)
                indices.append(l.document.indexOf(id));
            l.document.setLock(indices, on);
        };
        lock(true);
        // Read after locking, because the lock is part of what the attempts must leave unchanged.
        const QByteArray held = fileBytes(l.document);
        const int index = l.undo.index();
        const QString name = undoing ? l.undo.undoText() : l.undo.redoText();
        const auto go = [&] { undoing ? l.undo.undo() : l.undo.redo(); };

        // The second attempt shows that the step is still next in line: it is refused again with
        // the same name and count, adding one more refusal.
        for (int attempt = 1; attempt <= 2; ++attempt) {
            go();
            QCOMPARE(fileBytes(l.document), held);
            QCOMPARE(l.undo.index(), index);
            QCOMPARE(l.view.refusals.size(), attempt);
            const NoView::Refusal& refusal = l.view.refusals.last();
            QCOMPARE(refusal.way, undoing ? RecordEditView::Way::Undo : RecordEditView::Way::Redo);
            QCOMPARE(refusal.step, name);
            QCOMPARE(refusal.note1, named);
            QCOMPARE(refusal.count, count);
        }

        lock(false);
        go();
        // With one step on the stack, an undo takes the index from 1 to 0 and a redo from 0 to 1.
        QCOMPARE(l.undo.index(), index + (undoing ? -1 : 1));
        QCOMPARE(fingerprints(l.document.records()), undoing ? start : done);
        // And back the other way, as any step.
        undoing ? l.undo.redo() : l.undo.undo();
        QCOMPARE(fingerprints(l.document.records()), undoing ? done : start);
        // Still the two from the attempts above: once unlocked, the step runs both ways without
        // another refusal.
        QCOMPARE(l.view.refusals.size(), 2);
        QVERIFY(l.document.index() == RecordIndex::build(l.document.records()));
    }

    // A held-back step does not stand in the way of new ones.
    void aNewStepAfterARefusal()
    {
        SmallLedger l(3);
        Record changed = l.document.records().at(0);
        changed.amount = 50;
        l.undo.push(new ChangeRecordCommand(l.document, l.view, l.document.idAt(0), changed));
        l.document.setLock({0}, true);
        l.undo.undo();
        QCOMPARE(l.view.refusals.size(), 1);
        l.undo.push(new AddRecordCommand(l.document, l.view, SmallLedger::record(9)));
        // The refused undo left the index at 1, so the push adds after the edit. Had the index
        // dropped to 0, the push would have discarded the edit and the count would be 1.
        QCOMPARE(l.undo.count(), 2);
        l.undo.undo();  // the add goes
        QCOMPARE(l.document.records().size(), 3);
        l.undo.undo();  // the edit is still held back
        QCOMPARE(l.document.records().at(0).amount, 50.0);
        // The add has been undone and the edit has not, so the index stays at 1 with the add above
        // it.
        QCOMPARE(l.undo.index(), 1);
        QCOMPARE(l.view.refusals.size(), 2);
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
        // history.at(current) is the state the document should be in, with current running
        // alongside the stack's index. Entry 0 is the ledger before any step.
        QList<State> history{stateOf(l.document)};
        qsizetype current = 0;
        int serial = 1000;
        // Mirrors what a push does to the stack: states beyond current are dropped before the new
        // one goes in. With five states and current at 2, entries 0 to 2 stay and the new state
        // becomes entry 3.
        const auto did = [&](const State& state) {
            history.resize(current + 1);
            history.append(state);
            ++current;
        };
        // A few positions of the records, ascending.
        const auto somePositions = [&random](int size) {
            QList<int> positions;
            for (int i = 0; i < size; ++i) {
                if (random.bounded(3) == 0)
                    positions.append(i);
            }
            return positions;
        };

        for (int step = 0; step < 600; ++step) {
            // A working copy. It enters the history through did(), so a case that leaves with
            // continue has no effect on the reference.
            State full = history.at(current);
            QList<Record>& state = full.records;
            const int size = int(state.size());
            const int index = size > 0 ? int(random.bounded(size)) : -1;
            const QString what = QStringLiteral("step %1").arg(step);
            // Nine equally likely numbers: seven make a new step, 4 undoes, and 5 reaches the
            // default and redoes.
            switch (random.bounded(9)) {
            case 0: {
                const Record added = SmallLedger::record(serial++);
                l.undo.push(new AddRecordCommand(l.document, l.view, added));
                state.append(added);
                did(full);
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
                did(full);
                break;
            }
            case 2:
                if (index < 0)
                    continue;
                l.undo.push(new DeleteRecordCommand(l.document, l.view, l.document.idAt(index)));
                state.removeAt(index);
                did(full);
                break;
            case 3: {
                // A move trades two records of one day.
                if (size < 2)
                    continue;
                // Adds 1 to size - 1 and wraps round, so the result differs from index. With size
                // 4 and index 3 the outcomes are 0, 1 and 2.
                const int other = (index + 1 + int(random.bounded(size - 1))) % size;
                if (state.at(index).day() != state.at(other).day())
                    continue;
                l.undo.push(new MoveRecordCommand(l.document, l.view, QStringLiteral("上移"), l.document.idAt(index),
                                                  l.document.idAt(other)));
                swapWithinDay(state, index, other);
                did(full);
                break;
            }
            case 6: {
                // Installments: a few records at once.
                MassChangeCommand::Change change;
                for (int k = 0, n = 1 + int(random.bounded(3)); k < n; ++k)
                    change.added.append(SmallLedger::record(serial++));
                state.append(change.added);
                l.undo.push(new MassChangeCommand(l.document, l.view, QStringLiteral("分期"), change));
                did(full);
                break;
            }
            case 7: {
                // A delete by date: records out, an initial amount changed or taken away.
                MassChangeCommand::Change change;
                const QList<int> positions = somePositions(size);
                // Goes from the highest position down, so that removing one does not shift those
                // still to come. The ids come from the document, which is unchanged until the push
                // and therefore still in the order the positions were drawn for.
                for (auto it = positions.crbegin(); it != positions.crend(); ++it) {
                    change.removed.append(l.document.idAt(*it));
                    state.removeAt(*it);
                }
                const int row = int(random.bounded(2));
                const std::optional<double> amount = random.bounded(4) == 0 ? std::nullopt
                                                                            : std::optional<double>(serial++);
                change.amounts.append({row, amount});
                full.amounts[row] = amount;
                l.undo.push(new MassChangeCommand(l.document, l.view, QStringLiteral("依日期刪除"), change));
                did(full);
                break;
            }
            case 8: {
                // A multi-record edit.
                MassChangeCommand::Change change;
                // The choice may be empty. The command is pushed all the same and counts as a
                // step, as it does in the reference.
                for (const int i : somePositions(size)) {
                    Record changed = state.at(i);
                    changed.amount = serial++;
                    change.changed.append({l.document.idAt(i), changed});
                    state[i] = changed;
                }
                l.undo.push(new MassChangeCommand(l.document, l.view, QStringLiteral("多筆編輯"), change));
                did(full);
                break;
            }
            case 4:
                if (!l.undo.canUndo())
                    continue;
                // The history keeps the later states, so that a redo can be checked against them.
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
            const State now = stateOf(l.document);
            QVERIFY2(fingerprints(now.records) == fingerprints(history.at(current).records), qPrintable(what));
            QVERIFY2(now.amounts == history.at(current).amounts, qPrintable(what));
            // The keys the lists are built from follow every step.
            QVERIFY2(l.document.index() == RecordIndex::build(l.document.records()), qPrintable(what));
        }
    }
};

// Runs the tests with a QCoreApplication and no GUI. The moc output is included below because the
// Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestRecordCommands)
#include "tst_record_commands.moc"
