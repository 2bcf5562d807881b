/*
 * Declares a pie widget whose items and last click are its state, and whose painting goes through
 * layout().
 */
#pragma once

#include "accounts/amount_format.h"
#include "reports/chart_data.h"
#include "reports/chart_layout.h"
#include "ui/MyColor.h"

#include <QWidget>

#include <optional>

// The plain pie beside the chart: assets against liabilities, or income against expenses.
class RoundChartView final : public QWidget {
    Q_OBJECT

public:
    explicit RoundChartView(QWidget* parent = nullptr);

    // The format is not owned and must outlive its use here; with null, layout() uses a default
    // AmountFormat. No repaint is requested.
    void setFormatter(const AmountFormat* format) { m_format = format; }
    void setChartPalette(const MyColor& palette) { m_palette = palette; }
    void setItems(QList<ShareItem> items);
    void removeAllObjects();
    const QList<ShareItem>& items() const { return Items; }
    std::optional<QPointF> mouseLocation() const { return m_mouseLocation; }

    PieChartLayout layout() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QList<ShareItem> Items;
    const AmountFormat* m_format = nullptr;
    MyColor m_palette;
    // Empty until a click, and again after new items or a resize.
    std::optional<QPointF> m_mouseLocation;
};
