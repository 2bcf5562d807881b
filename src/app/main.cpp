#include "app/Application.h"
#include "app/CredentialStore.h"
#include "app/MyController.h"
#include "app/SingleInstance.h"
#include "ledger/clock.h"
#include "ledger/ledger_folder.h"
#include "ledger/private_files.h"
#include "shell/Dialogs.h"
#include "shell/Preferences.h"

#include <QApplication>
#include <QMainWindow>
#include <QSettings>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    configureApplication(app);

    // The preferences hold the lock password's check value: for the owner's eyes only, so
    // the file is made (or narrowed) before anything is written into it.
    PrivateFiles::prepare(QSettings().fileName());
    QSettings settings;
    // One program per ledger folder: a second start brings the first one forward.
    SingleInstance instance(LedgerFolder::pathFor(settings.value(PrefKey::Dropbox).toString()));
    if (!instance.claim())
        return 0;

    SystemClock clock;
    QtDialogs dialogs(&settings);
    KeychainCredentialStore credentials;
    MyController controller(MyController::Services::withBuiltInLedgers(&clock, &dialogs, &credentials, &settings));
    QObject::connect(&controller, &MyController::terminated, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    QObject::connect(&app, &QGuiApplication::applicationStateChanged, &controller,
                     [&controller](Qt::ApplicationState state) {
                         if (state == Qt::ApplicationActive)
                             controller.applicationShouldHandleReopen(controller.mainWindow()->isVisible());
                     });

    QObject::connect(&instance, &SingleInstance::activationRequested, &controller, &MyController::bringToFront);

    controller.init();
    controller.awakeFromNib();
    controller.applicationWillFinishLaunching();
    controller.showMainWindow();
    return app.exec();
}
