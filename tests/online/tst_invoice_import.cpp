// Receipt photos read into the download page (檔案 › 從照片匯入發票…) and into the invoice
// list, where the lottery finds them. Driven through the real menu, buttons and list.
#include "online/DownModel.h"
#include "online/DownloadController.h"
#include "online/InvoiceListController.h"
#include "online/PayNumberController.h"
#include "online/bank_csv.h"
#include "online/invoice_list.h"
#include "shell/Preferences.h"
#include "support/controller_fixture.h"
#include "support/einvoice_texts.h"
#include "support/ledger_builder.h"
#include "support/qr_pictures.h"
#include "ui/photo.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

namespace {

// The single record is booked with a dash, ZZ-11112222, while the photo in the import test carries
// ZZ11112222, so 重複 also shows that the dash does not count. The two accounts double as the first
// asset and first expense account, which rows without a matching rule fall back to.
Ledger smallLedger()
{
    Ledger ledger;
    ledger.accounts = {makeAccount(QStringLiteral("A-現金"), 1000), makeAccount(QStringLiteral("E-餐飲"))};
    Record booked = makeRecord(noon(2024, 6, 1), QStringLiteral("E-餐飲"), QStringLiteral("A-現金"), 80);
    booked.payNum = QStringLiteral("ZZ-11112222");
    ledger.mainData = {booked};
    ledger.dateScope = {fixedScope(QStringLiteral("2024/06"), noon(2024, 6, 1), noon(2024, 6, 30))};
    return ledger;
}

// Aborts with qFatal because QVERIFY returns without a value and so cannot stand in a function
// that returns a path. The file name matters: the alerts name a failed picture by it.
QString saved(const ControllerFixture& f, const QString& name, const QImage& picture)
{
    const QString path = f.dir.filePath(name);
    if (!picture.save(path))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

void click(QWidget* widget)
{
    QTest::mouseClick(widget, Qt::LeftButton);
}

}  // namespace

// Dialog answers are queued in f.dialogs before the action that asks for them is triggered, and
// what the program tells the user is read back from f.dialogs.alerts.
class TestInvoiceImport final : public QObject {
    Q_OBJECT

private slots:
    // One row per invoice: a remembered rule picks the accounts of the coffee, the others
    // take the first expense and asset accounts, a number already booked is 重複, and the
    // pictures without an invoice are listed with the reason. The photo goes with its record.
    void photosBecomeDownloadRows()
    {
        ControllerFixture f;
        f.defaultLedgerOverride = smallLedger();
        // The layout has to be stored before f.start(), so that the controller starts with it
        // already in the settings.
        BankCsv::Layout card;
        card.header = QStringLiteral("日期,金額,摘要");
        card.account = QStringLiteral("L-信用卡");
        // 咖啡 is only part of the item name 拿鐵咖啡, so the rule has to match inside the text. A match
        // gives the row the rule's E-飲料 and also the layout's own account, L-信用卡.
        card.rules = {{QStringLiteral("咖啡"), QStringLiteral("E-飲料")}};
        card.defaultAccount = QStringLiteral("E-雜項");  // a bank's default is no rule
        storeCsvLayouts(*f.settings, {card});
        MyController& c = f.start();
        c.showMainWindow();

        // The order counts twice: rows appear in the order of the pictures that hold an invoice,
        // and the reasons in the order of those that do not. The last path is never written, so it
        // stands for a file that has gone.
        const QStringList paths = {
            saved(f, QStringLiteral("coffee.png"),
                  receiptPicture({leftCode({{QStringLiteral("拿鐵咖啡"), "1", "150"}})})),
            saved(f, QStringLiteral("groceries.png"),
                  turned(receiptPicture({leftCode({{QStringLiteral("鮮乳"), "2", "52.5"}}, 2, 2,
                                                  invoiceHeader("CD22223333", "1130616", "000000C4", "000000CE")),
                                         rightCode({{QStringLiteral("吐司"), "1", "45"}}, 2)}),
                         12)),
            saved(
                f, QStringLiteral("again.png"),
                receiptPicture({leftCode({{QStringLiteral("便當"), "1", "80"}}, 1, -1, invoiceHeader("ZZ11112222"))})),
            saved(f, QStringLiteral("menu.png"), receiptPicture({"https://www.example.com.tw/menu"})),
            f.dir.filePath(QStringLiteral("gone.png"))};
        f.dialogs.pathListAnswers.enqueue(paths);
        trigger(c, "actionImportInvoicePhotos");

        auto* list = f.widget<QTableView>(QStringLiteral("TableView_Down"));
        QAbstractItemModel* model = list->model();
        // Reads what the list shows, such as the formatted date, the state text and the tick,
        // where the DownRow fields would give only the stored values.
        const auto cell = [model](int row, int column, int role = Qt::DisplayRole) {
            return model->index(row, column).data(role);
        };
        // Read on a worker thread: the rows come when it is done.
        QTRY_COMPARE(model->rowCount(), 3);
        const QList<DownRow>& rows = c.parts().download->Down();
        QCOMPARE(rows.at(0).account1, QStringLiteral("E-飲料"));
        QCOMPARE(rows.at(0).account2, QStringLiteral("L-信用卡"));
        QCOMPARE(rows.at(0).amount, 150.0);
        QCOMPARE(rows.at(0).payNum, QStringLiteral("AB12345678"));
        // The code writes the year in the ROC count, which is 1911 behind: 113 becomes 2024.
        QCOMPARE(cell(0, DownModel::Date), QVariant(QStringLiteral("2024/06/15")));
        QCOMPARE(rows.at(1).account1, QStringLiteral("E-餐飲"));
        QCOMPARE(rows.at(1).account2, QStringLiteral("A-現金"));
        // The amount is the total in the code's header, hexadecimal CE = 12 × 16 + 14 = 206. The
        // items would add up to 2 × 52.5 + 45 = 150, so a sum of items would fail here.
        QCOMPARE(rows.at(1).amount, 206.0);
        QCOMPARE(rows.at(1).note1, QStringLiteral("2 項"));
        // 鮮乳 comes from the left code and 吐司 from the right one, so the two codes are joined into
        // one item list, left first.
        QCOMPARE(rows.at(1).note2, QStringLiteral("鮮乳 2 × 52.5\n吐司 1 × 45"));
        QCOMPARE(cell(1, DownModel::Selected, Qt::CheckStateRole), QVariant(Qt::Checked));
        QCOMPARE(cell(2, DownModel::State), QVariant(QStringLiteral("重複")));
        // A duplicate stays in the list but unticked, which is why 加入 below reports one record as
        // not added.
        QCOMPARE(cell(2, DownModel::Selected, Qt::CheckStateRole), QVariant(Qt::Unchecked));

        // Both failed pictures share one alert. It is compared without waiting, so it has to be
        // there by the time the three rows are seen.
        QCOMPARE(f.dialogs.alerts.size(), 1);
        QCOMPARE(f.dialogs.alerts.last().message, QStringLiteral("2 張圖片沒有讀到電子發票。"));
        const QStringList reasons = f.dialogs.alerts.last().informativeText.split(u'\n');
        QCOMPARE(reasons.size(), 2);
        QVERIFY(reasons.at(0).startsWith(QStringLiteral("menu.png：")));
        QCOMPARE(reasons.at(1), QStringLiteral("gone.png：找不到檔案。"));

        click(f.widget<QPushButton>(QStringLiteral("MainDown_Add")));
        QCOMPARE(f.dialogs.alerts.last().informativeText, QStringLiteral("成功加入 2 筆記錄， 1 筆未加入"));
        const QList<Record>& records = c.document().records();
        // One booked record plus the two ticked rows. The dates run 1, 15 and 16 June, so the
        // booked one is at index 0, the coffee at 1 and the groceries at 2.
        QCOMPARE(records.size(), 3);
        QVERIFY(!records.at(0).photo);
        for (int row : {1, 2}) {
            QVERIFY(records.at(row).photo);
            // Decoding the stored photo shows that the record holds a readable picture and not
            // just some bytes.
            const std::optional<Photo> photo = decodePhoto(*records.at(row).photo);
            QVERIFY(photo && !photo->image.isNull());
        }
        QCOMPARE(records.at(2).payNum, QStringLiteral("CD22223333"));
        QCOMPARE(records.at(2).amount, 206.0);
    }

    // Cancelling the panel leaves the page as it was.
    void cancellingChangesNothing()
    {
        // No answer is queued in pathListAnswers, which stands for a cancelled panel.
        ControllerFixture f;
        f.defaultLedgerOverride = smallLedger();
        MyController& c = f.start();
        c.showMainWindow();
        trigger(c, "actionImportInvoicePhotos");
        QCOMPARE(f.widget<QTableView>(QStringLiteral("TableView_Down"))->model()->rowCount(), 0);
        QVERIFY(f.dialogs.alerts.isEmpty());
    }

    // 從照片加入… puts each number once in the invoice list; the lottery then checks it.
    void photosJoinTheInvoiceListAndTheLottery()
    {
        ControllerFixture f;
        Ledger ledger = smallLedger();
        // With no booked records, the number the lottery finds later can only come from the
        // invoice list.
        ledger.mainData.clear();
        f.defaultLedgerOverride = ledger;
        MyController& c = f.start();
        c.showMainWindow();
        const QString receipt = saved(f, QStringLiteral("r.png"),
                                      receiptPicture({leftCode({{QStringLiteral("咖啡"), "1", "150"}}, 1, -1,
                                                               invoiceHeader("QX55667788", "1151002"))}));
        const QString menu = saved(f, QStringLiteral("menu.png"), receiptPicture({"https://www.example.com.tw/"}));
        trigger(c, "actionInvoiceList");
        QDialog* sheet = c.parts().invoiceList->payNumWindow();
        QVERIFY(sheet->isVisible());
        // Each press of the button takes one answer, in order: first the receipt with the menu,
        // then the receipt alone.
        f.dialogs.pathListAnswers.enqueue({receipt, menu});
        f.dialogs.pathListAnswers.enqueue({receipt});
        click(sheet->findChild<QPushButton*>(QStringLiteral("PayNum_FromPhotos")));
        QCOMPARE(f.dialogs.alerts.last().message, QStringLiteral("1 張圖片沒有讀到電子發票。"));
        click(sheet->findChild<QPushButton*>(QStringLiteral("PayNum_FromPhotos")));  // the same again
        QCOMPARE(f.dialogs.alerts.last().message, QStringLiteral("發票已在清單中。"));
        QAbstractItemModel* model = sheet->findChild<QTableView*>(QStringLiteral("TableView_PayNum"))->model();
        QCOMPARE(model->rowCount(), 1);
        click(sheet->findChild<QPushButton*>(QStringLiteral("PayNum_Close")));
        // Read from the file, not from the window, to show that the list was kept. A failed load
        // gives an empty list and fails at the size check.
        const QList<InvoiceEntry> kept =
            InvoiceList::load(f.ledgerFolder() + QStringLiteral("/PayNum.plist")).value_or(QList<InvoiceEntry>());
        QCOMPARE(kept.size(), 1);
        QCOMPARE(kept.at(0).payNum, QStringLiteral("QX55667788"));
        // Converted to local time first, because a moment close to midnight can fall on another
        // day in UTC. The year is 115 + 1911 = 2026.
        QCOMPARE(kept.at(0).date.toLocalTime().date(), QDate(2026, 10, 2));

        PayNumberController& lottery = c.payNumber();
        QWidget* window = lottery.window();
        // The lottery window opens from the menu, modal, and checks the list as it now is.
        QTimer::singleShot(0, this, [window] {
            QTest::keyClicks(window->findChild<QLineEdit*>(QStringLiteral("Text1_1")), QStringLiteral("55667788"));
            click(window->findChild<QPushButton*>(QStringLiteral("startCheck")));
            click(window->findChild<QPushButton*>(QStringLiteral("clear")));
        });
        trigger(c, "actionLottery");
        // Runs only after the modal window is done, so the results have to outlast the click on
        // clear.
        QCOMPARE(lottery.results().size(), 1);
        QCOMPARE(lottery.results().at(0).payNum, QStringLiteral("QX55667788"));
        QVERIFY(lottery.results().at(0).prize);
        QCOMPARE(lottery.results().at(0).prize->name, QStringLiteral("特別獎"));
    }
};

QTEST_MAIN(TestInvoiceImport)
#include "tst_invoice_import.moc"
