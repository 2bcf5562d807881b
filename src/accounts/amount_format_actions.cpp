// The amount format shared by every amount on screen.
#include "app/MyController.h"

void MyController::initAmountFormat() {}
