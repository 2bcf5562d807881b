// The date-scope pop-up of the toolbar.
#include "app/MyController.h"

#include "ui_MainWindow.h"

#include <QLabel>

void MyController::initDateScope()
{
    QComboBox* popup = ui->Main_DateScope;
    const QSignalBlocker blocker(popup);
    popup->clear();
    popup->addItem(QStringLiteral("所有日期"));
    popup->insertSeparator(popup->count());
    const QIcon calendar(QStringLiteral(":/images/calendar.svg"));
    for (const ::DateScope& scope : DateScope) {
        if (scope.kind() == ::DateScope::Kind::Separator)
            popup->insertSeparator(popup->count());
        else
            popup->addItem(calendar, scope.name);
    }
    if (!DateScope.isEmpty())
        popup->insertSeparator(popup->count());
    popup->addItem(QStringLiteral("編輯日期範圍"));
}

void MyController::showDateScope()
{
    auto* label = mainWindow()->findChild<QLabel*>(QStringLiteral("toolbarLabel_DateScope"));
    if (label && ui->Main_DateScope->currentIndex() <= 0)
        label->setText(QStringLiteral("日期範圍"));
}
