#pragma once

#include "ui/KVTableView.h"
#include "ui/cell_roles.h"

// The accounts list: a type's header with its icon, name and total badge, a thin line
// between two types, budget bars under the accounts and types that have a budget, and
// the selection. Its cells are MyButtonCell, MyAccountCell1 and MyNumberCell1, set on the
// columns "State", "Name" and "Amount" (by the model's column identifiers).
class AccountTableView final : public KVTableView {
    Q_OBJECT

public:
    explicit AccountTableView(QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* model) override;

    // Where a row's budget bar lies: under an account or a header, and the selected
    // row's (which also leaves out a strip of each image's top edge).
    static QRectF budgetBarRect(RowKind kind, const QRectF& row, bool selected);

protected:
    void highlightSelectionInClipRect(QPainter& painter, const QRect& clip, const Rows& rows) override;
    void drawRow(QPainter& painter, int row, const QRect& clip) override;

private:
    QAbstractItemDelegate* m_stateCell = nullptr;
    QAbstractItemDelegate* m_nameCell = nullptr;
    QAbstractItemDelegate* m_amountCell = nullptr;

    void drawBudgetBar(QPainter& painter, int row, const QRectF& bar, bool selected);
    void drawHeader(QPainter& painter, int row, const QRect& rect);
};
