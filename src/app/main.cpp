#include "app/MyController.h"
#include "app/CredentialStore.h"
#include "app/Dialogs.h"
#include "ledger/clock.h"
#include "ui/fonts.h"

#include <QApplication>
#include <QLocale>
#include <QMainWindow>
#include <QSettings>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Kelvaro"));
    QApplication::setApplicationName(QStringLiteral("Kelvaro"));
    QApplication::setApplicationDisplayName(QStringLiteral("Kelvaro 凱瓦帳簿"));
    QApplication::setQuitOnLastWindowClosed(false);
    installTraditionalChineseFonts(app);
    // Calendars, weekday names and number panels in traditional Chinese.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::TraditionalChineseScript, QLocale::Taiwan));

    SystemClock clock;
    QtDialogs dialogs;
    KeychainCredentialStore credentials;
    QSettings settings;
    MyController controller(MyController::Services::withBuiltInLedgers(&clock, &dialogs, &credentials, &settings));
    QObject::connect(&controller, &MyController::terminated, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    QObject::connect(&app, &QGuiApplication::applicationStateChanged, &controller, [&controller](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            controller.applicationShouldHandleReopen(controller.mainWindow()->isVisible());
    });

    controller.init();
    controller.awakeFromNib();
    controller.applicationWillFinishLaunching();
    controller.showMainWindow();
    return app.exec();
}
