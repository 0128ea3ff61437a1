#pragma once

#include "model/elements/TArrayElement.h"

namespace quillon {

class TVYRList;
class TVYRString;
class TVYRfloatWithUnit;
class TvyrChemicalType;
class TvyrCoproductType;
class TvyrCoproductUse;
class TvyrFueltype;

// A chemical used by a plant: its factor follows the chosen chemical, its rate is per tonne of
// the plant's output; the emission is kg CO2e per tonne of output.
class ChemicalRow : public TvyrChemical {
public:
    ChemicalRow(const RowClassInfo& rowClass, TVYRElement* owner) : TvyrChemical(rowClass, owner) {}

    void CreateProperties() override;
    void LinkProperties() override;
    TVYRProperty* ColumnProperty(int column) const override;
    std::string GetCellText(int column) const override;
    // "Emissions" (3 significant digits), else the properties' texts.
    std::string GetPropertyText(std::string_view name, bool shortName,
                                const NumberFormat& format = {}) const override;

    // Emission factor times rate of use.
    long double Emission() const;

    TVYRfloatWithUnit* ChemicalEF = nullptr;
    TvyrChemicalType* ChemicalType = nullptr;
    TVYRfloatWithUnit* ChemicalUsed = nullptr;
    TVYRString* rowDesc = nullptr;
};

// A process fuel used by a plant or a depot, in MJ per tonne of output; its factor follows the
// chosen fuel, and litres convert with the fuel's energy per litre.
class FuelPerBiofuelRow : public TvyrFuelperbiofuel {
public:
    FuelPerBiofuelRow(const RowClassInfo& rowClass, TVYRElement* owner)
        : TvyrFuelperbiofuel(rowClass, owner) {}

    void CreateProperties() override;
    void LinkProperties() override;
    long double GetConversionFactor(int kind, long double fallback) override;
    TVYRProperty* ColumnProperty(int column) const override;
    std::string GetCellText(int column) const override;
    // "Emissions" (3 significant digits), else the properties' texts.
    std::string GetPropertyText(std::string_view name, bool shortName,
                                const NumberFormat& format = {}) const override;

    // Emission factor times fuel use.
    long double Emission() const;

    TVYRfloatWithUnit* FuelEF = nullptr;
    TvyrFueltype* FuelType = nullptr;
    TVYRfloatWithUnit* FuelUseMJperbiofuel = nullptr;
    TVYRString* rowDesc = nullptr;
};

// A co-product of a plant: its yield per tonne of main output, and either a substitution credit
// or what allocates emissions to it (market value, energy content).
class CoproductRow : public TvyrCoproduct {
public:
    CoproductRow(const RowClassInfo& rowClass, TVYRElement* owner)
        : TvyrCoproduct(rowClass, owner) {}

    void CreateProperties() override;
    void LinkProperties() override;
    TVYRProperty* ColumnProperty(int column) const override;
    std::string GetCellText(int column) const override;
    // "Credit" (2 significant digits), "CoproductValue" (market value, else energy content),
    // else the properties' texts.
    std::string GetPropertyText(std::string_view name, bool shortName,
                                const NumberFormat& format = {}) const override;

    // Yield times credit: kg CO2e per tonne of main output.
    long double Credit() const;
    // Market value times yield.
    long double ValueTerm() const;
    // Yield times energy content while the credit is 0, else 0.
    long double EnergyTerm() const;

    TVYRfloatWithUnit* CoproductCredit = nullptr;
    TVYRfloatWithUnit* CoproductEnergyContent = nullptr;
    TVYRfloatWithUnit* CoproductMV = nullptr;
    TvyrCoproductType* CoproductType = nullptr;
    TvyrCoproductUse* CoproductUse = nullptr;
    TVYRfloatWithUnit* CoproductYield = nullptr;
    TVYRString* rowDesc = nullptr;
};

// Adds the three fuel cells shared by the fuel rows (factor, fuel type, use) and binds the
// factor to the fuel type; use is created by the caller's factory.
void BindFuelFactor(TVYRfloatWithUnit& factor, TVYRList& fuelType);

// The text of a float cell with its display unit for the grids.
std::string UnitCellText(const TVYRfloatWithUnit& value);

// Plugs the row classes of chemicals, fuels per biofuel and co-products into the row registry.
void RegisterConversionRows();

} // namespace quillon
