/*
 * Checks invoice numbers against the winning numbers of a two-month period. check turns the year
 * text and the period item into a range of day numbers, sends the invoices in it through evaluate
 * and adds up the prizes; readWinningNumbers fills the same WinningNumbers from a fetched property
 * list. Field indices 0 to 4 stand for the special numbers and 5 to 12 for the regular ones, in
 * the keys, names and titles alike. Nothing is kept between calls.
 */
#include "lottery.h"

#include "ledger/plist.h"

#include <QLocale>

#include <algorithm>

namespace Lottery {
namespace {

constexpr const char16_t* kTitles[kPeriodCount] = {u"1-2月", u"3-4月", u"5-6月", u"7-8月", u"9-10月", u"11-12月"};

// The prizes of a match of the last 8, 7, … 3 digits with a 頭獎 number.
struct PrizeRule {
    const char16_t* name;
    double amount;
};
// The order matters: evaluate indexes this table with 8 minus the number of matching digits, so
// eight digits give entry 0 and three give entry 5.
constexpr PrizeRule kMatchPrizes[] = {
    {u"頭獎", 200000}, {u"二獎", 40000}, {u"三獎", 10000}, {u"四獎", 4000}, {u"五獎", 1000}, {u"六獎", 200},
};
constexpr PrizeRule kGrandPrize = {u"特別獎", 10000000};
constexpr PrizeRule kSpecialPrize = {u"特獎", 2000000};

// Years far outside any calendar would overflow the day numbers.
constexpr int kYearLimit = 100000;

Prize prizeOf(const PrizeRule& rule)
{
    return {QString::fromUtf16(rule.name), rule.amount};
}

// Trimmed, with full-width digits (typed with a Chinese input method) as ASCII.
QString asciiDigits(QStringView text)
{
    QString out = text.trimmed().toString();
    for (QChar& c : out) {
        if (c >= QChar(0xFF10) && c <= QChar(0xFF19))
            c = QChar(u'0' + (c.unicode() - 0xFF10));
    }
    return out;
}

bool isDigits(QStringView text)
{
    // True for empty text as well; the caller tests the length separately.
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

void keepHigher(std::optional<Prize>& best, const Prize& prize)
{
    // On equal amounts the prize found first stays.
    if (!best || prize.amount > best->amount)
        best = prize;
}

}  // namespace

QString periodTitle(int item)
{
    return item >= 0 && item < kPeriodCount ? QString::fromUtf16(kTitles[item]) : QString();
}

Period defaultPeriod(QDate today)
{
    const int month = today.month();
    // Adding 5 modulo 6 steps back one period without going negative. May 2025 gives (2 + 5) % 6 =
    // 1, "3-4月" of 114; January 2025 gives item 5 of 113, since that period lies in the year
    // before.
    return {((month - 1) / 2 + 5) % kPeriodCount, today.year() - (month <= 2 ? 1912 : 1911)};
}

DayRange periodDays(int rocYear, int item)
{
    static constexpr int kStarts[kPeriodCount] = {101, 301, 501, 701, 901, 1101};
    // At the limit, 101911 × 10000 still fits an int.
    const int year = std::clamp(rocYear, -kYearLimit, kYearLimit) + 1911;
    item = std::clamp(item, 0, kPeriodCount - 1);
    const int first = year * 10000 + kStarts[item];
    // The end is the first day of the next period, for the last item 1 January of the next year.
    // Year 114 with item 0 gives 20250101 up to, but not including, 20250301.
    const int end = item + 1 < kPeriodCount ? year * 10000 + kStarts[item + 1] : (year + 1) * 10000 + 101;
    return {first, end};
}

int yearValue(const QString& text)
{
    // The leading integer, as a number field reads it: "114" and " 114年" are 114.
    const QStringView view = QStringView(text).trimmed();
    qsizetype pos = 0;
    bool negative = false;
    if (pos < view.size() && (view[pos] == u'-' || view[pos] == u'+'))
        negative = view[pos++] == u'-';
    qint64 value = 0;
    // Capping at each digit keeps a long row of digits from overflowing; the value stays at
    // kYearLimit from then on.
    for (; pos < view.size() && view[pos] >= u'0' && view[pos] <= u'9'; ++pos)
        value = std::min<qint64>(value * 10 + (view[pos].unicode() - u'0'), kYearLimit);
    return int(negative ? -value : value);
}

QString periodKey(const QString& yearText, int item)
{
    // The year text goes in as it is, so it must be written as in the file: "114" with item 1
    // gives "114-3-4月".
    return yearText + u'-' + periodTitle(item);
}

QString comparedNumber(QStringView number)
{
    const QString text = asciiDigits(number);
    QString digits;
    for (const QChar c : text) {
        if (c >= u'0' && c <= u'9')
            digits += c;
    }
    // An invoice number has eight digits: with more it is no invoice number (a mistyped or
    // pasted number), and it is kept whole so that it cannot win by its last eight.
    return digits.size() == 8 ? digits : text;
}

std::optional<Prize> evaluate(const QString& payNum, const WinningNumbers& numbers)
{
    const QString n = comparedNumber(payNum);
    // A number that comparedNumber kept whole because it has too many digits ends here.
    if (n.size() != 8)
        return std::nullopt;
    // Every number is tried and the highest prize counts: an invoice that wins 二獎 against
    // one number and 六獎 against another has won 二獎.
    std::optional<Prize> best;
    for (const QString& typed : numbers.regular) {
        const QString number = asciiDigits(typed);
        if (number.size() == 8) {
            // Counting down finds the longest match first, hence the break. Against 12345678, the
            // invoice 99945678 matches in its last five digits and takes entry 3, 四獎 with 4000.
            for (int digits = 8; digits >= 3; --digits) {
                if (QStringView(n).right(digits) == QStringView(number).right(digits)) {
                    keepHigher(best, prizeOf(kMatchPrizes[8 - digits]));
                    break;
                }
            }
        } else if (number.size() == 3 && QStringView(n).right(3) == number) {
            // A three-digit number can win the last entry only, 六獎. Empty fields have neither
            // length and match nothing.
            keepHigher(best, prizeOf(kMatchPrizes[5]));
        }
    }
    for (size_t j = 0; j < numbers.special.size(); ++j) {
        const QString number = asciiDigits(numbers.special[j]);
        // These numbers win only when all eight digits agree; position 0 is the 特別獎 field, the
        // others are 特獎.
        if (number.size() == 8 && number == n)
            keepHigher(best, prizeOf(j == 0 ? kGrandPrize : kSpecialPrize));
    }
    return best;
}

QString countText(double value)
{
    // The fixed locale keeps the comma grouping whatever the user's settings: 200000 becomes
    // "200,000".
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(value, 'f', 0);
}

CheckResult check(const CheckInput& input)
{
    CheckResult result;
    const DayRange period = periodDays(yearValue(input.yearText), input.item);
    // Shared by both sources, so that winners, total and rows stay in step.
    const auto add = [&](const QDateTime& date, const QString& payNum) {
        ResultRow row{date, payNum, evaluate(payNum, input.numbers)};
        if (row.prize) {
            ++result.winners;
            result.total += row.prize->amount;
        }
        result.rows.append(std::move(row));
    };
    // A null list is simply left out of the check.
    if (input.records) {
        for (const Record& record : *input.records) {
            if (record.payNum && !record.payNum->isEmpty() && period.contains(record.day()))
                add(record.date(), *record.payNum);
        }
    }
    if (input.invoices) {
        for (const InvoiceEntry& entry : *input.invoices) {
            // An entry without a number is still listed and counted, though it can not win; one
            // without a valid date belongs to no period.
            if (entry.date.isValid() && period.contains(dayNumber(entry.date)))
                add(entry.date, entry.payNum);
        }
    }
    // Built before the state line, which repeats it.
    result.summary =
        result.winners > 0
            ? QStringLiteral("%1 張發票中獎，總獎金 %2").arg(countText(result.winners), countText(result.total))
            : QStringLiteral("沒有發現中獎的發票");
    result.stateLine = QStringLiteral("共 %1 張發票，%2").arg(countText(double(result.rows.size())), result.summary);
    return result;
}

ClaimDates claimDates(int rocYear, int item)
{
    const int year = std::clamp(rocYear, 1, 8000) + 1911;
    item = std::clamp(item, 0, kPeriodCount - 1);
    // Going through addMonths carries item 5 from December into January of the next year.
    const QDate monthAfter = QDate(year, 2 * item + 2, 1).addMonths(1);
    ClaimDates dates;
    dates.draw = QDate(monthAfter.year(), monthAfter.month(), 25);
    dates.claimFrom = QDate(monthAfter.year(), monthAfter.month(), 6).addMonths(1);
    // Three months less a day, as the last day counts. Period 0 of 114 is drawn on 2025-03-25 and
    // claimed from 2025-04-06 to 2025-07-05.
    dates.claimUntil = dates.claimFrom.addMonths(3).addDays(-1);
    return dates;
}

QString claimText(int rocYear, int item)
{
    // claimDates would clamp such a year and give the dates of another one, so nothing is shown
    // instead.
    if (rocYear < 1 || rocYear > 8000)
        return {};
    const ClaimDates dates = claimDates(rocYear, item);
    const QString format = QStringLiteral("yyyy/MM/dd");
    return QStringLiteral("開獎日：%1　領獎期間：%2 至 %3")
        .arg(dates.draw.toString(format), dates.claimFrom.toString(format), dates.claimUntil.toString(format));
}

QString fileKey(int index)
{
    // Index 4 is "1-5" and index 5 is "2-1"; the split must stay the same as in fieldName and
    // readWinningNumbers.
    return index < 5 ? QStringLiteral("1-%1").arg(index + 1) : QStringLiteral("2-%1").arg(index - 4);
}

QString fieldTitle(int index)
{
    if (index == 0)
        return QStringLiteral("特別獎");
    if (index < 5)
        return QStringLiteral("特獎第 %1 組").arg(index);
    return QStringLiteral("頭獎第 %1 組").arg(index - 4);
}

QString fieldName(int index)
{
    return index < 5 ? QStringLiteral("Text1_%1").arg(index + 1) : QStringLiteral("Text2_%1").arg(index - 4);
}

Fetched readWinningNumbers(const QByteArray& file, const QString& periodKey)
{
    Fetched fetched;
    const Plist::ReadResult read = Plist::read(file);
    // The failed read is tested first, because there may be no value to look at.
    if (!read || read.value->typeId() != QMetaType::QVariantMap) {
        fetched.error = FetchError::NotADictionary;
        return fetched;
    }
    const QVariantMap periods = read.value->toMap();
    const auto found = periods.constFind(periodKey);
    if (found == periods.cend()) {
        fetched.error = FetchError::NoPeriod;
        return fetched;
    }
    if (found->typeId() != QMetaType::QVariantMap) {
        fetched.error = FetchError::BadNumbers;
        return fetched;
    }
    const QVariantMap period = found->toMap();
    for (int i = 0; i < kFieldCount; ++i) {
        const auto value = period.constFind(fileKey(i));
        QString number;
        // An absent key skips the checks and leaves the field empty without a report.
        if (value != period.cend()) {
            // One number that no field takes leaves its field empty and is reported; the
            // others of the period are still good.
            number = value->typeId() == QMetaType::QString ? value->toString().trimmed() : QString();
            // Only fields from index 5 on take three digits. Digits stored as a property-list
            // integer do not fit either, since the value must be text.
            const bool fits = value->typeId() == QMetaType::QString
                           && (number.isEmpty()
                               || (isDigits(number) && (number.size() == 8 || (i >= 5 && number.size() == 3))));
            if (!fits) {
                // Reports the text as the file has it, before trimming, and then clears the number
                // so that it can not reach the field.
                fetched.badFields.append({i, value->toString()});
                number.clear();
            }
        }
        if (i < 5)
            fetched.numbers.special[size_t(i)] = number;
        else
            fetched.numbers.regular[size_t(i - 5)] = number;
    }
    return fetched;
}

}  // namespace Lottery
