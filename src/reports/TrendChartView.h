#pragma once

#include "accounts/amount_format.h"
#include "reports/trend_chart.h"
#include "ui/MyColor.h"

#include <QImage>
#include <QWidget>

#include <optional>

class QToolButton;

// The trend's grouped bars. A click on a bar tells its value; the button in the top right
// corner saves the chart as a picture.
class TrendChartView final : public QWidget {
    Q_OBJECT

public:
    explicit TrendChartView(QWidget* parent = nullptr);

    void setFormatter(const AmountFormat* format);
    // The contents, as the controller rebuilt them; the selection goes with the old ones.
    void setData(TrendChartData data);
    const TrendChartData& data() const { return m_data; }

    // Where everything goes at the view's size now.
    GroupedBarLayout barLayout() const;

    // The chart as the save button writes it, at `devicePixelRatio` pixels per point.
    QImage chartImage(double devicePixelRatio);
    QToolButton* saveButton() const { return m_saveButton; }

signals:
    void saveRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeSaveButton();

    TrendChartData m_data;
    const AmountFormat* m_format = nullptr;
    MyColor m_palette;
    std::optional<QPointF> m_mouseLocation;
    QToolButton* m_saveButton;
};
