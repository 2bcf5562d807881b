#pragma once

#include "ledger/lock_password.h"
#include "shell/Preferences.h"
#include "shell/WebSite.h"

#include <QObject>

#include <memory>

class CredentialStore;
class Dialogs;
class LedgerFolder;
class QDialog;
class QWidget;

namespace Ui {
class PrefPasswdWindow;
class PrefWindow;
}  // namespace Ui

// The preferences panel: shows the preferences, stores them when it closes, and keeps the
// web-service password in the credential store.
class PreferencesPanel final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PreferencesPanel)

public:
    PreferencesPanel(QWidget* window, QSettings& settings, CredentialStore& credentials, Dialogs& dialogs,
                     const WebSite& webSite, QObject* parent = nullptr);
    ~PreferencesPanel() override;

    const Preferences& preferences() const { return m_preferences; }
    // Whether a web-service user name and password are stored.
    bool hasWebServiceLogin() const { return m_hasLogin; }
    // The user name and password as the panel's fields hold them now.
    std::pair<QString, QString> webServiceLogin() const;
    QDialog* prefWindow() const { return PrefWindow; }
    QDialog* prefPasswdWindow() const { return PrefPasswdWindow; }
    // Titles the lock-password button after whether a password is set.
    void setLockPasswordSet(bool set);
    // The ledger folder, which holds the key of encrypted ledgers made from the password
    // set here, and whose encrypted ledgers keep the password from being deleted.
    void setLedgerFolder(LedgerFolder* folder) { m_folder = folder; }

    void Menu_OpenPref();
    void Pref_Done();
    // The lock password: its sheet sets one, or deletes the one set.
    void Pref_OpenPasswd();
    void PrefPasswd_Done();
    void PrefPasswd_Close();
    // The synchronised-folder choice.
    void PrefDropbox_Open();
    void PrefDropbox_Recovery();

signals:
    void preferencesChanged();
    void webServiceLoginChanged(bool available);

private:
    void showPreferences();
    void restoreWebServiceLogin();
    void storePreferences();
    void storeWebServiceLogin();
    // Says where the ledgers are read from at the next start, when the choice changed.
    void tellFolderChange(const QString& before);
    void passwordAlert(const QString& message, const QString& informative);

    QSettings& m_settings;
    CredentialStore& m_credentials;
    Dialogs& m_dialogs;
    const WebSite& m_webSite;
    Preferences m_preferences;
    bool m_hasLogin = false;
    const QString m_folderInUse;  // the folder choice this run reads its ledgers from
    LockPasswordStore m_lockPassword;
    LedgerFolder* m_folder = nullptr;
    bool m_lockPasswordSet = false;
    QDialog* PrefWindow;
    std::unique_ptr<Ui::PrefWindow> prefUi;
    QDialog* PrefPasswdWindow;
    std::unique_ptr<Ui::PrefPasswdWindow> prefPasswdUi;
};
