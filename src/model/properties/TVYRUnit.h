#pragma once

#include "model/properties/ChoiceList.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quillon {

class TVYRUnit;
class TVYRfloatWithUnit;
class UnitQuantity;

// What every property made from one unit class and one unit description has in common: the
// unit indexes and the unit names with the qualifiers put in. Made once on first use and never
// freed, so the references handed out stay valid for the whole run.
struct UnitDescription {
    const UnitQuantity* quantity = nullptr;
    // The form of the quantity (0 the plain one; see UnitQuantity::Form).
    int form = 0;
    // The description text the entry was made from.
    std::string text;
    int storageUnit = 0;
    int initialDisplayUnit = 0;
    // The texts put into the "?" places of the templates.
    std::vector<std::string> qualifiers;
    // The unit name templates; position = unit index.
    std::vector<std::string> unitNames;
    // The names with the qualifiers put in, and with every "?" removed.
    std::vector<std::string> fullNames;
    std::vector<std::string> shortNames;
};

// The class reference that module code hands to a float-with-unit property: gives the shared
// description of the units one physical quantity has for that property (never null, never to be
// freed).
using TVYRUnitClass = const UnitDescription* (*)(const TVYRfloatWithUnit& owner,
                                                 std::string_view description);

// The conversions and unit name templates of one physical quantity. One immutable instance per
// class serves every property; what a conversion needs of the property (its owning element's
// density or heating value) it asks through the unit it is given.
class UnitQuantity {
public:
    virtual ~UnitQuantity() = default;

    // Converts x from the given unit to unit 0; an unknown index leaves x unchanged.
    virtual long double ToBaseUnit(const TVYRUnit& unit, int index, long double x) const;

    // Converts x from unit 0 to the given unit, the inverse of ToBaseUnit.
    virtual long double FromBaseUnit(const TVYRUnit& unit, int index, long double x) const;

    // The form of the quantity the property sees, fixed when the property is made (the Irish
    // gas quantities have one unit more); properties of one form share their description.
    virtual int Form(const TVYRfloatWithUnit& owner) const;

    // Appends the name templates of the given form to names in index order.
    virtual void FillUnitNames(int form, std::vector<std::string>& names) const;

protected:
    // One unit of a quantity with a constant factor to the base unit.
    struct UnitRow {
        const char* name;
        long double factor; // a value in this unit times factor gives the base unit
        bool reciprocal;    // factor is held inverted: divide by it to reach the base unit
    };

    // The constant-factor table of the class, in index order.
    virtual std::span<const UnitRow> Rows() const = 0;
};

// The units of one physical quantity as one float property sees them: the unit the value is
// stored in, the unit the user sees, the conversions between them and the printed unit names
// with the qualifiers the module gives ("kg(CO2e)/Tonnes(feedstock)"). Held by value in its
// property; everything but the display unit lives in the shared description.
class TVYRUnit {
public:
    // The unit of owner with the given shared description, showing its initial display unit.
    TVYRUnit(TVYRfloatWithUnit* owner, const UnitDescription* shared)
        : m_shared(shared), m_owner(owner), m_displayUnit(shared->initialDisplayUnit) {}
    TVYRUnit(const TVYRUnit&) = delete;
    TVYRUnit& operator=(const TVYRUnit&) = delete;

    // Converts x from the given unit to unit 0; an unknown index leaves x unchanged.
    long double ToBaseUnit(int unit, long double x) const {
        return m_shared->quantity->ToBaseUnit(*this, unit, x);
    }

    // Converts x from unit 0 to the given unit, the inverse of ToBaseUnit.
    long double FromBaseUnit(int unit, long double x) const {
        return m_shared->quantity->FromBaseUnit(*this, unit, x);
    }

    // Converts x from fromUnit (-1: the display unit) to the storage unit.
    long double ToStorage(int fromUnit, long double x) const;

    // Converts x from the storage unit to toUnit (-1: the display unit).
    long double FromStorage(int toUnit, long double x) const;

    // The name of a unit with the qualifiers put in, or with every "?" removed when shortName;
    // "???" for an unknown index. The text lives as long as the program.
    const std::string& UnitName(int index, bool shortName) const;

    // The name of the display unit.
    const std::string& DisplayUnitName(bool shortName) const {
        return UnitName(m_displayUnit, shortName);
    }

    // The name of the storage unit with its qualifiers.
    const std::string& StorageUnitName() const { return UnitName(StorageUnit(), false); }

    // Replaces the list's entries with every unit name (with qualifiers) and its index.
    void FillList(ChoiceList& list) const;

    // Empty when the display unit is the storage unit, else "|" and the short display unit name.
    std::string UnitSuffix() const;

    // Splits text at its first "|" and returns the part before it (the whole text without "|"),
    // a view into text; a unit name after it that matches a short unit name (any case) becomes
    // the display unit.
    std::string_view ParseUnitSuffix(std::string_view text);

    // The position in list (filled by FillList) that an editor selects: the display unit's entry,
    // else the storage unit's, else the first; -1 for an empty list.
    int ListSelection(const ChoiceList& list) const;

    // The float-with-unit property that owns this unit.
    TVYRfloatWithUnit* Owner() const { return m_owner; }

    // Index of the unit the value is held and stored in; fixed after construction.
    int StorageUnit() const { return m_shared->storageUnit; }

    // Index of the unit the user currently sees.
    int DisplayUnit() const { return m_displayUnit; }

    // Switches the unit the user sees (the number held does not change).
    void SetDisplayUnit(int unit) { m_displayUnit = unit; }

    // The display unit the description gave; a reset returns to it.
    int InitialDisplayUnit() const { return m_shared->initialDisplayUnit; }

    // The texts put into the "?" places of the templates.
    const std::vector<std::string>& Qualifiers() const { return m_shared->qualifiers; }

    // The unit name templates; position = unit index.
    const std::vector<std::string>& UnitNames() const { return m_shared->unitNames; }

    // The description shared with every property of the same class, form and description.
    const UnitDescription& Shared() const { return *m_shared; }

    // A physical factor from the owning element (density, heating value, energy per litre), or
    // fallback when the property has no owning element.
    long double OwnerFactor(int kind, long double fallback) const;

    // The unit class reference of quantity T: the shared description of description for owner.
    template <class T>
    static const UnitDescription* Create(const TVYRfloatWithUnit& owner,
                                         std::string_view description) {
        static const T quantity{};
        return Describe(quantity, owner, description);
    }

private:
    // Finds the description of (quantity, its form for owner, description), making it the first
    // time; safe to call from several threads.
    static const UnitDescription* Describe(const UnitQuantity& quantity,
                                           const TVYRfloatWithUnit& owner,
                                           std::string_view description);

    const UnitDescription* m_shared;
    TVYRfloatWithUnit* m_owner;
    int m_displayUnit;
};

// Distances: km, mile, nautical mile.
class TVYRUnitDistance : public UnitQuantity {
    std::span<const UnitRow> Rows() const override;
};

// Masses: kg, Tonnes, grams, and for gas quantities of the Irish scheme Nm³ (by the density).
class TVYRUnitMass : public UnitQuantity {
public:
    long double ToBaseUnit(const TVYRUnit& unit, int index, long double x) const override;
    long double FromBaseUnit(const TVYRUnit& unit, int index, long double x) const override;
    // 1 for the gas quantities of the Irish scheme, which have Nm³ as well.
    int Form(const TVYRfloatWithUnit& owner) const override;
    void FillUnitNames(int form, std::vector<std::string>& names) const override;

private:
    std::span<const UnitRow> Rows() const override;
};

// Mass per mass: kg/kg, Tonnes/Tonnes, kg/Tonnes, kg/grams, g/Tonnes.
class TVYRUnitMassPerMass : public UnitQuantity {
    std::span<const UnitRow> Rows() const override;
};

// Mass per mass of coproducts, with MJ/kg taken over unchanged.
class TVYRUnitMassPerMassForCoproducts : public UnitQuantity {
    std::span<const UnitRow> Rows() const override;
};

// Mass per mass of coproducts, with kg/MJ taken over unchanged.
class TVYRUnitMassPerMassForCoproducts2 : public UnitQuantity {
    std::span<const UnitRow> Rows() const override;
};

// Gas mass per mass: Tonnes/Tonnes, MJ/Tonnes (by the heating value), kg/Tonnes.
class TVYRUnitGazMassPerMass : public UnitQuantity {
public:
    long double ToBaseUnit(const TVYRUnit& unit, int index, long double x) const override;
    long double FromBaseUnit(const TVYRUnit& unit, int index, long double x) const override;
    // 1 for the plant yield, which converts by the plant's heating value.
    int Form(const TVYRfloatWithUnit& owner) const override;

private:
    std::span<const UnitRow> Rows() const override;
    static long double HeatingValue(const TVYRUnit& unit);
};

// Mass per area: kg/ha, Tonnes/ha, grams/ha.
class TVYRUnitMassPerArea : public UnitQuantity {
    std::span<const UnitRow> Rows() const override;
};

// Energy per distance: MJ/km, MJ/mile, MJ/nautical mile.
class TVYRUnitEnergyPerDistance : public UnitQuantity {
    std::span<const UnitRow> Rows() const override;
};

// Fuel per area: MJ/ha, kJ/ha, l/ha (by the energy per litre).
class TVYRUnitFuelPerArea : public UnitQuantity {
public:
    long double ToBaseUnit(const TVYRUnit& unit, int index, long double x) const override;
    long double FromBaseUnit(const TVYRUnit& unit, int index, long double x) const override;

private:
    std::span<const UnitRow> Rows() const override;
};

// Energy per mass: MJ/Tonnes, MJ/kg, kWh/Tonnes, MWh/Tonnes, kWh/kg, MWh/kg.
class TVYRUnitEnergyPerMass : public UnitQuantity {
    std::span<const UnitRow> Rows() const override;
};

// Energy per volume: MJ/m³, kWh/m³, MWh/m³.
class TVYRUnitEnergyPerVolume : public UnitQuantity {
    std::span<const UnitRow> Rows() const override;
};

// Mass per volume: kg/m³, Tonnes/m³, kg/liter, g/liter.
class TVYRUnitMassPerVolume : public UnitQuantity {
    std::span<const UnitRow> Rows() const override;
};

// Energy per energy: MJ/MJ, kJ/MJ.
class TVYRUnitEnergyPerEnergy : public UnitQuantity {
    std::span<const UnitRow> Rows() const override;
};

// Mass per energy: kg/MJ, grams/MJ, Tonnes/MJ.
class TVYRUnitMassPerEnergy : public UnitQuantity {
    std::span<const UnitRow> Rows() const override;
};

// Mass per mass of biofuel: kg/Tonnes(biofuel), Tonnes/Tonnes(biofuel), kg/kg(biofuel).
class TVYRUnitMassPerBiofuel : public UnitQuantity {
    std::span<const UnitRow> Rows() const override;
};

// Energy per mass of output: MJ/Tonnes(output), kJ/Tonnes(output).
class TVYRUnitEnergyPerBiofuel : public UnitQuantity {
    std::span<const UnitRow> Rows() const override;
};

// Volume of fuel produced: m³, l, Tonnes (by the density).
class TVYRUnitVolumeOfFuelProduced : public UnitQuantity {
public:
    long double ToBaseUnit(const TVYRUnit& unit, int index, long double x) const override;
    long double FromBaseUnit(const TVYRUnit& unit, int index, long double x) const override;

private:
    std::span<const UnitRow> Rows() const override;
};

// Money per mass: value/kg, value/g, value/t.
class TVYRUnitMoneyPerMass : public UnitQuantity {
    std::span<const UnitRow> Rows() const override;
};

} // namespace quillon
