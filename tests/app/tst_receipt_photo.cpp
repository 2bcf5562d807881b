// A receipt photo put in the entry form's well: its e-invoice fills the empty fields, a
// typed field is replaced only when the user says so, and a photo without one changes
// nothing but the well. Driven through the real photo button and fields.
#include "app/MyController.h"
#include "support/controller_fixture.h"
#include "support/einvoice_texts.h"
#include "support/qr_pictures.h"
#include "ui/MyImageView.h"

#include <QClipboard>
#include <QDateTimeEdit>
#include <QDropEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <QTextEdit>

namespace {

using Items = QList<std::tuple<QString, QByteArray, QByteArray>>;

// Borrowed pointers to the form's widgets. They are valid only as long as the window they were
// looked up in, so fetch them again after a restart.
struct Fields {
    QDateTimeEdit* date;
    QLineEdit* amount;
    QLineEdit* payNum;
    QLineEdit* note1;
    QTextEdit* note2;
};

Fields fieldsOf(ControllerFixture& f)
{
    // The values fill the struct in the order its members are declared. Amount, payNum and note1
    // have the same type, so a swapped pair would compile and mix up the checks.
    return {
        f.widget<QDateTimeEdit>(QStringLiteral("MainEdit_Date")),
        f.widget<QLineEdit>(QStringLiteral("MainEdit_Amount")), f.widget<QLineEdit>(QStringLiteral("MainEdit_PayNum")),
        f.widget<QLineEdit>(QStringLiteral("MainEdit_Note1")), f.widget<QTextEdit>(QStringLiteral("MainEdit_Note2"))};
}

QString savedReceipt(ControllerFixture& f, const Items& items, const QString& name)
{
    // The picture goes into the fixture's own directory. If it cannot be saved the path is empty,
    // and the check that the well has an image is what then fails.
    const QString path = f.dir.filePath(name);
    const QImage picture = receiptPicture({leftCode(items, 1)});
    return picture.save(path) ? path : QString();
}

}  // namespace

// The tests share a pattern: start on the sample, clear the form, queue the dialog answers, then
// put a photo into the well. Answers have to be queued first because the dialogs are answered from
// the queue while the button press is still running.
class TestReceiptPhoto final : public QObject {
    Q_OBJECT

private slots:
    void fillsTheEmptyFields_data()
    {
        QTest::addColumn<Items>("items");
        QTest::addColumn<QString>("note1");
        QTest::addColumn<QString>("note2");
        // The short note is the item's name when there is one item and the number of items when
        // there are several; the long note has a line per item with name, quantity and price.
        QTest::newRow("one item") << Items{{QStringLiteral("咖啡"), "1", "150"}} << QStringLiteral("咖啡")
                                  << QStringLiteral("咖啡 1 × 150");
        QTest::newRow("several items") << Items{{QStringLiteral("鮮乳"), "2", "52.5"},
                                                {QStringLiteral("吐司"), "1", "45"}}
                                       << QStringLiteral("2 項") << QStringLiteral("鮮乳 2 × 52.5\n吐司 1 × 45");
    }
    // Both rows expect the amount 150: one coffee at 150, and two milks at 52.5 plus a toast at
    // 45, which is 105 + 45. A change to the items must keep that total, or the amount needs its
    // own column.
    void fillsTheEmptyFields()
    {
        QFETCH(Items, items);
        QFETCH(QString, note1);
        QFETCH(QString, note2);
        ControllerFixture f;
        MyController& c = f.startOnSample();
        const Fields fields = fieldsOf(f);
        press(c, "MainEdit_Clear");
        f.dialogs.pathAnswers.enqueue(savedReceipt(f, items, QStringLiteral("receipt.png")));
        // Starting the form may already have raised alerts, so the count is taken here and only
        // the difference is checked.
        const qsizetype alerts = f.dialogs.alerts.size();
        press(c, "MainEdit_NewPhoto");
        QVERIFY(f.widget<MyImageView>(QStringLiteral("MainEdit_Photo"))->hasImage());
        QCOMPARE(f.dialogs.alerts.size(), alerts + 1);  // one question: fill in?
        QVERIFY(f.dialogs.alerts.last().message.contains(QStringLiteral("AB12345678")));
        // The order of the buttons is also their meaning as an answer: 0 fills in, 1 declines. The
        // scripted answers of the next test depend on it.
        QCOMPARE(f.dialogs.alerts.last().buttons, (QStringList{QStringLiteral("填入"), QStringLiteral("不要")}));
        QCOMPARE(fields.date->date(), QDate(2024, 6, 15));
        QCOMPARE(fields.amount->text(), QStringLiteral("150"));
        QCOMPARE(fields.payNum->text(), QStringLiteral("AB12345678"));
        QCOMPARE(fields.note1->text(), note1);
        QCOMPARE(fields.note2->toPlainText(), note2);
    }

    // A typed amount stays unless the second question is answered 換掉; 不要 fills nothing.
    void typedFieldsAreKeptUnlessReplaced_data()
    {
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("payNum");
        // The first answer is for the offer to fill in, the second for the typed amount, where 0
        // keeps it and 1 replaces it. The invoice number was left empty, so it is filled even when
        // the amount stays 99.
        QTest::newRow("keep") << QList<int>{0, 0} << QStringLiteral("99") << QStringLiteral("AB12345678");
        QTest::newRow("replace") << QList<int>{0, 1} << QStringLiteral("150") << QStringLiteral("AB12345678");
        // One answer only: after declining the offer there is no second question to ask, and the
        // invoice number stays empty.
        QTest::newRow("fill nothing") << QList<int>{1} << QStringLiteral("99") << QString();
    }
    void typedFieldsAreKeptUnlessReplaced()
    {
        QFETCH(QList<int>, answers);
        QFETCH(QString, amount);
        QFETCH(QString, payNum);
        ControllerFixture f;
        MyController& c = f.startOnSample();
        const Fields fields = fieldsOf(f);
        press(c, "MainEdit_Clear");
        // The typed amount differs from the 150 on the receipt, so the result shows which of the
        // two won.
        QTest::keyClicks(fields.amount, QStringLiteral("99"));
        f.dialogs.pathAnswers.enqueue(savedReceipt(f, {{QStringLiteral("咖啡"), "1", "150"}}, QStringLiteral("r.png")));
        for (int answer : answers)
            f.dialogs.alertAnswers.enqueue(answer);
        const qsizetype alerts = f.dialogs.alerts.size();
        press(c, "MainEdit_NewPhoto");
        // There must be exactly as many questions as prepared answers: two when the offer is
        // accepted, one when it is declined.
        QCOMPARE(f.dialogs.alerts.size(), alerts + answers.size());
        if (answers.size() == 2)
            QVERIFY(f.dialogs.alerts.last().message.contains(QStringLiteral("「金額」")));
        QCOMPARE(fields.amount->text(), amount);
        QCOMPARE(fields.payNum->text(), payNum);
    }

    void aPhotoWithoutAnInvoiceChangesNothingElse()
    {
        ControllerFixture f;
        MyController& c = f.startOnSample();
        const Fields fields = fieldsOf(f);
        press(c, "MainEdit_Clear");
        QTest::keyClicks(fields.note1, QStringLiteral("lunch"));
        // Read after the form is cleared, since the test does not fix which date an empty form
        // shows; it only requires that the photo leaves it alone.
        const QDate date = fields.date->date();
        const QString path = f.dir.filePath(QStringLiteral("menu.png"));
        // This picture does hold a readable code, only not an invoice. It therefore shows that the
        // content decides, not the mere presence of a code.
        QVERIFY(receiptPicture({"https://www.example.com.tw/menu"}).save(path));
        f.dialogs.pathAnswers.enqueue(path);
        const qsizetype alerts = f.dialogs.alerts.size();
        press(c, "MainEdit_NewPhoto");
        QVERIFY(f.widget<MyImageView>(QStringLiteral("MainEdit_Photo"))->hasImage());
        QCOMPARE(f.dialogs.alerts.size(), alerts);
        QCOMPARE(fields.note1->text(), QStringLiteral("lunch"));
        QCOMPARE(fields.amount->text(), QString());
        QCOMPARE(fields.date->date(), date);
    }

    // A picture dropped on the well is looked at as one chosen with the button.
    void aDroppedReceiptIsRead()
    {
        ControllerFixture f;
        MyController& c = f.startOnSample();
        const Fields fields = fieldsOf(f);
        press(c, "MainEdit_Clear");
        auto* well = f.widget<MyImageView>(QStringLiteral("MainEdit_Photo"));
        // Both events below carry the address of this object, so it has to live until the drop has
        // been handled.
        QMimeData data;
        data.setImageData(receiptPicture({leftCode({{QStringLiteral("咖啡"), "1", "150"}}, 0)}));
        // A drop is preceded by an enter event that the target must accept, so the test sends both
        // in that order. sendEvent delivers at once, and the fields can be checked right after the
        // drop.
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(well, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(well, &drop);
        QVERIFY(well->hasImage());
        QCOMPARE(fields.payNum->text(), QStringLiteral("AB12345678"));
        QCOMPARE(fields.amount->text(), QStringLiteral("150"));
    }

    // A picture pasted into the well (a click, then Ctrl+V) is looked at the same way.
    void aPastedReceiptIsRead()
    {
        ControllerFixture f;
        MyController& c = f.startOnSample();
        c.showMainWindow();
        // Keyboard focus needs a window that is really on screen. Without this wait the click
        // could come too early for the well to take focus.
        QVERIFY(QTest::qWaitForWindowExposed(c.mainWindow()));
        const Fields fields = fieldsOf(f);
        press(c, "MainEdit_Clear");
        QGuiApplication::clipboard()->setImage(receiptPicture({leftCode({{QStringLiteral("咖啡"), "1", "150"}}, 0)}));
        auto* well = f.widget<MyImageView>(QStringLiteral("MainEdit_Photo"));
        QTest::mouseClick(well, Qt::LeftButton);
        // keyClick sends the key straight to the widget it is given, so the focus is checked on
        // its own: a real user's Ctrl+V goes wherever the focus is.
        QVERIFY(well->hasFocus());
        QTest::keyClick(well, Qt::Key_V, Qt::ControlModifier);
        QVERIFY(well->hasImage());
        QCOMPARE(fields.payNum->text(), QStringLiteral("AB12345678"));
        QCOMPARE(fields.amount->text(), QStringLiteral("150"));
    }

    // A camera's photo is read off the UI thread; the offer comes once it is read.
    void aLargePhotoIsReadInTheBackground()
    {
        ControllerFixture f;
        MyController& c = f.startOnSample();
        const Fields fields = fieldsOf(f);
        press(c, "MainEdit_Clear");
        const QString path = f.dir.filePath(QStringLiteral("camera.jpg"));
        // Drawn larger and then scaled to fit within 2400 by 1800 with its proportions kept, as a
        // stretched code might not be readable. JPEG at quality 92 adds the slight losses of a
        // camera's file.
        QVERIFY(receiptPicture({leftCode({{QStringLiteral("咖啡"), "1", "150"}}, 2)}, 4)
                    .scaled(2400, 1800, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                    .save(path, "JPEG", 92));
        f.dialogs.pathAnswers.enqueue(path);
        press(c, "MainEdit_NewPhoto");
        // The result arrives through the event loop, so a plain comparison here would run too
        // early. This one keeps processing events until the number appears, for at most 20
        // seconds.
        QTRY_COMPARE_WITH_TIMEOUT(fields.payNum->text(), QStringLiteral("AB12345678"), 20000);
        // Checked without a further wait, so the fields must be filled in one go and not spread
        // over several turns of the event loop.
        QCOMPARE(fields.note1->text(), QStringLiteral("咖啡"));
    }
};

QTEST_MAIN(TestReceiptPhoto)
#include "tst_receipt_photo.moc"
