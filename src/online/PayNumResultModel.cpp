/*
 * Shows the outcome of a lottery check as a read-only table, turning each result row into text,
 * colour and alignment on request.
 */
#include "PayNumResultModel.h"

#include <QBrush>

namespace {

// Keys first, then titles; both follow the order of the Column enum, so a new column has to be
// added at the same place in each.
constexpr PayNumResultModel::ColumnNames kColumns{{u"Date", u"PayNum", u"Prize", u"Amount"},
                                                  {u"日期", u"發票號碼", u"獎別", u"獎金"}};

}  // namespace

PayNumResultModel::PayNumResultModel(QObject* parent) : RowArrayModel(kColumns, nullptr, parent) {}

QString PayNumResultModel::columnKey(int column)
{
    return kColumns.key(column);
}

QVariant PayNumResultModel::data(const QModelIndex& index, int role) const
{
    const Lottery::ResultRow* row = rowAt(index);
    if (!row)
        return {};
    // The test ignores the column, so a winning row is red all the way across.
    if (role == Qt::ForegroundRole && row->prize)
        return QBrush(Qt::red);
    if (role == Qt::TextAlignmentRole && index.column() == Amount)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case Date:
        return row->date.isValid() ? row->date.toLocalTime().toString(QStringLiteral("yyyy/MM/dd")) : QString();
    case PayNum:
        return row->payNum;
    case Prize:
        return row->prize ? row->prize->name : QString();
    case Amount:
        return row->prize ? Lottery::countText(row->prize->amount) : QString();
    default:
        return {};
    }
}
