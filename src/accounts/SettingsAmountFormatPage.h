#pragma once

#include "accounts/SettingsPage.h"

#include <memory>

namespace Ui {
class SettingsAmountFormatPage;
}  // namespace Ui

// The ledger's amount format: decimals, thousands separators, negative amounts in red.
// The other pages' lists follow a switch at once; the main window when the settings close.
class SettingsAmountFormatPage final : public SettingsPage {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SettingsAmountFormatPage)

public:
    explicit SettingsAmountFormatPage(LedgerDocument& document, QWidget* parent = nullptr);
    ~SettingsAmountFormatPage() override;

    // Shows the ledger's switches.
    void load() override;

    // Stores the switches as they are ticked.
    void SetAmount();

signals:
    void amountFormatChanged(const AmountFormat& format);

private:
    std::unique_ptr<Ui::SettingsAmountFormatPage> m_ui;
};
