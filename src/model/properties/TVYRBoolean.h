#pragma once

#include "model/properties/TVYRProperty.h"

namespace quillon {

// A yes/no setting of a module ("WarnIfAllDefault").
class TVYRBoolean : public TVYRProperty {
public:
    // A boolean property with an initial stored default.
    TVYRBoolean(PropertyOwner* owner, std::string_view caption, std::string_view ident,
                bool defaultValue = false);

    std::string GetDefaultValueAsString(const NumberFormat& format) const override;
    void SetDefaultValueAsString(std::string_view text) override;
    std::string GetValueAsString(const NumberFormat& format) const override;
    int GetValueAsInteger() const override { return Value() ? 1 : 0; }
    long double GetValueAsFloat() const override { return Value() ? 1.0L : 0.0L; }
    Variant GetValueAsVariant() const override { return Value(); }

    // True exactly when the text is the integer 1; throws ParseError for a text that is no
    // integer. The dependants are not refreshed.
    void SetValueAsString(std::string_view text, const NumberFormat& format) override;
    void SetValueAsInteger(int value) override;
    void SetValueAsFloat(long double value) override;
    void SetValueAsVariant(const Variant& value) override;
    void SetDefaultValueAsVariant(const Variant& value) override;
    std::string GetXmlText() const override;
    void SetFromXmlText(std::string_view text) override;
    void RefreshStoredDefault() override { SetStoredDefault(CurrentDefault()); }
    Variant GetStoredDefault() const override { return StoredDefault(); }
    std::string GetDisplayText(bool shortName, const NumberFormat& format) const override;

    // The current value.
    bool Value() const { return IsDefault() ? CurrentDefault() : m_value; }

    // The current default: the hook's value when one is bound, else the stored default.
    bool CurrentDefault() const;

protected:
    void ClearActualValue() override { m_value = false; }
    void ApplyDefaultText(std::string_view text) override;
    void CopyStoredDefaultToActual() override { m_value = StoredDefault(); }
    Variant GetCurrentDefaultVariant() const override { return CurrentDefault(); }
    bool DefaultTextToVariant(std::string_view text, Variant& value) const override;

private:
    void SetActual(bool value);

    // The stored default.
    bool StoredDefault() const {
        RefreshIfWaiting();
        return m_default;
    }

    // Sets the stored default.
    void SetStoredDefault(bool value) {
        m_default = value;
        DropWaitingRefresh();
    }

    bool m_value = false;
    bool m_default;
};

} // namespace quillon
