#include "accounts/amount_format.h"
#include "reports/trend_chart.h"

#include <QTest>

namespace {

// Texts measure 6 points a character and their size plus 3 high.
QSizeF measure(const QString& text, int size)
{
    return {6.0 * double(text.size()), double(size + 3)};
}

QString number(double value)
{
    return AmountFormat().text(value);
}

Trend threeMonths()
{
    Trend trend;
    const auto row = [](const char16_t* period, double income, double expense) {
        TrendRow r;
        r.period = QString::fromUtf16(period);
        r.income = income;
        r.expense = expense;
        r.net = income - expense;
        return r;
    };
    trend.rows = {row(u"2026-01", 300, 100), row(u"2026-02", 0, 200), row(u"2026-03", 100, 100)};
    TrendRow total = row(u"總計", 400, 400);
    total.kind = TrendRow::Kind::Total;
    trend.rows.append(total);
    return trend;
}

GroupedBarLayout layout(const TrendChartData& data, const QSizeF& size, std::optional<QPointF> mouse = std::nullopt)
{
    return layoutGroupedBars({data, size, mouse, measure, number});
}

}  // namespace

class TestTrendChart final : public QObject {
    Q_OBJECT

private slots:
    // A group per period, never the total; a series per column of the table.
    void dataFromTrend()
    {
        const TrendChartData data = trendChartData(threeMonths(), QStringLiteral("收支趨勢"));
        QCOMPARE(data.groups,
                 QStringList({QStringLiteral("2026-01"), QStringLiteral("2026-02"), QStringLiteral("2026-03")}));
        QCOMPARE(data.series.size(), 3);
        QCOMPARE(data.series.at(2).name, QStringLiteral("淨額"));
        QCOMPARE(data.series.at(2).values, QList<double>({200, -200, 0}));

        Trend accounts = threeMonths();
        accounts.accounts = {QStringLiteral("A-現金"), QStringLiteral("A-銀行")};
        for (TrendRow& row : accounts.rows)
            row.accounts = {row.income, -row.expense};
        const TrendChartData byAccount = trendChartData(accounts, QString());
        QCOMPARE(byAccount.series.size(), 2);
        QCOMPARE(byAccount.series.at(1).name, QStringLiteral("銀行"));
        QCOMPARE(byAccount.series.at(1).color, ChartColor::paletteAt(1));
        QCOMPARE(byAccount.series.at(0).values, QList<double>({300, 0, 100}));
    }

    // Bars stand on the zero line, up for gains and down for losses, side by side in their
    // group, and scale with their values.
    void barsAroundTheZeroLine()
    {
        const TrendChartData data = trendChartData(threeMonths(), QStringLiteral("收支"));
        const GroupedBarLayout out = layout(data, QSizeF(600, 300));
        QVERIFY(!out.empty);
        QCOMPARE(out.bars.size(), 9);
        QCOMPARE(out.legend.size(), 3);
        const auto bar = [&](int group, int series) { return out.bars.at(group * 3 + series).rect; };
        QCOMPARE(bar(0, 0).bottom(), out.zero);  // income of January, up
        QCOMPARE(bar(1, 2).top(), out.zero);  // the net of February, down
        QVERIFY(bar(1, 2).bottom() > out.zero);
        QCOMPARE(bar(0, 0).height(), 3 * bar(0, 1).height());
        QCOMPARE(bar(1, 2).height(), bar(1, 1).height());
        QCOMPARE(bar(0, 0).right(), bar(0, 1).left());
        QVERIFY(bar(0, 2).right() < bar(1, 0).left());
        QCOMPARE(bar(2, 2).height(), 0.0);
        QCOMPARE(out.groupLabels.size(), 3);
        QCOMPARE(out.groupLabels.at(1).text, QStringLiteral("2026-02"));
    }

    // A click on a bar's band picks it; the callout names the period, the column and the
    // value above the bar's end.
    void clickPicksABar()
    {
        const TrendChartData data = trendChartData(threeMonths(), QStringLiteral("收支"));
        const GroupedBarLayout plain = layout(data, QSizeF(600, 300));
        const QRectF area = plain.bars.at(4).area;  // February's expense
        const GroupedBarLayout out = layout(data, QSizeF(600, 300), area.center());
        QCOMPARE(out.selected, 4);
        QVERIFY(out.callout);
        QCOMPARE(out.callout->label.text, QStringLiteral("2026-02 支出: 200"));
        QCOMPARE(out.callout->anchor, out.bars.at(4).end);
        const GroupedBarLayout outside = layout(data, QSizeF(600, 300), QPointF(2, 2));
        QCOMPARE(outside.selected, -1);
        QVERIFY(!outside.callout);
    }

    // A legend wider than the view goes on to further rows, and the plot starts below it.
    void legendWraps()
    {
        TrendChartData data = trendChartData(threeMonths(), QString());
        const GroupedBarLayout one = layout(data, QSizeF(600, 300));
        for (int i = 0; i < 12; ++i)
            data.series.append({QStringLiteral("支出科目%1").arg(i), ChartColor::paletteAt(i), {1, 2, 3}});
        const GroupedBarLayout rows = layout(data, QSizeF(600, 300));
        QCOMPARE(rows.legend.size(), 15);
        for (const GroupedBarLayout::Legend& entry : rows.legend)
            QVERIFY(entry.label.box.right() <= 600 - 80 + 14);
        QVERIFY(rows.legend.last().swatch.top() > rows.legend.first().swatch.bottom());
        QVERIFY(rows.gridLines.first().y1() > rows.legend.last().swatch.bottom());
        QVERIFY(rows.gridLines.first().y1() > one.gridLines.first().y1());
    }

    void emptyAndCrowded()
    {
        TrendChartData zeros = trendChartData(threeMonths(), QString());
        for (TrendChartSeries& series : zeros.series)
            series.values.fill(0);
        QVERIFY(layout(zeros, QSizeF(600, 300)).empty);
        QVERIFY(layout(trendChartData(Trend(), QString()), QSizeF(600, 300)).empty);

        // Ten years of weeks: every bar is there, only some periods are labelled.
        TrendChartData weeks;
        weeks.series = {{QStringLiteral("收入"), ChartColors::Income, {}}};
        for (int i = 0; i < 520; ++i) {
            weeks.groups.append(QStringLiteral("2026-W%1").arg(i % 52 + 1, 2, 10, QChar(u'0')));
            weeks.series[0].values.append(i);
        }
        const GroupedBarLayout out = layout(weeks, QSizeF(800, 300));
        QCOMPARE(out.bars.size(), 520);
        QVERIFY(out.labelInterval > 1);
        QCOMPARE(out.groupLabels.size(), (520 + out.labelInterval - 1) / out.labelInterval);
        for (qsizetype i = 1; i < out.groupLabels.size(); ++i)
            QVERIFY(out.groupLabels.at(i - 1).box.right() < out.groupLabels.at(i).box.left());
    }
};

QTEST_GUILESS_MAIN(TestTrendChart)
#include "tst_trend_chart.moc"
