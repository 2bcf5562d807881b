#pragma once

#include "reports/statement.h"
#include "ui/RowArrayModel.h"

// The statement's rows. Column identifiers are the row keys they show.
class StatementModel final : public RowArrayModel<StatementRow, 4> {
    Q_OBJECT

public:
    enum Column { DateScope, Income, Expend, Gains, ColumnCount };
    // The weekday of a day row (0 Sunday … 6 Saturday), in the "DateScope" column.
    enum Role { DayRole = Qt::UserRole + 20 };
    static QString columnKey(int column);

    StatementModel(const AmountFormat* format, QObject* parent);

    QVariant data(const QModelIndex& index, int role) const override;
};

static_assert(StatementModel::ColumnCount == 4);
