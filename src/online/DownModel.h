#pragma once

#include "online/down_rows.h"
#include "ui/RowArrayModel.h"

#include <functional>

// The download list. Column identifiers are the row keys they show; the check box of a
// row is the one cell that takes an edit, and a row marked "錯誤" takes none. The last column
// says why a row is marked "錯誤".
class DownModel final : public RowArrayModel<DownRow, 8> {
    Q_OBJECT

public:
    enum Column { Selected, Date, Account1, Account2, Amount, Note, State, Reason, ColumnCount };
    enum Role { RawRole = Qt::UserRole + 1 };
    static QString columnKey(int column);

    DownModel(const AmountFormat* format, QObject* parent);
    // The owner changes the row; the model only reports the click.
    void setSelectedToggled(std::function<void(int row, bool on)> toggled) { m_toggled = std::move(toggled); }

    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

private:
    std::function<void(int, bool)> m_toggled;
};

static_assert(DownModel::ColumnCount == 8);
