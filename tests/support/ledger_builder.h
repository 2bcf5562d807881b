/*
 * Builds model values for tests from short arguments and leaves the fields it doesn't set at their
 * defaults. Records take their dates from noon(), and the two scope builders fill either a pair of
 * dates or a day count.
 */
#pragma once

#include "ledger/model.h"

#include <QTimeZone>

// Small ledgers for tests, written as a user would enter them. Dates are noon in the
// test time zone (Asia/Taipei) of the given day.
inline QDateTime noon(int y, int m, int d)
{
    return QDateTime(QDate(y, m, d), QTime(12, 0), QTimeZone("Asia/Taipei"));
}

inline Account makeAccount(const QString& fullName, double initial = 0)
{
    Account account;
    // The first two characters are the type, the rest the name: "A-現金" gives "A-" and "現金".
    // Records keep the full name instead.
    account.type = fullName.left(2);
    account.name = fullName.mid(2);
    account.state = Flag::boolean(true);
    account.amount = initial;
    return account;
}

inline Record makeRecord(const QDateTime& date, const QString& account1, const QString& account2, double amount,
                         const QString& note1 = QString(), const QString& note2 = QString())
{
    Record record;
    record.setDate(date);
    record.account1 = account1;
    record.account2 = account2;
    record.amount = amount;
    record.note1 = note1;
    record.note2 = note2;
    // Set explicitly, so each built record starts as not done.
    record.done = Flag::boolean(false);
    return record;
}

inline DateScope fixedScope(const QString& name, const QDateTime& from, const QDateTime& to)
{
    DateScope scope;
    scope.name = name;
    scope.date1 = from;
    scope.date2 = to;
    return scope;
}

inline DateScope relativeScope(const QString& name, qint64 days)
{
    DateScope scope;
    scope.name = name;
    scope.day = days;
    return scope;
}
