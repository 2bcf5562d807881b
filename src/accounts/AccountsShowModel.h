#pragma once

#include "accounts/balances.h"
#include "ui/RowArrayModel.h"

#include <functional>

// The accounts list and its rows. Header and separator rows cannot be selected; the
// "State" column is a check box whose toggle is handed to the owner.
class AccountsShowModel final : public RowArrayModel<AccountsRow, 3> {
    Q_OBJECT

public:
    enum Column { State, Name, Amount, ColumnCount };
    enum Role { RawRole = Qt::UserRole + 1 };
    static QString columnKey(int column);

    AccountsShowModel(const AmountFormat* format, QObject* parent);

    void setStateToggled(std::function<void(int row, bool on)> toggled) { m_toggled = std::move(toggled); }

    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    std::function<void(int, bool)> m_toggled;
};

static_assert(AccountsShowModel::ColumnCount == 3);
