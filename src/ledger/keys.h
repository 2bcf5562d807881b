#pragma once

#include <QString>

// Keys of the ledger files, exactly as they are stored.
namespace Key {
inline const QString Accounts = QStringLiteral("Accounts");
inline const QString MainData = QStringLiteral("MainData");
inline const QString DateScope = QStringLiteral("DateScope");
// One key, two kinds of value: text in the ledger, a note entry and a ledger list entry, but a
// list of note entries in an account.
inline const QString Note = QStringLiteral("Note");
// The space belongs to the key. When missing, the first format reads as 0, the other two as 1.
inline const QString AmountFormat1 = QStringLiteral("Amount Format1");
inline const QString AmountFormat2 = QStringLiteral("Amount Format2");
inline const QString AmountFormat3 = QStringLiteral("Amount Format3");

inline const QString Date = QStringLiteral("Date");
inline const QString Account1 = QStringLiteral("Account1");
inline const QString Account2 = QStringLiteral("Account2");
inline const QString Amount = QStringLiteral("Amount");
inline const QString Note1 = QStringLiteral("Note1");
inline const QString Note2 = QStringLiteral("Note2");
inline const QString PayNum = QStringLiteral("PayNum");
inline const QString Color = QStringLiteral("Color");
inline const QString Photo = QStringLiteral("Photo");
inline const QString Lock = QStringLiteral("Lock");
inline const QString Done = QStringLiteral("Done");
// The bank's id of the transaction a record was imported from (OFX's FITID, after the
// bank's account id and a "/"), so that importing the same statement again finds it.
// It is kept in the record's own dictionary rather than in a list beside the records:
// every reader of this format keeps or ignores a record key it does not know, the id
// travels with its record through edits, moves and deletes, and a deleted record takes
// its id along, so that the transaction can be imported again.
inline const QString FitId = QStringLiteral("FITID");

inline const QString Type = QStringLiteral("Type");
inline const QString Name = QStringLiteral("Name");
inline const QString TypeNote = QStringLiteral("TypeNote");
inline const QString State = QStringLiteral("State");
inline const QString Hide = QStringLiteral("Hide");

inline const QString Date1 = QStringLiteral("Date1");
inline const QString Date2 = QStringLiteral("Date2");
inline const QString Day = QStringLiteral("Day");
inline const QString Budget = QStringLiteral("Budget");
inline const QString Account = QStringLiteral("Account");

inline const QString Count = QStringLiteral("Count");

inline const QString Schedules = QStringLiteral("Schedules");
inline const QString Id = QStringLiteral("ID");
inline const QString Start = QStringLiteral("Start");
inline const QString Unit = QStringLiteral("Unit");
inline const QString Every = QStringLiteral("Every");
inline const QString LastDay = QStringLiteral("LastDay");
inline const QString Weekend = QStringLiteral("Weekend");
inline const QString End = QStringLiteral("End");
inline const QString EndCount = QStringLiteral("EndCount");
inline const QString EndDate = QStringLiteral("EndDate");
inline const QString AutoAdd = QStringLiteral("AutoAdd");
inline const QString Paused = QStringLiteral("Paused");
inline const QString Handled = QStringLiteral("Handled");
inline const QString HandledAfter = QStringLiteral("HandledAfter");
}  // namespace Key

// File names inside the ledger folder.
namespace LedgerFileName {
inline const QString FolderName = QStringLiteral("Kelvaro");
inline const QString LedgerList = QStringLiteral("DataBase.plist");
inline const QString InvoiceList = QStringLiteral("PayNum.plist");
inline const QString DownloadBuffer = QStringLiteral("down.tmp");
inline const QString Extension = QStringLiteral(".plist");
}  // namespace LedgerFileName
