#pragma once

#include "ledger/model.h"

#include <QDate>
#include <QList>
#include <QString>

#include <array>
#include <optional>

// The uniform-invoice lottery: every two months, the invoices of the period are drawn
// against one 特別獎 number, up to four 特獎 numbers, 頭獎 numbers (eight digits) and
// additional sixth-prize numbers (three digits).
namespace Lottery {

inline constexpr int kPeriodCount = 6;

// The title of period item 0 … 5 ("1-2月" … "11-12月"); the winning-number file names its
// periods with these.
QString periodTitle(int item);

// The period whose numbers are the latest drawn on `today`: the two months that ended
// before the current two.
struct Period {
    int item = 0;
    int rocYear = 0;  // Gregorian year − 1911
};
Period defaultPeriod(QDate today);

// The period's days as day numbers: first ≤ day < end.
struct DayRange {
    int first = 0;
    int end = 0;
    bool contains(int day) const { return first <= day && day < end; }
};
DayRange periodDays(int rocYear, int item);

// The integer value of the year field; 0 when it holds no number.
int yearValue(const QString& text);

// The key of a period in the winning-number file: the year text, "-", the period's title.
QString periodKey(const QString& yearText, int item);

// The thirteen numbers, as typed or fetched.
struct WinningNumbers {
    std::array<QString, 5> special;  // Text1_1 (特別獎), Text1_2 … Text1_5 (特獎)
    std::array<QString, 8> regular;  // Text2_1 … Text2_8: 頭獎 (eight digits) or 六獎 (three)
};

struct Prize {
    QString name;
    double amount = 0;
};

// An invoice number as it is compared: without surrounding spaces, full-width digits as
// ASCII, and its eight digits alone when it holds exactly eight (a letter prefix such as
// "AB-", dashes and spaces are left out). A number of more digits stays as it is and wins
// nothing. A winning number is compared trimmed and with ASCII digits.
QString comparedNumber(QStringView number);

// The highest prize the invoice wins, or nothing. Only a compared number of eight
// characters can win.
std::optional<Prize> evaluate(const QString& payNum, const WinningNumbers& numbers);

struct ResultRow {
    QDateTime date;
    QString payNum;
    std::optional<Prize> prize;
};

struct CheckInput {
    QString yearText;
    int item = 0;
    WinningNumbers numbers;
    const QList<Record>* records = nullptr;
    const QList<InvoiceEntry>* invoices = nullptr;
};

struct CheckResult {
    QList<ResultRow> rows;  // the records' invoices of the period, then the invoice list's
    int winners = 0;
    double total = 0;
    QString summary;  // "%@ 張發票中獎，總獎金 %@" or "沒有發現中獎的發票"
    QString stateLine;  // "共 %@ 張發票，%@"
};

// Checks the invoices of the period: records with an invoice number that is not empty, and
// every entry of the invoice list.
CheckResult check(const CheckInput& input);

// "#,##0".
QString countText(double value);

// The draw and the prizes' claim window of a period: the draw on the 25th of the month
// after the period, the claim from the 6th of the month after the draw, for three months.
struct ClaimDates {
    QDate draw;
    QDate claimFrom;
    QDate claimUntil;  // the last day
};
ClaimDates claimDates(int rocYear, int item);
// "開獎日：yyyy/MM/dd　領獎期間：yyyy/MM/dd 至 yyyy/MM/dd"; empty for a year before 1.
QString claimText(int rocYear, int item);

// Reading the fetched winning-number file: a dictionary keyed by period, each value a
// dictionary of texts under "1-1" … "1-5" and "2-1" … "2-8". A key may be absent (its
// field becomes empty); a number that is present must be the digits a field takes (eight,
// or three for "2-x"), so that nothing else ever reaches the fields: one that is not leaves
// its field empty and is listed in `badFields`, and the other numbers are read.
enum class FetchError {
    None,
    NotADictionary,  // no property list with a dictionary at its root
    NoPeriod,  // the period's key is absent
    BadNumbers,  // the period's value is no dictionary
};
struct BadField {
    int index = 0;  // 0 … 12, as fileKey()
    QString text;  // what the file holds there, as text ("" for a value of another kind)
    bool operator==(const BadField&) const = default;
};
struct Fetched {
    FetchError error = FetchError::None;
    WinningNumbers numbers;
    QList<BadField> badFields;
};
Fetched readWinningNumbers(const QByteArray& file, const QString& periodKey);
// The key of field `index` (0 … 12: Text1_1 … Text1_5, Text2_1 … Text2_8) in the file,
// and its name, which is also its preference key.
QString fileKey(int index);
QString fieldName(int index);
// The field as the window labels it: "特別獎", "特獎第 1 組" … "特獎第 4 組", "頭獎第 1 組" …
QString fieldTitle(int index);
inline constexpr int kFieldCount = 13;

}  // namespace Lottery
