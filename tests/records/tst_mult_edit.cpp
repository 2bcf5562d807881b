/*
 * Checks how planMultEdit turns records, selected indexes and a set of optional fields into a
 * plan. The plan pairs the index of each changed record with its new version and counts those left
 * out, as locked or as paying into their own account. The list passed in stays untouched, so the
 * tests compare the plan's versions against it.
 */
#include "records/mult_edit.h"
#include "support/ledger_builder.h"

#include <QTest>

namespace {

// Each record gets its own amount (81, 82, 83), invoice number and color, so a mixed-up index
// shows. Only index 1 is marked done, and all three are paid from A-現金.
QList<Record> threeLunches()
{
    QList<Record> records;
    for (int d = 1; d <= 3; ++d) {
        Record r = makeRecord(noon(2026, 12, d), QStringLiteral("E-餐飲"), QStringLiteral("A-現金"), 80 + d,
                              QStringLiteral("午餐"), QStringLiteral("公司"));
        r.payNum = QStringLiteral("AB0000000%1").arg(d);
        r.done = Flag::boolean(d == 2);
        r.color = d;
        r.photo = QByteArray("photo");
        records.append(r);
    }
    return records;
}

}  // namespace

class TestMultEdit final : public QObject {
    Q_OBJECT

private slots:
    void onlyTheTickedFieldsChange()
    {
        const QList<Record> records = threeLunches();
        MultEditFields fields;
        fields.amount = 120;
        const MultEditPlan plan = planMultEdit(records, {2, 0}, fields);
        QCOMPARE(plan.changed.size(), 2);
        QCOMPARE(plan.changed.at(0).first, 2);  // in the selection's order
        for (const auto& [index, after] : plan.changed) {
            const Record& before = records.at(index);
            QCOMPARE(after.amount, 120.0);
            QCOMPARE(after.date(), before.date());
            QCOMPARE(after.account1, before.account1);
            QCOMPARE(after.note1, before.note1);
            QCOMPARE(after.note2, before.note2);
            QCOMPARE(after.payNum, before.payNum);
            QCOMPARE(after.done, before.done);
            QCOMPARE(after.color, before.color);
            QCOMPARE(after.photo, before.photo);
        }
    }

    void everyFieldAndAnEmptyInvoiceNumber()
    {
        MultEditFields fields;
        fields.date = noon(2026, 11, 30);
        fields.account1 = QStringLiteral("E-交通");
        fields.account2 = QStringLiteral("L-信用卡");
        fields.note1 = QStringLiteral("計程車");
        fields.note2 = QStringLiteral("回家\n很晚");
        // A set field holding an empty string, unlike an unset field, which keeps the old value.
        fields.payNum = QString();
        const Record after = planMultEdit(threeLunches(), {1}, fields).changed.at(0).second;
        QCOMPARE(after.date(), noon(2026, 11, 30));
        QCOMPARE(after.day(), 20261130);
        QCOMPARE(after.account1, QStringLiteral("E-交通"));
        QCOMPARE(after.account2, QStringLiteral("L-信用卡"));
        QCOMPARE(after.note1, QStringLiteral("計程車"));
        QCOMPARE(after.note2, QStringLiteral("回家\n很晚"));
        QVERIFY(!after.payNum);  // an empty field takes the invoice number away
        // Index 1 is the record marked done, and none of the fields set above may clear that mark.
        QVERIFY(after.done.isOn());
    }

    void lockedAndSelfPayingRecordsAreLeftAlone()
    {
        QList<Record> records = threeLunches();
        records[0].lock = Flag::boolean(true);
        records[2].account2 = QStringLiteral("A-銀行");
        MultEditFields fields;
        fields.account1 = QStringLiteral("A-現金");  // cash paid into cash for the second
        // Index 0 is locked. Index 1 would have A-現金 on both sides, since that is already its
        // second account. Index 2 passes because its second account was changed to A-銀行 above.
        const MultEditPlan plan = planMultEdit(records, {0, 1, 2}, fields);
        QCOMPARE(plan.locked, 1);
        QCOMPARE(plan.sameAccounts, 1);
        QCOMPARE(plan.changed.size(), 1);
        QCOMPARE(plan.changed.at(0).first, 2);
        QCOMPARE(plan.changed.at(0).second.account1, QStringLiteral("A-現金"));
        // Both accounts ticked: the record's old accounts do not count.
        fields.account2 = QStringLiteral("A-銀行");
        // Index 1 now becomes A-現金 with A-銀行, two different accounts, so it joins index 2.
        QCOMPARE(planMultEdit(records, {1, 2}, fields).changed.size(), 2);
    }
};

QTEST_GUILESS_MAIN(TestMultEdit)
#include "tst_mult_edit.moc"
