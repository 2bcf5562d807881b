#pragma once

#include <QList>
#include <QString>

// Keys of the preferences store.
namespace PrefKey {
inline const QString MainView1Frame = QStringLiteral("NSView Frame mainView1");
// Where the main window was, and the height the user gave the tabs below the record list.
inline const QString MainWindowGeometry = QStringLiteral("Main Window Geometry");
inline const QString TabsHeight = QStringLiteral("Main Tabs Height");
inline const QString LastDataBase = QStringLiteral("LastDataBase");
inline const QString DateScope = QStringLiteral("DateScope");
inline const QString SelectTab = QStringLiteral("Pref SelectTab");
inline const QString SelectChart = QStringLiteral("Pref SelectChart");
inline const QString Rowheight = QStringLiteral("Pref Rowheight");
inline const QString NoteListInsertion = QStringLiteral("Pref NoteListInsertion");
inline const QString CheckAtStartup = QStringLiteral("SUCheckAtStartup");
inline const QString AutoSave = QStringLiteral("Pref AutoSave");
inline const QString AutoClear = QStringLiteral("Pref AutoClear");
inline const QString DelAlert = QStringLiteral("Pref DelAlert");
inline const QString ResizeImg = QStringLiteral("Pref ResizeImg");
inline const QString SearchScope = QStringLiteral("Pref SearchScope");
inline const QString WobUsername = QStringLiteral("Pref wob Username");
inline const QString Dropbox = QStringLiteral("Pref Dropbox");
inline const QString LockPassword = QStringLiteral("pg-KVRO");
// The folder of the file last opened or saved through a file panel.
inline const QString LastFolder = QStringLiteral("Last Folder");
// The maker's web site and community page.
inline const QString WebSite = QStringLiteral("Web Site");
inline const QString CommunityPage = QStringLiteral("Community Page");
// The layouts of bank files the import assistant was told, by their header lines.
inline const QString CsvLayouts = QStringLiteral("CSV Import Layouts");
}  // namespace PrefKey

// Identifiers of the right pane's tabs.
namespace TabId {
inline const QString Info = QStringLiteral("info");
inline const QString Edit = QStringLiteral("edit");
inline const QString Note = QStringLiteral("note");
inline const QString Search = QStringLiteral("search");
inline const QString Down = QStringLiteral("down");
}  // namespace TabId

inline const QString kDefaultLedgerName = QStringLiteral("新帳本");

class QSettings;
namespace BankCsv {
struct Layout;
}

// The user's preferences, read from the preferences store in one place and handed to
// whoever needs them. A key missing from the store keeps the default below.
struct Preferences {
    QString selectTab;  // the tab shown at start: TabId::Info, Edit or Note; empty when never chosen
    int selectChart = 0;  // 0 the pie chart, 1 the bar chart
    int rowHeight = 0;  // 0 normal rows, 1 compact rows
    int noteListInsertion = 0;  // 0 a chosen line item replaces the text, 1 it is appended
    bool checkAtStartup = false;
    bool autoSave = false;
    bool autoClear = true;
    bool delAlert = true;
    bool resizeImg = true;
    bool searchScope = false;  // search only inside the date scope
    QString wobUsername;
    QString dropbox;  // the chosen ledger folder's parent; empty for the default

    static Preferences load(const QSettings& settings);
    // Writes every preference but the web-service user name, which goes with its password.
    void store(QSettings& settings) const;

    bool operator==(const Preferences&) const = default;
};

// The import assistant's layouts, newest first. They are kept apart from the values above,
// which the preferences panel writes whole, so that neither overwrites the other.
QList<BankCsv::Layout> loadCsvLayouts(const QSettings& settings);
void storeCsvLayouts(QSettings& settings, const QList<BankCsv::Layout>& layouts);
