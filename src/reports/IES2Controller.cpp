/*
 * Runs the statement window: it sets up the table and controls, fills them from the ledger and
 * exports what they show. The date pop-up, the segments and ledger changes lead to showIES2(),
 * which rebuilds the rows with the current filter, kind and sort order. A change of scopes passes
 * through initIES2() first, which refills the pop-up. A header click takes a shorter path and
 * reorders the rows already in the model. The export reads those same rows, so the file follows
 * the table.
 */
#include "IES2Controller.h"

#include "ledger/clock.h"
#include "reports/IES2Model.h"
#include "reports/export.h"
#include "shell/Dialogs.h"
#include "shell/ErrorText.h"
#include "ui/MyTextCell.h"
#include "ui/display_text.h"
#include "ui_IES2.h"

#include <QEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QSettings>
#include <QSignalBlocker>

#include <algorithm>

namespace {

// Where the window was, as the window system remembers it under the frame's name.
const QString kFrameKey = QStringLiteral("NSWindow Frame IES2Window");

// The position in this list is cast to IES2ExportType, so the order must match that enum. Two
// entries share the csv extension, so the file name alone cannot tell which one was chosen.
const QList<Dialogs::FileType> kFileTypes = {{QStringLiteral("CSV 檔案"), QStringLiteral("csv")},
                                             {QStringLiteral("CSV 檔案（含累計）"), QStringLiteral("csv")},
                                             {QStringLiteral("HTML 檔案"), QStringLiteral("html")}};

}  // namespace

IES2Controller::IES2Controller(QWidget* parent, const LedgerDocument& document, const AmountFormat& format,
                               Dialogs& dialogs, const Clock& clock, QSettings& settings, QObject* owner)
    : QObject(owner), m_document(document), m_format(format), m_dialogs(dialogs), m_clock(clock), m_settings(settings),
      ui(std::make_unique<Ui::IES2>())
{
    m_window = new QWidget(parent, Qt::Window);
    ui->setupUi(m_window);
    m_window->setObjectName(QStringLiteral("IES2Window"));
    m_model = new IES2Model(&m_format, this);
    QTableView* table = ui->TableView_IES2;
    table->setModel(m_model);
    // One delegate serves both note columns. A view does not own its delegates, so the table is
    // made its parent to have it deleted along with the table.
    auto* text = new MyTextCell(table);
    table->setItemDelegateForColumn(IES2Model::Note1, text);
    table->setItemDelegateForColumn(IES2Model::Note2, text);
    table->verticalHeader()->hide();
    // The record list's compact rows: one line each.
    table->verticalHeader()->setMinimumSectionSize(17);
    table->verticalHeader()->setDefaultSectionSize(17);
    table->setAlternatingRowColors(true);
    table->setShowGrid(false);
    QHeaderView* header = table->horizontalHeader();
    header->setSectionResizeMode(IES2Model::Note2, QHeaderView::Stretch);
    header->resizeSection(IES2Model::Done, 24);
    header->resizeSection(IES2Model::Date, 110);
    header->resizeSection(IES2Model::Note1, 160);
    // This comes before the signal is connected, so marking the initial order does not run
    // sortChanged(); m_sort already starts as kDateOrder.
    header->setSortIndicator(IES2Model::Date, Qt::AscendingOrder);
    header->setSortIndicatorShown(true);
    header->setSectionsClickable(true);
    table->setDragEnabled(false);
    table->setAcceptDrops(false);
    ui->IES2_Type->setSelectedSegment(0);

    connect(header, &QHeaderView::sortIndicatorChanged, this, &IES2Controller::sortChanged);
    connect(ui->IES2_DateScope, &QComboBox::activated, this, &IES2Controller::IES2_Choose);
    connect(ui->IES2_Type, &SegmentedControl::segmentSelected, this, &IES2Controller::IES2_Choose);
    connect(ui->IES2_Export, &QPushButton::clicked, this, &IES2Controller::IES2_Export);
    connect(&m_document, &LedgerDocument::changed, this, &IES2Controller::documentChanged);
    // With nothing stored yet the byte array is empty, and restoreGeometry() leaves the window as
    // it is.
    m_window->restoreGeometry(m_settings.value(kFrameKey).toByteArray());
    m_window->installEventFilter(this);
}

IES2Controller::~IES2Controller() = default;

bool IES2Controller::eventFilter(QObject* watched, QEvent* event)
{
    // Hiding covers closing as well, so the frame is stored each time the window goes away. The
    // event is only observed here and goes on to the window.
    if (watched == m_window && event->type() == QEvent::Hide)
        m_settings.setValue(kFrameKey, m_window->saveGeometry());
    return QObject::eventFilter(watched, event);
}

void IES2Controller::Menu_OpenIES2()
{
    // Ledger changes are ignored while the window is hidden, so the pop-up and rows are rebuilt at
    // each opening.
    m_window->show();
    initIES2();
    m_window->raise();
    m_window->activateWindow();
}

void IES2Controller::documentChanged(LedgerDocument::Changes changes)
{
    using Change = LedgerDocument::Change;
    if (!m_window || !m_window->isVisible())
        return;  // brought up to date when it is shown
    // Another ledger, or other scopes: the pop-up's positions mean other scopes now.
    if (changes & Change::Loaded) {
        // The reset must come first because initIES2() tries to keep the position it finds.
        // Setting the index from code does not emit activated, so the rows are built just once, by
        // initIES2().
        ui->IES2_DateScope->setCurrentIndex(0);
        initIES2();
    } else if (changes & Change::DateScopes) {
        initIES2();
    } else if (changes & (Change::Records | Change::RecordMarks | Change::RecordOrder | Change::AmountFormat)) {
        showIES2();
    }
}

void IES2Controller::initIES2()
{
    QComboBox* popup = ui->IES2_DateScope;
    // Read before clear(), which drops the current index.
    const int chosen = popup->currentIndex();
    {
        const QSignalBlocker blocker(popup);
        popup->clear();
        popup->addItem(QStringLiteral("所有日期"));
        popup->insertSeparator(1);
        const QIcon calendar(QStringLiteral(":/images/calendar.svg"));
        for (const DateScope& scope : m_document.dateScopes()) {
            // A scope named "--" becomes a separator, which still takes up a position. Pop-up
            // positions and scope positions therefore stay a fixed distance apart.
            if (scope.name == u"--")
                popup->insertSeparator(popup->count());
            else
                popup->addItem(calendar, displayText(scope.name, DisplayLength::Title));
        }
        const QList<DateScope>& scopes = m_document.dateScopes();
        // Position 0 is all dates and 1 the separator, so scope i sits at i + 2. With three
        // scopes, position 4 is scope 2 and can stay, while 5 is past the end and falls back to 0.
        // So does a position now held by a "--" scope, and the -1 of an empty pop-up.
        const bool stays = chosen >= 2 && chosen - 2 < scopes.size() && scopes.at(chosen - 2).name != u"--";
        popup->setCurrentIndex(stays ? chosen : 0);
    }
    showIES2();
}

IES2Kind IES2Controller::kind() const
{
    // The clamp keeps the cast inside the enum: if no segment is selected and the index is -1, the
    // first kind is used.
    return IES2Kind(std::clamp(ui->IES2_Type->selectedSegment(), 0, kIES2KindCount - 1));
}

DateFilter IES2Controller::filter() const
{
    // The filter is made anew at each call from the current scopes and time, so it takes the raw
    // pop-up position, separators included.
    return DateFilter(m_document.dateScopes(), ui->IES2_DateScope->currentIndex(), false, m_clock.now());
}

void IES2Controller::showIES2()
{
    // The rows are built from the ledger's records in the order of m_sort, so a sort chosen by
    // header click survives ledger changes and new choices of scope or kind.
    const IES2List list = buildIES2({m_document.records(), filter(), kind(), m_sort});
    m_model->setRows(list.rows);
    ui->TableView_IES2->scrollToBottom();
    ui->IES2_StateLine->setText(ies2StateLine(kind(), list.rows.size(), list.total, m_format));
}

const QList<IES2Row>& IES2Controller::IES2() const
{
    return m_model->rows();
}

void IES2Controller::IES2_Choose()
{
    showIES2();
}

void IES2Controller::sortChanged(int column, Qt::SortOrder order)
{
    // The clicked column becomes the only sort key, replacing any earlier ones. Its name comes
    // from the model's column table.
    m_sort = {{IES2Model::columnKey(column), order == Qt::AscendingOrder}};
    // The rows are changed in place without reading the ledger again. Sorting must come before the
    // totals, since a running total depends on the order of the rows.
    m_model->rebuildRows([this](QList<IES2Row>& rows) {
        sortIES2Rows(rows, m_sort);
        // A new order gives every row its running total, whatever the kind.
        setIES2RunningTotals(rows);
    });
}

void IES2Controller::IES2_Export()
{
    const QString title = ies2ExportTitle(filter(), kind());
    Dialogs::SavePanel panel;
    panel.caption = QStringLiteral("匯出");
    panel.proposedName = Export::proposedFileName(title);
    panel.types = kFileTypes;
    panel.type = m_fileType;
    const std::optional<Dialogs::SaveChoice> choice = m_dialogs.saveFileOfType(m_window, panel);
    if (!choice || choice->path.isEmpty())
        return;
    // The type chosen in the panel decides, and is offered first the next time.
    m_fileType = std::clamp(choice->type, 0, int(kFileTypes.size()) - 1);
    // The rows come from the model as last built or sorted, not from a new pass over the records.
    const QByteArray text = ies2ExportText(IES2(), IES2ExportType(m_fileType), title,
                                           m_document.amountFormatSwitches()[0] != 0, m_format);
    SaveError error;
    if (Export::writeFile(choice->path, text, &error))
        return;
    // The file that was there, if any, is as it was.
    const QString reason = ErrorText::describe(error)
                         + (error.detail.isEmpty() ? QString() : QStringLiteral("（%1）").arg(error.detail));
    m_dialogs.alert(
        m_window,
        {QStringLiteral("無法匯出到「%1」！").arg(QFileInfo(choice->path).fileName()), reason, {QStringLiteral("好")}});
}
