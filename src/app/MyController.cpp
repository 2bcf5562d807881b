#include "MyController.h"

#include "app/dialogs.h"
#include "app/main_window.h"
#include "ledger/resources.h"
#include "ui_MainWindow.h"
#include "ui_PrefWindow.h"
#include "ui_SetAccountsWindow.h"
#include "ui_SetDateWindow.h"
#include "ui_SetWindow.h"

#include <QDialog>

MyController::Services MyController::Services::withBuiltInLedgers(Clock* clock, Dialogs* dialogs,
                                                                  CredentialStore* credentials,
                                                                  QSettings* settings)
{
    return {clock, dialogs, credentials, settings, LedgerResources::defaultLedger(),
            LedgerResources::sampleLedgerFile()};
}

MyController::MyController(Services services, QObject* parent)
    : QObject(parent), m_services(std::move(services))
{
}

MyController::~MyController()
{
    // The settings lists ask the panel's own pop-ups which rows they have: take their
    // models away before the panel's widgets go, then close the windows while the
    // arrays they show still exist.
    if (setUi) {
        for (QTableView* list : {setUi->TableView_Accounts, setUi->TableView_DateScope, setUi->TableView_Budget,
                                 setUi->TableView_Note})
            list->setModel(nullptr);
    }
    MainWindow.reset();
}

QMainWindow* MyController::mainWindow() const
{
    return MainWindow.get();
}

QString MyController::myStringFromDate(const QDateTime& date, const QString& pattern) const
{
    return date.toLocalTime().toString(pattern);
}

void MyController::alert(const QString& message, const QString& informative)
{
    m_services.dialogs->alert(MainWindow.get(), {message, informative, {QStringLiteral("好")}});
}
