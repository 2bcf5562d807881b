/*
 * Serves the trend to a table and keeps its rows sorted in place. sort remembers the column and
 * direction, and setTrend applies them to the next trend. The columns are the fixed ones followed
 * by one per account, so their number can change with the trend; changes are therefore announced
 * as a reset of the whole model.
 */
#include "TrendModel.h"

#include "ui/cell_roles.h"
#include "ui/cell_values.h"

// The format is kept as a pointer, not copied: it must not be null once amounts are read, and it
// must outlive the model.
TrendModel::TrendModel(const AmountFormat* format, QObject* parent) : QAbstractTableModel(parent), m_format(format) {}

void TrendModel::setTrend(Trend trend)
{
    beginResetModel();
    m_trend = std::move(trend);
    // columnCount already counts the new trend's accounts, so this check must follow the move. A
    // sort by column 6 goes back to the period when just 5 columns are left.
    if (m_sortColumn >= columnCount())
        m_sortColumn = TrendColumn::Period;
    sortTrendRows(m_trend.rows, m_sortColumn, m_sortOrder == Qt::AscendingOrder);
    endResetModel();
}

void TrendModel::reload()
{
    // An empty reset makes attached views read the cells again; they drop their selection with it.
    beginResetModel();
    endResetModel();
}

int TrendModel::rowCount(const QModelIndex& parent) const
{
    // A table's cells have no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : int(m_trend.rows.size());
}

int TrendModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : TrendColumn::FirstAccount + int(m_trend.accounts.size());
}

QVariant TrendModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_trend.rows.size())
        return {};
    const TrendRow& row = m_trend.rows.at(index.row());
    if (role == CellRole::Row)
        return int(RowKind::Record);
    const int column = index.column();
    if (column == TrendColumn::Period) {
        if (role == Qt::DisplayRole || role == CellRole::Value)
            return row.period;
        return {};
    }
    // For an account column, value() gives 0 if the row has no figure there.
    double value = 0;
    if (column == TrendColumn::Income)
        value = row.income;
    else if (column == TrendColumn::Expense)
        value = row.expense;
    else if (column == TrendColumn::Net)
        value = row.net;
    else
        value = row.accounts.value(column - TrendColumn::FirstAccount);
    return amountData(value, *m_format, role);
}

QVariant TrendModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return {};
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    switch (section) {
    case TrendColumn::Period:
        return TrendText::Period;
    case TrendColumn::Income:
        return TrendText::Income;
    case TrendColumn::Expense:
        return TrendText::Expense;
    case TrendColumn::Net:
        return TrendText::Net;
    default:
        // Leaves out the two characters of the account's type at the front of its name. The range
        // check above keeps the index within the accounts.
        return m_trend.accounts.at(section - TrendColumn::FirstAccount).mid(2);
    }
}

Qt::ItemFlags TrendModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

void TrendModel::sort(int column, Qt::SortOrder order)
{
    // A header without a sort indicator passes -1, which leaves the order as it is.
    if (column < 0 || column >= columnCount())
        return;
    beginResetModel();
    m_sortColumn = column;
    m_sortOrder = order;
    // Back to the periods' order first, so that equal rows keep it.
    sortTrendRows(m_trend.rows, TrendColumn::Period, true);
    // Without the pass before it, two periods with an income of 500 each would stand in whatever
    // order the previous sort left them.
    sortTrendRows(m_trend.rows, column, order == Qt::AscendingOrder);
    endResetModel();
}
