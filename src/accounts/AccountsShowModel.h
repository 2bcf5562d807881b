#pragma once

#include "accounts/amount_format.h"
#include "accounts/balances.h"

#include <QAbstractTableModel>

#include <functional>

// The accounts list over the controller's rows. Header and separator rows cannot be
// selected; the "State" column is a check box whose toggle is handed to the owner.
class AccountsShowModel final : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { State, Name, Amount, ColumnCount };
    enum Role { RawRole = Qt::UserRole + 1 };

    AccountsShowModel(const QList<AccountsRow>* rows, const AmountFormat* format, QObject* parent = nullptr);

    void setStateToggled(std::function<void(int row, bool on)> toggled) { m_toggled = std::move(toggled); }
    void reload();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    const QList<AccountsRow>* m_rows;
    const AmountFormat* m_format;
    std::function<void(int, bool)> m_toggled;
};
