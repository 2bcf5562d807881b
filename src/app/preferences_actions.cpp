// The preferences panel.
#include "app/MyController.h"

#include "app/credential_store.h"
#include "app/dialogs.h"
#include "app/main_window.h"
#include "app/preferences.h"
#include "ui_MainWindow.h"
#include "ui_PrefWindow.h"
#include "ui/MyImageView.h"

#include <QDialog>
#include <QSettings>

// exec holds the caller here until the panel is closed; Pref_Done ends it through accept, after
// storing.
void MyController::Menu_OpenPref()
{
    PrefWindow->setWindowModality(Qt::ApplicationModal);
    PrefWindow->exec();
}

void MyController::Pref_Done()
{
    storePreferences();
    PrefWindow->accept();
}

// Writes the panel's values to the store and applies at once those that the open window depends
// on.
void MyController::storePreferences()
{
    QSettings& settings = *m_services.settings;
    static const QString kTabs[] = {TabId::Info, TabId::Edit, TabId::Note};
    const int tab = prefUi->Pref_SelectTab->currentIndex();
    // Index 1 stores the edit tab and 2 the note tab; anything else, including -1 for no
    // selection, falls back to info.
    settings.setValue(PrefKey::SelectTab, kTabs[tab == 1 || tab == 2 ? tab : 0]);
    settings.setValue(PrefKey::SelectChart, prefUi->Pref_SelectChart->currentIndex());

    const int rows = prefUi->Pref_Rowheight->selectedSegment();
    settings.setValue(PrefKey::Rowheight, rows);
    const int height = ui->TableView_MainDataShow->verticalHeader()->defaultSectionSize();
    // Rebuilds the list only when the current height does not suit the choice. At a height of 30,
    // segment 1 applies the new height since 30 > 17, while segment 0 does nothing since 30 is not
    // below 30.
    if ((rows == 1 && height > 17) || (rows == 0 && height < 30)) {
        applyRowHeight(rows);
        showMainData();
    }

    settings.setValue(PrefKey::NoteListInsertion, prefUi->Pref_NoteListInsertion->selectedSegment());
    settings.setValue(PrefKey::CheckAtStartup, int(prefUi->Pref_CheckUpdate->isChecked()));
    settings.setValue(PrefKey::AutoSave, int(prefUi->Pref_AutoSave->isChecked()));
    settings.setValue(PrefKey::AutoClear, int(prefUi->Pref_AutoClear->isChecked()));
    settings.setValue(PrefKey::DelAlert, int(prefUi->Pref_DelAlert->isChecked()));
    // The flag keeps its value; the call works out the window mark anew, as it depends on the
    // auto-save box.
    setDatabaseEdited(databaseEdited);

    settings.setValue(PrefKey::ResizeImg, int(prefUi->Pref_ResizeImg->isChecked()));
    ui->MainEdit_Photo->setResizeImg(prefUi->Pref_ResizeImg->isChecked() ? 1 : 0);
    settings.setValue(PrefKey::SearchScope, int(prefUi->Pref_SearchScope->isChecked()));

    storeWebServiceLogin();

    const QString folder = prefUi->PrefDropbox_Path->text();
    if (folder.isEmpty())
        settings.remove(PrefKey::Dropbox);
    else
        settings.setValue(PrefKey::Dropbox, folder);
    settings.sync();
}

// Treats name and password as a pair: if either field is empty, the stored login is removed and
// downloading is switched off.
void MyController::storeWebServiceLogin()
{
    QSettings& settings = *m_services.settings;
    const QString user = prefUi->PrefWob_Username->text();
    const QString password = prefUi->PrefWob_Password->text();
    // Read before the new name is written, because the old password can be found only under the
    // old name.
    const QString storedUser = settings.value(PrefKey::WobUsername).toString();
    QString error;
    if (user.isEmpty() || password.isEmpty()) {
        if (!storedUser.isEmpty() && !m_services.credentials->removePassword(storedUser, &error))
            alert(QStringLiteral("無法刪除網路記帳的密碼。"), error);
        settings.remove(PrefKey::WobUsername);
        setDownloadButtonsEnabled(false);
        return;
    }
    // A password is kept only under the current user name.
    if (!storedUser.isEmpty() && storedUser != user)
        m_services.credentials->removePassword(storedUser, &error);
    settings.setValue(PrefKey::WobUsername, user);
    if (!m_services.credentials->writePassword(user, password, &error))
        alert(QStringLiteral("無法把網路記帳的密碼存入鑰匙圈。"), error);
    setDownloadButtonsEnabled(true);
}
