// The amount format shared by every amount on screen.
#include "app/MyController.h"

#include "accounts/AccountsShowModel.h"
#include "records/RecordListModels.h"
#include "ui/SettingsListModel.h"
#include "ui_SetWindow.h"

// The order is decimals, thousands, red negatives, the same as the parameters of the AmountFormat
// constructor that both callers pass them to.
std::array<qint64, 3> MyController::amountFormatSwitches() const
{
    return {setUi->SetAmount_Format1->isChecked() ? 1 : 0, setUi->SetAmount_Format2->isChecked() ? 1 : 0,
            setUi->SetAmount_Format3->isChecked() ? 1 : 0};
}

// Previews the switches in the settings lists only; m_amountFormat, which the main window draws
// with, stays as it is until initAmountFormat runs.
void MyController::SetAmount()
{
    const std::array<qint64, 3> switches = amountFormatSwitches();
    m_settingsFormat = AmountFormat(switches[0] != 0, switches[1] != 0, switches[2] != 0);
    if (m_accountsSettingsModel)
        m_accountsSettingsModel->reload();
    if (m_budgetModel)
        m_budgetModel->reload();
    settingEdited = true;
}

// Assigns m_amountFormat in place because the list models hold a pointer to it. The null checks
// let this run before the models exist.
void MyController::initAmountFormat()
{
    // The lists and fields read the formatter when they draw; rebuilding shows the change.
    const std::array<qint64, 3> switches = amountFormatSwitches();
    m_amountFormat = AmountFormat(switches[0] != 0, switches[1] != 0, switches[2] != 0);
    m_settingsFormat = m_amountFormat;
    if (m_accountsModel)
        m_accountsModel->reload();
    if (m_recordsModel)
        m_recordsModel->reload();
    if (m_searchModel)
        m_searchModel->reload();
    if (m_accountsSettingsModel)
        m_accountsSettingsModel->reload();
    if (m_budgetModel)
        m_budgetModel->reload();
}
