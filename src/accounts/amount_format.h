#pragma once

#include <QString>

#include <optional>

// The one number format of every amount on screen, built from a ledger's three switches:
// "###0", "#,##0", "###0.00" or "#,##0.00", with a leading minus sign.
//
// Rounding: the value's shortest decimal form (the digits that read back as the same
// double, as typed) is rounded half away from zero, so 2.5 shows as 3, -2.5 as -3 and
// 1.005 with decimals as 1.01. A value that rounds to zero shows without a sign.
class AmountFormat final {
public:
    AmountFormat() = default;
    AmountFormat(bool decimals, bool thousands, bool redNegatives)
        : m_decimals(decimals), m_thousands(thousands), m_redNegatives(redNegatives)
    {
    }

    bool decimals() const { return m_decimals; }
    bool thousands() const { return m_thousands; }
    // Negative amounts are drawn in red.
    bool redNegatives() const { return m_redNegatives; }
    bool isRed(double value) const { return m_redNegatives && text(value).startsWith(u'-'); }

    QString pattern() const;
    QString text(double value) const;
    // For a field that is read back: the same look, but never fewer decimals than the
    // value has, so that reading the text back gives the value again.
    QString inputText(double value) const;
    // Reads a typed amount: grouping commas, a sign, decimals (kept even when the pattern
    // shows none) and full-width digits are accepted; anything else gives nothing.
    std::optional<double> parse(const QString& text) const;

    // Counts, in "#,##0".
    static QString integerText(qint64 value);

private:
    bool m_decimals = false;
    bool m_thousands = true;
    bool m_redNegatives = true;
};
