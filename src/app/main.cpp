#include "app/Application.h"
#include "app/CredentialStore.h"
#include "app/Dialogs.h"
#include "app/MyController.h"
#include "ledger/clock.h"

#include <QApplication>
#include <QMainWindow>
#include <QSettings>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    configureApplication(app);

    SystemClock clock;
    QtDialogs dialogs;
    KeychainCredentialStore credentials;
    QSettings settings;
    MyController controller(MyController::Services::withBuiltInLedgers(&clock, &dialogs, &credentials, &settings));
    QObject::connect(&controller, &MyController::terminated, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    QObject::connect(&app, &QGuiApplication::applicationStateChanged, &controller,
                     [&controller](Qt::ApplicationState state) {
                         if (state == Qt::ApplicationActive)
                             controller.applicationShouldHandleReopen(controller.mainWindow()->isVisible());
                     });

    controller.init();
    controller.awakeFromNib();
    controller.applicationWillFinishLaunching();
    controller.showMainWindow();
    return app.exec();
}
