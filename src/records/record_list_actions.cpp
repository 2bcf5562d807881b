// The record list and the entry form.
#include "app/MyController.h"

void MyController::showMainData() {}

void MyController::MainEdit_New() {}

void MyController::setRowColor(int tag)
{
    Q_UNUSED(tag);
}
