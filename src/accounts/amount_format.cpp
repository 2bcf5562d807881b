/*
 * Turns doubles into amount text and typed text back into doubles. Display text takes its digits
 * from roundedDigits, which rounds decimal digits rather than the binary value, then passes the
 * integer part through grouped when commas are on, and gets its sign last. inputText starts from
 * that same text and falls back to the full digits when parse does not give the value back, so a
 * change to text or parse changes it too.
 */
#include "amount_format.h"

#include <charconv>
#include <cmath>

namespace {

// Digits of |value| rounded half away from zero to `places` decimals: the integer part
// and the fraction part.
std::pair<QByteArray, QByteArray> roundedDigits(double value, int places)
{
    // A finite double in fixed notation has at most 309 digits before the point, and its shortest
    // form at most 324 decimals, so 400 characters hold it.
    char buffer[400];
    const auto [end, ec] = std::to_chars(std::begin(buffer), std::end(buffer), std::fabs(value),
                                         std::chars_format::fixed);
    QByteArray text(buffer, ec == std::errc() ? end - buffer : 0);
    if (text.isEmpty())
        text = "0";
    const qsizetype point = text.indexOf('.');
    QByteArray whole = point < 0 ? text : text.left(point);
    QByteArray fraction = point < 0 ? QByteArray() : text.mid(point + 1);
    const bool roundUp = fraction.size() > places && fraction.at(places) >= '5';
    fraction = fraction.left(places).leftJustified(places, '0');
    // The carry runs over integer and fraction digits as one string. 9.995 to two places gives
    // "999", which becomes "000" with a "1" put in front; cutting two digits off the right of
    // "1000" leaves "10" and "00".
    if (roundUp) {
        QByteArray digits = whole + fraction;
        qsizetype i = digits.size() - 1;
        for (; i >= 0 && digits.at(i) == '9'; --i)
            digits[i] = '0';
        if (i < 0)
            digits.prepend('1');
        else
            digits[i] = char(digits.at(i) + 1);
        whole = digits.left(digits.size() - places);
        fraction = digits.right(places);
    }
    return {whole, fraction};
}

QString grouped(const QByteArray& whole)
{
    QString out;
    const qsizetype n = whole.size();
    for (qsizetype i = 0; i < n; ++i) {
        // Commas are counted from the right; the i > 0 test keeps "123456" from starting with one.
        if (i > 0 && (n - i) % 3 == 0)
            out += u',';
        out += QLatin1Char(whole.at(i));
    }
    return out;
}

}  // namespace

QString AmountFormat::pattern() const
{
    if (m_decimals)
        return m_thousands ? QStringLiteral("#,##0.00") : QStringLiteral("###0.00");
    return m_thousands ? QStringLiteral("#,##0") : QStringLiteral("###0");
}

QString AmountFormat::text(double value) const
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-∞") : QStringLiteral("∞");
    const int places = m_decimals ? 2 : 0;
    const auto [whole, fraction] = roundedDigits(value, places);
    QString out = m_thousands ? grouped(whole) : QString::fromLatin1(whole);
    if (places > 0)
        out += u'.' + QString::fromLatin1(fraction);
    // Tested on the rounded digits, not on the value: -0.004 with two decimals gives "0" and "00"
    // and so gets no minus sign.
    const bool zero = std::all_of(whole.cbegin(), whole.cend(), [](char c) { return c == '0'; })
                   && std::all_of(fraction.cbegin(), fraction.cend(), [](char c) { return c == '0'; });
    if (value < 0 && !zero)
        out.prepend(u'-');
    return out;
}

QString AmountFormat::inputText(double value) const
{
    const QString shown = text(value);
    // With decimals on, 1.005 shows as "1.01", which reads back as a different number, so the full
    // "1.005" is built below instead.
    if (!std::isfinite(value) || parse(shown) == value)
        return shown;
    char buffer[400];
    const auto [end, ec] = std::to_chars(std::begin(buffer), std::end(buffer), std::fabs(value),
                                         std::chars_format::fixed);
    const QByteArray digits(buffer, ec == std::errc() ? end - buffer : 0);
    const qsizetype point = digits.indexOf('.');
    const QByteArray whole = point < 0 ? digits : digits.left(point);
    QString out = m_thousands ? grouped(whole) : QString::fromLatin1(whole);
    if (point >= 0)
        out += QString::fromLatin1(digits.mid(point));
    return value < 0 ? u'-' + out : out;
}

std::optional<double> AmountFormat::parse(const QString& text) const
{
    QByteArray plain;
    for (QChar c : text.trimmed()) {
        char16_t u = c.unicode();
        if (u >= u'０' && u <= u'９')
            u = u'0' + (u - u'０');
        else if (u == u'．')
            u = u'.';
        else if (u == u'－')
            u = u'-';
        else if (u == u'，' || u == u',' || u == u' ')
            continue;
        // Full-width forms are already mapped to ASCII here, and commas and spaces skipped
        // wherever they stood.
        if (u > 0x7F)
            return std::nullopt;
        plain += char(u);
    }
    // std::from_chars does not accept a leading plus sign.
    if (plain.startsWith('+'))
        plain.remove(0, 1);
    if (plain.isEmpty())
        return std::nullopt;
    double value = 0;
    const auto [end, ec] = std::from_chars(plain.cbegin(), plain.cend(), value, std::chars_format::fixed);
    // The whole text must be used up, so "12x" and "1e5" give nothing; the finite test turns away
    // "inf" and "nan", which from_chars does read.
    if (ec != std::errc() || end != plain.cend() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QString AmountFormat::integerText(qint64 value)
{
    // The sign stays out of the grouping, or "-123456" would become "-,123,456".
    const QByteArray digits = QByteArray::number(value < 0 ? -value : value);
    return (value < 0 ? QStringLiteral("-") : QString()) + grouped(digits);
}
