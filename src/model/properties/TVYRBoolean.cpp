#include "model/properties/TVYRBoolean.h"

#include "util/Error.h"
#include "util/Text.h"

#include <cmath>

namespace quillon {
namespace {

// The part of a defaults text before its first ".", read as an integer.
bool TryParseLeadingInt(std::string_view text, long long& value) {
    return TryParseInt(text.substr(0, text.find('.')), value);
}

} // namespace

TVYRBoolean::TVYRBoolean(PropertyOwner* owner, std::string_view caption, std::string_view ident,
                         bool defaultValue)
    : TVYRProperty(owner, caption, ident), m_default(defaultValue) {}

bool TVYRBoolean::CurrentDefault() const {
    return HasCalcDefault() ? VariantToBool(CalcDefault()) : m_default;
}

std::string TVYRBoolean::GetDefaultValueAsString(const NumberFormat&) const {
    return CurrentDefault() ? "yes" : "no";
}

void TVYRBoolean::SetDefaultValueAsString(std::string_view text) {
    long long n;
    if (TryParseLeadingInt(text, n) && (n == 0 || n == 1))
        SetStoredDefault(n == 1);
}

std::string TVYRBoolean::GetValueAsString(const NumberFormat&) const {
    return Value() ? "1" : "0";
}

void TVYRBoolean::SetActual(bool value) {
    m_value = value;
    MakeActual();
    NotifyDependants();
}

void TVYRBoolean::SetValueAsString(std::string_view text, const NumberFormat&) {
    long long n;
    if (!TryParseInt(text, n))
        throw ParseError("'" + std::string(text) + "' is not a valid integer value", -1);
    m_value = n == 1;
    MakeActual();
}

void TVYRBoolean::SetValueAsInteger(int value) {
    SetActual(value == 1);
}

void TVYRBoolean::SetValueAsFloat(long double value) {
    SetActual(!std::isnan(value) && std::trunc(value) == 1);
}

void TVYRBoolean::SetValueAsVariant(const Variant& value) {
    SetActual(VariantToBool(value));
}

void TVYRBoolean::SetDefaultValueAsVariant(const Variant& value) {
    SetStoredDefault(VariantToBool(value));
    NotifyDependants();
}

std::string TVYRBoolean::GetXmlText() const {
    return Value() ? "1" : "0";
}

void TVYRBoolean::SetFromXmlText(std::string_view text) {
    long long n;
    SetActual(TryParseInt(text, n) ? n == 1 : CurrentDefault());
}

std::string TVYRBoolean::GetDisplayText(bool, const NumberFormat&) const {
    return Value() ? "yes" : "no";
}

void TVYRBoolean::ApplyDefaultText(std::string_view text) {
    long long n;
    SetStoredDefault(TryParseLeadingInt(text, n) ? n == 1 : CurrentDefault());
}

bool TVYRBoolean::DefaultTextToVariant(std::string_view text, Variant& value) const {
    long long n;
    if (!TryParseInt(text, n) || (n != 0 && n != 1))
        return false;
    value = n == 1;
    return true;
}

} // namespace quillon
