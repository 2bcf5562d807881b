#include "LockController.h"

#include "ui_PasswdWindow.h"

#include <QDialog>
#include <QIcon>

LockController::LockController(QWidget* window, QSettings& settings, QObject* parent)
    : QObject(parent), m_store(settings), m_locked(m_store.isSet())
{
    PasswdWindow = new QDialog(window);
    passwdUi = std::make_unique<Ui::PasswdWindow>();
    passwdUi->setupUi(PasswdWindow);
    PasswdWindow->setWindowModality(Qt::ApplicationModal);
    passwdUi->Passwd_Image->setPixmap(QIcon(QStringLiteral(":/images/lock.svg")).pixmap(48, 48));
    // Return in the field presses 確定, the panel's default button.
    connect(passwdUi->Passwd_OK, &QPushButton::clicked, this, &LockController::Passwd_Password);
    connect(passwdUi->Passwd_Quit, &QPushButton::clicked, PasswdWindow, &QDialog::reject);
}

// Defined here because the unique_ptr needs the complete Ui::PasswdWindow type to delete it.
LockController::~LockController() = default;

bool LockController::runPasswordPanel()
{
    if (!m_locked)
        return true;
    passwdUi->Passwd_Password->clear();
    passwdUi->Passwd_Note->clear();
    passwdUi->Passwd_Password->setFocus();
    // Esc, 結束 and the window's close button all reject the panel.
    const bool opened = PasswdWindow->exec() == QDialog::Accepted && !m_locked;
    // Cleared on rejection too, since the dialog object lives on after exec() returns.
    passwdUi->Passwd_Password->clear();
    return opened;
}

void LockController::raisePanel()
{
    if (!PasswdWindow->isVisible())
        return;
    PasswdWindow->raise();
    PasswdWindow->activateWindow();
}

void LockController::Passwd_Password()
{
    QLineEdit* field = passwdUi->Passwd_Password;
    if (!m_store.matches(field->text())) {
        passwdUi->Passwd_Note->setText(QStringLiteral("密碼錯誤！"));
        field->selectAll();
        field->setFocus();
        return;
    }
    // Made once for the run, while the password is at hand; it is kept nowhere else.
    m_ledgerKey = m_store.ledgerKey(field->text());
    field->clear();
    m_locked = false;
    PasswdWindow->accept();
}
