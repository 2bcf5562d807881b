// The import assistant, driven through its real controls from the download page.
#include "online/CsvAssistant.h"
#include "online/DownModel.h"
#include "online/DownloadController.h"
#include "support/controller_fixture.h"
#include "support/ledger_builder.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QDialogButtonBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>

#include <functional>

namespace {

Ledger smallLedger()
{
    Ledger ledger;
    ledger.accounts = {makeAccount(QStringLiteral("A-現金"), 1000), makeAccount(QStringLiteral("A-郵局")),
                       makeAccount(QStringLiteral("E-日用品")), makeAccount(QStringLiteral("E-雜項")),
                       makeAccount(QStringLiteral("I-薪資"))};
    return ledger;
}

// The bank file of a new user: UTF-8 with a byte-order mark, CRLF, grouped amounts, a
// withdrawal and a deposit column, a balance, and a line that is no record.
const QByteArray kBankFile = "\xEF\xBB\xBF"
                             "交易日期,摘要,支出,存入,餘額,備註\r\n"
                             "2026/12/01,全聯福利中心,\"1,200\",,\"48,800\",\r\n"
                             "2026/12/03,薪資轉帳,,\"35,000\",\"83,800\",十二月\r\n"
                             "2026/12/04,跨行提款,500,,\"83,300\",\r\n"
                             "合計,,\"1,700\",\"35,000\",,\r\n";

void click(QWidget* widget)
{
    QTest::mouseClick(widget, Qt::LeftButton);
}

// Typed as a user types: keys for ASCII, the input method's committed text for Chinese.
void type(QWidget* field, const QString& text)
{
    for (qsizetype at = 0; at < text.size();) {
        const bool plain = text.at(at).unicode() < 0x80;
        qsizetype end = at;
        while (end < text.size() && (text.at(end).unicode() < 0x80) == plain)
            ++end;
        if (plain) {
            QTest::keyClicks(field, text.mid(at, end - at));
        } else {
            QInputMethodEvent event;
            event.setCommitString(text.mid(at, end - at));
            QApplication::sendEvent(field, &event);
        }
        at = end;
    }
}

}  // namespace

class TestCsvAssistant final : public QObject {
    Q_OBJECT

    std::unique_ptr<ControllerFixture> f;

    MyController& start()
    {
        f = std::make_unique<ControllerFixture>();
        f->defaultLedgerOverride = smallLedger();
        MyController& c = f->start();
        c.showMainWindow();
        return c;
    }
    QString writeFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = f->dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }
    QPushButton* button(const QString& name) const { return f->widget<QPushButton>(name); }
    const QList<DownRow>& down(MyController& c) const { return c.parts().download->Down(); }

    // Chooses `path` in the open panel behind `buttonName`, and lets `drive` work the
    // assistant while it is open. False when no assistant opened.
    bool importThrough(const QString& buttonName, const QString& path, const std::function<void(CsvAssistant&)>& drive)
    {
        bool opened = false;
        QTimer::singleShot(0, this, [&] {
            auto* assistant = qobject_cast<CsvAssistant*>(QApplication::activeModalWidget());
            if (!assistant)
                return;
            opened = true;
            drive(*assistant);
            if (assistant->isVisible())
                assistant->reject();
        });
        f->dialogs.pathAnswers.enqueue(path);
        click(button(buttonName));
        return opened;
    }

    static QPushButton* importButton(CsvAssistant& assistant)
    {
        return assistant.findChild<QDialogButtonBox*>(QStringLiteral("CsvAssistant_Buttons"))
            ->button(QDialogButtonBox::Ok);
    }
    static QString summary(CsvAssistant& assistant)
    {
        return assistant.findChild<QLabel*>(QStringLiteral("CsvAssistant_Summary"))->text();
    }
    static QString previewCell(CsvAssistant& assistant, int row, int column)
    {
        const QAbstractItemModel* model =
            assistant.findChild<QTableView*>(QStringLiteral("CsvAssistant_Preview"))->model();
        return model->index(row, column).data().toString();
    }
    // Types into an editable combo box, as the user does.
    static void typeInto(CsvAssistant& assistant, const QString& name, const QString& text)
    {
        QLineEdit* edit = assistant.findChild<QComboBox*>(name)->lineEdit();
        edit->selectAll();
        type(edit, text);
    }
    // A rule added with its button and typed into its cells.
    static void addRule(CsvAssistant& assistant, const QString& contains, const QString& account)
    {
        auto* rules = assistant.findChild<QTableWidget*>(QStringLiteral("CsvAssistant_Rules"));
        click(assistant.findChild<QPushButton*>(QStringLiteral("CsvAssistant_AddRule")));
        const int row = rules->rowCount() - 1;
        for (const auto& [column, text] : {std::pair{0, contains}, std::pair{1, account}}) {
            rules->setCurrentCell(row, column);
            rules->editItem(rules->item(row, column));
            auto* editor = qobject_cast<QLineEdit*>(rules->indexWidget(rules->model()->index(row, column)));
            QVERIFY(editor);
            editor->selectAll();
            type(editor, text);
            QTest::keyClick(editor, Qt::Key_Return);
            QCoreApplication::processEvents();  // the list takes the text a moment later
            QCOMPARE(rules->item(row, column)->text(), text);
        }
    }

private slots:
    void cleanup() { f.reset(); }

    // A file not in the ledger's own layout opens the assistant, which guesses the columns;
    // the user names the account and the rules, and the rows go to the download list with
    // their checks. The same file again is known by its header, and its rows are 重複.
    void bankFileFromTheImportButton()
    {
        MyController& c = start();
        const QString path = writeFile(QStringLiteral("bank.csv"), kBankFile);
        const bool opened = importThrough(QStringLiteral("MainDown_Import"), path, [&](CsvAssistant& assistant) {
            QAbstractItemModelTester tester(
                assistant.findChild<QTableView*>(QStringLiteral("CsvAssistant_Preview"))->model(),
                QAbstractItemModelTester::FailureReportingMode::QtTest);
            QCOMPARE(assistant.findChild<QComboBox*>(QStringLiteral("CsvAssistant_Encoding"))->currentIndex(), 0);
            QCOMPARE(assistant.findChild<QSpinBox*>(QStringLiteral("CsvAssistant_Skip"))->value(), 1);
            QCOMPARE(assistant.findChild<QComboBox*>(QStringLiteral("CsvAssistant_Role3"))->currentText(),
                     QStringLiteral("支出"));
            QCOMPARE(assistant.findChild<QComboBox*>(QStringLiteral("CsvAssistant_Role5"))->currentText(),
                     QStringLiteral("不匯入"));
            // Nothing is imported before the file's account is named.
            QVERIFY(!importButton(assistant)->isEnabled());
            QVERIFY(summary(assistant).contains(QStringLiteral("檔案所屬的資產或負債帳戶")));
            typeInto(assistant, QStringLiteral("CsvAssistant_Account"), QStringLiteral("A-郵局"));
            typeInto(assistant, QStringLiteral("CsvAssistant_Default"), QStringLiteral("E-雜項"));
            addRule(assistant, QStringLiteral("全聯"), QStringLiteral("E-日用品"));
            addRule(assistant, QStringLiteral("薪資"), QStringLiteral("I-薪資"));
            QVERIFY(importButton(assistant)->isEnabled());
            QCOMPARE(previewCell(assistant, 0, 2), QStringLiteral("E-日用品"));
            QCOMPARE(previewCell(assistant, 1, 2), QStringLiteral("I-薪資"));
            QCOMPARE(previewCell(assistant, 3, 0), QStringLiteral("5"));
            QCOMPARE(previewCell(assistant, 3, 8), QStringLiteral("日期「合計」無法辨識"));
            QCOMPARE(summary(assistant), QStringLiteral("共 4 列：3 列可加入，0 列重複，1 列無法匯入。"));

            // A rule tried and taken back: the withdrawal becomes a transfer, then not again.
            addRule(assistant, QStringLiteral("跨行"), QStringLiteral("A-現金"));
            QCOMPARE(previewCell(assistant, 2, 2), QStringLiteral("A-現金"));
            click(assistant.findChild<QPushButton*>(QStringLiteral("CsvAssistant_RemoveRule")));
            QCOMPARE(previewCell(assistant, 2, 2), QStringLiteral("E-雜項"));
            QCOMPARE(assistant.layout().rules.size(), 2);

            // Without a date column nothing can be imported.
            auto* dateRole = assistant.findChild<QComboBox*>(QStringLiteral("CsvAssistant_Role1"));
            dateRole->setCurrentIndex(0);
            QVERIFY(!importButton(assistant)->isEnabled());
            QVERIFY(summary(assistant).contains(QStringLiteral("日期欄")));
            dateRole->setCurrentIndex(1);
            QVERIFY(importButton(assistant)->isEnabled());
            click(importButton(assistant));
        });
        QVERIFY(opened);
        QCOMPARE(down(c).size(), 4);
        QCOMPARE(down(c).at(0).account1, QStringLiteral("E-日用品"));
        QCOMPARE(down(c).at(0).account2, QStringLiteral("A-郵局"));
        QCOMPARE(down(c).at(0).amount, 1200.0);
        QCOMPARE(down(c).at(1).amount, 35000.0);
        QCOMPARE(down(c).at(2).account1, QStringLiteral("E-雜項"));
        QVERIFY(down(c).at(0).selected);
        QCOMPARE(down(c).at(3).state, DownRow::State::Error);
        const QAbstractItemModel* list = f->widget<QTableView>(QStringLiteral("TableView_Down"))->model();
        QCOMPARE(list->index(3, DownModel::State).data().toString(), QStringLiteral("錯誤"));
        QCOMPARE(list->index(3, DownModel::Reason).data().toString(), QStringLiteral("日期「合計」無法辨識"));

        click(button(QStringLiteral("MainDown_Add")));
        QCOMPARE(f->dialogs.alerts.last().informativeText, QStringLiteral("成功加入 3 筆記錄， 1 筆未加入"));
        QCOMPARE(c.document().records().size(), 3);
        QCOMPARE(c.undoStack()->count(), 1);
        QCOMPARE(c.undoStack()->undoText(), QStringLiteral("加入帳本"));

        // Next month's statement with the same header: the layout and rules come back.
        const QString again = writeFile(QStringLiteral("bank-again.csv"), kBankFile);
        const bool reopened = importThrough(QStringLiteral("MainDown_Import"), again, [&](CsvAssistant& assistant) {
            QVERIFY(assistant.recognised());
            QCOMPARE(assistant.layout().account, QStringLiteral("A-郵局"));
            QCOMPARE(assistant.layout().rules.size(), 2);
            QCOMPARE(previewCell(assistant, 0, 8), QStringLiteral("重複"));
            click(importButton(assistant));
        });
        QVERIFY(reopened);
        QCOMPARE(down(c).size(), 4);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(down(c).at(i).state, DownRow::State::Duplicate);
            QVERIFY(!down(c).at(i).selected);
        }
        click(button(QStringLiteral("MainDown_Add")));
        QCOMPARE(c.document().records().size(), 3);
        QCOMPARE(c.undoStack()->count(), 1);  // adding nothing is no step
    }

    // A Big5 file read as UTF-8 says which line is wrong and imports nothing; Big5 reads it.
    // Cancelled, the assistant leaves the list and the ledger as they were.
    void encodingAndCancel()
    {
        MyController& c = start();
        f->dialogs.pathAnswers.enqueue(writeFile(QStringLiteral("own.csv"), "2026/12/05,E-雜項,A-現金,120,,,\n"));
        click(button(QStringLiteral("MainDown_Import")));  // the ledger's own layout: no assistant
        QCOMPARE(down(c).size(), 1);

        // 交易日期,摘要,金額 / 2026/12/01,全聯,-100
        const QByteArray big5 = "\xA5\xE6\xA9\xF6\xA4\xE9\xB4\xC1,\xBA\x4B\xAD\x6E,\xAA\xF7\xC3\x42\r\n"
                                "2026/12/01,\xA5\xFE\xC1\x70,-100\r\n";
        const bool opened = importThrough(
            QStringLiteral("MainDown_ImportAssistant"), writeFile(QStringLiteral("big5.csv"), big5),
            [&](CsvAssistant& assistant) {
                auto* encoding = assistant.findChild<QComboBox*>(QStringLiteral("CsvAssistant_Encoding"));
                QCOMPARE(encoding->currentIndex(), 1);
                typeInto(assistant, QStringLiteral("CsvAssistant_Account"), QStringLiteral("A-現金"));
                typeInto(assistant, QStringLiteral("CsvAssistant_Default"), QStringLiteral("E-雜項"));
                QCOMPARE(previewCell(assistant, 0, 5), QStringLiteral("全聯"));
                QCOMPARE(previewCell(assistant, 0, 4), QStringLiteral("100"));
                encoding->setCurrentIndex(0);
                QCOMPARE(summary(assistant), QStringLiteral("檔案不是 UTF-8 文字（第 1 行），請換一種文字編碼。"));
                QVERIFY(!importButton(assistant)->isEnabled());
                click(assistant.findChild<QDialogButtonBox*>(QStringLiteral("CsvAssistant_Buttons"))
                          ->button(QDialogButtonBox::Cancel));
            });
        QVERIFY(opened);
        QCOMPARE(down(c).size(), 1);
        QCOMPARE(down(c).at(0).amount, 120.0);
        QVERIFY(!c.document().isEdited());
        QVERIFY(f->settings->value(QStringLiteral("CSV Import Layouts")).toString().isEmpty());
    }
};

QTEST_MAIN(TestCsvAssistant)
#include "tst_csv_assistant.moc"
