#include "model/properties/TVYRInteger.h"

#include "util/Error.h"
#include "util/Numbers.h"
#include "util/Text.h"

#include <cmath>
#include <limits>

namespace quillon {
namespace {

// Reads a 32-bit decimal integer.
bool TryParseInt32(std::string_view text, int& value) {
    long long n;
    if (!TryParseInt(text, n) || n < std::numeric_limits<int>::min() ||
        n > std::numeric_limits<int>::max())
        return false;
    value = static_cast<int>(n);
    return true;
}

// Reads a number with "." whose value is a whole 32-bit integer.
bool TryParseWholeNumber(std::string_view text, int& value) {
    long double f;
    if (!TryParseFloat(text, f) || f != std::trunc(f) || f < std::numeric_limits<int>::min() ||
        f > std::numeric_limits<int>::max())
        return false;
    value = static_cast<int>(f);
    return true;
}

} // namespace

TVYRInteger::TVYRInteger(PropertyOwner* owner, std::string_view caption, std::string_view ident,
                         int defaultValue)
    : TVYRProperty(owner, caption, ident), m_default(defaultValue) {}

int TVYRInteger::CurrentDefault() const {
    return HasCalcDefault() ? VariantToInt(CalcDefault()) : m_default;
}

std::string TVYRInteger::GetDefaultValueAsString(const NumberFormat&) const {
    return std::to_string(CurrentDefault());
}

void TVYRInteger::SetDefaultValueAsString(std::string_view text) {
    int value;
    if (TryParseInt32(text, value) || TryParseWholeNumber(text, value))
        SetStoredDefault(value);
}

std::string TVYRInteger::GetValueAsString(const NumberFormat&) const {
    return std::to_string(Value());
}

void TVYRInteger::SetActual(int value) {
    m_value = value;
    MakeActual();
    NotifyDependants();
}

void TVYRInteger::SetValueAsString(std::string_view text, const NumberFormat&) {
    int value;
    if (!TryParseInt32(text, value))
        throw ParseError("'" + std::string(text) + "' is not a valid integer value", -1);
    SetActual(value);
}

void TVYRInteger::SetValueAsInteger(int value) {
    SetActual(value);
}

void TVYRInteger::SetValueAsFloat(long double value) {
    SetActual(TruncateToInt(value));
}

void TVYRInteger::SetValueAsVariant(const Variant& value) {
    SetActual(VariantToInt(value));
}

void TVYRInteger::SetDefaultValueAsVariant(const Variant& value) {
    SetStoredDefault(VariantToInt(value));
    NotifyDependants();
}

std::string TVYRInteger::GetXmlText() const {
    return std::to_string(Value());
}

void TVYRInteger::SetFromXmlText(std::string_view text) {
    int value;
    if (!TryParseInt32(text, value) && !TryParseWholeNumber(text, value))
        throw ParseError("'" + std::string(text) + "' is not a valid whole number", -1);
    SetActual(value);
}

std::string TVYRInteger::GetDisplayText(bool, const NumberFormat&) const {
    return std::to_string(Value());
}

void TVYRInteger::ApplyDefaultText(std::string_view text) {
    int value;
    SetStoredDefault(TryParseInt32(text, value) ? value : CurrentDefault());
}

std::string_view TVYRInteger::NormalizeDefaultText(std::string_view text,
                                                   std::string& scratch) const {
    // Defaults files write some integers as "3.0"; they are remembered as "3".
    int value;
    if (text.find('.') == std::string_view::npos || !TryParseWholeNumber(text, value))
        return text;
    scratch = std::to_string(value);
    return scratch;
}

bool TVYRInteger::DefaultTextToVariant(std::string_view text, Variant& value) const {
    int n;
    if (!TryParseInt32(text, n))
        return false;
    value = n;
    return true;
}

TvyrYesNoUnk::TvyrYesNoUnk(PropertyOwner* owner, std::string_view caption, std::string_view ident,
                           int defaultValue)
    : TVYRInteger(owner, caption, ident, defaultValue) {}

int TvyrYesNoUnk::StateOfText(std::string_view text) const {
    if (SameText(text, "No") || text == "1")
        return 1;
    if (SameText(text, "Yes") || text == "2")
        return 2;
    return 0;
}

void TvyrYesNoUnk::SetValueAsString(std::string_view text, const NumberFormat&) {
    SetActual(StateOfText(text));
}

std::string TvyrYesNoUnk::GetDisplayText(bool, const NumberFormat&) const {
    switch (StoredActual()) {
    case 1:
        return "No";
    case 2:
        return "Yes";
    default:
        return "-";
    }
}

bool TvyrYesNoUnk::IsState(int state) const {
    return state >= 0 && state <= 2 && Value() == state;
}

void TvyrYesNoUnk::SetState(int state) {
    SetStoredActual(state);
}

int TvyrYesNoUnkNA::StateOfText(std::string_view text) const {
    if (SameText(text, "n/a") || text == "3")
        return 3;
    return TvyrYesNoUnk::StateOfText(text);
}

std::string TvyrYesNoUnkNA::GetDisplayText(bool shortName, const NumberFormat& format) const {
    if (StoredActual() == 3)
        return "n/a";
    return TvyrYesNoUnk::GetDisplayText(shortName, format);
}

bool TvyrYesNoUnkNA::IsState(int state) const {
    if (state == -1)
        return Value() == 0 || Value() == 3;
    return state >= 0 && state <= 3 && Value() == state;
}

} // namespace quillon
