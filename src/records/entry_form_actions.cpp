// The entry form: adding, changing and deleting records with undo, and the form's own
// controls.
#include "app/MyController.h"

#include "app/dialogs.h"
#include "app/main_window.h"
#include "app/preferences.h"
#include "ledger/clock.h"
#include "records/MultEditController.h"
#include "records/RecordListModels.h"
#include "ui/MyImageView.h"
#include "ui/PhotoController.h"
#include "ui/SegmentedControl.h"
#include "ui/popups.h"
#include "ui_MainWindow.h"
#include "ui_PrefWindow.h"

#include <QUndoStack>

namespace {

// An undo entry: undoing or redoing calls the operation with the stored pair, and the
// pair the operation returns undoes that in turn.
class RecordCommand final : public QUndoCommand {
public:
    using Operation = MyController::RecordPair (MyController::*)(const MyController::RecordPair&);

    // The stored pair is the argument of the next call: adding to a ledger of five records starts
    // as {-1, record}, and once that has run the command holds {5, record}, which undo passes back
    // to remove it.
    RecordCommand(MyController* controller, Operation operation, MyController::RecordPair pair, const QString& name)
        : QUndoCommand(name), m_controller(controller), m_operation(operation), m_pair(std::move(pair))
    {
    }
    // QUndoStack::push calls redo() at once, so pushing a command is also what carries the
    // operation out the first time. Calling the operation before the push would do it twice.
    void redo() override { m_pair = (m_controller->*m_operation)(m_pair); }
    void undo() override { m_pair = (m_controller->*m_operation)(m_pair); }

private:
    // Not owned. The controller has to be alive whenever a command is undone or redone.
    MyController* m_controller;
    Operation m_operation;
    MyController::RecordPair m_pair;
};

const QString kAddName = QStringLiteral("新增");
const QString kEditName = QStringLiteral("編輯");
const QString kDeleteName = QStringLiteral("刪除");
// Not an undo name: MainEdit_Edit compares the button's caption with this text to choose the
// multi-record path, so whatever sets the caption has to use exactly the same string.
const QString kMultiEdit = QStringLiteral("多筆編輯");

}  // namespace

EntryForm MyController::readEntryForm() const
{
    EntryForm form;
    QDateTime date = ui->MainEdit_Date->dateTime();
    // Rebuilding the time from hour, minute and second drops the milliseconds: 14:05:09.730
    // becomes 14:05:09.000.
    date.setTime(QTime(date.time().hour(), date.time().minute(), date.time().second()));
    form.date = date;
    form.account1 = ui->MainEdit_Type1->currentText();
    form.account2 = ui->MainEdit_Type2->currentText();
    form.amountText = ui->MainEdit_Amount->text();
    form.note1 = ui->MainEdit_Note1->text();
    form.note2 = ui->MainEdit_Note2->toPlainText();
    form.payNum = ui->MainEdit_PayNum->text();
    if (const auto& photo = ui->MainEdit_Photo->photo())
        form.photoJpeg = encodeJpeg(*photo);
    return form;
}

void MyController::MainEdit_New()
{
    if (ui->MainEdit_Installments->isChecked())
        return;  // the installments sheet takes over here
    if (!ui->MainEdit_New->isEnabled())
        return;  // Return in the remark field follows the button
    // Index -1 stands for "not in the ledger yet" and makes MainEdit_New_setData append the
    // record.
    m_undo->push(new RecordCommand(this, &MyController::MainEdit_New_setData,
                                   {-1, newRecordFromForm(readEntryForm())}, kAddName));
}

// One function serves both directions, told apart by the index: -1 appends the record and returns
// its position, any other index removes the record there and returns -1 with a copy of it.
MyController::RecordPair MyController::MainEdit_New_setData(const RecordPair& pair)
{
    RecordPair inverse;
    if (pair.index == -1) {
        MainData.append(pair.record);
        inverse = {int(MainData.size()) - 1, pair.record};
        // Has to follow the append, because it looks for the list row of the record at this index
        // and selects it.
        followUpAfterEdit(inverse.index);
    } else {
        // The copy is taken before removeAt; afterwards the index names the next record or lies
        // past the end.
        inverse = {-1, MainData.at(pair.index)};
        MainData.removeAt(pair.index);
        showAccounts();
        showMainData();
    }
    // This runs on undo and redo too, so they also empty these fields when the preference is on.
    // The date, both accounts and the photo stay for the next record.
    if (prefUi->Pref_AutoClear->isChecked()) {
        ui->MainEdit_Amount->clear();
        ui->MainEdit_Note1->clear();
        ui->MainEdit_Note2->clear();
        ui->MainEdit_PayNum->clear();
    }
    setDatabaseEdited(true);
    return inverse;
}

void MyController::MainEdit_Edit()
{
    if (ui->MainEdit_Edit->text() == kMultiEdit) {
        if (MainData_lock > 0) {
            const int answer = m_services.dialogs->alert(
                MainWindow.get(), {QStringLiteral("選擇的紀錄中包含有鎖定的紀錄，確定繼續嗎？"),
                                   QStringLiteral("若繼續會略過鎖定的紀錄"),
                                   {QStringLiteral("繼續"), QStringLiteral("取消")}});
            // Only answer 0, going on, reaches the dialog; the locked records are then left out,
            // as the message says.
            if (answer != 0)
                return;
        }
        // The dialog is created on first use and kept, so the records, the selection and the
        // accounts are handed over again before each run.
        if (!multeditController)
            multeditController = new MultEditController(MainWindow.get());
        multeditController->setMainData(&MainData);
        multeditController->setSelection(MainData_Select);
        multeditController->setAccounts(&Accounts);
        multeditController->setWindowTitle(QStringLiteral("編輯多筆記錄"));
        multeditController->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        multeditController->setWindowModality(Qt::ApplicationModal);
        multeditController->exec();
        // exec() returns once the dialog has closed, so editState() tells here whether the lists
        // need rebuilding.
        if (multeditController->editState()) {
            showAccounts();
            showMainData();
            clearRecordSelection();
            setDatabaseEdited(true);
        }
        return;
    }
    const QList<int> rows = selectedRecordRows();
    if (rows.size() != 1)
        return;
    // A row of the list is not a position in MainData, since the list may be filtered and sorted:
    // row 0 may show record 57. The idx of the shown row gives the position.
    const int idx = MainData_Show.at(rows.first()).idx;
    m_undo->push(new RecordCommand(this, &MyController::MainEdit_Edit_setData,
                                   {idx, changedRecordFromForm(readEntryForm(), MainData.at(idx))}, kEditName));
}

// Swaps the record at the index with the one in the pair. The index stays the same in the returned
// pair, so undo and redo are the same exchange with the old and new record trading places.
MyController::RecordPair MyController::MainEdit_Edit_setData(const RecordPair& pair)
{
    // Must copy the old record before the next line overwrites it, or there would be nothing to
    // undo to.
    const RecordPair inverse{pair.index, MainData.at(pair.index)};
    MainData[pair.index] = pair.record;
    clearRecordSelection();
    followUpAfterEdit(pair.index);
    setDatabaseEdited(true);
    return inverse;
}

void MyController::MainEdit_Delete()
{
    const QList<int> rows = selectedRecordRows();
    if (rows.size() != 1)
        return;
    if (prefUi->Pref_DelAlert->isChecked()) {
        const int answer = m_services.dialogs->alert(
            MainWindow.get(), {QStringLiteral("確定要刪除這筆記錄嗎？"), QString(),
                               {QStringLiteral("刪除"), QStringLiteral("取消")}});
        if (answer != 0)
            return;
    }
    const int idx = MainData_Show.at(rows.first()).idx;
    // With a real index the operation removes by position and takes the record for the inverse
    // from MainData itself.
    m_undo->push(new RecordCommand(this, &MyController::MainEdit_Delete_setData, {idx, MainData.at(idx)}, kDeleteName));
}

// Follows the index convention of MainEdit_New_setData, but the first run gets a real index and so
// removes, while undo comes back with -1 and appends.
MyController::RecordPair MyController::MainEdit_Delete_setData(const RecordPair& pair)
{
    RecordPair inverse;
    if (pair.index == -1) {
        MainData.append(pair.record);
        inverse = {int(MainData.size()) - 1, pair.record};
    } else {
        inverse = {-1, MainData.at(pair.index)};
        MainData.removeAt(pair.index);
    }
    showAccounts();
    showMainData();
    // Rebuilding the list can leave no row selected, and both buttons need exactly one record or a
    // multiple selection to act on.
    if (selectedRecordRows().isEmpty()) {
        ui->MainEdit_Edit->setEnabled(false);
        ui->MainEdit_Delete->setEnabled(false);
    }
    setDatabaseEdited(true);
    ui->TableView_MainDataShow->setFocus();
    return inverse;
}

// Adjusts the two date controls so that a record of the given day is not filtered out, and returns
// whether either was changed.
bool MyController::widenFilterFor(int day)
{
    bool changed = false;
    const DateFilter filter = currentFilter();
    if (filter.hasScope() && !filter.inScope(day)) {
        ui->Main_DateScope->setCurrentIndex(0);
        showDateScope();
        changed = true;
    }
    const int today = filter.today();
    const int selector = ui->Main_DateScope2->selectedSegment();
    // Segment 0 is left for days after today and segment 1 for today and earlier. With today as
    // 100, day 103 moves 0 to 1 and day 100 moves 1 to 0; another segment stays as it is.
    if (day > today && selector == 0) {
        ui->Main_DateScope2->setSelectedSegment(1);
        changed = true;
    } else if (day <= today && selector == 1) {
        ui->Main_DateScope2->setSelectedSegment(0);
        changed = true;
    }
    return changed;
}

// Brings the lists in line with the form after a change. The filter is widened before the lists
// are built, and the record's row is looked up last, because building the lists decides whether
// and where it is shown.
void MyController::followUpAfterEdit(int index)
{
    // The form's date decides, also when this runs as an undo or redo.
    widenFilterFor(dayNumber(ui->MainEdit_Date->dateTime()));
    showAccounts();
    const AccountsRow* chosen = accountshowSelectedRow();
    const QString first = ui->MainEdit_Type1->currentText();
    const QString second = ui->MainEdit_Type2->currentText();
    const bool touchesChosen = chosen && (chosen->account == first || chosen->account == second);
    // If the chosen account is one of the form's two, it stays chosen and -1 skips the switch.
    // Otherwise the second account is looked up, and a negative row means it is not in the list.
    const int paying = touchesChosen ? -1 : TableViewRowForAccountShow(second);
    if (paying >= 0) {
        // Choosing the paying account rebuilds the record list for it.
        selectAccountRow(paying);
        ui->TableView_AccountsShow->scrollTo(ui->TableView_AccountsShow->model()->index(paying, 0));
    } else {
        showMainData();
    }
    const int row = TableViewRowForMainDataIdx(index);
    if (row >= 0) {
        selectRecordRow(row);
    } else {
        clearRecordSelection();
        ui->MainEdit_Edit->setEnabled(false);
        ui->MainEdit_Delete->setEnabled(false);
    }
}

void MyController::MainEdit_Clear()
{
    ui->MainEdit_Amount->clear();
    ui->MainEdit_Note1->clear();
    ui->MainEdit_Note2->clear();
    ui->MainEdit_PayNum->clear();
    ui->MainEdit_Amount->setFocus();
}

void MyController::MainEdit_Date()
{
    ui->MainEdit_Calendar->setSelectedDate(ui->MainEdit_Date->date());
}

void MyController::MainEdit_Calendar()
{
    // setDate changes the day only and keeps the time of day in the field.
    ui->MainEdit_Date->setDate(ui->MainEdit_Calendar->selectedDate());
}

void MyController::MainEdit_Today()
{
    ui->MainEdit_Date->setDateTime(m_services.clock->now());
    // Brings the calendar along to the new day.
    MainEdit_Date();
}

void MyController::MainEdit_Nextday()
{
    ui->MainEdit_Date->setDateTime(ui->MainEdit_Date->dateTime().addSecs(86400));
    MainEdit_Date();
}

void MyController::MainEdit_Prevday()
{
    ui->MainEdit_Date->setDateTime(ui->MainEdit_Date->dateTime().addSecs(-86400));
    MainEdit_Date();
}

void MyController::MainEdit_Change()
{
    // Kept aside because the next line overwrites the first pop-up.
    const QString first = ui->MainEdit_Type1->currentText();
    selectTitle(ui->MainEdit_Type1, ui->MainEdit_Type2->currentText());
    selectTitle(ui->MainEdit_Type2, first);
}

void MyController::MainEdit_SelectTab()
{
    ui->MainEdit_Tab->setCurrentIndex(ui->MainEdit_SelectTab->selectedSegment());
}

void MyController::MainEdit_NewPhoto()
{
    const QString path = m_services.dialogs->openFile(
        MainWindow.get(), QStringLiteral("選擇照片"),
        QStringLiteral("圖片 (*.jpg *.JPG *.jpeg *.JPEG *.gif *.GIF *.png *.PNG *.tiff *.TIFF *.tif *.TIF)"));
    // A cancelled dialog leaves the present photo alone, whereas a file that can't be loaded,
    // below, removes it.
    if (path.isEmpty())
        return;
    std::optional<Photo> photo = loadPhotoFile(path);
    if (!photo) {
        ui->MainEdit_Photo->setPhoto(std::nullopt);
        return;
    }
    const QSizeF display = attachedDisplaySize(photo->displaySize, prefUi->Pref_ResizeImg->isChecked(), 500);
    photo->displaySize = display;
    // The picture goes through JPEG once, so the form shows it in the format readEntryForm stores.
    // If decoding fails, the form ends up without a photo.
    std::optional<Photo> shown = decodePhoto(encodeJpeg(*photo));
    // The decoded photo is a new object, so the size worked out above is set on it again.
    if (shown)
        shown->displaySize = display;
    ui->MainEdit_Photo->setPhoto(std::move(shown));
}

void MyController::MainEdit_DeletePhoto()
{
    ui->MainEdit_Photo->setPhoto(std::nullopt);
}

void MyController::MainEdit_Photo()
{
    const auto& photo = ui->MainEdit_Photo->photo();
    if (!photo)
        return;
    if (!photoController)
        photoController = new PhotoController(MainWindow.get());
    photoController->setImage(*photo);
    photoController->show();
    // The window is reused and may already be open behind others; show() alone would not bring it
    // forward.
    photoController->raise();
}

void MyController::MainEdit_Help()
{
    m_services.dialogs->openUrl(m_webSite.address(QStringLiteral("display.php?file=k07_00")));
}

void MyController::showEntryFormForNewRecord()
{
    clearRecordSelection();
    MainEdit_Clear();
    // The tab is found by object name, so its position among the tabs does not matter.
    for (int i = 0; i < ui->Main_Tab->count(); ++i) {
        if (ui->Main_Tab->widget(i)->objectName() == TabId::Edit)
            ui->Main_Tab->setCurrentIndex(i);
    }
    // MainEdit_Clear already asked for the focus, but possibly while another tab was in front; it
    // is set again now that the field's tab is current.
    ui->MainEdit_Amount->setFocus();
}
