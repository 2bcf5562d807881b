#pragma once

#include "accounts/amount_format.h"

#include <QString>

#include <optional>

// What the amount field reads: a number, or simple arithmetic such as "100+50",
// "1200/3" or "3*45-10", in half-width or full-width characters.
struct ReadAmount {
    enum class Error {
        None,
        Empty,  // nothing but blanks
        Unreadable,  // neither a number nor an expression of numbers
        DivisionByZero,
        TooLarge,  // a value beyond what an amount can hold
    };
    Error error = Error::None;
    double value = 0;  // without an error
    bool computed = false;  // an expression was evaluated (and its value rounded)

    bool ok() const { return error == Error::None; }
};

// A number as AmountFormat::parse reads it is kept exactly as typed. An expression is
// evaluated: "*" "×" multiply, "/" "÷" divide, both before "+" and "-", left to right;
// signs and parentheses are allowed, and so are grouping commas and blanks. Its value
// is rounded as `format` rounds what it shows (half away from zero, to its decimals).
ReadAmount readAmount(const QString& text, const AmountFormat& format);
