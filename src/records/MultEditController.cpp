#include "MultEditController.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

MultEditController::MultEditController(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("MultEdit"));
    // The fields to change arrive with the multi-record edit; until then the window only
    // shows what it would work on.
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(QStringLiteral("多筆編輯即將推出。"), this);
    label->setObjectName(QStringLiteral("MultEdit_Info"));
    layout->addWidget(label);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}
