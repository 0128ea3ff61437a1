#pragma once

#include "model/properties/TVYRProperty.h"

namespace quillon {

// A number property (a yield, a factor, an emission) shown to a number of significant digits,
// optionally warning when it strays from its default by more than a tolerance.
class TVYRfloat : public TVYRProperty {
public:
    // A number with display precision (significant digits) and a tolerance text such as "%30"
    // ("%" and a percentage with "."; any other text sets no tolerance). The default is 0.
    TVYRfloat(PropertyOwner* owner, std::string_view caption, std::string_view ident, int precision,
              std::string_view tolerance = {});
    // A number of owner alike to from in all but its owner.
    TVYRfloat(PropertyOwner* owner, const TVYRfloat& from)
        : TVYRProperty(owner, from), m_value(from.m_value), m_default(from.m_default),
          m_shape(from.m_shape) {}

    std::string GetDefaultValueAsString(const NumberFormat& format) const override;
    void SetDefaultValueAsString(std::string_view text) override;
    std::string GetValueAsString(const NumberFormat& format) const override;
    int GetValueAsInteger() const override;
    long double GetValueAsFloat() const override { return Value(); }
    Variant GetValueAsVariant() const override { return Value(); }

    // Reads a number in the user's format; throws ParseError for a text that is not one.
    void SetValueAsString(std::string_view text, const NumberFormat& format) override;
    void SetValueAsInteger(int value) override { SetActual(value); }
    void SetValueAsFloat(long double value) override { SetActual(value); }
    void SetValueAsVariant(const Variant& value) override;
    void SetDefaultValueAsVariant(const Variant& value) override;
    std::string GetXmlText() const override;
    void SetFromXmlText(std::string_view text) override;
    void RefreshStoredDefault() override { SetStoredDefault(CurrentDefault()); }
    Variant GetStoredDefault() const override { return StoredDefault(); }
    std::string GetDisplayText(bool shortName, const NumberFormat& format) const override;

    // The current value (in the storage unit for floats with unit).
    long double Value() const { return IsDefault() ? CurrentDefault() : m_value; }

    // The current default: the hook's value when one is bound, else the stored default.
    long double CurrentDefault() const;

    // The number of significant digits shown.
    int Precision() const { return m_shape->precision; }

    // True when a tolerance is set.
    bool HasTolerance() const { return m_shape->hasTolerance; }

    // The tolerance as a fraction (0.3 for "%30").
    long double Tolerance() const { return m_shape->tolerance; }

    // A number rounded to precision significant digits (halves to even) and written in the
    // general format of the user; the value 0 is "0".
    static std::string FormatRounded(long double value, int precision, const NumberFormat& format);

protected:
    void ClearActualValue() override { m_value = 0; }
    void ApplyDefaultText(std::string_view text) override;
    void ApplyHeldDefaultText(const std::string& text, const FoundDefault* found) override;
    void CopyStoredDefaultToActual() override { m_value = StoredDefault(); }
    Variant GetCurrentDefaultVariant() const override { return CurrentDefault(); }
    bool DefaultTextToVariant(std::string_view text, Variant& value) const override;
    std::string InfoRange(const NumberFormat& format) const override;
    bool TypeWarning(std::string& text) const override;

    // Sets the actual value and refreshes the dependants.
    void SetActual(long double value);

    // The stored default.
    long double StoredDefault() const {
        RefreshIfWaiting();
        return m_default;
    }

private:
    // Sets the stored default.
    void SetStoredDefault(long double value) {
        m_default = value;
        DropWaitingRefresh();
    }

    // The precision and the tolerance, the same for every float of a class.
    struct Shape {
        int precision;
        bool hasTolerance;
        long double tolerance;
    };

    // The one copy of a shape that every float with it shares; there are a few distinct ones,
    // and they live until the program ends.
    static const Shape* SharedShape(int precision, bool hasTolerance, long double tolerance);

    // The numbers first, where the 16-byte alignment they need falls, and the shape after them,
    // so a float with unit can place its unit in what is left of the last 16 bytes.
    long double m_value = 0;
    long double m_default = 0;
    const Shape* m_shape;
};

} // namespace quillon
