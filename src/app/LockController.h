#pragma once

#include "ledger/lock_password.h"

#include <QObject>

#include <memory>

class QDialog;
class QSettings;
class QWidget;

namespace Ui {
class PasswdWindow;
}

// The password panel at start. While a lock password is set and has not been given, no
// ledger is loaded; closing the panel ends the run.
class LockController final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LockController)

public:
    LockController(QWidget* window, QSettings& settings, QObject* parent = nullptr);
    ~LockController() override;

    // Whether a lock password is set and has not been given yet in this run.
    bool isLocked() const { return m_locked; }
    // Runs the password panel until the right password is given (true) or the panel is
    // closed (false: the run ends without opening anything).
    bool runPasswordPanel();
    // Brings the panel to the front while it is up.
    void raisePanel();
    QDialog* passwdWindow() const { return PasswdWindow; }
    // The key of encrypted ledgers, made from the password given at the panel; none
    // before, or when it could not be made.
    const std::shared_ptr<const LedgerKey>& ledgerKey() const { return m_ledgerKey; }

    void Passwd_Password();

private:
    LockPasswordStore m_store;
    bool m_locked;
    std::shared_ptr<const LedgerKey> m_ledgerKey;
    QDialog* PasswdWindow;
    std::unique_ptr<Ui::PasswdWindow> passwdUi;
};
