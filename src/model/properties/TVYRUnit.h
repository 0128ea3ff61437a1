#pragma once

#include "model/properties/ChoiceList.h"

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quillon {

class TVYRUnit;
class TVYRfloatWithUnit;

// The class reference that module code hands to a float-with-unit property: creates the unit
// object of one physical quantity for the property from a unit description; the caller owns it.
using TVYRUnitClass = std::unique_ptr<TVYRUnit> (*)(TVYRfloatWithUnit* owner,
                                                    std::string_view description);

// The units of one physical quantity as one float property sees them: the unit the value is
// stored in, the unit the user sees, the conversions between them and the printed unit names
// with the qualifiers the module gives ("kg(CO2e)/Tonnes(feedstock)").
class TVYRUnit {
public:
    virtual ~TVYRUnit() = default;
    TVYRUnit(const TVYRUnit&) = delete;
    TVYRUnit& operator=(const TVYRUnit&) = delete;

    // Converts x from the given unit to unit 0; an unknown index leaves x unchanged.
    virtual long double ToBaseUnit(int unit, long double x) const;

    // Converts x from unit 0 to the given unit, the inverse of ToBaseUnit.
    virtual long double FromBaseUnit(int unit, long double x) const;

    // Appends the class's name templates to names in index order.
    virtual void FillUnitNames(std::vector<std::string>& names) const;

    // Converts x from fromUnit (-1: the display unit) to the storage unit.
    long double ToStorage(int fromUnit, long double x) const;

    // Converts x from the storage unit to toUnit (-1: the display unit).
    long double FromStorage(int toUnit, long double x) const;

    // The name of a unit with the qualifiers put in, or with every "?" removed when shortName;
    // "???" for an unknown index.
    std::string UnitName(int index, bool shortName) const;

    // The name of the display unit.
    std::string DisplayUnitName(bool shortName) const { return UnitName(m_displayUnit, shortName); }

    // The name of the storage unit with its qualifiers.
    std::string StorageUnitName() const { return UnitName(m_storageUnit, false); }

    // Replaces the list's entries with every unit name (with qualifiers) and its index.
    void FillList(ChoiceList& list) const;

    // Empty when the display unit is the storage unit, else "|" and the short display unit name.
    std::string UnitSuffix() const;

    // Splits text at its first "|" and returns the part before it (the whole text without "|");
    // a unit name after it that matches a short unit name (any case) becomes the display unit.
    std::string ParseUnitSuffix(std::string_view text);

    // The position in list (filled by FillList) that an editor selects: the display unit's entry,
    // else the storage unit's, else the first; -1 for an empty list.
    int ListSelection(const ChoiceList& list) const;

    // The float-with-unit property that owns this unit.
    TVYRfloatWithUnit* Owner() const { return m_owner; }

    // Index of the unit the value is held and stored in; fixed after construction.
    int StorageUnit() const { return m_storageUnit; }

    // Index of the unit the user currently sees.
    int DisplayUnit() const { return m_displayUnit; }

    // Switches the unit the user sees (the number held does not change).
    void SetDisplayUnit(int unit) { m_displayUnit = unit; }

    // The display unit the description gave; a reset returns to it.
    int InitialDisplayUnit() const { return m_initialDisplayUnit; }

    // The texts put into the "?" places of the templates.
    const std::vector<std::string>& Qualifiers() const { return m_qualifiers; }

    // The unit name templates; position = unit index.
    const std::vector<std::string>& UnitNames() const { return m_unitNames; }

    // Creates a unit of class T for owner from description (the unit class reference).
    template <class T>
    static std::unique_ptr<TVYRUnit> Create(TVYRfloatWithUnit* owner,
                                            std::string_view description) {
        std::unique_ptr<TVYRUnit> unit(new T(owner, description));
        unit->FillUnitNames(unit->m_unitNames);
        return unit;
    }

protected:
    // One unit of a quantity with a constant factor to the base unit.
    struct UnitRow {
        const char* name;
        long double factor; // a value in this unit times factor gives the base unit
        bool reciprocal;    // factor is held inverted: divide by it to reach the base unit
    };

    TVYRUnit(TVYRfloatWithUnit* owner, std::string_view description);

    // The constant-factor table of the class, in index order.
    virtual std::span<const UnitRow> Rows() const = 0;

    // A physical factor from the owning element (density, heating value, energy per litre), or
    // fallback when the property has no owning element.
    long double OwnerFactor(int kind, long double fallback) const;

    // The Ident of the owning property (empty without one).
    std::string OwnerIdent() const;

private:
    TVYRfloatWithUnit* m_owner;
    int m_storageUnit = 0;
    int m_displayUnit = 0;
    int m_initialDisplayUnit = 0;
    std::vector<std::string> m_qualifiers;
    std::vector<std::string> m_unitNames;
};

// Distances: km, mile, nautical mile.
class TVYRUnitDistance : public TVYRUnit {
    friend class TVYRUnit;
    using TVYRUnit::TVYRUnit;
    std::span<const UnitRow> Rows() const override;
};

// Masses: kg, Tonnes, grams, and for gas quantities of the Irish scheme Nm³ (by the density).
class TVYRUnitMass : public TVYRUnit {
public:
    long double ToBaseUnit(int unit, long double x) const override;
    long double FromBaseUnit(int unit, long double x) const override;
    void FillUnitNames(std::vector<std::string>& names) const override;

private:
    friend class TVYRUnit;
    using TVYRUnit::TVYRUnit;
    std::span<const UnitRow> Rows() const override;
};

// Mass per mass: kg/kg, Tonnes/Tonnes, kg/Tonnes, kg/grams, g/Tonnes.
class TVYRUnitMassPerMass : public TVYRUnit {
    friend class TVYRUnit;
    using TVYRUnit::TVYRUnit;
    std::span<const UnitRow> Rows() const override;
};

// Mass per mass of coproducts, with MJ/kg taken over unchanged.
class TVYRUnitMassPerMassForCoproducts : public TVYRUnit {
    friend class TVYRUnit;
    using TVYRUnit::TVYRUnit;
    std::span<const UnitRow> Rows() const override;
};

// Mass per mass of coproducts, with kg/MJ taken over unchanged.
class TVYRUnitMassPerMassForCoproducts2 : public TVYRUnit {
    friend class TVYRUnit;
    using TVYRUnit::TVYRUnit;
    std::span<const UnitRow> Rows() const override;
};

// Gas mass per mass: Tonnes/Tonnes, MJ/Tonnes (by the heating value), kg/Tonnes.
class TVYRUnitGazMassPerMass : public TVYRUnit {
public:
    long double ToBaseUnit(int unit, long double x) const override;
    long double FromBaseUnit(int unit, long double x) const override;

private:
    friend class TVYRUnit;
    using TVYRUnit::TVYRUnit;
    std::span<const UnitRow> Rows() const override;
    long double HeatingValue() const;
};

// Mass per area: kg/ha, Tonnes/ha, grams/ha.
class TVYRUnitMassPerArea : public TVYRUnit {
    friend class TVYRUnit;
    using TVYRUnit::TVYRUnit;
    std::span<const UnitRow> Rows() const override;
};

// Energy per distance: MJ/km, MJ/mile, MJ/nautical mile.
class TVYRUnitEnergyPerDistance : public TVYRUnit {
    friend class TVYRUnit;
    using TVYRUnit::TVYRUnit;
    std::span<const UnitRow> Rows() const override;
};

// Fuel per area: MJ/ha, kJ/ha, l/ha (by the energy per litre).
class TVYRUnitFuelPerArea : public TVYRUnit {
public:
    long double ToBaseUnit(int unit, long double x) const override;
    long double FromBaseUnit(int unit, long double x) const override;

private:
    friend class TVYRUnit;
    using TVYRUnit::TVYRUnit;
    std::span<const UnitRow> Rows() const override;
};

// Energy per mass: MJ/Tonnes, MJ/kg, kWh/Tonnes, MWh/Tonnes, kWh/kg, MWh/kg.
class TVYRUnitEnergyPerMass : public TVYRUnit {
    friend class TVYRUnit;
    using TVYRUnit::TVYRUnit;
    std::span<const UnitRow> Rows() const override;
};

// Energy per volume: MJ/m³, kWh/m³, MWh/m³.
class TVYRUnitEnergyPerVolume : public TVYRUnit {
    friend class TVYRUnit;
    using TVYRUnit::TVYRUnit;
    std::span<const UnitRow> Rows() const override;
};

// Mass per volume: kg/m³, Tonnes/m³, kg/liter, g/liter.
class TVYRUnitMassPerVolume : public TVYRUnit {
    friend class TVYRUnit;
    using TVYRUnit::TVYRUnit;
    std::span<const UnitRow> Rows() const override;
};

// Energy per energy: MJ/MJ, kJ/MJ.
class TVYRUnitEnergyPerEnergy : public TVYRUnit {
    friend class TVYRUnit;
    using TVYRUnit::TVYRUnit;
    std::span<const UnitRow> Rows() const override;
};

// Mass per energy: kg/MJ, grams/MJ, Tonnes/MJ.
class TVYRUnitMassPerEnergy : public TVYRUnit {
    friend class TVYRUnit;
    using TVYRUnit::TVYRUnit;
    std::span<const UnitRow> Rows() const override;
};

// Mass per mass of biofuel: kg/Tonnes(biofuel), Tonnes/Tonnes(biofuel), kg/kg(biofuel).
class TVYRUnitMassPerBiofuel : public TVYRUnit {
    friend class TVYRUnit;
    using TVYRUnit::TVYRUnit;
    std::span<const UnitRow> Rows() const override;
};

// Energy per mass of output: MJ/Tonnes(output), kJ/Tonnes(output).
class TVYRUnitEnergyPerBiofuel : public TVYRUnit {
    friend class TVYRUnit;
    using TVYRUnit::TVYRUnit;
    std::span<const UnitRow> Rows() const override;
};

// Volume of fuel produced: m³, l, Tonnes (by the density).
class TVYRUnitVolumeOfFuelProduced : public TVYRUnit {
public:
    long double ToBaseUnit(int unit, long double x) const override;
    long double FromBaseUnit(int unit, long double x) const override;

private:
    friend class TVYRUnit;
    using TVYRUnit::TVYRUnit;
    std::span<const UnitRow> Rows() const override;
};

// Money per mass: value/kg, value/g, value/t.
class TVYRUnitMoneyPerMass : public TVYRUnit {
    friend class TVYRUnit;
    using TVYRUnit::TVYRUnit;
    std::span<const UnitRow> Rows() const override;
};

} // namespace quillon
