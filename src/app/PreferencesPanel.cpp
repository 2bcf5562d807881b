/*
 * Runs the preferences window and its password sheet. The constructor loads the saved preferences
 * into the widgets, which then hold the user's edits until Done or any other way of closing the
 * window writes them back to the settings and announces the change. The web service login takes a
 * separate route: its user name goes to the settings, its password to the credential store.
 * Setting or deleting the lock password takes effect at once from the sheet and also gives the
 * ledger folder its key or takes it away. A newly chosen ledger folder is only stored, since the
 * running program stays with the one it started with.
 */
#include "PreferencesPanel.h"

#include "app/CredentialStore.h"
#include "ledger/ledger_folder.h"
#include "shell/Dialogs.h"
#include "ui/SegmentedControl.h"
#include "ui_PrefPasswdWindow.h"
#include "ui_PrefWindow.h"

#include <QDialog>
#include <QSettings>

namespace {
// Indexed by the position in the start tab combo box, both when showing and when storing, so the
// order here must match the entries in the form.
const QString kStartTabs[] = {TabId::Info, TabId::Edit, TabId::Note};
}  // namespace

// m_folderInUse is initialised from m_preferences, so the class must declare m_preferences first.
// It keeps the folder this run started with, while m_preferences.dropbox follows later choices.
PreferencesPanel::PreferencesPanel(QWidget* window, QSettings& settings, CredentialStore& credentials, Dialogs& dialogs,
                                   const WebSite& webSite, QObject* parent)
    : QObject(parent), m_settings(settings), m_credentials(credentials), m_dialogs(dialogs), m_webSite(webSite),
      m_preferences(Preferences::load(settings)), m_folderInUse(m_preferences.dropbox), m_lockPassword(settings)
{
    // Qt's parent chain owns both dialogs: the sheet goes with the preferences window, and that
    // one with the window passed in.
    PrefWindow = new QDialog(window);
    prefUi = std::make_unique<Ui::PrefWindow>();
    prefUi->setupUi(PrefWindow);
    PrefPasswdWindow = new QDialog(PrefWindow);
    prefPasswdUi = std::make_unique<Ui::PrefPasswdWindow>();
    prefPasswdUi->setupUi(PrefPasswdWindow);
    PrefPasswdWindow->setWindowModality(Qt::WindowModal);
    // The widgets are filled before any signal is connected, so loading the values cannot set off
    // a store.
    showPreferences();
    restoreWebServiceLogin();

    connect(prefUi->Pref_Done, &QPushButton::clicked, this, &PreferencesPanel::Pref_Done);
    // Closing with Esc or the window's close button stores the edits too; there is no way to
    // discard them. Pref_Done ends in accept, which does not emit rejected, so one closing stores
    // only once.
    connect(PrefWindow, &QDialog::rejected, this, &PreferencesPanel::storePreferences);
    connect(prefUi->Pref_OpenPasswd, &QPushButton::clicked, this, &PreferencesPanel::Pref_OpenPasswd);
    connect(prefPasswdUi->PrefPasswd_Done, &QPushButton::clicked, this, &PreferencesPanel::PrefPasswd_Done);
    connect(prefPasswdUi->PrefPasswd_Close, &QPushButton::clicked, this, &PreferencesPanel::PrefPasswd_Close);
    // Esc and the window's close button leave the sheet as 取消 does, its fields emptied.
    connect(PrefPasswdWindow, &QDialog::rejected, this, [this] {
        prefPasswdUi->PrefPasswd_Password1->clear();
        prefPasswdUi->PrefPasswd_Password2->clear();
    });
    connect(prefUi->PrefDropbox_Open, &QPushButton::clicked, this, &PreferencesPanel::PrefDropbox_Open);
    connect(prefUi->PrefDropbox_Recovery, &QPushButton::clicked, this, &PreferencesPanel::PrefDropbox_Recovery);
    connect(prefUi->PrefDropbox_Help, &QPushButton::clicked, this,
            [this] { m_dialogs.openUrl(m_webSite.address(QStringLiteral("display.php?file=k07_01_13"))); });
}

// Defined here because deleting the Ui objects needs their complete types, which the generated
// headers above supply.
PreferencesPanel::~PreferencesPanel() = default;

// The flag decides whether the sheet sets or deletes a password, and the button's text follows it.
// Pref_OpenPasswd reuses that text as the sheet's title, so the two always agree.
void PreferencesPanel::setLockPasswordSet(bool set)
{
    m_lockPasswordSet = set;
    prefUi->Pref_OpenPasswd->setText(set ? QStringLiteral("刪除密碼") : QStringLiteral("設定密碼"));
}

void PreferencesPanel::Pref_OpenPasswd()
{
    prefPasswdUi->PrefPasswd_Password1->clear();
    prefPasswdUi->PrefPasswd_Password2->clear();
    PrefPasswdWindow->setWindowTitle(prefUi->Pref_OpenPasswd->text());
    prefPasswdUi->PrefPasswd_Hint->setText(
        m_lockPasswordSet ? QStringLiteral("請輸入目前的密碼兩次，以刪除它。刪除之後，啟動 Kelvaro 時不再詢問密碼。")
                          : QStringLiteral("設定之後，每次啟動 Kelvaro 都要先輸入這個密碼，視窗才會開啟。\n"
                                           "密碼本身只擋住 Kelvaro 的視窗：帳本檔案要另外用「動作 › 加密帳本…」加密，"
                                           "否則能讀取這台電腦上檔案的人或程式仍然可以讀取它們。"));
    // Returns at once, unlike exec; the outcome arrives through the sheet's buttons and its
    // rejected signal.
    PrefPasswdWindow->open();
    prefPasswdUi->PrefPasswd_Password1->setFocus();
}

// Both modes need the same non-empty text in the two fields. Each early return leaves the sheet
// open so that the user can correct the input or cancel.
void PreferencesPanel::PrefPasswd_Done()
{
    const QString p1 = prefPasswdUi->PrefPasswd_Password1->text();
    const QString p2 = prefPasswdUi->PrefPasswd_Password2->text();
    if (p1.isEmpty() || p2.isEmpty()) {
        passwordAlert(QStringLiteral("請輸入密碼！"), QStringLiteral("輸入尚未完成。"));
        return;
    }
    if (p1 != p2) {
        passwordAlert(QStringLiteral("兩次密碼輸入的不一樣！"), QStringLiteral("請重新輸入。"));
        return;
    }
    if (m_lockPasswordSet) {
        if (m_lockPassword.isSet() && !m_lockPassword.matches(p1)) {
            passwordAlert(QStringLiteral("密碼錯誤！"), QStringLiteral("請重新輸入。"));
            return;
        }
        // Only this password opens an encrypted ledger: it stays while one is encrypted.
        if (const QStringList encrypted = m_folder ? m_folder->encryptedLedgers() : QStringList();
            !encrypted.isEmpty()) {
            passwordAlert(QStringLiteral("有加密的帳本，密碼現在不能刪除或變更。"),
                          QStringLiteral("帳本「%1」是用這個密碼加密的。請先開啟它，用「動作 › 解除帳本加密…」"
                                         "解除加密，再刪除密碼。")
                              .arg(encrypted.join(QStringLiteral("」、「"))));
            return;
        }
        if (!m_lockPassword.remove())
            passwordAlert(QStringLiteral("偏好設定無法寫入。"), QStringLiteral("下次啟動時可能仍會要求輸入密碼。"));
        if (m_folder)
            m_folder->setKey(nullptr);
        setLockPasswordSet(false);
    } else {
        if (!m_lockPassword.set(p1)) {
            passwordAlert(QStringLiteral("無法設定密碼。"),
                          QStringLiteral("密碼的檢查值無法產生或寫入偏好設定，沒有設定任何密碼。"));
            // Clears whatever a failed attempt may have left in the settings, so that the next
            // start does not ask for a password the user was told is not set.
            m_lockPassword.remove();
            return;
        }
        // The key is derived from the typed text, so this has to happen before the fields are
        // emptied, and only once the password has been stored.
        if (m_folder)
            m_folder->setKey(m_lockPassword.ledgerKey(p1));
        setLockPasswordSet(true);
    }
    // accept does not emit rejected, so the handler that empties the fields on cancelling does not
    // run here.
    prefPasswdUi->PrefPasswd_Password1->clear();
    prefPasswdUi->PrefPasswd_Password2->clear();
    PrefPasswdWindow->accept();
}

void PreferencesPanel::PrefPasswd_Close()
{
    PrefPasswdWindow->reject();
}

void PreferencesPanel::passwordAlert(const QString& message, const QString& informative)
{
    m_dialogs.alert(PrefPasswdWindow, {message, informative, {QStringLiteral("好")}});
}

void PreferencesPanel::PrefDropbox_Open()
{
    const QString before = prefUi->PrefDropbox_Path->text();
    const QString folder = m_dialogs.chooseFolder(PrefWindow, QStringLiteral("選擇帳本資料夾的位置"));
    if (folder.isEmpty())
        return;
    prefUi->PrefDropbox_Path->setText(folder);
    tellFolderChange(before);
}

void PreferencesPanel::PrefDropbox_Recovery()
{
    const QString before = prefUi->PrefDropbox_Path->text();
    prefUi->PrefDropbox_Path->clear();
    tellFolderChange(before);
}

// Speaks up only when the path really changed and differs from the folder in use. With the default
// in use (empty path), choosing "D:/x" brings the message; going back to the default afterwards
// makes chosen empty, equal to m_folderInUse, and nothing is said.
void PreferencesPanel::tellFolderChange(const QString& before)
{
    const QString chosen = prefUi->PrefDropbox_Path->text();
    if (chosen == before || chosen == m_folderInUse)
        return;
    const QString next = LedgerFolder::pathFor(chosen);
    m_dialogs.alert(PrefWindow,
                    {chosen.isEmpty() ? QStringLiteral("下次啟動時，帳本會改回從預設位置「%1」讀取。").arg(next)
                                      : QStringLiteral("下次啟動時，帳本會改從「%1」讀取。").arg(next),
                     QStringLiteral("目前的帳本不會被搬移，這次執行仍使用「%1」。若要在新位置繼續使用它們，"
                                    "請在結束 Kelvaro 之後，自行把其中的檔案拷貝過去。")
                         .arg(LedgerFolder::pathFor(m_folderInUse)),
                     {QStringLiteral("好")}});
}

void PreferencesPanel::showPreferences()
{
    const Preferences& p = m_preferences;
    // A stored tab that matches none of the three leaves the combo box at its current entry.
    for (int i = 0; i < 3; ++i) {
        if (p.selectTab == kStartTabs[i])
            prefUi->Pref_SelectTab->setCurrentIndex(i);
    }
    prefUi->Pref_SelectChart->setCurrentIndex(p.selectChart);
    prefUi->Pref_Rowheight->setSelectedSegment(p.rowHeight);
    prefUi->Pref_NoteListInsertion->setSelectedSegment(p.noteListInsertion);
    prefUi->Pref_CheckUpdate->setChecked(p.checkAtStartup);
    prefUi->Pref_AutoSave->setChecked(p.autoSave);
    prefUi->Pref_AutoClear->setChecked(p.autoClear);
    prefUi->Pref_DelAlert->setChecked(p.delAlert);
    prefUi->Pref_SearchScope->setChecked(p.searchScope);
    prefUi->Pref_ResizeImg->setChecked(p.resizeImg);
    prefUi->PrefDropbox_Path->setText(p.dropbox);
}

// Without a stored user name the credential store is not asked at all. A read error appears only
// as the password field's tooltip, so start-up is not interrupted by a message.
void PreferencesPanel::restoreWebServiceLogin()
{
    const QString& user = m_preferences.wobUsername;
    prefUi->PrefWob_Username->setText(user);
    std::optional<QString> password;
    if (!user.isEmpty()) {
        QString error;
        password = m_credentials.readPassword(user, &error);
        prefUi->PrefWob_Password->setToolTip(error);
    }
    prefUi->PrefWob_Password->setText(password.value_or(QString()));
    // Both halves must be present: a stored name whose password is missing or empty counts as no
    // login.
    m_hasLogin = !user.isEmpty() && password && !password->isEmpty();
}

std::pair<QString, QString> PreferencesPanel::webServiceLogin() const
{
    return {prefUi->PrefWob_Username->text(), prefUi->PrefWob_Password->text()};
}

void PreferencesPanel::Menu_OpenPref()
{
    PrefWindow->setWindowModality(Qt::ApplicationModal);
    PrefWindow->exec();
}

void PreferencesPanel::Pref_Done()
{
    storePreferences();
    PrefWindow->accept();
}

void PreferencesPanel::storePreferences()
{
    Preferences& p = m_preferences;
    const int tab = prefUi->Pref_SelectTab->currentIndex();
    // An index outside the table, such as -1 for no selection, falls back to entry 0.
    p.selectTab = kStartTabs[tab == 1 || tab == 2 ? tab : 0];
    p.selectChart = prefUi->Pref_SelectChart->currentIndex();
    p.rowHeight = prefUi->Pref_Rowheight->selectedSegment();
    p.noteListInsertion = prefUi->Pref_NoteListInsertion->selectedSegment();
    p.checkAtStartup = prefUi->Pref_CheckUpdate->isChecked();
    p.autoSave = prefUi->Pref_AutoSave->isChecked();
    p.autoClear = prefUi->Pref_AutoClear->isChecked();
    p.delAlert = prefUi->Pref_DelAlert->isChecked();
    p.resizeImg = prefUi->Pref_ResizeImg->isChecked();
    p.searchScope = prefUi->Pref_SearchScope->isChecked();
    p.dropbox = prefUi->PrefDropbox_Path->text();
    p.store(m_settings);
    storeWebServiceLogin();
    // Comes after the login is stored so that the user name is written out too, and before the
    // signal, whose receivers then find the settings complete.
    m_settings.sync();
    emit preferencesChanged();
}

void PreferencesPanel::storeWebServiceLogin()
{
    const QString user = prefUi->PrefWob_Username->text();
    const QString password = prefUi->PrefWob_Password->text();
    // Read before the new name overwrites it, because the old password can only be found under the
    // old name. Changing "a" to "b" removes the entry of "a" and then writes one for "b".
    const QString storedUser = m_settings.value(PrefKey::WobUsername).toString();
    QString error;
    // Emptying either field counts as logging out: the stored name and its password are both
    // dropped.
    if (user.isEmpty() || password.isEmpty()) {
        if (!storedUser.isEmpty() && !m_credentials.removePassword(storedUser, &error))
            m_dialogs.alert(PrefWindow, {QStringLiteral("無法刪除網路記帳的密碼。"), error, {QStringLiteral("好")}});
        m_settings.remove(PrefKey::WobUsername);
        m_preferences.wobUsername.clear();
        m_hasLogin = false;
        emit webServiceLoginChanged(false);
        return;
    }
    // A password is kept only under the current user name.
    if (!storedUser.isEmpty() && storedUser != user)
        m_credentials.removePassword(storedUser, &error);
    m_settings.setValue(PrefKey::WobUsername, user);
    m_preferences.wobUsername = user;
    if (!m_credentials.writePassword(user, password, &error))
        m_dialogs.alert(PrefWindow,
                        {QStringLiteral("無法把網路記帳的密碼存入鑰匙圈。"), error, {QStringLiteral("好")}});
    m_hasLogin = true;
    emit webServiceLoginChanged(true);
}
