/*
 * Runs the trend window: the ledger, the view's filter and search and the window's own pop-ups go
 * into buildTrend, and the result goes to the chart and to the table's model. Signals from the
 * ledger and the view are ignored while the window is hidden, and Menu_OpenTrend makes up for that
 * by building on opening. The CSV is written from the model's rows, the PNG from the chart. The
 * window's place is stored in the settings when it hides.
 */
#include "TrendController.h"

#include "ledger/clock.h"
#include "reports/TrendChartView.h"
#include "reports/TrendModel.h"
#include "reports/export.h"
#include "shell/Dialogs.h"
#include "shell/ErrorText.h"
#include "shell/ViewState.h"
#include "ui/MyNumberCell2.h"
#include "ui/display_text.h"
#include "ui_TrendWindow.h"

#include <QBuffer>
#include <QEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QSettings>

namespace {

// Where the window was, under the frame's name.
const QString kFrameKey = QStringLiteral("NSWindow Frame TrendWindow");

// The type pop-up's items after its first, "收入與支出".
const QString kTypes[] = {AccountType::Asset, AccountType::Liability, AccountType::Income, AccountType::Expense};

}  // namespace

TrendController::TrendController(QWidget* parent, const LedgerDocument& document, const ViewState& view,
                                 const AmountFormat& format, Dialogs& dialogs, const Clock& clock, QSettings& settings,
                                 QObject* owner)
    : QObject(owner), m_document(document), m_view(view), m_format(format), m_dialogs(dialogs), m_clock(clock),
      m_settings(settings), ui(std::make_unique<Ui::TrendWindow>())
{
    // The window belongs to `parent`, not to this object. Its chart and table go with it, so the
    // handlers of outside signals check m_window before they touch anything in it.
    m_window = new QWidget(parent, Qt::Window);
    ui->setupUi(m_window);
    m_window->setObjectName(QStringLiteral("TrendWindow"));
    m_chart = ui->Trend_Chart;
    m_chart->setFormatter(&m_format);
    m_model = new TrendModel(&m_format, this);
    QTableView* table = ui->TableView_Trend;
    table->setModel(m_model);
    table->verticalHeader()->hide();
    table->verticalHeader()->setDefaultSectionSize(20);
    table->setItemDelegate(new MyNumberCell2(table));
    QHeaderView* header = table->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Stretch);
    // Matches the order the model starts with.
    header->setSortIndicator(TrendColumn::Period, Qt::AscendingOrder);
    header->setSortIndicatorShown(true);
    ui->trendSplitter->setStretchFactor(0, 3);
    ui->trendSplitter->setStretchFactor(1, 2);

    connect(ui->Trend_By, &QComboBox::activated, this, &TrendController::Trend_Choose);
    connect(ui->Trend_Type, &QComboBox::activated, this, &TrendController::Trend_Choose);
    connect(ui->Trend_Export, &QPushButton::clicked, this, &TrendController::Trend_Export);
    connect(m_chart, &TrendChartView::saveRequested, this, &TrendController::Trend_SaveChart);
    connect(&m_document, &LedgerDocument::changed, this, &TrendController::documentChanged);
    connect(&m_view, &ViewState::filterChanged, this, &TrendController::viewChanged);
    connect(&m_view, &ViewState::searchChanged, this, &TrendController::viewChanged);
    // With nothing stored the byte array is empty; restoreGeometry then fails and the window keeps
    // the geometry it has.
    m_window->restoreGeometry(m_settings.value(kFrameKey).toByteArray());
    m_window->installEventFilter(this);
}

// Defined here because the unique_ptr needs the complete Ui::TrendWindow to delete it.
TrendController::~TrendController() = default;

bool TrendController::eventFilter(QObject* watched, QEvent* event)
{
    // Closing a window hides it, so this catches both. The event is looked at and passed on, not
    // consumed.
    if (watched == m_window && event->type() == QEvent::Hide)
        m_settings.setValue(kFrameKey, m_window->saveGeometry());
    return QObject::eventFilter(watched, event);
}

void TrendController::Menu_OpenTrend()
{
    m_window->show();
    // Built on each opening, since changes made while the window was hidden were skipped.
    showTrend();
    m_window->raise();
    m_window->activateWindow();
}

void TrendController::documentChanged(LedgerDocument::Changes changes)
{
    using Change = LedgerDocument::Change;
    if (!m_window || !m_window->isVisible())
        return;  // brought up to date when it is shown
    // Holds when the format is the sole change: the figures are the same and a redraw is enough.
    // Together with another change, such as Records, it falls through to the full rebuild.
    if (changes == Change::AmountFormat) {
        m_model->reload();
        m_chart->update();
        return;
    }
    if (changes
        & (Change::Records | Change::RecordMarks | Change::Accounts | Change::AccountState | Change::DateScopes
           | Change::Loaded | Change::AmountFormat))
        showTrend();
}

void TrendController::viewChanged()
{
    if (m_window && m_window->isVisible())
        showTrend();
}

TrendPeriod TrendController::period() const
{
    // The pop-up's items must stand in the order of TrendPeriod's values. An index of -1, when
    // nothing is chosen, becomes 0.
    return TrendPeriod(std::clamp(ui->Trend_By->currentIndex(), 0, 2));
}

QString TrendController::type() const
{
    const int chosen = ui->Trend_Type->currentIndex();
    // Index 1 gives kTypes[0], the assets, and index 4 gives kTypes[3], the expenses. The first
    // item, or none, gives an empty string.
    return chosen >= 1 && chosen <= 4 ? kTypes[chosen - 1] : QString();
}

void TrendController::showTrend()
{
    const DateFilter filter = m_view.filter();
    QString title = Export::scopeTitle(filter);
    if (filter.future())
        title += QStringLiteral("（未來）");
    ui->Trend_DateScope->setText(displayText(title, DisplayLength::Title));
    Trend trend = buildTrend({m_document.records(), m_document.accounts(), filter, period(), type(), QString(),
                              m_view.searchString(), &m_document.index()});
    // The chart's data has to be made before the next line moves the trend into the model.
    m_chart->setData(trendChartData(trend, ui->Trend_Type->currentText()));
    m_model->setTrend(std::move(trend));
    // A column sorted by that went with its type: back to the periods' order.
    QHeaderView* header = ui->TableView_Trend->horizontalHeader();
    // If the header sorts by the last account column and the new type has fewer accounts, that
    // section no longer exists. setTrend has already left such a column in the model; this does
    // the same for the header's arrow.
    if (header->sortIndicatorSection() >= m_model->columnCount())
        header->setSortIndicator(TrendColumn::Period, Qt::AscendingOrder);
}

const Trend& TrendController::trend() const
{
    // The model sorts this trend in place, so its rows come in the table's order. The next sort or
    // rebuild changes what the reference shows.
    return m_model->trend();
}

void TrendController::Trend_Choose()
{
    showTrend();
}

void TrendController::Trend_Export()
{
    Dialogs::SavePanel panel;
    panel.caption = QStringLiteral("匯出");
    panel.proposedName = Export::proposedFileName(Export::scopeTitle(m_view.filter()) + QStringLiteral(" 趨勢"));
    panel.types = {{QStringLiteral("CSV 檔案"), QStringLiteral("csv")}};
    // An empty choice means the dialog was cancelled: nothing is written and no message appears.
    const std::optional<Dialogs::SaveChoice> choice = m_dialogs.saveFileOfType(m_window, panel);
    if (!choice || choice->path.isEmpty())
        return;
    // The rows in the table's order.
    const QByteArray text = trendCsv(trend(), m_document.amountFormatSwitches()[0] != 0);
    SaveError error;
    if (!Export::writeFile(choice->path, text, &error))
        reportFailure(QStringLiteral("無法匯出到「%1」！"), choice->path, error);
}

void TrendController::Trend_SaveChart()
{
    Dialogs::SavePanel panel;
    panel.caption = QStringLiteral("儲存圖表");
    panel.proposedName = Export::proposedFileName(Export::scopeTitle(m_view.filter()) + QStringLiteral(" 趨勢"));
    panel.types = {{QStringLiteral("PNG 圖片"), QStringLiteral("png")}};
    const std::optional<Dialogs::SaveChoice> choice = m_dialogs.saveFileOfType(m_window, panel);
    if (!choice || choice->path.isEmpty())
        return;
    // As many pixels as the screen shows the chart with.
    const QImage image = m_chart->chartImage(m_chart->devicePixelRatioF());
    // The picture is encoded in memory first, so a failed encoding never reaches writeFile and
    // leaves an existing file alone.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    SaveError error;
    if (image.save(&buffer, "PNG") && Export::writeFile(choice->path, png, &error))
        return;
    // When the encoding failed, writeFile did not run and `error` is still None. It gets a kind
    // here so that the message has a reason to give.
    if (error.kind == SaveError::Kind::None)
        error = {SaveError::Kind::CannotWrite, QString()};
    reportFailure(QStringLiteral("無法儲存圖表到「%1」！"), choice->path, error);
}

// `message` needs a %1 for the file's name, which is shown without its folders: "/a/b/x.csv"
// appears as "x.csv". A detail, if there is one, follows the reason in brackets.
void TrendController::reportFailure(const QString& message, const QString& path, SaveError error)
{
    // The file that was there, if any, is as it was.
    const QString reason = ErrorText::describe(error)
                         + (error.detail.isEmpty() ? QString() : QStringLiteral("（%1）").arg(error.detail));
    m_dialogs.alert(m_window, {message.arg(QFileInfo(path).fileName()), reason, {QStringLiteral("好")}});
}
