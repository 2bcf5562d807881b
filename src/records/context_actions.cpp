// The record list's context menu.
#include "app/MyController.h"

#include "app/dialogs.h"
#include "app/main_window.h"
#include "records/RecordListModels.h"
#include "ui_MainWindow.h"

#include <QUndoStack>

namespace {

// Menu tags arrive as plain integers. The tags 0 to 6 are record colours and have no name here, so
// a new action must take a number outside that range.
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
};

// The lock hides the photo mark, so unlocking a record with a photo brings the photo mark back.
RecordRow::Image imageFor(const Record& record)
{
    if (record.lock.isOn())
        return RecordRow::Image::Lock;
    return record.photo ? RecordRow::Image::Photo : RecordRow::Image::None;
}

}  // namespace

void MyController::setRowColor(int tag)
{
    // With fewer than two rows selected the action goes to the clicked row, which must still exist
    // and be a record, since the list also holds rows that are not.
    const QList<int> rows = selectedRecordRows();
    if (rows.size() >= 2)
        selectionRecordAction(tag, rows);
    else if (m_clickedRow >= 0 && m_clickedRow < MainData_Show.size() && MainData_Show.at(m_clickedRow).isRecord())
        singleRecordAction(tag, m_clickedRow);
}

void MyController::singleRecordAction(int tag, int r)
{
    // The shown row and the stored record are separate objects linked by idx, so a change to a
    // flag or colour has to be written to both.
    RecordRow& row = MainData_Show[r];
    const int idx = row.idx;
    Record& record = MainData[idx];
    switch (tag) {
    case SwitchAccount: {
        const AccountsRow* chosen = accountshowSelectedRow();
        // Goes to the opposite side of the record: from account1 to account2, and from anything
        // else, or with no account selected, to account1.
        const QString other = chosen && chosen->account == record.account1 ? record.account2 : record.account1;
        const int accountRow = TableViewRowForAccountShow(other);
        if (accountRow < 0)
            return;
        selectAccountRow(accountRow);
        ui->TableView_AccountsShow->scrollTo(ui->TableView_AccountsShow->model()->index(accountRow, 0));
        // The record is looked up again by its place in MainData, because r was a row of the list
        // as it stood before the account was selected.
        if (const int recordRow = TableViewRowForMainDataIdx(idx); recordRow >= 0)
            selectRecordRow(recordRow);
        return;
    }
    case SearchNote1:
    case SearchNote2:
        ui->Main_Search->setText(tag == SearchNote1 ? record.note1 : record.note2);
        Main_Search();
        return;
    case Duplicate:
        // The copy is made before the list grows. Appending can move the storage, so the reference
        // to the record must not be used afterwards.
        MainData.append(Record(record));
        showAccounts();
        showMainData();
        break;
    case Star:
    case Unstar:
        if (record.lock.isOn())
            return alertLocked(QStringLiteral("無法編輯"));
        record.done.set(tag == Star, Flag::Kind::Boolean);
        row.done = record.done;
        break;
    case Lock:
    case Unlock:
        record.lock.set(tag == Lock, Flag::Kind::Boolean);
        row.img = imageFor(record);
        break;
    case MoveUp:
    case MoveDown: {
        const bool up = tag == MoveUp;
        const int neighbour = up ? r - 1 : r + 1;
        // The neighbour must be a record of the same day. The bounds and isRecord tests come first
        // because its idx is used to look into MainData.
        const bool sameDay = neighbour >= 0 && neighbour < MainData_Show.size() && MainData_Show.at(neighbour).isRecord()
            && MainData.at(MainData_Show.at(neighbour).idx).day() == record.day();
        if (!sameDay) {
            m_services.dialogs->alert(MainWindow.get(),
                                      {up ? QStringLiteral("無法上移") : QStringLiteral("無法下移"),
                                       up ? QStringLiteral("同一天的記錄才可移動。") : QStringLiteral("同一天的記錄才可移動"),
                                       {QStringLiteral("好")}});
            return;
        }
        // Takes positions in MainData, not rows of the list. This case then does its own refresh
        // and returns, skipping the shared ending below.
        swapWithinDay(MainData, idx, MainData_Show.at(neighbour).idx);
        showMainData();
        clearRecordSelection();
        ui->MainEdit_Edit->setEnabled(false);
        ui->MainEdit_Delete->setEnabled(false);
        setDatabaseEdited(true);
        m_undo->clear();
        return;
    }
    default:
        // Whatever is not a named action is a colour, and only 0 to 6 are accepted.
        if (tag < 0 || tag > 6)
            return;
        if (record.lock.isOn())
            return alertLocked(QStringLiteral("無法編輯！"));
        record.color = tag;
        row.color = tag;
        break;
    }
    clearRecordSelection();
    // A duplicate has already rebuilt the list, so r may no longer be the same row; the other
    // actions changed one row in place and repaint all its columns.
    if (tag != Duplicate)
        emit m_recordsModel->dataChanged(m_recordsModel->index(r, 0),
                                         m_recordsModel->index(r, MainDataShowModel::ColumnCount - 1));
    setDatabaseEdited(true);
}

void MyController::selectionRecordAction(int tag, const QList<int>& rows)
{
    // Repaints one row at a time, as the selected rows need not be adjacent.
    const auto redraw = [this](int r) {
        emit m_recordsModel->dataChanged(m_recordsModel->index(r, 0),
                                         m_recordsModel->index(r, MainDataShowModel::ColumnCount - 1));
    };
    switch (tag) {
    case Duplicate:
        // Appending leaves the existing positions in MainData unchanged, so each idx stays valid
        // until the list is rebuilt once, after the loop.
        for (const int r : rows)
            MainData.append(Record(MainData.at(MainData_Show.at(r).idx)));
        showAccounts();
        showMainData();
        clearRecordSelection();
        break;
    case Lock:
    case Unlock:
        for (const int r : rows) {
            Record& record = MainData[MainData_Show.at(r).idx];
            record.lock.set(tag == Lock, Flag::Kind::Boolean);
            MainData_Show[r].img = imageFor(record);
            redraw(r);
        }
        break;
    case Star:
    case Unstar:
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
        for (const int r : rows) {
            RecordRow& row = MainData_Show[r];
            Record& record = MainData[row.idx];
            // The first locked record ends the loop with a single alert: if the second of three
            // rows is locked, the third is left untouched.
            if (record.lock.isOn()) {
                alertLocked(QStringLiteral("無法編輯！"));
                break;  // the records before it keep their change
            }
            if (tag == Star || tag == Unstar) {
                record.done.set(tag == Star, Flag::Kind::Boolean);
                row.done = record.done;
            } else {
                record.color = tag;
                row.color = tag;
            }
            redraw(r);
        }
        break;
    default:
        return;  // the single-record actions do nothing for several rows
    }
    setDatabaseEdited(true);
}
