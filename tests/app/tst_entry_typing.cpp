// Typing into the entry form: the line items it remembers, arithmetic as the amount, and
// the help button when no browser starts.
#include "app/MyController.h"
#include "records/LineItemCompleter.h"
#include "support/controller_fixture.h"
#include "ui/popups.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QDateTimeEdit>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>

namespace {

// Typed as a user types: keys for plain letters and digits, the input method's committed
// text for Chinese and full-width characters.
void type(QWidget* field, const QString& text)
{
    // One character outside ASCII sends the whole text through the input method: "100+茶" is
    // committed in one piece. Empty text counts as plain and types nothing.
    const bool plain = std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
    if (plain) {
        QTest::keyClicks(field, text);
        return;
    }
    // The committed text arrives as a single change of the field, not one for each character.
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(field, &event);
}

// Looks each widget up anew through the fixture and keeps no pointers, so it needs only that the
// fixture outlives it and has a running controller.
struct Form {
    ControllerFixture& f;

    QLineEdit* amount() const { return f.widget<QLineEdit>(QStringLiteral("MainEdit_Amount")); }
    QLineEdit* lineItem() const { return f.widget<QLineEdit>(QStringLiteral("MainEdit_Note1")); }
    // The completer's own pop-up list. While it is open, the tests send it the keys that a user
    // would type.
    QAbstractItemView* offers() const { return f.controller->parts().form->lineItems()->completer()->popup(); }
    // The texts alone, in the order of the offer, for comparing with a list.
    QStringList offered() const
    {
        QStringList items;
        for (const RememberedLineItem& item : f.controller->parts().form->lineItems()->offered())
            items.append(item.text);
        return items;
    }
    // Setting the combo boxes from code does not count as a user's choice, so chooseType is called
    // to make the form take up the two accounts. chooseByKeys needs no such call.
    void accounts(const QString& account1, const QString& account2)
    {
        f.widget<QComboBox>(QStringLiteral("MainEdit_Type1"))->setCurrentText(account1);
        f.widget<QComboBox>(QStringLiteral("MainEdit_Type2"))->setCurrentText(account2);
        f.controller->parts().form->chooseType();
    }
    // Types the amount, then leaves the field as a user does.
    void typeAmount(const QString& text)
    {
        amount()->clear();
        amount()->setFocus();
        type(amount(), text);
        // Moving the focus away is what turns arithmetic into its value: "100+50" becomes "150"
        // here. It works only in an active window, which startShown waits for.
        lineItem()->setFocus();
    }
};

// Keys go where a keyboard sends them: to an open pop-up, else to the focused widget.
void press(int key, Qt::KeyboardModifiers modifiers = {})
{
    // An open pop-up takes the keyboard although the focus widget may be another one. With no
    // pop-up open, some widget must have the focus. The calls of the form press(c, name) go to the
    // fixture's helper for buttons instead.
    QWidget* to = QApplication::activePopupWidget();
    QTest::keyClick(to ? to : QApplication::focusWidget(), Qt::Key(key), modifiers);
}

// Chooses an item of the focused pop-up button with the arrow keys.
void chooseByKeys(QComboBox* popup, const QString& title)
{
    QCOMPARE(QApplication::focusWidget(), popup);
    // Starts from the first item, so the result does not depend on what was chosen before. The
    // loop sends at most count() Down keys; a title that is not in the list ends it and fails the
    // comparison below.
    QTest::keyClick(popup, Qt::Key_Home);
    for (int i = 0; i < popup->count() && currentTitle(popup) != title; ++i)
        QTest::keyClick(popup, Qt::Key_Down);
    QCOMPARE(currentTitle(popup), title);
}

// Brings the main window up and active. The tests depend on that, because focus changes,
// focusWidget() and the pop-ups need an active window.
MyController& startShown(ControllerFixture& f)
{
    // Set before the start, so that the program finds it when it comes up.
    f.settings->setValue(QStringLiteral("Pref SelectTab"), QStringLiteral("edit"));
    MyController& c = f.startOnSample();
    c.showMainWindow();
    c.mainWindow()->activateWindow();
    // Only a warning: the test goes on, and its own checks of focus and fields decide.
    if (!QTest::qWaitForWindowActive(c.mainWindow()))
        qWarning("the main window did not become active");
    return c;
}

}  // namespace

// Each test, and each row of a data-driven one, starts its own controller on the sample ledger of
// 12 records, so an expected count of 13 means that one record was added. The remembered line
// items come from the same records, and adding a record changes what is offered next.
class TestEntryTyping final : public QObject {
    Q_OBJECT

private slots:
    void offersRememberedLineItems()
    {
        ControllerFixture f;
        startShown(f);
        Form form{f};
        form.accounts(QStringLiteral("E-餐飲"), QStringLiteral("A-現金"));
        form.lineItem()->setFocus();
        // Both items end in this character, so an offer is found by any part of its text, not only
        // by its beginning.
        type(form.lineItem(), QStringLiteral("餐"));
        // The food account's line items, the latest first.
        QCOMPARE(form.offered(), (QStringList{QStringLiteral("晚餐"), QStringLiteral("早餐")}));
        QVERIFY(form.offers()->isVisible());
        QCOMPARE(form.offers()->model()->rowCount(), 2);

        // Taken from the list: the item, and its last amount ready to be typed over.
        QTest::keyClick(form.offers(), Qt::Key_Down);
        // Down made the first row current, and Return takes the current row. With no row current,
        // Return would add the record, as returnAddsWhatWasTyped shows.
        QTest::keyClick(form.offers(), Qt::Key_Return);
        QVERIFY(!form.offers()->isVisible());
        QCOMPARE(form.lineItem()->text(), QStringLiteral("晚餐"));
        QCOMPARE(form.amount()->text(), QStringLiteral("1,280"));
        // The amount is selected as a whole, so the 990 typed next replaces it instead of being
        // appended to it.
        QCOMPARE(form.amount()->selectedText(), QStringLiteral("1,280"));
        QVERIFY(form.amount()->hasFocus());
        QTest::keyClicks(form.amount(), QStringLiteral("990"));
        QCOMPARE(form.amount()->text(), QStringLiteral("990"));
        QCOMPARE(f.controller->document().records().size(), 12);  // nothing added on the way

        // An amount typed first stays.
        form.lineItem()->clear();
        form.lineItem()->setFocus();
        type(form.lineItem(), QStringLiteral("早"));
        QCOMPARE(form.offered(), QStringList{QStringLiteral("早餐")});
        // Takes by position in the offer, without the pop-up: 0 is the single item checked above.
        f.controller->parts().form->lineItems()->take(0);
        QCOMPARE(form.lineItem()->text(), QStringLiteral("早餐"));
        QCOMPARE(form.amount()->text(), QStringLiteral("990"));

        // Another account offers its own items; the note-list menu keeps its own.
        form.accounts(QStringLiteral("E-交通"), QStringLiteral("A-現金"));
        form.lineItem()->clear();
        // The same character that brought two offers for the food account brings none here, since
        // the remembered items belong to the account.
        type(form.lineItem(), QStringLiteral("餐"));
        QVERIFY(form.offered().isEmpty());
        QVERIFY(!form.offers()->isVisible());
        // The field holds one character, so this empties it.
        QTest::keyClick(form.lineItem(), Qt::Key_Backspace);
        QVERIFY(form.offered().isEmpty());  // an empty field offers nothing
        QVERIFY(f.widget<QToolButton>(QStringLiteral("MainEdit_NoteList"))->menu());
    }

    void returnAddsWhatWasTyped()
    {
        ControllerFixture f;
        MyController& c = startShown(f);
        Form form{f};
        form.accounts(QStringLiteral("E-餐飲"), QStringLiteral("A-現金"));
        form.typeAmount(QStringLiteral("60"));
        form.lineItem()->setFocus();
        // "早" begins a remembered item, yet Return stores "早" as typed.
        type(form.lineItem(), QStringLiteral("早"));
        QCOMPARE(form.offered(), QStringList{QStringLiteral("早餐")});
        QVERIFY(form.offers()->isVisible());
        // No row is current when the list opens, and that is what lets Return store the typed text
        // rather than the first offer.
        QVERIFY(!form.offers()->currentIndex().isValid());  // nothing looks chosen either
        // Sent to the list, which has the keyboard while it is open; the one key closes it and
        // adds the record.
        QTest::keyClick(form.offers(), Qt::Key_Return);
        QVERIFY(!form.offers()->isVisible());
        QCOMPARE(c.document().records().size(), 13);
        QCOMPARE(c.document().records().last().note1, QStringLiteral("早"));
        QCOMPARE(c.document().records().last().amount, 60.0);

        // Escape closes the pop-up and leaves the text.
        form.lineItem()->clear();
        form.lineItem()->setFocus();
        type(form.lineItem(), QStringLiteral("晚"));
        QVERIFY(form.offers()->isVisible());
        // Escape ends the offer only: the text stays in the field and no record is added.
        QTest::keyClick(form.offers(), Qt::Key_Escape);
        QVERIFY(!form.offers()->isVisible());
        QCOMPARE(form.lineItem()->text(), QStringLiteral("晚"));
        QCOMPARE(c.document().records().size(), 13);

        // Moved to with the arrow key, the item is taken; the next Return adds it.
        form.lineItem()->clear();
        type(form.lineItem(), QStringLiteral("早"));
        // The "早" stored above is now remembered too and, being the latest, stands before "早餐".
        QCOMPARE(form.offered(), (QStringList{QStringLiteral("早"), QStringLiteral("早餐")}));
        QTest::keyClick(form.offers(), Qt::Key_Down);
        // The first Down reaches "早", the second "早餐".
        QTest::keyClick(form.offers(), Qt::Key_Down);
        QTest::keyClick(form.offers(), Qt::Key_Return);
        QCOMPARE(form.lineItem()->text(), QStringLiteral("早餐"));
        // Taking an offer fills the form but adds nothing, hence still 13; the Return in the
        // amount field below makes it 14.
        QCOMPARE(c.document().records().size(), 13);
        QTest::keyClick(form.amount(), Qt::Key_Return);
        QCOMPARE(c.document().records().size(), 14);
        QCOMPARE(c.document().records().last().note1, QStringLiteral("早餐"));

        // Clicked, likewise.
        form.lineItem()->clear();
        form.lineItem()->setFocus();
        type(form.lineItem(), QStringLiteral("餐"));
        // Looked up rather than assumed, because the records added above have changed the order of
        // the offer.
        const int dinner = int(form.offered().indexOf(QStringLiteral("晚餐")));
        QVERIFY(dinner >= 0);
        QAbstractItemView* offers = form.offers();
        // An item view receives its mouse events in the viewport, and visualRect gives the row's
        // place in the viewport's coordinates.
        QTest::mouseClick(offers->viewport(), Qt::LeftButton, {},
                          offers->visualRect(offers->model()->index(dinner, 0)).center());
        QCOMPARE(form.lineItem()->text(), QStringLiteral("晚餐"));
        QCOMPARE(c.document().records().size(), 14);
    }

    void tabWalksTheFieldsForEveryKind_data()
    {
        QTest::addColumn<QString>("account1");
        QTest::addColumn<QString>("account2");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("caption");
        QTest::newRow("expense") << "E-交通"
                                 << "A-現金"
                                 << "支出"
                                 << "支付給";
        QTest::newRow("income") << "I-薪資"
                                << "A-銀行存款"
                                << "收入"
                                << "進帳從";
        QTest::newRow("transfer") << "A-悠遊卡"
                                  << "A-現金"
                                  << "轉帳"
                                  << "轉換到";
        QTest::newRow("borrowing") << "A-現金"
                                   << "L-信用卡"
                                   << "借款"
                                   << "轉換到";
        QTest::newRow("repayment") << "L-信用卡"
                                   << "A-銀行存款"
                                   << "還款"
                                   << "轉換到";
    }
    // Fills in a whole record from the keyboard. Each Tab is followed by a check of the field it
    // reached, and the text is typed into whatever has the focus, so a wrong tab order cannot go
    // unnoticed.
    void tabWalksTheFieldsForEveryKind()
    {
        QFETCH(QString, account1);
        QFETCH(QString, account2);
        QFETCH(QString, kind);
        QFETCH(QString, caption);
        ControllerFixture f;
        MyController& c = startShown(f);
        const auto field = [&f](const char* name) { return f.widget<QWidget>(QString::fromLatin1(name)); };
        const auto focusIsOn = [&field](const char* name) { return QApplication::focusWidget() == field(name); };

        auto* date = f.widget<QDateTimeEdit>(QStringLiteral("MainEdit_Date"));
        // With Tab as the reason, the date field begins at its first section, as it does for a
        // user who tabs into it.
        date->setFocus(Qt::TabFocusReason);
        // The twelve digits fill the sections in turn: 2026, 12, 15, 09 and 30, the date compared
        // at the end. That leaves the field at its last section, from which Tab goes on to the
        // next widget.
        QTest::keyClicks(date, QStringLiteral("202612150930"));
        press(Qt::Key_Tab);
        QVERIFY(focusIsOn("MainEdit_Type1"));
        chooseByKeys(f.widget<QComboBox>(QStringLiteral("MainEdit_Type1")), account1);
        press(Qt::Key_Tab);
        QVERIFY(focusIsOn("MainEdit_Type2"));
        chooseByKeys(f.widget<QComboBox>(QStringLiteral("MainEdit_Type2")), account2);
        // Kind and caption must follow from the keys alone; nothing here calls chooseType.
        QCOMPARE(f.widget<QLabel>(QStringLiteral("MainEdit_Kind"))->text(), kind);
        QCOMPARE(f.widget<QLabel>(QStringLiteral("MainEdit_Type1Text"))->text(), caption);
        press(Qt::Key_Tab);
        QVERIFY(focusIsOn("MainEdit_Amount"));
        type(QApplication::focusWidget(), QStringLiteral("120"));
        press(Qt::Key_Tab);
        QVERIFY(focusIsOn("MainEdit_Note1"));
        type(QApplication::focusWidget(), QStringLiteral("測試明細"));
        press(Qt::Key_Tab);
        QVERIFY(focusIsOn("MainEdit_PayNum"));
        type(QApplication::focusWidget(), QStringLiteral("AB12345678"));
        press(Qt::Key_Tab);
        QVERIFY(focusIsOn("MainEdit_Note2"));
        type(QApplication::focusWidget(), QStringLiteral("測試備註"));
        press(Qt::Key_Tab);
        QVERIFY(focusIsOn("MainEdit_New"));
        // Space clicks a focused button, so the record is added without the mouse.
        press(Qt::Key_Space);

        QCOMPARE(c.document().records().size(), 13);
        const Record& added = c.document().records().last();
        QCOMPARE(added.date(), QDateTime(QDate(2026, 12, 15), QTime(9, 30)));
        QCOMPARE(added.account1, account1);
        QCOMPARE(added.account2, account2);
        QCOMPARE(added.amount, 120.0);
        QCOMPARE(added.note1, QStringLiteral("測試明細"));
        QCOMPARE(added.payNum, QStringLiteral("AB12345678"));
        QCOMPARE(added.note2, QStringLiteral("測試備註"));
    }

    void dayAndSwapKeys()
    {
        ControllerFixture f;
        startShown(f);
        Form form{f};
        auto* date = f.widget<QDateTimeEdit>(QStringLiteral("MainEdit_Date"));
        auto* type1 = f.widget<QComboBox>(QStringLiteral("MainEdit_Type1"));
        auto* type2 = f.widget<QComboBox>(QStringLiteral("MainEdit_Type2"));
        // Day zero is whatever the form shows after the start, so the test does not depend on the
        // real date.
        const QDateTime today = date->dateTime();
        form.amount()->setFocus();
        press(Qt::Key_Left, Qt::AltModifier);
        press(Qt::Key_Left, Qt::AltModifier);
        // Two steps back give -2, one forward gives -1, and Home returns to day zero from there.
        QCOMPARE(date->dateTime(), today.addDays(-2));
        press(Qt::Key_Right, Qt::AltModifier);
        QCOMPARE(date->dateTime(), today.addDays(-1));
        press(Qt::Key_Home, Qt::AltModifier);
        QCOMPARE(date->dateTime(), today);

        // The swap key does what the swap button does: nothing for an expense.
        form.accounts(QStringLiteral("E-餐飲"), QStringLiteral("A-現金"));
        press(Qt::Key_X, Qt::AltModifier);
        QCOMPARE(currentTitle(type1), QStringLiteral("E-餐飲"));
        // An asset with a liability is a borrowing. Swapped, the same two accounts make a
        // repayment, so the kind label shows that the form has followed the swap.
        form.accounts(QStringLiteral("A-現金"), QStringLiteral("L-信用卡"));
        QCOMPARE(f.widget<QLabel>(QStringLiteral("MainEdit_Kind"))->text(), QStringLiteral("借款"));
        press(Qt::Key_X, Qt::AltModifier);
        QCOMPARE(currentTitle(type1), QStringLiteral("L-信用卡"));
        QCOMPARE(currentTitle(type2), QStringLiteral("A-現金"));
        QCOMPARE(f.widget<QLabel>(QStringLiteral("MainEdit_Kind"))->text(), QStringLiteral("還款"));
        QVERIFY(form.amount()->hasFocus());  // the keys leave the typing where it was
    }

    void storesArithmeticAsItsValue()
    {
        ControllerFixture f;
        MyController& c = startShown(f);
        Form form{f};
        form.accounts(QStringLiteral("E-餐飲"), QStringLiteral("A-現金"));
        form.typeAmount(QStringLiteral("100+50"));
        QCOMPARE(form.amount()->text(), QStringLiteral("150"));
        // Full-width digits and slash count as their plain forms: 1200 / 7 is 171.43, shown as
        // 171.
        form.typeAmount(QStringLiteral("１２００／７"));
        QCOMPARE(form.amount()->text(), QStringLiteral("171"));  // the ledger shows no decimals
        press(c, "MainEdit_New");
        // The stored amount is the rounded 171, not 171.43, so the ledger holds what the field
        // showed.
        QCOMPARE(c.document().records().last().amount, 171.0);

        // Pressing Return while the arithmetic is still in the field stores its value.
        form.amount()->setText(QStringLiteral("3*45-10"));
        form.amount()->setFocus();
        // The focus has not left the field, so Return itself must work out the value.
        // Multiplication comes first: 3 * 45 is 135, less 10 is 125.
        QTest::keyClick(form.amount(), Qt::Key_Return);
        QCOMPARE(c.document().records().last().amount, 125.0);

        // From here on the ledger shows two decimals, so 100 / 3 becomes 33.33 where it would have
        // been 33 before.
        c.document().setAmountFormatSwitches({1, 1, 1});
        form.typeAmount(QStringLiteral("100/3"));
        QCOMPARE(form.amount()->text(), QStringLiteral("33.33"));
        // A number keeps every decimal typed.
        form.typeAmount(QStringLiteral("12.345"));
        // Only results of arithmetic are rounded to the decimals shown. A plain number keeps its
        // third decimal, in the field and in the record.
        QCOMPARE(form.amount()->text(), QStringLiteral("12.345"));
        press(c, "MainEdit_New");
        QCOMPARE(c.document().records().last().amount, 12.345);
    }

    // Two kinds of refusal: "50/0" can be read but has no value, while the other two cannot be
    // read at all, one for a foreign character and one for a missing operand. Both messages quote
    // the text as it was typed.
    void refusesWhatItCannotRead_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("informative");
        QTest::newRow("division by zero") << "50/0"
                                          << "金額「50/0」無法計算。"
                                          << "算式中有除以 0 的地方。";
        QTest::newRow("garbage") << "100+茶"
                                 << "金額「100+茶」無法辨識。"
                                 << "請輸入數字或算式，例如 120、1,280.50 或 100+50。";
        QTest::newRow("unfinished") << "100*"
                                    << "金額「100*」無法辨識。"
                                    << "請輸入數字或算式，例如 120、1,280.50 或 100+50。";
    }
    void refusesWhatItCannotRead()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(QString, informative);
        ControllerFixture f;
        MyController& c = startShown(f);
        Form form{f};
        form.accounts(QStringLiteral("E-餐飲"), QStringLiteral("A-現金"));
        form.typeAmount(typed);
        // Leaving the field with unreadable text changes nothing and raises no alert; the refusal
        // comes when the record is to be added.
        QCOMPARE(form.amount()->text(), typed);  // left for the user to mend
        QVERIFY(f.dialogs.alerts.isEmpty());
        QTest::mouseClick(f.widget<QPushButton>(QStringLiteral("MainEdit_New")), Qt::LeftButton);
        // Refused, the record is not added, not even with an amount of 0.
        QCOMPARE(c.document().records().size(), 12);
        QCOMPARE(f.dialogs.alerts.size(), 1);
        QCOMPARE(f.dialogs.alerts.last().message, message);
        QCOMPARE(f.dialogs.alerts.last().informativeText, informative);
    }

    void helpSaysWhenNoBrowserStarts()
    {
        ControllerFixture f;
        startShown(f);
        auto* help = f.widget<QToolButton>(QStringLiteral("MainEdit_Help"));
        QTest::mouseClick(help, Qt::LeftButton);
        // The address goes to the scripted dialogs, which record it, so the test opens no browser.
        QCOMPARE(f.dialogs.openedUrls.size(), 1);
        QVERIFY(f.dialogs.alerts.isEmpty());

        // Makes the scripted dialogs report that no browser started, which the form must answer
        // with an alert.
        f.dialogs.browserStarts = false;
        QTest::mouseClick(help, Qt::LeftButton);
        QCOMPARE(f.dialogs.alerts.size(), 1);
        QCOMPARE(f.dialogs.alerts.last().message, QStringLiteral("無法開啟網頁瀏覽器。"));
        // The alert carries the address itself, so the user can still open the page by hand.
        QCOMPARE(f.dialogs.alerts.last().informativeText,
                 QStringLiteral("找不到可以開啟網頁的瀏覽器。請自行在瀏覽器中開啟這個網址：\n"
                                "https://www.kelvaro.tw/display.php?file=k07_00"));
        QCOMPARE(f.dialogs.alerts.last().buttons, QStringList{QStringLiteral("好")});
    }
};

// Supplies a main function with a QApplication, which the widgets need, and runs the slots in the
// order of their declaration.
QTEST_MAIN(TestEntryTyping)
#include "tst_entry_typing.moc"
