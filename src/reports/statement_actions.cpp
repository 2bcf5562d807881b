// The income/expense statement and the chart.
#include "app/MyController.h"

void MyController::initIES() {}

void MyController::showIES() {}

void MyController::showChart(const QString& account)
{
    Q_UNUSED(account);
}
