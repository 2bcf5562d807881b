// Balances, the accounts list and the entry form's account menus.
#include "app/MyController.h"

void MyController::initAccounts() {}

void MyController::showAccounts() {}

void MyController::chooseType() {}
