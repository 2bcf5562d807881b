#pragma once

#include "reports/statement_window.h"
#include "ui/RowArrayModel.h"

// The rows of the statement window. Column identifiers are the row keys they show.
class IES2Model final : public RowArrayModel<IES2Row, 8> {
    Q_OBJECT

public:
    enum Column { Done, Date, Account1, Account2, Note1, Note2, Amount1, Amount2, ColumnCount };
    static QString columnKey(int column);

    IES2Model(const AmountFormat* format, QObject* parent);

    QVariant data(const QModelIndex& index, int role) const override;
};

static_assert(IES2Model::ColumnCount == 8);
