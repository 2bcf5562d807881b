#pragma once

#include "accounts/amount_format.h"
#include "ledger/model.h"

#include <QSizeF>

// What the entry form holds when a record is added or changed.
struct EntryForm {
    QDateTime date;
    QString account1;
    QString account2;
    QString amountText;
    QString note1;
    QString note2;
    QString payNum;
    std::optional<QByteArray> photoJpeg;
    // False when the photo shown is the record's own, untouched: a change then keeps the
    // stored bytes exactly (a picture the program cannot show, a PNG) instead of photoJpeg.
    bool photoChanged = true;
    // Rounds an amount typed as arithmetic to the decimals the ledger shows.
    AmountFormat amountFormat{};
};

// The amount typed into the form: a number as typed, or the value of an expression such
// as "100+50" rounded as `format` shows it (readAmount); anything else reads as 0.
double formAmount(const QString& text, const AmountFormat& format = AmountFormat());

// What a record of these two accounts is, as the entry form names it beside its pop-ups.
// The first account decides: an expense, an income, or, between an asset and a liability,
// money borrowed (into an asset from a liability) or paid back (from an asset into a
// liability); two assets or two liabilities make a transfer. None when the second account
// is no asset or liability, an account is missing, or both are the same.
enum class RecordKind { None, Expense, Income, Transfer, Borrowing, Repayment };
RecordKind recordKind(const QString& account1, const QString& account2);
// "支出", "收入", "轉帳", "借款", "還款"; empty for None.
QString recordKindText(RecordKind kind);

// A new record: not starred, no colour, and only the keys the form fills.
Record newRecordFromForm(const EntryForm& form);
// The record at the same place after a change: keeps the star and the colour, and the
// photo unless the form changed it; "Lock" and keys the form does not fill are dropped.
Record changedRecordFromForm(const EntryForm& form, const Record& old);

// The state-line summary of several selected records, as the chosen account sees them.
struct SelectionSummary {
    QList<int> indices;  // MainData_Select
    double lockedCount = 0;  // MainData_lock
    QString text;
};
SelectionSummary summarizeSelection(const QList<Record>& records, const QList<int>& indices,
                                    const QString& chosenAccount, const AmountFormat& format);

// The display size a picture takes when it is attached: wider than `limit` shrinks to it,
// keeping the proportions, when `shrink` is on.
QSizeF attachedDisplaySize(QSizeF displaySize, bool shrink, double limit);
