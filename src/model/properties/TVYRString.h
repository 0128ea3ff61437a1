#pragma once

#include "model/properties/TVYRProperty.h"

#include <optional>

namespace quillon {

// A text property (a name, an address, a description).
class TVYRString : public TVYRProperty {
public:
    // A text property with an initial stored default; HasDefault when that text is not empty.
    TVYRString(PropertyOwner* owner, std::string_view caption, std::string_view ident,
               std::string_view defaultText = {});
    // A text of owner alike to from in all but its owner.
    TVYRString(PropertyOwner* owner, const TVYRString& from)
        : TVYRProperty(owner, from), m_default(from.m_default) {
        HoldValue(from.ValueText());
    }

    std::string GetDefaultValueAsString(const NumberFormat& format) const override;
    void SetDefaultValueAsString(std::string_view text) override;
    std::string GetValueAsString(const NumberFormat& format) const override;
    int GetValueAsInteger() const override;
    long double GetValueAsFloat() const override;
    Variant GetValueAsVariant() const override;
    void SetValueAsString(std::string_view text, const NumberFormat& format) override;
    void SetValueAsInteger(int value) override;
    void SetValueAsFloat(long double value) override;
    void SetValueAsVariant(const Variant& value) override;
    void SetDefaultValueAsVariant(const Variant& value) override;
    std::string GetXmlText() const override;
    void SetFromXmlText(std::string_view text) override;
    void RefreshStoredDefault() override;
    Variant GetStoredDefault() const override;
    std::string GetDisplayText(bool shortName, const NumberFormat& format) const override;

    // The current value: the actual text, or the current default while default.
    std::string Text() const;
    // The same, read where it is held without a copy; a default that a hook computes is made
    // in spare. Valid until the property or spare changes.
    std::string_view TextView(std::string& spare) const;

    // The current default: the hook's text when one is bound, else the stored default.
    std::string CurrentDefault() const;

protected:
    void ClearActualValue() override { m_value.reset(); }
    void ApplyDefaultText(std::string_view text) override { StoreDefault(text); }
    void ApplyHeldDefaultText(const std::string& text, const FoundDefault*) override {
        m_default = SharedText::OfShared(text);
        DropWaitingRefresh();
    }
    void CopyStoredDefaultToActual() override;
    Variant GetCurrentDefaultVariant() const override { return CurrentDefault(); }
    bool DefaultTextToVariant(std::string_view text, Variant& value) const override;

    // Sets the actual text and refreshes the dependants.
    void SetText(std::string_view text);

    // Sets the stored default without refreshing the dependants.
    void StoreDefault(std::string_view text) {
        m_default = text;
        DropWaitingRefresh();
    }

    // The current text where it is held (the actual text, or the stored default while default
    // without a hook), so it can be read without a copy; none when a hook computes it.
    std::optional<std::string_view> HeldText() const;

private:
    // The actual text.
    std::string_view ValueText() const;

    // Holds text as the actual text.
    void HoldValue(std::string_view text);

    // The actual text in one block, its length (4 bytes) followed by its bytes, null while
    // empty: most texts of a model are default and so empty, an empty one costs a pointer, and
    // a held one a single allocation.
    std::unique_ptr<char[]> m_value;
    // Shared: stored defaults come from the defaults file, its code lists and hooks that read
    // them, a small set of texts that many properties hold.
    SharedText m_default;
};

} // namespace quillon
