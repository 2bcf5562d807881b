/*
 * Ties three check boxes to the ledger's three format switches: load ticks them from the document,
 * and a click writes all three back and sends out the AmountFormat they make.
 */
#include "SettingsAmountFormatPage.h"

#include "ledger/LedgerDocument.h"
#include "ui_SettingsAmountFormatPage.h"

SettingsAmountFormatPage::SettingsAmountFormatPage(LedgerDocument& document, QWidget* parent)
    : SettingsPage(document, parent), m_ui(std::make_unique<Ui::SettingsAmountFormatPage>())
{
    m_ui->setupUi(this);
    // clicked comes from the user and not from setChecked, so load does not write the switches
    // back.
    for (QCheckBox* format : {m_ui->SetAmount_Format1, m_ui->SetAmount_Format2, m_ui->SetAmount_Format3})
        connect(format, &QCheckBox::clicked, this, &SettingsAmountFormatPage::SetAmount);
}

SettingsAmountFormatPage::~SettingsAmountFormatPage() = default;

void SettingsAmountFormatPage::load()
{
    const std::array<qint64, 3> switches = document().amountFormatSwitches();
    m_ui->SetAmount_Format1->setChecked(switches[0] != 0);
    m_ui->SetAmount_Format2->setChecked(switches[1] != 0);
    m_ui->SetAmount_Format3->setChecked(switches[2] != 0);
}

void SettingsAmountFormatPage::SetAmount()
{
    // All three boxes are read whichever was clicked, as the document takes the switches together;
    // the order is that of load.
    const std::array<qint64, 3> switches = {m_ui->SetAmount_Format1->isChecked() ? 1 : 0,
                                            m_ui->SetAmount_Format2->isChecked() ? 1 : 0,
                                            m_ui->SetAmount_Format3->isChecked() ? 1 : 0};
    document().setAmountFormatSwitches(switches);
    emit amountFormatChanged(AmountFormat(switches[0] != 0, switches[1] != 0, switches[2] != 0));
    emit changed(Change::Other);
}
