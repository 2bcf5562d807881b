// What selecting, starring and sorting in the record lists does.
#include "app/MyController.h"

#include "app/dialogs.h"
#include "app/main_window.h"
#include "app/preferences.h"
#include "ledger/clock.h"
#include "records/RecordListModels.h"
#include "ui/MyImageView.h"
#include "ui/SegmentedControl.h"
#include "ui/popups.h"
#include "ui_MainWindow.h"
#include "ui_PrefWindow.h"

#include <QHeaderView>
#include <QItemSelectionModel>

namespace {
constexpr int kPreviousRowHeight = 18;
constexpr int kBudgetRowHeight = 22;
}  // namespace

// Runs after MainData_Show has changed. The heights go by position, so they are set again after
// the model has reloaded: row 0 for a carried-forward row, the last row for a budget row.
void MyController::reloadRecordList()
{
    m_recordsModel->reload();
    QHeaderView* rows = ui->TableView_MainDataShow->verticalHeader();
    if (!MainData_Show.isEmpty() && MainData_Show.first().kind == RecordRow::Kind::Previous)
        rows->resizeSection(0, kPreviousRowHeight);
    if (!MainData_Show.isEmpty() && MainData_Show.last().kind == RecordRow::Kind::Budget)
        rows->resizeSection(int(MainData_Show.size()) - 1, kBudgetRowHeight);
}

// Selected positions in list order, top to bottom. The selection model promises no order, so the
// rows are sorted before recordSelectionChanged turns them into record positions.
QList<int> MyController::selectedRecordRows() const
{
    QList<int> rows;
    for (const QModelIndex& index : ui->TableView_MainDataShow->selectionModel()->selectedRows())
        rows.append(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

void MyController::selectRecordRow(int row)
{
    QTableView* list = ui->TableView_MainDataShow;
    list->clearSelection();
    list->selectRow(row);
    list->scrollTo(list->model()->index(row, 0));
}

void MyController::clearRecordSelection()
{
    ui->TableView_MainDataShow->clearSelection();
}

// Brings the form to the state every selection starts from: all three buttons off, the edit button
// back to its single-record label, no locked records counted. The account boxes keep their choice.
void MyController::resetEntryForm()
{
    ui->MainEdit_Photo->setPhoto(std::nullopt);
    ui->MainEdit_Date->setDateTime(m_services.clock->now());
    // Read back from the date field just set, so both widgets show the same day.
    ui->MainEdit_Calendar->setSelectedDate(ui->MainEdit_Date->date());
    ui->MainEdit_Amount->clear();
    ui->MainEdit_Note1->clear();
    ui->MainEdit_PayNum->clear();
    ui->MainEdit_Note2->clear();
    ui->MainEdit_New->setEnabled(false);
    ui->MainEdit_Edit->setEnabled(false);
    ui->MainEdit_Delete->setEnabled(false);
    ui->MainEdit_Edit->setText(QStringLiteral("編輯"));
    MainData_lock = 0;
}

// Expects resetEntryForm to have run: the invoice number is written only when the record has one,
// so otherwise the number of the record shown before would remain.
void MyController::fillEntryForm(const Record& record)
{
    for (int i = 0; i < ui->Main_Tab->count(); ++i) {
        if (ui->Main_Tab->widget(i)->objectName() == TabId::Edit)
            ui->Main_Tab->setCurrentIndex(i);
    }
    ui->MainEdit_Date->setDateTime(record.date());
    ui->MainEdit_Calendar->setSelectedDate(ui->MainEdit_Date->date());
    selectTitle(ui->MainEdit_Type1, record.account1);
    selectTitle(ui->MainEdit_Type2, record.account2);
    ui->MainEdit_Amount->setText(m_amountFormat.inputText(record.amount));
    ui->MainEdit_Note1->setText(record.note1);
    ui->MainEdit_Note2->setPlainText(record.note2);
    // A stored photo that decodePhoto gives nothing for is treated like a missing one, and segment
    // 0 is chosen.
    std::optional<Photo> photo = record.photo ? decodePhoto(*record.photo) : std::nullopt;
    ui->MainEdit_SelectTab->setSelectedSegment(photo ? 1 : 0);
    ui->MainEdit_Photo->setPhoto(std::move(photo));
    ui->MainEdit_Tab->setCurrentIndex(ui->MainEdit_SelectTab->selectedSegment());
    if (record.payNum)
        ui->MainEdit_PayNum->setText(*record.payNum);
    chooseType();
    // A locked record still fills the form for reading, but can be neither edited nor deleted from
    // it.
    ui->MainEdit_Edit->setEnabled(!record.lock.isOn());
    ui->MainEdit_Delete->setEnabled(!record.lock.isOn());
    ui->MainEdit_Amount->setFocus();
}

// Every change starts from the cleared form. Several rows give a summary and leave New and Delete
// disabled, one row fills the form, and no row leaves it empty with New enabled.
void MyController::recordSelectionChanged()
{
    resetEntryForm();
    const QList<int> rows = selectedRecordRows();
    if (rows.size() >= 2) {
        // Rows are positions in the sorted list; idx turns them into positions in MainData, which
        // stay the same however the list is sorted.
        QList<int> indices;
        for (const int row : rows)
            indices.append(MainData_Show.at(row).idx);
        const AccountsRow* chosen = accountshowSelectedRow();
        const SelectionSummary summary =
            summarizeSelection(MainData, indices, chosen ? chosen->account : QString(), m_amountFormat);
        MainData_Select = summary.indices;
        MainData_lock = summary.lockedCount;
        ui->Main_MainDataStateLine->setText(summary.text);
        ui->MainEdit_Edit->setText(QStringLiteral("多筆編輯"));
        ui->MainEdit_Edit->setEnabled(true);
        return;
    }
    if (rows.size() == 1)
        fillEntryForm(MainData.at(MainData_Show.at(rows.first()).idx));
    ui->MainEdit_New->setEnabled(true);
    if (rows.size() == 1)
        chooseType();  // New follows the accounts of the form
    // The carried-forward and budget rows are left out: 12 rows with both labels count as 10
    // records.
    const auto records = std::count_if(MainData_Show.cbegin(), MainData_Show.cend(),
                                       [](const RecordRow& row) { return row.isRecord(); });
    const auto count = [](qsizetype n) { return AmountFormat::integerText(n); };
    ui->Main_MainDataStateLine->setText(
        searchString.isEmpty()
            ? QStringLiteral("%1 筆記錄，總筆數 %2 筆").arg(count(records), count(MainData.size()))
            : QStringLiteral("搜尋到 %1 筆記錄，全區搜尋共 %2 筆").arg(count(records), count(MainData_Search.size())));
}

// Leads from a search result to the same record in the main list. The filter and the account must
// be right before the row is looked up, because both decide which rows exist and where.
void MyController::searchSelectionChanged()
{
    const QModelIndexList selected = ui->TableView_MainDataSearch->selectionModel()->selectedRows();
    if (selected.isEmpty())
        return;
    // A copy, so the result stays usable even if the calls below refill MainData_Search.
    const SearchRow result = MainData_Search.at(selected.first().row());
    const bool widened = widenFilterFor(MainData.at(result.idx).day());
    const AccountsRow* chosen = accountshowSelectedRow();
    // The chosen account is already one side of the record, so the lists are rebuilt only when the
    // filter had to be widened.
    if (chosen && (chosen->account == result.account1 || chosen->account == result.account2)) {
        if (widened) {
            showAccounts();
            showMainData();
        }
    } else if (const int row = TableViewRowForAccountShow(result.account2); row >= 0) {
        if (widened)
            showAccounts();
        selectAccountRow(row);
        ui->TableView_AccountsShow->scrollTo(ui->TableView_AccountsShow->model()->index(row, 0));
    }
    // Looked up last, since a rebuild moves rows. With -1 the selection is left alone.
    if (const int row = TableViewRowForMainDataIdx(result.idx); row >= 0)
        selectRecordRow(row);
}

void MyController::alertLocked(const QString& message)
{
    m_services.dialogs->alert(MainWindow.get(), {message, QStringLiteral("此筆記錄已鎖定，無法編輯。"), {QStringLiteral("好")}});
}

// Writes the star into the record and its shown row, then redraws that one cell. Nothing is sorted
// again, so the row keeps its place even in a list ordered by star. A locked record is turned away
// before either copy changes.
void MyController::toggleStar(int row, bool on)
{
    RecordRow& shown = MainData_Show[row];
    Record& record = MainData[shown.idx];
    if (record.lock.isOn()) {
        alertLocked(QStringLiteral("無法編輯！"));
        return;
    }
    record.done.set(on, Flag::Kind::Boolean);
    shown.done = record.done;
    const QModelIndex star = m_recordsModel->index(row, MainDataShowModel::Done);
    emit m_recordsModel->dataChanged(star, star);
    setDatabaseEdited(true);
}

void MyController::resortRecordList(int column, Qt::SortOrder order)
{
    // Kept before the empty check, so the chosen order is remembered even when there is nothing to
    // sort yet.
    m_recordSort = {{MainDataShowModel::columnKey(column), order == Qt::AscendingOrder}};
    if (MainData_Show.isEmpty())
        return;
    // The selection is held by position; after the sort it would point at other records.
    clearRecordSelection();
    sortRecordRows(MainData_Show, m_recordSort);
    // Running totals depend on the order. From 100, the amounts 30 and -20 give 130 and 110, but
    // in reverse they give 80 and 110.
    setRunningTotals(MainData_Show, total);
    reloadRecordList();
}

void MyController::resortSearchResults(int column, Qt::SortOrder order)
{
    m_searchSort = {{MainDataSearchModel::columnKey(column), order == Qt::AscendingOrder}};
    if (MainData_Search.isEmpty())
        return;
    sortSearchRows(MainData_Search, m_searchSort);
    m_searchModel->reload();
}
