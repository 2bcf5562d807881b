#pragma once

#include "records/entry_form.h"

#include <QObject>

#include <memory>

class LedgerDocument;
class QDialog;
class QUndoStack;
class QWidget;
class RecordEditView;

namespace Ui {
class InstallmentsWindow;
}

// The installments panel: the record of the entry form entered once as a series of
// records at regular dates, as one step of the undo history.
class InstallmentsController final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(InstallmentsController)

public:
    InstallmentsController(QWidget* window, LedgerDocument& document, QUndoStack& undo, RecordEditView& view,
                           QObject* parent = nullptr);
    ~InstallmentsController() override;

    QDialog* installmentsWindow() const { return InstallmentsWindow; }

    // Opens the panel for the record the form holds now.
    void open(const EntryForm& form);
    void Installments_New();
    void Installments_Cancel();

signals:
    // The records went into the ledger.
    void added();

private:
    void showShares();

    LedgerDocument& m_document;
    QUndoStack& m_undo;
    RecordEditView& m_view;
    EntryForm m_form;
    QDialog* InstallmentsWindow;
    std::unique_ptr<Ui::InstallmentsWindow> installmentsUi;
};
