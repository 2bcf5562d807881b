/*
 * Reads the text of an amount field as a plain number or, failing that, as arithmetic. For
 * arithmetic the text is first reduced to ASCII digits, dots, operators and parentheses, then a
 * recursive-descent parser evaluates it while reading, with one method for each precedence level.
 * Those methods share the read position and the first error, which stops their loops. A computed
 * result is rounded at the end, while a plain number is returned as parsed.
 */
#include "amount_expression.h"

#include <charconv>
#include <cmath>

namespace {

using Error = ReadAmount::Error;

// Deeper nesting than anyone types is refused rather than followed down the stack.
constexpr int kMaxDepth = 64;

// The expression in half-width characters, without blanks and grouping commas; nothing
// when it holds a character that has no place in one.
std::optional<QByteArray> plainExpression(const QString& text)
{
    QByteArray plain;
    plain.reserve(text.size());
    for (const QChar c : text) {
        char16_t u = c.unicode();
        if (u >= u'０' && u <= u'９')
            u = u'0' + (u - u'０');
        switch (u) {
        // These characters are dropped before parsing, so "1,200 + 50" reaches the parser as
        // "1200+50".
        case u' ':
        case u'\t':
        case u'\u3000':  // the ideographic space
        case u',':
        case u'，':
            continue;
        case u'．':
            u = u'.';
            break;
        case u'＋':
            u = u'+';
            break;
        case u'－':
        case u'\u2212':  // the minus sign
            u = u'-';
            break;
        case u'＊':
        case u'×':
            u = u'*';
            break;
        case u'／':
        case u'÷':
            u = u'/';
            break;
        case u'（':
            u = u'(';
            break;
        case u'）':
            u = u')';
            break;
        default:
            break;
        }
        // Characters the switch left alone are judged here. The range test comes first, so
        // narrowing to char loses nothing.
        if (u > 0x7F || (!(u >= u'0' && u <= u'9') && !QByteArrayView("+-*/().").contains(char(u))))
            return std::nullopt;
        plain += char(u);
    }
    return plain;
}

// expression := term (("+" | "-") term)*
// term       := factor (("*" | "/") factor)*
// factor     := ("+" | "-") factor | number | "(" expression ")"
class Parser {
public:
    explicit Parser(const QByteArray& text) : m_text(text) {}

    ReadAmount run()
    {
        const double value = expression(0);
        // Text left over after a complete expression is an error: "(1)(2)" stops after the first
        // group with "(2)" unread.
        if (m_error == Error::None && m_at != m_text.size())
            m_error = Error::Unreadable;
        if (m_error != Error::None)
            return {m_error, 0, true};
        return {Error::None, value, true};
    }

private:
    // The '\0' given at the end matches no operator, digit or parenthesis, so callers can compare
    // without a bounds check.
    char peek() const { return m_at < m_text.size() ? m_text.at(m_at) : '\0'; }

    bool failed(Error error)
    {
        // The first error wins, so later failures while the calls unwind cannot hide the cause.
        if (m_error == Error::None)
            m_error = error;
        return false;
    }

    // A result that no amount can hold ends the evaluation.
    double checked(double value)
    {
        if (!std::isfinite(value))
            failed(Error::TooLarge);
        return value;
    }

    double expression(int depth)
    {
        double value = term(depth);
        // Looping instead of recursing on the right operand gives left-to-right order: "10-3-2"
        // becomes 7, then 5.
        while (m_error == Error::None && (peek() == '+' || peek() == '-')) {
            const bool plus = m_text.at(m_at++) == '+';
            const double right = term(depth);
            value = checked(plus ? value + right : value - right);
        }
        return value;
    }

    double term(int depth)
    {
        double value = factor(depth);
        while (m_error == Error::None && (peek() == '*' || peek() == '/')) {
            const bool times = m_text.at(m_at++) == '*';
            const double right = factor(depth);
            if (m_error != Error::None)
                break;
            if (!times && right == 0) {
                failed(Error::DivisionByZero);
                break;
            }
            value = checked(times ? value * right : value / right);
        }
        return value;
    }

    double factor(int depth)
    {
        if (m_error != Error::None)
            return 0;
        // Signs and parentheses each add a level: 64 nested ones pass, the 65th is refused.
        if (depth > kMaxDepth) {
            failed(Error::Unreadable);
            return 0;
        }
        const char c = peek();
        if (c == '+' || c == '-') {
            ++m_at;
            // A sign binds to the factor after it, so "2*-3" is -6 and "--5" is 5.
            const double value = factor(depth + 1);
            return c == '-' ? -value : value;
        }
        if (c == '(') {
            ++m_at;
            const double value = expression(depth + 1);
            if (m_error == Error::None && peek() != ')')
                failed(Error::Unreadable);
            // After a missing ")" this may step past the end; peek checks the bound, and the error
            // already set ends the evaluation.
            ++m_at;
            return value;
        }
        return number();
    }

    double number()
    {
        const qsizetype start = m_at;
        while (m_at < m_text.size() && ((peek() >= '0' && peek() <= '9') || peek() == '.'))
            ++m_at;
        double value = 0;
        const char* first = m_text.constData() + start;
        const char* last = m_text.constData() + m_at;
        const auto [end, ec] = std::from_chars(first, last, value, std::chars_format::fixed);
        // The scan takes any run of digits and dots, and from_chars must consume all of it:
        // "1.2.3" stops after "1.2" and is unreadable. An empty run, as after the "+" in "5+", is
        // too.
        if (start == m_at || ec == std::errc::invalid_argument || end != last)
            failed(Error::Unreadable);
        else if (ec == std::errc::result_out_of_range || !std::isfinite(value))
            failed(Error::TooLarge);
        return value;
    }

    // Held by reference, so the text must outlive the parser.
    const QByteArray& m_text;
    qsizetype m_at = 0;
    Error m_error = Error::None;
};

}  // namespace

ReadAmount readAmount(const QString& text, const AmountFormat& format)
{
    if (text.trimmed().isEmpty())
        return {Error::Empty, 0, false};
    if (const std::optional<double> number = format.parse(text))
        return {Error::None, *number, false};
    const std::optional<QByteArray> plain = plainExpression(text);
    if (!plain)
        return {Error::Unreadable, 0, false};
    ReadAmount read = Parser(*plain).run();
    if (!read.ok())
        return read;
    // Rounded as the amount shows, so that what is stored is what the field then shows.
    const AmountFormat rounding(format.decimals(), false, false);
    // Rounds by writing the value as text and reading it back: with two decimals 100/3 becomes
    // 33.33. If that text cannot be read, the unrounded value stays.
    read.value = rounding.parse(rounding.text(read.value)).value_or(read.value);
    return read;
}
