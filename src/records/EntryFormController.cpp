/*
 * Runs the record entry form: the fields are read into an EntryForm, and adding, changing or
 * deleting becomes a command pushed on the undo stack. showSelection brings the selected records
 * into the fields, and chooseType derives labels, note menu and button states from the two account
 * pop-ups. m_photoChanged decides whether a change keeps the stored photo or takes what is in the
 * well. Pictures dropped or loaded from a file are also scanned for an invoice, whose values can
 * then fill the fields.
 */
#include "EntryFormController.h"

#include "ledger/LedgerDocument.h"
#include "ledger/clock.h"
#include "online/invoice_photo.h"
#include "records/EntryFormPane.h"
#include "records/InstallmentsController.h"
#include "records/LineItemCompleter.h"
#include "records/MultEditController.h"
#include "records/RecordCommands.h"
#include "records/amount_expression.h"
#include "shell/Dialogs.h"
#include "shell/ErrorText.h"
#include "shell/ViewState.h"
#include "ui/MyImageView.h"
#include "ui/PhotoController.h"
#include "ui/SegmentedControl.h"
#include "ui/display_text.h"
#include "ui/popups.h"
#include "ui_EntryFormPane.h"

#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QShortcut>
#include <QThreadPool>
#include <QUndoStack>

namespace {
// The text of the Edit button doubles as its state: showSelection sets this one, resetEntryForm
// takes it away, and MainEdit_Edit compares against it to choose between the two kinds of edit.
const QString kMultiEdit = QStringLiteral("多筆編輯");

QIcon typeImage(const QString& name)
{
    return QIcon(QStringLiteral(":/images/%1.svg").arg(name));
}
}  // namespace

EntryFormController::EntryFormController(EntryFormPane& pane, QWidget* window, LedgerDocument& document,
                                         const ViewState& view, QUndoStack& undo, RecordEditView& editView,
                                         Services services, QObject* parent)
    : QObject(parent), ui(pane.ui()), m_window(window), m_document(document), m_view(view), m_undo(undo),
      m_editView(editView), m_services(services)
{
    // One reading of the clock serves both widgets, so they cannot disagree around midnight.
    const QDateTime now = m_services.clock.now();
    ui.MainEdit_Date->setDateTime(now);
    ui.MainEdit_Calendar->setSelectedDate(now.date());

    connect(ui.MainEdit_New, &QPushButton::clicked, this, &EntryFormController::MainEdit_New);
    connect(ui.MainEdit_Edit, &QPushButton::clicked, this, &EntryFormController::MainEdit_Edit);
    connect(ui.MainEdit_Delete, &QPushButton::clicked, this, &EntryFormController::MainEdit_Delete);
    connect(ui.MainEdit_Clear, &QPushButton::clicked, this, &EntryFormController::MainEdit_Clear);
    connect(ui.MainEdit_Today, &QToolButton::clicked, this, &EntryFormController::MainEdit_Today);
    connect(ui.MainEdit_Nextday, &QToolButton::clicked, this, &EntryFormController::MainEdit_Nextday);
    connect(ui.MainEdit_Prevday, &QToolButton::clicked, this, &EntryFormController::MainEdit_Prevday);
    connect(ui.MainEdit_Change, &QToolButton::clicked, this, &EntryFormController::MainEdit_Change);
    connect(ui.MainEdit_Help, &QToolButton::clicked, this, &EntryFormController::MainEdit_Help);
    connect(ui.MainEdit_NewPhoto, &QPushButton::clicked, this, &EntryFormController::MainEdit_NewPhoto);
    connect(ui.MainEdit_DeletePhoto, &QPushButton::clicked, this, &EntryFormController::MainEdit_DeletePhoto);
    connect(ui.MainEdit_Photo, &MyImageView::clicked, this, &EntryFormController::MainEdit_Photo);
    // The flag goes up before the well is looked at, so readEntryForm takes the well's content
    // from now on, even if it is empty.
    connect(ui.MainEdit_Photo, &MyImageView::photoDropped, this, [this] {
        m_photoChanged = true;
        if (const auto& photo = ui.MainEdit_Photo->photo())
            lookForInvoice(photo->image);
    });
    connect(ui.MainEdit_SelectTab, &SegmentedControl::segmentSelected, this, &EntryFormController::MainEdit_SelectTab);
    connect(ui.MainEdit_Date, &QDateTimeEdit::dateTimeChanged, this, &EntryFormController::MainEdit_Date);
    connect(ui.MainEdit_Calendar, &QCalendarWidget::clicked, this, &EntryFormController::MainEdit_Calendar);
    // QComboBox emits activated for a user's choice only, not for an index set by code, so
    // fillEntryForm calls chooseType itself.
    connect(ui.MainEdit_Type1, &QComboBox::activated, this, &EntryFormController::chooseType);
    connect(ui.MainEdit_Type2, &QComboBox::activated, this, &EntryFormController::chooseType);
    connect(ui.MainEdit_Installments, &QCheckBox::toggled, this, &EntryFormController::MainEdit_Installments);
    connect(ui.MainEdit_Recurring, &QToolButton::clicked, this,
            [this] { emit recurringRequested(newRecordFromForm(readEntryForm())); });

    // Tab walks the fields in one order whatever kind of record is typed (the .ui's tab
    // stops); the day buttons and the swap button stay out of it and answer these keys
    // anywhere in the form.
    const std::pair<QKeySequence, QToolButton*> keys[] = {
        {QKeySequence(Qt::ALT | Qt::Key_Left), ui.MainEdit_Prevday},
        {QKeySequence(Qt::ALT | Qt::Key_Right), ui.MainEdit_Nextday},
        {QKeySequence(Qt::ALT | Qt::Key_Home), ui.MainEdit_Today},
        {QKeySequence(Qt::ALT | Qt::Key_X), ui.MainEdit_Change},
    };
    for (const auto& [key, button] : keys) {
        auto* shortcut = new QShortcut(key, &pane, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
        // As a click: nothing while the button is greyed.
        connect(shortcut, &QShortcut::activated, button, &QAbstractButton::click);
    }
    // Tab leaves the date field at once instead of stepping through its parts.
    ui.MainEdit_Date->installEventFilter(this);

    // Return in the one-line fields does what the default button does.
    for (QLineEdit* field : {ui.MainEdit_Amount, ui.MainEdit_Note1, ui.MainEdit_PayNum})
        connect(field, &QLineEdit::returnPressed, this, &EntryFormController::MainEdit_New);
    // Arithmetic typed as the amount shows its result once the field is left.
    connect(ui.MainEdit_Amount, &QLineEdit::editingFinished, this, &EntryFormController::showComputedAmount);
    // The account is passed as a function, not as a string, so the completer can ask for the one
    // chosen at that moment after the pop-up has changed.
    m_lineItems = new LineItemCompleter(
        ui.MainEdit_Note1, ui.MainEdit_Amount, m_document, m_services.format, [this] { return firstAccount(); }, this);
    // Tab moves on from the remark instead of typing a tab into it.
    ui.MainEdit_Note2->setTabChangesFocus(true);
    ui.MainEdit_Note2->setTarget(this);
    ui.MainEdit_Note2->setAction([this] { MainEdit_New(); });
    // The family list set next replaces the single family given here; Qt tries the names in order,
    // so a system without the first falls back to the Noto fonts.
    QFont remarkFont(QStringLiteral("Lucida Grande"), 12);
    remarkFont.setFamilies(
        {QStringLiteral("Lucida Grande"), QStringLiteral("Noto Sans CJK TC"), QStringLiteral("Noto Sans")});
    ui.MainEdit_Note2->setFont(remarkFont);
    applyPreferences();
}

bool EntryFormController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui.MainEdit_Date && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // From its last part Tab goes on to the next field, from its first Shift+Tab back.
        if (key == Qt::Key_Tab)
            ui.MainEdit_Date->setCurrentSectionIndex(ui.MainEdit_Date->sectionCount() - 1);
        else if (key == Qt::Key_Backtab)
            ui.MainEdit_Date->setCurrentSectionIndex(0);
    }
    // The base class returns false, so the key still reaches the date field, which then handles
    // Tab from the part just made current.
    return QObject::eventFilter(watched, event);
}

void EntryFormController::applyPreferences()
{
    ui.MainEdit_Photo->setResizeImg(m_services.preferences.resizeImg ? 1 : 0);
}

QString EntryFormController::firstAccount() const
{
    return currentTitle(ui.MainEdit_Type1);
}

QString EntryFormController::secondAccount() const
{
    return currentTitle(ui.MainEdit_Type2);
}

// Collects the fields as they stand and does not judge them; MainEdit_New and MainEdit_Edit call
// amountIsReadable before coming here.
EntryForm EntryFormController::readEntryForm() const
{
    EntryForm form;
    QDateTime date = ui.MainEdit_Date->dateTime();
    // Cuts the milliseconds: 14:05:09.730 becomes 14:05:09.000.
    date.setTime(QTime(date.time().hour(), date.time().minute(), date.time().second()));
    form.date = date;
    form.account1 = firstAccount();
    form.account2 = secondAccount();
    form.amountText = ui.MainEdit_Amount->text();
    form.amountFormat = m_services.format;
    form.note1 = ui.MainEdit_Note1->text();
    form.note2 = ui.MainEdit_Note2->toPlainText();
    form.payNum = ui.MainEdit_PayNum->text();
    // The selected record's own photo goes on exactly as stored, even one the well cannot
    // show; a photo the user put in the well is stored as JPEG.
    const QList<int> selected = selectedRecords();
    // Without exactly one selected record there is no stored photo to keep, so the well decides.
    // This also guarantees that selected.first() below has an element, since a false flag implies
    // a selection of one.
    form.photoChanged = m_photoChanged || selected.size() != 1;
    if (!form.photoChanged)
        form.photoJpeg = m_document.records().at(selected.first()).photo;
    else if (const auto& photo = ui.MainEdit_Photo->photo())
        form.photoJpeg = encodeJpeg(*photo);
    return form;
}

// The account pop-ups.

void EntryFormController::initAccounts()
{
    QComboBox* first = ui.MainEdit_Type1;
    QComboBox* second = ui.MainEdit_Type2;
    // Refilling the lists changes their current index; the blockers keep those signals from anyone
    // connected until the method returns.
    const QSignalBlocker blockFirst(first);
    const QSignalBlocker blockSecond(second);
    fillRecordAccountPopups(first, second, m_document.accounts());
    ui.MainEdit_New->setEnabled(!m_document.accounts().isEmpty());
}

// Brings the form in line with the two chosen accounts. It runs after a choice by the user and at
// the end of showSelection for one record or none; with an empty chart of accounts it changes
// nothing.
void EntryFormController::chooseType()
{
    const QList<Account>& accounts = m_document.accounts();
    if (accounts.isEmpty())
        return;
    const QString first = firstAccount();
    const QString second = secondAccount();
    showRecordKind();
    const QList<int> records = selectedRecords();
    // The buttons are first switched on and then withdrawn by the checks below, so the order
    // matters: with a locked record selected, Edit goes on here and off again further down.
    ui.MainEdit_New->setEnabled(true);
    ui.MainEdit_Edit->setEnabled(!records.isEmpty());
    // An index below zero means a pop-up has no choice. Returning here leaves the labels, the swap
    // button and the note menu as they were.
    if (ui.MainEdit_Type1->currentIndex() < 0 || ui.MainEdit_Type2->currentIndex() < 0) {
        ui.MainEdit_New->setEnabled(false);
        ui.MainEdit_Edit->setEnabled(false);
        return;
    }
    // A record runs between two different accounts, so the same one on both sides can be neither
    // added nor saved.
    if (first == second) {
        ui.MainEdit_New->setEnabled(false);
        ui.MainEdit_Edit->setEnabled(false);
    }
    // The lock is checked here for a single record only. For several, MainEdit_Edit asks the user,
    // using m_lockedCount.
    if (records.size() == 1 && m_document.records().at(records.first()).lock.isOn()) {
        ui.MainEdit_Edit->setEnabled(false);
        ui.MainEdit_Delete->setEnabled(false);
    }
    // The swap stays off unless the first account's type index is 0 or 1 and the accounts differ.
    // An index of 2, for instance, sets the labels 進帳從 and 到科目 and leaves the button grey, which
    // also silences its shortcut.
    ui.MainEdit_Change->setEnabled(false);
    switch (typeIndex(first)) {
    case 0:
    case 1:
        ui.MainEdit_Type1Text->setText(QStringLiteral("轉換到"));
        ui.MainEdit_Type2Text->setText(QStringLiteral("從科目"));
        ui.MainEdit_Change->setEnabled(first != second);
        break;
    case 2:
        ui.MainEdit_Type1Text->setText(QStringLiteral("進帳從"));
        ui.MainEdit_Type2Text->setText(QStringLiteral("到科目"));
        break;
    case 3:
        ui.MainEdit_Type1Text->setText(QStringLiteral("支付給"));
        ui.MainEdit_Type2Text->setText(QStringLiteral("從科目"));
        break;
    default:
        break;
    }
    buildNoteListMenu(first, second);
}

void EntryFormController::showRecordKind()
{
    ui.MainEdit_Kind->setText(recordKindText(recordKind(firstAccount(), secondAccount())));
}

// Rebuilds the note menu for the two accounts: a disabled heading, the first account's notes, the
// second's, and an entry for editing the list. chooseType calls it each time, while the QMenu
// object itself is made once and reused.
void EntryFormController::buildNoteListMenu(const QString& first, const QString& second)
{
    QMenu* menu = ui.MainEdit_NoteList->menu();
    if (!menu) {
        menu = new QMenu(ui.MainEdit_NoteList);
        menu->setObjectName(QStringLiteral("MainEdit_NoteListMenu"));
        menu->setToolTipsVisible(true);  // the full text of an item shown cut
        ui.MainEdit_NoteList->setMenu(menu);
    }
    // Clearing also deletes the actions the menu owns, and their connections go with them, so old
    // notes cannot fire after a rebuild.
    menu->clear();
    menu->addAction(QStringLiteral("清單"))->setEnabled(false);
    static const char16_t* const kImages[] = {u"type1", u"type2", u"type3", u"type4"};
    // Dereferences account.notes without a check; both calls below make sure first that the list
    // exists and is not empty.
    const auto addNotes = [this, menu](const Account& account, const QString& image) {
        for (const NoteEntry& entry : *account.notes) {
            // The click handler keeps its own copy of the full note, so choosing an item shown cut
            // still inserts all of it, even if the account's list has changed since.
            const QString text = entry.note;
            QAction* item = menu->addAction(typeImage(image), displayText(text, DisplayLength::Title));
            if (isCutForDisplay(text, DisplayLength::Title))
                item->setToolTip(displayText(text, DisplayLength::ToolTip));
            connect(item, &QAction::triggered, this, [this, text] { MainEdit_NoteList(text); });
        }
    };
    const QList<Account>& accounts = m_document.accounts();
    // The lower bound of 0 keeps a negative type index from reading before the image table.
    if (const int k = accountIndex(accounts, first); k >= 0 && accounts.at(k).notes && !accounts.at(k).notes->isEmpty())
        addNotes(accounts.at(k), QString::fromUtf16(kImages[std::max(0, typeIndex(first))]));
    if (const int k = accountIndex(accounts, second);
        k >= 0 && accounts.at(k).notes && !accounts.at(k).notes->isEmpty()) {
        // The heading is always the first action, so a count above 1 means the first account has
        // put notes in the menu and a separator is due.
        if (menu->actions().size() > 1)
            menu->addSeparator();
        addNotes(accounts.at(k), typeIndex(second) == 1 ? QStringLiteral("type2") : QStringLiteral("type1"));
    }
    if (menu->actions().size() > 1)
        menu->addSeparator();
    connect(menu->addAction(QStringLiteral("編輯清單")), &QAction::triggered, this,
            [this] { MainEdit_NoteList(QStringLiteral("編輯清單")); });
}

void EntryFormController::MainEdit_NoteList(const QString& title)
{
    // The editing entry arrives through the same method as the notes and is told apart by its
    // title alone, so this text must match the one in buildNoteListMenu.
    if (title == u"編輯清單") {
        emit noteListEditRequested(firstAccount());
        return;
    }
    // A note may hold two lines. "lunch", "noodles", "cash" on three lines puts "lunch" in the
    // first field and "noodles" in the remark, and drops "cash". A note of one line leaves the
    // remark untouched. Splitting always gives at least one part, so first() has an element even
    // for an empty note.
    const QStringList parts = title.split(u'\n');
    if (m_services.preferences.noteListInsertion == 0)
        ui.MainEdit_Note1->setText(parts.first());
    else
        ui.MainEdit_Note1->setText(ui.MainEdit_Note1->text() + parts.first());
    if (parts.size() >= 2)
        ui.MainEdit_Note2->setPlainText(parts.at(1));
}

void EntryFormController::followChosenAccount(const AccountsRow& row)
{
    // Accounts with type index 0 or 1 go into the second pop-up, unless either pop-up already
    // shows them; others go into the first. The early checks keep a pair the user has already set
    // up from becoming the same account twice.
    const int type = typeIndex(row.type);
    if (type == 0 || type == 1) {
        if (firstAccount() != row.account && secondAccount() != row.account)
            selectTitle(ui.MainEdit_Type2, row.account);
    } else if (firstAccount() != row.account) {
        selectTitle(ui.MainEdit_Type1, row.account);
    }
}

void EntryFormController::setRecordButtonsEnabled(bool enabled)
{
    ui.MainEdit_Edit->setEnabled(enabled);
    ui.MainEdit_Delete->setEnabled(enabled);
}

// What the selection shows.

void EntryFormController::resetEntryForm()
{
    ui.MainEdit_Date->setDateTime(m_services.clock.now());
    ui.MainEdit_Calendar->setSelectedDate(ui.MainEdit_Date->date());
    clearTexts();
    // New stays off while several records are selected, because showSelection returns early for
    // them. For one record or none it is switched on again and chooseType has the last word.
    ui.MainEdit_New->setEnabled(false);
    ui.MainEdit_Edit->setEnabled(false);
    ui.MainEdit_Delete->setEnabled(false);
    // Takes the button out of multi-record mode; with the old text left on it, MainEdit_Edit would
    // open the multi-record window for a single record.
    ui.MainEdit_Edit->setText(QStringLiteral("編輯"));
    m_lockedCount = 0;
}

const QList<int>& EntryFormController::selectedRecords() const
{
    return m_view.selectedRecords();
}

void EntryFormController::deleteSelected()
{
    // A key press cannot be greyed like a button, so the button's state is asked. That keeps the
    // key from deleting a locked record, for which fillEntryForm switches the button off.
    if (ui.MainEdit_Delete->isEnabled())
        MainEdit_Delete();
}

// Counts on showSelection having called resetEntryForm first: fields a record has no value for are
// not emptied here.
void EntryFormController::fillEntryForm(const Record& record, bool focusAmount)
{
    emit shown();
    ui.MainEdit_Date->setDateTime(record.date());
    ui.MainEdit_Calendar->setSelectedDate(ui.MainEdit_Date->date());
    selectTitle(ui.MainEdit_Type1, record.account1);
    selectTitle(ui.MainEdit_Type2, record.account2);
    ui.MainEdit_Amount->setText(m_services.format.inputText(record.amount));
    ui.MainEdit_Note1->setText(record.note1);
    ui.MainEdit_Note2->setPlainText(record.note2);
    // A stored photo that cannot be decoded leaves the well empty, but the flag goes down all the
    // same, so saving passes the stored bytes on and does not lose them.
    std::optional<Photo> photo = record.photo ? decodePhoto(*record.photo) : std::nullopt;
    m_photoChanged = false;
    // Segment 1 is the photo's page and 0 the other. The tab widget is given the segment's number
    // as its index, so both must keep the same order.
    ui.MainEdit_SelectTab->setSelectedSegment(photo ? 1 : 0);
    ui.MainEdit_Photo->setPhoto(std::move(photo));
    ui.MainEdit_Tab->setCurrentIndex(ui.MainEdit_SelectTab->selectedSegment());
    // Without a number the field keeps the empty text from resetEntryForm.
    if (record.payNum)
        ui.MainEdit_PayNum->setText(*record.payNum);
    chooseType();
    // chooseType can switch Delete off but never on, so it is enabled here, after that call. Edit
    // is judged once more by the chooseType that ends showSelection.
    ui.MainEdit_Edit->setEnabled(!record.lock.isOn());
    ui.MainEdit_Delete->setEnabled(!record.lock.isOn());
    // The amount is ready for typing, unless the user is walking the record list.
    if (focusAmount)
        ui.MainEdit_Amount->setFocus();
}

void EntryFormController::showSelection(const SelectionSummary& several, bool focusAmount)
{
    resetEntryForm();
    const QList<int> records = selectedRecords();
    // Several records do not fill the fields. m_select gets the indices the multi-record window
    // will work on, and the return skips chooseType, which would otherwise switch New on again.
    if (records.size() >= 2) {
        m_select = several.indices;
        m_lockedCount = several.lockedCount;
        ui.MainEdit_Edit->setText(kMultiEdit);
        ui.MainEdit_Edit->setEnabled(true);
        return;
    }
    if (records.size() == 1)
        fillEntryForm(m_document.records().at(records.first()), focusAmount);
    ui.MainEdit_New->setEnabled(true);
    chooseType();  // New follows the accounts of the form
}

// Leaves the date, the accounts and m_photoChanged alone. A caller for whom the emptied well is a
// change to the record must raise the flag itself, as MainEdit_Clear does.
void EntryFormController::clearTexts()
{
    // Set, not edited: the fields keep no undo step of their own, so Ctrl+Z goes to the
    // ledger's history.
    ui.MainEdit_Amount->setText(QString());
    ui.MainEdit_Note1->setText(QString());
    ui.MainEdit_Note2->clear();
    ui.MainEdit_PayNum->setText(QString());
    // A photo belongs to the record it was added with.
    ui.MainEdit_Photo->setPhoto(std::nullopt);
}

// Without a valid date only the texts and the photo go, and the date field keeps its value.
void EntryFormController::clearAfterAdd(const QDateTime& addedDate)
{
    if (!m_services.preferences.autoClear)
        return;
    clearTexts();
    // The next record is typed for the same day, also when the form was reset on the way
    // (the record it showed is no longer selected).
    if (addedDate.isValid()) {
        ui.MainEdit_Date->setDateTime(addedDate);
        MainEdit_Date();
    }
}

// The record buttons.

bool EntryFormController::amountIsReadable()
{
    const QString text = ui.MainEdit_Amount->text().trimmed();
    const ReadAmount read = readAmount(text, m_services.format);
    // An empty amount passes; only typed text that cannot be turned into a number stops the
    // caller.
    if (read.ok() || read.error == ReadAmount::Error::Empty)
        return true;
    const QString shown = displayText(text, DisplayLength::Title);
    m_services.dialogs.alert(m_window, {read.error == ReadAmount::Error::Unreadable
                                            ? QStringLiteral("金額「%1」無法辨識。").arg(shown)
                                            : QStringLiteral("金額「%1」無法計算。").arg(shown),
                                        ErrorText::describe(read.error),
                                        {QStringLiteral("好")}});
    ui.MainEdit_Amount->setFocus();
    // With the text selected, the next key typed replaces the rejected amount.
    ui.MainEdit_Amount->selectAll();
    return false;
}

void EntryFormController::showComputedAmount()
{
    const ReadAmount read = readAmount(ui.MainEdit_Amount->text(), m_services.format);
    // Only a computed result is written back: "120+30" gives way to 150, while a plain "120" stays
    // exactly as typed. Errors are left without a word here, since amountIsReadable reports them
    // when the record is saved.
    if (read.ok() && read.computed)
        ui.MainEdit_Amount->setText(m_services.format.inputText(read.value));
}

void EntryFormController::MainEdit_Installments()
{
    ui.MainEdit_New->setText(ui.MainEdit_Installments->isChecked() ? QStringLiteral("分期") : QStringLiteral("新增"));
}

void EntryFormController::MainEdit_New()
{
    if (!ui.MainEdit_New->isEnabled())
        return;  // Return in the remark field follows the button
    if (!amountIsReadable())
        return;
    if (ui.MainEdit_Installments->isChecked()) {
        // The installments sheet makes the series; the box goes off once it is added.
        if (!m_installments) {
            // Created and connected once, then reused. Connecting on every opening would add one
            // more handler each time.
            m_installments = new InstallmentsController(m_window, m_document, m_undo, m_editView, this);
            connect(m_installments, &InstallmentsController::added, this,
                    [this] { this->ui.MainEdit_Installments->setChecked(false); });
        }
        m_installments->open(readEntryForm());
        return;
    }
    // Pushing runs the command at once, and the stack owns it from then on, so the ledger is not
    // changed here directly and the pointer is not deleted.
    m_undo.push(new AddRecordCommand(m_document, m_editView, newRecordFromForm(readEntryForm())));
}

void EntryFormController::MainEdit_Edit()
{
    if (ui.MainEdit_Edit->text() == kMultiEdit) {
        if (m_lockedCount > 0) {
            const int answer = m_services.dialogs.alert(m_window,
                                                        {QStringLiteral("選擇的紀錄中包含有鎖定的紀錄，確定繼續嗎？"),
                                                         QStringLiteral("若繼續會略過鎖定的紀錄"),
                                                         {QStringLiteral("繼續"), QStringLiteral("取消")}});
            // Answer 0 is the first button, 繼續; any other answer leaves the records as they are.
            if (answer != 0)
                return;
        }
        if (!m_multiEdit) {
            m_multiEdit = new MultEditController(m_window, m_document, m_undo, m_editView, m_services.dialogs,
                                                 m_services.clock, m_services.format);
        }
        // The window is kept between uses, so it needs the present selection and accounts before
        // each opening.
        m_multiEdit->setMainDataSelect(m_select);
        m_multiEdit->setAccounts();
        m_multiEdit->setWindowTitle(QStringLiteral("編輯多筆記錄"));
        // CustomizeWindowHint drops the default title bar buttons and only the title is put back,
        // so the bar offers no close button.
        m_multiEdit->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        m_multiEdit->setWindowModality(Qt::ApplicationModal);
        // Blocks until the window is closed, so editState is read after the user has finished.
        m_multiEdit->exec();
        if (m_multiEdit->editState())
            emit recordsEdited();
        return;
    }
    const QList<int> records = selectedRecords();
    if (records.size() != 1 || !amountIsReadable())
        return;
    const int idx = records.first();
    // The record is named by its id, not by its index, because an index points at another record
    // once an earlier one is added or removed. The form's values are laid over the present record,
    // which is passed along.
    m_undo.push(new ChangeRecordCommand(m_document, m_editView, m_document.idAt(idx),
                                        changedRecordFromForm(readEntryForm(), m_document.records().at(idx))));
}

void EntryFormController::MainEdit_Delete()
{
    const QList<int> records = selectedRecords();
    // Deletes exactly one record; an empty or multiple selection ends here without a question.
    if (records.size() != 1)
        return;
    if (m_services.preferences.delAlert) {
        const int answer = m_services.dialogs.alert(
            m_window,
            {QStringLiteral("確定要刪除這筆記錄嗎？"), QString(), {QStringLiteral("刪除"), QStringLiteral("取消")}});
        if (answer != 0)
            return;
    }
    m_undo.push(new DeleteRecordCommand(m_document, m_editView, m_document.idAt(records.first())));
}

void EntryFormController::MainEdit_Clear()
{
    clearTexts();
    // With a record selected, a lowered flag would make readEntryForm bring back the stored photo
    // although the user has cleared the form.
    m_photoChanged = true;
    ui.MainEdit_Amount->setFocus();
}

// Dates.

void EntryFormController::MainEdit_Date()
{
    // No loop arises with MainEdit_Calendar: that one is tied to the calendar's clicked signal,
    // which a date set by code does not emit.
    ui.MainEdit_Calendar->setSelectedDate(ui.MainEdit_Date->date());
}

void EntryFormController::MainEdit_Calendar()
{
    // Only the day changes; a time of 14:30 in the field stays 14:30.
    ui.MainEdit_Date->setDate(ui.MainEdit_Calendar->selectedDate());
}

void EntryFormController::MainEdit_Today()
{
    ui.MainEdit_Date->setDateTime(m_services.clock.now());
    MainEdit_Date();
}

void EntryFormController::MainEdit_Nextday()
{
    // Whole days are added, so the time is kept and month ends roll over: 31 January becomes 1
    // February.
    ui.MainEdit_Date->setDateTime(ui.MainEdit_Date->dateTime().addDays(1));
    MainEdit_Date();
}

void EntryFormController::MainEdit_Prevday()
{
    ui.MainEdit_Date->setDateTime(ui.MainEdit_Date->dateTime().addDays(-1));
    MainEdit_Date();
}

void EntryFormController::MainEdit_Change()
{
    // Kept before the first pop-up is overwritten; read afterwards, it would give the second
    // account again and both would end up the same.
    const QString first = firstAccount();
    selectTitle(ui.MainEdit_Type1, secondAccount());
    selectTitle(ui.MainEdit_Type2, first);
    showRecordKind();
}

void EntryFormController::MainEdit_SelectTab()
{
    ui.MainEdit_Tab->setCurrentIndex(ui.MainEdit_SelectTab->selectedSegment());
}

// The photo.

void EntryFormController::MainEdit_NewPhoto()
{
    const QString path = m_services.dialogs.openFile(
        m_window, QStringLiteral("選擇照片"),
        QStringLiteral("圖片 (*.jpg *.JPG *.jpeg *.JPEG *.gif *.GIF *.png *.PNG *.tiff *.TIFF *.tif *.TIF)"));
    // An empty path means the user cancelled, and the photo and its flag stay as they were.
    if (path.isEmpty())
        return;
    m_photoChanged = true;
    std::optional<Photo> photo = loadPhotoFile(path);
    if (!photo) {
        ui.MainEdit_Photo->setPhoto(std::nullopt);
        return;
    }
    // The codes are read from the picture as taken, before the well makes it smaller.
    const QImage taken = photo->image;
    const QSizeF display = attachedDisplaySize(photo->displaySize, m_services.preferences.resizeImg, 500);
    photo->displaySize = display;
    // Encoding and decoding again makes the well show the picture as JPEG, the form it is stored
    // in. The display size is then set on the decoded copy too, so it does not depend on what the
    // JPEG carries.
    std::optional<Photo> shown = decodePhoto(encodeJpeg(*photo));
    if (shown)
        shown->displaySize = display;
    ui.MainEdit_Photo->setPhoto(std::move(shown));
    lookForInvoice(taken);
}

void EntryFormController::lookForInvoice(const QImage& image)
{
    // Each look takes a new number, small pictures included, so a scan still running for an
    // earlier picture can tell that it is out of date.
    const int look = ++m_photoLook;
    // Below this many pixels the codes are read at once; a camera's photo takes longer.
    constexpr qint64 kPixelsReadAtOnce = 2'000'000;
    // Widened before multiplying, so a huge picture cannot overflow int. A picture of 2000 by 1000
    // is just read at once; one of 4000 by 3000, with 12,000,000 pixels, goes to the thread pool.
    if (qint64(image.width()) * image.height() <= kPixelsReadAtOnce) {
        if (const EInvoiceText::Result read = scanInvoiceImage(image))
            offerInvoice(*read.invoice);
        return;
    }
    QPointer<EntryFormController> self(this);
    // The image is captured by value; QImage shares its pixels between copies, so they stay alive
    // for the scan whatever happens to the well.
    QThreadPool::globalInstance()->start([self, image, look] {
        EInvoiceText::Result read = scanInvoiceImage(image);
        if (!read || !self)
            return;
        QMetaObject::invokeMethod(
            self.data(),
            [self, look, invoice = *read.invoice] {
                // Runs in the controller's thread and checks again, as things may have moved on
                // since the scan: if look 3 finishes after a new picture started look 4, its
                // answer is dropped, and so is one for a photo deleted meanwhile.
                if (self && self->m_photoLook == look && self->ui.MainEdit_Photo->hasImage())
                    self->offerInvoice(invoice);
            },
            Qt::QueuedConnection);
    });
}

void EntryFormController::offerInvoice(const EInvoice& invoice)
{
    // One entry for each field that can be filled: its label for the question, the invoice's
    // value, whether the field already has content, and the function that writes it. Nothing is
    // written until the questions are answered.
    struct Fill {
        QString name;
        QString value;
        bool typed;
        std::function<void()> write;
    };
    const QString amount = m_services.format.inputText(double(invoice.totalAmount));
    const QString summary = EInvoiceText::itemSummary(invoice);
    const QString lines = EInvoiceText::itemLines(invoice);
    const QDate date = invoice.date;
    // The date always holds one; a record shown in the form counts as typed.
    const bool dateTyped = !selectedRecords().isEmpty() && ui.MainEdit_Date->date() != date;
    QList<Fill> fills{
        {QStringLiteral("日期"), date.toString(QStringLiteral("yyyy/MM/dd")), dateTyped,
         [this, date] {
             ui.MainEdit_Date->setDate(date);
             MainEdit_Date();
         }},
        {QStringLiteral("金額"), amount, !ui.MainEdit_Amount->text().trimmed().isEmpty(),
         [this, amount] { ui.MainEdit_Amount->setText(amount); }},
        {QStringLiteral("發票"), invoice.number, !ui.MainEdit_PayNum->text().trimmed().isEmpty(),
         [this, number = invoice.number] { ui.MainEdit_PayNum->setText(number); }},
        {QStringLiteral("明細"), summary, !ui.MainEdit_Note1->text().trimmed().isEmpty(),
         [this, summary] { ui.MainEdit_Note1->setText(summary); }},
        {QStringLiteral("備註"), lines, !ui.MainEdit_Note2->toPlainText().trimmed().isEmpty(),
         [this, lines] { ui.MainEdit_Note2->setPlainText(lines); }},
    };
    // A value the invoice lacks is taken out before the fields are sorted, so it neither raises a
    // question nor blanks a field.
    fills.removeIf([](const Fill& fill) { return fill.value.isEmpty(); });
    QStringList typed;
    bool anyEmpty = false;
    for (const Fill& fill : fills) {
        if (fill.typed)
            typed.append(QStringLiteral("「%1」").arg(fill.name));
        else
            anyEmpty = true;
    }
    const QString what = QStringLiteral("照片中有電子發票 %1（%2，%3 元）。")
                             .arg(invoice.number, date.toString(QStringLiteral("yyyy/MM/dd")), amount);
    // There are up to two questions: first whether to fill the empty fields, then whether to
    // replace the others. Declining the first ends the whole offer.
    if (anyEmpty) {
        const int fill = m_services.dialogs.alert(m_window,
                                                  {what,
                                                   QStringLiteral("要把發票的日期、金額、號碼和品項填進空白的欄位嗎？"),
                                                   {QStringLiteral("填入"), QStringLiteral("不要")}});
        if (fill != 0)
            return;
    }
    bool replace = false;
    if (!typed.isEmpty()) {
        // Here the second button, 換掉, gives 1 and means replace; any other answer keeps what was
        // typed. The sentence describing the invoice is put in front only if the first question
        // did not already show it.
        replace = m_services.dialogs.alert(
                      m_window, {anyEmpty ? QStringLiteral("%1已經有內容。").arg(typed.join(QString()))
                                          : what + QStringLiteral("%1已經有內容。").arg(typed.join(QString())),
                                 QStringLiteral("要換成發票上的嗎？"),
                                 {QStringLiteral("保留"), QStringLiteral("換掉")}})
               == 1;
    }
    // If only the amount was typed and the user chooses 填入 and then 保留, the date, number and item
    // texts are written and the amount stays.
    for (const Fill& fill : fills) {
        if (!fill.typed || replace)
            fill.write();
    }
}

void EntryFormController::MainEdit_DeletePhoto()
{
    ui.MainEdit_Photo->setPhoto(std::nullopt);
    // With the flag up and the well empty, readEntryForm hands over no photo, so saving the change
    // takes it off the record.
    m_photoChanged = true;
}

void EntryFormController::MainEdit_Photo()
{
    const auto& photo = ui.MainEdit_Photo->photo();
    if (!photo)
        return;
    // One window serves all photos: it is made at the first click and given the current picture at
    // each one.
    if (!m_photoWindow)
        m_photoWindow = new PhotoController(m_window);
    m_photoWindow->setImage(*photo);
    m_photoWindow->show();
    // show does nothing for a window that is already visible, so it is also raised from behind the
    // others.
    m_photoWindow->raise();
}

void EntryFormController::MainEdit_Help()
{
    m_services.dialogs.openUrl(m_services.webSite.address(QStringLiteral("display.php?file=k07_00")));
}

void EntryFormController::showEntryFormForNewRecord()
{
    MainEdit_Clear();
    emit shown();
    // MainEdit_Clear has already set the focus, but possibly while another tab was in front, so it
    // is set again after shown().
    ui.MainEdit_Amount->setFocus();
}
