#pragma once

#include "accounts/amount_format.h"
#include "accounts/balances.h"
#include "records/entry_form.h"
#include "shell/Preferences.h"
#include "shell/WebSite.h"

#include <QObject>

struct EInvoice;
class QImage;

#include <functional>

class Clock;
class Dialogs;
class LedgerDocument;
class InstallmentsController;
class LineItemCompleter;
class MultEditController;
class PhotoController;
class QUndoStack;
class QWidget;
class RecordEditView;
class EntryFormPane;
class ViewState;

namespace Ui {
class EntryFormPane;
}

// The entry form: adding, changing and deleting records (with undo), the account
// pop-ups, dates, line items and the photo.
class EntryFormController final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EntryFormController)

public:
    struct Services {
        const Clock& clock;
        Dialogs& dialogs;
        const Preferences& preferences;
        const AmountFormat& format;
        const WebSite& webSite;
    };
    // The records the form edits are the ones selected in `view`.
    EntryFormController(EntryFormPane& pane, QWidget* window, LedgerDocument& document, const ViewState& view,
                        QUndoStack& undo, RecordEditView& editView, Services services, QObject* parent = nullptr);

    // The account pop-ups follow the chart of accounts.
    void initAccounts();
    void chooseType();
    // Shows the records selected in the record list: one fills the form, several make it
    // a multi-record edit, none empties it. The amount field takes the focus when asked.
    void showSelection(const SelectionSummary& several, bool focusAmount = true);
    // An account chosen in the accounts list goes into the pop-up it belongs to.
    void followChosenAccount(const AccountsRow& row);
    void setRecordButtonsEnabled(bool enabled);
    // Empties the texts after an add, when the preferences ask for it; the date is the added
    // record's, when given.
    void clearAfterAdd(const QDateTime& addedDate = {});
    void applyPreferences();
    QString firstAccount() const;
    QString secondAccount() const;
    const QList<int>& MainData_Select() const { return m_select; }
    // What the line-item field offers while it is typed in.
    LineItemCompleter* lineItems() const { return m_lineItems; }
    // The installments sheet, once the add button has opened it.
    InstallmentsController* installments() const { return m_installments; }

    void MainEdit_New();
    // The installments check box: the add button opens the installments sheet instead.
    void MainEdit_Installments();
    void MainEdit_Edit();
    void MainEdit_Delete();
    // The Delete key in the record list: deletes when the form's delete button could.
    void deleteSelected();
    void MainEdit_Clear();
    void MainEdit_Date();
    void MainEdit_Calendar();
    void MainEdit_Today();
    void MainEdit_Nextday();
    void MainEdit_Prevday();
    void MainEdit_Change();
    void MainEdit_SelectTab();
    void MainEdit_NewPhoto();
    void MainEdit_DeletePhoto();
    void MainEdit_Photo();
    void MainEdit_Help();
    void MainEdit_NoteList(const QString& title);
    // Ctrl+N: the form, empty and ready for a new record.
    void showEntryFormForNewRecord();

signals:
    // "定期…": a schedule made from the record the form holds.
    void recurringRequested(const Record& record);
    // The form wants to be in front (its tab chosen).
    void shown();
    // "編輯清單" of the line-item menu: the note lists of this account are to be edited.
    void noteListEditRequested(const QString& account);
    // The multi-record edit changed records.
    void recordsEdited();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    EntryForm readEntryForm() const;
    // The kind of record the two accounts make, beside the pop-ups.
    void showRecordKind();
    // False, after telling the user, when the typed amount is neither a number nor
    // arithmetic that gives one.
    bool amountIsReadable();
    // Arithmetic in the amount field gives way to its result.
    void showComputedAmount();
    void resetEntryForm();
    void clearTexts();
    void fillEntryForm(const Record& record, bool focusAmount);
    const QList<int>& selectedRecords() const;
    void buildNoteListMenu(const QString& first, const QString& second);
    // A picture put in the well is looked at for an e-invoice's QR codes: a large one off
    // the UI thread. A photo replaced meanwhile drops the older photo's answer.
    void lookForInvoice(const QImage& image);
    // Offers to fill the empty fields from the invoice; fields already typed are replaced
    // only when the user says so.
    void offerInvoice(const EInvoice& invoice);

    Ui::EntryFormPane& ui;
    QWidget* m_window;
    LedgerDocument& m_document;
    const ViewState& m_view;
    QUndoStack& m_undo;
    RecordEditView& m_editView;
    Services m_services;
    QList<int> m_select;  // several selected records, without the locked ones
    double m_lockedCount = 0;
    int m_photoLook = 0;  // counts the pictures looked at for an invoice
    bool m_photoChanged = true;  // false while the well shows the selected record's own photo
    MultEditController* m_multiEdit = nullptr;
    InstallmentsController* m_installments = nullptr;
    LineItemCompleter* m_lineItems = nullptr;
    PhotoController* m_photoWindow = nullptr;
};
