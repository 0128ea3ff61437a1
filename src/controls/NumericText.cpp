/*
 * Converts between numbers and on-screen text: regional floating point, hexadecimal integers and
 * dotted IPv4 addresses. Reading brings the text to a plain form first and reports failure through
 * the return value, except for addresses, where -1 stands for none. Writing lays out decimal
 * digits with a "." and puts the regional separators in afterwards, so the layout helpers need no
 * knowledge of the locale. The functions share no state and can be called in any order.
 */
#include "controls/NumericText.h"

#include "util/Numbers.h"
#include "util/Text.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace quillon {
namespace {

// An empty text passes too, which ReadFloatLenient needs: "5." and ".5" each leave one part empty.
bool AllDigits(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string ReplaceDot(std::string text, const RegionalFormat& format) {
    return format.decimalSeparator == "." ? text : ReplaceAll(text, ".", format.decimalSeparator);
}

// The significant digits of a finite non-zero value rounded to the precision, halves away from
// zero, and its decimal exponent. Below 15 digits the value is first cleaned to 15 significant
// digits so that a decimal half such as 1234.5 counts as a half.
void SignificantDigits(long double value, int precision, std::string& digits, int& exponent) {
    char buf[80];
    // With precision 4, 1234.5 is still printed to 15 digits as 1.23450000000000e+03; the fifth
    // digit then rounds 1234 up to 1235. From 15 digits on, snprintf has already rounded and the
    // function returns early.
    int first = std::max(precision, 15);
    std::snprintf(buf, sizeof buf, "%.*Le", first - 1, std::fabs(value));
    const char* e = std::strchr(buf, 'e');
    digits.clear();
    for (const char* p = buf; p != e; ++p)
        if (*p >= '0' && *p <= '9')
            digits.push_back(*p);
    exponent = std::atoi(e + 1);
    if (static_cast<int>(digits.size()) <= precision)
        return;
    bool up = digits[static_cast<std::size_t>(precision)] >= '5';
    digits.resize(static_cast<std::size_t>(precision));
    // The round-up is carried leftwards through nines. 9996 to 3 digits goes from 999 to 000 with
    // the carry left over, which then makes it 100 and raises the exponent from 3 to 4.
    for (int i = precision - 1; up && i >= 0; --i) {
        char& d = digits[static_cast<std::size_t>(i)];
        up = d == '9';
        d = up ? '0' : static_cast<char>(d + 1);
    }
    if (up) {
        digits.insert(digits.begin(), '1');
        digits.pop_back();
        ++exponent;
    }
}

// 1234.5 with precision 4, two exponent digits and a plus sign gives 1.235E+03. The precision must
// be at least 1, since the first digit is taken unchecked, for zero as well.
std::string ExponentForm(long double value, int precision, int expDigits, bool trimZeros,
                         bool plusSign) {
    std::string digits;
    int exponent = 0;
    if (value != 0) {
        SignificantDigits(value, precision, digits, exponent);
    } else {
        digits.assign(static_cast<std::size_t>(precision), '0');
    }
    if (trimZeros)
        while (digits.size() > 1 && digits.back() == '0')
            digits.pop_back();
    std::string out = value < 0 ? "-" : "";
    out += digits[0];
    if (digits.size() > 1) {
        out += '.';
        out.append(digits, 1, std::string::npos);
    }
    out += 'E';
    if (exponent < 0)
        out += '-';
    else if (plusSign)
        out += '+';
    std::string e = std::to_string(std::abs(exponent));
    if (static_cast<int>(e.size()) < expDigits)
        e.insert(0, static_cast<std::size_t>(expDigits) - e.size(), '0');
    return out + e;
}

// The notation is chosen by the exponent after rounding: 9999.6 with precision 4 becomes 1000 with
// exponent 4, which no longer fits, and is written as 1E4.
std::string GeneralForm(long double value, int precision) {
    if (value == 0)
        return "0";
    std::string digits;
    int exponent = 0;
    SignificantDigits(value, precision, digits, exponent);
    if (exponent < -5 || exponent >= precision)
        return ExponentForm(value, precision, 0, true, false);
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    std::string out = value < 0 ? "-" : "";
    int n = static_cast<int>(digits.size());
    // The point falls before, after or within the digits: 0.00012 has digits 12 and exponent -4,
    // so three zeros go in front; 1200 has exponent 3, so two zeros follow; 12.5 is split.
    if (exponent < 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-exponent - 1), '0');
        out += digits;
    } else if (n <= exponent + 1) {
        out += digits;
        out.append(static_cast<std::size_t>(exponent + 1 - n), '0');
    } else {
        out.append(digits, 0, static_cast<std::size_t>(exponent) + 1);
        out += '.';
        out.append(digits, static_cast<std::size_t>(exponent) + 1, std::string::npos);
    }
    return out;
}

// Counts the digits left before the point and puts a separator wherever that is a multiple of
// three, but not before the first: -1234567.89 becomes -1,234,567.89. The sign is not counted.
std::string GroupThousands(const std::string& fixed, const std::string& separator) {
    std::size_t begin = fixed.starts_with('-') ? 1 : 0;
    std::size_t end = std::min(fixed.find('.'), fixed.size());
    std::string out = fixed.substr(0, begin);
    for (std::size_t i = begin; i < end; ++i) {
        if (i > begin && (end - i) % 3 == 0)
            out += separator;
        out += fixed[i];
    }
    return out + fixed.substr(end);
}

} // namespace

bool ReadRegionalFloat(std::string_view text, const RegionalFormat& format, long double& value) {
    std::string s(text);
    if (!format.decimalSeparator.empty() && format.decimalSeparator != ".") {
        // Where "." is not the regional separator it is refused; otherwise "1.234" with a grouping
        // dot would pass as a little over one.
        if (s.find('.') != std::string::npos)
            return false;
        s = ReplaceAll(s, format.decimalSeparator, ".");
    }
    return TryParseFloat(s, value);
}

bool ReadFloatLenient(std::string_view text, const RegionalFormat& format, long double& value) {
    if (ReadRegionalFloat(text, format, value))
        return true;
    std::string s = UpperCase(Trim(text));
    std::string sign;
    if (s.starts_with('-')) {
        sign = "-";
        s.erase(0, 1);
    } else if (s.starts_with('+')) {
        s.erase(0, 1);
    }
    std::string separator = format.decimalSeparator;
    std::size_t sepPos = separator.empty() ? std::string::npos : s.find(separator);
    if (sepPos == std::string::npos) {
        // The regional separator is absent, so the other common one is tried: "1.5" splits into 1
        // and 5 and is joined again as "1,5".
        if (separator == ",")
            separator = ".";
        else if (separator == ".")
            separator = ",";
        sepPos = s.find(separator);
    }
    std::string integer, rest;
    if (sepPos == std::string::npos) {
        rest = s;
    } else {
        integer = s.substr(0, sepPos);
        rest = s.substr(sepPos + separator.size());
    }
    std::size_t ePos = rest.find('E');
    std::string fraction = rest.substr(0, ePos);
    std::string exponent = ePos == std::string::npos ? "" : rest.substr(ePos + 1);
    // Without a separator the leading digits have landed in the fraction; "12e3" must end up as
    // integer 12 with exponent 3.
    if (sepPos == std::string::npos)
        std::swap(integer, fraction);
    std::string expSign;
    if (exponent.starts_with('+') || exponent.starts_with('-')) {
        expSign = exponent.substr(0, 1);
        exponent.erase(0, 1);
    }
    if (!AllDigits(integer) || !AllDigits(fraction) || !AllDigits(exponent))
        return false;
    std::string joined = sign + integer;
    if (!fraction.empty())
        joined += format.decimalSeparator + fraction;
    if (!exponent.empty())
        joined += "E" + expSign + exponent;
    return ReadRegionalFloat(joined, format, value);
}

std::string FormatFloatText(long double value, FloatTextFormat style, int precision, int digits,
                            const RegionalFormat& format) {
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value < 0 ? "-INF" : "INF";
    // The signs of both settings are ignored and their sizes bounded, which gives the helpers at
    // least one digit and keeps snprintf within its buffer.
    precision = std::clamp(std::abs(precision), 1, 18);
    digits = std::clamp(std::abs(digits), 0, 18);
    std::string out;
    switch (style) {
    case FloatTextFormat::General:
        out = GeneralForm(value, precision);
        break;
    case FloatTextFormat::Exponent:
        out = ExponentForm(value, precision, digits, false, true);
        break;
    case FloatTextFormat::Fixed:
    case FloatTextFormat::Number:
    case FloatTextFormat::Currency: {
        // More integer digits than the precision holds cannot be written in fixed form.
        if (value != 0 && std::floor(std::log10(std::fabs(value))) + 1 > precision) {
            // 12345 with precision 4 becomes 1.235E4; grouping and currency symbol are skipped for
            // such a number.
            out = GeneralForm(value, precision);
            break;
        }
        long double rounded = precision < 18 ? RoundSignificant(value, precision) : value;
        out = FormatFixed(rounded, digits);
        if (style == FloatTextFormat::Fixed)
            break;
        // The group mark stands in until the decimal point has been replaced, as either may be ".".
        out = ReplaceAll(ReplaceDot(GroupThousands(out, "\x01"), format), "\x01",
                         format.thousandSeparator);
        if (style == FloatTextFormat::Currency) {
            std::string sign = out.starts_with('-') ? "-" : "";
            std::string amount = out.substr(sign.size());
            out = format.currencySymbolAfter ? sign + amount + " " + format.currencySymbol
                                             : sign + format.currencySymbol + amount;
        }
        // Returns directly, because a second ReplaceDot would also change a thousands separator
        // that is ".".
        return out;
    }
    }
    return ReplaceDot(out, format);
}

bool ReadHexInteger(std::string_view text, long long& value) {
    std::string s = Trim(text);
    bool negative = s.starts_with('-');
    if (negative)
        s.erase(0, 1);
    // Sixteen hexadecimal digits fill 64 bits exactly, so the loop below cannot overflow.
    if (s.empty() || s.size() > 16)
        return false;
    unsigned long long magnitude = 0;
    for (char c : s) {
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            return false;
        magnitude = magnitude * 16 + static_cast<unsigned>(d);
    }
    // A negative number may reach 2^63, a positive one only 2^63 - 1: "-8000000000000000" is read,
    // "8000000000000000" is refused.
    const unsigned long long limit = 1ULL << 63;
    if (magnitude > (negative ? limit : limit - 1))
        return false;
    value = negative ? static_cast<long long>(0 - magnitude) : static_cast<long long>(magnitude);
    return true;
}

std::string FormatHexInteger(long long value) {
    // The lowest 64-bit value has no positive counterpart, so the negation is done unsigned; -255
    // gives -FF.
    unsigned long long magnitude = value < 0 ? 0 - static_cast<unsigned long long>(value)
                                             : static_cast<unsigned long long>(value);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%s%llX", value < 0 ? "-" : "", magnitude);
    return buf;
}

std::int32_t ReadDottedAddress(std::string_view text) {
    std::string s(text);
    // Dropping trailing dots makes a half-typed address readable: "10.0.0." becomes "10.0.0",
    // which inet_aton takes as 10.0.0.0.
    while (s.ends_with('.'))
        s.pop_back();
    in_addr address{};
    if (s.empty() || inet_aton(s.c_str(), &address) == 0)
        return -1;
    unsigned char bytes[4];
    std::memcpy(bytes, &address.s_addr, 4);
    std::uint32_t v = bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) |
                      (static_cast<std::uint32_t>(bytes[3]) << 24);
    return static_cast<std::int32_t>(v);
}

std::string FormatDottedAddress(std::int32_t value) {
    auto v = static_cast<std::uint32_t>(value);
    return std::to_string(v & 0xFF) + "." + std::to_string((v >> 8) & 0xFF) + "." +
           std::to_string((v >> 16) & 0xFF) + "." + std::to_string(v >> 24);
}

} // namespace quillon
