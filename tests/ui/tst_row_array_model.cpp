// A table model's own rows and what its views are told when they change: a reset for a
// rebuild; for a small change the rows inserted, removed or changed, and nothing at all for
// a change that changes nothing. Every case runs under QAbstractItemModelTester, which fails
// on any signal that does not match the rows.
#include "online/PayNumResultModel.h"

#include <QAbstractItemModelTester>
#include <QTest>

#include <climits>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

using Model = PayNumResultModel;
using Change = std::function<void(Model&)>;

// One row per letter, the letter as its invoice number.
QList<Lottery::ResultRow> rows(const QString& letters)
{
    // The other two fields stay empty, an invalid date and no value, since shown() reads back the
    // letter alone. An empty string gives no rows.
    QList<Lottery::ResultRow> list;
    for (const QChar letter : letters)
        list.append({QDateTime(), QString(letter), std::nullopt});
    return list;
}

// The rows as a view reads them.
QString shown(const Model& model)
{
    // Goes through rowCount(), index() and data() rather than rows(), so that the comparison
    // covers what a view would get.
    QString letters;
    for (int row = 0; row < model.rowCount(); ++row)
        letters += model.index(row, Model::PayNum).data().toString();
    return letters;
}

// The rows whose letter is in `letters` become capitals.
Change capitals(int first, int count, const QString& letters)
{
    // The arguments are captured by value: the change runs in changes(), long after the call that
    // built it has returned.
    return [=](Model& model) {
        model.updateRows(first, count, [&](Lottery::ResultRow& row) {
            // The result tells updateRows whether this row was changed, and the expected signals
            // depend on it. The match is case-sensitive.
            if (!letters.contains(row.payNum))
                return false;
            row.payNum = row.payNum.toUpper();
            return true;
        });
    };
}

// What the model told its views while `change` ran, a line per signal.
QStringList told(Model& model, const Change& change)
{
    QStringList lines;
    // Receiver of the connections below. It is declared after `lines` and so destroyed before it,
    // which cuts the connections while the list they write to still exists.
    QObject context;
    QObject::connect(&model, &QAbstractItemModel::modelReset, &context, [&] { lines << u"reset"_s; });
    QObject::connect(&model, &QAbstractItemModel::rowsInserted, &context, [&](const QModelIndex&, int first, int last) {
        // Both ends are inclusive: two rows inserted at the start read 0-1, a single row at 1
        // reads 1-1.
        lines << u"inserted %1-%2"_s.arg(first).arg(last);
    });
    QObject::connect(&model, &QAbstractItemModel::rowsRemoved, &context, [&](const QModelIndex&, int first, int last) {
        lines << u"removed %1-%2"_s.arg(first).arg(last);
    });
    QObject::connect(&model, &QAbstractItemModel::dataChanged, &context,
                     [&](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
                         // A changed row is changed in every column.
                         const bool wholeRows = topLeft.column() == 0 && bottomRight.column() == Model::ColumnCount - 1;
                         // No expected list holds the "(some columns)" ending, so a signal that
                         // covers only part of a row fails its case.
                         lines << u"changed %1-%2%3"_s.arg(topLeft.row())
                                      .arg(bottomRight.row())
                                      .arg(wholeRows ? QString() : u" (some columns)"_s);
                     });
    change(model);
    return lines;
}

}  // namespace

// Lets a Change be a column of test data. The macro specialises a Qt template, so it stands
// outside the unnamed namespace.
Q_DECLARE_METATYPE(Change)

class TestRowArrayModel final : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before changes(), then runs changes() once for each row added here.
    void changes_data()
    {
        // Names and types match the QFETCH lines of changes(), and the cells of every row below
        // follow this column order.
        QTest::addColumn<QString>("before");
        QTest::addColumn<Change>("change");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QStringList>("announced");

        // The lambda is wrapped in Change because a cell must have exactly the type of its column.
        const auto set = [](const QString& letters) { return Change([=](Model& m) { m.setRows(rows(letters)); }); };
        const auto insert = [](int first, const QString& letters) {
            return Change([=](Model& m) { m.insertRowsAt(first, rows(letters)); });
        };
        const auto remove = [](int first, int count) {
            return Change([=](Model& m) { m.removeRowsAt(first, count); });
        };
        const auto replace = [](int first, const QString& letters) {
            return Change([=](Model& m) { m.replaceRows(first, rows(letters)); });
        };
        const Change reverse = [](Model& m) {
            m.rebuildRows([](QList<Lottery::ResultRow>& list) { std::reverse(list.begin(), list.end()); });
        };
        const QStringList none;

        QTest::newRow("new rows") << u"ab"_s << set(u"xyz"_s) << u"xyz"_s << QStringList{u"reset"_s};
        // Emptying the model through setRows is still a reset, not a removal of rows 0-1.
        QTest::newRow("no rows") << u"ab"_s << set(QString()) << QString() << QStringList{u"reset"_s};
        QTest::newRow("rebuilt in place") << u"abc"_s << reverse << u"cba"_s << QStringList{u"reset"_s};

        QTest::newRow("insert first") << u"ab"_s << insert(0, u"xy"_s) << u"xyab"_s << QStringList{u"inserted 0-1"_s};
        QTest::newRow("insert between") << u"ab"_s << insert(1, u"x"_s) << u"axb"_s << QStringList{u"inserted 1-1"_s};
        // Position 2 equals the row count, the last one an insertion may take; 3, below, is
        // refused.
        QTest::newRow("insert last") << u"ab"_s << insert(2, u"xy"_s) << u"abxy"_s << QStringList{u"inserted 2-3"_s};
        QTest::newRow("insert into none") << QString() << insert(0, u"x"_s) << u"x"_s << QStringList{u"inserted 0-0"_s};
        QTest::newRow("insert nothing") << u"ab"_s << insert(1, QString()) << u"ab"_s << none;
        QTest::newRow("insert past the end") << u"ab"_s << insert(3, u"x"_s) << u"ab"_s << none;
        QTest::newRow("insert before the start") << u"ab"_s << insert(-1, u"x"_s) << u"ab"_s << none;

        QTest::newRow("remove first") << u"abcd"_s << remove(0, 1) << u"bcd"_s << QStringList{u"removed 0-0"_s};
        QTest::newRow("remove a run") << u"abcd"_s << remove(1, 2) << u"ad"_s << QStringList{u"removed 1-2"_s};
        QTest::newRow("remove last") << u"abcd"_s << remove(3, 1) << u"abc"_s << QStringList{u"removed 3-3"_s};
        QTest::newRow("remove all") << u"abcd"_s << remove(0, 4) << QString() << QStringList{u"removed 0-3"_s};
        QTest::newRow("remove none") << u"abcd"_s << remove(1, 0) << u"abcd"_s << none;
        // Rows 3 and 4 are asked for and only 3 exists: the whole removal is refused, not cut
        // short as an update is.
        QTest::newRow("remove past the end") << u"abcd"_s << remove(3, 2) << u"abcd"_s << none;
        // 1 + INT_MAX does not fit an int, so the range cannot be judged by that sum; the count
        // has to be held against the 3 rows left.
        QTest::newRow("remove the most rows there can be") << u"abcd"_s << remove(1, INT_MAX) << u"abcd"_s << none;
        QTest::newRow("remove before the start") << u"abcd"_s << remove(-1, 2) << u"abcd"_s << none;

        QTest::newRow("replace one") << u"abcd"_s << replace(2, u"x"_s) << u"abxd"_s << QStringList{u"changed 2-2"_s};
        QTest::newRow("replace a run") << u"abcd"_s << replace(1, u"xyz"_s) << u"axyz"_s
                                       << QStringList{u"changed 1-3"_s};
        QTest::newRow("replace past the end") << u"abcd"_s << replace(3, u"xy"_s) << u"abcd"_s << none;
        QTest::newRow("replace nothing") << u"abcd"_s << replace(1, QString()) << u"abcd"_s << none;

        // Rows changed here and there: one signal from the first to the last of them.
        QTest::newRow("update apart") << u"abcde"_s << capitals(0, 5, u"bd"_s) << u"aBcDe"_s
                                      << QStringList{u"changed 1-3"_s};
        QTest::newRow("update none changed") << u"abcde"_s << capitals(0, 5, u"xy"_s) << u"abcde"_s << none;
        // The range is rows 2-4, so b in row 1 stays small. The signal names the changed row 3,
        // not the range.
        QTest::newRow("update inside its range")
            << u"abcde"_s << capitals(2, 3, u"bd"_s) << u"abcDe"_s << QStringList{u"changed 3-3"_s};
        // Rows 3-12 are cut to 3-4: e changes, while a lies outside.
        QTest::newRow("update running past the end")
            << u"abcde"_s << capitals(3, 10, u"ae"_s) << u"abcdE"_s << QStringList{u"changed 4-4"_s};
        QTest::newRow("update the most rows there can be")
            << u"abcde"_s << capitals(1, INT_MAX, u"ae"_s) << u"abcdE"_s << QStringList{u"changed 4-4"_s};
        // The range covers -2 to 0, so only row 0 is left of it. Counting three rows from 0
        // instead would also turn c into a capital.
        QTest::newRow("update from before the start")
            << u"abcde"_s << capitals(-2, 3, u"ac"_s) << u"Abcde"_s << QStringList{u"changed 0-0"_s};
        QTest::newRow("update no rows") << u"abcde"_s << capitals(1, 0, u"b"_s) << u"abcde"_s << none;
    }

    void changes()
    {
        QFETCH(QString, before);
        QFETCH(Change, change);
        QFETCH(QString, after);
        QFETCH(QStringList, announced);
        Model model;
        // Filled before told() connects, so this reset is not among the recorded signals.
        model.setRows(rows(before));
        // Watches the model until the function ends and reports a mismatch as a failure of the
        // current case.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // This call also runs the change, so it comes before the checks of the rows.
        QCOMPARE(told(model, change), announced);
        QCOMPARE(shown(model), after);
        QCOMPARE(model.rows().size(), after.size());
    }
};

// No windows are needed, so the test runs without a display.
QTEST_GUILESS_MAIN(TestRowArrayModel)
#include "tst_row_array_model.moc"
