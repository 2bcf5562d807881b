#pragma once

#include "online/lottery.h"
#include "ui/RowArrayModel.h"

// The lottery window's result list: one row per invoice checked. Column identifiers are the
// row keys they show; "Prize" and "Amount" only on winning rows.
class PayNumResultModel final : public RowArrayModel<Lottery::ResultRow, 4> {
    Q_OBJECT

public:
    enum Column { Date, PayNum, Prize, Amount, ColumnCount };
    static QString columnKey(int column);

    explicit PayNumResultModel(QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role) const override;
};

static_assert(PayNumResultModel::ColumnCount == 4);
