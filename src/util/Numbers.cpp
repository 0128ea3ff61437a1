#include "util/Numbers.h"

#include "util/Error.h"

#include <cfenv>
#include <charconv>
#include <cmath>
#include <limits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace quillon {
namespace {

// Splits a finite non-zero value into its decimal digits (without trailing zeros) and exponent.
void DecimalDigits(long double value, int significant, std::string& digits, int& exponent) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*Le", significant - 1, value);
    // buf is "-d.ddddde[+-]xx"
    const char* p = buf;
    if (*p == '-')
        ++p;
    digits.clear();
    // Only the digits count: the C library writes the decimal point of its current locale.
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9')
            digits.push_back(*p);
    exponent = std::atoi(p + 1);
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
}

// Whole powers of ten that a long double holds exactly (5^27 < 2^64).
constexpr long double kExactPowersOfTen[] = {
    1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,  1e8L,  1e9L,
    1e10L, 1e11L, 1e12L, 1e13L, 1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L,
    1e20L, 1e21L, 1e22L, 1e23L, 1e24L, 1e25L, 1e26L, 1e27L};
constexpr int kMaxExactPower = 27;
constexpr bool kExactPowersHold = std::numeric_limits<long double>::digits >= 64;

// Reads [sign]digits[.digits] of at most 19 significant digits and at most 27 decimals, the form
// nearly every number of a file has: the digits make a whole number held exactly and so does the
// power of ten, and one division rounds their quotient as the full conversion does. False (value
// untouched) for every other form, which the full conversion then reads.
bool TryParsePlainDecimal(const char* p, const char* end, long double& value) {
    if constexpr (!kExactPowersHold)
        return false;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-'))
        negative = *p++ == '-';
    auto isDigit = [](char c) { return static_cast<unsigned char>(c - '0') < 10; };
    // Zeros before the first other digit are not significant, wherever the point stands.
    const char* whole = p;
    while (p < end && *p == '0')
        ++p;
    const char* significant = p;
    std::uint64_t digits = 0;
    for (; p < end && isDigit(*p); ++p)
        digits = digits * 10 + static_cast<std::uint64_t>(*p - '0');
    bool any = p > whole;
    std::ptrdiff_t count = p - significant;
    std::ptrdiff_t decimals = 0;
    if (p < end && *p == '.') {
        const char* fraction = ++p;
        if (digits == 0)
            while (p < end && *p == '0')
                ++p;
        const char* first = p;
        for (; p < end && isDigit(*p); ++p)
            digits = digits * 10 + static_cast<std::uint64_t>(*p - '0');
        count += p - first;
        decimals = p - fraction;
        any = any || p > fraction;
    }
    // More than 19 digits may have wrapped around: they are read by the full conversion.
    if (p != end || !any || count > 19 || decimals > kMaxExactPower)
        return false;
    long double v = static_cast<long double>(digits);
    if (decimals > 0)
        v /= kExactPowersOfTen[decimals];
    value = negative ? -v : v;
    return true;
}

} // namespace

std::string FormatGeneral(long double value, char decimalSeparator) {
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value < 0 ? "-INF" : "INF";
    if (value == 0)
        return "0";
    std::string digits;
    int exponent;
    DecimalDigits(value, 15, digits, exponent);
    std::string out;
    if (value < 0)
        out.push_back('-');
    int n = static_cast<int>(digits.size());
    if (exponent >= -5 && exponent <= 14) {
        if (exponent < 0) {
            out += '0';
            out += decimalSeparator;
            out.append(static_cast<std::size_t>(-exponent - 1), '0');
            out += digits;
        } else if (n <= exponent + 1) {
            out += digits;
            out.append(static_cast<std::size_t>(exponent + 1 - n), '0');
        } else {
            out.append(digits, 0, exponent + 1);
            out += decimalSeparator;
            out.append(digits, exponent + 1, std::string::npos);
        }
        return out;
    }
    out += digits[0];
    if (n > 1) {
        out += decimalSeparator;
        out.append(digits, 1, std::string::npos);
    }
    out += 'E';
    out += std::to_string(exponent);
    return out;
}

std::string FormatFixed(long double value, int decimals, char decimalSeparator) {
    long double r = RoundHalfAway(value, decimals);
    if (r == 0)
        r = 0.0L; // no "-0"
    char buf[128];
    std::snprintf(buf, sizeof buf, "%.*Lf", decimals, r);
    std::string s = buf;
    // The C library writes the decimal point of its current locale; put ours in its place.
    for (char& c : s)
        if (c != '-' && (c < '0' || c > '9'))
            c = decimalSeparator;
    return s;
}

bool TryParseFloat(std::string_view text, long double& value) {
    std::size_t b = 0, e = text.size();
    while (b < e && (text[b] == ' ' || text[b] == '\t'))
        ++b;
    while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t'))
        --e;
    if (b == e)
        return false;
    if (TryParsePlainDecimal(text.data() + b, text.data() + e, value))
        return true;
    std::string s(text.substr(b, e - b));
    // Only sign, digits, one ".", and an exponent: no hexadecimal, no "inf" or "nan".
    std::size_t i = 0;
    if (s[i] == '+' || s[i] == '-')
        ++i;
    bool mantissaDigit = false;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
        ++i;
        mantissaDigit = true;
    }
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
            ++i;
            mantissaDigit = true;
        }
    }
    if (!mantissaDigit)
        return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-'))
            ++i;
        bool expDigit = false;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
            ++i;
            expDigit = true;
        }
        if (!expDigit)
            return false;
    }
    if (i != s.size())
        return false;
    // from_chars reads "." whatever the C library's locale is.
    long double v = 0;
    const char* first = s.data();
    if (*first == '+')
        ++first;
    auto res = std::from_chars(first, s.data() + s.size(), v);
    if (res.ec != std::errc() || res.ptr != s.data() + s.size() || !std::isfinite(v))
        return false;
    // A value beyond a double's range is not one a file or a user means.
    if (std::fabs(v) > std::numeric_limits<double>::max())
        return false;
    value = v;
    return true;
}

long double ParseFloat(std::string_view text) {
    long double v;
    if (!TryParseFloat(text, v))
        throw ParseError("'" + std::string(text) + "' is not a valid floating point value", -1);
    return v;
}

long double ParseFloatOr(std::string_view text, long double fallback) {
    long double v;
    return TryParseFloat(text, v) ? v : fallback;
}

long double RoundTiesEven(long double value) {
    int old = std::fegetround();
    std::fesetround(FE_TONEAREST);
    long double r = std::nearbyintl(value);
    std::fesetround(old);
    return r;
}

namespace {

// The number FormatGeneral writes for a finite non-zero value, read back (value rounded to 15
// significant digits), without writing it where that can be settled: the value times an exact
// power of ten is within 2^-64 of its own size from the exact product, far less than the 1e-3 of
// a unit kept from a half, so rounding it gives the digits the exact decimal conversion gives;
// the digits over the same power of ten are then the number the text reads as. False, leaving
// clean, near a half and outside the exact powers.
bool TryCleanFifteenDigits(long double value, long double& clean) {
    if constexpr (!kExactPowersHold)
        return false;
    long double magnitude = std::fabs(value);
    int exponent10 = static_cast<int>(std::floor(std::log10(magnitude)));
    for (int attempt = 0; attempt < 2; ++attempt) {
        int k = 14 - exponent10;
        if (k < -kMaxExactPower || k > kMaxExactPower)
            return false;
        long double scaled = k >= 0 ? magnitude * kExactPowersOfTen[k]
                                    : magnitude / kExactPowersOfTen[-k];
        if (scaled < 1e14L) {
            --exponent10;
            continue;
        }
        if (scaled >= 1e15L) {
            ++exponent10;
            continue;
        }
        long double whole = std::floor(scaled);
        long double fraction = scaled - whole;
        if (std::fabs(fraction - 0.5L) < 1e-3L)
            return false;
        long double digits = fraction > 0.5L ? whole + 1 : whole;
        long double v = k >= 0 ? digits / kExactPowersOfTen[k] : digits * kExactPowersOfTen[-k];
        clean = value < 0 ? -v : v;
        return true;
    }
    return false;
}

} // namespace

long double RoundHalfAway(long double value, int decimals) {
    if (!std::isfinite(value) || value == 0)
        return value;
    long double clean = value;
    if (!TryCleanFifteenDigits(value, clean))
        TryParseFloat(FormatGeneral(value), clean);
    long double scale = decimals >= 0 && decimals <= kMaxExactPower
                            ? kExactPowersOfTen[decimals]
                            : std::pow(10.0L, decimals);
    return std::roundl(clean * scale) / scale;
}

long double RoundSignificant(long double value, int digits) {
    if (!std::isfinite(value) || value == 0 || digits <= 0)
        return value;
    int magnitude = static_cast<int>(std::floor(std::log10(std::fabs(value))));
    int decimals = digits - 1 - magnitude;
    // Powers of ten are exact as long as they are whole, so scale by multiplying or dividing.
    if (decimals >= 0) {
        long double scale = std::pow(10.0L, decimals);
        return RoundTiesEven(value * scale) / scale;
    }
    long double scale = std::pow(10.0L, -decimals);
    return RoundTiesEven(value / scale) * scale;
}

} // namespace quillon
