#pragma once

#include "accounts/amount_format.h"
#include "accounts/date_filter.h"
#include "ledger/LedgerDocument.h"
#include "records/record_list.h"

#include <QObject>
#include <QPointer>

#include <memory>
#include <optional>

class JournalModel;
class ViewState;
class QWidget;

namespace Ui {
class JournalWindow;
}

// The window "所有記錄": every record of the ledger that the main window's date filter
// shows and its search matches, sortable by every column, with the record list's summary
// of a selection. A double click (or Return) opens the record in the entry form.
class JournalController final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(JournalController)

public:
    // The journal follows the filter, the search and the chosen account of `view`.
    JournalController(QWidget* parent, LedgerDocument& document, const ViewState& view, const AmountFormat& format,
                      QObject* owner = nullptr);
    ~JournalController() override;

    // Shows the window up to date and in front.
    void Menu_Journal();
    // The filter, the search or the chosen account may have changed: the rows follow
    // when the filter or the search did.
    void refresh();

    QWidget* window() const { return m_window; }
    const QList<int>& rows() const;
    // The selected records (positions in the ledger), in row order.
    QList<int> selectedRecords() const;

signals:
    // The user opened this record (a position in the ledger).
    void recordChosen(int idx);

private:
    // What the journal follows in the main window, as the view state has it now.
    struct Context {
        DateFilter filter;
        QString searchString;  // as the record list holds it
        QString chosenAccount;  // the selection summary sees the records as this account does
    };
    Context contextNow() const;
    // What the rows were built for.
    struct Shown {
        bool hasScope = false;
        int first = 0;
        int last = 0;
        int today = 0;
        bool future = false;
        QString searchString;
        bool operator==(const Shown&) const = default;
    };
    static Shown shownFor(const Context& context);

    void documentChanged(LedgerDocument::Changes changes);
    void rebuild(const Context& context);
    // Puts new rows in the table: the records selected before stay selected.
    void reloadRows(QList<int> rows);
    void sortChanged(int column, Qt::SortOrder order);
    void selectionChanged();
    void showStateLine();
    void openRow(int row);
    bool sortsByMarks() const;

    LedgerDocument& m_document;
    const AmountFormat& m_format;
    const ViewState& m_view;
    std::unique_ptr<Ui::JournalWindow> ui;
    QPointer<QWidget> m_window;  // goes with the main window, which may go first
    JournalModel* m_model;
    QList<SortKey> m_sort = kDateOrder;
    std::optional<Shown> m_shown;  // none when the rows are out of date
    // The selection by the records' identities, which survive any change of the ledger.
    QList<RecordId> m_selected;
    bool m_reloading = false;
    QString m_chosenAccount;
};
