#pragma once

#include "model/elements/TElement.h"
#include "model/properties/TVYRBoolean.h"
#include "model/properties/TVYRfloatWithUnit.h"
#include "modules/LandUseChange.h"

#include <memory>

namespace quillon {

class TVYRArray;

// The NUTS 2 status of a chain: the region is known, unknown, or the scheme does not apply.
enum class Nuts2Status { Known = 0, Unknown = 1, NotApplicable = 2 };

// A crop production module: the emissions of growing the feedstock, per tonne of harvested crop,
// from on-farm fuel, fertilisers and their nitrous oxide, pesticides, other inputs and land-use
// change, or from a regional cultivation value. Not placed by itself: the cereal and the
// sugarcane modules derive from it.
class TElemCropProduction : public TElement {
public:
    TElemCropProduction();
    ~TElemCropProduction() override;

    ElementKind GetKind() const override { return ElementKind::CropProduction; }
    std::string GetEditorClass() const override { return "TfmCrop"; }
    void CreateProperties() override;
    void LinkProperties() override;
    // Refuses kinds the module may not pass its crop to, on top of the general rules.
    bool CanLinkTo(const TElement* other) const override;
    // The module's total in kg CO2e per tonne of crop.
    long double GetModuleEmissions() override;
    // 0 for an all-default module, else ModuleAccuracyLevel.
    int GetAccuracyLevel() const override;
    // 1 when the all-default warning fires, the chosen NUTS 2 values are missing or the land-use
    // change cannot be computed.
    int GetWarningState() override;
    // The common warnings, then the missing NUTS 2 values and the failed land-use change.
    std::vector<std::string> GetWarnings() override;
    TVYRProperty* WarnIfAllDefaultProperty() const override;
    // Why the land-use change cannot be computed; empty when it can.
    std::string LandUseFailure() const;
    // True from methodology period 3 on, or while the yield, N2O rate, cultivation type and the
    // row tables that matter all hold their defaults.
    bool IsAllDefault() const override;
    // Title, caption, the head's feedstock, the crop yield and the description as HTML.
    std::string GetInfoHtml() const override;
    // The crop module's report values, then those of every element.
    std::string GetPropertyText(std::string_view name, bool shortName,
                                const NumberFormat& format = {}) const override;

    // Fuel used on the farm, kg CO2e/t crop: the sum of the fuel rows.
    long double FuelEmissions() const;
    // Other inputs, kg CO2e/t crop: the sum of the other-input rows.
    long double OtherInputEmissions() const;
    // Fertiliser production, kg CO2e/t crop: the sum of the fertiliser rows.
    long double FertiliserEmissions() const;
    // Pesticide x PesticideEF / crop yield; 0 for a zero yield.
    long double PesticideEmissions() const;
    // N2OEmissionsRate / crop yield; 0 for a zero yield.
    long double N2OEmissions() const;
    // The land-use change per hectare divided by the yield in use; 0 for a zero yield.
    long double LandUseEmissions() const;
    // The sum of the six components.
    long double CalculatedTotal() const;

    // NUTS2CultImpactCalcType from methodology period 2 on, else 0.
    int CultImpactCalcType() const;
    // The cultivation impact (kg CO2e/t) and yield (t/ha) of the regional type in use; false for
    // type 0 and for type 1 when the NUTS 2 lookups give no value.
    bool RegionalValues(long double& impact, long double& yield) const;
    // The yield in use, t/ha: the regional yield for types 1 and 2, else CropYield.
    long double YieldInUse() const;
    // CropYield in t/ha.
    long double CropYield() const;
    // The methodology period of the module's defaults version; 0 without one.
    int MethodologyPeriod() const;
    // The head's NUTS 2 status for its country and region.
    Nuts2Status NUTS2Status() const;
    // The head's "NUTS2CultImpact" and "NUTS2CropYield" for its feedstock and region; false when
    // either has no value.
    bool NUTS2Lookups(long double& impact, long double& yield) const;
    // The computed default of N2OEmissionsRate, kg CO2e/ha.
    long double DefaultN2OEmissionsRate() const;
    // The GUID of a list property of the chain head when it holds a valid item, else empty.
    std::string HeadGuid(const char* ident) const;
    // True when an actual yield comes with default fertiliser data (manure asks for none): the
    // yield and the fertilisers table then both warn.
    bool YieldPairedWithFertilisers() const;
    // The chain head found upstream, or null.
    TElement* Head() const;

    // The land-use change calculation of the module.
    const LandUseChange& LandUse() const { return *m_landUse; }
    LandUseChange& LandUse() { return *m_landUse; }

    TVYRfloatWithUnit* cropYield = nullptr;
    TVYRArray* fertilisers = nullptr;
    TVYRArray* fuels = nullptr;
    TVYRString* introductionText = nullptr;
    TVYRfloatWithUnit* landUseChangeImpact = nullptr;
    TVYRInteger* moduleAccuracyLevel = nullptr;
    TVYRfloatWithUnit* n2oEmissionsRate = nullptr;
    TVYRfloatWithUnit* nuts2CropYield = nullptr;
    TVYRfloatWithUnit* nuts2CultImpact = nullptr;
    TVYRInteger* nuts2CultImpactCalcType = nullptr;
    TVYRArray* otherInputs = nullptr;
    TVYRfloatWithUnit* pesticide = nullptr;
    TVYRfloatWithUnit* pesticideEF = nullptr;
    TVYRfloatWithUnit* regionalAverageCropYield = nullptr;
    TVYRfloatWithUnit* regionalAverageCultImpact = nullptr;
    TVYRBoolean* warnIfAllDefault = nullptr;
    TVYRfloatWithUnit* yieldMoistureContent = nullptr;

protected:
    // The total when no regional value applies: the calculated total and the module kind's own
    // terms.
    virtual long double CultivationTotal() const { return CalculatedTotal(); }
    // The row tables whose defaults count for the accuracy level.
    virtual std::vector<const TVYRArray*> AccuracyTables() const;

private:
    std::string DefaultLandUseChangeImpact() const;

    std::unique_ptr<LandUseChange> m_landUse;
};

// The cereal (and other crop) production module: a residue credit and a market-value allocation
// between the crop and its residues.
class TElemCropProduction1 : public TElemCropProduction {
public:
    ElementKind GetKind() const override { return ElementKind::CropProduction1; }
    void CreateProperties() override;
    bool CanLinkTo(const TElement* other) const override;
    std::string GetPropertyText(std::string_view name, bool shortName,
                                const NumberFormat& format = {}) const override;

    // The sum of the residue rows' emissions, kg CO2e/t crop.
    long double ResidueEmissions() const;
    // ProductMV / (ProductMV + the residues' market value per hectare), ProductMV 0 counting as 1.
    long double ResidueAllocationFactor() const;

    TVYRfloat* productMV = nullptr;
    TVYRArray* residues = nullptr;

protected:
    // (calculated total + residue emissions) x the residue allocation factor.
    long double CultivationTotal() const override;
    std::vector<const TVYRArray*> AccuracyTables() const override;
};

// The sugarcane production module: adds the emissions of burning cane trash before harvest.
class TElemCropProduction2 : public TElemCropProduction {
public:
    ElementKind GetKind() const override { return ElementKind::CropProduction2; }
    void CreateProperties() override;
    bool CanLinkTo(const TElement* other) const override;
    std::string GetPropertyText(std::string_view name, bool shortName,
                                const NumberFormat& format = {}) const override;

    // AreaBurnt x BurningEF x trash per tonne of cane, kg CO2e/t cane.
    long double BurningEmissions() const;

    TVYRfloat* areaBurnt = nullptr;
    TVYRfloatWithUnit* burningEF = nullptr;
    TVYRfloatWithUnit* trashYield = nullptr;

protected:
    // The calculated total plus the burning term.
    long double CultivationTotal() const override;
};

// Registers the crop module classes and their row classes (called once at start).
void RegisterCropModuleClasses();

} // namespace quillon
