/*
 * Checks that differingFields names the one field an edit touched and that copyFields carries that
 * field over and leaves the rest. Each table row pairs an edit, held as a function, with its
 * RecordField. The test applies the edit to a copy of base(), compares both ways, then copies the
 * field onto a third record that has changes of its own.
 */
#include "ledger/record_fields.h"
#include "support/ledger_builder.h"

#include <QTest>

#include <cmath>
#include <functional>

Q_DECLARE_METATYPE(RecordFields)

namespace {

Record base()
{
    Record r = makeRecord(noon(2026, 12, 1), QStringLiteral("E-餐飲"), QStringLiteral("A-現金"), 120,
                          QStringLiteral("午餐"), QStringLiteral("備註"));
    // The edits that clear something need a value here to clear: the invoice, the remark and the
    // extra key. Without it they would change nothing and their rows would fail.
    r.payNum = QStringLiteral("AB12345678");
    r.color = 2;
    r.photo = QByteArray("jpeg");
    r.lock = Flag::boolean(false);
    r.extra.insert(QStringLiteral("Custom"), 1);
    return r;
}

using Edit = std::function<void(Record&)>;

}  // namespace

class TestRecordFields final : public QObject {
    Q_OBJECT

private slots:
    // Each change is seen as its own field, and copying that field alone makes the record
    // equal to the changed one while the other fields stay.
    void oneFieldAtATime_data()
    {
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<RecordFields>("fields");
        const auto row = [](const char* name, Edit edit, RecordField field) {
            QTest::newRow(name) << edit << RecordFields(field);
        };
        row(
            "date", [](Record& r) { r.setDate(noon(2026, 12, 2)); }, RecordField::Date);
        row(
            "time of day", [](Record& r) { r.setDate(r.date().addSecs(60)); }, RecordField::Date);
        row(
            "account 1", [](Record& r) { r.account1 = QStringLiteral("E-交通"); }, RecordField::Account1);
        row(
            "account 2", [](Record& r) { r.account2 = QStringLiteral("A-銀行"); }, RecordField::Account2);
        row(
            "amount", [](Record& r) { r.amount = 121; }, RecordField::Amount);
        // Only meaningful from a start of -0.0, which the test sets for this row. 0 == -0.0 holds
        // for doubles, so the difference must be found by the sign.
        row(
            "minus zero", [](Record& r) { r.amount = 0; }, RecordField::Amount);
        row(
            "item", [](Record& r) { r.note1 = QStringLiteral("晚餐"); }, RecordField::Note1);
        row(
            "remark", [](Record& r) { r.note2.clear(); }, RecordField::Note2);
        row(
            "invoice", [](Record& r) { r.payNum.reset(); }, RecordField::PayNum);
        row(
            "colour", [](Record& r) { r.color = 0; }, RecordField::Color);
        row(
            "photo", [](Record& r) { r.photo = QByteArray("png"); }, RecordField::Photo);
        row(
            "lock on", [](Record& r) { r.lock = Flag::boolean(true); }, RecordField::Lock);
        // The value stays false and only its stored form goes from boolean to integer, which must
        // count as a change of Lock.
        row(
            "lock stored otherwise", [](Record& r) { r.lock = Flag::integer(false); }, RecordField::Lock);
        row(
            "star", [](Record& r) { r.done = Flag::boolean(true); }, RecordField::Done);
        row(
            "unknown keys", [](Record& r) { r.extra.clear(); }, RecordField::Extra);
    }

    void oneFieldAtATime()
    {
        QFETCH(Edit, edit);
        QFETCH(RecordFields, fields);
        Record start = base();
        // Chosen by the row's name, so both must be renamed together. Otherwise the edit would go
        // from 120 to 0, and the row would still pass without testing the sign.
        if (QByteArray(QTest::currentDataTag()) == "minus zero")
            start.amount = -0.0;
        Record changed = start;
        edit(changed);
        QCOMPARE(differingFields(start, changed), fields);
        QCOMPARE(differingFields(changed, start), fields);
        QCOMPARE(differingFields(start, start), RecordFields());

        // Copying the field brings the change over and nothing else.
        Record marked = start;
        // Two changes that the copy must leave alone unless it copies that very field. For the
        // "colour" row, 5 is overwritten by 0 and only Done still differs, which is marks &
        // ~fields.
        marked.done = Flag::boolean(true);
        marked.color = 5;
        const RecordFields marks = RecordFields(RecordField::Done) | RecordField::Color;
        copyFields(marked, changed, fields);
        QCOMPARE(differingFields(marked, changed), marks & ~fields);
        QCOMPARE(marked.day(), changed.day());
        QCOMPARE(marked.time(), changed.time());
        // Comparing the amounts themselves would take 0.0 and -0.0 as equal.
        QCOMPARE(std::signbit(marked.amount), std::signbit(changed.amount));
    }
};

QTEST_GUILESS_MAIN(TestRecordFields)
#include "tst_record_fields.moc"
