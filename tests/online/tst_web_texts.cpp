// The accounts and line items as the web bookkeeping service's settings take them.
#include "online/web_texts.h"
#include "support/ledger_builder.h"

#include <QTest>

// Both texts close each line with a line break, while no accounts at all give an empty text and
// not a lone line break.
class TestWebTexts final : public QObject {
    Q_OBJECT

private slots:
    void accounts()
    {
        const QList<Account> accounts = {makeAccount(QStringLiteral("A-現金")), makeAccount(QStringLiteral("E-午餐"))};
        QCOMPARE(WebTexts::accountsText(accounts), QStringLiteral("A-現金\nE-午餐\n"));
        QCOMPARE(WebTexts::accountsText({}), QString());
    }

    void notes()
    {
        Account meals = makeAccount(QStringLiteral("E-餐飲"));
        // One line stands for one note, so the break inside the second note is dropped and it
        // comes out as 午餐公司.
        meals.notes = QList<NoteEntry>{{QStringLiteral("早餐"), {}}, {QStringLiteral("午餐\n公司"), {}}};
        Account empty = makeAccount(QStringLiteral("E-交通"));
        // An empty list of notes gives no line, just like A-現金, whose notes are not set here.
        empty.notes = QList<NoteEntry>{};
        const QList<Account> accounts = {makeAccount(QStringLiteral("A-現金")), meals, empty};
        QCOMPARE(WebTexts::notesText(accounts), QStringLiteral("E-餐飲 早餐\nE-餐飲 午餐公司\n"));
        QCOMPARE(WebTexts::notesText({}), QString());
    }
};

QTEST_GUILESS_MAIN(TestWebTexts)
#include "tst_web_texts.moc"
