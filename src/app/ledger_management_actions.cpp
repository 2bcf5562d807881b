// Switching and managing ledgers.
#include "app/MyController.h"

void MyController::Main_OpenDataBase() {}

void MyController::Main_OpenAs(const QString& name)
{
    Q_UNUSED(name);
}
