/*
 * Builds and drives two tables, the records of the chosen account and the search results, and
 * turns clicks, keys and menu items into changes of the ledger. showMainData builds both tables
 * from a Context; followEdits patches the record table row by row while it still shows the same
 * account, and falls back to showMainData otherwise. Stars, locks and colours are written to the
 * document, and its recordsMarked signal brings them back into the rows. The selection and the
 * search text are published in the ViewState. m_chosenAccount, m_total and m_facts describe the
 * last build for a chosen account, and m_followable tells whether edits may be patched into it.
 */
#include "RecordListController.h"

#include "ledger/LedgerDocument.h"
#include "records/RecordCommands.h"
#include "records/RecordListModels.h"
#include "records/RecordListPane.h"
#include "records/SearchTab.h"
#include "records/search.h"
#include "shell/Dialogs.h"
#include "shell/ViewState.h"
#include "ui/DisplayTextDelegate.h"
#include "ui_RecordListPane.h"
#include "ui_SearchTab.h"

#include <QCompleter>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QShortcut>
#include <QStringListModel>
#include <QUndoStack>

#include <unordered_set>

namespace {

// Heights of the two edge rows, which sizeEdgeRows sets apart from the default row height.
constexpr int kPreviousRowHeight = 18;
constexpr int kBudgetRowHeight = 22;

// Menu tags share one number range with the colours: 0 to 6 are colours and a negative tag is a
// separator, so a new action needs a value outside both.
enum Tag {
    SwitchAccount = 99,
    Duplicate = 80,
    Star = 90,
    Unstar = 91,
    Lock = 92,
    Unlock = 93,
    MoveUp = 94,
    MoveDown = 95,
    SearchNote1 = 70,
    SearchNote2 = 71,
    MakeRecurring = 60,
};

// One entry of the menu. The tag decides what is built: negative gives a separator, 1 to 6 an icon
// without text, and the rest an action with the title.
struct ContextItem {
    const char16_t* title;  // empty: a separator, or a colour swatch when tag > 0
    int tag;
};
// The menu shows the entries in this order. Colour tags are also the values stored by setColor, so
// renumbering them would change what a click writes to the record.
constexpr ContextItem kRecordContextMenu[] = {
    {u"切換科目", SwitchAccount},
    {u"", -1},
    {u"複製", Duplicate},
    {u"設為定期記錄…", MakeRecurring},
    {u"", -1},
    {u"打上星號", Star},
    {u"取消星號", Unstar},
    {u"", -1},
    {u"鎖定", Lock},
    {u"取消鎖定", Unlock},
    {u"", -1},
    {u"上移", MoveUp},
    {u"下移", MoveDown},
    {u"", -1},
    {u"以明細搜尋", SearchNote1},
    {u"以備註搜尋", SearchNote2},
    {u"", -1},
    {u"無底色", 0},
    {u"", 1},
    {u"", 2},
    {u"", 3},
    {u"", 4},
    {u"", 5},
    {u"", 6},
};

RecordRow::Image imageFor(const Record& record)
{
    // The lock wins: a locked record that also has a photo shows the lock.
    if (record.lock.isOn())
        return RecordRow::Image::Lock;
    return record.photo ? RecordRow::Image::Photo : RecordRow::Image::None;
}

bool isColour(int tag)
{
    // 0 belongs to the colours too; it is the menu item that takes the background colour away.
    return tag >= 0 && tag <= 6;
}

}  // namespace

RecordListController::RecordListController(RecordListPane& list, SearchTab& results, QLineEdit* searchField,
                                           QWidget* window, LedgerDocument& document, ViewState& view,
                                           const AmountFormat& format, Dialogs& dialogs, QUndoStack& undo,
                                           QObject* parent)
    : QObject(parent), m_list(list.ui().TableView_MainDataShow), m_searchList(results.ui().TableView_MainDataSearch),
      m_searchField(searchField), m_stateLine(list.ui().Main_MainDataStateLine), m_window(window), m_document(document),
      m_view(view), m_format(format), m_dialogs(dialogs), m_undo(undo)
{
    m_recordsModel = new MainDataShowModel(&m_format, this);
    // The model keeps a pointer to the ledger's records and reads account names and notes through
    // it, so the document must outlive the model's use of it.
    m_recordsModel->setRecords(&m_document.records());
    // The model does not change the star itself. It reports the click here, and the row follows
    // once the document signals recordsMarked.
    m_recordsModel->setStarToggled([this](int row, bool on) { toggleStar(row, on); });
    list.setModel(m_recordsModel);
    m_searchModel = new MainDataSearchModel(&m_format, this);
    m_searchList->setModel(m_searchModel);
    // Header sections exist once a model is set, so the widths are given after setModel.
    m_list->horizontalHeader()->resizeSection(MainDataShowModel::Img, 22);
    struct ListColumns {
        QTableView* list;
        int note;
        int date;
    };
    const ListColumns lists[] = {{m_list, MainDataShowModel::Note1, MainDataShowModel::Date},
                                 {m_searchList, MainDataSearchModel::Note1, MainDataSearchModel::Date}};
    for (const auto& [list, note, date] : lists) {
        list->verticalHeader()->hide();
        list->horizontalHeader()->setSectionResizeMode(note, QHeaderView::Stretch);
        list->horizontalHeader()->resizeSection(0, 24);  // the star
        // Set before sortIndicatorChanged is connected below, so this first indicator does not
        // start a sort.
        list->horizontalHeader()->setSortIndicator(date, Qt::AscendingOrder);
        list->horizontalHeader()->setSortIndicatorShown(true);
        list->horizontalHeader()->setSectionsClickable(true);
        list->setSelectionBehavior(QAbstractItemView::SelectRows);
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
        list->setDragEnabled(false);
        list->setAcceptDrops(false);
    }
    // Overrides the extended selection from the loop: searchSelectionChanged reports one record,
    // so one result at a time can be selected.
    m_searchList->setSelectionMode(QAbstractItemView::SingleSelection);
    // A view gets its selection model together with its model, so these connections must come
    // after the setModel calls above. Giving a view another model later would leave them on the
    // old selection model.
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &RecordListController::recordSelectionChanged);
    connect(m_searchList->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &RecordListController::searchSelectionChanged);
    connect(m_list->horizontalHeader(), &QHeaderView::sortIndicatorChanged, this,
            &RecordListController::resortRecordList);
    connect(m_searchList->horizontalHeader(), &QHeaderView::sortIndicatorChanged, this,
            &RecordListController::resortSearchResults);
    // Every change of the text searches again; a rebuild takes well under a frame.
    connect(m_searchField, &QLineEdit::textEdited, this, &RecordListController::Main_Search);
    // Return searches even when the text has not changed since the last keystroke.
    connect(m_searchField, &QLineEdit::returnPressed, this, &RecordListController::Main_Search);
    connect(&m_document, &LedgerDocument::recordsMarked, this, &RecordListController::recordsMarked);
    // The view state names the selected records by their place in the ledger: it follows every
    // change of the rows, also a reset, which drops the selection without a signal. A selection
    // dropped that way is announced as the user's own would be, so the entry form does not go on
    // showing a record nothing selects.
    const auto publishSelection = [this] {
        // The view still names records but the table selects nothing: the selection was lost in a
        // reset. The full handler then clears the summary and tells listeners. Otherwise
        // refreshing the indices is enough, as the same rows may now stand for other places in the
        // ledger.
        if (!m_view.selectedRecords().isEmpty() && !m_list->selectionModel()->hasSelection())
            recordSelectionChanged();
        else
            m_view.setSelectedRecords(selectedRecords());
    };
    // The view state is the context of these connections, so the lambda is no longer called once
    // the view state is destroyed.
    for (const auto rowsMoved : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(m_recordsModel, rowsMoved, &m_view, publishSelection);
    connect(m_recordsModel, &QAbstractItemModel::modelReset, &m_view, publishSelection);
    connect(m_recordsModel, &QAbstractItemModel::dataChanged, &m_view, publishSelection);
    // WidgetShortcut limits the key to the table itself having the focus, so Delete in the search
    // field still edits text.
    auto* remove = new QShortcut(QKeySequence::Delete, m_list, nullptr, nullptr, Qt::WidgetShortcut);
    connect(remove, &QShortcut::activated, this, &RecordListController::deletePressed);
    buildContextMenu();
}

bool RecordListController::listHasFocus() const
{
    return m_list->hasFocus();
}

// Builds the menu once from the table. Each action hands its tag to setRowColor, which picks the
// target only when the item is clicked.
void RecordListController::buildContextMenu()
{
    auto* menu = new QMenu(m_list);
    menu->setObjectName(QStringLiteral("recordContextMenu"));
    for (const ContextItem& item : kRecordContextMenu) {
        if (item.tag < 0) {
            menu->addSeparator();
            continue;
        }
        QAction* action = item.tag >= 1 && item.tag <= 6
                            ? menu->addAction(QIcon(QStringLiteral(":/images/color%1.svg").arg(item.tag)), QString())
                            : menu->addAction(QString::fromUtf16(item.title));
        action->setData(item.tag);
        const int tag = item.tag;
        connect(action, &QAction::triggered, this, [this, tag] { setRowColor(tag); });
    }
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_list, &QWidget::customContextMenuRequested, menu, [this, menu](const QPoint& at) {
        // The row is remembered before the menu opens, because popup returns at once and the
        // action comes later. A click below the last row gives -1, which maindatashowAtIndex later
        // turns into no action.
        setClickedRecordRow(m_list->rowAt(at.y()));
        // The position arrives in viewport coordinates, so it is mapped through the viewport;
        // mapping it through the table would be off by the header's height.
        menu->popup(m_list->viewport()->mapToGlobal(at));
    });
}

// Gathers what both the full build and the row-by-row update work from, so the two see the same
// filter, search text and sort order. The context holds references and a pointer, which must stay
// valid during the call.
RecordListInput RecordListController::listInput(const Context& context) const
{
    RecordListInput input{m_document.records(),
                          m_document.accounts(),
                          context.accountRows,
                          context.chosen,
                          context.filter,
                          m_view.searchString(),
                          context.searchInsideFilter,
                          m_format,
                          m_document.name(),
                          m_recordSort,
                          m_searchSort};
    input.index = &m_document.index();
    return input;
}

// Rebuilds both tables, then the facts around them. The rows are replaced even without a chosen
// account; in that case the state line is emptied and the rest is skipped.
void RecordListController::showMainData(const Context& context)
{
    const RecordListInput input = listInput(context);
    RecordList list;
    m_recordsModel->rebuildRows([&](QList<RecordRow>& rows) {
        // The old rows are handed over to the builder and the new ones put back in the same list.
        // The edge texts change in the same step, because the first and last row take their labels
        // and amounts from them.
        list = buildRecordList(input, std::move(rows));
        rows = std::move(list.rows);
        m_recordsModel->setEdges(list.edges);
    });
    sizeEdgeRows();
    m_searchModel->setRows(std::move(list.search));
    // Stays false on the early return below, so that the next followEdits builds the list again
    // instead of patching it.
    m_followable = false;
    if (m_document.accounts().isEmpty() || context.accountRows.isEmpty() || !context.chosen) {
        m_stateLine->setText(QString());
        return;
    }
    // These three belong together: the total feeds the running totals on a resort, the account is
    // what followEdits compares with, and a chosen row that is not an account cannot be followed.
    m_total = list.total;
    m_chosenAccount = context.chosen->account;
    m_followable = context.chosen->isAccount();

    auto* completer = m_searchField->completer();
    // The completer is made on the first build with a chosen account and kept; later builds only
    // replace its texts.
    if (!completer) {
        completer = new QCompleter(new QStringListModel(m_searchField), m_searchField);
        // Offered as the text begins them: "#星號" once a "#" is typed, the line items
        // by their first characters; a text that begins none of them is left alone.
        completer->setCompletionMode(QCompleter::PopupCompletion);
        completer->setFilterMode(Qt::MatchStartsWith);
        completer->setCaseSensitivity(Qt::CaseInsensitive);
        // Recent searches can be whole remarks of any length.
        completer->popup()->setItemDelegate(new DisplayTextDelegate(completer->popup()));
        m_searchField->setCompleter(completer);
        // Choosing a recent search fills the field, then searches.
        connect(completer, qOverload<const QString&>(&QCompleter::activated), this, &RecordListController::Main_Search,
                Qt::QueuedConnection);
    }
    const QStringList recent = recentSearchTexts(list.recentSearches);
    // The cast relies on the field's completer being the one made above. Giving the field a
    // completer with another kind of model would make this a null pointer.
    qobject_cast<QStringListModel*>(completer->model())->setStringList(recent);
    // The popup is made as tall as the list, so the recent searches show without scrolling.
    completer->setMaxVisibleItems(int(recent.size()));

    // Must stay after the last use of list, here its recent searches. Rows and search results were
    // moved out earlier; what is left are the counts and texts that followEdits updates in place.
    m_facts = std::move(list);
    // Comes after the rebuild on purpose: a selection lost in the rebuild makes
    // recordSelectionChanged write the state line, and this text replaces it.
    showListFacts();
}

void RecordListController::showListFacts()
{
    m_stateLine->setText(m_facts.stateLine);
    // The label is looked up by its object name in the window; without such a label only the
    // toolbar text is left out.
    if (auto* label = m_window->findChild<QLabel*>(QStringLiteral("toolbarLabel_DateScope2")))
        label->setText(m_facts.toolbarLabel);
    emit infoChanged(m_facts.info);
}

namespace {

// The record list's model as followRecordEdits changes it: one row signal per step.
class ModelRows final : public RecordRows {
public:
    // Keeps a reference to the model, so it serves as a short-lived adapter for one followEdits
    // call.
    explicit ModelRows(MainDataShowModel& model) : m_model(model) {}
    const QList<RecordRow>& rows() const override { return m_model.rows(); }
    void insertRow(int at, const RecordRow& row) override { m_model.insertRowsAt(at, {row}); }
    void removeRow(int at) override { m_model.removeRowsAt(at, 1); }
    void changeRows(int first, int count, const std::function<bool(RecordRow&)>& change) override
    {
        m_model.updateRows(first, count, change);
    }

private:
    MainDataShowModel& m_model;
};

}  // namespace

void RecordListController::followEdits(const QList<RecordEdit>& edits, const Context& context)
{
    // The rows can be patched only if they were built for a single account and that account is
    // still chosen. The null check on chosen comes before it is read.
    const bool sameList = m_followable && context.chosen && context.chosen->account == m_chosenAccount;
    const RecordListInput input = listInput(context);
    ModelRows rows(*m_recordsModel);
    // For another account the test stops before followRecordEdits, so the rows are not touched. If
    // following fails, showMainData builds everything again, whatever has been changed by then.
    if (!sameList || !followRecordEdits(m_facts, rows, input, edits)) {
        showMainData(context);
        return;
    }
    // The row signals have been sent by now; the edge texts, the total and the edge heights are
    // brought up to date before the facts are shown.
    m_recordsModel->setEdges(m_facts.edges);
    m_total = m_facts.total;
    sizeEdgeRows();
    showListFacts();
}

void RecordListController::clear()
{
    // Without this, an edit in the account shown before would be patched into the emptied list, as
    // m_chosenAccount keeps its value.
    m_followable = false;
    // The selections are dropped while the rows still exist, so the selection handlers run against
    // valid rows.
    m_list->clearSelection();
    m_searchList->clearSelection();
    m_recordsModel->setRows({});
    m_searchModel->setRows({});
    m_summary = {};
}

void RecordListController::redraw()
{
    m_recordsModel->reload();
    m_searchModel->reload();
}

const QList<RecordRow>& RecordListController::MainData_Show() const
{
    return m_recordsModel->rows();
}

const EdgeRowTexts& RecordListController::edgeTexts() const
{
    return m_recordsModel->edges();
}

const QList<SearchRow>& RecordListController::MainData_Search() const
{
    return m_searchModel->rows();
}

// A height belongs to a position in the header, not to a record, so this runs again after each
// build, update or resort. A previous-period row can only be first and a budget row only last:
// with 12 rows ending in a budget row, section 11 gets 22 pixels.
void RecordListController::sizeEdgeRows()
{
    const QList<RecordRow>& shown = MainData_Show();
    QHeaderView* rows = m_list->verticalHeader();
    if (!shown.isEmpty() && shown.first().kind == RecordRow::Kind::Previous)
        rows->resizeSection(0, kPreviousRowHeight);
    if (!shown.isEmpty() && shown.last().kind == RecordRow::Kind::Budget)
        rows->resizeSection(int(shown.size()) - 1, kBudgetRowHeight);
}

// Returns null for a row outside the list, including the -1 of a click on no row. The pointer goes
// into the model's rows, so it must not be kept across a change of them.
const RecordRow* RecordListController::maindatashowAtIndex(int row) const
{
    const QList<RecordRow>& shown = MainData_Show();
    if (row < 0 || row >= shown.size())
        return nullptr;
    return &shown.at(row);
}

int RecordListController::TableViewRowForMainDataIdx(int idx) const
{
    return rowForRecordIdx(MainData_Show(), idx);
}

QList<int> RecordListController::selectedRecordRows() const
{
    QList<int> rows;
    for (const QModelIndex& index : m_list->selectionModel()->selectedRows())
        rows.append(index.row());
    // The selection model promises no row order. selectedRecords and selectionRecordAction rely on
    // top-to-bottom order, the latter to find the first locked record.
    std::sort(rows.begin(), rows.end());
    return rows;
}

QList<int> RecordListController::selectedRecords() const
{
    QList<int> indices;
    for (const int row : selectedRecordRows())
        indices.append(MainData_Show().at(row).idx);
    return indices;
}

// Makes one row the whole selection. If rows were selected before, recordSelectionChanged runs
// twice, first with an empty selection.
void RecordListController::selectRecordRow(int row)
{
    m_list->clearSelection();
    m_list->selectRow(row);
    m_list->scrollTo(m_recordsModel->index(row, 0));
}

void RecordListController::scrollToRecord(int idx)
{
    // A negative row means the list does not show the record; the view then stays where it is.
    if (const int row = TableViewRowForMainDataIdx(idx); row >= 0)
        m_list->scrollTo(m_recordsModel->index(row, 0));
}

void RecordListController::clearRecordSelection()
{
    m_list->clearSelection();
}

void RecordListController::clearSearchSelection()
{
    m_searchList->clearSelection();
}

void RecordListController::scrollRecordListForSelector(bool future)
{
    if (future)
        m_list->scrollToTop();
    else
        m_list->scrollToBottom();
}

bool RecordListController::applyRowHeight(int segment)
{
    const bool compact = segment == 1;
    const int height = compact ? 17 : 30;
    // Segment 1 means rows of 17 pixels in alternating colours without a grid, any other value
    // rows of 30 pixels with a grid. When height and grid already match, nothing is touched and
    // the caller learns that no height changed.
    if (m_list->verticalHeader()->defaultSectionSize() == height && m_list->showGrid() == !compact)
        return false;
    // The previous-period and budget rows keep their own, smaller heights in tall mode.
    m_list->verticalHeader()->setMinimumSectionSize(17);
    m_list->verticalHeader()->setDefaultSectionSize(height);
    m_list->setAlternatingRowColors(compact);
    m_list->setShowGrid(!compact);
    m_list->viewport()->update();
    return true;
}

// Two or more records get a summary; with one or none it is emptied and the state line goes back
// to the counts. The signal comes last, so its listeners find the summary, the state line and the
// view state already up to date.
void RecordListController::recordSelectionChanged()
{
    const QList<int> records = selectedRecords();
    m_summary = records.size() >= 2 ? summarizeSelection(m_document.records(), records, m_chosenAccount, m_format)
                                    : SelectionSummary{};
    showStateLine();
    m_view.setSelectedRecords(records);
    emit selectionChanged();
}

void RecordListController::showStateLine()
{
    // A summary with indices marks a selection of several records and takes the place of the
    // counts.
    if (!m_summary.indices.isEmpty()) {
        m_stateLine->setText(m_summary.text);
        return;
    }
    const QList<RecordRow>& shown = MainData_Show();
    // Edge rows are not counted: 12 rows of which one is the previous balance and one the budget
    // give 10 records.
    const auto records = std::count_if(shown.cbegin(), shown.cend(),
                                       [](const RecordRow& row) { return row.isRecord(); });
    const auto count = [](qsizetype n) { return AmountFormat::integerText(n); };
    m_stateLine->setText(
        m_view.searchString().isEmpty()
            ? QStringLiteral("%1 筆記錄，總筆數 %2 筆").arg(count(records), count(m_document.records().size()))
            : QStringLiteral("搜尋到 %1 筆記錄，全區搜尋共 %2 筆")
                  .arg(count(records), count(MainData_Search().size())));
}

void RecordListController::searchSelectionChanged()
{
    const QModelIndexList selected = m_searchList->selectionModel()->selectedRows();
    // Clearing the selection also ends up here and must not report a result.
    if (!selected.isEmpty())
        emit searchResultChosen(MainData_Search().at(selected.first().row()).idx);
}

const QString& RecordListController::searchString() const
{
    return m_view.searchString();
}

// Stores the normalized text and announces it even when it is unchanged. The tables are not
// rebuilt here; that takes a showMainData call with the new search text.
void RecordListController::Main_Search()
{
    m_view.setSearchString(normalizedSearch(m_searchField->text()));
    emit searchChanged();
}

void RecordListController::alertLocked(const QString& message)
{
    m_dialogs.alert(m_window, {message, QStringLiteral("此筆記錄已鎖定，無法編輯。"), {QStringLiteral("好")}});
}

void RecordListController::toggleStar(int row, bool on)
{
    const int idx = MainData_Show().at(row).idx;
    // A locked record is refused before the document is touched, so its star stays as it was.
    if (m_document.records().at(idx).lock.isOn()) {
        alertLocked(QStringLiteral("無法編輯！"));
        return;
    }
    m_document.setDone({idx}, on);
}

// Copies the marks of the given records into the rows of both tables. The rows keep their places,
// so a list sorted by star is not sorted again here.
void RecordListController::recordsMarked(const QList<int>& indices)
{
    // Stars, locks and colours change no amount: the rows are redrawn, not rebuilt.
    const std::unordered_set<int> marked(indices.cbegin(), indices.cend());
    const QList<Record>& records = m_document.records();
    m_recordsModel->updateRows(0, m_recordsModel->rowCount(), [&](RecordRow& row) {
        // Edge rows stand for no ledger record and are passed over before their idx is used. The
        // result tells the model whether the row was changed.
        if (!row.isRecord() || !marked.contains(row.idx))
            return false;
        const Record& record = records.at(row.idx);
        row.done = record.done.isOn();
        row.color = record.color;
        row.img = imageFor(record);
        return true;
    });
    m_searchModel->updateRows(0, m_searchModel->rowCount(), [&](SearchRow& row) {
        if (!marked.contains(row.idx))
            return false;
        // Search rows show neither colour nor lock, so the star is all there is to update.
        row.done = records.at(row.idx).done;
        return true;
    });
}

void RecordListController::resortRecordList(int column, Qt::SortOrder order)
{
    // Remembered even when the list is empty, because the next build takes its order from here
    // through listInput.
    m_recordSort = {{MainDataShowModel::columnKey(column), order == Qt::AscendingOrder}};
    if (MainData_Show().isEmpty())
        return;
    // The selection is held by row position; kept over the sort, it would point at other records.
    clearRecordSelection();
    m_recordsModel->rebuildRows([this](QList<RecordRow>& rows) {
        sortRecordRows(rows, m_recordSort, m_document.records());
        // The running total depends on the order of the rows, so it has to be worked out anew
        // after sorting.
        setRunningTotals(rows, m_total);
    });
    sizeEdgeRows();
}

void RecordListController::resortSearchResults(int column, Qt::SortOrder order)
{
    m_searchSort = {{MainDataSearchModel::columnKey(column), order == Qt::AscendingOrder}};
    if (MainData_Search().isEmpty())
        return;
    m_searchModel->rebuildRows([this](QList<SearchRow>& rows) { sortSearchRows(rows, m_searchSort); });
}

// Receives each menu action, not just the colours. With one row selected and the menu opened on
// another, the row under the menu is the one acted on; edge rows are ignored.
void RecordListController::setRowColor(int tag)
{
    const QList<int> rows = selectedRecordRows();
    if (rows.size() >= 2)
        selectionRecordAction(tag, rows);
    else if (const RecordRow* clicked = maindatashowAtIndex(m_clickedRow); clicked && clicked->isRecord())
        singleRecordAction(tag, m_clickedRow);
}

// Acts on one record; r must be a record row of the list. Cases that end in break clear the
// selection at the bottom, while those that return leave it alone.
void RecordListController::singleRecordAction(int tag, int r)
{
    const QList<RecordRow>& shown = MainData_Show();
    const int idx = shown.at(r).idx;
    const Record& record = m_document.records().at(idx);
    switch (tag) {
    case SwitchAccount:
        // Asks for the side not shown now: seen from account1 it is account2, and in all other
        // cases account1.
        emit otherAccountRequested(m_chosenAccount == record.account1 ? record.account2 : record.account1, idx);
        return;
    case MakeRecurring:
        emit recurringRequested(idx);
        return;
    case SearchNote1:
    case SearchNote2:
        // Setting the text from code sends no textEdited, so the search has to be started by hand.
        m_searchField->setText(tag == SearchNote1 ? record.note1 : record.note2);
        Main_Search();
        return;
    case Duplicate:
        m_document.duplicateRecords({idx});
        break;
    case Star:
    case Unstar:
        if (record.lock.isOn())
            return alertLocked(QStringLiteral("無法編輯"));
        m_document.setDone({idx}, tag == Star);
        break;
    case Lock:
    case Unlock:
        m_document.setLock({idx}, tag == Lock);
        break;
    case MoveUp:
    case MoveDown: {
        const bool up = tag == MoveUp;
        const int neighbour = up ? r - 1 : r + 1;
        // The bounds are tested first: moving up from row 0 looks at row -1. The neighbour must
        // then be a record, which rules out the edge rows, and fall on the same day.
        const bool sameDay = neighbour >= 0 && neighbour < shown.size() && shown.at(neighbour).isRecord()
                          && m_document.records().at(shown.at(neighbour).idx).day() == record.day();
        if (!sameDay) {
            m_dialogs.alert(m_window,
                            {up ? QStringLiteral("無法上移") : QStringLiteral("無法下移"),
                             up ? QStringLiteral("同一天的記錄才可移動。") : QStringLiteral("同一天的記錄才可移動"),
                             {QStringLiteral("好")}});
            return;
        }
        // One step of the undo history; the view clears the selection.
        auto* move = new MoveRecordCommand(m_document, *m_editView,
                                           up ? QStringLiteral("上移") : QStringLiteral("下移"), m_document.idAt(idx),
                                           m_document.idAt(shown.at(neighbour).idx));
        // The stack takes ownership of the command and carries it out at once. setRecordEditView
        // must have been called with a view before, since the command is built on *m_editView.
        m_undo.push(move);
        return;
    }
    default:
        // The remaining tags are colours; an unknown tag is ignored.
        if (!isColour(tag))
            return;
        if (record.lock.isOn())
            return alertLocked(QStringLiteral("無法編輯！"));
        m_document.setColor({idx}, tag);
        break;
    }
    clearRecordSelection();
}

void RecordListController::selectionRecordAction(int tag, const QList<int>& rows)
{
    QList<int> indices;
    // The ledger indices are collected before anything is changed, because a change of the
    // document can alter the rows they are read from.
    for (const int r : rows)
        indices.append(MainData_Show().at(r).idx);
    switch (tag) {
    case Duplicate:
        m_document.duplicateRecords(indices);
        clearRecordSelection();
        return;
    case Lock:
    case Unlock:
        // Unlike duplicating, locking keeps the selection, so another action can follow on the
        // same rows.
        m_document.setLock(indices, tag == Lock);
        return;
    default:
        break;
    }
    if (tag != Star && tag != Unstar && !isColour(tag))
        return;  // the single-record actions do nothing for several rows
    // The records before a locked one keep their change.
    const auto locked = std::find_if(indices.cbegin(), indices.cend(),
                                     [this](int idx) { return m_document.records().at(idx).lock.isOn(); });
    // Stops at the first locked record in row order: with records 4, 7 and 9 selected and 7
    // locked, only 4 is changed, and 9 is left alone although it is not locked. If the first one
    // is locked, the list is empty and only the alert follows.
    const QList<int> changed(indices.cbegin(), locked);
    if (!changed.isEmpty()) {
        if (tag == Star || tag == Unstar)
            m_document.setDone(changed, tag == Star);
        else
            m_document.setColor(changed, tag);
    }
    if (locked != indices.cend())
        alertLocked(QStringLiteral("無法編輯！"));
}
