// The texts inside a property list's elements: checked as XML allows them, and read as
// the integers, reals and dates they stand for.
#include "plist_text.h"

#include <QTimeZone>

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Plist::detail {

namespace {

#if defined(__SSE2__)
// The bytes of sixteen that are control characters XML 1.0 does not allow: all below
// U+0020 but tab, line feed and carriage return.
Q_ALWAYS_INLINE unsigned forbiddenControls(__m128i v)
{
    const __m128i last = _mm_set1_epi8(0x1F);
    const unsigned low = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(v, last), last)));
    if (!low)
        return 0;
    const __m128i allowed = _mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\t')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\n'))),
        _mm_cmpeq_epi8(v, _mm_set1_epi8('\r')));
    return low & ~unsigned(_mm_movemask_epi8(allowed));
}
#endif

bool isForbiddenControl(unsigned char c)
{
    return c < 0x20 && c != '\t' && c != '\n' && c != '\r';
}

}  // namespace

// Strict UTF-8 check (no overlongs, no surrogates, nothing above U+10FFFF) and, with
// XmlChars, a check for the characters XML 1.0 allows (no control characters but tab, line
// feed and carriage return, neither U+FFFE nor U+FFFF): the offset of the first byte that
// does not belong, or -1 when all is well.
template <bool XmlChars>
qsizetype badTextAt(const char* data, qsizetype size)
{
    const auto* begin = reinterpret_cast<const unsigned char*>(data);
    const auto* p = begin;
    const auto* end = p + size;
    while (p < end) {
        // Markup is ASCII: skip it sixteen bytes at a time.
#if defined(__SSE2__)
        while (end - p >= 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            if (_mm_movemask_epi8(v) != 0 || (XmlChars && forbiddenControls(v) != 0))
                break;
            p += 16;
        }
#endif
        while (end - p >= 8) {
            quint64 word;
            std::memcpy(&word, p, 8);
            if (word & 0x8080808080808080ULL)
                break;
            // (Bytes below 0x20, the allowed ones included, are looked at one by one.)
            if (XmlChars && ((word - 0x2020202020202020ULL) & ~word & 0x8080808080808080ULL))
                break;
            p += 8;
        }
        if (p >= end)
            break;
        // Then byte by byte: texts in Chinese are runs of three-byte characters, taken
        // here without going back to the ASCII loop between them.
        while (p < end) {
            const unsigned char c = *p;
            if (c < 0x80) {
                if (XmlChars && isForbiddenControl(c))
                    return p - begin;
                ++p;
                if (p < end && *p < 0x80)
                    break;
                continue;
            }
            if ((c & 0xF0) == 0xE0 && end - p > 2 && (p[1] & 0xC0) == 0x80 && (p[2] & 0xC0) == 0x80) {
                const char32_t cp = char32_t(c & 0x0F) << 12 | char32_t(p[1] & 0x3F) << 6 | (p[2] & 0x3F);
                if (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF) || (XmlChars && cp >= 0xFFFE))
                    return p - begin;
                p += 3;
                continue;
            }
            int extra = 0;
            char32_t cp = 0;
            if ((c & 0xE0) == 0xC0) {
                extra = 1;
                cp = c & 0x1F;
            } else if ((c & 0xF0) == 0xE0) {
                extra = 2;
                cp = c & 0x0F;
            } else if ((c & 0xF8) == 0xF0) {
                extra = 3;
                cp = c & 0x07;
            } else {
                return p - begin;
            }
            if (end - p <= extra)
                return p - begin;
            for (int i = 1; i <= extra; ++i) {
                if ((p[i] & 0xC0) != 0x80)
                    return p - begin;
                cp = (cp << 6) | (p[i] & 0x3F);
            }
            static constexpr char32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
            if (cp < kMinimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
                return p - begin;
            p += extra + 1;
        }
    }
    return -1;
}

template qsizetype badTextAt<true>(const char* data, qsizetype size);
template qsizetype badTextAt<false>(const char* data, qsizetype size);

qsizetype invalidUtf8At(const char* data, qsizetype size)
{
    return badTextAt<false>(data, size);
}

// A moment in UTC. The time-spec form keeps the value inline, which makes every later
// use of it cheap.
QDateTime utcMoment(qint64 ms)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    return QDateTime::fromMSecsSinceEpoch(ms, QTimeZone::UTC);
#else
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
#endif
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

QByteArrayView trimmed(QByteArrayView text)
{
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.isEmpty() && space(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && space(text.back()))
        text.chop(1);
    return text;
}

// Decimal, or hexadecimal after "0x"; a sign may lead. From INT64_MIN to UINT64_MAX.
std::optional<Integer> parseInteger(QByteArrayView text)
{
    // The usual form: a few decimal digits, perhaps negative. Eighteen digits cannot overflow.
    if (!text.isEmpty()) {
        const bool negative = text.front() == '-';
        const char* p = text.data() + (negative ? 1 : 0);
        const char* const last = text.data() + text.size();
        if (p < last && last - p <= 18) {
            qint64 value = 0;
            while (p < last && isDigit(*p))
                value = value * 10 + (*p++ - '0');
            if (p == last)
                return Integer{negative ? -value : value};
        }
    }
    text = trimmed(text);
    bool negative = false;
    if (!text.isEmpty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text = text.sliced(1);
    }
    int base = 10;
    if (text.size() > 1 && text.at(0) == '0' && (text.at(1) == 'x' || text.at(1) == 'X')) {
        base = 16;
        text = text.sliced(2);
    }
    if (text.isEmpty())
        return std::nullopt;
    quint64 magnitude = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    constexpr quint64 kLimit = quint64(1) << 63;
    if (negative) {
        if (magnitude > kLimit)
            return std::nullopt;
        return Integer{magnitude == kLimit ? std::numeric_limits<qint64>::min() : -qint64(magnitude)};
    }
    if (magnitude >= kLimit)
        return Integer{0, magnitude, true};
    return Integer{qint64(magnitude)};
}

std::optional<double> parseReal(QByteArrayView text)
{
    // The usual form: digits with perhaps a point, at most fifteen of them. The digits as
    // an integer and the power of ten are both exact doubles, so one division gives the
    // correctly rounded value, as the general conversion below would.
    if (!text.isEmpty() && text.size() <= 17) {
        static constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                             1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
        const bool negative = text.front() == '-';
        const char* p = text.data() + (negative ? 1 : 0);
        const char* const last = text.data() + text.size();
        const char* point = nullptr;
        qint64 digits = 0;
        int count = 0;
        for (; p < last; ++p) {
            if (isDigit(*p)) {
                digits = digits * 10 + (*p - '0');
                ++count;
            } else if (*p == '.' && !point && count > 0) {
                point = p;
            } else {
                break;
            }
        }
        if (p == last && count > 0 && count <= 15 && point != last - 1) {
            const double value = double(digits) / kPowers[point ? last - point - 1 : 0];
            return negative ? -value : value;
        }
    }
    text = trimmed(text);
    if (text.startsWith('+'))
        text = text.sliced(1);
    if (text.isEmpty())
        return std::nullopt;
    double value = 0;
    const char* last = text.data() + text.size();
    const auto [end, ec] = std::from_chars(text.data(), last, value);
    if (ec == std::errc::result_out_of_range) {
        // Denormal underflow or overflow: follow strtod, as other readers do.
        value = std::strtod(text.toByteArray().constData(), nullptr);
    } else if (ec != std::errc() || end != last) {
        return std::nullopt;
    }
    return value;
}

namespace {

// Days from 1970-01-01 to a valid date of the proleptic Gregorian calendar, year 1 or later.
qint64 daysSinceEpoch(int year, int month, int day)
{
    const int y = year - (month <= 2 ? 1 : 0);
    const int era = y / 400;
    const int yearOfEra = y - era * 400;
    const int dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return qint64(era) * 146097 + dayOfEra - 719468;
}

}  // namespace

namespace {

int daysInMonth(int year, int month)
{
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

}  // namespace

// yyyy[-MM[-dd[THH[:mm[:ss]]]]]Z, the form property lists use, as milliseconds since the epoch.
std::optional<qint64> parseDateMSecs(QByteArrayView text, LastDay* last)
{
    // The full form, which writers use: yyyy-MM-ddTHH:mm:ssZ.
    if (text.size() == 20 && text[4] == '-' && text[7] == '-' && text[10] == 'T' && text[13] == ':' && text[16] == ':'
        && text[19] == 'Z') {
        const auto* t = reinterpret_cast<const uchar*>(text.data());
        if (last && std::memcmp(last->text, t, 10) == 0) {
            const auto digit = [t](int at) { return unsigned(t[at] - '0'); };
            if (digit(11) <= 9 && digit(12) <= 9 && digit(14) <= 9 && digit(15) <= 9 && digit(17) <= 9
                && digit(18) <= 9) {
                const int hour = int(digit(11) * 10 + digit(12)), minute = int(digit(14) * 10 + digit(15));
                const int second = int(digit(17) * 10 + digit(18));
                if (hour < 24 && minute < 60 && second < 60)
                    return ((last->days * 24 + hour) * 60 + minute) * 60000 + qint64(second) * 1000;
            }
        }
        const auto digit = [t](int at) { return unsigned(t[at] - '0'); };  // above 9 for any other byte
        const bool digits = digit(0) <= 9 && digit(1) <= 9 && digit(2) <= 9 && digit(3) <= 9 && digit(5) <= 9
                         && digit(6) <= 9 && digit(8) <= 9 && digit(9) <= 9 && digit(11) <= 9 && digit(12) <= 9
                         && digit(14) <= 9 && digit(15) <= 9 && digit(17) <= 9 && digit(18) <= 9;
        const auto two = [&digit](int at) { return int(digit(at) * 10 + digit(at + 1)); };
        const int year = two(0) * 100 + two(2), month = two(5), day = two(8);
        const int hour = two(11), minute = two(14), second = two(17);
        if (digits && year >= 1 && month >= 1 && month <= 12 && day >= 1 && day <= daysInMonth(year, month) && hour < 24
            && minute < 60 && second < 60) {
            const qint64 days = daysSinceEpoch(year, month, day);
            if (last) {
                std::memcpy(last->text, t, 10);
                last->days = days;
            }
            return ((days * 24 + hour) * 60 + minute) * 60000 + qint64(second) * 1000;
        }
    }
    text = trimmed(text);
    if (!text.endsWith('Z'))
        return std::nullopt;
    text.chop(1);
    int parts[6] = {0, 1, 1, 0, 0, 0};
    static constexpr int kWidth[6] = {4, 2, 2, 2, 2, 2};
    static constexpr char kSeparator[6] = {0, '-', '-', 'T', ':', ':'};
    qsizetype pos = 0;
    for (int i = 0; i < 6 && pos < text.size(); ++i) {
        if (i > 0) {
            if (text.at(pos) != kSeparator[i])
                return std::nullopt;
            ++pos;
        }
        if (pos + kWidth[i] > text.size())
            return std::nullopt;
        int value = 0;
        for (int k = 0; k < kWidth[i]; ++k) {
            const char c = text.at(pos + k);
            if (c < '0' || c > '9')
                return std::nullopt;
            value = value * 10 + (c - '0');
        }
        parts[i] = value;
        pos += kWidth[i];
    }
    if (pos != text.size() || text.isEmpty())
        return std::nullopt;
    if (!QDate::isValid(parts[0], parts[1], parts[2]) || !QTime::isValid(parts[3], parts[4], parts[5]))
        return std::nullopt;
    // Straight to milliseconds: a date and time of day cost far more to combine.
    const qint64 days = QDate(parts[0], parts[1], parts[2]).toJulianDay() - 2440588;  // 1970-01-01
    return ((days * 24 + parts[3]) * 60 + parts[4]) * 60000 + qint64(parts[5]) * 1000;
}

std::optional<QDateTime> parseDate(QByteArrayView text)
{
    const std::optional<qint64> ms = parseDateMSecs(text);
    return ms ? std::optional<QDateTime>(utcMoment(*ms)) : std::nullopt;
}

}  // namespace Plist::detail
