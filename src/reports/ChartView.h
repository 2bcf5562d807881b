#pragma once

#include "accounts/amount_format.h"
#include "reports/chart_data.h"
#include "reports/chart_layout.h"
#include "ui/MyColor.h"

#include <QImage>
#include <QWidget>

#include <optional>

class QToolButton;

// The chart of the chosen account: the pie of its type's counted accounts (style 0) or its
// bars by day (style 1). The image button in the top right corner switches the style; the
// button beside it saves the chart as a picture.
class ChartView final : public QWidget {
    Q_OBJECT

public:
    enum Style { Round = 0, Bar = 1 };

    explicit ChartView(QWidget* parent = nullptr);

    void setFormatter(const AmountFormat* format);
    void setChartPalette(const MyColor& palette) { m_palette = palette; }
    void setChartStyle(int style);
    int ChartStyle() const { return chartstyle; }

    // The contents, as the controller rebuilt them; the selection goes with the old ones.
    void setData(ChartData data);
    void removeAllObjects();
    const ChartData& data() const { return m_data; }
    std::optional<QPointF> mouseLocation() const { return m_mouseLocation; }

    // Where everything goes at the view's size now.
    BarChartLayout barLayout() const;
    PieChartLayout pieLayout() const;

    // The chart as the save button writes it: the view less a point at the top and at the
    // bottom, at `devicePixelRatio` pixels per point.
    QImage chartImage(double devicePixelRatio);
    QToolButton* saveButton() const { return m_saveButton; }

signals:
    // The save button was pressed.
    void saveRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QString number(double value) const;
    void placeSaveButton();

    ChartData m_data;
    const AmountFormat* m_format = nullptr;
    MyColor m_palette;
    int chartstyle = Round;
    std::optional<QPointF> m_mouseLocation;
    QToolButton* m_saveButton;
};
