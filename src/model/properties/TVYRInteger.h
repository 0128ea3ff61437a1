#pragma once

#include "model/properties/TVYRProperty.h"

namespace quillon {

// A whole-number property (a count, a position, a code).
class TVYRInteger : public TVYRProperty {
public:
    // An integer property with an initial stored default.
    TVYRInteger(PropertyOwner* owner, std::string_view caption, std::string_view ident,
                int defaultValue = 0);

    std::string GetDefaultValueAsString(const NumberFormat& format) const override;
    void SetDefaultValueAsString(std::string_view text) override;
    std::string GetValueAsString(const NumberFormat& format) const override;
    int GetValueAsInteger() const override { return Value(); }
    long double GetValueAsFloat() const override { return Value(); }
    Variant GetValueAsVariant() const override { return Value(); }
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
    int Value() const { return IsDefault() ? CurrentDefault() : m_value; }

    // The current default: the hook's value when one is bound, else the stored default.
    int CurrentDefault() const;

protected:
    void ClearActualValue() override { m_value = 0; }
    void ApplyDefaultText(std::string_view text) override;
    std::string_view NormalizeDefaultText(std::string_view text,
                                          std::string& scratch) const override;
    void CopyStoredDefaultToActual() override { m_value = StoredDefault(); }
    Variant GetCurrentDefaultVariant() const override { return CurrentDefault(); }
    bool DefaultTextToVariant(std::string_view text, Variant& value) const override;

    // The actual number held, whether or not the property is default.
    int StoredActual() const { return m_value; }

    // Sets the actual number held without changing the state.
    void SetStoredActual(int value) { m_value = value; }

    // Sets the actual value and refreshes the dependants.
    void SetActual(int value);

private:
    // The stored default.
    int StoredDefault() const {
        RefreshIfWaiting();
        return m_default;
    }

    // Sets the stored default.
    void SetStoredDefault(int value) {
        m_default = value;
        DropWaitingRefresh();
    }

    int m_value = 0;
    int m_default;
};

// A yes/no/unknown answer: 0 unknown, 1 no, 2 yes.
class TvyrYesNoUnk : public TVYRInteger {
public:
    // A yes/no/unknown property, unknown by default.
    TvyrYesNoUnk(PropertyOwner* owner, std::string_view caption, std::string_view ident,
                 int defaultValue = 0);

    // Reads "No", "Yes" (and "n/a" where allowed) in any case, or the number of an answer; any
    // other text is unknown (0).
    void SetValueAsString(std::string_view text, const NumberFormat& format) override;

    // Shows the actual answer: "No", "Yes", else "-".
    std::string GetDisplayText(bool shortName, const NumberFormat& format) const override;

    // True when the current value is the state s (0 to 2).
    virtual bool IsState(int state) const;

    // Sets the actual number without changing whether the property is default.
    virtual void SetState(int state);

protected:
    // The number a text reads as.
    virtual int StateOfText(std::string_view text) const;
};

// A yes/no/unknown answer that may also be not applicable: 0 unknown, 1 no, 2 yes, 3 n/a.
class TvyrYesNoUnkNA : public TvyrYesNoUnk {
public:
    using TvyrYesNoUnk::TvyrYesNoUnk;

    // Shows the actual answer: "No", "Yes", "n/a", else "-".
    std::string GetDisplayText(bool shortName, const NumberFormat& format) const override;

    // True when the current value is s (0 to 3); s = -1 asks for unknown or not applicable.
    bool IsState(int state) const override;

protected:
    int StateOfText(std::string_view text) const override;
};

} // namespace quillon
