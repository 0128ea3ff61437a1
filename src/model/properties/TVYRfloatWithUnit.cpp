#include "model/properties/TVYRfloatWithUnit.h"

#include "model/properties/PropertyOwner.h"
#include "util/Numbers.h"

namespace quillon {

TVYRfloatWithUnit::TVYRfloatWithUnit(PropertyOwner* owner, std::string_view caption,
                                     std::string_view ident, int precision,
                                     std::string_view tolerance, std::string_view unitDescription,
                                     TVYRUnitClass unitClass)
    : TVYRfloat(owner, caption, ident, precision, tolerance),
      m_unit(this, SlotUnit(owner, unitDescription, unitClass)) {}

const UnitDescription* TVYRfloatWithUnit::SlotUnit(PropertyOwner* owner,
                                                   std::string_view description,
                                                   TVYRUnitClass unitClass) const {
    // The float made at this place by the last element of the class mostly had the same unit:
    // its description holds when this float sees the quantity in the same form.
    PropertySlot* slot = owner ? owner->SlotOfNamedProperty() : nullptr;
    auto from = reinterpret_cast<const void*>(unitClass);
    if (slot && slot->unit.Holds(from, 0, description)) {
        auto* known = static_cast<const UnitDescription*>(slot->unit.found);
        if (known->quantity->Form(*this) == known->form)
            return known;
    }
    const UnitDescription* found = unitClass(*this, description);
    if (slot)
        slot->unit.Keep(from, 0, description, found);
    return found;
}

std::string TVYRfloatWithUnit::GetDefaultValueAsString(const NumberFormat& format) const {
    return TVYRfloat::GetDefaultValueAsString(format) + " " + m_unit.StorageUnitName();
}

Variant TVYRfloatWithUnit::GetDisplayValue() const {
    return m_unit.FromStorage(-1, Value());
}

void TVYRfloatWithUnit::SetDisplayValue(const Variant& value) {
    SetActual(m_unit.ToStorage(-1, VariantToFloat(value)));
}

std::string TVYRfloatWithUnit::GetXmlText() const {
    std::string number = IsDefault() ? std::string() : FormatGeneral(Value());
    return number + m_unit.UnitSuffix();
}

void TVYRfloatWithUnit::SetFromXmlText(std::string_view text) {
    std::string_view number = m_unit.ParseUnitSuffix(text);
    if (number.empty()) {
        MakeDefault();
        return;
    }
    TVYRfloat::SetFromXmlText(number);
}

bool TVYRfloatWithUnit::ResetToDefault() {
    m_unit.SetDisplayUnit(m_unit.InitialDisplayUnit());
    return TVYRfloat::ResetToDefault();
}

std::string TVYRfloatWithUnit::GetDisplayText(bool shortName, const NumberFormat& format) const {
    return FormatRounded(m_unit.FromStorage(-1, Value()), Precision(), format) + " " +
           m_unit.DisplayUnitName(shortName);
}

void TVYRfloatWithUnit::ChangeDisplayUnit(int unit) {
    Variant shown = GetDisplayValue();
    m_unit.SetDisplayUnit(unit);
    SetDisplayValue(shown);
    SetCalcDefault(false);
}

} // namespace quillon
