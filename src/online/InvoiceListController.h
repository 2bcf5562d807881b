#pragma once

#include "ledger/model.h"

#include <QObject>

#include <memory>

class Clock;
class Dialogs;
class InvoiceListModel;
class QDialog;
class QTableView;
class QWidget;

namespace Ui {
class PayNumWindow;
}

// The invoice list panel `PayNumWindow`, a sheet on the main window: receipts that were not
// booked, kept in "PayNum.plist" for the lottery. The list is written when the sheet closes,
// however it closes, and when the program ends with changes not yet written.
class InvoiceListController final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(InvoiceListController)

public:
    InvoiceListController(QWidget* window, QList<InvoiceEntry>& payNum, QString paynumFile, const Clock& clock,
                          Dialogs& dialogs, QObject* parent = nullptr);
    ~InvoiceListController() override;

    QDialog* payNumWindow() const { return PayNumWindow; }
    bool isOpen() const;
    bool hasUnsavedChanges() const { return m_changed; }

    void Menu_OpenPayNumber2();
    void PayNum_New();
    void PayNum_Delete();
    // The e-invoices of receipt photos join the list, each number once; pictures without
    // one are listed with the reason.
    void PayNum_FromPhotos();
    void PayNum_Close();
    // Writes the list when it changed since it was last written (at the end of the run).
    void saveIfChanged();

private:
    // The cell editor open in the list hands its text over, or is dropped.
    void endEditing(bool keep);
    bool save();
    void closed();

    QList<InvoiceEntry>& PayNum;
    QString m_file;
    const Clock& m_clock;
    Dialogs& m_dialogs;
    QDialog* PayNumWindow;
    std::unique_ptr<Ui::PayNumWindow> ui;
    QTableView* TableView_PayNum;
    InvoiceListModel* m_model;
    bool m_changed = false;
};
