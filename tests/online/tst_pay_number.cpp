// The invoice list panel, the lottery window, the maker's pages and the clipboard texts,
// driven through the window.
#include "online/InvoiceListController.h"
#include "online/PayNumberController.h"
#include "online/invoice_list.h"
#include "support/controller_fixture.h"
#include "support/ledger_builder.h"

#include <QAbstractItemModelTester>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

namespace {

// The number is assigned even when it is an empty QString, so a record can carry an empty number.
// lotteryLedger() uses that to check that such a record takes no part in the lottery.
Record withInvoice(const QDateTime& date, const QString& number)
{
    Record record = makeRecord(date, QStringLiteral("E-餐飲"), QStringLiteral("A-現金"), 100);
    record.payNum = number;
    return record;
}

// The date may be a null QDateTime: entryWithoutDate() relies on that to get an entry with no date
// into the file.
InvoiceEntry invoice(const QDateTime& date, const QString& number)
{
    InvoiceEntry entry;
    entry.date = date;
    entry.payNum = number;
    return entry;
}

// Invoices of September and October 2026 (the period the window opens on in December) and
// one of November.
Ledger lotteryLedger()
{
    Ledger ledger;
    Account meals = makeAccount(QStringLiteral("E-餐飲"));
    // The second note holds a line break on purpose; clipboardTexts() expects it to come out
    // joined on one line.
    meals.notes = QList<NoteEntry>{{QStringLiteral("早餐"), {}}, {QStringLiteral("午餐\n公司"), {}}};
    ledger.accounts = {makeAccount(QStringLiteral("A-現金"), 1000), meals};
    // Only the first two records should be checked for September and October: the third has an
    // empty number and the fourth is dated one day after the period. The fourth carries a winning
    // number, so taking it in by mistake would change both the count and the total that lottery()
    // compares.
    ledger.mainData = {withInvoice(noon(2026, 9, 1), QStringLiteral("AB-12345678")),
                       withInvoice(noon(2026, 10, 31), QStringLiteral("00000123")),
                       withInvoice(noon(2026, 10, 31), QString()),
                       withInvoice(noon(2026, 11, 1), QStringLiteral("12345678"))};
    return ledger;
}

// The name is the action's object name. findChild() gives null for a name it does not find, and
// the callers trigger the result at once, so the name must match exactly.
QAction* action(MyController& c, const QString& name)
{
    return c.mainWindow()->findChild<QAction*>(name);
}

}  // namespace

// Each test builds its own fixture through start(), and cleanup() destroys it, so no window,
// ledger or setting held by one fixture is carried into the next test. The helpers read the
// invoice file from the fixture's ledger folder and are of use only after start().
class TestPayNumber final : public QObject {
    Q_OBJECT

    std::unique_ptr<ControllerFixture> f;

    // The ledger and the invoice file are put in place before the fixture starts the controller,
    // so that they are there when it looks for them. The returned reference belongs to the fixture
    // and ends with it.
    MyController& start(const QList<InvoiceEntry>& invoices = {})
    {
        f = std::make_unique<ControllerFixture>();
        f->defaultLedgerOverride = lotteryLedger();
        // With no invoices no file is written at all, which lets invoiceList() check that the file
        // first appears when the sheet closes.
        if (!invoices.isEmpty()) {
            QDir().mkpath(f->ledgerFolder());
            // QVERIFY cannot be used here, because it leaves the function with a plain return and
            // this one must return a reference. Hence qFatal, which ends the whole run.
            if (!InvoiceList::save(invoiceFile(), invoices))
                qFatal("cannot write the invoice list");
        }
        MyController& c = f->start();
        c.showMainWindow();
        return c;
    }
    QString invoiceFile() const { return f->ledgerFolder() + QStringLiteral("/PayNum.plist"); }
    // Reads the file afresh on each call, so it shows what was written and not what the controller
    // holds. A load that gives no value counts as an empty list and shows up as a wrong size.
    QList<InvoiceEntry> saved() const { return InvoiceList::load(invoiceFile()).value_or(QList<InvoiceEntry>()); }
    // Looks the widget up by type and object name and ends the run if there is none, so callers
    // may use the result without a null check.
    template <typename T>
    T* in(QWidget* window, const QString& name) const
    {
        T* found = window->findChild<T*>(name);
        if (!found)
            qFatal("no %s", qPrintable(name));
        return found;
    }

private slots:
    // QtTest calls this after each test function, also after one that failed, so the controller
    // does not outlive its test.
    void cleanup() { f.reset(); }

    void invoiceList()
    {
        MyController& c = start();
        QDialog* sheet = c.parts().invoiceList->payNumWindow();
        auto* list = in<QTableView>(sheet, QStringLiteral("TableView_PayNum"));
        // The tester stays connected to the model for the rest of the test and checks its signals
        // and indexes at each change, so the adding, editing and deleting below are covered
        // without further code.
        QAbstractItemModelTester tester(list->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        action(c, QStringLiteral("actionInvoiceList"))->trigger();
        QVERIFY(sheet->isVisible());
        QCOMPARE(sheet->windowModality(), Qt::WindowModal);

        // Two rows are needed: the second click shows that the newest row becomes the selected
        // one, and the deletion further down must leave a row behind.
        QTest::mouseClick(in<QPushButton>(sheet, QStringLiteral("PayNum_New")), Qt::LeftButton);
        QTest::mouseClick(in<QPushButton>(sheet, QStringLiteral("PayNum_New")), Qt::LeftButton);
        QAbstractItemModel* model = list->model();
        QCOMPARE(model->rowCount(), 2);
        QCOMPARE(model->index(1, 0).data(), QVariant(QStringLiteral("2026/12/18")));
        QCOMPARE(model->index(1, 1).data(), QVariant(QStringLiteral("00000000")));
        QCOMPARE(list->selectionModel()->selectedRows().value(0).row(), 1);
        QVERIFY(!QFile::exists(invoiceFile()));  // written when the sheet closes

        // An empty number is refused; a day is taken, its time of day kept.
        QVERIFY(!model->setData(model->index(0, 1), QString()));
        QCOMPARE(model->index(0, 1).data(), QVariant(QStringLiteral("00000000")));
        QVERIFY(model->setData(model->index(0, 0), QDate(2026, 9, 3)));
        // 18:30 is the time the row got when it was added. Only the day moves, from December 18 to
        // September 3.
        QCOMPARE(c.invoiceList().at(0).date.toLocalTime(), QDateTime(QDate(2026, 9, 3), QTime(18, 30)));

        // What is being typed when the sheet closes is kept.
        list->setCurrentIndex(model->index(1, 1));
        list->edit(model->index(1, 1));
        auto* editor = qobject_cast<QLineEdit*>(list->indexWidget(model->index(1, 1)));
        QVERIFY(editor);
        // setText() changes the editor alone; the model still holds 00000000. The new number can
        // reach the file only if closing the sheet first commits the open editor.
        editor->setText(QStringLiteral("AB12345678"));
        QTest::mouseClick(in<QPushButton>(sheet, QStringLiteral("PayNum_Close")), Qt::LeftButton);
        QVERIFY(!sheet->isVisible());
        QList<InvoiceEntry> file = saved();
        QCOMPARE(file.size(), 2);
        QCOMPARE(file.at(1).payNum, QStringLiteral("AB12345678"));

        // Deleting drops an edit in progress; Esc keeps the list as the close button does.
        trigger(c, "actionInvoiceList");
        // The selected row is the one deleted, and the edit is opened in that same row. Afterwards
        // row 0 is the former row 1, so it must show AB12345678; 99999999 there would mean that
        // the dropped edit had landed on the wrong entry.
        list->selectRow(0);
        list->edit(model->index(0, 1));
        qobject_cast<QLineEdit*>(list->indexWidget(model->index(0, 1)))->setText(QStringLiteral("99999999"));
        QTest::mouseClick(in<QPushButton>(sheet, QStringLiteral("PayNum_Delete")), Qt::LeftButton);
        QCOMPARE(model->rowCount(), 1);
        QCOMPARE(model->index(0, 1).data(), QVariant(QStringLiteral("AB12345678")));
        QTest::keyClick(sheet, Qt::Key_Escape);
        QVERIFY(!sheet->isVisible());
        QCOMPARE(saved().size(), 1);

        // Quitting with the sheet open keeps what was added.
        trigger(c, "actionInvoiceList");
        // One entry was left in the file, so the new one makes two. The sheet is still open at
        // this point, which means that the program's end must write the list itself.
        c.parts().invoiceList->PayNum_New();
        c.applicationWillTerminate();
        QCOMPARE(saved().size(), 2);
    }

    // An entry the file gives without a date takes none.
    void entryWithoutDate()
    {
        MyController& c = start({invoice(QDateTime(), QStringLiteral("12345678"))});
        QCOMPARE(c.invoiceList().size(), 1);
        trigger(c, "actionInvoiceList");
        QAbstractItemModel* model =
            in<QTableView>(c.parts().invoiceList->payNumWindow(), QStringLiteral("TableView_PayNum"))->model();
        // The date cell is closed in two ways: the view is told that it cannot be edited, and
        // setData() refuses a day that is passed directly. The number in the same row can still be
        // changed.
        QVERIFY(!(model->flags(model->index(0, 0)) & Qt::ItemIsEditable));
        QVERIFY(!model->setData(model->index(0, 0), QDate(2026, 9, 3)));
        QVERIFY(model->setData(model->index(0, 1), QStringLiteral("87654321")));
        c.parts().invoiceList->PayNum_Close();
        QCOMPARE(saved().at(0).payNum, QStringLiteral("87654321"));
        QVERIFY(!saved().at(0).date.isValid());
    }

    void lottery()
    {
        // The first entry has full-width digits, which must match the plain 12345678. The second
        // has an empty number but lies in the period, and the third is dated one day before the
        // period begins.
        MyController& c = start({invoice(noon(2026, 10, 2), QStringLiteral("１２３４５６７８")),
                                 invoice(noon(2026, 10, 3), QString()),
                                 invoice(noon(2026, 8, 31), QStringLiteral("12345678"))});
        // Remembered from an earlier run; the window loads on first use.
        f->settings->setValue(QStringLiteral("Text1_1"), QStringLiteral("12345678"));
        PayNumberController& lottery = c.payNumber();
        QWidget* window = lottery.window();
        QAbstractItemModelTester tester(in<QTableView>(window, QStringLiteral("TableView_PayNum"))->model(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The year is counted from 1911, so 2026 shows as 115. The periods are two months each and
        // start at index 0 with January and February, which puts September and October at index 4.
        QCOMPARE(in<QLineEdit>(window, QStringLiteral("year"))->text(), QStringLiteral("115"));
        QCOMPARE(in<QComboBox>(window, QStringLiteral("monthScope"))->currentIndex(), 4);
        QCOMPARE(in<QLineEdit>(window, QStringLiteral("Text1_1"))->text(), QStringLiteral("12345678"));
        QCOMPARE(in<QLabel>(window, QStringLiteral("PayNumber_Claim"))->text(),
                 QStringLiteral("開獎日：2026/11/25　領獎期間：2026/12/06 至 2027/03/05"));

        // A number is remembered when its editing ends.
        auto* extra = in<QLineEdit>(window, QStringLiteral("Text2_8"));
        extra->setText(QStringLiteral("123"));
        // Return makes the line edit report the end of editing; setText() alone does not, so
        // without this key nothing would be stored.
        QTest::keyClick(extra, Qt::Key_Return);
        QCOMPARE(f->settings->value(QStringLiteral("Text2_8")).toString(), QStringLiteral("123"));

        // The window opens from the menu, application-modal, and checks the ledger's records.
        QTimer::singleShot(0, this, [&] {
            QVERIFY(window->isVisible());
            QCOMPARE(window->windowModality(), Qt::ApplicationModal);
            QTest::mouseClick(in<QPushButton>(window, QStringLiteral("startCheck")), Qt::LeftButton);
            // This button also closes the window. trigger() below does not return while the window
            // is open, so the clicks have to come from the timer, and without this one the test
            // would hang.
            QTest::mouseClick(in<QPushButton>(window, QStringLiteral("clear")), Qt::LeftButton);
        });
        action(c, QStringLiteral("actionLottery"))->trigger();
        QVERIFY(!window->isVisible());

        // Read after the window has closed, so the results must outlast it. Records of the ledger
        // come first, then entries of the list, each in their own order.
        const QList<Lottery::ResultRow>& rows = lottery.results();
        QCOMPARE(rows.size(), 4);  // two records, two entries of the list
        QCOMPARE(rows.at(0).payNum, QStringLiteral("AB-12345678"));
        QCOMPARE(rows.at(0).prize->name, QStringLiteral("特別獎"));
        // The last three digits of 00000123 match the 123 typed into Text2_8.
        QCOMPARE(rows.at(1).prize->name, QStringLiteral("六獎"));
        // The entry with full-width digits wins the same prize as the record with AB- in front.
        QCOMPARE(rows.at(2).prize->amount, 10000000.0);
        // This is the entry with the empty number. Unlike a record without a number it is counted,
        // but it wins nothing.
        QVERIFY(!rows.at(3).prize);
        auto* table = in<QTableView>(window, QStringLiteral("TableView_PayNum"));
        QCOMPARE(table->model()->index(0, 3).data(), QVariant(QStringLiteral("10,000,000")));
        QCOMPARE(table->model()->index(3, 2).data(), QVariant(QString()));
        // Two prizes of 10,000,000 and one of 200 make 20,000,200.
        QCOMPARE(in<QLabel>(window, QStringLiteral("stateline"))->text(),
                 QStringLiteral("共 4 張發票，3 張發票中獎，總獎金 20,000,200"));
        QCOMPARE(f->dialogs.alerts.last().message, QStringLiteral("恭喜中獎！"));
        QCOMPARE(f->dialogs.alerts.last().informativeText, QStringLiteral("領獎期限至 2027/03/05 為止。"));
        QCOMPARE(f->dialogs.alerts.last().kind, Dialogs::Alert::Kind::Information);

        // With both winning numbers gone, the same four invoices can match nothing, so the next
        // check must end in the other message.
        in<QLineEdit>(window, QStringLiteral("Text1_1"))->clear();
        extra->clear();
        lottery.startCheck();
        QCOMPARE(f->dialogs.alerts.last().message, QStringLiteral("很遺憾！"));
        QCOMPARE(f->dialogs.alerts.last().informativeText, QStringLiteral("沒有發現中獎的發票"));
        QCOMPARE(f->dialogs.alerts.last().kind, Dialogs::Alert::Kind::Warning);

        // The action pop-up opens the same window.
        QTimer::singleShot(0, this, [&] { lottery.clear(); });
        action(c, QStringLiteral("actionPayNumber1"))->trigger();
        QCOMPARE(&c.payNumber(), &lottery);
    }

    void webPages()
    {
        MyController& c = start();
        for (const char* name : {"actionHelp", "actionWeb", "actionForum"})
            action(c, QString::fromLatin1(name))->trigger();
        QTest::mouseClick(f->widget<QPushButton>(QStringLiteral("PrefWob_Reg")), Qt::LeftButton);
        // The fixture's dialogs record the addresses in the order they were asked for: the three
        // actions as listed above, then the registration button.
        QCOMPARE(f->dialogs.openedUrls,
                 (QList<QUrl>{QUrl(QStringLiteral("https://www.kelvaro.tw/display.php?file=k07_00")),
                              QUrl(QStringLiteral("https://www.kelvaro.tw/display.php?file=k07")),
                              QUrl(QStringLiteral("https://www.facebook.com/kelvaro")),
                              QUrl(QStringLiteral("https://www.kelvaro.tw/wob/"))}));
        QVERIFY(c.mainWindow()->menuBar()->findChild<QMenu*>(QStringLiteral("menuHelp")));
    }

    void clipboardTexts()
    {
        start();
        QClipboard* clipboard = QGuiApplication::clipboard();
        // An image is put on the clipboard first, so the check below can tell that copying
        // replaces the whole content and does not just add a text to it.
        clipboard->setImage(QImage(4, 4, QImage::Format_RGB32));
        QTest::mouseClick(f->widget<QPushButton>(QStringLiteral("PrefWob_SetAccounts")), Qt::LeftButton);
        // One account to a line in the order of the ledger, with a line break after the last one
        // too.
        QCOMPARE(clipboard->text(), QStringLiteral("A-現金\nE-餐飲\n"));
        QVERIFY(!clipboard->mimeData()->hasImage());
        QCOMPARE(f->dialogs.alerts.last().message, QStringLiteral("科目資料已複製到剪貼簿"));
        QCOMPARE(f->dialogs.alerts.last().informativeText,
                 QStringLiteral("請登入到網路記帳網頁中點選科目設定貼上即可。"));
        QCOMPARE(f->dialogs.alerts.last().kind, Dialogs::Alert::Kind::Information);

        QTest::mouseClick(f->widget<QPushButton>(QStringLiteral("PrefWob_SetNotes")), Qt::LeftButton);
        // Each line is the account, a space and one note. A-現金 has no notes and gives no line. The
        // break inside 午餐 and 公司 is taken out, since it would otherwise split one note over two
        // lines.
        QCOMPARE(clipboard->text(), QStringLiteral("E-餐飲 早餐\nE-餐飲 午餐公司\n"));
        QCOMPARE(f->dialogs.alerts.last().message, QStringLiteral("明細資料已複製到剪貼簿"));
        QCOMPARE(f->dialogs.alerts.last().informativeText,
                 QStringLiteral("請登入到網路記帳網頁中點選明細設定貼上即可。"));
    }
};

// QTEST_MAIN sets up the QApplication that the widgets need. The moc file is included below
// because the class with Q_OBJECT is declared in this .cpp file.
QTEST_MAIN(TestPayNumber)
#include "tst_pay_number.moc"
