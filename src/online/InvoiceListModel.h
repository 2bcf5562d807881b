#pragma once

#include "ledger/model.h"

#include <QAbstractTableModel>

// The invoice list as the panel edits it. Column identifiers are the entry keys they show.
// A date is edited as a calendar day (its time of day stays); an entry without a date takes
// none, and a number is never made empty. The list stays where the lottery reads it; while
// the panel is open every change of it goes through the model.
class InvoiceListModel final : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { Date, PayNum, ColumnCount };
    static QString columnKey(int column);

    InvoiceListModel(QList<InvoiceEntry>& entries, QObject* parent = nullptr);

    // The list read anew, as when the panel opens.
    void reload();
    // Adds an entry at the end of the list.
    void appendEntry(const InvoiceEntry& entry);
    // Removes the entry of `row`; a row outside the list removes nothing.
    void removeEntry(int row);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

signals:
    // An entry was changed by an edit.
    void edited();

private:
    QList<InvoiceEntry>& m_entries;
};
