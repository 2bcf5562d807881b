/*
 * Holds the shared names by which the program finds stored preferences and recognises its tabs.
 * The texts under PrefKey are what the store is searched for, so changing one leaves values saved
 * under the old text unread. The tab identifiers serve twice: they are compared with the object
 * names of the tab pages, and the chosen start tab is stored as one of them.
 */
#pragma once

#include <QString>

// Keys of the preferences store.
namespace PrefKey {
inline const QString MainView1Frame = QStringLiteral("NSView Frame mainView1");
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
// The chosen ledger folder. storePreferences removes the key when the field is empty.
inline const QString Dropbox = QStringLiteral("Pref Dropbox");
inline const QString LockPassword = QStringLiteral("pg-KVRO");
// The maker's web site and community page.
inline const QString WebSite = QStringLiteral("Web Site");
inline const QString CommunityPage = QStringLiteral("Community Page");
}  // namespace PrefKey

// Identifiers of the right pane's tabs.
namespace TabId {
inline const QString Info = QStringLiteral("info");
inline const QString Edit = QStringLiteral("edit");
inline const QString Note = QStringLiteral("note");
inline const QString Search = QStringLiteral("search");
inline const QString Down = QStringLiteral("down");
}  // namespace TabId

// Opened when no last ledger is stored, or when the stored name gives no file inside the folder.
inline const QString kDefaultLedgerName = QStringLiteral("新帳本");
