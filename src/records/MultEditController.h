#pragma once

#include <QDialog>

#include <memory>

class AmountFormat;
class Clock;
class Dialogs;
class LedgerDocument;
class QUndoStack;
class RecordEditView;

namespace Ui {
class MultEdit;
}

// The window that writes the ticked fields into several records at once, as one step of
// the undo history. Locked records, and records whose two accounts would become one, are
// left as they are.
class MultEditController final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MultEditController)

public:
    MultEditController(QWidget* parent, LedgerDocument& document, QUndoStack& undo, RecordEditView& view,
                       Dialogs& dialogs, const Clock& clock, const AmountFormat& format);
    ~MultEditController() override;

    // Before every opening, in this order: the records to change (positions in the
    // ledger, in the list's order), then the chart of accounts, which resets the form.
    void setMainDataSelect(const QList<int>& indices) { MainData_Select = indices; }
    void setAccounts() { initAccounts(); }
    // Whether the last opening changed records.
    bool editState() const { return isEdit; }

    void initAccounts();
    void chooseType();
    void Click_Type1() { chooseType(); }
    void Click_Type2() { chooseType(); }
    void Start();
    void Close();

private:
    // False, after telling the user, when the ticked amount is empty or no number.
    bool readAmount(double* amount);
    void alert(const QString& message, const QString& informative);

    LedgerDocument& m_document;
    QUndoStack& m_undo;
    RecordEditView& m_view;
    Dialogs& m_dialogs;
    const Clock& m_clock;
    const AmountFormat& m_format;  // rounds an amount typed as arithmetic
    std::unique_ptr<Ui::MultEdit> ui;
    QList<int> MainData_Select;
    bool isEdit = false;
};
