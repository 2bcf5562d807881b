/*
 * Collects the ticked fields of a form into one set of new values and writes them into the
 * selected records as a single undo step. Resetting the form clears its fields and ticks, then
 * lets the two account pop-ups decide the labels and whether the start button works. Starting
 * reads the amount, has planMultEdit sort out which records would change, and pushes a
 * MassChangeCommand that does the writing. isEdit carries the outcome back to the caller once the
 * window has closed.
 */
#include "MultEditController.h"

#include "accounts/amount_format.h"
#include "accounts/balances.h"
#include "ledger/LedgerDocument.h"
#include "ledger/clock.h"
#include "records/RecordCommands.h"
#include "records/amount_expression.h"
#include "records/mult_edit.h"
#include "shell/Dialogs.h"
#include "shell/ErrorText.h"
#include "ui/display_text.h"
#include "ui/popups.h"
#include "ui_MultEdit.h"

#include <QUndoStack>

namespace {

const QString kUndoName = QStringLiteral("多筆編輯");

}  // namespace

MultEditController::MultEditController(QWidget* parent, LedgerDocument& document, QUndoStack& undo,
                                       RecordEditView& view, Dialogs& dialogs, const Clock& clock,
                                       const AmountFormat& format)
    : QDialog(parent), m_document(document), m_undo(undo), m_view(view), m_dialogs(dialogs), m_clock(clock),
      m_format(format), ui(std::make_unique<Ui::MultEdit>())
{
    ui->setupUi(this);
    // QComboBox sends activated for a choice by the user, not for an index set in code, so
    // initAccounts has to call chooseType itself after filling the pop-ups.
    connect(ui->Edit_Type1, &QComboBox::activated, this, &MultEditController::Click_Type1);
    connect(ui->Edit_Type2, &QComboBox::activated, this, &MultEditController::Click_Type2);
    connect(ui->Edit_Start, &QPushButton::clicked, this, &MultEditController::Start);
    connect(ui->Edit_Cancel, &QPushButton::clicked, this, &MultEditController::Close);
}

// Defined here, where ui_MultEdit.h makes Ui::MultEdit complete: the header only declares it, and
// unique_ptr needs the whole type to delete it.
MultEditController::~MultEditController() = default;

void MultEditController::alert(const QString& message, const QString& informative)
{
    m_dialogs.alert(this, {message, informative, {QStringLiteral("好")}});
}

void MultEditController::initAccounts()
{
    isEdit = false;
    QComboBox* first = ui->Edit_Type1;
    QComboBox* second = ui->Edit_Type2;
    const QList<Account>& accounts = m_document.accounts();
    fillRecordAccountPopups(first, second, accounts);
    // Without accounts the reset ends here: the start button goes off, and the date, ticks and
    // texts keep what they had.
    if (accounts.isEmpty()) {
        ui->Edit_Start->setEnabled(false);
        return;
    }
    {
        const QSignalBlocker blockDate(ui->Edit_Date);
        ui->Edit_Date->setDateTime(m_clock.now().toLocalTime());
    }
    for (QCheckBox* box :
         {ui->Chk_Date, ui->Chk_Type1, ui->Chk_Type2, ui->Chk_Amount, ui->Chk_Note1, ui->Chk_Note2, ui->Chk_PayNum})
        box->setChecked(false);
    ui->Edit_Amount->clear();
    ui->Edit_Note1->clear();
    ui->Edit_Note2->clear();
    ui->Edit_PayNum->clear();
    chooseType();
}

void MultEditController::chooseType()
{
    if (m_document.accounts().isEmpty())
        return;
    const QString first = currentTitle(ui->Edit_Type1);
    const QString second = currentTitle(ui->Edit_Type2);
    // Starting needs a choice in both pop-ups and two different titles, whichever boxes are
    // ticked.
    ui->Edit_Start->setEnabled(ui->Edit_Type1->currentIndex() >= 0 && ui->Edit_Type2->currentIndex() >= 0
                               && first != second);
    // The kind of the first account words both labels. Kinds 0 and 1 share one wording; a kind
    // outside 0 to 3 keeps the labels set before.
    switch (typeIndex(first)) {
    case 0:
    case 1:
        ui->Chk_Type1->setText(QStringLiteral("轉換到"));
        ui->Chk_Type2->setText(QStringLiteral("從科目"));
        break;
    case 2:
        ui->Chk_Type1->setText(QStringLiteral("進帳從"));
        ui->Chk_Type2->setText(QStringLiteral("到科目"));
        break;
    case 3:
        ui->Chk_Type1->setText(QStringLiteral("支付給"));
        ui->Chk_Type2->setText(QStringLiteral("從科目"));
        break;
    default:
        break;
    }
}

bool MultEditController::readAmount(double* amount)
{
    // Read as the entry form reads its amount; an empty field is refused here, since it
    // would set every selected record to 0.
    const QString text = ui->Edit_Amount->text().trimmed();
    // The leading :: reaches the free function; without it the name would resolve to this member.
    const ReadAmount read = ::readAmount(text, m_format);
    if (read.ok()) {
        *amount = read.value;
        return true;
    }
    const QString shown = displayText(text, DisplayLength::Title);
    switch (read.error) {
    case ReadAmount::Error::Empty:
        alert(QStringLiteral("沒有輸入金額。"),
              QStringLiteral("「金額」已打勾，欄位卻是空的。請輸入新的金額（要改成 0 就輸入 0），或取消勾選。"));
        break;
    case ReadAmount::Error::Unreadable:
        alert(QStringLiteral("金額「%1」無法辨識。").arg(shown), ErrorText::describe(read.error));
        break;
    default:
        alert(QStringLiteral("金額「%1」無法計算。").arg(shown), ErrorText::describe(read.error));
        break;
    }
    ui->Edit_Amount->setFocus();
    ui->Edit_Amount->selectAll();
    return false;
}

void MultEditController::Start()
{
    MultEditFields fields;
    // The amount is read first because it is the one field that can be refused: returning here
    // leaves the window open and the records untouched.
    if (ui->Chk_Amount->isChecked()) {
        double amount = 0;
        if (!readAmount(&amount))
            return;
        fields.amount = amount;
    }
    if (ui->Chk_Date->isChecked()) {
        const QDateTime date = ui->Edit_Date->dateTime();
        // Rebuilding the time from hour, minute and second drops the milliseconds: 14:05:09.250
        // becomes 14:05:09.
        fields.date = QDateTime(date.date(), QTime(date.time().hour(), date.time().minute(), date.time().second()));
    }
    if (ui->Chk_Type1->isChecked())
        fields.account1 = currentTitle(ui->Edit_Type1);
    if (ui->Chk_Type2->isChecked())
        fields.account2 = currentTitle(ui->Edit_Type2);
    // Unlike the amount, a ticked text field is taken even when it is empty.
    if (ui->Chk_Note1->isChecked())
        fields.note1 = ui->Edit_Note1->text();
    if (ui->Chk_Note2->isChecked())
        fields.note2 = ui->Edit_Note2->toPlainText();
    if (ui->Chk_PayNum->isChecked())
        fields.payNum = ui->Edit_PayNum->text();

    const MultEditPlan plan = planMultEdit(m_document.records(), MainData_Select, fields);
    const auto count = [](qsizetype n) { return AmountFormat::integerText(n); };
    if (plan.changed.isEmpty() && plan.sameAccounts > 0) {
        // Nothing would change: the window stays open for another choice.
        alert(QStringLiteral("本次編輯會導致部分記錄的科目重複！"),
              QStringLiteral("選擇的記錄中有 %1 筆的兩個科目會相同，沒有記錄可以修改。請確認後排除記錄再做編輯。")
                  .arg(count(plan.sameAccounts)));
        return;
    }
    if (!plan.changed.isEmpty()) {
        MassChangeCommand::Change change;
        change.changed.reserve(plan.changed.size());
        // The plan speaks of positions, which later edits can shift. The command gets identities
        // instead, so undo and redo still find their records.
        for (const auto& [index, record] : plan.changed)
            change.changed.append({m_document.idAt(index), record});
        // The stack takes ownership of the command and runs its redo at once, so the records are
        // already changed when push returns.
        m_undo.push(new MassChangeCommand(m_document, m_view, kUndoName, std::move(change)));
        isEdit = true;
    }
    // Some records changed and others were skipped, for example 3 and 2: the message gives both
    // numbers, and the window closes afterwards.
    if (plan.sameAccounts > 0) {
        alert(QStringLiteral("已略過 %1 筆記錄。").arg(count(plan.sameAccounts)),
              QStringLiteral("這些記錄的兩個科目會相同，所以沒有修改；其餘 %1 筆已修改。")
                  .arg(count(plan.changed.size())));
    }
    // A plan with neither changes nor skipped records also ends here, closing the window without
    // an undo step.
    accept();
}

void MultEditController::Close()
{
    isEdit = false;
    reject();
}
