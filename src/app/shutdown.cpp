// Closing the window, quitting, and what is remembered for the next run.
#include "app/MyController.h"

#include "accounts/DateScopeController.h"
#include "app/ContentSplitter.h"
#include "app/LockController.h"
#include "app/MainWindowFrame.h"
#include "ledger/LedgerDocument.h"
#include "ledger/RecoveryKeeper.h"
#include "online/InvoiceListController.h"
#include "shell/Dialogs.h"
#include "shell/Preferences.h"
#include "shell/ViewState.h"
#include "ui/KVSplitView.h"

#include <QFile>
#include <QSettings>

bool MyController::askToSaveBeforeClosing()
{
    m_document->waitForSave();  // a save still running decides what is left to ask
    if (preferences().autoSave && m_document->isEdited())
        return saveData();
    if (!MainWindow->isWindowModified())
        return true;
    const int answer = m_services.dialogs->alert(
        MainWindow.get(), {QStringLiteral("要在關閉前儲存帳本所作的更動嗎？"),
                           QStringLiteral("若不儲存，您所作的更動將會遺失。"),
                           {QStringLiteral("儲存"), QStringLiteral("取消"), QStringLiteral("不儲存")}});
    switch (answer) {
    case 0:
        return saveData();  // a failed save keeps the program open with the changes
    case 2:
        return true;
    default:
        return false;
    }
}

bool MyController::windowShouldClose()
{
    return m_terminating || askToSaveBeforeClosing();
}

bool MyController::applicationShouldTerminate()
{
    return askToSaveBeforeClosing();
}

void MyController::requestQuit()
{
    if (!applicationShouldTerminate())
        return;
    applicationWillTerminate();
    m_terminating = true;
    MainWindow->close();
    emit terminated();
}

void MyController::applicationWillTerminate()
{
    // A run that ended at the password panel opened nothing and has nothing to remember.
    if (m_parts.lock->isLocked())
        return;
    QSettings& settings = *m_services.settings;
    // The width the user gave the accounts pane, not what a narrow window left it.
    settings.setValue(PrefKey::MainView1Frame, float(MainWindow->splitView()->chosenLeftWidth()));
    settings.setValue(PrefKey::MainWindowGeometry, MainWindow->saveGeometry());
    if (const std::optional<int> tabs = MainWindow->contentSplitter()->chosenTabHeight())
        settings.setValue(PrefKey::TabsHeight, *tabs);
    settings.setValue(PrefKey::LastDataBase, m_ledgerName);
    settings.setValue(PrefKey::DateScope, m_view->scopePosition());
    settings.sync();
    m_document->waitForSave();
    // What is left unsaved now, the user chose not to save.
    if (m_recovery) {
        m_recovery->discard();
        m_recovery->waitForWrite();
    }
    m_parts.invoiceList->saveIfChanged();
    const QString buffer = m_folder->downloadBuffer();
    if (QFile::exists(buffer))
        QFile::remove(buffer);
}

void MyController::bringToFront()
{
    if (m_parts.lock->isLocked()) {
        m_parts.lock->raisePanel();  // the window behind it stays hidden
        return;
    }
    MainWindow->showNormal();
    MainWindow->raise();
    MainWindow->activateWindow();
}

bool MyController::applicationShouldHandleReopen(bool hasVisibleWindows)
{
    if (m_parts.lock->isLocked()) {
        // Only the password panel, never the window behind it.
        m_parts.lock->raisePanel();
        return false;
    }
    if (!hasVisibleWindows) {
        MainWindow->show();
        MainWindow->raise();
        MainWindow->activateWindow();
    }
    return false;
}
