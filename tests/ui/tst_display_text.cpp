// Long texts cut for display: where the cut falls, and that views get the cut text while
// editors and the program get the whole one.
#include "ui/DisplayTextDelegate.h"
#include "ui/SettingsListModel.h"
#include "ui/display_text.h"
#include "ui/popups.h"

#include <QComboBox>
#include <QTest>

namespace {

// One UTF-16 unit long, and it counts towards each limit tested here.
const QString kEllipsis = QStringLiteral("…");

QString repeated(const QString& piece, int times)
{
    QString text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

// A name of 10,000 characters, Chinese with an emoji now and then.
QString longName()
{
    // The piece is eight characters of one UTF-16 unit and an emoji of two, so 1000 copies make
    // 10,000 units.
    return repeated(QStringLiteral("很長的科目名稱長😀"), 1000);
}

}  // namespace

class TestDisplayText final : public QObject {
    Q_OBJECT

private slots:
    void cutsBetweenGraphemes_data()
    {
        // maxChars counts UTF-16 units and includes the ellipsis, so a text that is cut has
        // maxChars - 1 units left for itself.
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("maxChars");
        QTest::addColumn<QString>("shown");

        QTest::newRow("shorter") << QStringLiteral("餐飲") << 5 << QStringLiteral("餐飲");
        QTest::newRow("exactly at the limit") << QStringLiteral("abcde") << 5 << QStringLiteral("abcde");
        // Six units for a limit of five: four letters stay and the ellipsis is the fifth.
        QTest::newRow("one over the limit") << QStringLiteral("abcdef") << 5 << QStringLiteral("abcd…");
        QTest::newRow("empty") << QString() << 5 << QString();
        // 😀 takes the units 3 and 4; a cut after unit 4 would split it.
        QTest::newRow("surrogate pair across the cut") << QStringLiteral("abc😀def") << 5 << QStringLiteral("abc…");
        // Eight units with a limit of 7: the emoji ends exactly at unit 6, and the ellipsis fills
        // the last place.
        QTest::newRow("surrogate pair just fits") << QStringLiteral("abcd😀ef") << 7 << QStringLiteral("abcd😀…");
        QTest::newRow("pair exactly at the limit") << QStringLiteral("abc😀") << 5 << QStringLiteral("abc😀");
        // The letter e and its accent are units 5 and 6. Five units are left for text, which would
        // part them, so the cut moves back before the e.
        QTest::newRow("combining mark stays with its letter")
            << QStringLiteral("abcde\u0301fg") << 6 << QStringLiteral("abcd…");
        // The family is three emoji and two joiners, eight units in all. The five units of room
        // end inside it, so it is dropped whole.
        QTest::newRow("emoji sequence stays whole")
            << QStringLiteral("ab👨‍👩‍👧cd") << 6 << QStringLiteral("ab…");
        // A flag is two regional indicators of two units each. Three units of room would keep the
        // first alone, so only the a remains.
        QTest::newRow("flag stays whole") << QStringLiteral("a🇹🇼b") << 4 << QStringLiteral("a…");
        // Four units of room end between CR and LF, which count as one grapheme.
        QTest::newRow("CR LF stays whole") << QStringLiteral("abc\r\nde") << 5 << QStringLiteral("abc…");
        // One grapheme longer than the room is cut between its code points, never inside
        // a pair (U+1D167 is a combining mark outside the basic plane).
        QTest::newRow("one long grapheme")
            << QStringLiteral("e\u0301\u0301\u0301\u0301\u0301") << 4 << QStringLiteral("e\u0301\u0301…");
        // Two units of room would end inside the first pair, so just the a is kept and the result
        // is shorter than the limit.
        QTest::newRow("one long grapheme of pairs")
            << QStringLiteral("a\U0001D167\U0001D167\U0001D167") << 3 << QStringLiteral("a…");
        QTest::newRow("room for the ellipsis only") << QStringLiteral("abc") << 1 << kEllipsis;
    }

    void cutsBetweenGraphemes()
    {
        QFETCH(QString, text);
        QFETCH(int, maxChars);
        QFETCH(QString, shown);
        QCOMPARE(displayText(text, maxChars), shown);
        // isCutForDisplay has to agree with displayText: true exactly when the shown text differs
        // from the given one.
        QCOMPARE(isCutForDisplay(text, maxChars), shown != text);
    }

    void aLongTextIsCutToTheLimit()
    {
        const QString name = longName();
        for (const int limit : {DisplayLength::Title, DisplayLength::Cell, DisplayLength::ToolTip}) {
            const QString shown = displayText(name, limit);
            QVERIFY(shown.size() <= limit);
            QVERIFY(shown.size() >= limit - 2);  // at most an emoji short
            QVERIFY(shown.endsWith(kEllipsis));
            // Without the ellipsis, what is shown must be an unchanged start of the name.
            QVERIFY(name.startsWith(shown.chopped(1)));
        }
    }

    void settingsListShowsCutAndEditsWhole()
    {
        const QString name = longName();
        // The model gets a row count function and one column, whose function answers per row and
        // role. It holds `name` by reference, so the name must outlive the model.
        SettingsListModel model([] { return 2; }, {{QStringLiteral("Name"),
                                                    QStringLiteral("科目"),
                                                    [&name](int row, int role) -> QVariant {
                                                        const QString text = row == 0 ? name : QStringLiteral("餐飲");
                                                        // The column returns the whole text for both roles,
                                                        // so a cut seen in the display role is made by the
                                                        // model.
                                                        if (role == Qt::DisplayRole || role == Qt::EditRole)
                                                            return text;
                                                        if (role == Qt::ToolTipRole)
                                                            return QStringLiteral("備忘");
                                                        return {};
                                                    },
                                                    {},
                                                    false}});
        const QModelIndex cut = model.index(0, 0);
        const QString shown = cut.data(Qt::DisplayRole).toString();
        QVERIFY(shown.size() <= DisplayLength::Cell);
        QVERIFY(shown.endsWith(kEllipsis));
        QCOMPARE(cut.data(Qt::EditRole).toString(), name);
        // The tool tip holds more of the name than the cell, then the cell's own tip.
        const QString tip = cut.data(Qt::ToolTipRole).toString();
        // The limit covers the name, the line break and the cell's own tip together, so the name
        // is shortened enough to leave room for the tip.
        QVERIFY(tip.size() <= DisplayLength::ToolTip);
        QVERIFY(tip.startsWith(name.left(DisplayLength::Cell)));
        QVERIFY(tip.endsWith(QStringLiteral("…\n備忘")));

        const QModelIndex whole = model.index(1, 0);
        QCOMPARE(whole.data(Qt::DisplayRole).toString(), QStringLiteral("餐飲"));
        // A text that fits adds nothing to the tool tip, which is then only the cell's own.
        QCOMPARE(whole.data(Qt::ToolTipRole).toString(), QStringLiteral("備忘"));
    }

    void cellToolTipPutsTheCutTextFirst()
    {
        // The shortest plain text that a cell cuts. It still fits a tool tip, so it appears there
        // whole and without an ellipsis.
        const QString name = repeated(QStringLiteral("a"), DisplayLength::Cell + 1);
        QCOMPARE(cellToolTip(name, QStringLiteral("備忘")), name + QStringLiteral("\n備忘"));
        QCOMPARE(cellToolTip(QStringLiteral("餐飲"), QStringLiteral("備忘")), QStringLiteral("備忘"));
        QCOMPARE(cellToolTip(QStringLiteral("餐飲")), QString());
    }

    void delegateHandsTheStyleACutText()
    {
        // Whatever model a view shows, its cells are laid out from a cut text.
        const DisplayTextDelegate delegate;
        // Calls the delegate directly with a text no model has cut.
        const QString shown = delegate.displayText(longName(), QLocale());
        QVERIFY(shown.size() <= DisplayLength::Cell);
        QVERIFY(shown.endsWith(kEllipsis));
        QCOMPARE(delegate.displayText(QStringLiteral("餐飲"), QLocale()), QStringLiteral("餐飲"));
    }

    void popupShowsCutTitlesAndFindsFullOnes()
    {
        const QString first = QStringLiteral("E-") + longName();
        // Differs from the first only in its last character, far beyond the limit for titles.
        const QString second = QStringLiteral("E-") + longName() + QStringLiteral("2");  // shown alike
        QComboBox popup;
        addTitle(&popup, QIcon(), QStringLiteral("A-現金"));
        // A separator takes an index of its own, here 1, so the long titles are items 2 and 3.
        popup.insertSeparator(popup.count());
        addTitle(&popup, QIcon(), first);
        addTitle(&popup, QIcon(), second);
        QCOMPARE(popup.itemText(0), QStringLiteral("A-現金"));
        QVERIFY(popup.itemText(2).size() <= DisplayLength::Title);
        QCOMPARE(popup.itemText(2), popup.itemText(3));
        // The tool tip is itself cut, so its last character is taken off before it is compared
        // with the full title.
        QVERIFY(first.startsWith(popup.itemData(2, Qt::ToolTipRole).toString().chopped(1)));

        // Both items show the same text, so a search by shown text would stop at item 2. Reaching
        // 3 proves that the full title is matched.
        selectTitle(&popup, second);
        QCOMPARE(popup.currentIndex(), 3);
        QCOMPARE(currentTitle(&popup), second);
        selectTitle(&popup, first);
        QCOMPARE(currentTitle(&popup), first);
        selectTitle(&popup, QStringLiteral("A-現金"));
        QCOMPARE(popup.currentIndex(), 0);
        // A title the pop-up lacks selects nothing, not the separator.
        selectTitle(&popup, QString());
        QCOMPARE(popup.currentIndex(), -1);
        // With no current item the title is an empty string.
        QCOMPARE(currentTitle(&popup), QString());
    }
};

// The pop-up is a widget, so this test needs a full QApplication.
QTEST_MAIN(TestDisplayText)
#include "tst_display_text.moc"
