#pragma once

#include <string>
#include <string_view>

namespace quillon {

// Formats a number in the general format with 15 significant digits: fixed notation for decimal
// exponents from -5 to 14 ("0.00001", "123.5"), else the exponent form ("1E-7", "1.5E20"); no
// trailing zeros, no "+" and no leading zeros in the exponent.
std::string FormatGeneral(long double value, char decimalSeparator = '.');

// Formats a number with a fixed count of decimals, halves away from zero, "." or the separator.
std::string FormatFixed(long double value, int decimals, char decimalSeparator = '.');

// Reads a number written with "." as decimal separator (optional sign, digits, optional
// exponent, surrounding blanks allowed); false when the text is not one.
bool TryParseFloat(std::string_view text, long double& value);

// Reads a number as TryParseFloat does; throws ParseError with the text when it is not one.
long double ParseFloat(std::string_view text);

// The number, or the fallback when the text is not one.
long double ParseFloatOr(std::string_view text, long double fallback);

// Rounds to the nearest integer, halves to the even neighbour.
long double RoundTiesEven(long double value);

// Rounds to the given count of decimals, halves away from zero. The value is first cleaned to
// 15 significant digits so that a decimal half such as 2.45 counts as a half.
long double RoundHalfAway(long double value, int decimals);

// Rounds to the given count of significant digits, halves to even.
long double RoundSignificant(long double value, int digits);

} // namespace quillon
