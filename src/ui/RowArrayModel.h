#pragma once

#include "accounts/amount_format.h"
#include "ui/cell_roles.h"

#include <QAbstractTableModel>

#include <algorithm>
#include <array>

// A table that owns its rows. A rebuild hands it a new list (one reset); a small change
// inserts, removes or replaces the rows it touches, and the model tells its views exactly
// that. Whoever built the rows reads them back through rows(). Rows are read-only and
// selectable unless a model says otherwise.
template <typename Row, int Columns>
class RowArrayModel : public QAbstractTableModel {
public:
    // The identifier of each column, which sorting and the cells go by, and its title.
    struct ColumnNames {
        std::array<const char16_t*, Columns> keys;
        std::array<const char16_t*, Columns> titles;
        // Whether the header gives the identifiers too (CellRole::ColumnKey), for the views
        // that pick their cells by them.
        bool keysInHeader = true;

        QString key(int column) const
        {
            return column >= 0 && column < Columns ? QString::fromUtf16(keys[size_t(column)]) : QString();
        }
    };

    RowArrayModel(const ColumnNames& names, const AmountFormat* format, QObject* parent)
        : QAbstractTableModel(parent), m_format(format), m_names(names)
    {
    }

    const QList<Row>& rows() const { return m_rows; }

    // A rebuild: the rows are new.
    void setRows(QList<Row> rows)
    {
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
    }
    // A rebuild of the rows in place, such as a new order: `rebuild(QList<Row>&)`.
    template <typename Rebuild>
    void rebuildRows(Rebuild rebuild)
    {
        beginResetModel();
        rebuild(m_rows);
        endResetModel();
    }
    // The same rows read anew, as after a change of the amount format.
    void reload()
    {
        beginResetModel();
        endResetModel();
    }

    // Puts `rows` before row `first` (0 … rowCount()). Nothing happens for no rows or a
    // position outside the list.
    void insertRowsAt(int first, const QList<Row>& rows)
    {
        if (rows.isEmpty() || first < 0 || first > m_rows.size())
            return;
        beginInsertRows({}, first, first + int(rows.size()) - 1);
        m_rows.insert(first, rows.size(), Row());
        std::copy(rows.cbegin(), rows.cend(), m_rows.begin() + first);
        endInsertRows();
    }
    // Removes `count` rows from row `first` on; a range not wholly in the list removes nothing.
    void removeRowsAt(int first, int count)
    {
        if (count <= 0 || first < 0 || qsizetype(first) + count > m_rows.size())
            return;
        beginRemoveRows({}, first, first + count - 1);
        m_rows.remove(first, count);
        endRemoveRows();
    }
    // Puts `rows` in place of as many rows from row `first` on, with one dataChanged for
    // them; a range not wholly in the list replaces nothing.
    void replaceRows(int first, const QList<Row>& rows)
    {
        if (rows.isEmpty() || first < 0 || first + rows.size() > m_rows.size())
            return;
        std::copy(rows.cbegin(), rows.cend(), m_rows.begin() + first);
        rowsChanged(first, first + int(rows.size()) - 1);
    }
    // Changes rows in place: `change(Row&)` is called on each of the `count` rows from row
    // `first` on and says whether it changed the row. One dataChanged covers the rows from
    // the first to the last one changed; none is sent when nothing changed.
    template <typename Change>
    void updateRows(int first, int count, Change change)
    {
        const qsizetype end = std::min(qsizetype(first) + std::max(count, 0), m_rows.size());
        int top = -1;
        int bottom = -1;
        for (int row = std::max(first, 0); row < end; ++row) {
            if (change(m_rows[row])) {
                top = top < 0 ? row : top;
                bottom = row;
            }
        }
        if (top >= 0)
            rowsChanged(top, bottom);
    }

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : Columns; }
    Qt::ItemFlags flags(const QModelIndex& index) const override { return rowFlags(index.isValid(), false); }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal)
            return {};
        if (role == CellRole::ColumnKey && m_names.keysInHeader)
            return m_names.key(section);
        if (role != Qt::DisplayRole || section < 0 || section >= Columns)
            return {};
        return QString::fromUtf16(m_names.titles[size_t(section)]);
    }

protected:
    // A cell of a row that can be chosen or not, and is a check box or not.
    static Qt::ItemFlags rowFlags(bool chosen, bool checkBox)
    {
        if (!chosen)
            return Qt::NoItemFlags;
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable | (checkBox ? Qt::ItemIsUserCheckable : Qt::NoItemFlags);
    }
    const Row* rowAt(const QModelIndex& index) const
    {
        return index.isValid() && index.row() < m_rows.size() ? &m_rows.at(index.row()) : nullptr;
    }

    const AmountFormat* m_format;

private:
    void rowsChanged(int top, int bottom) { emit dataChanged(index(top, 0), index(bottom, Columns - 1)); }

    ColumnNames m_names;
    QList<Row> m_rows;
};
