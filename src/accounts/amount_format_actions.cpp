// The amount format shared by every amount on screen.
#include "app/MyController.h"

#include "accounts/AccountsShowModel.h"
#include "records/RecordListModels.h"

void MyController::initAmountFormat()
{
    // The lists and fields read the formatter when they draw; rebuilding shows the change.
    m_amountFormat = AmountFormat(m_amountFormat1 != 0, m_amountFormat2 != 0, m_amountFormat3 != 0);
    if (m_accountsModel)
        m_accountsModel->reload();
    if (m_recordsModel)
        m_recordsModel->reload();
    if (m_searchModel)
        m_searchModel->reload();
}
