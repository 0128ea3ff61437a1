#include "model/properties/Variant.h"

#include "util/Error.h"
#include "util/Numbers.h"
#include "util/Text.h"

#include <cmath>
#include <limits>

namespace quillon {
namespace {

int ClampToInt(long double value) {
    if (std::isnan(value))
        return 0;
    if (value >= static_cast<long double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (value <= static_cast<long double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

} // namespace

int TruncateToInt(long double value) {
    return ClampToInt(std::trunc(value));
}

int RoundToInt(long double value) {
    return ClampToInt(RoundTiesEven(value));
}

std::string VariantToString(const Variant& value) {
    if (const auto* b = std::get_if<bool>(&value))
        return *b ? "True" : "False";
    if (const auto* i = std::get_if<int>(&value))
        return std::to_string(*i);
    if (const auto* f = std::get_if<long double>(&value))
        return FormatGeneral(*f);
    if (const auto* s = std::get_if<std::string>(&value))
        return *s;
    return {};
}

long double VariantToFloat(const Variant& value) {
    if (const auto* b = std::get_if<bool>(&value))
        return *b ? 1.0L : 0.0L;
    if (const auto* i = std::get_if<int>(&value))
        return *i;
    if (const auto* f = std::get_if<long double>(&value))
        return *f;
    if (const auto* s = std::get_if<std::string>(&value))
        return ParseFloat(*s);
    return 0.0L;
}

int VariantToInt(const Variant& value) {
    if (const auto* i = std::get_if<int>(&value))
        return *i;
    if (const auto* s = std::get_if<std::string>(&value)) {
        long long n;
        if (TryParseInt(*s, n))
            return ClampToInt(static_cast<long double>(n));
    }
    return RoundToInt(VariantToFloat(value));
}

bool VariantToBool(const Variant& value) {
    if (const auto* b = std::get_if<bool>(&value))
        return *b;
    if (const auto* s = std::get_if<std::string>(&value)) {
        if (SameText(Trim(*s), "true"))
            return true;
        if (SameText(Trim(*s), "false"))
            return false;
    }
    return VariantToFloat(value) != 0;
}

} // namespace quillon
