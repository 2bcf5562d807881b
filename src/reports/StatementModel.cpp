/*
 * Answers the table's questions about the statement's rows: the first column gives the label and
 * the weekday, the others an amount in the current format.
 */
#include "StatementModel.h"

#include "ui/cell_roles.h"
#include "ui/cell_values.h"
#include "ui/display_text.h"

namespace {

// Both lists must keep the order of the Column enum: column 1 has the key "Income".
constexpr StatementModel::ColumnNames kColumns{{u"DateScope", u"Income", u"Expend", u"Gains"},
                                               {u"期間", u"收入", u"支出", u"損益"}};

}  // namespace

StatementModel::StatementModel(const AmountFormat* format, QObject* parent) : RowArrayModel(kColumns, format, parent) {}

QString StatementModel::columnKey(int column)
{
    return kColumns.key(column);
}

QVariant StatementModel::data(const QModelIndex& index, int role) const
{
    const StatementRow* row = rowAt(index);
    if (!row)
        return {};
    // Asked before the column is looked at, as the answer holds for the whole row.
    if (role == CellRole::Row)
        return int(RowKind::Record);
    if (index.column() == DateScope) {
        switch (role) {
        case Qt::DisplayRole:
        case Qt::ToolTipRole:
            return cellData(row->label, role);
        case CellRole::Value:
            return row->label;
        case DayRole:
            // A row without a day gives an empty variant, since 0 would mean Sunday.
            return row->day ? QVariant(*row->day) : QVariant();
        default:
            return {};
        }
    }
    const double value = index.column() == Income ? row->income : index.column() == Expend ? row->expend : row->gains;
    return amountData(value, *m_format, role);
}
