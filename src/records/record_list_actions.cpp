// The record list and the entry form.
#include "app/MyController.h"

#include "app/preferences.h"
#include "ledger/clock.h"
#include "records/RecordListModels.h"
#include "ui/SegmentedControl.h"
#include "ui_MainWindow.h"
#include "ui_PrefWindow.h"

#include <QCompleter>
#include <QStringListModel>

// Refreshes the tables first and the chosen account's details after them, since the tables must
// follow even when no account is chosen.
void MyController::showMainData()
{
    const DateFilter filter = currentFilter();
    const RecordListInput input{MainData,
                                Accounts,
                                Accounts_Show,
                                accountshowSelectedRow(),
                                filter,
                                searchString,
                                prefUi->Pref_SearchScope->isChecked(),
                                m_amountFormat,
                                databaseName,
                                m_recordSort,
                                m_searchSort};
    RecordList list = buildRecordList(input);
    // Both row lists are moved out of list here, so the code below may read only its other fields.
    MainData_Show = std::move(list.rows);
    MainData_Search = std::move(list.search);
    reloadRecordList();
    m_searchModel->reload();
    // input.chosen is dereferenced further down, so this return has to stay ahead of that use.
    if (Accounts.isEmpty() || Accounts_Show.isEmpty() || !input.chosen) {
        ui->Main_MainDataStateLine->setText(QString());
        return;
    }
    total = list.total;
    minDate = list.minDate;
    maxDate = list.maxDate;

    auto* completer = ui->Main_Search->completer();
    // Made once, on the first pass with a chosen account, and reused; later passes only swap the
    // strings. The queued connection lets the field take the picked text before Main_Search()
    // reads it, and keeps the string list from being replaced while the completer is still
    // delivering its signal.
    if (!completer) {
        completer = new QCompleter(new QStringListModel(ui->Main_Search), ui->Main_Search);
        completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
        ui->Main_Search->setCompleter(completer);
        // Choosing a recent search fills the field, then searches.
        connect(completer, qOverload<const QString&>(&QCompleter::activated), this, &MyController::Main_Search,
                Qt::QueuedConnection);
    }
    // The cast relies on the completer's model being the string list model set above.
    qobject_cast<QStringListModel*>(completer->model())->setStringList(list.recentSearches);
    completer->setMaxVisibleItems(int(list.recentSearches.size()));

    // The chart is rebuilt here only while its tab is in front.
    if (ui->Main_Tab->currentWidget()->objectName() == TabId::Info)
        showChart(input.chosen->account);
    ui->Main_MainDataStateLine->setText(list.stateLine);
    if (auto* label = mainWindow()->findChild<QLabel*>(QStringLiteral("toolbarLabel_DateScope2")))
        label->setText(list.toolbarLabel);
    ui->MainNote_Info->setPlainText(list.info);
}

// The pointer leads into MainData_Show, so it holds only until showMainData() replaces the list. A
// row of -1 or one past the end gives null, which callers have to expect.
const RecordRow* MyController::maindatashowAtIndex(int row) const
{
    if (row < 0 || row >= MainData_Show.size())
        return nullptr;
    return &MainData_Show.at(row);
}

int MyController::TableViewRowForMainDataIdx(int idx) const
{
    return rowForRecordIdx(MainData_Show, idx);
}

void MyController::scrollRecordListForSelector()
{
    if (ui->Main_DateScope2->selectedSegment() == 1)
        ui->TableView_MainDataShow->scrollToTop();
    else
        ui->TableView_MainDataShow->scrollToBottom();
}

