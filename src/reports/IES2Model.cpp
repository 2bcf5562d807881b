/*
 * Supplies the statement table's cells from a list of IES2Row values. data() finds the row, then
 * picks the field by column and the form by role: display text for the view, or the plain value
 * under CellRole::Value. Text and amount columns leave the roles to shared helpers.
 */
#include "IES2Model.h"

#include "ui/cell_roles.h"
#include "ui/cell_values.h"

namespace {

// Both lists must follow the order of the Column enum. The first holds the keys that columnKey()
// returns for sorting, the second the titles.
constexpr IES2Model::ColumnNames kColumns{
    {u"Done", u"Date", u"Account1", u"Account2", u"Note1", u"Note2", u"Amount1", u"Amount2"},
    {u"★", u"日期", u"科目1", u"科目2", u"明細", u"備註", u"金額", u"累計"}};

// The running total, which a row may not have yet.
QVariant runningTotalData(const std::optional<double>& value, const AmountFormat& format, int role)
{
    // A total of 0 is still a value and is formatted; only an unset one leaves the cell empty.
    return value ? amountData(*value, format, role) : QVariant();
}

}  // namespace

IES2Model::IES2Model(const AmountFormat* format, QObject* parent) : RowArrayModel(kColumns, format, parent) {}

QString IES2Model::columnKey(int column)
{
    return kColumns.key(column);
}

QVariant IES2Model::data(const QModelIndex& index, int role) const
{
    const IES2Row* row = rowAt(index);
    if (!row)
        return {};
    // Answered before the column is looked at, so every cell of a row reports the same kind.
    if (role == CellRole::Row)
        return int(RowKind::Record);
    switch (index.column()) {
    case Done:
        if (role == Qt::CheckStateRole)
            return row->done ? Qt::Checked : Qt::Unchecked;
        if (role == CellRole::Value)
            return row->done;
        return {};
    case Date: {
        // A row without a time gets a null date, which displays as empty text instead of a day in
        // 1970.
        const QDateTime date = row->time == kNoTime ? QDateTime() : QDateTime::fromMSecsSinceEpoch(row->time);
        if (role == Qt::DisplayRole)
            return date.toLocalTime().toString(QStringLiteral("yyyy/MM/dd"));
        if (role == CellRole::Value)
            return date;
        return {};
    }
    case Account1:
        return oneLineTextData(row->account1, role);
    case Account2:
        return oneLineTextData(row->account2, role);
    case Note1:
        return oneLineTextData(row->note1, role);
    case Note2:
        return oneLineTextData(row->note2, role);
    case Amount1:
        return amountData(row->amount1, *m_format, role);
    case Amount2:
        return runningTotalData(row->amount2, *m_format, role);
    default:
        return {};
    }
}
