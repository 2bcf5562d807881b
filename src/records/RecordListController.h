#pragma once

#include "accounts/amount_format.h"
#include "accounts/balances.h"
#include "accounts/date_filter.h"
#include "records/entry_form.h"
#include "records/record_list.h"

#include <QObject>

class Dialogs;
class LedgerDocument;
class MainDataSearchModel;
class MainDataShowModel;
class QLabel;
class QLineEdit;
class QTableView;
class QUndoStack;
class QWidget;
class RecordEditView;
class RecordListPane;
class SearchTab;
class ViewState;

// The record list of the chosen account and the search results: their rows, selection,
// sorting and stars, the search field, and the record list's context menu.
class RecordListController final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RecordListController)

public:
    // The search typed in `searchField` and the records selected go into `view`.
    RecordListController(RecordListPane& list, SearchTab& results, QLineEdit* searchField, QWidget* window,
                         LedgerDocument& document, ViewState& view, const AmountFormat& format, Dialogs& dialogs,
                         QUndoStack& undo, QObject* parent = nullptr);

    // What the rows depend on besides the ledger.
    struct Context {
        const QList<AccountsRow>& accountRows;
        const AccountsRow* chosen;
        const DateFilter& filter;
        bool searchInsideFilter = false;
    };
    void showMainData(const Context& context);
    // The list follows a small change of the records row by row (see followRecordEdits),
    // or is built again when it cannot.
    void followEdits(const QList<RecordEdit>& edits, const Context& context);
    // Empties both lists.
    void clear();
    // Shows the rows again in the amount format, without recomputing them.
    void redraw();

    const QList<RecordRow>& MainData_Show() const;
    const QList<SearchRow>& MainData_Search() const;
    // What the balance-brought-forward and budget rows say.
    const EdgeRowTexts& edgeTexts() const;
    const QString& searchString() const;
    double total() const { return m_total; }
    const RecordRow* maindatashowAtIndex(int row) const;
    int TableViewRowForMainDataIdx(int idx) const;
    // Sorted rows of the record list that are selected.
    QList<int> selectedRecordRows() const;
    // The records (indices in the ledger) that are selected, in row order.
    QList<int> selectedRecords() const;
    // Several records selected: the summary of them the state line shows.
    const SelectionSummary& selectionSummary() const { return m_summary; }
    void selectRecordRow(int row);
    // Brings the row of MainData[idx] into view without selecting it.
    void scrollToRecord(int idx);
    void clearRecordSelection();
    void clearSearchSelection();
    void scrollRecordListForSelector(bool future);
    // Whether the user is in the record list (walking it with the keys, say).
    bool listHasFocus() const;
    // Returns whether the rows changed height.
    bool applyRowHeight(int segment);
    // What shows a record change done or taken back.
    void setRecordEditView(RecordEditView* view) { m_editView = view; }

    // The search field's action.
    void Main_Search();
    // The context menu: `tag` names the item; it acts on the selection or, with fewer
    // than two rows selected, on the row the menu was opened on.
    void setRowColor(int tag);
    void setClickedRecordRow(int row) { m_clickedRow = row; }

signals:
    // The selection of the record list changed (also when it became empty).
    void selectionChanged();
    // A search result was chosen: the record MainData[idx].
    void searchResultChosen(int idx);
    void searchChanged();
    // "切換科目": show the record under its other account.
    void otherAccountRequested(const QString& account, int idx);
    // "設為定期記錄…": a schedule made from the record MainData[idx].
    void recurringRequested(int idx);
    // The Delete key was pressed in the record list.
    void deletePressed();
    // The facts of the chosen account's records, for the 資訊 tab.
    void infoChanged(const QString& info);

private:
    // What the lists are built from for the context.
    RecordListInput listInput(const Context& context) const;
    void buildContextMenu();
    // The state line, the toolbar's count and the 資訊 text of the list.
    void showListFacts();
    // The balance brought forward and the budget row keep heights of their own.
    void sizeEdgeRows();
    void recordSelectionChanged();
    void searchSelectionChanged();
    void showStateLine();
    void toggleStar(int row, bool on);
    void recordsMarked(const QList<int>& indices);
    void resortRecordList(int column, Qt::SortOrder order);
    void resortSearchResults(int column, Qt::SortOrder order);
    void singleRecordAction(int tag, int row);
    void selectionRecordAction(int tag, const QList<int>& rows);
    void alertLocked(const QString& message);

    QTableView* m_list;
    QTableView* m_searchList;
    QLineEdit* m_searchField;
    QLabel* m_stateLine;
    QWidget* m_window;
    LedgerDocument& m_document;
    ViewState& m_view;
    const AmountFormat& m_format;
    Dialogs& m_dialogs;
    QUndoStack& m_undo;

    SelectionSummary m_summary;
    double m_total = 0;
    RecordList m_facts;  // the list's counts and texts, without its rows (the model has them)
    bool m_followable = false;  // the rows are a list built for m_chosenAccount
    QString m_chosenAccount;
    QList<SortKey> m_recordSort = kDateOrder;
    QList<SortKey> m_searchSort = kDateOrder;
    MainDataShowModel* m_recordsModel;
    MainDataSearchModel* m_searchModel;
    int m_clickedRow = -1;
    RecordEditView* m_editView = nullptr;
};
