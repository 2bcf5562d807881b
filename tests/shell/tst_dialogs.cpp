// The real message boxes and file panels: the sign a message shows, the folder a panel
// opens in and the dates it writes.
#include "shell/Dialogs.h"
#include "shell/Preferences.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <functional>

namespace {

// Runs `inside` on the panel or box `open` shows; one still open afterwards is closed, so
// that a failed check cannot leave the run waiting.
void whileModal(const std::function<void()>& open, const std::function<void(QDialog*)>& inside)
{
    QObject pending;
    QTimer::singleShot(0, &pending, [inside] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        inside(dialog);
        if (auto* still = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            still->reject();
    });
    open();
}

// Types the path into the panel's name field and presses Return.
void choose(QDialog* panel, const QString& path)
{
    auto* name = panel->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QVERIFY(name);
    name->setText(path);
    QTest::keyClick(name, Qt::Key_Return);
}

QString folderOf(QDialog* panel)
{
    return qobject_cast<QFileDialog*>(panel)->directory().absolutePath();
}

}  // namespace

class TestDialogs final : public QObject {
    Q_OBJECT

private slots:
    void theSignFitsTheMessage_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("icon");
        QTest::newRow("a problem or a question") << int(Dialogs::Alert::Kind::Warning) << int(QMessageBox::Warning);
        QTest::newRow("news of something done")
            << int(Dialogs::Alert::Kind::Information) << int(QMessageBox::Information);
    }

    void theSignFitsTheMessage()
    {
        QFETCH(int, kind);
        QFETCH(int, icon);
        QtDialogs dialogs;
        int shown = -1;
        int answer = -1;
        whileModal(
            [&] {
                answer = dialogs.alert(nullptr, {.message = QStringLiteral("加入完成！"),
                                                 .informativeText = QString(),
                                                 .buttons = {QStringLiteral("好")},
                                                 .kind = Dialogs::Alert::Kind(kind)});
            },
            [&](QDialog* dialog) {
                auto* box = qobject_cast<QMessageBox*>(dialog);
                QVERIFY(box);
                shown = box->icon();
                QTest::mouseClick(box->buttons().constFirst(), Qt::LeftButton);
            });
        QCOMPARE(shown, icon);
        QCOMPARE(answer, 0);
    }

    // Never the folder the program was started from: the home folder at first, then the
    // folder of the file last chosen, for every kind of panel, even in the next run.
    void panelsOpenWhereTheLastFileWas()
    {
        QTemporaryDir scratch;
        const QString working = scratch.filePath(QStringLiteral("started-here"));
        const QString files = scratch.filePath(QStringLiteral("帳務"));
        QVERIFY(QDir().mkpath(working) && QDir().mkpath(files));
        const QString csv = files + QStringLiteral("/銀行.csv");
        QFile file(csv);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        const QString before = QDir::currentPath();
        QDir::setCurrent(working);
        const QString home = QDir::homePath();
        QVERIFY(QDir().mkpath(home));
        QSettings settings(scratch.filePath(QStringLiteral("Kelvaro.conf")), QSettings::IniFormat);

        QtDialogs dialogs(&settings);
        QString openedIn, path;
        whileModal([&] { path = dialogs.openFile(nullptr, QStringLiteral("匯入 CSV 檔案"), QString()); },
                   [&](QDialog* panel) {
                       openedIn = folderOf(panel);
                       choose(panel, csv);
                   });
        QCOMPARE(openedIn, home);
        QCOMPARE(path, csv);
        QCOMPARE(settings.value(PrefKey::LastFolder).toString(), files);

        // A cancelled panel leaves the memory as it was.
        QtDialogs nextRun(&settings);
        const Dialogs::SavePanel exportPanel{
            QStringLiteral("匯出"), QStringLiteral("報表"), {{QStringLiteral("CSV 檔案"), QStringLiteral("csv")}}, 0};
        whileModal([&] { QVERIFY(!nextRun.saveFileOfType(nullptr, exportPanel)); },
                   [&](QDialog* panel) { openedIn = folderOf(panel); });
        QCOMPARE(openedIn, files);
        whileModal(
            [&] { path = nextRun.saveFile(nullptr, QStringLiteral("儲存圖表"), QStringLiteral("圖表.png"), {}); },
            [&](QDialog* panel) { openedIn = folderOf(panel); });
        QCOMPARE(openedIn, files);
        QVERIFY(path.isEmpty());

        // A folder chosen is itself where the next panel opens.
        whileModal([&] { path = nextRun.chooseFolder(nullptr, QStringLiteral("選擇帳本資料夾的位置")); },
                   [&](QDialog* panel) {
                       openedIn = folderOf(panel);
                       choose(panel, working);
                   });
        QCOMPARE(openedIn, files);
        QCOMPARE(path, working);
        QCOMPARE(settings.value(PrefKey::LastFolder).toString(), working);

        // A folder that is gone: home again.
        QDir::setCurrent(before);
        QVERIFY(QDir(working).removeRecursively());
        whileModal([&] { nextRun.openFile(nullptr, QStringLiteral("選擇照片"), QString()); },
                   [&](QDialog* panel) { openedIn = folderOf(panel); });
        QCOMPARE(openedIn, home);
    }

    // The detail view writes its dates as the program does, not in the system's language.
    void thePanelWritesDatesTheTaiwaneseWay()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("收支.csv"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QSettings settings(folder.filePath(QStringLiteral("Kelvaro.conf")), QSettings::IniFormat);
        settings.setValue(PrefKey::LastFolder, folder.path());
        QtDialogs dialogs(&settings);
        QString shown;
        whileModal([&] { dialogs.openFile(nullptr, QStringLiteral("匯入 CSV 檔案"), QString()); },
                   [&](QDialog* panel) {
                       // The detail view, as the panel's 詳細資料 button shows it.
                       auto* details = panel->findChild<QTreeView*>(QStringLiteral("treeView"));
                       QVERIFY(details);
                       const QAbstractItemModel* rows = details->model();
                       const auto dateOfFile = [&] {
                           for (int row = 0; row < rows->rowCount(details->rootIndex()); ++row) {
                               if (rows->index(row, 0, details->rootIndex()).data() == QStringLiteral("收支.csv"))
                                   return rows->index(row, 3, details->rootIndex()).data().toString();
                           }
                           return QString();
                       };
                       // The panel reads the folder in the background.
                       QTRY_VERIFY(!dateOfFile().isEmpty());
                       shown = dateOfFile();
                   });
        QCOMPARE(shown, QFileInfo(path).lastModified().toString(QStringLiteral("yyyy/MM/dd HH:mm")));
    }
};

QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
