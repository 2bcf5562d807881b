/*
 * Serves a settings list to a view by passing reads and edits to the functions of each column, and
 * the row count to a function as well, so no row data is kept here. Anything that changes the list
 * from outside has to be followed by reload(). A drag carries just a row number; the drop hands it
 * with the target row to the moved callback and then reloads.
 */
#include "SettingsListModel.h"

#include "ui/display_text.h"

#include <QMimeData>

const QString SettingsListModel::kMimeType = QStringLiteral("application/x-kelvaro-tableviewdatatype");

SettingsListModel::SettingsListModel(std::function<int()> rowCount, QList<Column> columns, QObject* parent)
    : QAbstractTableModel(parent), m_rowCount(std::move(rowCount)), m_columns(std::move(columns))
{
}

void SettingsListModel::reload()
{
    beginResetModel();
    endResetModel();
}

int SettingsListModel::columnOf(const QString& key) const
{
    for (int i = 0; i < m_columns.size(); ++i) {
        if (m_columns.at(i).key == key)
            return i;
    }
    // No column has this key; callers must test for -1 before using the result as a column.
    return -1;
}

int SettingsListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rowCount();
}

int SettingsListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant SettingsListModel::data(const QModelIndex& index, int role) const
{
    // The row count is asked afresh, so an index left over from a longer list gets an empty value
    // instead of reaching the column's function.
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= m_columns.size())
        return {};
    const Column& column = m_columns.at(index.column());
    // Names, notes and scope names go to the view cut; the editor gets them whole.
    if (role == Qt::ToolTipRole) {
        // The tip depends on what the cell shows: a name of 301 characters is cut at 300, so its
        // tip starts with the name and then adds the column's own tip.
        const QVariant shown = column.data(index.row(), Qt::DisplayRole);
        if (shown.typeId() == QMetaType::QString && isCutForDisplay(shown.toString(), DisplayLength::Cell))
            return cellToolTip(shown.toString(), column.data(index.row(), role).toString());
    }
    return cellData(column.data(index.row(), role), role);
}

bool SettingsListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.row() >= rowCount() || !value.isValid())
        return false;
    const Column& column = m_columns.at(index.column());
    // A checkable column takes only check-state edits and a text column only edit-role ones, so
    // neither function sees a value of the other kind.
    const bool edit = column.checkable ? role == Qt::CheckStateRole : role == Qt::EditRole;
    if (!edit || !column.setData)
        return false;
    // The column's function gets a plain bool; a partly checked state counts as false.
    const QVariant taken = column.checkable ? QVariant(value.toInt() == Qt::Checked) : value;
    if (!column.setData(index.row(), taken))
        return false;
    // The whole row is announced, since one edit may change what the other columns show for it.
    emit dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount() - 1));
    return true;
}

Qt::ItemFlags SettingsListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;  // between rows
    // Rows get no drop flag, which leaves the gaps between them as the places to drop.
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
    const Column& column = m_columns.at(index.column());
    if (column.setData)
        flags |= column.checkable ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
    return flags;
}

QVariant SettingsListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= m_columns.size())
        return {};
    return m_columns.at(section).title;
}

QMimeData* SettingsListModel::mimeData(const QModelIndexList& indexes) const
{
    if (indexes.isEmpty())
        return nullptr;
    // One row moves per drag: of several selected rows, given in any order, the topmost is taken.
    int first = indexes.first().row();
    for (const QModelIndex& index : indexes)
        first = std::min(first, index.row());
    auto* data = new QMimeData;
    data->setData(kMimeType, QByteArray::number(first));
    return data;
}

bool SettingsListModel::canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                                        const QModelIndex& parent) const
{
    Q_UNUSED(row);
    Q_UNUSED(column);
    // Only between rows, as a move, and only rows of a settings list.
    return data && data->hasFormat(kMimeType) && action == Qt::MoveAction && !parent.isValid();
}

bool SettingsListModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                                     const QModelIndex& parent)
{
    if (!canDropMimeData(data, action, row, column, parent) || !m_moved)
        return false;
    // The number comes from the drag data and may no longer fit the list, so it is parsed and
    // checked against the current rows.
    bool ok = false;
    const int from = data->data(kMimeType).toInt(&ok);
    if (!ok || from < 0 || from >= rowCount())
        return false;
    // A row of -1 means the drop fell on the empty area, which counts as the end: in a list of 5
    // rows the target is 5. Both numbers refer to the order before the move.
    m_moved(from, row < 0 ? rowCount() : row);
    reload();
    // The move is done; the view must not remove the dragged row itself.
    return false;
}
