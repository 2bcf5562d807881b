#include "PreferencesPanel.h"

#include "app/CredentialStore.h"
#include "app/Dialogs.h"
#include "ui/SegmentedControl.h"
#include "ui_PrefWindow.h"

#include <QDialog>
#include <QSettings>

namespace {
const QString kStartTabs[] = {TabId::Info, TabId::Edit, TabId::Note};
}  // namespace

PreferencesPanel::PreferencesPanel(QWidget* window, QSettings& settings, CredentialStore& credentials, Dialogs& dialogs,
                                   const WebSite& webSite, QObject* parent)
    : QObject(parent), m_settings(settings), m_credentials(credentials), m_dialogs(dialogs), m_webSite(webSite),
      m_preferences(Preferences::load(settings))
{
    PrefWindow = new QDialog(window);
    prefUi = std::make_unique<Ui::PrefWindow>();
    prefUi->setupUi(PrefWindow);
    showPreferences();
    restoreWebServiceLogin();

    connect(prefUi->Pref_Done, &QPushButton::clicked, this, &PreferencesPanel::Pref_Done);
    connect(PrefWindow, &QDialog::rejected, this, &PreferencesPanel::storePreferences);
    connect(prefUi->PrefDropbox_Open, &QPushButton::clicked, this, [this] {
        const QString folder = m_dialogs.chooseFolder(PrefWindow, QStringLiteral("選擇帳本資料夾的位置"));
        if (!folder.isEmpty())
            prefUi->PrefDropbox_Path->setText(folder);
    });
    connect(prefUi->PrefDropbox_Recovery, &QPushButton::clicked, prefUi->PrefDropbox_Path, &QLineEdit::clear);
    connect(prefUi->PrefDropbox_Help, &QPushButton::clicked, this,
            [this] { m_dialogs.openUrl(m_webSite.address(QStringLiteral("display.php?file=k07_01_13"))); });
}

PreferencesPanel::~PreferencesPanel() = default;

void PreferencesPanel::setLockPasswordSet(bool set)
{
    prefUi->Pref_OpenPasswd->setText(set ? QStringLiteral("刪除密碼") : QStringLiteral("設定密碼"));
    // Greyed until the lock-password panel exists.
    prefUi->Pref_OpenPasswd->setEnabled(false);
}

void PreferencesPanel::showPreferences()
{
    const Preferences& p = m_preferences;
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
    m_hasLogin = !user.isEmpty() && password && !password->isEmpty();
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
    m_settings.sync();
    emit preferencesChanged();
}

void PreferencesPanel::storeWebServiceLogin()
{
    const QString user = prefUi->PrefWob_Username->text();
    const QString password = prefUi->PrefWob_Password->text();
    const QString storedUser = m_settings.value(PrefKey::WobUsername).toString();
    QString error;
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
