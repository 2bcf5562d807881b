// Every menu command, toolbar item and panel button of the program, each connected once,
// straight to the controller that owns it.
#include "app/MyController.h"

#include "accounts/AccountsListController.h"
#include "accounts/SettingsPanel.h"
#include "app/LedgerSheetController.h"
#include "app/MainWindowFrame.h"
#include "app/PreferencesPanel.h"
#include "ledger/LedgerDocument.h"
#include "online/DownloadController.h"
#include "online/InvoiceListController.h"
#include "online/PayNumberController.h"
#include "online/WebLinksController.h"
#include "records/DeleteByDateController.h"
#include "records/EntryFormController.h"
#include "records/JournalController.h"
#include "records/RecordListController.h"
#include "records/RecurringController.h"
#include "reports/ExportController.h"
#include "reports/IES2Controller.h"
#include "reports/TrendController.h"
#include "shell/ViewState.h"
#include "ui/UndoKeyFilter.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QUndoStack>

// Wires the program's commands: actions are looked up by name in the main window and their
// triggered signals go to the controllers that carry them out. It must run once the controllers in
// m_parts exist, since connect takes their pointers at once; the statement and trend windows are
// the exception and are made on first use. The tools and help menus are added here before their
// actions are looked up. Lambdas stand in where a command needs arguments or several steps, and
// they read the document, the view and the selection when the command fires.
void MyController::connectActions()
{
    MainWindowFrame* window = MainWindow.get();
    // The compiler does not check these names against the window's actions: a misspelt one shows
    // up only at run time.
    const auto on = [window](const char16_t* name) { return window->action(QString::fromUtf16(name)); };

    // The actions made by QUndoStack follow the stack: they enable and disable themselves and add
    // the text of the next command to the prefix given here.
    QAction* undo = m_undo->createUndoAction(this, QStringLiteral("復原"));
    undo->setShortcuts(QKeySequence::Undo);
    QAction* redo = m_undo->createRedoAction(this, QStringLiteral("重做"));
    // The platform's redo keys, Ctrl+Shift+Z and Ctrl+Y, each once: a key bound twice
    // is ambiguous and does nothing.
    QList<QKeySequence> redoKeys = QKeySequence::keyBindings(QKeySequence::Redo);
    // If the platform already lists Ctrl+Shift+Z but not Ctrl+Y, the first is skipped and the
    // second appended, so the platform's own keys keep their place at the front.
    for (const QKeySequence& key :
         {QKeySequence(QStringLiteral("Ctrl+Shift+Z")), QKeySequence(QStringLiteral("Ctrl+Y"))}) {
        if (!redoKeys.contains(key))
            redoKeys.append(key);
    }
    redo->setShortcuts(redoKeys);
    window->addUndoActions(undo, redo);
    (new UndoKeyFilter(this))->watch(window);

    // The ledger and the program.
    // Ctrl+S saves on a worker thread; the window stays responsive.
    connect(on(u"actionSave"), &QAction::triggered, m_document, &LedgerDocument::saveInBackground);
    for (const char16_t* sheet : {u"actionOpenDataBase", u"actionLedgers"})
        connect(on(sheet), &QAction::triggered, m_parts.ledgerSheet, &LedgerSheetController::Main_OpenDataBase);
    connect(on(u"actionRestoreBackup"), &QAction::triggered, this, &MyController::Main_RestoreBackup);
    connect(on(u"actionEncryptLedger"), &QAction::triggered, this, &MyController::Main_EncryptLedger);
    connect(on(u"actionQuit"), &QAction::triggered, this, &MyController::requestQuit);
    // QWidget::close sends a close event, which the window may refuse; quitting takes its own way
    // through requestQuit.
    connect(on(u"actionCloseWindow"), &QAction::triggered, window, &QWidget::close);
    connect(on(u"actionSearch"), &QAction::triggered, window->searchField(),
            [window] { window->searchField()->setFocus(); });

    // The panels.
    PreferencesPanel* preferences = m_parts.preferences;
    connect(on(u"actionOpenPref"), &QAction::triggered, preferences, &PreferencesPanel::Menu_OpenPref);
    connect(on(u"actionPreferences"), &QAction::triggered, preferences, &PreferencesPanel::Menu_OpenPref);
    // The format is read through this when the command fires, so the panel gets the one in force
    // then and not the one at the time of connecting.
    connect(on(u"actionOpenSet"), &QAction::triggered, m_parts.settings,
            [this] { m_parts.settings->Main_OpenSet(m_amountFormat); });

    // Records.
    connect(on(u"actionNewRecord"), &QAction::triggered, m_parts.form, [this] {
        // The selection is dropped before the form appears, so that no existing record stays
        // selected while a new one is entered.
        m_parts.records->clearRecordSelection();
        m_parts.form->showEntryFormForNewRecord();
    });
    connect(on(u"actionDeleteByDate"), &QAction::triggered, m_parts.deleteByDate,
            &DeleteByDateController::Menu_OpenDel);
    connect(on(u"actionJournal"), &QAction::triggered, m_parts.journal, &JournalController::Menu_Journal);
    connect(on(u"actionRecurring"), &QAction::triggered, m_parts.recurring, &RecurringController::Menu_Recurring);
    connect(on(u"actionImport"), &QAction::triggered, m_parts.download, &DownloadController::MainDown_Import);
    connect(on(u"actionImportInvoicePhotos"), &QAction::triggered, m_parts.download,
            &DownloadController::MainDown_ImportInvoicePhotos);

    // The exports take the record list as it shows now.
    using Export = void (ExportController::*)(const ExportController::Context&);
    // The four exports share one signature, which lets one lambda serve them all through a member
    // pointer. A command with other parameters would not fit this table.
    const std::pair<const char16_t*, Export> exports[] = {{u"actionExport1", &ExportController::Menu_Export1},
                                                          {u"actionExport2", &ExportController::Menu_Export2},
                                                          {u"actionExport3", &ExportController::Menu_Export3},
                                                          {u"actionExport4", &ExportController::Menu_Export4}};
    for (const auto& [name, command] : exports) {
        // The member pointer is copied into the lambda because the table is local and gone when
        // the action fires. The context is built anew on each trigger, so an export follows the
        // rows, the account row and the filter of that moment.
        connect(on(name), &QAction::triggered, m_parts.exporter, [this, command] {
            (m_parts.exporter->*command)(
                {m_parts.records->MainData_Show(), m_parts.accounts->accountshowSelectedRow(), m_view->filter()});
        });
    }
    connect(on(u"actionOpenIES2"), &QAction::triggered, this, [this] {
        // Made on the first trigger and kept in m_parts, so later triggers open the same window
        // again.
        if (!m_parts.statementWindow) {
            m_parts.statementWindow = new IES2Controller(MainWindow.get(), *m_document, m_amountFormat,
                                                         *m_services.dialogs, *m_services.clock, *m_services.settings,
                                                         this);
        }
        m_parts.statementWindow->Menu_OpenIES2();
    });
    connect(on(u"actionOpenTrend"), &QAction::triggered, this, [this] {
        // Also made once and kept. Unlike the statement window it is given the view state too.
        if (!m_parts.trendWindow) {
            m_parts.trendWindow = new TrendController(MainWindow.get(), *m_document, *m_view, m_amountFormat,
                                                      *m_services.dialogs, *m_services.clock, *m_services.settings,
                                                      this);
        }
        m_parts.trendWindow->Menu_OpenTrend();
    });

    // The lottery and the invoice list, and the maker's pages.
    window->addMenu(QStringLiteral("menuTools"), QStringLiteral("工具"),
                    {{QStringLiteral("actionLottery"), QStringLiteral("統一發票對獎…")},
                     {QStringLiteral("actionInvoiceList"), QStringLiteral("發票清單…")}});
    window->addMenu(QStringLiteral("menuHelp"), QStringLiteral("說明"),
                    {{QStringLiteral("actionHelp"), QStringLiteral("Kelvaro 使用說明")},
                     {QStringLiteral("actionWeb"), QStringLiteral("Kelvaro 網站")},
                     {QStringLiteral("actionForum"), QStringLiteral("Kelvaro 社群專頁")}});
    // payNumber() hands back the same controller each time, so the records and the invoice list
    // are set again before every run. Both setters must come before runModal, which works on what
    // they were given.
    const auto lottery = [this] {
        PayNumberController& check = payNumber();
        check.setMainData(&m_document->records());
        check.setPayNum(&PayNum);
        check.runModal();
    };
    connect(on(u"actionLottery"), &QAction::triggered, this, lottery);
    connect(on(u"actionPayNumber1"), &QAction::triggered, this, lottery);
    connect(on(u"actionInvoiceList"), &QAction::triggered, m_parts.invoiceList,
            &InvoiceListController::Menu_OpenPayNumber2);
    WebLinksController* links = m_parts.webLinks;
    connect(on(u"actionHelp"), &QAction::triggered, links, &WebLinksController::Menu_Help);
    connect(on(u"actionWeb"), &QAction::triggered, links, &WebLinksController::Menu_Web);
    connect(on(u"actionForum"), &QAction::triggered, links, &WebLinksController::Menu_Forum);
    const std::pair<const char16_t*, void (WebLinksController::*)()> prefButtons[] = {
        {u"PrefWob_Reg", &WebLinksController::PrefWob_Reg},
        {u"PrefWob_SetAccounts", &WebLinksController::PrefWob_SetAccounts},
        {u"PrefWob_SetNotes", &WebLinksController::PrefWob_SetNotes},
    };
    // These buttons belong to the preferences dialog, not to the main window, so they are searched
    // for among the dialog's children. findChild gives null for a missing button, which is then
    // skipped.
    for (const auto& [name, command] : prefButtons) {
        if (auto* button = preferences->prefWindow()->findChild<QPushButton*>(QString::fromUtf16(name)))
            connect(button, &QPushButton::clicked, links, command);
    }
}
