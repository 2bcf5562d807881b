/*
 * Presents the download rows as a table and passes clicks on their check boxes to the owner.
 * data() answers by column and then by role: display texts are made for reading, while RawRole
 * hands out the underlying values, such as the date as a QDateTime and the amount as a number.
 * setData() changes no row itself; it calls the function given to setSelectedToggled(), which must
 * be set before any click can take effect.
 */
#include "DownModel.h"

#include <QBrush>

namespace {

constexpr DownModel::ColumnNames kColumns{
    {u"Selected", u"Date", u"Account1", u"Account2", u"Amount", u"Note", u"State"},
    {u"", u"日期", u"科目1", u"科目2", u"金額", u"明細", u"狀態"}};

// The line item and the remark side by side, as the record list shows them.
QString oneLine(const QString& note1, const QString& note2)
{
    // With "Tea" and "two cups" this gives "Tea  two cups". Line breaks become spaces so that the
    // text stays on one line.
    QString text = note2.isEmpty() ? note1 : note1 + QStringLiteral("  ") + note2;
    text.replace(u'\n', u' ');
    return text;
}

}  // namespace

DownModel::DownModel(const AmountFormat* format, QObject* parent) : RowArrayModel(kColumns, format, parent) {}

QString DownModel::columnKey(int column)
{
    return kColumns.key(column);
}

QVariant DownModel::data(const QModelIndex& index, int role) const
{
    const DownRow* found = rowAt(index);
    if (!found)
        return {};
    const DownRow& row = *found;
    switch (index.column()) {
    case Selected:
        if (role == Qt::CheckStateRole)
            return row.selected ? Qt::Checked : Qt::Unchecked;
        if (role == RawRole)
            return row.selected;
        break;
    case Date:
        if (role == Qt::DisplayRole)
            return row.date.toLocalTime().toString(QStringLiteral("yyyy/MM/dd"));
        if (role == RawRole)
            return row.date;
        break;
    case Account1:
    case Account2: {
        const QString& account = index.column() == Account1 ? row.account1 : row.account2;
        if (role == Qt::DisplayRole || role == RawRole || role == Qt::ToolTipRole)
            return account;
        break;
    }
    case Amount:
        if (role == Qt::DisplayRole)
            return row.amountUnreadable ? QString() : m_format->text(row.amount);
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        if (role == Qt::ForegroundRole && m_format->isRed(row.amount))
            return QBrush(Qt::red);
        if (role == RawRole)
            return row.amount;
        break;
    case Note:
        if (role == Qt::DisplayRole)
            return oneLine(row.note1, row.note2);
        // The tooltip is given only when there is a second note.
        if (role == RawRole || (role == Qt::ToolTipRole && !row.note2.isEmpty()))
            return row.note();
        break;
    case State:
        // A row that can not be added says why.
        if ((role == Qt::DisplayRole || role == Qt::ToolTipRole) && !row.problem.isEmpty())
            return QString(stateText(row.state) + QStringLiteral("：") + row.problem);
        if (role == Qt::DisplayRole || role == RawRole)
            return stateText(row.state);
        if (role == Qt::ForegroundRole && row.state == DownRow::State::Error)
            return QBrush(Qt::red);
        break;
    default:
        break;
    }
    return {};
}

Qt::ItemFlags DownModel::flags(const QModelIndex& index) const
{
    const DownRow* row = rowAt(index);
    // The row pointer is tested before its state is read, since an index without a row gives null.
    // Only the check box cell of a row without an error is marked as one that can be changed.
    return rowFlags(row != nullptr, row && index.column() == Selected && row->state != DownRow::State::Error);
}

bool DownModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // The conditions of flags() are repeated because setData() can be called directly, whatever
    // the flags say.
    const DownRow* row = rowAt(index);
    if (!row || role != Qt::CheckStateRole || index.column() != Selected || row->state == DownRow::State::Error
        || !m_toggled || !value.isValid())
        return false;
    // Only Qt::Checked counts as on, so a partly checked value switches the row off. The callback
    // may update the rows, so the row pointer is not used after it.
    m_toggled(index.row(), value.toInt() == Qt::Checked);
    return true;
}
