#include "model/properties/TVYRfloat.h"

#include "defaults/Defaults.h"
#include "model/properties/PropertyOwner.h"
#include "util/Error.h"
#include "util/Numbers.h"
#include "util/Text.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <mutex>
#include <vector>

namespace quillon {
namespace {

// Rounds to the given significant digits, halves to even. The scaled value is first cleaned to
// 15 significant digits so that a decimal half such as 2.35 counts as a half.
long double RoundForDisplay(long double value, int digits) {
    if (!std::isfinite(value) || value == 0 || digits <= 0)
        return value;
    long double magnitude = std::fabs(value);
    int exponent = static_cast<int>(std::floor(std::log10(magnitude)));
    int decimals = digits - 1 - exponent;
    long double scale = std::pow(10.0L, std::abs(decimals));
    long double scaled = decimals >= 0 ? magnitude * scale : magnitude / scale;
    scaled = RoundTiesEven(RoundSignificant(scaled, 15));
    long double result = decimals >= 0 ? scaled / scale : scaled * scale;
    return value < 0 ? -result : result;
}

// Compares at the 15 significant digits that files and screens hold.
long double Clean(long double value) {
    return RoundSignificant(value, 15);
}

// True when value lies so far inside [low, high] that the comparison of the three at 15
// significant digits must find it inside too: rounding to 15 digits moves a number by less than
// 1e-14 of its size, a thousandth of the margin asked for here. Outside the magnitudes where that
// bound holds the answer is no.
bool ClearlyWithin(long double value, long double low, long double high) {
    constexpr long double kMargin = 1e-11L;
    auto ordinary = [](long double x) {
        long double size = std::fabs(x);
        return size == 0 || (size >= 1e-300L && size <= 1e300L);
    };
    if (!ordinary(value) || !ordinary(low) || !ordinary(high))
        return false;
    return value - low > kMargin * (std::fabs(value) + std::fabs(low)) &&
           high - value > kMargin * (std::fabs(value) + std::fabs(high));
}

} // namespace

const TVYRfloat::Shape* TVYRfloat::SharedShape(int precision, bool hasTolerance,
                                               long double tolerance) {
    // Zeros and NaNs of either sign are told apart.
    auto same = [&](const Shape& known) {
        return known.precision == precision && known.hasTolerance == hasTolerance &&
               std::signbit(known.tolerance) == std::signbit(tolerance) &&
               (known.tolerance == tolerance ||
                (std::isnan(known.tolerance) && std::isnan(tolerance)));
    };
    // Each thread keeps the shapes it has found, so most floats are made without the lock.
    thread_local std::vector<const Shape*> known;
    for (const Shape* shape : known)
        if (same(*shape))
            return shape;
    static std::mutex mutex;
    static auto* shapes = new std::deque<Shape>;
    std::lock_guard lock(mutex);
    const Shape* found = nullptr;
    for (const Shape& shape : *shapes)
        if (same(shape)) {
            found = &shape;
            break;
        }
    if (!found) {
        shapes->push_back({precision, hasTolerance, tolerance});
        found = &shapes->back();
    }
    known.push_back(found);
    return found;
}

TVYRfloat::TVYRfloat(PropertyOwner* owner, std::string_view caption, std::string_view ident,
                     int precision, std::string_view tolerance)
    : TVYRProperty(owner, caption, ident) {
    // The float made at this place by the last element of the class mostly had the same
    // precision and tolerance: its shape is taken without reading the tolerance again.
    PropertySlot* slot = owner ? owner->SlotOfNamedProperty() : nullptr;
    if (slot && slot->shape.Holds(nullptr, precision, tolerance)) {
        m_shape = static_cast<const Shape*>(slot->shape.found);
        return;
    }
    std::string text = Trim(tolerance);
    long double percent = 0;
    bool hasTolerance =
        !text.empty() && text[0] == '%' && TryParseFloat(std::string_view(text).substr(1), percent);
    m_shape = SharedShape(precision, hasTolerance, hasTolerance ? percent / 100 : 0);
    if (slot)
        slot->shape.Keep(nullptr, precision, tolerance, m_shape);
}

long double TVYRfloat::CurrentDefault() const {
    return HasCalcDefault() ? VariantToFloat(CalcDefault()) : m_default;
}

std::string TVYRfloat::FormatRounded(long double value, int precision, const NumberFormat& format) {
    if (value == 0)
        return "0";
    return FormatNumber(RoundForDisplay(value, precision), format);
}

std::string TVYRfloat::GetDefaultValueAsString(const NumberFormat& format) const {
    return FormatNumber(CurrentDefault(), format);
}

void TVYRfloat::SetDefaultValueAsString(std::string_view text) {
    long double value;
    if (TryParseFloat(text, value))
        SetStoredDefault(value);
}

std::string TVYRfloat::GetValueAsString(const NumberFormat& format) const {
    return FormatNumber(Value(), format);
}

int TVYRfloat::GetValueAsInteger() const {
    return TruncateToInt(Value());
}

void TVYRfloat::SetActual(long double value) {
    m_value = value;
    MakeActual();
    NotifyDependants();
}

void TVYRfloat::SetValueAsString(std::string_view text, const NumberFormat& format) {
    long double value;
    if (!TryParseNumber(text, format, value))
        throw ParseError("'" + std::string(text) + "' is not a valid floating point value", -1);
    SetActual(value);
}

void TVYRfloat::SetValueAsVariant(const Variant& value) {
    SetActual(VariantToFloat(value));
}

void TVYRfloat::SetDefaultValueAsVariant(const Variant& value) {
    SetStoredDefault(VariantToFloat(value));
    NotifyDependants();
}

std::string TVYRfloat::GetXmlText() const {
    return FormatGeneral(Value());
}

void TVYRfloat::SetFromXmlText(std::string_view text) {
    // "NaN", "1,5", "0x10" or a value beyond a double's range is no number: taking the default
    // for it would compute on a value nobody entered.
    long double value;
    if (!TryParseFloat(text, value))
        throw ParseError("'" + std::string(text) + "' is not a valid number", -1);
    SetActual(value);
}

std::string TVYRfloat::GetDisplayText(bool, const NumberFormat& format) const {
    return FormatRounded(Value(), Precision(), format);
}

void TVYRfloat::ApplyDefaultText(std::string_view text) {
    long double value;
    SetStoredDefault(TryParseFloat(text, value) ? value : CurrentDefault());
}

void TVYRfloat::ApplyHeldDefaultText(const std::string& text, const FoundDefault* found) {
    // The found default read its value as a number once; a text of its own is read here.
    if (found && found->valueIsNumber && text == found->value)
        SetStoredDefault(found->number);
    else
        ApplyDefaultText(text);
}

bool TVYRfloat::DefaultTextToVariant(std::string_view text, Variant& value) const {
    long double number;
    if (!TryParseFloat(text, number))
        return false;
    value = number;
    return true;
}

std::string TVYRfloat::InfoRange(const NumberFormat& format) const {
    return HasTolerance() ? FormatNumber(Tolerance() * 100, format) : std::string();
}

bool TVYRfloat::TypeWarning(std::string& text) const {
    if (!HasTolerance())
        return false;
    long double value = Value();
    long double reference = StoredDefault();
    if (value == 0 || reference == 0)
        return false;
    // For a negative default the bounds swap places.
    long double a = (1 - Tolerance()) * reference;
    long double b = (1 + Tolerance()) * reference;
    // Most values are well within their tolerance: those need no rounding to tell.
    if (ClearlyWithin(value, std::min(a, b), std::max(a, b)))
        return false;
    a = Clean(a);
    b = Clean(b);
    long double v = Clean(value);
    if (v >= std::min(a, b) && v <= std::max(a, b))
        return false;
    text = "The input data you have provided is different \r\nfrom the default value by more "
           "than \xC2\xB1" +
           std::to_string(RoundToInt(Tolerance() * 100)) +
           "%\r\nPlease check that your value is correct.";
    return true;
}

} // namespace quillon
