#pragma once

#include "model/properties/TVYRUnit.h"
#include "model/properties/TVYRfloat.h"

namespace quillon {

// A number property with a unit of measure: held in the unit's storage unit, shown and typed in
// the display unit the user picks.
class TVYRfloatWithUnit : public TVYRfloat {
public:
    // A number with unit: precision and tolerance as for TVYRfloat, then the unit description
    // ("2:(CO2e)?(feedstock)") and the unit class that gives its shared description.
    TVYRfloatWithUnit(PropertyOwner* owner, std::string_view caption, std::string_view ident,
                      int precision, std::string_view tolerance, std::string_view unitDescription,
                      TVYRUnitClass unitClass);
    // A number with unit of owner alike to from in all but its owner: the same description and
    // display unit.
    TVYRfloatWithUnit(PropertyOwner* owner, const TVYRfloatWithUnit& from)
        : TVYRfloat(owner, from), m_unit(this, &from.m_unit.Shared()) {
        m_unit.SetDisplayUnit(from.m_unit.DisplayUnit());
    }

    // The current default, one space and the storage unit's name with qualifiers.
    std::string GetDefaultValueAsString(const NumberFormat& format) const override;

    // The current value in the display unit.
    Variant GetDisplayValue() const override;

    // Sets the actual value given in the display unit.
    void SetDisplayValue(const Variant& value) override;

    // The number in the storage unit (empty while default), then the unit suffix.
    std::string GetXmlText() const override;

    // Splits off the unit suffix, then reads the number; an empty number makes it default.
    void SetFromXmlText(std::string_view text) override;

    // Makes the property default and shows the initial display unit again.
    bool ResetToDefault() override;

    // Always true: a changed display unit is written even while default.
    bool KeepWhenDefault() const override { return true; }

    // The value in the display unit, rounded, one space and the display unit's name.
    std::string GetDisplayText(bool shortName, const NumberFormat& format) const override;

    // Switches the display unit keeping the number shown, which makes the value actual.
    void ChangeDisplayUnit(int unit);

    // The units of the property.
    TVYRUnit& Unit() { return m_unit; }
    const TVYRUnit& Unit() const { return m_unit; }

private:
    // The description unitClass gives for this float, taken from the owner's slot where the
    // last float made at this place found it.
    const UnitDescription* SlotUnit(PropertyOwner* owner, std::string_view description,
                                    TVYRUnitClass unitClass) const;

    TVYRUnit m_unit;
};

} // namespace quillon
