/*
 * Keeps a text as an actual value over a stored or calculated default, and lets it be read and
 * written as a string, number or variant. Reads go through Text, which takes the actual text or,
 * while the property is default, CurrentDefault. The value setters turn their input into text and
 * meet in SetText. The setters of the default go through StoreDefault and leave the actual text
 * alone.
 */
#include "model/properties/TVYRString.h"

#include "model/properties/PropertyEscape.h"
#include "util/Error.h"
#include "util/Numbers.h"

#include <cstdint>
#include <cstring>
#include <limits>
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

std::optional<std::string_view> TVYRString::HeldText() const {
    if (!IsDefault())
        return ValueText();
    // A calculated default is not held anywhere a view could point to, so the caller has to fall
    // back on CurrentDefault.
    if (HasCalcDefault())
        return std::nullopt;
    return std::string_view(m_default.Str());
}

std::string TVYRString::Text() const {
    return IsDefault() ? CurrentDefault() : std::string(ValueText());
}

std::string_view TVYRString::TextView(std::string& spare) const {
    if (std::optional<std::string_view> held = HeldText())
        return *held;
    // Stored in the caller's string, since a view of the returned temporary would dangle.
    spare = CurrentDefault();
    return spare;
}

std::string_view TVYRString::ValueText() const {
    if (!m_value)
        return {};
    std::uint32_t size;
    std::memcpy(&size, m_value.get(), sizeof size);
    return {m_value.get() + sizeof size, size};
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

// Text that does not parse counts as 0. GetValueAsInteger rounds this result, so "2.7" reads as 3.
long double TVYRString::GetValueAsFloat() const {
    return ParseFloatOr(Text(), 0.0L);
}

Variant TVYRString::GetValueAsVariant() const {
    return Text();
}

void TVYRString::HoldValue(std::string_view text) {
    if (text.empty()) {
        m_value.reset();
        return;
    }
    // The length field has 4 bytes; without this check the cast below would cut a longer size
    // short.
    if (text.size() > std::numeric_limits<std::uint32_t>::max())
        throw Error("a text of " + std::to_string(text.size()) + " bytes is too long to hold");
    auto size = static_cast<std::uint32_t>(text.size());
    // A text of the same length takes the place of the one held; it may be a part of it.
    if (!m_value || ValueText().size() != text.size()) {
        // The new block is filled before the old one is released, because text may view the old
        // one. "abc" takes 7 bytes: 4 for the length, 3 for the text.
        auto block = std::make_unique_for_overwrite<char[]>(sizeof size + text.size());
        std::memcpy(block.get(), &size, sizeof size);
        std::memcpy(block.get() + sizeof size, text.data(), text.size());
        m_value = std::move(block);
        return;
    }
    std::memmove(m_value.get() + sizeof size, text.data(), text.size());
}

// The dependants come last, so that they find the new text already in place when they read it.
void TVYRString::SetText(std::string_view text) {
    HoldValue(text);
    MakeActual();
    NotifyDependants();
}

void TVYRString::SetValueAsString(std::string_view text, const NumberFormat&) {
    SetText(text);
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
    std::string unescaped;
    SetText(UnescapeValueText(text, unescaped));
}

// Fixes the hook's present result as the stored default; without a hook the same text is stored
// again.
void TVYRString::RefreshStoredDefault() {
    StoreDefault(CurrentDefault());
}

Variant TVYRString::GetStoredDefault() const {
    RefreshIfWaiting();
    return m_default.Str();
}

// Goes to HoldValue rather than SetText, so no dependant is notified from here.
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
