#pragma once

#include "accounts/amount_format.h"

#include <QAbstractTableModel>

// A table over one of the controller's row arrays, which it reads but never changes;
// the controller rebuilds the array and calls reload().
template <typename Row, int Columns>
class RowArrayModel : public QAbstractTableModel {
public:
    RowArrayModel(const QList<Row>* rows, const AmountFormat* format, QObject* parent)
        : QAbstractTableModel(parent), m_rows(rows), m_format(format)
    {
    }

    void reload()
    {
        beginResetModel();
        endResetModel();
    }

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_rows->size()); }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : Columns; }

protected:
    const Row* rowAt(const QModelIndex& index) const
    {
        return index.isValid() && index.row() < m_rows->size() ? &m_rows->at(index.row()) : nullptr;
    }

    const QList<Row>* m_rows;
    const AmountFormat* m_format;
};
