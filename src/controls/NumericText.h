#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quillon {

// The user's way of writing numbers on screen, as the user interface reads it from the locale.
struct RegionalFormat {
    std::string decimalSeparator = ".";
    std::string thousandSeparator = ",";
    std::string currencySymbol = "$";
    bool currencySymbolAfter = false;
};

// How a floating-point value is written: shortest form, exponent form, fixed decimals, fixed
// decimals with thousands separators, or a currency amount.
enum class FloatTextFormat { General, Exponent, Fixed, Number, Currency };

// Reads a number written in the regional format (optional sign, digits, the regional decimal
// separator, an exponent; blanks around); false when the text is not one.
bool ReadRegionalFloat(std::string_view text, const RegionalFormat& format, long double& value);

// Reads a number as ReadRegionalFloat does and, when that fails, also with the other common
// decimal separator ("." where the regional one is "," and the reverse) and with a lower-case
// "e", so that 1,5 and 1.5 both read as one and a half; false when neither works.
bool ReadFloatLenient(std::string_view text, const RegionalFormat& format, long double& value);

// Writes a value in the given format with at most precision significant digits and the given
// count of decimals (exponent digits for the exponent form), in the regional format.
std::string FormatFloatText(long double value, FloatTextFormat style, int precision, int digits,
                            const RegionalFormat& format);

// Reads an integer written in hexadecimal digits, optionally after a "-"; false when the text
// is not one or does not fit 64 bits.
bool ReadHexInteger(std::string_view text, long long& value);

// Writes an integer in upper-case hexadecimal without prefix, a "-" before a negative one.
std::string FormatHexInteger(long long value);

// Reads a dotted IPv4 address (the forms the system's address conversion accepts, such as
// "10.0.0.1", "10.1" or "0x7f.1") as the 32-bit number whose bytes in memory order are the
// address's bytes; -1 for a text that is no address (which is also 255.255.255.255).
std::int32_t ReadDottedAddress(std::string_view text);

// Writes a number made by ReadDottedAddress back as a dotted address.
std::string FormatDottedAddress(std::int32_t value);

} // namespace quillon
