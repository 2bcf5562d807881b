// Switching and managing ledgers.
#include "app/MyController.h"

#include "app/dialogs.h"
#include "app/main_window.h"
#include "app/preferences.h"
#include "ui/SegmentedControl.h"
#include "ui_MainWindow.h"
#include "ui_PrefWindow.h"
#include "ui_SetWindow.h"

#include <QUndoStack>

void MyController::Main_OpenDataBase() {}

// Settles the old ledger's changes first, then empties the lists, loads the new ledger and
// rebuilds the views from it. Every early return comes before the first clear, so a cancelled
// switch leaves the open ledger untouched.
void MyController::Main_OpenAs(const QString& name)
{
    if (!prefUi->Pref_AutoSave->isChecked() && MainWindow->isWindowModified()) {
        const int answer = m_services.dialogs->alert(
            MainWindow.get(), {QStringLiteral("開啟其他帳本前，要儲存目前帳本所作的更動嗎？"),
                               QStringLiteral("若不儲存，您所作的更動將會遺失。"),
                               {QStringLiteral("儲存"), QStringLiteral("取消"), QStringLiteral("不儲存")}});
        // The answer is the button's place in the list above: 0 saves, 1 cancels, 2 goes on
        // without saving.
        if (answer == 1)
            return;
        if (answer == 0 && !saveData())
            return;  // a failed save keeps the ledger open with its changes
    } else if (prefUi->Pref_AutoSave->isChecked() && databaseEdited && !saveData()) {
        return;
    }

    ui->TableView_MainDataShow->clearSelection();
    ui->TableView_MainDataSearch->clearSelection();
    MainData.clear();
    MainData_Show.clear();
    MainData_Search.clear();
    MainData_Select.clear();
    Accounts.clear();
    Accounts_Show.clear();
    DateScope.clear();
    minDate.reset();
    maxDate.reset();
    // Set after the save above and before loadData, since both go by this name. Any earlier, the
    // old records would be saved under the new ledger's name.
    databaseName = name;

    loadData();
    initDateScope();
    initAccounts();
    showDateScope();
    showAccounts();
    chooseType();
    // Without accounts there is no row to choose, so the record list is filled directly.
    if (!Accounts.isEmpty())
        selectAccountRow(1);
    else
        showMainData();
    scrollRecordListForSelector();
    ui->MainEdit_Edit->setEnabled(false);
    ui->MainEdit_Delete->setEnabled(false);
    m_undo->clear();
    const QString tab = setUi->Set_Tab->currentWidget()->objectName();
    if (tab == u"budget" || tab == u"note")
        setUi->Set_Tab->setCurrentIndex(0);
    initIES();
    if (ui->Main_Tab->currentWidget()->objectName() == TabId::Note)
        showIES();
}
