#pragma once

#include "app/Preferences.h"
#include "app/WebSite.h"

#include <QObject>

#include <memory>

class CredentialStore;
class Dialogs;
class QDialog;
class QWidget;

namespace Ui {
class PrefWindow;
}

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
    QDialog* prefWindow() const { return PrefWindow; }
    void setLockPasswordSet(bool set);

    void Menu_OpenPref();
    void Pref_Done();

signals:
    void preferencesChanged();
    void webServiceLoginChanged(bool available);

private:
    void showPreferences();
    void restoreWebServiceLogin();
    void storePreferences();
    void storeWebServiceLogin();

    QSettings& m_settings;
    CredentialStore& m_credentials;
    Dialogs& m_dialogs;
    const WebSite& m_webSite;
    Preferences m_preferences;
    bool m_hasLogin = false;
    QDialog* PrefWindow;
    std::unique_ptr<Ui::PrefWindow> prefUi;
};
