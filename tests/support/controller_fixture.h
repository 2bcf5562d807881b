#pragma once

#include "accounts/AccountsListController.h"
#include "accounts/DateScopeController.h"
#include "accounts/SettingsPanel.h"
#include "app/CredentialStore.h"
#include "app/MyController.h"
#include "app/PreferencesPanel.h"
#include "ledger/LedgerDocument.h"
#include "ledger/clock.h"
#include "ledger/resources.h"
#include "records/EntryFormController.h"
#include "records/RecordListController.h"
#include "support/scripted_dialogs.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QHash>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QSettings>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <memory>

// Passwords kept in memory, for tests that are not about the keyring.
class MemoryCredentialStore final : public CredentialStore {
public:
    QHash<QString, QString> passwords;

    std::optional<QString> readPassword(const QString& user, QString*) override
    {
        if (!passwords.contains(user))
            return std::nullopt;
        return passwords.value(user);
    }
    bool writePassword(const QString& user, const QString& password, QString*) override
    {
        passwords.insert(user, password);
        return true;
    }
    bool removePassword(const QString& user, QString*) override
    {
        passwords.remove(user);
        return true;
    }
};

// Presses a menu command, a toolbar item or an item of the action menu as the user does.
inline void trigger(const MyController& controller, const char* name)
{
    auto* action = controller.mainWindow()->findChild<QAction*>(QString::fromLatin1(name));
    Q_ASSERT_X(action, "trigger", name);
    action->trigger();
}

// Clicks a button of the main window or of the preferences panel as the user does; a greyed
// button does nothing.
inline void press(const MyController& controller, const char* name)
{
    auto* button = controller.mainWindow()->findChild<QAbstractButton*>(QString::fromLatin1(name));
    if (!button)
        button = controller.prefWindow()->findChild<QAbstractButton*>(QString::fromLatin1(name));
    Q_ASSERT_X(button, "press", name);
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
}

// Opens the record list's context menu on a row, as a right click does, and chooses the item
// with this tag (its data).
inline void chooseFromRecordMenu(const MyController& controller, int row, int tag)
{
    auto* list = controller.mainWindow()->findChild<QTableView*>(QStringLiteral("TableView_MainDataShow"));
    auto* menu = controller.mainWindow()->findChild<QMenu*>(QStringLiteral("recordContextMenu"));
    const int y = list->rowViewportPosition(row) + list->rowHeight(row) / 2;
    emit list->customContextMenuRequested(QPoint(list->columnViewportPosition(1) + 4, y));
    menu->hide();
    for (QAction* item : menu->actions()) {
        if (!item->isSeparator() && item->data() == tag) {
            item->trigger();
            return;
        }
    }
    QFAIL("no such item in the record list's context menu");
}

// The toolbar's date-scope pop-up and search field, as the user chooses from and types in them.
inline void chooseScope(const MyController& controller)
{
    auto* popup = controller.mainWindow()->findChild<QComboBox*>(QStringLiteral("Main_DateScope"));
    emit popup->activated(popup->currentIndex());
}
inline void searchAsTyped(const MyController& controller)
{
    auto* field = controller.mainWindow()->findChild<QLineEdit*>(QStringLiteral("Main_Search"));
    emit field->textEdited(field->text());
}

// A private data folder and preferences file, and a controller started on them the way
// the program starts.
class ControllerFixture {
public:
    QTemporaryDir dir;
    FixedClock clock{QDateTime(QDate(2026, 12, 18), QTime(10, 30), QTimeZone::utc())};
    ScriptedDialogs dialogs;
    MemoryCredentialStore memoryCredentials;
    CredentialStore* credentials = &memoryCredentials;
    std::unique_ptr<QSettings> settings;
    std::unique_ptr<MyController> controller;
    std::optional<Ledger> defaultLedgerOverride;  // instead of the built-in "Default"
    WebOptions web;  // how the maker's web server is reached

    ControllerFixture()
    {
        qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("data")).toUtf8());
        qputenv("XDG_CACHE_HOME", dir.filePath(QStringLiteral("cache")).toUtf8());
        settings = std::make_unique<QSettings>(dir.filePath(QStringLiteral("prefs.ini")), QSettings::IniFormat);
    }

    QString ledgerFolder() const { return dir.filePath(QStringLiteral("data/Kelvaro")); }

    MyController& start()
    {
        settings->sync();
        auto services = MyController::Services::withBuiltInLedgers(&clock, &dialogs, credentials, settings.get());
        if (defaultLedgerOverride)
            services.defaultLedger = defaultLedgerOverride;
        services.web = web;
        controller = std::make_unique<MyController>(std::move(services));
        controller->init();
        controller->awakeFromNib();
        controller->applicationWillFinishLaunching();
        return *controller;
    }

    // Ends the run the way quitting does, then starts a new one on the same files.
    MyController& restart()
    {
        controller.reset();
        settings = std::make_unique<QSettings>(dir.filePath(QStringLiteral("prefs.ini")), QSettings::IniFormat);
        return start();
    }

    // Opens the Sample ledger: the first start copies it, the second one opens it.
    MyController& startOnSample()
    {
        settings->setValue(QStringLiteral("LastDataBase"), QStringLiteral("Sample"));
        start();
        return restart();
    }

    template <typename T>
    T* widget(const QString& name) const
    {
        QWidget* window = controller->mainWindow();
        if (T* found = window->findChild<T*>(name))
            return found;
        return controller->prefWindow()->findChild<T*>(name);
    }
};
