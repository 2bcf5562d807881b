/*
 * Presents the invoice entries as an editable table directly over a list owned elsewhere, without
 * a copy. Dates are stored in UTC but shown and edited in local time. A cell edit passes through
 * setData(), which refuses unusable values and emits edited only for a real change; adding and
 * removing rows tells the views but does not emit edited.
 */
#include "InvoiceListModel.h"

QString InvoiceListModel::columnKey(int column)
{
    switch (column) {
    case Date:
        return QStringLiteral("Date");
    case PayNum:
        return QStringLiteral("PayNum");
    default:
        return {};
    }
}

InvoiceListModel::InvoiceListModel(QList<InvoiceEntry>& entries, QObject* parent)
    : QAbstractTableModel(parent), m_entries(entries)
{
}

void InvoiceListModel::reload()
{
    // The empty reset makes attached views drop their cached rows and selection and query the list
    // again.
    beginResetModel();
    endResetModel();
}

void InvoiceListModel::appendEntry(const InvoiceEntry& entry)
{
    // The row number is taken before the append: with 3 entries the new one is announced as row 3.
    const int row = int(m_entries.size());
    beginInsertRows({}, row, row);
    m_entries.append(entry);
    endInsertRows();
}

void InvoiceListModel::removeEntry(int row)
{
    if (row < 0 || row >= m_entries.size())
        return;
    beginRemoveRows({}, row, row);
    m_entries.removeAt(row);
    endRemoveRows();
}

int InvoiceListModel::rowCount(const QModelIndex& parent) const
{
    // A table's cells have no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : int(m_entries.size());
}

int InvoiceListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant InvoiceListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_entries.size())
        return {};
    const InvoiceEntry& entry = m_entries.at(index.row());
    if (index.column() == Date) {
        if (!entry.date.isValid())
            return {};
        const QDateTime local = entry.date.toLocalTime();
        if (role == Qt::DisplayRole)
            return local.toString(QStringLiteral("yyyy/MM/dd"));
        // Editing gets a QDate rather than the shown text, and setData() reads a date back.
        if (role == Qt::EditRole)
            return local.date();
    } else if (index.column() == PayNum) {
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return entry.payNum;
    }
    return {};
}

Qt::ItemFlags InvoiceListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid() || index.row() >= m_entries.size())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // The number can be edited in each row, the date only where there is one already.
    if (index.column() == PayNum || m_entries.at(index.row()).date.isValid())
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool InvoiceListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || index.row() >= m_entries.size())
        return false;
    InvoiceEntry& entry = m_entries[index.row()];
    if (index.column() == Date) {
        const QDate day = value.toDate();
        if (!entry.date.isValid() || !day.isValid())
            return false;
        const QDateTime local = entry.date.toLocalTime();
        // The new day is joined to the old local time before going back to UTC. At UTC+8, an entry
        // of 04:00 UTC on the 5th is 12:00 local; moved to the 7th it becomes 04:00 UTC on the
        // 7th.
        const QDateTime moved(day, local.time());
        if (!moved.isValid())
            return false;
        if (moved == entry.date)
            return true;
        entry.date = moved.toUTC();
    } else if (index.column() == PayNum) {
        const QString number = value.toString();
        if (number.isEmpty())
            return false;
        // An unchanged value counts as accepted but emits nothing, so opening and leaving a cell
        // does not mark the list as changed.
        if (number == entry.payNum)
            return true;
        entry.payNum = number;
    } else {
        return false;
    }
    emit dataChanged(index, index);
    emit edited();
    return true;
}

QVariant InvoiceListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case Date:
        return QStringLiteral("日期");
    case PayNum:
        return QStringLiteral("發票號碼");
    default:
        return {};
    }
}
