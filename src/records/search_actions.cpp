// The search field of the toolbar.
#include "app/MyController.h"

#include "app/preferences.h"
#include "ui_MainWindow.h"

void MyController::Main_Search()
{
    searchString = normalizedSearch(ui->Main_Search->text());
    const QString tab = ui->Main_Tab->currentWidget()->objectName();
    // The statement and the bar chart follow a search themselves and stay in front.
    const bool keepTab = tab == TabId::Note || (tab == TabId::Info && m_chartStyle == 1);
    if (!searchString.isEmpty() && !keepTab) {
        for (int i = 0; i < ui->Main_Tab->count(); ++i) {
            if (ui->Main_Tab->widget(i)->objectName() == TabId::Search)
                ui->Main_Tab->setCurrentIndex(i);
        }
    }
    showMainData();
    if (ui->Main_Tab->currentWidget()->objectName() == TabId::Note)
        showIES();
    if (searchString.isEmpty()) {
        clearRecordSelection();
        scrollRecordListForSelector();
    }
    ui->TableView_MainDataSearch->clearSelection();
}
