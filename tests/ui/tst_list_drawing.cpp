// The record list and the accounts list as they draw themselves over their real models,
// into images at device pixel ratios 1 and 2: tag colours, the balance brought forward
// and the budget rows, the grid, negative amounts, header badges, separators and budget
// bars.
#include "accounts/AccountsShowModel.h"
#include "records/RecordListModels.h"
#include "rendering.h"
#include "support/ledger_builder.h"
#include "ui/AccountTableView.h"
#include "ui/MainTableView.h"
#include "ui/MiscTableView.h"
#include "ui/RecordImageCell.h"
#include "ui/colors.h"
#include "ui/fonts.h"
#include "ui/named_images.h"

#include <QAbstractItemModelTester>
#include <QBrush>
#include <QHeaderView>
#include <QPainter>
#include <QStandardItemModel>
#include <QTest>

namespace {

// The six widths set in RecordsView add up to 426, and the stretched last section takes what is
// left of the view.
constexpr int kWidth = 620;

// A record row of the chosen account "A-現金".
RecordRow recordRow(int idx, double amount, qint64 colour)
{
    RecordRow row;
    row.kind = RecordRow::Kind::Record;
    row.idx = idx;
    row.done = false;
    // The date runs with the index, the 2nd for index 0 to the 5th for index 3, the same dates the
    // records built in RecordsView have at those positions.
    row.time = noon(2026, 11, 2 + idx).toMSecsSinceEpoch();
    row.chosenIsAccount1 = false;
    row.amount1 = amount;
    // Worked out from 1000 for each row by itself, not carried on from the row above: -80 gives
    // 920 and 250 gives 1250, wherever the row stands.
    row.amount2 = 1000 + amount;
    row.color = colour;
    return row;
}

// The record list of a few rows over its real model and view.
struct RecordsView {
    // The order of the members matters. The model is given pointers to the format and to the
    // records, and the view and the tester work on the model; members are destroyed from the last
    // to the first, so each goes before what it points to.
    QList<Record> records;
    AmountFormat format;
    MainDataShowModel model{&format, nullptr};
    // Attached while the model is still empty, so it also checks the signals and indexes of the
    // filling below. In this mode a broken model rule is reported as a failure of the running
    // test.
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::QtTest};
    MainTableView view;

    // The carried balance is what the first row shows; the record rows do not depend on it.
    // Setting future changes that row's note and nothing else in the data.
    RecordsView(bool compact, bool future, bool redNegatives = true, double carried = 1000)
        : format(false, true, redNegatives)
    {
        for (int i = 0; i < 4; ++i)
            records.append(makeRecord(noon(2026, 11, 2 + i), QStringLiteral("E-餐飲"), QStringLiteral("A-現金"), 80));
        EdgeRowTexts edges;
        RecordRow previous;
        // An edge row gets its wording from the EdgeRowTexts and not from the row. The amount is
        // therefore given twice: as text for display, and as the number in amount2.
        previous.kind = RecordRow::Kind::Previous;
        edges.lastLabel = QStringLiteral("前期累計");
        edges.lastAmount = format.text(carried);
        previous.amount2 = carried;
        // The note is the one thing that marks a list of future records here. The tests that ask
        // for a future list expect the dark bar with white texts as a result.
        if (future)
            edges.lastNote = QStringLiteral("目前顯示在未來記錄");
        // The tests rely on these positions: row 0 is the balance brought forward, rows 1 to 4 are
        // records, row 5 the budget. Row 2 carries colour tag 3, and row 3 has the one positive
        // amount, 250.
        QList<RecordRow> rows = {previous, recordRow(0, -80, 0), recordRow(1, -80, 3), recordRow(2, 250, 0),
                                 recordRow(3, -80, 0)};
        RecordRow budget;
        budget.kind = RecordRow::Kind::Budget;
        edges.budgetLabel = QStringLiteral("預算");
        edges.budgetAmount = QStringLiteral("5,000");
        edges.budgetNote = QStringLiteral("尚餘 4,680");
        rows.append(budget);
        // The records and the edge texts go in first, so that they are in place when the rows that
        // refer to them arrive.
        model.setRecords(&records);
        model.setEdges(edges);
        model.setRows(rows);
        view.setModel(&model);
        QCoreApplication::processEvents();  // the view takes a new model at the next turn
        view.verticalHeader()->hide();
        const int height = compact ? 17 : 30;
        view.verticalHeader()->setMinimumSectionSize(17);
        view.verticalHeader()->setDefaultSectionSize(height);
        // A compact list sets its rows apart by stripes, a tall one by the grid, never both.
        // Expected grounds and the place of the lines in the tests follow from this.
        view.setAlternatingRowColors(compact);
        view.setShowGrid(!compact);
        // The two edge rows have heights of their own, 18 and 22. They are set after the default
        // height, which would otherwise be applied over them.
        view.verticalHeader()->resizeSection(0, 18);
        view.verticalHeader()->resizeSection(int(rows.size()) - 1, 22);
        view.horizontalHeader()->setStretchLastSection(true);
        const int widths[] = {24, 22, 110, 110, 80, 80};
        for (int column = 0; column < 6; ++column)
            view.horizontalHeader()->resizeSection(column, widths[column]);
        view.resize(kWidth, 260);
        view.show();
    }

    // Rectangles from cell() are in viewport coordinates, and image() renders the viewport without
    // the headers, so the one can be used on the other with no shift. Row and column are passed
    // unchecked.
    QRect cell(int row, int column) const { return view.visualRect(model.index(row, column)); }
    QImage image(double ratio) { return renderWidget(view.viewport(), ratio); }
};

// The accounts list: a header with its total, an account with a budget, one without,
// a separator, then a header whose total is "0".
struct AccountsView {
    // As in RecordsView, the format comes before the model that points to it, and the model before
    // its tester and view, so that they are destroyed in the opposite order.
    AmountFormat format;
    AccountsShowModel model{&format, nullptr};
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::QtTest};
    AccountTableView view;

    explicit AccountsView(double spent, std::optional<double> budget = 5000)
    {
        AccountsRow assets;
        assets.kind = AccountsRow::Kind::Header;
        assets.type = QStringLiteral("--");
        assets.typeName = QStringLiteral("支出");
        assets.amount = spent;
        // The total is a fixed text and does not follow the amount spent: it reads "3,000"
        // whatever the test passes in.
        assets.typeTotal = QStringLiteral("3,000");
        AccountsRow food;
        food.kind = AccountsRow::Kind::Account;
        food.type = QStringLiteral("E-");
        food.name = QStringLiteral("餐飲");
        food.account = QStringLiteral("E-餐飲");
        food.state = true;
        food.amount = spent;
        food.budget = budget;
        // Copied from the account above, so it differs just in name, amount and the missing
        // budget. That makes row 2 the plain counterpart of row 1 when their drawing is compared.
        AccountsRow travel = food;
        travel.name = QStringLiteral("交通");
        travel.account = QStringLiteral("E-交通");
        travel.amount = 120;
        travel.budget.reset();
        AccountsRow separator;
        separator.kind = AccountsRow::Kind::Separator;
        separator.type = QStringLiteral("--");
        // This header keeps the same amount as the first one and differs in its name and total
        // text, so a badge missing here is due to the text "0".
        AccountsRow income = assets;
        income.typeName = QStringLiteral("收入");
        income.typeTotal = QStringLiteral("0");
        const QList<AccountsRow> rows = {assets, food, travel, separator, income};
        model.setRows(rows);
        view.setModel(&model);
        view.verticalHeader()->hide();
        view.verticalHeader()->setMinimumSectionSize(1);
        view.setShowGrid(false);
        view.horizontalHeader()->resizeSection(AccountsShowModel::State, 22);
        // The name column takes the width left over, so the bars, which are measured from the
        // row's width, follow the viewport instead of a fixed number.
        view.horizontalHeader()->setSectionResizeMode(AccountsShowModel::Name, QHeaderView::Stretch);
        // Headers, accounts with or without a budget and separators differ in height, so each row
        // is sized by itself. row() reads the height back from the header, which keeps the tests
        // free of fixed heights.
        for (int row = 0; row < rows.size(); ++row)
            view.verticalHeader()->resizeSection(row, accountsRowHeight(rows.at(row)));
        view.resize(240, 200);
        view.show();
    }

    QRect row(int r) const
    {
        // The position comes from the first column, but the rectangle runs across the whole
        // viewport, since headers, separators and bars are drawn over the row and not within one
        // column.
        const QRect first = view.visualRect(model.index(r, 0));
        return {0, first.y(), view.viewport()->width(), view.verticalHeader()->sectionSize(r)};
    }
    QImage image(double ratio) { return renderWidget(view.viewport(), ratio); }
};

bool isBlue(const QColor& c)
{
    // Blue must lead red by more than 60, which shuts out greys however bright: (200, 200, 200)
    // fails while (47, 107, 191) passes with a lead of 144.
    return c.blue() > 150 && c.red() < 140 && c.blue() - c.red() > 60;
}

// The selection images: deep blue in an active window, dark grey otherwise.
bool isSelection(const QColor& c)
{
    // Either image is accepted, because whether the test's window is active depends on the
    // platform it runs on. A dark blue such as (20, 60, 130) meets the first line, a grey of 70
    // the second, and white neither.
    const bool blue = c.blue() > 90 && c.blue() - c.red() > 50 && c.red() < 60;
    const bool grey = std::abs(c.red() - c.blue()) < 6 && c.red() > 45 && c.red() < 90;
    return blue || grey;
}

bool isGrey(const QColor& c)
{
    // The upper limit of 245 keeps the white ground from passing as the grey, unfilled part of a
    // bar.
    return std::abs(c.red() - c.blue()) < 12 && c.red() > 150 && c.red() < 245;
}

// Where the blue part of a bar along the row `y` ends, from `left`.
double blueEnd(const QImage& image, double left, double right, double y)
{
    // The last blue point found wins, so a gap in the blue does not end the search early. Without
    // any blue the result is the left end itself, which cannot be told from a sliver there;
    // callers check for blue first. Steps of half a point visit each device pixel at ratio 2.
    double end = left;
    for (double x = left; x < right; x += 0.5) {
        if (isBlue(colourAt(image, x, y)))
            end = x;
    }
    return end;
}

void addRatios()
{
    QTest::addColumn<double>("ratio");
    QTest::newRow("1x") << 1.0;
    QTest::newRow("2x") << 2.0;
}

}  // namespace

// A test builds its own list, renders it into an image once the rows or the selection are set, and
// then looks at that image. An image does not follow later changes, so a test that changes the
// view has to render again. Rectangles come from the view, not from fixed coordinates, wherever it
// can supply them.
class TestListDrawing final : public QObject {
    Q_OBJECT

private slots:
    void tagColourFillsItsRow_data()
    {
        QTest::addColumn<double>("ratio");
        QTest::addColumn<bool>("compact");
        QTest::addColumn<int>("row");
        QTest::addColumn<QColor>("expected");
        // Ordinary blending of a colour with opacity a over an opaque base. For the tag's blue,
        // 0.55 over white: 0.8 + 0.11 = 0.91 at opacity 0.2, and 0.5 + 0.275 = 0.775 at 0.5.
        const auto over = [](const QColor& base, double r, double g, double b, double a) {
            return QColor::fromRgbF(float(base.redF() * (1 - a) + r * a), float(base.greenF() * (1 - a) + g * a),
                                    float(base.blueF() * (1 - a) + b * a));
        };
        // Row 2 has an even number and so lies on white even in the striped list, which is why the
        // tag is blended over white both times. Row 3 is odd and shows the stripe when untagged.
        for (const double ratio : {1.0, 2.0}) {
            QTest::addRow("tag 3, tall: 0.2 %gx", ratio)
                << ratio << false << 2 << over(Qt::white, 0.99, 0.99, 0.55, 0.2);
            QTest::addRow("tag 3, compact: 0.5 %gx", ratio)
                << ratio << true << 2 << over(Qt::white, 0.99, 0.99, 0.55, 0.5);
            QTest::addRow("no tag, tall: white %gx", ratio) << ratio << false << 3 << QColor(Qt::white);
            QTest::addRow("no tag, compact: the row's stripe %gx", ratio)
                << ratio << true << 3 << KVColor::alternateRow;
        }
    }

    void tagColourFillsItsRow()
    {
        QFETCH(double, ratio);
        QFETCH(bool, compact);
        QFETCH(int, row);
        QFETCH(QColor, expected);
        RecordsView list(compact, false);
        const QImage image = list.image(ratio);
        // Across the row: before the star, in the note column past its text, and at its end.
        const QRect star = list.cell(row, MainDataShowModel::Done);
        const QRect note = list.cell(row, MainDataShowModel::Note1);
        // Three points far apart show that the colour runs through the whole row and not just
        // behind its texts. They keep clear of ink and lines, so a tolerance of 3 is enough.
        for (const QPoint& at : {QPoint(star.left() + 2, star.top() + 2), QPoint(note.right() - 5, note.center().y()),
                                 QPoint(kWidth - 30, star.bottom() - 2)})
            QVERIFY2(near(colourAt(image, at.x(), at.y()), expected, 3),
                     qPrintable(QStringLiteral("at %1,%2: %3")
                                    .arg(at.x())
                                    .arg(at.y())
                                    .arg(colourAt(image, at.x(), at.y()).name())));
    }

    void negativeAmountsAreRed_data()
    {
        QTest::addColumn<double>("ratio");
        QTest::addColumn<bool>("redNegatives");
        for (const double ratio : {1.0, 2.0}) {
            QTest::addRow("red negatives %gx", ratio) << ratio << true;
            QTest::addRow("black negatives %gx", ratio) << ratio << false;
        }
    }

    void negativeAmountsAreRed()
    {
        QFETCH(double, ratio);
        QFETCH(bool, redNegatives);
        RecordsView list(false, false, redNegatives);
        const QImage image = list.image(ratio);
        // Row 1 holds -80. The same picture must have red in it or not purely by the format's
        // setting, which RecordsView passes on to the model.
        QCOMPARE(countPixels(image, list.cell(1, MainDataShowModel::Amount1), isReddish) > 3, redNegatives);
        QCOMPARE(countPixels(image, list.cell(3, MainDataShowModel::Amount1), isReddish), 0);  // +250
    }

    void previousPeriodRow_data()
    {
        QTest::addColumn<double>("ratio");
        QTest::addColumn<bool>("compact");
        QTest::addColumn<bool>("future");
        for (const double ratio : {1.0, 2.0}) {
            // Height and future notes are independent, so the four combinations are run at both
            // ratios, eight rows in all.
            for (const bool compact : {false, true}) {
                QTest::addRow("current, %s %gx", compact ? "compact" : "tall", ratio) << ratio << compact << false;
                QTest::addRow("future, %s %gx", compact ? "compact" : "tall", ratio) << ratio << compact << true;
            }
        }
    }

    void previousPeriodRow()
    {
        QFETCH(double, ratio);
        QFETCH(bool, compact);
        QFETCH(bool, future);
        RecordsView list(compact, future);
        const QImage image = list.image(ratio);
        const QRect label = list.cell(0, MainDataShowModel::Amount1);
        const QRect date = list.cell(0, MainDataShowModel::Date);
        // Future records: a gray bar with white texts; otherwise dark-gray texts on white.
        const QColor background = future ? KVColor::darkGray : KVColor::white;
        // The middle of the date column holds no text in this row, so it shows the bare ground:
        // the dark bar or plain white.
        QVERIFY(near(colourAt(image, date.center().x(), date.center().y()), background, 3));
        // This test would also accept the ground of a white row. It is therefore used on the
        // future list alone, where the ground is dark.
        const auto isWhiteInk = [](const QColor& c) { return c.red() > 235 && c.green() > 235; };
        const auto isDarkInk = [](const QColor& c) { return c.red() < 130; };
        // The two lambdas have different types, but neither captures anything, so both convert to
        // the same function pointer and the conditional can choose between them. A capture in
        // either one would stop this from compiling.
        QVERIFY(countPixels(image, label, future ? isWhiteInk : isDarkInk) > 5);
        if (future)  // the note, right-aligned, always white
            QVERIFY(countPixels(image, list.cell(0, MainDataShowModel::Note1), isWhiteInk) > 5);
        // No cells: no star in the star column (above the line under the row).
        QCOMPARE(countPixels(image, list.cell(0, MainDataShowModel::Done).adjusted(0, 0, -1, -2),
                             [&](const QColor& c) { return !near(c, background, 3); }),
                 0);
        // No grid line crosses the row, but the records' rows have them.
        const int border = date.right() + (list.view.showGrid() ? 1 : 0);
        // With the view's grid the line lies one point outside the cell's rectangle; without it,
        // the line is in the cell's own last column. The border's x allows for both.
        QVERIFY(near(colourAt(image, border, date.center().y()), background, 3));
        // The same x in a record row must show the grid colour. This proves that the point really
        // lies on a line, so the check above is not passing just because it looked beside it.
        QVERIFY(near(colourAt(image, border, list.cell(1, 1).center().y()), KVColor::grid, 3));
        // A line runs under it, or its gray bar ends there.
        if (!future)
            QVERIFY(near(colourAt(image, date.center().x(), list.cell(1, 1).top() - 1), KVColor::grid, 3));
    }

    void budgetRow_data() { addRatios(); }

    void budgetRow()
    {
        QFETCH(double, ratio);
        RecordsView list(false, false);
        const QImage image = list.image(ratio);
        // The budget row is appended last, so its number is taken from the model instead of being
        // fixed at 5.
        const int row = list.model.rowCount() - 1;
        // The wide tolerance of 40 lets thin, smoothed strokes count, whose pixels seldom reach
        // the full text colour.
        const auto isDarkGray = [](const QColor& c) { return near(c, KVColor::darkGray, 40); };
        QVERIFY(countPixels(image, list.cell(row, MainDataShowModel::Amount1), isDarkGray) > 3);
        QVERIFY(countPixels(image, list.cell(row, MainDataShowModel::Note1), isDarkGray) > 3);
        // No cells and no background of its own: the star column stays white.
        QCOMPARE(countPixels(image, list.cell(row, MainDataShowModel::Done),
                             [](const QColor& c) { return !near(c, Qt::white, 3); }),
                 0);
    }

    void selectedRowsShowTheSelection_data() { addRatios(); }

    void selectedRowsShowTheSelection()
    {
        QFETCH(double, ratio);
        RecordsView list(true, false);
        // Two rows that do not touch are selected, so the mode must allow more than one. Row 2
        // between them stays unselected and shows that the selection does not spill over.
        list.view.setSelectionMode(QAbstractItemView::ExtendedSelection);
        list.view.setSelectionBehavior(QAbstractItemView::SelectRows);
        list.view.selectionModel()->select(list.model.index(1, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
        list.view.selectionModel()->select(list.model.index(3, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
        const QImage image = list.image(ratio);
        // The point lies 4 in from the end of the note column, past its text, so it shows the
        // ground alone.
        for (const int row : {1, 3}) {
            const QRect note = list.cell(row, MainDataShowModel::Note1);
            const QColor seen = colourAt(image, note.right() - 4, note.center().y());
            QVERIFY2(isSelection(seen), qPrintable(seen.name()));
        }
        // The compact row's tag is at half strength, with a blue of about 198 against 140 in the
        // full colour; lighter(100) changes nothing. The tolerance of 80 covers that distance of
        // 58, while a selection, with red below 90, stays far outside it.
        QVERIFY(near(colourAt(image, list.cell(2, MainDataShowModel::Note1).right() - 4,
                              list.cell(2, MainDataShowModel::Note1).center().y()),
                     KVColor::rgb(0.99, 0.99, 0.55, 1).lighter(100), 80));
        // A selected negative amount is pink, and no longer red.
        const QRect amount = list.cell(1, MainDataShowModel::Amount1);
        QVERIFY(countPixels(image, amount, [](const QColor& c) { return near(c, KVColor::pink, 12); }) > 3);
        QCOMPARE(countPixels(image, amount, isReddish), 0);
    }

    void recordImages_data()
    {
        QTest::addColumn<double>("ratio");
        QTest::addColumn<bool>("compact");
        for (const double ratio : {1.0, 2.0}) {
            QTest::addRow("tall %gx", ratio) << ratio << false;
            QTest::addRow("compact %gx", ratio) << ratio << true;
        }
    }

    void recordImages()
    {
        // Row 1 is locked, row 2 has a photo (on its yellow tag), row 3 has neither; row 4
        // is locked and selected.
        QFETCH(double, ratio);
        QFETCH(bool, compact);
        RecordsView list(compact, false);
        using Image = RecordRow::Image;
        // The index is the row number. Entry 0 belongs to the balance brought forward, which is
        // not updated below, and just keeps the numbers in step.
        const Image images[] = {Image::None, Image::Lock, Image::Photo, Image::None, Image::Lock};
        // The callback is not told which row it has, so it counts along itself: the counter starts
        // at 1, the first row updated, and must be mutable to step on. This holds as long as the
        // rows are visited in ascending order.
        list.model.updateRows(1, 4, [&, row = 1](RecordRow& shown) mutable {
            shown.img = images[row++];
            return true;
        });
        list.view.selectionModel()->select(list.model.index(4, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
        const QImage image = list.image(ratio);
        // Counts the pixels of one row's image cell that are within 10 of an ink. The two greys
        // used below, 0x88 and 0x66, are 34 apart, so a pixel cannot count for both.
        const auto count = [&](int row, const QColor& ink) {
            return countPixels(image, list.cell(row, MainDataShowModel::Img),
                               [&](const QColor& c) { return near(c, ink, 10); });
        };
        const QColor lockBody(0x88, 0x88, 0x88), dark(0x66, 0x66, 0x66);
        QVERIFY(count(1, lockBody) > 10);
        QVERIFY(count(2, dark) > 10);
        // Not required to be 0, since smoothed edges of the photo's dark ink can come out in the
        // lock's grey. A quarter of the lock's own count is the limit.
        QVERIFY(count(2, lockBody) < count(1, lockBody) / 4);
        const QRect none = list.cell(3, MainDataShowModel::Img);
        // The ground is read from the cell's own corner, so the check works on the white of a tall
        // list and on the stripe of a compact one.
        const QColor background = colourAt(image, none.left() + 1, none.top() + 1);
        // The last column and row of points are left out, as the lines between cells may run
        // there.
        QCOMPARE(
            countPixels(image, none.adjusted(0, 0, -1, -1), [&](const QColor& c) { return !near(c, background, 3); }),
            0);
        // On the selection the lock is drawn light, and stays inside its cell.
        QVERIFY(count(4, lockBody) < count(1, lockBody) / 4);
        // Counting light pixels inside the cell shows that a lock is there; its usual grey being
        // gone would also be true of an empty cell.
        QVERIFY(countPixels(image, list.cell(4, MainDataShowModel::Img),
                            [](const QColor& c) { return c.red() > 220 && c.green() > 220 && c.blue() > 220; })
                > 10);
        // A compact cell is 17 high and keeps a point free above and below, so a 16-point image is
        // scaled to 15. A tall cell has room and leaves it at 16.
        const QRectF drawn = RecordImageCell::imageRect(list.cell(1, MainDataShowModel::Img), QSizeF(16, 16));
        QVERIFY(QRectF(list.cell(1, MainDataShowModel::Img)).adjusted(0, 1, 0, -1).contains(drawn));
        QCOMPARE(drawn.height(), compact ? 15.0 : 16.0);
    }

    void selectionKeepsItsInkReadable_data()
    {
        QTest::addColumn<QString>("selection");
        QTest::addColumn<QColor>("ink");
        // Each ink that can stand on a selection is listed with its use. Crossed with the two
        // selection images below this makes twelve rows, so a new ink needs one entry here.
        const std::pair<const char*, QColor> inks[] = {
            {"white text", KVColor::white},
            {"a negative amount, a Sunday", KVColor::pink},
            {"a Saturday", KVColor::selectedSaturday},
            {"a remark", KVColor::grid},
            {"the empty star", QColor(0xf0, 0xf0, 0xf0)},
            {"the lock", QColor(0xe8, 0xe8, 0xe8)},
        };
        for (const char* selection : {"selectionGradientBlue", "selectionGradientGrey"}) {
            for (const auto& [name, ink] : inks)
                QTest::addRow("%s on %s", name, selection) << QString::fromLatin1(selection) << ink;
        }
    }

    void selectionKeepsItsInkReadable()
    {
        // Every part of the selection image, as the lists stretch it over a row.
        QFETCH(QString, selection);
        QFETCH(QColor, ink);
        QImage image = blankImage(QSize(64, 30), 2);
        QPainter painter(&image);
        // The result is checked because without the image the loop below would measure the inks
        // against the blank white ground.
        QVERIFY(NamedImage::draw(painter, QRectF(0, 0, 64, 30), selection));
        painter.end();
        // Starts at 21, the highest contrast there is, so the first measurement replaces it or
        // equals it.
        double worst = 21;
        // One column in the middle is read at every height. That finds the worst place as long as
        // the shading changes from top to bottom and not from side to side.
        for (int y = 0; y < 30; ++y)
            worst = std::min(worst, contrastRatio(ink, colourAt(image, 32, y)));
        QVERIFY2(worst >= 4.5, qPrintable(QString::number(worst)));
    }

    void selectedRowsDrawReadableInk_data() { addRatios(); }

    void selectedRowsDrawReadableInk()
    {
        // A selected record with a negative amount and no star: its amount, its date and
        // its empty star stand out from the selection under them.
        QFETCH(double, ratio);
        RecordsView list(false, false);
        list.view.selectionModel()->select(list.model.index(1, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
        const QImage image = list.image(ratio);
        const QRect amount = list.cell(1, MainDataShowModel::Amount1);
        // Taken near the left end of the amount cell, in front of the digits, so it is the bare
        // ground the inks are compared with.
        const QColor ground = colourAt(image, amount.left() + 2, amount.center().y());
        // Checked before any contrast is measured: if the row were not selected, black text on
        // white would pass what follows.
        QVERIFY(isSelection(ground));
        for (const int column : {MainDataShowModel::Done, MainDataShowModel::Date, MainDataShowModel::Amount1}) {
            const QRect cell = list.cell(1, column);
            // One point is trimmed from each side so that a grid line is not mistaken for ink that
            // stands out. The best pixel is taken because smoothed strokes have many paler ones; a
            // stroke's core decides whether it can be read.
            const double best = bestContrast(image, cell.adjusted(1, 1, -1, -1), ground);
            QVERIFY2(best >= 4.5, qPrintable(QStringLiteral("column %1: %2").arg(column).arg(best)));
        }
        QVERIFY(countPixels(image, amount, [](const QColor& c) { return near(c, KVColor::pink, 12); }) > 3);
    }

    void negativeBalanceBroughtForward_data()
    {
        QTest::addColumn<double>("ratio");
        QTest::addColumn<bool>("future");
        QTest::addColumn<bool>("redNegatives");
        for (const double ratio : {1.0, 2.0}) {
            QTest::addRow("current %gx", ratio) << ratio << false << true;
            QTest::addRow("future %gx", ratio) << ratio << true << true;
            // Without red negatives the balance has no colour from the model, and the picture must
            // show neither red nor, on a dark bar, pink.
            QTest::addRow("no red negatives %gx", ratio) << ratio << false << false;
        }
    }

    void negativeBalanceBroughtForward()
    {
        // Red on white like any other negative; pink on the bar above future records,
        // readable there, as are the bar's white texts.
        QFETCH(double, ratio);
        QFETCH(bool, future);
        QFETCH(bool, redNegatives);
        RecordsView list(true, future, redNegatives, -1200);
        // The model offers its colour whenever red negatives are on, also for a future list.
        // Turning it into pink on the dark bar is left to the drawing, which the pixel counts
        // below check.
        QCOMPARE(list.model.index(0, MainDataShowModel::Amount2).data(Qt::ForegroundRole).isValid(), redNegatives);
        // The first amount column of this row holds the label and not an amount, so it gets no
        // colour even when the balance is negative.
        QVERIFY(!list.model.index(0, MainDataShowModel::Amount1).data(Qt::ForegroundRole).isValid());
        const QImage image = list.image(ratio);
        const QRect amount = list.cell(0, MainDataShowModel::Amount2);
        const int red = countPixels(image, amount, isReddish);
        const int pink = countPixels(image, amount, [](const QColor& c) { return near(c, KVColor::pink, 12); });
        QCOMPARE(red > 3, redNegatives && !future);
        if (future) {  // (on white, red ink blends into pinkish edges)
            QCOMPARE(pink > 3, redNegatives);
            // The bar's own colour is read from the picture, just inside the cell's corner and
            // away from its text. The limit of 4.5 is thus tested against what is really drawn
            // there.
            const QColor bar = colourAt(image, amount.left() + 1, amount.top() + 1);
            QVERIFY(contrastRatio(KVColor::pink, bar) >= 4.5);
            QVERIFY(contrastRatio(KVColor::white, bar) >= 4.5);
        }
        // A positive balance keeps the row's own colour.
        RecordsView positive(true, future, redNegatives, 1200);
        QVERIFY(!positive.model.index(0, MainDataShowModel::Amount2).data(Qt::ForegroundRole).isValid());
    }

    void aNewListForgetsTheHeightsOfTheLastOnesRows()
    {
        // The balance brought forward and the budget row have heights of their own; the
        // next list, without them, draws its records at the list's row height.
        RecordsView list(false, false);
        // Both special heights are confirmed first; otherwise the later checks could pass because
        // they had never been set.
        QCOMPARE(list.view.rowHeight(0), 18);
        QCOMPARE(list.view.rowHeight(list.model.rowCount() - 1), 22);
        // Kept from before the change. The new list has seven rows against six, so this number now
        // points at an ordinary record in the middle of the list.
        const int last = list.model.rowCount() - 1;
        // The last three rows use the indexes 0 to 2 again, because the list still has just its
        // four records to refer to.
        list.model.setRows({recordRow(0, -80, 0), recordRow(1, -80, 0), recordRow(2, 250, 0), recordRow(3, -80, 0),
                            recordRow(0, 10, 0), recordRow(1, 20, 0), recordRow(2, 30, 0)});
        // 30 is the height of the tall list. Rows 0 and 5 are the two that had 18 and 22, and they
        // have to fall back to it.
        QCOMPARE(list.view.rowHeight(0), 30);
        QCOMPARE(list.view.rowHeight(last), 30);
    }

    void secondaryListsDrawLightTextOnTheirSelection_data() { addRatios(); }

    void secondaryListsDrawLightTextOnTheirSelection()
    {
        QFETCH(double, ratio);
        QStandardItemModel model(4, 2);
        for (int row = 0; row < 4; ++row) {
            model.setData(model.index(row, 0), QStringLiteral("收入 %1").arg(row));
            model.setData(model.index(row, 1), QStringLiteral("1,000"));
        }
        MiscTableView view;
        view.setModel(&model);
        view.setSelectionBehavior(QAbstractItemView::SelectRows);
        view.verticalHeader()->hide();
        view.resize(300, 150);
        view.show();
        // A strip 6 wide, starting 8 from the right end of the second column and trimmed by 2
        // above and below. That keeps it clear of the lines between the cells.
        const auto rowArea = [&](int row) {
            const QRect first = view.visualRect(model.index(row, 1));
            return QRectF(first.right() - 8, first.y() + 2, 6, first.height() - 4);  // past the text
        };
        QImage image = renderWidget(view.viewport(), ratio);
        // With nothing selected every row has to be plain white, so the selection found later
        // cannot be a stripe or a highlight that was there before.
        for (int row = 0; row < 4; ++row)
            QCOMPARE(countPixels(image, rowArea(row), [](const QColor& c) { return !near(c, Qt::white, 3); }), 0);
        view.selectRow(2);
        // Rendered again, since the earlier image still shows the list without its selection.
        image = renderWidget(view.viewport(), ratio);
        const QColor selected = colourAt(image, rowArea(2).center().x(), rowArea(2).center().y());
        QVERIFY2(isSelection(selected), qPrintable(selected.name()));
        QVERIFY(near(colourAt(image, rowArea(1).center().x(), rowArea(1).center().y()), Qt::white, 3));
        // The cells draw on the selection without a highlight colour of the style, their
        // text white, also where the model gives a colour of its own (red here).
        model.setData(model.index(2, 1), QBrush(Qt::red), Qt::ForegroundRole);
        image = renderWidget(view.viewport(), ratio);
        for (int column = 0; column < 2; ++column) {
            const QRect text = view.visualRect(model.index(2, column));
            QVERIFY(countPixels(image, text, [](const QColor& c) { return near(c, Qt::white, 20); }) > 5);
            QCOMPARE(countPixels(image, text, isReddish), 0);
            // Looks for leftover black text. The selection itself cannot count: its blue version
            // has a blue above 90 and its grey one a red above 45, both beyond the limit of 25.
            QCOMPARE(countPixels(image, text, [](const QColor& c) { return c.red() < 25 && c.blue() < 25; }), 0);
        }
        // Setting a colour on the cell must change neither its text nor the ground, so the
        // selection is checked once more in the new picture.
        QVERIFY(isSelection(colourAt(image, rowArea(2).center().x(), rowArea(2).center().y())));
    }

    void headerRows_data() { addRatios(); }

    void headerRows()
    {
        QFETCH(double, ratio);
        AccountsView list(3000);
        const QImage image = list.image(ratio);
        const QFont font = cellFont(12);
        // The badge of "3,000": a grid-coloured stroke 16 points wide along y + 15.
        const QRect expenses = list.row(0);
        // The text is measured with the font set up above, so the expected place of the badge
        // moves with the fonts of the machine.
        const double tw = QFontMetricsF(font).horizontalAdvance(QStringLiteral("3,000"));
        const double badgeLeft = expenses.width() - tw - 13;
        // The 16-point stroke reaches from y + 7 to y + 23, and its rounded ends stick out by up
        // to 8 past the text. A point 5 to the left of the digits therefore lies in the badge but
        // not on a glyph.
        QVERIFY(near(colourAt(image, badgeLeft - 5, expenses.y() + 15), KVColor::grid, 12));
        // The header text colour inside it, the type name and icon on the left.
        QVERIFY(countPixels(image, QRectF(badgeLeft, expenses.y() + 6, tw, 14),
                            [](const QColor& c) { return near(c, KVColor::headerText, 40); })
                > 3);
        // The name is looked for from x = 29 on, to the right of the icon's area, which ends at
        // 25; neither check can be met by the other's ink.
        QVERIFY(countPixels(image, QRectF(29, expenses.y() + 5, 40, 16),
                            [](const QColor& c) { return near(c, KVColor::headerText, 40); })
                > 3);
        QVERIFY(countPixels(image, QRectF(9, expenses.y() + 6, 16, 16),
                            [](const QColor& c) { return c.red() > 150 && c.green() < 120; })
                > 10);  // the red expenses icon
        // A total of "0" has no badge.
        const QRect income = list.row(4);
        QVERIFY(near(colourAt(image, badgeLeft - 5, income.y() + 15), Qt::white, 3));
        // The separator: blue-gray over white along the bottom of its row.
        const QRect separator = list.row(3);
        // QRect::bottom() is the last row of points inside the rectangle. The line is on the row
        // before it, and white follows underneath.
        QVERIFY(near(colourAt(image, 100, separator.bottom() - 1), KVColor::badge, 3));
        QVERIFY(near(colourAt(image, 100, separator.bottom()), Qt::white, 3));
    }

    void budgetBars_data()
    {
        QTest::addColumn<double>("ratio");
        QTest::addColumn<double>("spent");
        QTest::addColumn<double>("share");  // of the bar in blue
        QTest::addColumn<bool>("red");
        // The shares follow from the budget of 5000 that AccountsView uses by default: 2500 is
        // half. Names are printf formats, so a percent sign has to be written twice.
        for (const double ratio : {1.0, 2.0}) {
            QTest::addRow("0 %% %gx", ratio) << ratio << 0.0 << 0.0 << false;
            QTest::addRow("50 %% %gx", ratio) << ratio << 2500.0 << 0.5 << false;
            QTest::addRow("100 %% %gx", ratio) << ratio << 5000.0 << 1.0 << false;
            QTest::addRow("over %gx", ratio) << ratio << 6000.0 << 1.0 << true;
            QTest::addRow("negative %gx", ratio) << ratio << -500.0 << 0.0 << false;
        }
    }

    void budgetBars()
    {
        QFETCH(double, ratio);
        QFETCH(double, spent);
        QFETCH(double, share);
        QFETCH(bool, red);
        AccountsView list(spent);
        const QImage image = list.image(ratio);
        const QRect food = list.row(1);
        const QRectF bar = AccountTableView::budgetBarRect(RowKind::Account, food, false);
        // The bar ends 7 short of the row's right edge, as 28 + (width - 35) = width - 7, and is 9
        // high with 2 points left free under it.
        QCOMPARE(bar, QRectF(28, food.y() + food.height() - 11, food.width() - 35, 9));
        const double middle = bar.center().y();
        if (red) {
            // The two counts cover the same area, the second taking each pixel, so they agree only
            // if the whole inside is red. Trimming 3 points on each side leaves out the border and
            // the rounded ends.
            QCOMPARE(countPixels(image, bar.adjusted(3, 3, -3, -3),
                                 [](const QColor& c) { return c.red() > 200 && c.red() - c.green() > 50; }),
                     countPixels(image, bar.adjusted(3, 3, -3, -3), [](const QColor&) { return true; }));
            // A red bar has no blue share to measure, so the checks below do not apply to it.
            return;
        }
        // The blue part ends where the share of the bar does; a bar with none has no blue.
        const bool anyBlue = countPixels(image, bar, isBlue) > 0;
        QCOMPARE(anyBlue, share > 0);
        // In a bar 200 wide starting at 28, a share of 0.5 must end near 128. Three points of
        // slack cover rounded ends, smoothed edges and the half-point steps of the search.
        if (share > 0)
            QVERIFY(std::abs(blueEnd(image, bar.left(), bar.right(), middle) - (bar.left() + bar.width() * share))
                    <= 3);
        // The right end shows the unfilled grey unless the share is 1, where the blue reaches it.
        QVERIFY(isGrey(colourAt(image, bar.right() - 4, middle)) || share == 1);
        // Nothing is drawn outside the bar, however negative the amount.
        QCOMPARE(countPixels(image, QRectF(0, bar.y(), bar.left() - 1, bar.height()), isBlue), 0);
    }

    void stateRingStandsBesideTheName_data() { addRatios(); }

    void stateRingStandsBesideTheName()
    {
        // Row 1 has a budget bar below its name, row 2 has none.
        QFETCH(double, ratio);
        AccountsView list(2500);
        const QImage image = list.image(ratio);
        // Finds the highest and the lowest place with the ring's colour in one row's state cell.
        // The search starts 4 points above the cell, so a ring sticking out of the top of its row
        // would be noticed.
        const auto ringSpan = [&](int row) {
            const QRect cell = list.view.visualRect(list.model.index(row, AccountsShowModel::State));
            double top = 1e9, bottom = -1e9;
            for (double y = cell.top() - 4; y <= cell.bottom(); y += 0.5) {
                if (countPixels(image, QRectF(cell.left(), y, cell.width(), 0.5),
                                [](const QColor& c) { return near(c, KVColor::badge, 30); })
                    > 0) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y + 0.5);
                }
            }
            return std::pair{top, bottom};
        };
        // The ring stands where it does in a row without a budget, beside the name, which
        // both rows draw at their top; it ends above the bar.
        const QRect food = list.row(1);
        const QRect travel = list.row(2);
        const auto [top, bottom] = ringSpan(1);
        const auto [plainTop, plainBottom] = ringSpan(2);
        // Both places are taken relative to their row's top, because the rows lie at different
        // heights in the list. Equal offset and equal height mean that the bar under the name does
        // not move or resize the ring.
        QVERIFY2(top - food.top() == plainTop - travel.top() && bottom - top == plainBottom - plainTop,
                 qPrintable(QStringLiteral("%1 to %2 in a row at %3").arg(top).arg(bottom).arg(food.top())));
        QVERIFY(top >= food.top());
        QVERIFY(bottom < AccountTableView::budgetBarRect(RowKind::Account, food, false).top());
        // The bottom found is an edge, while QRect::bottom() names the last row of points, one
        // less: a row at 10 with height 20 has a bottom() of 29 and ends at 30. Hence the 1.
        QVERIFY(plainTop >= travel.top() && plainBottom <= travel.bottom() + 1);
    }

    void selectedAccountBar_data() { addRatios(); }

    void selectedAccountBar()
    {
        QFETCH(double, ratio);
        AccountsView list(2500);
        // Selecting the row changes the place and height of its bar, which is why budgetBarRect()
        // is asked with its last argument true here and false in the tests of unselected rows.
        list.view.selectRow(1);
        const QImage image = list.image(ratio);
        const QRect food = list.row(1);
        // 17 points below the row's top, 20 points shorter than the row.
        const QRectF bar = AccountTableView::budgetBarRect(RowKind::Account, food, true);
        QCOMPARE(bar, QRectF(28, food.y() + 17, food.width() - 35, food.height() - 20));
        // With 2500 of 5000 spent the bar is half filled, so a point near the left end is blue and
        // one near the right end grey.
        QVERIFY(isBlue(colourAt(image, bar.left() + 10, bar.center().y())));
        QVERIFY(isGrey(colourAt(image, bar.right() - 6, bar.center().y())));
        // The selected name is white (with its shadow).
        QVERIFY(countPixels(image, QRectF(22, food.y(), 60, 15), [](const QColor& c) { return near(c, Qt::white, 8); })
                > 5);
    }
};

// A test program of its own, with its own main() and its own moc code included after the class.
// The helpers above are in an unnamed namespace, so those with the same name in other sources do
// not clash with them.
QTEST_MAIN(TestListDrawing)
#include "tst_list_drawing.moc"
