#pragma once

#include "flag.h"
#include "schedule.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <array>
#include <cmath>
#include <limits>
#include <optional>

// The structures of a ledger file. Every struct keeps the keys it does not know in
// `extra` and writes them back unchanged; optional members are keys that may be absent.

namespace AccountType {
inline const QString Asset = QStringLiteral("A-");
inline const QString Liability = QStringLiteral("L-");
inline const QString Income = QStringLiteral("I-");
inline const QString Expense = QStringLiteral("E-");
}  // namespace AccountType

// Milliseconds since the epoch that stand for "no date".
inline constexpr qint64 kNoTime = std::numeric_limits<qint64>::min();

// yyyyMMdd of the moment in the local time zone, as an integer; 0 for no date.
int dayNumber(const QDateTime& moment);
// Tells the day numbers that the system's time zone changed: what they remember of the
// old zone's offsets is forgotten. Records keep the day they were given until they are
// given their date again.
void timeZoneChanged();
// The same for a moment given as milliseconds since the epoch.
int dayNumberAt(qint64 msecsSinceEpoch);

struct NoteEntry {
    QString note;
    QVariantMap extra;
};

struct BudgetEntry {
    QString account;  // a full account name or a type name
    double amount = 0;
    QVariantMap extra;
};

struct Account {
    QString type;  // "A-", "L-", "I-" or "E-"
    QString name;
    std::optional<QString> typeNote;
    Flag state;
    std::optional<double> amount;  // initial amount
    Flag hide;
    std::optional<QString> note1;  // memo
    std::optional<QList<NoteEntry>> notes;
    QVariantMap extra;

    QString fullName() const { return type + name; }
    // 0 when absent, or when the file holds no number there (nan, inf).
    double initialAmount() const { return amount && std::isfinite(*amount) ? *amount : 0.0; }
};

class Record {
public:
    QString account1;
    QString account2;
    double amount = 0;
    QString note1;
    QString note2;
    std::optional<QString> payNum;
    qint64 color = 0;
    std::optional<QByteArray> photo;
    Flag lock;
    Flag done;
    QVariantMap extra;

    const QDateTime& date() const { return m_date; }
    int day() const { return m_day; }  // cached day number of date()
    qint64 time() const { return m_time; }  // cached milliseconds since the epoch; kNoTime without a date
    void setDate(const QDateTime& date)
    {
        m_date = date;
        m_time = date.isValid() ? date.toMSecsSinceEpoch() : kNoTime;
        m_day = date.isValid() ? dayNumberAt(m_time) : 0;
    }
    // The moment in UTC, as a file stores it: milliseconds since the epoch.
    void setUtcDate(qint64 msecsSinceEpoch);

private:
    QDateTime m_date;
    int m_day = 0;
    qint64 m_time = kNoTime;
};

// Records hold only implicitly shared Qt values and plain data: lists of them grow by
// moving bytes.
Q_DECLARE_TYPEINFO(Record, Q_RELOCATABLE_TYPE);

struct DateScope {
    enum class Kind { Fixed, Relative, Separator };

    QString name;
    std::optional<QDateTime> date1;
    std::optional<QDateTime> date2;
    std::optional<qint64> day;  // relative scopes: 1, 2, 7, 15, 30, 90, 180, 365
    std::optional<QList<BudgetEntry>> budget;
    QVariantMap extra;

    Kind kind() const
    {
        if (day)
            return Kind::Relative;
        if (name == u"--" && !date1 && !date2 && !budget)
            return Kind::Separator;
        return Kind::Fixed;
    }
};

// An element of "Accounts", "MainData" or "DateScope" that is no dictionary, so no account,
// record or date scope: nothing in the program sees it, and it is written back after as
// many of the others as came before it in the file (after all of them once fewer remain).
struct ForeignElement {
    qsizetype position = 0;  // how many accounts, records or date scopes come before it
    QVariant value;
};

// The four type prefixes in their fixed order, and their type names.
inline constexpr std::array<const char16_t*, 4> kTypePrefixes = {u"A-", u"L-", u"I-", u"E-"};
inline constexpr std::array<const char16_t*, 4> kTypeNames = {u"資產", u"負債", u"收入", u"支出"};
// 0 to 3 for "A-" … "E-", -1 for anything else.
int typeIndex(QStringView fullNameOrPrefix);

// Moves the record at `i` to the place of the one at `j` in its day: the two records trade
// their places and their dates.
void swapWithinDay(QList<Record>& records, int i, int j);

struct Ledger {
    QList<Account> accounts;
    QList<Record> mainData;
    QList<DateScope> dateScope;
    QString note;
    qint64 amountFormat1 = 0;  // two decimals
    qint64 amountFormat2 = 1;  // thousands separator
    qint64 amountFormat3 = 1;  // negatives in red
    QVariantMap extra;
    // Beside accounts, mainData and dateScope, in the order they came.
    QList<ForeignElement> foreignAccounts;
    QList<ForeignElement> foreignRecords;
    QList<ForeignElement> foreignScopes;
    // The recurring records, under a key of their own; none when the file has no such key.
    std::optional<QList<Schedule>> schedules;
    QList<ForeignElement> foreignSchedules;
};

struct LedgerListEntry {
    QString name;
    qint64 count = 0;
    std::optional<QString> note;
    QVariantMap extra;
};

struct InvoiceEntry {
    QDateTime date;
    QString payNum;
    QVariantMap extra;
};
