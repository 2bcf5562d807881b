#pragma once

#include "records/record_list.h"
#include "ui/RowArrayModel.h"
#include "ui/cell_roles.h"

#include <functional>

// The record list: the previous-period row, the record rows and the budget row. Column
// identifiers are the row keys they show.
class MainDataShowModel final : public RowArrayModel<RecordRow, 7> {
    Q_OBJECT

public:
    enum Column { Done, Img, Date, Account, Amount1, Amount2, Note1, ColumnCount };
    enum Role { RawRole = CellRole::Value };
    static QString columnKey(int column);
    // The image a record's "Img" cell shows: "lock", "photo" or none.
    static QString imageName(RecordRow::Image image);

    MainDataShowModel(const AmountFormat* format, QObject* parent);
    // The star is the one cell that can be edited; the owner decides.
    void setStarToggled(std::function<void(int row, bool on)> toggled) { m_starToggled = std::move(toggled); }
    // The records the rows show, where their texts come from.
    void setRecords(const QList<Record>* records) { m_records = records; }
    // What the first and last rows say (the balance brought forward, the budget); set
    // before the rows that show them. Views learn of a change through the rows' signals.
    void setEdges(const EdgeRowTexts& edges) { m_edges = edges; }
    const EdgeRowTexts& edges() const { return m_edges; }
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    std::function<void(int, bool)> m_starToggled;
    const QList<Record>* m_records = nullptr;
    EdgeRowTexts m_edges;
};

// The search results over the whole ledger.
class MainDataSearchModel final : public RowArrayModel<SearchRow, 6> {
    Q_OBJECT

public:
    enum Column { Done, Date, Account1, Account2, Amount, Note1, ColumnCount };
    enum Role { RawRole = CellRole::Value };
    static QString columnKey(int column);

    MainDataSearchModel(const AmountFormat* format, QObject* parent);

    QVariant data(const QModelIndex& index, int role) const override;
};

static_assert(MainDataShowModel::ColumnCount == 7 && MainDataSearchModel::ColumnCount == 6);
