/*
 * Checks which earlier line items are offered for an account while one is being typed, and with
 * what amount. An item counts for the account in a record's first place; equal texts merge into
 * one entry that takes the date and amount of the latest record. The entries run from latest to
 * earliest, filtered by the typed part and cut to a limit. Both slots read the same ledger from
 * meals(), whose numbered positions matter where two records share a moment.
 */
#include "records/line_item_memory.h"
#include "support/ledger_builder.h"

#include <QTest>

namespace {

// Each call makes a fresh list, so the tests cannot affect each other.
QList<Record> meals()
{
    const QString food = QStringLiteral("E-餐飲");
    const QString cash = QStringLiteral("A-現金");
    QList<Record> records = {
        makeRecord(noon(2026, 12, 3), food, cash, 120, QStringLiteral("午餐")),  // 0
        makeRecord(noon(2026, 12, 1), food, cash, 65, QStringLiteral("早餐")),  // 1
        makeRecord(noon(2026, 12, 9), food, cash, 150, QStringLiteral("午餐")),  // 2: the latest 午餐
        makeRecord(noon(2026, 12, 5), food, cash, 40, QStringLiteral("Coffee")),  // 3
        makeRecord(noon(2026, 12, 2), food, cash, 35, QStringLiteral("coffee 外帶")),  // 4
        makeRecord(noon(2026, 12, 8), food, cash, 0, QString()),  // 5: no line item
        makeRecord(noon(2026, 12, 10), QStringLiteral("E-交通"), cash, 30, QStringLiteral("午餐後的公車")),  // 6
        makeRecord(noon(2026, 12, 11), cash, food, 99, QStringLiteral("晚餐")),  // 7: food pays here
        // Entered after the records above but dated before them: the date decides.
        makeRecord(noon(2026, 11, 20), food, cash, 180, QStringLiteral("晚餐")),  // 8
        makeRecord(noon(2026, 12, 9), food, cash, 155,
                   QStringLiteral("午餐")),  // 9: the moment of 2, later in the ledger
    };
    return records;
}

QStringList texts(const QList<RememberedLineItem>& items)
{
    QStringList out;
    for (const RememberedLineItem& item : items)
        out.append(item.text);
    return out;
}

}  // namespace

class TestLineItemMemory final : public QObject {
    Q_OBJECT

private slots:
    void offersTheAccountsItemsLatestFirst_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QStringList>("offered");
        const QString food = QStringLiteral("E-餐飲");
        // The order follows each item's latest date: 9, 5, 2 and 1 December, then 20 November.
        // Record 5 has no line item and offers nothing, and 晚餐 of 11 December does not count
        // because food is its second account.
        QTest::newRow("everything") << food << QString() << 50
                                    << QStringList{QStringLiteral("午餐"), QStringLiteral("Coffee"),
                                                   QStringLiteral("coffee 外帶"), QStringLiteral("早餐"),
                                                   QStringLiteral("晚餐")};
        QTest::newRow("contains, any case") << food << QStringLiteral("COF") << 50
                                            << QStringList{QStringLiteral("Coffee"), QStringLiteral("coffee 外帶")};
        QTest::newRow("a part in the middle")
            << food << QStringLiteral("外") << 50 << QStringList{QStringLiteral("coffee 外帶")};
        QTest::newRow("a Chinese character")
            << food << QStringLiteral("餐") << 50
            << QStringList{QStringLiteral("午餐"), QStringLiteral("早餐"), QStringLiteral("晚餐")};
        // The limit counts distinct items, not records: the three 午餐 records use up one place.
        QTest::newRow("limited") << food << QString() << 2
                                 << QStringList{QStringLiteral("午餐"), QStringLiteral("Coffee")};
        QTest::newRow("nothing matches") << food << QStringLiteral("便當") << 50 << QStringList();
        // This item also contains the character typed, but it belongs to another account and so is
        // not offered for food.
        QTest::newRow("only its own records")
            << QStringLiteral("E-交通") << QStringLiteral("午") << 50 << QStringList{QStringLiteral("午餐後的公車")};
        // Cash is the second account of nearly all records; only record 7 has it first, so that is
        // its one item.
        QTest::newRow("paying account") << QStringLiteral("A-現金") << QString() << 50
                                        << QStringList{QStringLiteral("晚餐")};
        QTest::newRow("unused account") << QStringLiteral("E-醫療") << QString() << 50 << QStringList();
    }
    void offersTheAccountsItemsLatestFirst()
    {
        QFETCH(QString, account);
        QFETCH(QString, typed);
        QFETCH(int, limit);
        QFETCH(QStringList, offered);
        const QList<Record> records = meals();
        QCOMPARE(texts(rememberedLineItems({records, account, typed, limit})), offered);
        // The same from the keys the open ledger keeps.
        const RecordIndex index = RecordIndex::build(records);
        // The index is handed over by address, so it must stay alive during the call and be built
        // from these same records.
        LineItemMemoryInput input{records, account, typed, limit};
        input.index = &index;
        QCOMPARE(texts(rememberedLineItems(input)), offered);
    }

    // The amount offered is that of the item's latest record, by date, and of two records
    // of one moment the later in the ledger.
    void offersTheLastAmount()
    {
        const QList<Record> records = meals();
        // No limit is given, so the default applies; it must let all five items through for the
        // last check.
        const QList<RememberedLineItem> items = rememberedLineItems({records, QStringLiteral("E-餐飲"), QString()});
        // Records 2 and 9 share a moment with amounts 150 and 155, and the later position wins.
        // value() yields a default item if the list is too short, so the comparison fails instead
        // of the access.
        QCOMPARE(items.value(0).amount, 155.0);  // 午餐
        QCOMPARE(items.value(4).amount, 180.0);  // 晚餐: the later one was paid to cash, not to food
    }
};

QTEST_GUILESS_MAIN(TestLineItemMemory)
#include "tst_line_item_memory.moc"
