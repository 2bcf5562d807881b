/*
 * Serves the statement rows to the table. The first column gives the label and, under DayRole, the
 * weekday that StatementDayCell colours by; the other columns share one path for amounts.
 */
#include "StatementModel.h"

#include "ui/cell_roles.h"
#include "ui/display_text.h"

#include <QBrush>

QString StatementModel::columnKey(int column)
{
    // Indexed by column number, so the order must follow the Column enum.
    static const char16_t* const kKeys[] = {u"DateScope", u"Income", u"Expend", u"Gains"};
    return column >= 0 && column < ColumnCount ? QString::fromUtf16(kKeys[column]) : QString();
}

QVariant StatementModel::data(const QModelIndex& index, int role) const
{
    const StatementRow* row = rowAt(index);
    if (!row)
        return {};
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
            // A row without a day returns an invalid value, which StatementDayCell tells apart
            // from Sunday's 0.
            return row->day ? QVariant(*row->day) : QVariant();
        default:
            return {};
        }
    }
    // The label column has returned by now, so whatever is neither Income nor Expend is taken as
    // Gains.
    const double value = index.column() == Income ? row->income : index.column() == Expend ? row->expend : row->gains;
    switch (role) {
    case Qt::DisplayRole:
        return m_format->text(value);
    case Qt::TextAlignmentRole:
        return int(Qt::AlignRight | Qt::AlignVCenter);
    case Qt::ForegroundRole:
        return m_format->isRed(value) ? QVariant(QBrush(Qt::red)) : QVariant();
    case CellRole::Value:
        return value;
    default:
        return {};
    }
}

Qt::ItemFlags StatementModel::flags(const QModelIndex& index) const
{
    // Rows can be selected but not edited.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

QVariant StatementModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    if (role == CellRole::ColumnKey)
        return columnKey(section);
    if (role != Qt::DisplayRole)
        return {};
    // Must stay in the same order as kKeys, or titles and column keys would disagree.
    static const char16_t* const kTitles[] = {u"期間", u"收入", u"支出", u"損益"};
    return section >= 0 && section < ColumnCount ? QString::fromUtf16(kTitles[section]) : QVariant();
}
