/*
 * Turns the record held by the entry form into a series of records and puts them in the ledger as
 * one undo step. open keeps a copy of the form, showShares previews the amounts while the user
 * types, and Installments_New reads the fields, builds the records and pushes a single command.
 * Preview and result read the count through the same correction, so they agree on it.
 */
#include "InstallmentsController.h"

#include "ledger/LedgerDocument.h"
#include "records/RecordCommands.h"
#include "records/installments.h"
#include "ui_InstallmentsWindow.h"

#include <QUndoStack>

namespace {
const QString kUndoName = QStringLiteral("分期");
}

InstallmentsController::InstallmentsController(QWidget* window, LedgerDocument& document, QUndoStack& undo,
                                               RecordEditView& view, QObject* parent)
    : QObject(parent), m_document(document), m_undo(undo), m_view(view)
{
    InstallmentsWindow = new QDialog(window);
    installmentsUi = std::make_unique<Ui::InstallmentsWindow>();
    installmentsUi->setupUi(InstallmentsWindow);
    InstallmentsWindow->setWindowModality(Qt::WindowModal);
    // The enum value serves as the list index, so the items must stand in the order of
    // InstallmentUnit; Installments_New casts the index back the same way.
    installmentsUi->Installments_Set1->setCurrentIndex(int(InstallmentUnit::Months));
    for (QLineEdit* field : {installmentsUi->Installments_Set2, installmentsUi->Installments_Set3}) {
        field->setText(QStringLiteral("1"));
        field->setMaxLength(6);
    }
    connect(installmentsUi->Installments_SplitAmount, &QRadioButton::toggled, this,
            &InstallmentsController::showShares);
    connect(installmentsUi->Installments_Set2, &QLineEdit::textChanged, this, &InstallmentsController::showShares);
    // The texts above were set before the signals were connected, so the label is filled once by
    // hand.
    showShares();
    connect(installmentsUi->Installments_New, &QPushButton::clicked, this, &InstallmentsController::Installments_New);
    connect(installmentsUi->Installments_Cancel, &QPushButton::clicked, this,
            &InstallmentsController::Installments_Cancel);
}

// Defined here because the unique_ptr needs the complete Ui class to delete it.
InstallmentsController::~InstallmentsController() = default;

void InstallmentsController::open(const EntryForm& form)
{
    m_form = form;
    // The new form may carry another amount while the fields stay as they were, and then no signal
    // would renew the label.
    showShares();
    installmentsUi->Installments_Set2->setFocus();
    installmentsUi->Installments_Set2->selectAll();
    InstallmentsWindow->open();
}

void InstallmentsController::Installments_New()
{
    // A count or step out of 1 to 99 becomes 1, and the panel shows it.
    InstallmentsInput input;
    input.form = m_form;
    input.count = correctedInstallmentValue(installmentsUi->Installments_Set2->text());
    input.step = correctedInstallmentValue(installmentsUi->Installments_Set3->text());
    // Writing a corrected count back fires textChanged, so the preview follows: a typed 150
    // becomes 1 in the field, and showShares runs again.
    installmentsUi->Installments_Set2->setText(QString::number(input.count));
    installmentsUi->Installments_Set3->setText(QString::number(input.step));
    // The index is -1 when nothing is selected; the clamp turns that into 0 before the cast.
    input.unit = InstallmentUnit(std::clamp(installmentsUi->Installments_Set1->currentIndex(), 0, 2));
    input.rule = weekendRule(installmentsUi->Installments_Set4->isChecked(),
                             installmentsUi->Installments_Set5->isChecked(),
                             installmentsUi->Installments_Set6->isChecked());
    input.amount = installmentsUi->Installments_SplitAmount->isChecked() ? InstallmentAmount::Split
                                                                         : InstallmentAmount::Full;

    MassChangeCommand::Change change;
    change.added = buildInstallments(input);
    RecordEditView::MassFollowUp followUp;
    // The follow-up takes its day and accounts from the form, not from the built records, whose
    // dates differ.
    followUp.day = dayNumber(m_form.date);
    followUp.account1 = m_form.account1;
    followUp.account2 = m_form.account2;
    // push takes ownership of the command and runs its redo at once, so the change is applied
    // before the panel closes and added is emitted. The moved-from change must not be used
    // afterwards.
    m_undo.push(new MassChangeCommand(m_document, m_view, kUndoName, std::move(change), followUp));
    InstallmentsWindow->accept();
    emit added();
}

void InstallmentsController::showShares()
{
    // What each record will carry, for the rule chosen and the count typed. The label does
    // not wrap, so a longer text widens the panel instead of being cut off.
    InstallmentsInput input;
    input.form = m_form;
    input.count = correctedInstallmentValue(installmentsUi->Installments_Set2->text());
    input.amount = installmentsUi->Installments_SplitAmount->isChecked() ? InstallmentAmount::Split
                                                                         : InstallmentAmount::Full;
    const QList<double> amounts = installmentAmounts(input);
    const AmountFormat& format = m_form.amountFormat;
    // Comparing the first and last amounts is enough only while the records after the first are
    // alike. Amounts of 34, 33 and 33 give the second text with 34 and 33; three equal amounts
    // give the first. The list must not be empty.
    installmentsUi->Installments_Shares->setText(
        amounts.first() == amounts.last() ? QStringLiteral("每筆 %1。").arg(format.text(amounts.first()))
                                          : QStringLiteral("第一筆 %1，其餘每筆 %2。")
                                                .arg(format.text(amounts.first()), format.text(amounts.last())));
}

void InstallmentsController::Installments_Cancel()
{
    InstallmentsWindow->reject();
}
