#include "app/Application.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>

class TestApplication final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { configureApplication(*qobject_cast<QApplication*>(QCoreApplication::instance())); }

    void qtSpeaksTraditionalChinese()
    {
        // Qt's own buttons, as in every dialog and panel it draws.
        QDialogButtonBox buttons(QDialogButtonBox::Close | QDialogButtonBox::Cancel);
        QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));
        QCOMPARE(buttons.button(QDialogButtonBox::Close)->text(), QStringLiteral("關閉"));
    }

    void titlesAreLeftAsTheyAre()
    {
        // A display name would be appended to every title by the X11 window system plug-in.
        QVERIFY(QGuiApplication::applicationDisplayName() == QCoreApplication::applicationName());
        QCOMPARE(QGuiApplication::quitOnLastWindowClosed(), false);
    }
};

QTEST_MAIN(TestApplication)
#include "tst_application.moc"
