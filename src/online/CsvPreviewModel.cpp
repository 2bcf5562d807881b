/*
 * Shows the rows of the import preview as table cells, without allowing edits of its own. data()
 * looks up the row behind an index, settles colour and alignment first, and then gives the cell's
 * text, with dates in local time and amounts through the shared format.
 */
#include "CsvPreviewModel.h"

#include <QBrush>

namespace {

constexpr CsvPreviewModel::ColumnNames kColumns{
    {u"Line", u"Date", u"Account1", u"Account2", u"Amount", u"Note1", u"Note2", u"PayNum", u"State"},
    {u"行", u"日期", u"科目1", u"科目2", u"金額", u"明細", u"備註", u"發票", u"狀態"},
    false};

}  // namespace

CsvPreviewModel::CsvPreviewModel(const AmountFormat* format, QObject* parent) : RowArrayModel(kColumns, format, parent)
{
}

QVariant CsvPreviewModel::data(const QModelIndex& index, int role) const
{
    const CsvPreviewRow* found = rowAt(index);
    if (!found)
        return {};
    const DownRow& row = found->row;
    const bool error = row.state == DownRow::State::Error;
    if (role == Qt::ForegroundRole && error && index.column() == State)
        return QBrush(Qt::red);
    if (role == Qt::TextAlignmentRole && (index.column() == Amount || index.column() == Line))
        return int(Qt::AlignRight | Qt::AlignVCenter);
    // From here on the tooltip gets the same value as the cell, so a text cut off by a narrow
    // column can still be read in full.
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    switch (index.column()) {
    case Line:
        return found->line;
    case Date:
        return row.date.isValid() ? row.date.toLocalTime().toString(QStringLiteral("yyyy/MM/dd")) : QString();
    case Account1:
        return row.account1;
    case Account2:
        return row.account2;
    case Amount:
        return row.amountUnreadable ? QString() : m_format->text(row.amount);
    case Note1:
        return row.note1;
    case Note2:
        return row.note2;
    case PayNum:
        return row.payNum.value_or(QString());
    case State:
        // A reason replaces the name of the state, and the name appears only when there is none.
        return row.reason.isEmpty() ? stateText(row.state) : row.reason;
    default:
        break;
    }
    return {};
}
