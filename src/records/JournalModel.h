#pragma once

#include "ledger/model.h"
#include "ui/RowArrayModel.h"
#include "ui/cell_roles.h"

// The journal's rows: each a position in the ledger, shown from the record itself.
// Column identifiers are the record keys they show.
class JournalModel final : public RowArrayModel<int, 10> {
    Q_OBJECT

public:
    enum Column { Date, Account1, Account2, Amount, Note1, Note2, PayNum, Done, Lock, Color, ColumnCount };
    enum Role { RawRole = CellRole::Value };
    static QString columnKey(int column);

    JournalModel(const QList<Record>* records, const AmountFormat* format, QObject* parent);

    QVariant data(const QModelIndex& index, int role) const override;

private:
    const QList<Record>* m_records;
};

static_assert(JournalModel::ColumnCount == 10);
