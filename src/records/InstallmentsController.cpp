/*
 * Turns one filled-in entry form into a series of records. open() keeps a copy of the form and
 * shows the panel; the confirm handler then reads count, step, unit and weekend choice from the
 * fields and has the records built from that copy. They go onto the undo stack as one command, so
 * a single undo takes back the whole series, and added() is emitted once the panel has closed.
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
    // The index is read back as an InstallmentUnit in Installments_New, so the entries of the box
    // must stand in the order of that enum.
    installmentsUi->Installments_Set1->setCurrentIndex(int(InstallmentUnit::Months));
    for (QLineEdit* field : {installmentsUi->Installments_Set2, installmentsUi->Installments_Set3}) {
        field->setText(QStringLiteral("1"));
        field->setMaxLength(6);
    }
    connect(installmentsUi->Installments_New, &QPushButton::clicked, this, &InstallmentsController::Installments_New);
    connect(installmentsUi->Installments_Cancel, &QPushButton::clicked, this,
            &InstallmentsController::Installments_Cancel);
}

// Defined here because the header only declares Ui::InstallmentsWindow, and unique_ptr needs the
// complete type to delete it.
InstallmentsController::~InstallmentsController() = default;

void InstallmentsController::open(const EntryForm& form)
{
    m_form = form;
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
    installmentsUi->Installments_Set2->setText(QString::number(input.count));
    installmentsUi->Installments_Set3->setText(QString::number(input.step));
    // A box without a choice reports -1, which the clamp turns into 0 before the cast.
    input.unit = InstallmentUnit(std::clamp(installmentsUi->Installments_Set1->currentIndex(), 0, 2));
    input.rule = weekendRule(installmentsUi->Installments_Set4->isChecked(),
                             installmentsUi->Installments_Set5->isChecked(),
                             installmentsUi->Installments_Set6->isChecked());

    MassChangeCommand::Change change;
    change.added = buildInstallments(input);
    RecordEditView::MassFollowUp followUp;
    followUp.day = dayNumber(m_form.date);
    followUp.account1 = m_form.account1;
    followUp.account2 = m_form.account2;
    // push() takes ownership of the command and runs its redo() at once, so this step comes before
    // added() is emitted.
    m_undo.push(new MassChangeCommand(m_document, m_view, kUndoName, std::move(change), followUp));
    InstallmentsWindow->accept();
    emit added();
}

void InstallmentsController::Installments_Cancel()
{
    InstallmentsWindow->reject();
}
