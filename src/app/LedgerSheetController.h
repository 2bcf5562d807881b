#pragma once

#include "ledger/model.h"

#include <QObject>
#include <QPointer>
#include <QTableView>

#include <functional>
#include <memory>

class Dialogs;
class LedgerDocument;
class LedgerFolder;
class QDialog;
class QSettings;
class QWidget;
class SettingsListModel;
struct Preferences;

namespace Ui {
class DataBaseWindow;
}

// The ledger sheet and the way from one ledger to another: the sheet opens, creates,
// copies, deletes, renames and reorders the ledgers of the list; the action menu's items
// open another ledger directly. The open ledger is saved or given up first.
class LedgerSheetController final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LedgerSheetController)

public:
    struct Services {
        QWidget* window;
        LedgerDocument& document;
        QList<LedgerListEntry>& DataBase;
        const LedgerFolder& folder;
        Dialogs& dialogs;
        QSettings& settings;
        const Preferences& preferences;
    };
    // What the sheet has the program around it do.
    struct Host {
        std::function<bool()> saveData;  // false when the open ledger is not on disk afterwards
        std::function<void(const QString&)> openLedger;  // drops the open ledger, shows this one
        std::function<void(const QString&)> openLedgerRenamed;  // the open ledger's new name
        std::function<void()> rebuildLedgerMenu;
    };
    LedgerSheetController(Services services, Host host, QObject* parent = nullptr);
    ~LedgerSheetController() override;

    QDialog* dataBaseWindow() const { return DataBaseWindow; }
    bool isOpen() const;
    // Whether the open ledger was deleted from the list; the sheet then stays until
    // another ledger is opened.
    bool openLedgerDeleted() const { return m_openLedgerDeleted; }

    void Main_OpenDataBase();
    void Main_OpenAs(const QString& name);
    void DataBase_Open();
    void DataBase_Close();
    void DataBase_New();
    void DataBase_Delete();
    void DataBase_Copy();
    // An edit of a row's "Name"; false leaves the old name.
    bool renameLedger(int row, const QString& name);
    // A row dragged above the row `to`.
    void moveLedger(int from, int to);

private:
    enum class SaveQuestion { WithCancel, SaveOrNot };
    // Saves or gives up the open ledger's changes as the user answers; false stops the
    // switch (cancelled, or the save failed and the ledger stays open with its changes).
    bool settleChanges(SaveQuestion question);
    // Says so and returns true when the ledger's file went missing.
    bool refuseMissingFile(const QString& name);
    void endEditing();
    int selectedRow() const;
    void selectRow(int row);
    void reloadList();
    void writeLedgerList();
    void setCloseEnabled(bool enabled);
    void alert(const QString& message, const QString& informative);

    Services m_services;
    Host m_host;
    bool m_openLedgerDeleted = false;
    QDialog* DataBaseWindow;
    std::unique_ptr<Ui::DataBaseWindow> dataBaseUi;
    QPointer<QTableView> TableView_DataBase;  // goes with the main window, possibly first
    SettingsListModel* m_model;
};
