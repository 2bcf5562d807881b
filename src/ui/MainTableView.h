#pragma once

#include "ui/KVTableView.h"
#include "ui/cell_roles.h"

#include <optional>

// The record list and the search results: tag colours behind the records, the selection
// on every selected row, vertical grid lines (horizontal ones too on tall rows), and the
// balance brought forward and the budget drawn as rows of their own. The cells come from
// the columns' identifiers (installRecordCells).
class MainTableView final : public KVTableView {
    Q_OBJECT

public:
    explicit MainTableView(QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* model) override;

    // The tag colours 1 to 6 and their opacity on compact rows and on other rows.
    struct TagColour {
        QColor colour;
        double compactOpacity;
        double otherOpacity;
    };
    static std::optional<TagColour> tagColour(qint64 tag);

protected:
    void drawBackgroundInClipRect(QPainter& painter, const QRect& clip, const Rows& rows) override;
    void highlightSelectionInClipRect(QPainter& painter, const QRect& clip, const Rows& rows) override;
    void drawGridInClipRect(QPainter& painter, const QRect& clip, const Rows& rows) override;
    void drawRow(QPainter& painter, int row, const QRect& clip) override;

private:
    // Rows given a height of their own: a new list starts without them.
    QList<int> m_resizedRows;
    QMetaObject::Connection m_modelReset;

    void forgetRowHeights();
    RowKind rowKind(int row) const;
    int columnOf(const QString& key) const;
    void drawPreviousRow(QPainter& painter, int row);
    void drawBudgetRow(QPainter& painter, int row);
    enum class Align { Centre, Left, Right };
    void drawRowText(QPainter& painter, int row, const QString& columnKey, Align align, const QColor& colour);
};
