/*
 * Checks where the bar chart and the pie chart put their lines, labels, slices and callouts,
 * working on plain coordinates without painting anything. Small helpers turn lists of numbers into
 * chart data or share items and pass them to the layout functions together with a made-up text
 * measure, so the expected positions are exact sums. Tests of a click usually lay the chart out
 * twice: first without a mouse to find where a column, label or slice lies, then again with the
 * mouse there. In the resulting coordinates y grows downwards. The tests share no state, so they
 * can run in any order.
 */
#include "accounts/amount_format.h"
#include "reports/chart_layout.h"

#include <QTest>

#include <cmath>

namespace {

// Texts measure 6 points a character and their size plus 3 high, so that places can be
// worked out by hand.
QSizeF measure(const QString& text, int size)
{
    // The width counts UTF-16 units, so a Chinese character is as wide as a digit: "目前尚無圖表" gives
    // 36 points and "300" gives 18. Changing the 6 or the 3 shifts nearly every expected position
    // below.
    return {6.0 * double(text.size()), double(size + 3)};
}

// Uses a default amount format, which the expected texts such as "300", "-100" and "總計 42" depend
// on.
QString number(double value)
{
    return AmountFormat().text(value);
}

// Dates are whole numbers read as year, month and day, so index 1 becomes 20261202 and shows as
// 2026/12/02. The remainder by 28 keeps the day valid in long series: index 28 is 1 December
// again, so a series of 50 or 400 columns repeats its dates and columns must be told apart by
// position.
ChartData series(const QString& account, const QList<double>& values)
{
    ChartData data;
    data.account = account;
    for (int i = 0; i < values.size(); ++i)
        data.addSeriesPoint({20261201 + i % 28, values.at(i)});
    return data;
}

// Without a mouse position the layout has no click to answer; with one, the column under it
// becomes the selected one.
BarChartLayout bars(const ChartData& data, const QSizeF& size, std::optional<QPointF> mouse = std::nullopt)
{
    return layoutBarChart({data, size, mouse, measure, number});
}

// Name, value and palette colour share one index, so "項1" is the item at position 1. Zero values
// are kept as items, which some tests rely on.
QList<ShareItem> shares(const QList<double>& values)
{
    QList<ShareItem> items;
    for (int i = 0; i < values.size(); ++i)
        items.append({QStringLiteral("項%1").arg(i), values.at(i), ChartColor::paletteAt(i)});
    return items;
}

// The account type is fixed to "E-", which is where the title "支出圓餅圖" comes from. A plain pie is
// the reduced form without title, total line or frame lines.
PieChartLayout pie(const QList<ShareItem>& items, const QSizeF& size, std::optional<QPointF> mouse = std::nullopt,
                   bool plain = false)
{
    return layoutPieChart({items, QStringLiteral("E-"), size, mouse, measure, number, plain});
}

// The lines a small slice's label is drawn with: its leader, the connector and the box.
QList<QLineF> labelLines(const PieSlice& slice)
{
    QList<QLineF> lines;
    // A leader of three points gives two segments; with the connector and the four sides of the
    // box that makes seven lines. The index is signed, so a slice with no leader points simply
    // adds no segments.
    for (qsizetype i = 0; i + 1 < slice.leader.size(); ++i)
        lines.append(QLineF(slice.leader.at(i), slice.leader.at(i + 1)));
    lines.append(slice.connector);
    const QRectF& b = slice.labelBox;
    lines.append({QLineF(b.topLeft(), b.topRight()), QLineF(b.topRight(), b.bottomRight()),
                  QLineF(b.bottomRight(), b.bottomLeft()), QLineF(b.bottomLeft(), b.topLeft())});
    return lines;
}

QList<QLineF> boxLines(const QRectF& b)
{
    return {QLineF(b.topLeft(), b.topRight()), QLineF(b.topRight(), b.bottomRight()),
            QLineF(b.bottomRight(), b.bottomLeft()), QLineF(b.bottomLeft(), b.topLeft())};
}

bool crosses(const QList<QLineF>& a, const QList<QLineF>& b)
{
    for (const QLineF& one : a) {
        for (const QLineF& other : b) {
            // Lines that would meet only if extended count as unbounded and are ignored; both
            // segments must actually reach the common point.
            if (one.intersects(other, nullptr) == QLineF::BoundedIntersection)
                return true;
        }
    }
    return false;
}

}  // namespace

// Each slot ending in _data supplies the rows for the slot of the same name without it. QFETCH
// looks a value up by its variable's name, so that name and the type must match the addColumn
// call.
class TestChartLayout final : public QObject {
    Q_OBJECT

private slots:
    void buttonsInTheTopRightCorner()
    {
        // The style button ends 7 points before the right edge (764 + 29 = 793 of 800), and the
        // save button ends 5 points before the style button (729 + 30 = 759).
        QCOMPARE(chartStyleButton(QSizeF(800, 400)), QRectF(764, 7, 29, 27));
        QCOMPARE(chartSaveButton(QSizeF(800, 400)), QRectF(729, 7, 30, 27));
    }

    // Columns 10 points wide or more are bars; narrower ones make a line.
    void barsOrLine_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<int>("columns");
        QTest::addColumn<bool>("line");
        // "300" is 18 points wide: the plot is W − 45 − 18 points.
        QTest::newRow("exactly 10") << 563.0 << 50 << false;
        // One point less in width gives 499 / 50 = 9.98 points a column, just under the limit,
        // where 563 gave exactly 500 / 50 = 10.
        QTest::newRow("just below 10") << 562.0 << 50 << true;
        QTest::newRow("400 days in 600 points") << 600.0 << 400 << true;
        QTest::newRow("a week") << 600.0 << 7 << false;
    }
    void barsOrLine()
    {
        QFETCH(double, width);
        QFETCH(int, columns);
        QFETCH(bool, line);
        QList<double> values(columns, 100);
        // The 300 fixes the largest value, and with it the 18-point label width that the plot
        // width in the rows is based on.
        values[0] = 300;
        const BarChartLayout layout = bars(series(QStringLiteral("A-現金"), values), QSizeF(width, 400));
        QCOMPARE(layout.line, line);
        QCOMPARE(layout.columns.size(), columns);
        QCOMPARE(layout.linePoints.size(), line ? columns : 0);
        QVERIFY(std::abs(layout.step - (width - 63) / columns) < 1e-4);
        // Every m-th day is labelled, m from the width of "1234/12/12" in the small font.
        const int m = int((60 + 3) / layout.step + 1);
        // With 50 columns of 10 points, 63 / 10 + 1 is cut to 7, so days 0, 7, 14 and so on up to
        // 49 are labelled. The bounds keep the interval between 1 and the number of columns.
        QCOMPARE(layout.labelInterval, std::max(1, std::min(m, columns)));
        // This division rounds up, because the first day is labelled too: 50 columns at an
        // interval of 7 give (50 + 6) / 7 = 8 labels.
        QCOMPARE(layout.dayLabels.size(), (columns + layout.labelInterval - 1) / layout.labelInterval);
        // A line gets full-height ticks, bars short ones below the plot.
        QCOMPARE(layout.dayTicks.first().length(), line ? 400.0 - 90 : 5.0);
    }

    void zeroLineAndLabels()
    {
        // From −100 to 300 in a view 500 high, the zero line lies 150 points above the bottom.
        const BarChartLayout layout = bars(series(QStringLiteral("A-現金"), {300, -100, 0}), QSizeF(600, 500));
        QCOMPARE(layout.zero, 350.0);
        QStringList texts;
        QList<double> centres;
        for (const ChartLabel& label : layout.valueLabels) {
            texts.append(label.text);
            centres.append(label.box.center().y());
        }
        // The order is part of the check: the largest value comes first, then the smallest, then
        // zero and the steps between. The boxes below are looked up by these positions.
        QCOMPARE(texts, (QStringList{QStringLiteral("300"), QStringLiteral("-100"), QStringLiteral("0"),
                                     QStringLiteral("100"), QStringLiteral("200")}));
        // The plot runs from 50 to 450, so 400 points cover the 400 units from −100 to 300, one
        // point a unit. The value 200 therefore lies at 350 − 200 = 150.
        QCOMPARE(centres, (QList<double>{50, 450, 350, 250, 150}));
        // The smaller labels end where the largest one does.
        QCOMPARE(layout.valueLabels.at(1).box.right(), 20 + 18.0);
        QCOMPARE(layout.valueLabels.at(3).box.right(), 20 + 18.0);
        // A bar rises from the zero line or hangs from it.
        QCOMPARE(layout.columns.at(0).bar.bottom(), 350.0);
        QCOMPARE(layout.columns.at(0).bar.top(), 50.0);
        QCOMPARE(layout.columns.at(1).bar.top(), 350.0);
        QCOMPARE(layout.columns.at(1).bar.bottom(), 450.0);
        // A value of zero still has its column, with a bar of no height, so positions in the list
        // keep matching the days.
        QCOMPARE(layout.columns.at(2).bar.height(), 0.0);
    }

    void onlyNegativeValues()
    {
        // The range still includes zero, so 400 points cover the 100 units from 0 to −100. At 4
        // points a unit, the bar for −50 hangs from 50 down to 250.
        const BarChartLayout layout = bars(series(QStringLiteral("L-信用卡"), {-50, -100}), QSizeF(600, 500));
        QCOMPARE(layout.zero, 50.0);  // the top grid line
        QCOMPARE(layout.valueLabels.at(0).text, QStringLiteral("0"));
        QCOMPARE(layout.valueLabels.at(1).text, QStringLiteral("-100"));
        QCOMPARE(layout.columns.at(1).bar,
                 QRectF(layout.columns.at(1).bar.x(), 50, layout.columns.at(1).bar.width(), 400));
        QCOMPARE(layout.columns.at(0).bar.bottom(), 250.0);
        // The plot starts after the widest label.
        QCOMPARE(layout.gridLines.at(0).p2().x(), 25 + 24.0);
    }

    void emptyState()
    {
        // A series without points and one with nothing but zeros must look the same: a message in
        // place of columns.
        for (const QList<double>& values : {QList<double>{}, QList<double>{0, 0, 0}}) {
            const BarChartLayout layout = bars(series(QStringLiteral("I-薪資"), values), QSizeF(600, 400));
            QVERIFY(layout.empty);
            QVERIFY(layout.columns.isEmpty());
            QCOMPARE(layout.empty->label.text, QStringLiteral("目前尚無圖表"));
            // Below it, where the first record is entered: 16 characters, 15 high. The box
            // holds both lines (106 × 41) in the middle, 10 above it.
            QCOMPARE(layout.empty->hint->text, QStringLiteral("在下方「記錄」分頁輸入第一筆記錄"));
            QCOMPARE(layout.empty->box, QRectF(247, 169.5, 106, 41));
            QVERIFY(layout.empty->box.contains(layout.empty->label.box));
            QVERIFY(layout.empty->box.contains(layout.empty->hint->box));
            QVERIFY(layout.empty->label.box.bottom() <= layout.empty->hint->box.top());
        }
        // Too narrow for the second line: "目前尚無圖表" alone, 46 × 24.
        const BarChartLayout narrow = bars(series(QStringLiteral("I-薪資"), {}), QSizeF(100, 400));
        // The box for both lines would need 106 points and the view has 100, so the hint is
        // dropped and the box shrinks to the first line: 36 + 10 = 46 wide, starting at (100 − 46)
        // / 2 = 27.
        QVERIFY(!narrow.empty->hint);
        QCOMPARE(narrow.empty->box, QRectF(27, 178, 46, 24));
    }

    void tooNarrowForAColumn()
    {
        // The margins take 45 points and even a one-digit label 6 more, so a view 50 wide has
        // nothing left for the plot. The interval must still be 1, not zero.
        const BarChartLayout layout = bars(series(QStringLiteral("A-現金"), {1, 2, 3}), QSizeF(50, 300));
        QVERIFY(layout.columns.isEmpty());
        QCOMPARE(layout.labelInterval, 1);
    }

    void clickShowsACallout()
    {
        const QSizeF size(400, 300);
        const ChartData data = series(QStringLiteral("E-餐飲"), {10, -20, 30});
        const BarChartLayout plain = bars(data, size);
        // The click point is taken from a first layout instead of being written out, so the test
        // holds even if the columns move.
        const QPointF middle = plain.columns.at(1).area.center();
        const BarChartLayout clicked = bars(data, size, middle);
        QCOMPARE(clicked.selected, 1);
        QVERIFY(clicked.callout);
        QCOMPARE(clicked.callout->label.text, QStringLiteral("2026/12/02: -20"));
        // The date takes 10 characters and the colon and space 2 more, so the value starts at
        // index 12; that lets it be styled apart from the date.
        QCOMPARE(clicked.calloutValueFrom, 12);
        QVERIFY(clicked.calloutNegative);
        QCOMPARE(clicked.callout->anchor, clicked.columns.at(1).end);
        QCOMPARE(clicked.callout->box.bottom(), clicked.columns.at(1).end.y() - 10);
        QCOMPARE(clicked.callout->box.center().x(), clicked.columns.at(1).end.x());
        // A click beside every column removes it.
        const BarChartLayout outside = bars(data, size, QPointF(2, 150));
        QCOMPARE(outside.selected, -1);
        QVERIFY(!outside.callout);
    }

    void calloutStaysInside()
    {
        // The frame counts y upwards from the bottom, so the anchor at height 50 in a view 200
        // high comes out at y = 150 in the pointer.
        const ChartFrame frame(300, 200);
        const QString text(40, u'x');  // 240 points wide, a box of 250
        // Centred on x = 10, a box of 250 would start at −115. It is pushed right until 2 points
        // remain to the edge, and the next case does the same at 298 on the other side.
        QCOMPARE(chartCallout(frame, QPointF(10, 50), text, 12, measure).box.left(), 2.0);
        QCOMPARE(chartCallout(frame, QPointF(290, 50), text, 12, measure).box.right(), 298.0);
        const ChartCallout centred = chartCallout(frame, QPointF(150, 50), QStringLiteral("ab"), 12, measure);
        QCOMPARE(centred.box, QRectF(150 - 11, 200 - 60 - 22, 22, 22));
        // The tip of the pointer is the anchor itself. The box ends 10 points above it at 140, and
        // the pointer's first corner lies on that edge, 8 points to the left.
        QCOMPARE(centred.pointer[1], QPointF(150, 150));
        QCOMPARE(centred.pointer[0], QPointF(142, 140));
    }

    void slicesGoRoundFromTheTop_data()
    {
        QTest::addColumn<QList<double>>("values");
        QTest::newRow("one") << QList<double>{7};
        QTest::newRow("96 and 4") << QList<double>{96, 4};
        QTest::newRow("97 and 3") << QList<double>{97, 3};
        QTest::newRow("thirds") << QList<double>{1, 1, 1};
        // A slice of no size must neither disturb the start of the next one nor break the sum of
        // the angles.
        QTest::newRow("with a zero") << QList<double>{5, 0, 5, 0.01, 80};
    }
    void slicesGoRoundFromTheTop()
    {
        QFETCH(QList<double>, values);
        const PieChartLayout layout = pie(shares(values), QSizeF(600, 400));
        double a = 90;
        for (const PieSlice& slice : layout.slices) {
            // Angles are in degrees and grow anticlockwise from 90, the top, so the slices must
            // follow each other without gaps and end one full turn later at 450.
            QCOMPARE(slice.start, a);
            a += slice.sweep;
        }
        QVERIFY(std::abs(a - 450) < 1e-9);
        QCOMPARE(layout.radius, 160.0);
        QCOMPARE(layout.centre, QPointF(300, 200));
    }

    void singleSlice()
    {
        const PieChartLayout layout = pie(shares({42}), QSizeF(600, 400));
        const PieSlice& slice = layout.slices.first();
        QCOMPARE(slice.sweep, 360.0);
        QCOMPARE(slice.label.text, QStringLiteral("項0 100.0%"));
        // Straight below the centre, 0.7 of the radius down.
        QCOMPARE(slice.label.box.center().x(), 300.0);
        QVERIFY(std::abs(slice.label.box.bottom() - (200 + 0.7 * 160)) < 1e-9);
        QCOMPARE(layout.title->text, QStringLiteral("支出圓餅圖"));
        QCOMPARE(layout.totalLine->text, QStringLiteral("總計 42"));
        QCOMPARE(layout.totalLine->box.bottom(), 400.0 - 7);
    }

    void smallSlicesGetLeaders()
    {
        // A slice of 4 percent still holds its label and one of 3 percent does not; these two
        // cases pin the switch between them.
        const PieChartLayout inside = pie(shares({96, 4}), QSizeF(600, 400));
        QVERIFY(!inside.slices.at(1).small);
        const PieChartLayout leader = pie(shares({97, 3}), QSizeF(600, 400));
        const PieSlice& small = leader.slices.at(1);
        QVERIFY(small.small);
        QVERIFY(small.right);  // its middle lies just right of the top
        QCOMPARE(small.leader.size(), 3);
        // The leader ends 40 points beyond the pie's radius of 160, and the label box starts 15
        // points further out at 515.
        QCOMPARE(small.leader.at(2).x(), 300 + 200.0);
        QCOMPARE(small.connector.p1(), small.leader.at(2));
        QCOMPARE(small.labelBox.left(), 515.0);
        QCOMPARE(small.labelBox.height(), 16.0);
        // The plain pie labels every slice inside.
        QVERIFY(!pie(shares({97, 3}), QSizeF(600, 400), std::nullopt, true).slices.at(1).small);
    }

    void smallLabelsKeepTheirDistance()
    {
        // Four slices of 3.6 degrees each start at the top and go left, so their middles are at
        // 91.8, 95.4, 99 and 102.6 degrees. Labels placed purely by angle would crowd together
        // there.
        const PieChartLayout layout = pie(shares({1, 1, 1, 1, 96}), QSizeF(600, 400));
        QList<double> tops;
        for (const PieSlice& slice : layout.slices) {
            if (slice.small) {
                QVERIFY(!slice.right);
                tops.append(slice.labelBox.top());
            }
        }
        // Without this count, a layout that made no slice small would pass the loop below with
        // nothing to compare. Neighbouring boxes must start 19 points apart, in either direction.
        QCOMPARE(tops.size(), 4);
        for (int i = 1; i < tops.size(); ++i)
            QVERIFY2(std::abs(tops.at(i) - tops.at(i - 1) - 19) < 1e-9, qPrintable(QString::number(tops.at(i))));
    }

    void titleAndTotalStayClearOfThePie_data()
    {
        QTest::addColumn<QSizeF>("size");
        QTest::newRow("roomy") << QSizeF(600, 400);
        QTest::newRow("a short pane") << QSizeF(560, 220);
        QTest::newRow("very short") << QSizeF(400, 120);
    }
    void titleAndTotalStayClearOfThePie()
    {
        QFETCH(QSizeF, size);
        // Small slices on both sides of the top, where the leaders run nearest the title.
        const PieChartLayout layout = pie(shares({2.3, 97.5, 0.2}), size);
        QVERIFY(layout.radius > 0);
        QVERIFY(layout.centre.y() - layout.radius > layout.title->box.bottom());
        QVERIFY(layout.centre.y() + layout.radius < layout.totalLine->box.top());
        for (const PieSlice& slice : layout.slices) {
            QVERIFY(!crosses(labelLines(slice), boxLines(layout.title->box)));
            QVERIFY(!crosses(labelLines(slice), boxLines(layout.totalLine->box)));
            // Crossing outlines alone would miss a leader that passes beside or above the title,
            // so its points are also checked to lie below the title's bottom edge.
            for (const QPointF& point : slice.leader)
                QVERIFY(point.y() > layout.title->box.bottom());
        }
    }

    void leadersNeverCross_data()
    {
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<QList<double>>("values");
        QTest::newRow("either side of the top") << QSizeF(560, 220) << QList<double>{2.3, 97.5, 0.2};
        QTest::newRow("a crowd on the left") << QSizeF(600, 300) << QList<double>{1, 0.5, 2, 1.5, 0.8, 1, 93.2};
        QTest::newRow("a crowd on the right") << QSizeF(600, 300) << QList<double>{93.2, 1, 0.5, 2, 1.5, 0.8, 1};
        // The values need not add up to 100; each slice's share is taken of the sum. In the last
        // row the sum is 109.686, so 2.196 is about 2.0 percent.
        QTest::newRow("small ones all round")
            << QSizeF(342, 239) << QList<double>{0.623, 0.354, 93.011, 0.653, 2.384, 2.796, 0.306};
        QTest::newRow("short and wide") << QSizeF(668, 203) << QList<double>{1.202, 2.196, 38.787, 0.241, 67.26};
    }
    void leadersNeverCross()
    {
        QFETCH(QSizeF, size);
        QFETCH(QList<double>, values);
        const PieChartLayout layout = pie(shares(values), size);
        int small = 0;
        for (const PieSlice& one : layout.slices) {
            if (!one.small)
                continue;
            ++small;
            for (const PieSlice& other : layout.slices) {
                if (other.small && other.item != one.item)
                    QVERIFY2(!crosses(labelLines(one), labelLines(other)),
                             qPrintable(QStringLiteral("%1 and %2").arg(one.item).arg(other.item)));
            }
            QVERIFY(!crosses(labelLines(one), boxLines(layout.title->box)));
        }
        // Guards against an empty check: with fewer than two small slices no pair would have been
        // compared. The first row has exactly two, 2.3 and 0.2.
        QVERIFY(small >= 2);
    }

    void clickOnALabelBox()
    {
        const QList<ShareItem> items = shares({97, 3});
        // This box lies outside the pie, from x = 515 where the pie ends at 460, so selecting the
        // slice shows that clicks on labels count as well as clicks on the slice.
        const QRectF box = pie(items, QSizeF(600, 400)).slices.at(1).labelBox;
        const PieChartLayout clicked = pie(items, QSizeF(600, 400), box.center());
        QCOMPARE(clicked.selected, 1);
        QCOMPARE(clicked.callout->anchor, QPointF(box.center().x(), box.top() + 3));
        QCOMPARE(clicked.callout->label.text, QStringLiteral("項1: 3 (3.0%)"));
        QCOMPARE(clicked.callout->label.size, 14);
    }

    void twoSlices()
    {
        const QList<ShareItem> items = {{QStringLiteral("資產"), 300, ChartColors::Assets},
                                        {QStringLiteral("負債"), 100, ChartColors::Liabilities}};
        const QSizeF size(300, 300);
        const PieChartLayout layout = pie(items, size, std::nullopt, true);
        // Of 400 in total, 300 covers 270 degrees, from 90 to 360, and 100 covers the remaining
        // 90, up to 450.
        QCOMPARE(layout.slices.at(0).percentText, QStringLiteral("75.0"));
        QCOMPARE(layout.slices.at(1).percentText, QStringLiteral("25.0"));
        QVERIFY(!layout.title && !layout.totalLine && layout.frameLines.isEmpty());
        const double r = layout.radius;
        const QPointF c = layout.centre;
        // The assets run from the top through the left side; the liabilities fill the
        // quarter between the right and the top.
        const PieChartLayout left = pie(items, size, c + QPointF(-r / 2, 0), true);
        QCOMPARE(left.selected, 0);
        QCOMPARE(left.callout->label.size, 12);
        // Up is negative in view coordinates, so this point lies at 45 degrees, and about 0.47 of
        // the radius from the centre.
        const PieChartLayout upperRight = pie(items, size, c + QPointF(r / 3, -r / 3), true);
        QCOMPARE(upperRight.selected, 1);
        QCOMPARE(upperRight.highlighted, QList<int>{1});
        // Just outside the pie: the slice stands out, but nothing is selected.
        const PieChartLayout ring = pie(items, size, c + QPointF(-r * 1.05, 0), true);
        QCOMPARE(ring.selected, -1);
        QCOMPARE(ring.highlighted, QList<int>{0});
    }

    void nothingToShare()
    {
        // No items and items that add up to zero end in the same message, since neither gives a
        // total to take shares of.
        QVERIFY(pie(shares({}), QSizeF(300, 200)).empty->hint);
        QVERIFY(pie(shares({0, 0}), QSizeF(300, 200)).empty);
        // The plain pie beside the chart leaves the second line to the chart.
        QVERIFY(!pie(shares({}), QSizeF(300, 200), std::nullopt, true).empty->hint);
    }

    void wedges_data()
    {
        QTest::addColumn<double>("start");
        QTest::addColumn<double>("sweep");
        QTest::addColumn<QPointF>("point");
        QTest::addColumn<bool>("inside");
        // Here y counts upwards, unlike in the view: (0, 5) is at 90 degrees, inside the wedge
        // from 45 to 135.
        QTest::newRow("top quarter") << 45.0 << 90.0 << QPointF(0, 5) << true;
        QTest::newRow("beside it") << 45.0 << 90.0 << QPointF(5, 0) << false;
        // The wedge ends at 390 degrees, which is 30, while the point lies at about 1.1. It is
        // found only if the angle is also tried one turn further, as 361.1.
        QTest::newRow("across 360") << 330.0 << 60.0 << QPointF(5, 0.1) << true;
        QTest::newRow("too far") << 0.0 << 360.0 << QPointF(11, 0) << false;
        // A wedge without sweep contains nothing, not even a point exactly at its start angle.
        QTest::newRow("empty") << 0.0 << 0.0 << QPointF(1, 0) << false;
    }
    void wedges()
    {
        QFETCH(double, start);
        QFETCH(double, sweep);
        QFETCH(QPointF, point);
        QFETCH(bool, inside);
        QCOMPARE(wedgeContains(QPointF(0, 0), 10, start, sweep, point), inside);
    }
};

// Runs with a core application and no window system, which is enough because text is measured by
// the helper above instead of real fonts. The moc file is included since the Q_OBJECT class is
// declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestChartLayout)
#include "tst_chart_layout.moc"
