#pragma once

#include "model/elements/TElement.h"
#include "model/properties/TVYRBoolean.h"
#include "model/properties/TVYRInteger.h"
#include "model/properties/TVYRList.h"
#include "model/properties/TVYRString.h"
#include "model/properties/TVYRfloat.h"
#include "model/properties/TVYRfloatWithUnit.h"
#include "modules/REDResults.h"

#include <array>
#include <string>

namespace quillon {

// The GUID of the liquid hydrogen fuel type whose carbon intensity carries the powertrain
// efficiency factor.
inline constexpr const char* kPowertrainFuelGuid = "6431970E-35A6-4F45-AE42-09192C141CCF";

// The powertrain efficiency factor of hydrogen used in fuel-cell vehicles.
inline constexpr long double kPowertrainFactor = 0.4L;

// Where a chain stands against the NUTS 2 rules: status 0 region known, 1 region unknown, 2 not
// applicable; the compliance value 0 No, 1 Yes, 2 unknown; the country's NUTS prefix and the
// region's code ("N/A" when not applicable).
struct Nuts2Result {
    int status = 2;
    int compliant = 0;
    std::string countryCode;
    std::string regionCode = "N/A";
};

// What the chain's accuracy rule asks of a module that stands in for other modules whose
// emissions were calculated elsewhere (the generic module).
class ReplacingModule {
public:
    virtual ~ReplacingModule() = default;
    // True when the replaced modules were not all reported with actual data, so the chain cannot
    // claim actual data throughout.
    virtual bool ReplacedDataNotActual() const = 0;
};

// A fuel chain module: the reported batch of fuel (type, feedstock, origin, process, quantities,
// sustainability data) at the head of a chain, which turns the emissions of the modules linked
// behind it into the chain's carbon intensity, GHG saving, accuracy level and compliance flags,
// and whose four identifying choices are the filter every module of its chain selects its
// defaults with. The liquid and gaseous heads derive from it.
class TElemFuelChain : public TElement {
public:
    ElementKind GetKind() const override { return ElementKind::FuelChain; }
    std::string GetEditorClass() const override { return "TfmFuelChain"; }
    void CreateProperties() override;
    void LinkProperties() override;
    TFilterGUID GetFilterGuids() override;
    bool BeforeApplyDefaults(TDefVersion* version, bool force, const TFilterGUID& filter) override;
    bool AfterApplyDefaults(TDefVersion* version, bool force, const TFilterGUID& filter) override;
    int GetAccuracyLevel() const override;
    TVYRProperty* WarnIfAllDefaultProperty() const override;
    std::string GetCountryOfOrigin() override;
    TVYRProperty* GetFuelTypeProperty() override { return m_fuelTypeProduced; }
    long double GetConversionFactor(int kind, long double fallback) override;
    bool LoadPropertiesFromXml(const pugi::xml_node& node, XmlFlags flags) override;
    // Writes the module; written for the clipboard (under a "vyrclipboard" root or with a link
    // filter) the administrative consignment number is left out, and the module keeps it.
    pugi::xml_node SaveToXml(pugi::xml_node parent, XmlFlags flags,
                             const std::vector<std::string>* linkFilter) override;
    bool CanLinkTo(const TElement* other) const override;
    std::string GetPropertyText(std::string_view name, bool shortName,
                                const NumberFormat& format = {}) const override;
    std::string GetInfoHtml() const override;
    std::string GetResultsHtml(const NumberFormat& format = {}) override;

    // The chain's carbon intensity in g CO2e/MJ: the chain total over the fuel's heating value,
    // or the entered intensity of a head that stands alone; the powertrain factor included.
    virtual long double CarbonIntensity() const = 0;
    // The kinds of module this head may link to first.
    virtual bool AllowsFirstModule(ElementKind kind) const = 0;
    // True for the liquid head: its quantities are created before the other properties.
    virtual bool IsLiquid() const = 0;

    using TElement::ChainTotal;
    // The sum of the contributions of the chain behind the head, kg CO2e per tonne of fuel;
    // whole numbers before methodology period 2. 0 for a head that stands alone.
    long double ChainTotal() const;
    // The saving against the fossil comparator as a fraction (0.6 = 60 %); 0 without comparator.
    long double GhgSaving() const;
    // The fossil carbon intensity the saving is measured against, g CO2e/MJ: the bioliquids'
    // comparator for electricity made from them; 0 when the fuel type has none.
    long double FossilComparator() const;
    // The saving of a carbon intensity against a comparator; 0 against a comparator of 0.
    static long double SavingAgainst(long double comparator, long double carbonIntensity);
    // The highest carbon intensity that meets the required saving of the reporting band and the
    // plant's date of operation; 0 when no plant date is chosen.
    long double MaxCarbonIntensity() const;
    // The compliance evaluation of the chain under the rules of methodology period period.
    TREDResults CalcREDResults(int period) const;
    // CalcREDResults for the chain as CollectDownstream lists it from the head and the period of
    // the head's month as MonthPeriod gives it, for a caller that has both already (the chains
    // of a month share its period).
    TREDResults CalcREDResults(int period, const std::vector<TElement*>& chain,
                               const ReportingPeriodInfo* reporting) const;
    // The reporting period of the month the head lies in, read into info; null outside a month.
    const ReportingPeriodInfo* MonthPeriod(ReportingPeriodInfo& info) const;
    // True when a crop module of the chain cannot compute its land-use change: its emissions
    // are then unknown, and the chain can show no saving.
    bool LandUseFailed() const;
    // The lower heating value of the fuel in MJ/kg (0 when unknown).
    long double FuelLHV() const;
    // The density of the fuel in t/m³ (0 when unknown).
    long double FuelDensity() const;
    // The reporting band 0..7 of the month the module lies in; 0 outside a month.
    int ReportingBand() const;
    // True in a reporting year from 2018 on (UK: obligation year above 10; Irish: the month's
    // calendar year above 2017); false outside a month.
    bool IsFromYear2018() const;
    // True when a voluntary scheme is chosen whose code is not a no-scheme code.
    bool HasVoluntaryScheme() const;
    // True when an Irish chain that is not in a compliant NUTS 2 region reports a default
    // carbon intensity.
    bool DefaultIntensityWarning() const;
    // The chain's NUTS 2 status, compliance value and codes.
    Nuts2Result Nuts2Status() const;
    // True when the lookup "RED09Chain" has a published default for the feedstock, fuel type and
    // process.
    bool HasDefaultChain() const;
    // The methodology period of the module's defaults version; 0 without one.
    int MethodologyPeriod() const;
    // True when the fuel type is an "other" fuel (bit 2 of its FuelTypeType).
    bool IsOtherFuel() const;
    // True when the fuel type is offered and accepted as default in this head for the company
    // type: the fuel-type filter.
    bool AcceptsFuelType(const TDefMap& codeList, int row) const;
    // The plant-date codes that the editor offers in the module's reporting band and scheme.
    std::vector<int> AllowedPlantCodes() const;
    // The text of an accuracy level in a methodology period; empty for a level the period does
    // not know or from period 3 on.
    static std::string AccuracyLevelText(int period, int level);

    TVYRBoolean& AllDataActual() const { return *m_allDataActual; }
    TVYRString& AdmConsigmntNo() const { return *m_admConsigmntNo; }
    TvyrCountry& CountryOrigin() const { return *m_countryOrigin; }
    TvyrCountry& CountryPurchase() const { return *m_countryPurchase; }
    TVYRInteger& DefaultAccuracyLevelWhenAlone() const { return *m_defaultAccuracyAlone; }
    TVYRfloat& DefaultChainCarbonIntensity() const { return *m_defaultChainCI; }
    TvyrEndUse& EndUse() const { return *m_endUse; }
    TVYRInteger& EnvLevel() const { return *m_envLevel; }
    TVYRBoolean& EquivalenceTrading() const { return *m_equivalenceTrading; }
    TvyrFeedstockType& FeedstockType() const { return *m_feedstockType; }
    TVYRfloatWithUnit& FuelQuantity() const { return *m_fuelQuantity; }
    TVYRfloatWithUnit& FuelQuantityOutput() const { return *m_fuelQuantityOutput; }
    TvyrFuelTypeProduced& FuelTypeProduced() const { return *m_fuelTypeProduced; }
    TvyrGHGdataType& GHGdataType() const { return *m_ghgDataType; }
    TVYRString& InternalBatch() const { return *m_internalBatch; }
    TvyrLandUse301105& LandUse301105() const { return *m_landUse; }
    TVYRInteger& ModuleAccuracyLevel() const { return *m_moduleAccuracy; }
    TVYRInteger& NUTS2Compliant() const { return *m_nuts2Compliant; }
    TvyrNUTS2Region& NUTS2Region() const { return *m_nuts2Region; }
    TVYRfloatWithUnit& OtherFuelDensity() const { return *m_otherFuelDensity; }
    TVYRfloatWithUnit& OtherFuelLHV() const { return *m_otherFuelLHV; }
    TvyrPlantInOp& PlantInOp() const { return *m_plantInOp; }
    TvyrYesNoUnk& PlantInOp2008() const { return *m_plantInOp2008; }
    TVYRBoolean& PlantInOperationOn080123() const { return *m_plantInOperationOn080123; }
    TvyrProcessType& ProcessType() const { return *m_processType; }
    TvyrYesNoUnkNA& RestoredDegradedLand() const { return *m_restoredDegradedLand; }
    TVYRInteger& SocialLevel() const { return *m_socialLevel; }
    TvyrYesNoUnkNA& SoilCarbonAccumulation() const { return *m_soilCarbonAccumulation; }
    TvyrStandard& Standard() const { return *m_standard; }
    TvyrYesNoUnkNA& SupportConsignment() const { return *m_supportConsignment; }
    TVYRString& SupportConsignmentInfo() const { return *m_supportConsignmentInfo; }
    TVYRfloatWithUnit& TotalContributionMJWhenAlone() const { return *m_totalMJWhenAlone; }
    TvyrStandard& VoluntaryScheme(int i) const { return *m_voluntarySchemes.at(i); }
    TVYRBoolean& WarnIfAllDefault() const { return *m_warnIfAllDefault; }

protected:
    // The head's own properties that follow each other: the quantities of the batch.
    void CreateQuantities();
    // The head has no module linked behind it.
    bool StandsAlone() const { return Downstream().empty(); }
    // A column of the chosen fuel type read as a number; 0 when missing or unreadable.
    long double FuelColumn(std::string_view column) const;
    // The GUID of the project's property ident (the root element's), empty without one.
    std::string ProjectGuid(std::string_view ident) const;

private:
    // GetAccuracyLevel and LandUseFailed for the chain behind the head, listed once.
    int AccuracyLevelOf(const std::vector<TElement*>& chain) const;
    bool LandUseFailedIn(const std::vector<TElement*>& chain) const;
    int DefaultAccuracyLevel() const;
    // MaxCarbonIntensity in the given reporting band.
    long double MaxCarbonIntensityIn(int band) const;
    int PlantCode() const;
    bool IsRfnboDefaultCase() const;
    std::string FuelTypeDefault() const;
    std::string CountryDefault() const;
    bool SoilCarbonWarning(std::string& text) const;
    bool VoluntarySchemeWarning(std::string& text) const;

    TVYRBoolean* m_allDataActual = nullptr;
    TVYRString* m_admConsigmntNo = nullptr;
    TvyrCountry* m_countryOrigin = nullptr;
    TvyrCountry* m_countryPurchase = nullptr;
    TVYRInteger* m_defaultAccuracyAlone = nullptr;
    TVYRfloat* m_defaultChainCI = nullptr;
    TvyrEndUse* m_endUse = nullptr;
    TVYRInteger* m_envLevel = nullptr;
    TVYRBoolean* m_equivalenceTrading = nullptr;
    TvyrFeedstockType* m_feedstockType = nullptr;
    TVYRfloatWithUnit* m_fuelQuantity = nullptr;
    TVYRfloatWithUnit* m_fuelQuantityOutput = nullptr;
    TvyrFuelTypeProduced* m_fuelTypeProduced = nullptr;
    TvyrGHGdataType* m_ghgDataType = nullptr;
    TVYRString* m_internalBatch = nullptr;
    TVYRString* m_introductionText = nullptr;
    TvyrLandUse301105* m_landUse = nullptr;
    TVYRInteger* m_moduleAccuracy = nullptr;
    TVYRInteger* m_nuts2Compliant = nullptr;
    TvyrNUTS2Region* m_nuts2Region = nullptr;
    TVYRfloatWithUnit* m_otherFuelDensity = nullptr;
    TVYRfloatWithUnit* m_otherFuelLHV = nullptr;
    TvyrPlantInOp* m_plantInOp = nullptr;
    TvyrYesNoUnk* m_plantInOp2008 = nullptr;
    TVYRBoolean* m_plantInOperationOn080123 = nullptr;
    TvyrProcessType* m_processType = nullptr;
    TvyrYesNoUnkNA* m_restoredDegradedLand = nullptr;
    TVYRInteger* m_socialLevel = nullptr;
    TvyrYesNoUnkNA* m_soilCarbonAccumulation = nullptr;
    TvyrStandard* m_standard = nullptr;
    TvyrYesNoUnkNA* m_supportConsignment = nullptr;
    TVYRString* m_supportConsignmentInfo = nullptr;
    TVYRfloatWithUnit* m_totalMJWhenAlone = nullptr;
    std::array<TvyrStandard*, 3> m_voluntarySchemes{};
    TVYRBoolean* m_warnIfAllDefault = nullptr;
    // The entered fuel type and country kept over an application of defaults.
    std::string m_enteredFuelType;
    std::string m_enteredCountry;
};

// The fuel chain module of a liquid fuel: quantities in litres.
class TElemFuelChain1 : public TElemFuelChain {
public:
    ElementKind GetKind() const override { return ElementKind::FuelChain1; }
    long double CarbonIntensity() const override;
    bool AllowsFirstModule(ElementKind kind) const override;
    bool IsLiquid() const override { return true; }
};

// The fuel chain module of a gaseous fuel: quantities in kg.
class TElemFuelChain2 : public TElemFuelChain {
public:
    ElementKind GetKind() const override { return ElementKind::FuelChain2; }
    long double CarbonIntensity() const override;
    bool AllowsFirstModule(ElementKind kind) const override;
    bool IsLiquid() const override { return false; }
};

// The chain head of element as a fuel chain module, or null.
TElemFuelChain* FuelChainHead(TElement& element);

} // namespace quillon
