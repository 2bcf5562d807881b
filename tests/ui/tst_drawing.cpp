// The drawing helpers and the cells, drawn into images: the rounded rectangle, the
// shadings, the palette, budget bars, and what each cell puts where, at device pixel
// ratios 1 and 2.
#include "rendering.h"
#include "ui/CellDelegate.h"
#include "ui/MyAccountCell2.h"
#include "ui/MyButtonCell.h"
#include "ui/MyColor.h"
#include "ui/MyDateCell.h"
#include "ui/MyNoteCell.h"
#include "ui/MyNumberCell1.h"
#include "ui/MyNumberCell2.h"
#include "ui/StarCell.h"
#include "ui/cell_roles.h"
#include "ui/colors.h"
#include "ui/drawing.h"
#include "ui/fonts.h"
#include "ui/named_images.h"

#include <QBrush>
#include <QPainter>
#include <QStandardItemModel>
#include <QTest>
#include <QTimeZone>

#include <cmath>
#include <limits>

namespace {

// One cell of a one-column model, with the given roles.
struct CellModel {
    // One item is enough, as a delegate sees its cell only through the index it is given. Both
    // index() and set() address row 0, column 0, so a role set here is what the painted cell
    // reads, and later calls to set() change the same cell for the next painting.
    QStandardItemModel model{1, 1};
    QModelIndex index() const { return model.index(0, 0); }
    void set(const QVariant& value, int role) { model.setData(model.index(0, 0), value, role); }
};

// The cell drawn in `frame` of an image of `size`; a selected one over a blue selection.
QImage paintCell(QAbstractItemDelegate& cell, const QModelIndex& index, const QRect& frame, const QSize& size,
                 double ratio, bool selected = false)
{
    // The image carries the device pixel ratio, so the painter and the frame stay in logical
    // points: a 24 by 17 cell at ratio 2 fills 48 by 34 device pixels.
    QImage image = blankImage(size, ratio);
    QPainter painter(&image);
    // No view is involved here, so the ground a view would paint under a selected row is filled by
    // hand. It has to come before the cell, whose ink it would otherwise cover.
    if (selected)
        painter.fillRect(frame, QColor(47, 107, 191));
    // Only the rectangle and the state are set; the option carries no widget and a default font
    // and palette. Whatever else a cell draws with has to come from its index or from itself.
    QStyleOptionViewItem option;
    option.rect = frame;
    option.state = QStyle::State_Enabled;
    if (selected)
        option.state |= QStyle::State_Selected;
    cell.paint(&painter, option, index);
    return image;
}

// One component below 200 is enough, so pure red (255, 0, 0) and mid-grey both count, while white
// and the palest edges of smoothed strokes, such as (210, 210, 210), do not. It suits white
// grounds; on a painted selection the ground itself would count as ink.
bool isInk(const QColor& c)
{
    return c.red() < 200 || c.green() < 200 || c.blue() < 200;
}

// Call it from a _data function only: the column and the rows go into the table of the test being
// prepared, which then reads the ratio with QFETCH and runs once at each of the two values.
void addRatios()
{
    QTest::addColumn<double>("ratio");
    QTest::newRow("1x") << 1.0;
    QTest::newRow("2x") << 2.0;
}

}  // namespace

// Qt Test runs each private slot as a test, and calls the slot of the same name ending in _data
// first to fill its table. The tests of single helpers compare returned values; the cell tests go
// through paintCell() and then look for colours at points or count pixels in areas, with wide
// enough limits to allow for smoothed edges.
class TestDrawing final : public QObject {
    Q_OBJECT

private slots:
    // The drawn radius follows from the two inputs: an empty or inverted rectangle gives no path,
    // a radius that is not above 0 gives square corners, and the rest is held to half the shorter
    // side.
    void roundedRectangle_data()
    {
        QTest::addColumn<QRectF>("rect");
        QTest::addColumn<float>("radius");
        QTest::addColumn<double>("drawnRadius");  // -1: nothing, 0: a plain rectangle

        QTest::newRow("no width") << QRectF(5, 5, 0, 20) << 4.0f << -1.0;
        QTest::newRow("no height") << QRectF(5, 5, 30, 0) << 4.0f << -1.0;
        QTest::newRow("negative width") << QRectF(5, 5, -30, 10) << 4.0f << -1.0;
        QTest::newRow("radius 0") << QRectF(0, 0, 40, 20) << 0.0f << 0.0;
        QTest::newRow("negative radius") << QRectF(0, 0, 40, 20) << -3.0f << 0.0;
        // A NaN compares false with everything, so a check written as "radius <= 0" would let it
        // through into the curve's coordinates. This row holds the path to the plain rectangle in
        // that case.
        QTest::newRow("radius not a number") << QRectF(0, 0, 40, 20) << std::numeric_limits<float>::quiet_NaN() << 0.0;
        QTest::newRow("small radius") << QRectF(10, 20, 100, 40) << 5.0f << 5.0;
        QTest::newRow("half the shorter side") << QRectF(0, 0, 100, 20) << 10.0f << 10.0;
        // Half of the shorter side, 20, is 10, so the 50 asked for is cut to 10 and the ends
        // become half circles.
        QTest::newRow("larger than that") << QRectF(0, 0, 100, 20) << 50.0f << 10.0;
    }

    void roundedRectangle()
    {
        QFETCH(QRectF, rect);
        QFETCH(float, radius);
        QFETCH(double, drawnRadius);
        const QPainterPath path = RoundRect::bezierPathWithRoundedRect(rect, radius);
        // The negative marker is handled first because the checks further down read element 0 of
        // the path, which an empty path does not have.
        if (drawnRadius < 0) {
            QCOMPARE(path.elementCount(), 0);
            return;
        }
        // An exact comparison with 0 is right here, since the value is the literal 0.0 from the
        // table and not a computed one.
        if (drawnRadius == 0) {
            QPainterPath plain;
            plain.addRect(rect);
            QCOMPARE(path, plain);
            return;
        }
        // Rounding must not shrink the outline: the arcs still touch all four sides of the
        // rectangle.
        QCOMPARE(path.boundingRect(), rect);
        // It starts in the middle of the edge at y + height.
        QCOMPARE(QPointF(path.elementAt(0)), QPointF(rect.center().x(), rect.bottom()));
        // Every corner is an arc of the drawn radius: just inside the arc is inside the
        // path, just outside it is not.
        const double onArc = drawnRadius * (1 - M_SQRT1_2);
        // Each corner is paired with the diagonal step that leads into the rectangle. On that
        // diagonal the arc lies radius * (1 - 0.7071) from the corner in both x and y: for radius
        // 5 that is 1.46, which is 3.54 from the arc's centre on each axis and so 5 away from it.
        const QList<std::pair<QPointF, QPointF>> corners = {{rect.topLeft(), {1, 1}},
                                                            {rect.topRight(), {-1, 1}},
                                                            {rect.bottomLeft(), {1, -1}},
                                                            {rect.bottomRight(), {-1, -1}}};
        // The probes stand 0.4 to either side of the arc on both axes: for radius 5, 1.86 from the
        // corner must be inside and 1.06 outside. The gap leaves room for a Bezier curve that only
        // approximates a circle.
        for (const auto& [corner, inward] : corners) {
            QVERIFY(path.contains(corner + inward * (onArc + 0.4)));
            QVERIFY(!path.contains(corner + inward * (onArc - 0.4)));
        }
        QVERIFY(path.contains(rect.center()));
        // Appending adds the same outline to what a path holds.
        QPainterPath appended;
        // A square well away from the outline stands for earlier content. Qt stores it as five
        // elements, a move and four lines, which is the 5 in the count below.
        appended.addRect(QRectF(-10, -10, 5, 5));
        RoundRect::appendBezierPathWithRoundedRect(appended, rect, radius);
        // A count of five more than the outline alone shows that the earlier square was kept and
        // that the outline was added once.
        QCOMPARE(appended.elementCount(), 5 + path.elementCount());
    }

    // The share rises from 0 at the top to 1 in the middle and falls back the same way, a = 1 -
    // |2t - 1|: t = 0.25 and t = 0.75 both give 0.5.
    void bilinearShading_data()
    {
        QTest::addColumn<double>("t");
        QTest::addColumn<double>("a");  // the share of the second (outer) colour

        QTest::newRow("top edge") << 0.0 << 0.0;
        QTest::newRow("a quarter") << 0.25 << 0.5;
        QTest::newRow("middle") << 0.5 << 1.0;
        QTest::newRow("three quarters") << 0.75 << 0.5;
        QTest::newRow("bottom edge") << 1.0 << 0.0;
    }

    void bilinearShading()
    {
        QFETCH(double, t);
        QFETCH(double, a);
        const QColor inner = QColor::fromRgbF(1.0f, 0.5f, 0.0f, 1.0f);
        const QColor outer = QColor::fromRgbF(0.0f, 0.5f, 1.0f, 0.5f);
        // The two colours differ in red, blue and alpha but share their green, so a mix-up of
        // components or of the two colours shows in the result.
        const GradientFill::ShadingInfo info = GradientFill::shadingInfo(inner, outer);
        // The first colour, the second, then their difference.
        const auto about = [](double x, double y) { return std::abs(x - y) < 1e-3; };
        // The array holds four components per group in the order red, green, blue, alpha. Index 6
        // is therefore the second colour's blue, 1, index 8 the red difference 0 - 1 = -1, and
        // index 11 the alpha difference. The difference is second minus first; the other way round
        // would turn the shading about.
        QVERIFY(about(info[0], 1.0));
        QVERIFY(about(info[6], 1.0));
        QVERIFY(about(info[8], -1.0));
        QVERIFY(about(info[11], info[7] - info[3]));
        GradientFill::ShadingColor out{};
        GradientFill::bilinearShadedColor(info, t, out);
        // The result is the first colour plus a times the difference. At t = 0.25, where a is 0.5,
        // that is 0.5, 0.5, 0.5 and an alpha of 1 - 0.25 = 0.75.
        QVERIFY(about(out[0], 1 - a));
        QVERIFY(about(out[1], 0.5));
        QVERIFY(about(out[2], a));
        QVERIFY(about(out[3], 1 - 0.5 * a));
    }

    void fills_data() { addRatios(); }

    void fills()
    {
        QFETCH(double, ratio);
        QImage image = blankImage(QSize(120, 120), ratio);
        // White is one of the colours being checked, so the white ground of blankImage() is
        // replaced with black; on white, a fill that drew nothing would pass.
        image.fill(Qt::black);
        QPainter painter(&image);
        // The "linear gradient" is a flat fill in its start colour.
        const QPainterPath flat = RoundRect::bezierPathWithRoundedRect(QRectF(0, 0, 20, 100), 0);
        // The end colour (200, 200, 200) must not show anywhere. The comparisons below are exact,
        // with no tolerance for a faint shade of it.
        GradientFill::linearGradientFillWithStartColor(painter, flat, Qt::white, QColor(200, 200, 200));
        // The fill leaves its start colour behind as the painter's brush, and this holds callers
        // to that side effect.
        QCOMPARE(painter.brush().color(), QColor(Qt::white));
        for (const double y : {0.0, 50.0, 99.0})
            QCOMPARE(colourAt(image, 10, y), QColor(Qt::white));
        // Bilinear: the inner colour on the top and bottom edges, the outer one in the middle.
        const QPainterPath shaded = RoundRect::bezierPathWithRoundedRect(QRectF(40, 0, 60, 100), 0);
        // The outer colour is passed before the inner one: black for the middle, white for the
        // edges.
        GradientFill::bilinearGradientFillWithOuterColor(painter, shaded, Qt::black, Qt::white);
        painter.end();
        QVERIFY(near(colourAt(image, 70, 0), Qt::white, 8));
        QVERIFY(near(colourAt(image, 70, 99), Qt::white, 8));
        QVERIFY(near(colourAt(image, 70, 50), Qt::black, 8));
        // colourAt() reads at the centre of a point, so y = 25 lies at 25.5 of 100. There a is
        // 0.51 and the grey 255 * 0.49 = 125, not exactly 128; likewise the edge rows are about
        // 252 rather than 255. The tolerance of 8 covers both.
        QVERIFY(near(colourAt(image, 70, 25), QColor(128, 128, 128), 8));
        QCOMPARE(colourAt(image, 105, 50), QColor(Qt::black));  // nothing outside the path
    }

    // The expected widths are for a bar 200 wide: 3000 of 5000 gives 0.6 * 200 = 120. The share is
    // held between 0 and the full bar, and red stands for spending above the budget, not for
    // reaching it.
    void budgetBar_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<double>("budget");
        QTest::addColumn<double>("blue");
        QTest::addColumn<bool>("red");

        QTest::newRow("nothing spent") << 0.0 << 5000.0 << 0.0 << false;
        QTest::newRow("60 %") << 3000.0 << 5000.0 << 120.0 << false;
        QTest::newRow("all of it") << 5000.0 << 5000.0 << 200.0 << false;
        QTest::newRow("over") << 6000.0 << 5000.0 << 200.0 << true;
        QTest::newRow("negative amount") << -300.0 << 5000.0 << 0.0 << false;
        // Amount and budget are both 0 here, and their quotient would not be a number; the three
        // rows without a budget hold the result to an empty or a full bar by the sign of the
        // amount alone.
        QTest::newRow("no budget, nothing spent") << 0.0 << 0.0 << 0.0 << false;
        QTest::newRow("no budget, something spent") << 10.0 << 0.0 << 200.0 << true;
        QTest::newRow("no budget, negative") << -10.0 << 0.0 << 0.0 << false;
    }

    void budgetBar()
    {
        QFETCH(double, amount);
        QFETCH(double, budget);
        QFETCH(double, blue);
        QFETCH(bool, red);
        const BudgetBarFill fill = budgetBarFill(amount, budget, 200);
        QCOMPARE(fill.blueWidth, blue);
        QCOMPARE(fill.red, red);
    }

    void textSpans()
    {
        // Centred when it fits, else the place given for a wide text.
        QCOMPARE(centredSpan(10, 100, 40, {11, 99}).x, 40.0);
        // Centring a 140-wide text in 100 would start it at 10 + (100 - 140) / 2 = -10, outside
        // the cell, so the given place is used. The text of 40 above starts at 10 + 30 = 40.
        QCOMPARE(centredSpan(10, 100, 140, {11, 99}).x, 11.0);
        // The right margin of 3 is taken off the end: 10 + 100 - 3 - 40 = 67.
        QCOMPARE(rightAlignedSpan(10, 100, 40, 3, {11, 99}).x, 67.0);
        // A text only 1 wider than the 100 available already falls back, and its width becomes the
        // 99 of the given place, too.
        QCOMPARE(rightAlignedSpan(10, 100, 101, 3, {11, 99}).width, 99.0);
    }

    void palette()
    {
        const MyColor colours;
        QCOMPARE(colours.items().size(), 20);
        QCOMPARE(colours.colorAtIndex(0), KVColor::rgb(1.0, 0.341, 0.392));
        QCOMPARE(colours.colorAtIndex(8), QColor(Qt::red));
        QCOMPARE(colours.colorAtIndex(16), QColor(Qt::black));
        QCOMPARE(colours.colorAtIndex(17), KVColor::badge);
        QCOMPARE(colours.colorAtIndex(19), QColor(Qt::white));
        // An index beyond the 20 colours starts again from the front: 23 is 3 past the end and
        // gives colour 3.
        QCOMPARE(colours.colorAtIndex(23), colours.colorAtIndex(3));
        // The value itself is pinned as well, since comparing two entries with each other would
        // also hold if both were wrong.
        QCOMPARE(colours.colorAtIndex(23), KVColor::rgb(0.0, 1.0, 0.796));
    }

    void imageParts()
    {
        // Measured from the bottom: the strip left out at the bottom is the one at the top
        // of a part measured from the top, and the other way round.
        QCOMPARE(NamedImage::topLeftPart(QSizeF(64, 20), QRectF(0, 1, 64, 19)), QRectF(0, 0, 64, 19));
        // The top of a part is the image height less the part's y and height: 10 - 0 - 8 = 2 here,
        // and 20 - 1 - 19 = 0 in the line above. The x and the size stay as they are.
        QCOMPARE(NamedImage::topLeftPart(QSizeF(64, 10), QRectF(0, 0, 64, 8)), QRectF(0, 2, 64, 8));
        QVERIFY(!NamedImage::size(QStringLiteral("selectionGradientBlue")).isEmpty());
        // An unknown name gives an empty size, which tells a missing image from one that is there.
        QVERIFY(NamedImage::size(QStringLiteral("no such image")).isEmpty());
    }

    void starCell_data()
    {
        QTest::addColumn<double>("ratio");
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("filled");
        // The partly checked state is expected to look like the unchecked one, so only a full
        // check fills the star. The state is streamed as an int because the column is declared as
        // int and Qt Test insists on the same type.
        for (const double ratio : {1.0, 2.0}) {
            QTest::addRow("on %gx", ratio) << ratio << int(Qt::Checked) << true;
            QTest::addRow("off %gx", ratio) << ratio << int(Qt::Unchecked) << false;
            QTest::addRow("mixed %gx", ratio) << ratio << int(Qt::PartiallyChecked) << false;
        }
    }

    void starCell()
    {
        QFETCH(double, ratio);
        QFETCH(int, state);
        QFETCH(bool, filled);
        QCOMPARE(StarCell::imageFor(Qt::CheckState(state)), filled ? QStringLiteral("star1") : QStringLiteral("star2"));
        CellModel cell;
        cell.set(state, Qt::CheckStateRole);
        StarCell star;
        const QImage image = paintCell(star, cell.index(), QRect(0, 0, 24, 17), QSize(24, 17), ratio);
        // Centred, one point up and left: the star's middle is at (11, 7.5).
        const QColor middle = colourAt(image, 11, 7);
        // Gold is strong in red and weak in blue. The comparison works both ways: a checked star
        // must show it at this point, and the others must not.
        QCOMPARE(middle.red() > 200 && middle.blue() < 120, filled);  // the gold of a marked star
        // The hollow star passes the check above even if nothing is drawn, so some ink is required
        // in every state.
        QVERIFY(countPixels(image, QRectF(0, 0, 24, 17), isInk) > 0);
    }

    void buttonCell_data()
    {
        QTest::addColumn<double>("ratio");
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("disc");
        // Here the unchecked state is the filled one: the disc with a cross in it. Checked and
        // partly checked cells have the ring alone.
        for (const double ratio : {1.0, 2.0}) {
            QTest::addRow("on %gx", ratio) << ratio << int(Qt::Checked) << false;
            QTest::addRow("mixed %gx", ratio) << ratio << int(Qt::PartiallyChecked) << false;
            QTest::addRow("off %gx", ratio) << ratio << int(Qt::Unchecked) << true;
        }
    }

    void buttonCell()
    {
        QFETCH(double, ratio);
        QFETCH(int, state);
        QFETCH(bool, disc);
        CellModel cell;
        cell.set(state, Qt::CheckStateRole);
        MyButtonCell button;
        // The frame is 22 wide and its middle at 11, which puts the circle's centre at 15. The
        // image is 30 wide, so ink that runs past the frame on that side still lands in the
        // picture.
        const QImage image = paintCell(button, cell.index(), QRect(0, 0, 22, 16), QSize(30, 16), ratio);
        // The circle's centre is four points right of the frame's: (15, 8).
        QVERIFY(near(colourAt(image, 21, 8), KVColor::badge, 40));  // on the ring
        // This point is about three points from the centre, inside the ring and clear of the
        // cross's diagonals, so it has the badge colour when the disc is filled and not when there
        // is a ring alone.
        QCOMPARE(near(colourAt(image, 18, 8), KVColor::badge, 20), disc);  // inside, off the cross
        if (disc)
            QVERIFY(near(colourAt(image, 15, 8), Qt::white, 30));  // where the cross's strokes meet
    }

    void numberCell_data()
    {
        QTest::addColumn<double>("ratio");
        QTest::addColumn<bool>("negativeColour");  // the amount format colours this amount
        QTest::addColumn<bool>("selected");
        QTest::addColumn<bool>("red");
        QTest::addColumn<bool>("pink");
        // Red and pink exclude each other: a coloured amount is red on its own ground and pink on
        // a selection. Without the model's colour neither appears, selected or not.
        for (const double ratio : {1.0, 2.0}) {
            QTest::addRow("negative, red negatives %gx", ratio) << ratio << true << false << true << false;
            QTest::addRow("negative selected %gx", ratio) << ratio << true << true << false << true;
            QTest::addRow("positive or no red negatives %gx", ratio) << ratio << false << false << false << false;
            QTest::addRow("the same selected %gx", ratio) << ratio << false << true << false << false;
        }
    }

    void numberCell()
    {
        QFETCH(double, ratio);
        QFETCH(bool, negativeColour);
        QFETCH(bool, selected);
        QFETCH(bool, red);
        QFETCH(bool, pink);
        CellModel cell;
        cell.set(QStringLiteral("-1,280"), Qt::DisplayRole);
        // The amount is negative in each row of the table, also in those expecting no red. What
        // decides the colour is the foreground role, set or left out below, and not the sign of
        // the value or of the text.
        cell.set(-1280.0, CellRole::Value);
        if (negativeColour)
            cell.set(QBrush(Qt::red), Qt::ForegroundRole);
        const QRect frame(0, 0, 90, 17);
        // Both number cells have to follow the same colour rule, so each table row is run through
        // the two of them with the same index and frame.
        for (QAbstractItemDelegate* number :
             std::initializer_list<QAbstractItemDelegate*>{new MyNumberCell2(this), new MyNumberCell1(this)}) {
            const QImage image = paintCell(*number, cell.index(), frame, frame.size(), ratio, selected);
            const int inked = countPixels(image, frame, isReddish);
            const int pinkInk = countPixels(image, frame, [](const QColor& c) { return near(c, KVColor::pink, 12); });
            // More than 3 pixels, rather than at least one, keeps a stray edge pixel from counting
            // as red text.
            QCOMPARE(inked > 3, red);
            if (selected)  // unselected, red ink blends into pinkish edges on white
                QCOMPARE(pinkInk > 3, pink);
        }
    }

    void numberCellOfNothing()
    {
        // No text, or an account amount of exactly 0: nothing at all.
        CellModel cell;
        // The text "0" would be drawable, so a blank picture shows that the value of 0 is what
        // leaves it out.
        cell.set(QStringLiteral("0"), Qt::DisplayRole);
        cell.set(0.0, CellRole::Value);
        MyNumberCell1 badge;
        QImage image = paintCell(badge, cell.index(), QRect(0, 0, 80, 15), QSize(80, 15), 1);
        QCOMPARE(countPixels(image, QRectF(0, 0, 80, 15), isInk), 0);
        // The cell is reused for the other delegate with its text emptied; its value is still 0.
        cell.set(QString(), Qt::DisplayRole);
        MyNumberCell2 number;
        image = paintCell(number, cell.index(), QRect(0, 0, 80, 30), QSize(80, 30), 1);
        QCOMPARE(countPixels(image, QRectF(0, 0, 80, 30), isInk), 0);
    }

    void dateCell_data()
    {
        QTest::addColumn<double>("ratio");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<QString>("texts");  // mString1 and mString2
        QTest::addColumn<bool>("redPart");
        QTest::addColumn<bool>("weekdayLine");
        const QDate sunday(2026, 11, 15);
        const QDate wednesday(2026, 11, 18);
        // Red is expected for an unselected Sunday at either height, and the second line with the
        // weekday for height 30 alone, whatever the day.
        for (const double ratio : {1.0, 2.0}) {
            QTest::addRow("Sunday, compact %gx", ratio)
                << ratio << sunday << 17 << false << QStringLiteral("2026/11/15 日") << true << false;
            QTest::addRow("Sunday, compact, selected %gx", ratio)
                << ratio << sunday << 17 << true << QStringLiteral("2026/11/15 日") << false << false;
            QTest::addRow("Wednesday, compact %gx", ratio)
                << ratio << wednesday << 17 << false << QStringLiteral("2026/11/18 三") << false << false;
            QTest::addRow("Wednesday, tall %gx", ratio)
                << ratio << wednesday << 30 << false << QStringLiteral("2026/11/18 三") << false << true;
            QTest::addRow("Sunday, tall %gx", ratio)
                << ratio << sunday << 30 << false << QStringLiteral("2026/11/15 日") << true << true;
        }
    }

    void dateCell()
    {
        QFETCH(double, ratio);
        QFETCH(QDate, day);
        QFETCH(int, height);
        QFETCH(bool, selected);
        QFETCH(QString, texts);
        QFETCH(bool, redPart);
        QFETCH(bool, weekdayLine);
        // At 23:30 the day depends on the zone. Read at UTC+9, the 15th would already be 00:30 on
        // the 16th, so the texts match only if the date's own zone is used.
        const QDateTime date(day, QTime(23, 30), QTimeZone("Asia/Taipei"));
        const MyDateCell::Texts shown = MyDateCell::textsFor(date);
        QCOMPARE(shown.mString1 + u' ' + shown.mString2, texts);
        // Qt counts Monday as 1 to Sunday as 7. The remainder makes Sunday 0 and leaves the rest,
        // so Wednesday stays 3.
        QCOMPARE(shown.dayIndex, day.dayOfWeek() % 7);

        CellModel cell;
        cell.set(date, CellRole::Value);
        MyDateCell dates;
        const QRect frame(0, 0, 110, height);
        // The image is 40 high even for a 17-point frame, so that a weekday line drawn below a
        // compact cell would be caught instead of being cut off.
        const QImage image = paintCell(dates, cell.index(), frame, QSize(110, 40), ratio, selected);
        QCOMPARE(countPixels(image, QRectF(0, 0, 110, 40), isReddish) > 3, redPart);
        if (selected) {
            // The weekday of a selected Sunday is pink, the date white.
            QVERIFY(countPixels(image, frame, [](const QColor& c) { return near(c, KVColor::pink, 30); }) > 3);
            QVERIFY(countPixels(image, frame, [](const QColor& c) { return near(c, Qt::white, 10); }) > 10);
        }
        // The weekday line lies below the date, from y + 15; a 17-point cell never has it.
        const bool below = countPixels(image, QRectF(0, 18, 110, 22), isInk) > 0;
        // The area checked starts at 18, under a compact frame, and reaches the image's end at 40.
        // On a tall row the weekday's ink falls in it.
        QCOMPARE(below, weekdayLine);
    }

    void accountCellWithoutTypeDrawsNothing_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<bool>("drawn");
        QTest::newRow("asset") << QStringLiteral("A-現金") << true;
        QTest::newRow("expense") << QStringLiteral("E-餐飲") << true;
        // A typed name needs a known prefix, such as "A-" or "E-", in front: "X-" has the form but
        // no type, and "A" is too short to hold one.
        QTest::newRow("no known prefix") << QStringLiteral("X-現金") << false;
        QTest::newRow("one character") << QStringLiteral("A") << false;
        QTest::newRow("empty") << QString() << false;
    }

    void accountCellWithoutTypeDrawsNothing()
    {
        QFETCH(QString, account);
        QFETCH(bool, drawn);
        CellModel cell;
        cell.set(account, CellRole::Value);
        MyAccountCell2 accounts;
        {
            // The download list's cell shows every name that is not empty, as it came.
            MyAccountCell2 asReceived;
            asReceived.setShowsUntypedNames(true);
            const QImage image = paintCell(asReceived, cell.index(), QRect(0, 0, 100, 17), QSize(100, 17), 1);
            // Even "X-現金" and the single "A" leave ink with this setting; the empty name is the
            // one case that leaves none.
            QCOMPARE(countPixels(image, QRectF(0, 0, 100, 17), isInk) > 0, !account.isEmpty());
        }
        const QImage image = paintCell(accounts, cell.index(), QRect(0, 0, 100, 17), QSize(100, 17), 1);
        QCOMPARE(countPixels(image, QRectF(0, 0, 100, 17), isInk) > 0, drawn);
    }

    void noteCell_data()
    {
        QTest::addColumn<QString>("note");
        QTest::addColumn<int>("height");
        QTest::addColumn<double>("lineTop");  // where the line item's line begins
        QTest::addColumn<bool>("remark");  // ink where the remark goes

        // Worked out from the font's own line height, as that differs between machines: a height
        // of 13 would give (17 - 13) / 2 = 2.
        const double compactTop = (17 - lineMetrics(cellFont(11)).height) * 0.5;
        QTest::newRow("tall, no remark: 6 points down") << QStringLiteral("早餐\n") << 30 << 6.0 << false;
        QTest::newRow("tall with a remark: at the top") << QStringLiteral("早餐\n蛋餅") << 30 << 0.0 << true;
        QTest::newRow("compact, no remark") << QStringLiteral("早餐\n") << 17 << compactTop << false;
        // The remark has two lines here, which a cell of one line cannot show as they are; the
        // test below requires that the part handed over holds no line break.
        QTest::newRow("compact with a remark") << QStringLiteral("早餐\n蛋餅\n第二行") << 17 << compactTop << true;
    }

    void noteCell()
    {
        QFETCH(QString, note);
        QFETCH(int, height);
        QFETCH(double, lineTop);
        QFETCH(bool, remark);
        const auto [s1, s2] = MyNoteCell::partsOf(note);
        QCOMPARE(s1, QStringLiteral("早餐"));
        QVERIFY(!s2.contains(u'\n'));
        // Gives the first row of points that holds ink, or -1 for a blank image. It scans 200
        // points across, the width of both images it is used on.
        const auto firstInk = [](const QImage& image, int rows) {
            for (int y = 0; y < rows; ++y) {
                if (countPixels(image, QRectF(0, y, 200, 1), isInk) > 0)
                    return y;
            }
            return -1;
        };
        // The same text drawn as a line from the top of an image: where its ink begins.
        const QFont font = cellFont(height >= 30 ? 12 : 11);
        QImage reference = blankImage(QSize(200, 30), 1);
        {
            // The extra braces end this painter before the reference image is read.
            QPainter painter(&reference);
            drawTextLine(painter, QRectF(3, 0, 197, 30), s1, font, Qt::black);
        }
        CellModel cell;
        cell.set(note, CellRole::Value);
        MyNoteCell notes;
        const QImage image = paintCell(notes, cell.index(), QRect(0, 0, 200, height), QSize(200, height), 1);
        const int top = firstInk(image, height);
        QVERIFY2(std::abs(top - (firstInk(reference, 30) + lineTop)) <= 1,
                 qPrintable(QStringLiteral("first ink at %1").arg(top)));
        // Below the line item on a tall row, after it on a compact one.
        const QRectF remarkArea = height >= 30 ? QRectF(0, 22, 200, 8)
                                               : QRectF(3 + textWidth(cellFont(11), s1) + 1, 0, 150, height);
        // On a compact row the area begins one point past the measured end of the line item, 3 for
        // the margin plus the text's width plus 1, so the item's own ink is not taken for a
        // remark.
        QCOMPARE(countPixels(image, remarkArea, isInk) > 2, remark);
    }
};

// It supplies main() for this test program. The class is declared in this source file and uses
// Q_OBJECT, so its generated moc code has to be included after it, or the program does not link.
QTEST_MAIN(TestDrawing)
#include "tst_drawing.moc"
