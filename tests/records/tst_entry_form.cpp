/*
 * Checks the calculations behind entering and handling records, without a window. A filled form
 * goes in and a record comes out, either a new one or one that takes over a few things from the
 * record it replaces. The other tests work on finished records or plain values: totals of a
 * selection as seen from one account, the kind of a pair of accounts, the display size of a
 * picture, and the exchange of two neighbours. The slots share no state, so they can run in any
 * order.
 */
#include "records/entry_form.h"
#include "support/ledger_builder.h"

#include <QTest>

class TestEntryForm final : public QObject {
    Q_OBJECT

private slots:
    void newRecordHasTheFormsKeysOnly()
    {
        // The values are matched to the fields by position, so a field put in between would shift
        // the ones after it.
        EntryForm form{noon(2026, 12, 1),
                       QStringLiteral("E-餐飲"),
                       QStringLiteral("A-現金"),
                       QStringLiteral("1,250.5"),
                       QStringLiteral("午餐"),
                       QStringLiteral("和同事"),
                       QString(),
                       std::nullopt};
        const Record record = newRecordFromForm(form);
        // The grouping comma is dropped before the text is read as a number.
        QCOMPARE(record.amount, 1250.5);
        // Absent and off are two different states of a flag. A new record carries `done` as off,
        // but has no `lock` at all.
        QVERIFY(!record.done.isOn() && record.done.isPresent());
        QCOMPARE(record.color, 0);
        // The empty text of the form becomes an absent value, not an empty invoice number.
        QVERIFY(!record.payNum);
        QVERIFY(!record.photo);
        QVERIFY(!record.lock.isPresent());
        form.payNum = QStringLiteral("AB12345678");
        form.amountText = QStringLiteral("not a number");
        const Record second = newRecordFromForm(form);
        QCOMPARE(*second.payNum, QStringLiteral("AB12345678"));
        // Text that is no number gives 0 and no error, so a caller that wants to refuse such input
        // has to check it beforehand.
        QCOMPARE(second.amount, 0.0);
    }

    void changedRecordKeepsStarAndColourOnly()
    {
        Record old = makeRecord(noon(2026, 12, 1), QStringLiteral("E-餐飲"), QStringLiteral("A-現金"), 10);
        // The old record gets a value in each place that could be carried over, so whatever
        // survives the change can be told from a default.
        old.done = Flag::boolean(true);
        old.color = 4;
        old.lock = Flag::boolean(true);
        old.photo = QByteArray("jpeg");
        old.extra.insert(QStringLiteral("Custom"), 1);
        const EntryForm form{noon(2026, 12, 2),
                             QStringLiteral("E-交通"),
                             QStringLiteral("A-現金"),
                             QStringLiteral("20"),
                             QString(),
                             QString(),
                             QString(),
                             std::nullopt};
        const Record changed = changedRecordFromForm(form, old);
        QVERIFY(changed.done.isOn());
        QCOMPARE(changed.color, 4);
        QVERIFY(!changed.lock.isPresent());
        QVERIFY(!changed.photo);  // the form showed no photo
        QVERIFY(changed.extra.isEmpty());
        // day() gives the date as the number yyyymmdd. It is the form's 2 December, not the old
        // record's 1 December.
        QCOMPARE(changed.day(), 20261202);
    }

    void selectionSummary()
    {
        const QList<Record> records = {
            makeRecord(noon(2026, 12, 1), QStringLiteral("E-餐飲"), QStringLiteral("A-現金"), 100),
            makeRecord(noon(2026, 12, 2), QStringLiteral("I-薪資"), QStringLiteral("A-現金"), 500),
            makeRecord(noon(2026, 12, 3), QStringLiteral("A-現金"), QStringLiteral("A-銀行"), 50),
        };
        // Seen from the cash account, the first record spends 100, the second brings in 500 and
        // the third moves 50 in from the bank. The balance is 500 - 100 = 400, so transfers stay
        // out of it.
        const SelectionSummary cash = summarizeSelection(records, {0, 1, 2}, QStringLiteral("A-現金"), AmountFormat());
        QCOMPARE(cash.text, QStringLiteral("已選擇 3 筆記錄，收入 500，支出 100，結餘 400，轉入 50，轉出 0"));
        QCOMPARE(cash.indices, (QList<int>{0, 1, 2}));
        QCOMPARE(cash.lockedCount, 0.0);
        // Works on a copy, so `records` stays unlocked.
        QList<Record> locked = records;
        locked[1].lock = Flag::integer(true);
        // Both records count as selected, but the total takes in just the 100 that belongs to this
        // account. For an expense account the text has a single total instead of the five figures.
        QCOMPARE(summarizeSelection(locked, {0, 1}, QStringLiteral("E-餐飲"), AmountFormat()).text,
                 QStringLiteral("已選擇 2 筆記錄，支出總計 100"));
        // The lock set as an integer flag counts as well.
        QCOMPARE(summarizeSelection(locked, {0, 1}, QStringLiteral("I-薪資"), AmountFormat()).lockedCount, 1.0);
    }

    void recordKinds_data()
    {
        QTest::addColumn<QString>("account1");
        QTest::addColumn<QString>("account2");
        QTest::addColumn<QString>("kind");
        // The literals become QString when they are streamed in, which matches the column type.
        QTest::newRow("expense from cash") << "E-餐飲"
                                           << "A-現金"
                                           << "支出";
        QTest::newRow("expense on a card") << "E-餐飲"
                                           << "L-信用卡"
                                           << "支出";
        // The income account stands first and the asset that receives the money second. The
        // reverse order, further down, has no kind.
        QTest::newRow("income") << "I-薪資"
                                << "A-銀行"
                                << "收入";
        QTest::newRow("between assets") << "A-銀行"
                                        << "A-現金"
                                        << "轉帳";
        QTest::newRow("between liabilities") << "L-房貸"
                                             << "L-信用卡"
                                             << "轉帳";
        // The money arrives in the first account and comes from the second: an asset fed by a
        // liability is a loan, and the same pair the other way round is a repayment.
        QTest::newRow("borrowed into an asset") << "A-現金"
                                                << "L-信用卡"
                                                << "借款";
        QTest::newRow("paid back") << "L-信用卡"
                                   << "A-銀行"
                                   << "還款";
        // Two assets would be a transfer, so equality has to be tested before the types.
        QTest::newRow("the same account") << "A-現金"
                                          << "A-現金"
                                          << "";
        QTest::newRow("no second account") << "E-餐飲"
                                           << ""
                                           << "";
        QTest::newRow("income as the second") << "A-現金"
                                              << "I-薪資"
                                              << "";
        QTest::newRow("unknown type") << "X-舊制"
                                      << "A-現金"
                                      << "";
    }
    void recordKinds()
    {
        QFETCH(QString, account1);
        QFETCH(QString, account2);
        QFETCH(QString, kind);
        // An empty text stands for a pair without a kind.
        QCOMPARE(recordKindText(recordKind(account1, account2)), kind);
    }

    void attachedPictureSizes_data()
    {
        QTest::addColumn<QSizeF>("display");
        QTest::addColumn<bool>("shrink");
        QTest::addColumn<double>("limit");
        QTest::addColumn<QSizeF>("expected");
        // The factor is 500 / 2000 = 0.25, and the height follows with 1000 * 0.25 = 250.
        QTest::newRow("wide, chosen, shrink") << QSizeF(2000, 1000) << true << 500.0 << QSizeF(500, 250);
        QTest::newRow("wide, chosen, keep") << QSizeF(2000, 1000) << false << 500.0 << QSizeF(2000, 1000);
        // Narrower than the limit: the picture is not enlarged to reach it.
        QTest::newRow("400 wide") << QSizeF(400, 300) << true << 500.0 << QSizeF(400, 300);
        QTest::newRow("dropped") << QSizeF(1000, 500) << true << 400.0 << QSizeF(400, 200);
        // A width equal to the limit is left alone, and the height of 999 does not matter, because
        // the limit applies to the width.
        QTest::newRow("dropped, exactly 400") << QSizeF(400, 999) << true << 400.0 << QSizeF(400, 999);
    }

    void attachedPictureSizes()
    {
        QFETCH(QSizeF, display);
        QFETCH(bool, shrink);
        QFETCH(double, limit);
        QFETCH(QSizeF, expected);
        QCOMPARE(attachedDisplaySize(display, shrink, limit), expected);
    }

    void swapWithinDayTradesPlacesAndTimes()
    {
        // One day, one hour apart, in ascending order.
        QList<Record> records = {
            makeRecord(noon(2026, 12, 1), QStringLiteral("E-餐飲"), QStringLiteral("A-現金"), 1),
            makeRecord(noon(2026, 12, 1).addSecs(3600), QStringLiteral("E-交通"), QStringLiteral("A-現金"), 2)};
        swapWithinDay(records, 0, 1);
        QCOMPARE(records.at(0).amount, 2.0);
        // The times stay with the positions while the contents trade places: the record of amount
        // 2 now stands first and has taken noon. Moving the dates along would leave the list out
        // of time order.
        QCOMPARE(records.at(0).date(), noon(2026, 12, 1));
        QCOMPARE(records.at(1).amount, 1.0);
        QCOMPARE(records.at(1).date(), noon(2026, 12, 1).addSecs(3600));
    }
};

QTEST_GUILESS_MAIN(TestEntryForm)
#include "tst_entry_form.moc"
