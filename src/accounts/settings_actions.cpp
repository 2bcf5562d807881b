// The settings panel.
#include "app/MyController.h"

void MyController::Main_OpenSet() {}
