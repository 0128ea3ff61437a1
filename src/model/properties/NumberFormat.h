#pragma once

#include <string>
#include <string_view>

namespace quillon {

// How numbers are written and read on screen: the user's decimal separator. File texts always
// use the default, ".".
struct NumberFormat {
    char decimalSeparator = '.';
};

// The number in the general format (15 significant digits) with the format's separator.
std::string FormatNumber(long double value, const NumberFormat& format);

// Reads a number written with the format's decimal separator; false when the text is not one.
// With a separator other than "." a text holding "." is not a number.
bool TryParseNumber(std::string_view text, const NumberFormat& format, long double& value);

} // namespace quillon
