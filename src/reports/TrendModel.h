#pragma once

#include "accounts/amount_format.h"
#include "reports/trend.h"

#include <QAbstractTableModel>

// The rows of the trend window: the period, income, expense and net, then a column per
// account of the chosen type, the total last whatever the order.
class TrendModel final : public QAbstractTableModel {
    Q_OBJECT

public:
    TrendModel(const AmountFormat* format, QObject* parent);

    // A rebuild: new rows and columns, in the order last chosen.
    void setTrend(Trend trend);
    const Trend& trend() const { return m_trend; }
    // The same rows read anew, as after a change of the amount format.
    void reload();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    void sort(int column, Qt::SortOrder order) override;

private:
    const AmountFormat* m_format;
    Trend m_trend;
    int m_sortColumn = TrendColumn::Period;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};
