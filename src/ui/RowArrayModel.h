#pragma once

#include "accounts/amount_format.h"

#include <QAbstractTableModel>

#include <algorithm>

// A table that owns its rows. A rebuild hands it a new list (one reset); a small change
// inserts, removes or replaces the rows it touches, and the model tells its views exactly
// that. Whoever built the rows reads them back through rows().
template <typename Row, int Columns>
class RowArrayModel : public QAbstractTableModel {
public:
    RowArrayModel(const AmountFormat* format, QObject* parent) : QAbstractTableModel(parent), m_format(format) {}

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
        if (count <= 0 || first < 0 || first + count > m_rows.size())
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
        const int end = std::min(first + std::max(count, 0), int(m_rows.size()));
        first = std::max(first, 0);
        int top = -1;
        int bottom = -1;
        for (int row = first; row < end; ++row) {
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

protected:
    const Row* rowAt(const QModelIndex& index) const
    {
        return index.isValid() && index.row() < m_rows.size() ? &m_rows.at(index.row()) : nullptr;
    }

    const AmountFormat* m_format;

private:
    void rowsChanged(int top, int bottom) { emit dataChanged(index(top, 0), index(bottom, Columns - 1)); }

    QList<Row> m_rows;
};
