#pragma once

#include <QAbstractTableModel>

#include <functional>

// A table over one of the settings lists (accounts, date scopes, budget entries, note
// texts). Columns are described by functions, so one model serves every list; rows can be
// reordered by dragging them between other rows.
class SettingsListModel final : public QAbstractTableModel {
    Q_OBJECT

public:
    struct Column {
        QString key;  // the row key the column shows
        QString title;
        std::function<QVariant(int row, int role)> data;
        // Takes an edit; false leaves the old value. Empty for a read-only column.
        std::function<bool(int row, const QVariant& value)> setData;
        bool checkable = false;
    };

    // The drag type of every settings list.
    static const QString kMimeType;

    SettingsListModel(std::function<int()> rowCount, QList<Column> columns, QObject* parent = nullptr);

    // Called for a drop above row `to` of the row `from`; the list is reloaded afterwards.
    void setMoved(std::function<void(int from, int to)> moved) { m_moved = std::move(moved); }
    void reload();
    int columnOf(const QString& key) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }
    QStringList mimeTypes() const override { return {kMimeType}; }
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                         const QModelIndex& parent) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;

private:
    std::function<int()> m_rowCount;
    QList<Column> m_columns;
    std::function<void(int, int)> m_moved;
};
