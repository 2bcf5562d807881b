/*
 * Runs a window that lists the records passing the main window's filter and search. The rows are
 * ledger positions held by JournalModel, and m_shown remembers what they were built for, so
 * refresh can tell whether they still fit. Rebuilding and sorting both end in reloadRows, which
 * swaps the rows and restores the selection from the ids in m_selected. documentChanged either
 * repaints or discards the rows, depending on whether the change can affect them.
 */
#include "JournalController.h"

#include "records/JournalModel.h"
#include "records/entry_form.h"
#include "records/journal.h"
#include "shell/ViewState.h"
#include "ui/display_text.h"
#include "ui_JournalWindow.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QScrollBar>
#include <QShortcut>

#include <unordered_set>

namespace {

// Takes a day written as the number yyyymmdd: 20240305 splits into 2024, 3 and 5 and gives
// 2024/03/05. Zero or a negative number gives dashes.
QString dayText(int day)
{
    if (day <= 0)
        return QStringLiteral("----/--/--");
    return QStringLiteral("%1/%2/%3")
        .arg(day / 10000, 4, 10, QChar(u'0'))
        .arg(day / 100 % 100, 2, 10, QChar(u'0'))
        .arg(day % 100, 2, 10, QChar(u'0'));
}

// The line above the table: what the main window filters the journal by.
QString filterText(const DateFilter& filter, const QString& searchString)
{
    QString text = filter.hasScope() ? QStringLiteral("%1（%2 - %3）")
                                           .arg(displayText(filter.scope()->name, DisplayLength::Title),
                                                dayText(filter.first()), dayText(filter.last()))
                                     : QStringLiteral("所有日期");
    text += filter.future() ? QStringLiteral("，未來記錄") : QStringLiteral("，當前記錄");
    if (!searchString.isEmpty()) {
        // Only the wording shown changes; the search itself keeps the literal #star, which
        // sortsByMarks tests for too.
        const QString shown = searchString == u"#star" ? QStringLiteral("#星號") : searchString;
        text += QStringLiteral("，搜尋「%1」").arg(displayText(shown, DisplayLength::Title));
    }
    return text;
}

}  // namespace

JournalController::JournalController(QWidget* parent, LedgerDocument& document, const ViewState& view,
                                     const AmountFormat& format, QObject* owner)
    : QObject(owner), m_document(document), m_format(format), m_view(view), ui(std::make_unique<Ui::JournalWindow>())
{
    // A top-level window that still belongs to parent and is deleted with it. m_window then turns
    // null, which refresh and documentChanged check.
    m_window = new QWidget(parent, Qt::Window);
    ui->setupUi(m_window);
    m_model = new JournalModel(&m_document.records(), &m_format, this);
    QTableView* table = ui->TableView_Journal;
    table->setModel(m_model);
    table->verticalHeader()->hide();
    table->verticalHeader()->setDefaultSectionSize(22);
    QHeaderView* header = table->horizontalHeader();
    header->setSectionResizeMode(JournalModel::Note2, QHeaderView::Stretch);
    header->resizeSection(JournalModel::Date, 90);
    header->resizeSection(JournalModel::Amount, 90);
    header->resizeSection(JournalModel::Note1, 150);
    header->resizeSection(JournalModel::PayNum, 100);
    for (const int narrow : {JournalModel::Done, JournalModel::Lock, JournalModel::Color})
        header->resizeSection(narrow, 40);
    // Set before the signal is connected, so marking the starting column does not run sortChanged;
    // m_sort already holds its starting order.
    header->setSortIndicator(JournalModel::Date, Qt::AscendingOrder);
    header->setSortIndicatorShown(true);
    header->setSectionsClickable(true);
    table->setDragEnabled(false);
    table->setAcceptDrops(false);

    connect(header, &QHeaderView::sortIndicatorChanged, this, &JournalController::sortChanged);
    // setModel gives the table a new selection model, so this connection has to come after it.
    connect(table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &JournalController::selectionChanged);
    connect(table, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) { openRow(index.row()); });
    // Return and the keypad's Enter are separate keys in Qt. WidgetShortcut limits both to the
    // time when the table itself has the focus.
    for (const QKeySequence& key : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}) {
        auto* open = new QShortcut(key, table, nullptr, nullptr, Qt::WidgetShortcut);
        connect(open, &QShortcut::activated, this, [this] { openRow(ui->TableView_Journal->currentIndex().row()); });
    }
    connect(&m_document, &LedgerDocument::changed, this, &JournalController::documentChanged);
}

JournalController::~JournalController() = default;

JournalController::Context JournalController::contextNow() const
{
    return {m_view.filter(), m_view.searchString(), m_view.chosenAccount()};
}

void JournalController::Menu_Journal()
{
    // Shown first, because refresh does nothing while the window is hidden.
    m_window->show();
    refresh();
    m_window->raise();
    m_window->activateWindow();
}

// The chosen account is left out, as it affects the summary and not the rows. The filter's today
// is included, so the rows are rebuilt when that day moves on.
JournalController::Shown JournalController::shownFor(const Context& context)
{
    const DateFilter& filter = context.filter;
    return {filter.hasScope(), filter.first(), filter.last(), filter.today(), filter.future(), context.searchString};
}

void JournalController::refresh()
{
    // A hidden journal is brought up to date when it is shown.
    if (!m_window || !m_window->isVisible())
        return;
    const Context context = contextNow();
    // With the same filter and search the rows stand; the state line is still renewed because the
    // summary depends on the chosen account.
    if (m_shown && *m_shown == shownFor(context)) {
        m_chosenAccount = context.chosenAccount;
        showStateLine();
        ui->TableView_Journal->viewport()->update();  // the amount format may have changed
        return;
    }
    rebuild(context);
}

void JournalController::documentChanged(LedgerDocument::Changes changes)
{
    if (!m_window)
        return;
    using Change = LedgerDocument::Change;
    // What leaves every row where it is: the rows read these as they are drawn.
    const LedgerDocument::Changes keepsRows = Change::RecordMarks | Change::AmountFormat | Change::Note
                                            | Change::AccountState | Change::Budgets | Change::AccountValues
                                            | Change::Schedules;
    // A repaint is enough when every change is in keepsRows, unless marks changed while they
    // decide the rows. A new star under a sort by date only repaints; under a sort by Done it goes
    // on to the rebuild.
    if (!(changes & ~keepsRows) && !((changes & Change::RecordMarks) && sortsByMarks())) {
        ui->TableView_Journal->viewport()->update();
        return;
    }
    // The rows are positions in the ledger: after a change of the records they are
    // rebuilt at once, so that none points past the records or at another one.
    m_shown.reset();
    // A hidden window just drops its rows. As m_shown is now empty, the next refresh after showing
    // cannot mistake them for current ones.
    if (m_window->isVisible())
        rebuild(contextNow());
    else
        m_model->setRows({});
}

// Tells whether a changed star, lock or colour can alter which rows appear or their order. The
// names compared must match the keys from JournalModel::columnKey, which sortChanged stores in
// m_sort.
bool JournalController::sortsByMarks() const
{
    if (m_shown && m_shown->searchString == u"#star")
        return true;
    return std::any_of(m_sort.cbegin(), m_sort.cend(), [](const SortKey& key) {
        return key.column == u"Done" || key.column == u"Lock" || key.column == u"Color";
    });
}

void JournalController::rebuild(const Context& context)
{
    // Set before reloadRows, which ends by writing the state line for this account.
    m_chosenAccount = context.chosenAccount;
    JournalInput input{m_document.records(), context.filter, context.searchString, m_sort};
    input.index = &m_document.index();
    m_shown = shownFor(context);
    reloadRows(buildJournal(input).rows);
    ui->Journal_FilterLine->setText(filterText(context.filter, context.searchString));
    m_window->setWindowTitle(QStringLiteral("所有記錄 - %1").arg(displayText(m_document.name(), DisplayLength::Title)));
}

void JournalController::reloadRows(QList<int> rows)
{
    QTableView* table = ui->TableView_Journal;
    const int scrolled = table->verticalScrollBar()->value();
    const QList<RecordId> selected = m_selected;
    // While the flag is up, selectionChanged returns at once, so the steps below cannot overwrite
    // m_selected with a half-restored selection.
    m_reloading = true;
    m_model->setRows(std::move(rows));
    const QList<int>& shown = m_model->rows();
    if (!selected.isEmpty()) {
        // Whole runs of rows at once: a selection of ten thousand rows stays cheap.
        const std::unordered_set<RecordId> wanted(selected.cbegin(), selected.cend());
        QItemSelection selection;
        int runStart = -1;
        // Selects from runStart to the row before end, across all columns, because selectedRows
        // reports a row only when it is selected in every column. With rows 1, 2 and 4 wanted out
        // of 0 to 5, row 3 closes the run 1 to 2 and row 5 closes the run 4 to 4.
        const auto endRun = [&](int end) {
            if (runStart >= 0)
                selection.select(m_model->index(runStart, 0), m_model->index(end - 1, JournalModel::ColumnCount - 1));
            runStart = -1;
        };
        for (int row = 0; row < shown.size(); ++row) {
            if (wanted.contains(m_document.idAt(shown.at(row)))) {
                if (runStart < 0)
                    runStart = row;
            } else {
                endRun(row);
            }
        }
        // Closes a run that reaches the last row, which no unwanted row has ended.
        endRun(int(shown.size()));
        if (!selection.isEmpty()) {
            table->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
            // NoUpdate moves the current cell to the first restored row without touching the
            // selection just made.
            table->selectionModel()->setCurrentIndex(selection.first().topLeft(), QItemSelectionModel::NoUpdate);
        }
    }
    m_reloading = false;
    // Comes after the selection, since moving the current cell can scroll the table. A value past
    // the new range is clamped by the scroll bar.
    table->verticalScrollBar()->setValue(scrolled);
    // Called by hand for the signals ignored above: m_selected is read afresh from the table, so
    // ids of records no longer listed drop out.
    selectionChanged();
}

void JournalController::sortChanged(int column, Qt::SortOrder order)
{
    // The clicked column replaces the whole earlier sort. The rows already listed are then
    // reordered without filtering again, so m_shown stays valid.
    m_sort = {{JournalModel::columnKey(column), order == Qt::AscendingOrder}};
    QList<int> rows = m_model->rows();
    sortJournal(rows, m_sort, m_document.records(), m_document.index());
    reloadRows(std::move(rows));
}

const QList<int>& JournalController::rows() const
{
    return m_model->rows();
}

QList<int> JournalController::selectedRecords() const
{
    QList<int> rows;
    for (const QModelIndex& index : ui->TableView_Journal->selectionModel()->selectedRows())
        rows.append(index.row());
    // The selection model promises no row order, so the rows are sorted before they become ledger
    // positions. With model rows 7, 3, 9 and table rows 2 and 0 selected, the result is 7, 9.
    std::sort(rows.begin(), rows.end());
    QList<int> records;
    records.reserve(rows.size());
    for (const int row : rows)
        records.append(m_model->rows().at(row));
    return records;
}

void JournalController::selectionChanged()
{
    if (m_reloading)
        return;
    m_selected.clear();
    for (const int idx : selectedRecords())
        m_selected.append(m_document.idAt(idx));
    showStateLine();
}

void JournalController::showStateLine()
{
    const QList<int> records = selectedRecords();
    // The summary starts at two records; with none or one selected, the line tells how many rows
    // are listed out of the whole ledger.
    if (records.size() >= 2) {
        ui->Journal_StateLine->setText(
            summarizeSelection(m_document.records(), records, m_chosenAccount, m_format).text);
        return;
    }
    ui->Journal_StateLine->setText(journalStateLine(m_model->rows().size(), m_document.records().size()));
}

void JournalController::openRow(int row)
{
    // Also ignores row -1, which the shortcuts pass when the table has no current cell.
    if (row >= 0 && row < m_model->rows().size())
        emit recordChosen(m_model->rows().at(row));
}
