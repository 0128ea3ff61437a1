#include "model/properties/TVYRString.h"

#include "model/properties/PropertyEscape.h"
#include "util/Numbers.h"

#include <utility>

namespace quillon {

TVYRString::TVYRString(PropertyOwner* owner, std::string_view caption, std::string_view ident,
                       std::string_view defaultText)
    : TVYRProperty(owner, caption, ident), m_default(defaultText) {
    SetHasDefault(!m_default.Empty());
}

std::string TVYRString::CurrentDefault() const {
    if (!HasCalcDefault())
        return m_default.Str();
    // Most calculated defaults of a text are texts already: taken over, not copied.
    Variant value = CalcDefault();
    if (auto* text = std::get_if<std::string>(&value))
        return std::move(*text);
    return VariantToString(value);
}

const std::string* TVYRString::HeldText() const {
    if (!IsDefault())
        return &ValueText();
    return HasCalcDefault() ? nullptr : &m_default.Str();
}

std::string TVYRString::Text() const {
    return IsDefault() ? CurrentDefault() : ValueText();
}

std::string TVYRString::GetDefaultValueAsString(const NumberFormat&) const {
    return CurrentDefault();
}

void TVYRString::SetDefaultValueAsString(std::string_view text) {
    StoreDefault(text);
    SetHasDefault(!text.empty());
}

std::string TVYRString::GetValueAsString(const NumberFormat&) const {
    return Text();
}

int TVYRString::GetValueAsInteger() const {
    return RoundToInt(GetValueAsFloat());
}

long double TVYRString::GetValueAsFloat() const {
    return ParseFloatOr(Text(), 0.0L);
}

Variant TVYRString::GetValueAsVariant() const {
    return Text();
}

void TVYRString::HoldValue(std::string text) {
    if (text.empty())
        m_value.reset();
    else if (m_value)
        *m_value = std::move(text);
    else
        m_value = std::make_unique<std::string>(std::move(text));
}

void TVYRString::SetText(std::string text) {
    HoldValue(std::move(text));
    MakeActual();
    NotifyDependants();
}

void TVYRString::SetValueAsString(std::string_view text, const NumberFormat&) {
    SetText(std::string(text));
}

void TVYRString::SetValueAsInteger(int value) {
    SetText(std::to_string(value));
}

void TVYRString::SetValueAsFloat(long double value) {
    SetText(FormatGeneral(value));
}

void TVYRString::SetValueAsVariant(const Variant& value) {
    SetText(VariantToString(value));
}

void TVYRString::SetDefaultValueAsVariant(const Variant& value) {
    StoreDefault(VariantToString(value));
    NotifyDependants();
}

std::string TVYRString::GetXmlText() const {
    return Text();
}

void TVYRString::SetFromXmlText(std::string_view text) {
    SetText(UnescapeValueText(text));
}

void TVYRString::RefreshStoredDefault() {
    StoreDefault(CurrentDefault());
}

Variant TVYRString::GetStoredDefault() const {
    RefreshIfWaiting();
    return m_default.Str();
}

void TVYRString::CopyStoredDefaultToActual() {
    RefreshIfWaiting();
    HoldValue(m_default.Str());
}

std::string TVYRString::GetDisplayText(bool, const NumberFormat&) const {
    return Text();
}

bool TVYRString::DefaultTextToVariant(std::string_view text, Variant& value) const {
    value = std::string(text);
    return true;
}

} // namespace quillon
