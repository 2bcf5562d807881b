// The date-scope pop-up of the toolbar and the current/future selector.
#include "app/MyController.h"

#include "app/preferences.h"
#include "ledger/clock.h"
#include "ui/SegmentedControl.h"
#include "ui_MainWindow.h"

#include <QLabel>

namespace {
const QString kEditScopes = QStringLiteral("編輯日期範圍");
}  // namespace

void MyController::initDateScope()
{
    QComboBox* popup = ui->Main_DateScope;
    // Keeps listeners from hearing of a changed position while the pop-up is still half filled.
    const QSignalBlocker blocker(popup);
    popup->clear();
    popup->addItem(QStringLiteral("所有日期"));
    popup->insertSeparator(popup->count());
    const QIcon calendar(QStringLiteral(":/images/calendar.svg"));
    for (const ::DateScope& scope : DateScope) {
        // Each scope, separators included, takes one item, which keeps scope k at position k + 2
        // as DateFilter expects. The member list DateScope hides the type of that name, hence
        // ::DateScope.
        if (scope.kind() == ::DateScope::Kind::Separator)
            popup->insertSeparator(popup->count());
        else
            popup->addItem(calendar, scope.name);
    }
    if (!DateScope.isEmpty())
        popup->insertSeparator(popup->count());
    popup->addItem(kEditScopes);
}

DateFilter MyController::currentFilter() const
{
    // The filter keeps a pointer into DateScope, so it must be dropped before that list changes.
    return DateFilter(DateScope, ui->Main_DateScope->currentIndex(), ui->Main_DateScope2->selectedSegment() == 1,
                      m_services.clock->now());
}

void MyController::showDateScope()
{
    auto* label = mainWindow()->findChild<QLabel*>(QStringLiteral("toolbarLabel_DateScope"));
    if (!label)
        return;
    const DateFilter filter = currentFilter();
    label->setText(filter.hasScope() ? scopeLabel(*filter.scope(), m_services.clock->now())
                                     : QStringLiteral("日期範圍"));
}

void MyController::Main_DateScope()
{
    if (Accounts.isEmpty() || Accounts_Show.isEmpty())
        return;
    const bool openEditor = ui->Main_DateScope->currentText() == kEditScopes;
    // The edit entry is a command, not a scope. Position 0 is put back first, so that the label
    // and the lists refresh for all dates before the panel opens.
    if (openEditor)
        ui->Main_DateScope->setCurrentIndex(0);
    showDateScope();
    Main_DateScope2();
    if (openEditor) {
        settingEdited = false;
        openSettingsOn(QStringLiteral("datescope"));
    }
}

void MyController::Main_DateScope2()
{
    if (Accounts.isEmpty() || Accounts_Show.isEmpty())
        return;
    showAccounts();
    showMainData();
    if (ui->Main_Tab->currentWidget()->objectName() == TabId::Note)
        showIES();
    // Edit and Delete act on a selected record, so they are switched off below along with the
    // selection.
    ui->TableView_MainDataShow->clearSelection();
    scrollRecordListForSelector();
    ui->MainEdit_Edit->setEnabled(false);
    ui->MainEdit_Delete->setEnabled(false);
}
