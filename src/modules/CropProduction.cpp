#include "modules/CropProduction.h"

#include "model/elements/ElementKinds.h"
#include "model/elements/TVYRArray.h"
#include "modules/CropLookups.h"
#include "modules/CropRows.h"
#include "util/Html.h"
#include "util/Numbers.h"
#include "util/Text.h"

#include <algorithm>

namespace quillon {
namespace {

// kg CO2e of nitrous oxide per kg of nitrogen applied, direct and indirect.
constexpr long double kN2OPerNitrogen = 6.163L;
// Soy fixes nitrogen itself: a fixed rate per hectare and a rate per tonne of crop.
constexpr const char* kSoyFeedstock = "14664C91-AE75-4E52-81F0-BE54B6E02A2A";
constexpr long double kSoyN2OPerHectare = 141.9L;
constexpr long double kSoyN2OPerTonne = 136.851L;
// Wet manure is not grown: a yield of its own needs no fertiliser data.
constexpr const char* kManureFeedstock = "06595B4A-030B-4673-ADE8-42AD39C41C97";

template <class U> TVYRUnitClass UnitOf() {
    return &TVYRUnit::Create<U>;
}

bool Contains(std::initializer_list<ElementKind> kinds, ElementKind kind) {
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

// The emission of a crop row, whatever its class.
long double RowEmissions(const TArrayElement* row) {
    if (auto* r = dynamic_cast<const FertiliserRow*>(row))
        return r->Emissions();
    if (auto* r = dynamic_cast<const FuelPerHectareRow*>(row))
        return r->Emissions();
    if (auto* r = dynamic_cast<const OtherInputRow*>(row))
        return r->Emissions();
    if (auto* r = dynamic_cast<const ResidueRow*>(row))
        return r->Emissions();
    return 0;
}

// The emissions of an array's rows, asked first as rows of the class the array is made of.
template <class Expected> long double SumRowsAs(const TVYRArray* array) {
    long double sum = 0;
    for (int i = 0; i < array->Count(); ++i) {
        const TArrayElement* row = array->Row(i);
        auto* expected = dynamic_cast<const Expected*>(row);
        sum += expected ? expected->Emissions() : RowEmissions(row);
    }
    return sum;
}

// A number and the unit text of a float with unit, as the report values show them.
std::string WithUnit(long double value, const TVYRfloatWithUnit& unitOf, char separator) {
    return ThreeDigits(value, "0", separator) + " " + unitOf.Unit().DisplayUnitName(false);
}

} // namespace

TElemCropProduction::TElemCropProduction() : m_landUse(std::make_unique<LandUseChange>(*this)) {}

TElemCropProduction::~TElemCropProduction() = default;

void TElemCropProduction::CreateProperties() {
    cropYield = Add<TVYRfloatWithUnit>("Crop yield", "CropYield", 3, "%30", "1:(feedstock)",
                                       UnitOf<TVYRUnitMassPerArea>());
    fertilisers = AddArray("Fertilisers", *FindRowClass(TvyrFertiliser::kElementName));
    fuels = AddArray("Fuelperhectares", *FindRowClass(TvyrFuelperhectare::kElementName));
    introductionText = Add<TVYRString>("Module Introduction", "IntroductionText");
    landUseChangeImpact =
        Add<TVYRfloatWithUnit>("Emissions from changes in land use", "LandUseChangeImpact", 3, "",
                               "0:(CO2e)", UnitOf<TVYRUnitMassPerArea>());
    moduleAccuracyLevel = Add<TVYRInteger>("Accuracy level", "ModuleAccuracyLevel");
    n2oEmissionsRate = Add<TVYRfloatWithUnit>("Rate of nitrous oxide (N2O) emissions per hectare",
                                              "N2OEmissionsRate", 3, "", "0:(CO2e)",
                                              UnitOf<TVYRUnitMassPerArea>());
    nuts2CropYield = Add<TVYRfloatWithUnit>("NUTS2 Crop yield", "NUTS2CropYield", 3, "",
                                            "1:(feedstock)", UnitOf<TVYRUnitMassPerArea>());
    nuts2CultImpact = Add<TVYRfloatWithUnit>("NUTS2 cultivation impact", "NUTS2CultImpact", 3, "",
                                             "2:(CO2e)?(feedstock)", UnitOf<TVYRUnitMassPerMass>());
    nuts2CultImpactCalcType =
        Add<TVYRInteger>("Calculate impact using lookups, regional average or calculation",
                         "NUTS2CultImpactCalcType");
    otherInputs = AddArray("OtherInputs", *FindRowClass(TvyrOtherInput::kElementName));
    pesticide = Add<TVYRfloatWithUnit>("Pesticide application rate", "Pesticide", 3, "%30",
                                       "0:(active ingredient)", UnitOf<TVYRUnitMassPerArea>());
    pesticideEF =
        Add<TVYRfloatWithUnit>("Pesticide emissions factor", "PesticideEF", 3, "%15",
                               "0:(CO2e)?(active ingredient)", UnitOf<TVYRUnitMassPerMass>());
    m_landUse->CreateProperties();
    regionalAverageCropYield =
        Add<TVYRfloatWithUnit>("Regional average crop yield", "RegionalAverageCropYield", 3, "",
                               "1:(feedstock)", UnitOf<TVYRUnitMassPerArea>());
    regionalAverageCultImpact =
        Add<TVYRfloatWithUnit>("Regional average cultivation impact", "RegionalAverageCultImpact",
                               3, "", "2:(CO2e)?(feedstock)", UnitOf<TVYRUnitMassPerMass>());
    warnIfAllDefault = Add<TVYRBoolean>("If true, User must fill all values.", "WarnIfAllDefault");
    yieldMoistureContent =
        Add<TVYRfloatWithUnit>("What moisture content the default yield assumes",
                               "YieldMoistureContent", 3, "", "0:", UnitOf<TVYRUnitMassPerMass>());
}

void TElemCropProduction::LinkProperties() {
    cropYield->SetOnInfoPart([](const TVYRProperty& p, int part, std::string& text) {
        long double moisture = OwnerAs<TElemCropProduction>(p).yieldMoistureContent->Value();
        if (part == 0 && moisture > 0)
            text += " at " + ThreeDigits(moisture * 100, "0") + "% moisture content";
    });
    landUseChangeImpact->SetOnCalcDefault([](const TVYRProperty& p) -> Variant {
        const TElemCropProduction& crop = OwnerAs<TElemCropProduction>(p);
        TDefVersion* version = crop.GetDefaultsVersion();
        long double number = 0;
        if (!version ||
            !MatchNumber(*version, "LandUseChangeImpact",
                         {"LandUse301105", "FeedstockType", "Country"},
                         {KeyRow(*version, "LandUse301105", crop.HeadGuid("LandUse301105")),
                          KeyRow(*version, "FeedstockType", crop.HeadGuid("FeedstockType")),
                          KeyRow(*version, "Country", crop.HeadGuid("CountryOrigin"))},
                         number))
            return 0.0L;
        return number;
    });
    n2oEmissionsRate->SetOnCalcDefault([](const TVYRProperty& p) -> Variant {
        return OwnerAs<TElemCropProduction>(p).DefaultN2OEmissionsRate();
    });
    fertilisers->AddDependant(n2oEmissionsRate);

    // Actual yields belong with actual fertiliser data, and the other way round.
    cropYield->AddRelatedInput(fertilisers, "Fertilisers Rate");
    cropYield->SetOnCheckRelated([](const TVYRProperty& p) {
        return OwnerAs<TElemCropProduction>(p).YieldPairedWithFertilisers();
    });
    fertilisers->SetOnCheckRelated(
        [this](const TVYRArray&) { return YieldPairedWithFertilisers(); });
}

bool TElemCropProduction::YieldPairedWithFertilisers() const {
    return !cropYield->IsDefault() && fertilisers->IsDefault &&
           !SameText(HeadGuid("FeedstockType"), kManureFeedstock);
}

bool TElemCropProduction::CanLinkTo(const TElement* other) const {
    return false;
}

TElement* TElemCropProduction::Head() const {
    return UpstreamHead();
}

std::string TElemCropProduction::HeadGuid(const char* ident) const {
    return ValidGuid(Head(), ident);
}

int TElemCropProduction::MethodologyPeriod() const {
    TDefVersion* version = GetDefaultsVersion();
    return version ? version->MethodologyPeriod() : 0;
}

long double TElemCropProduction::CropYield() const {
    return cropYield->Value();
}

long double TElemCropProduction::FuelEmissions() const {
    return SumRowsAs<FuelPerHectareRow>(fuels);
}

long double TElemCropProduction::OtherInputEmissions() const {
    return SumRowsAs<OtherInputRow>(otherInputs);
}

long double TElemCropProduction::FertiliserEmissions() const {
    return SumRowsAs<FertiliserRow>(fertilisers);
}

long double TElemCropProduction::PesticideEmissions() const {
    long double y = CropYield();
    return y == 0 ? 0 : pesticide->Value() * pesticideEF->Value() / y;
}

long double TElemCropProduction::N2OEmissions() const {
    long double y = CropYield();
    return y == 0 ? 0 : n2oEmissionsRate->Value() / y;
}

long double TElemCropProduction::LandUseEmissions() const {
    long double y = YieldInUse();
    long double perHa = 0;
    m_landUse->LandUseChangePerHa(perHa);
    return y == 0 ? 0 : perHa / y;
}

long double TElemCropProduction::CalculatedTotal() const {
    return FuelEmissions() + OtherInputEmissions() + FertiliserEmissions() + PesticideEmissions() +
           N2OEmissions() + LandUseEmissions();
}

int TElemCropProduction::CultImpactCalcType() const {
    if (MethodologyPeriod() < 2)
        return 0;
    int type = nuts2CultImpactCalcType->Value();
    return type >= 0 && type <= 2 ? type : 0;
}

Nuts2Status TElemCropProduction::NUTS2Status() const {
    TDefVersion* version = GetDefaultsVersion();
    TElement* head = Head();
    if (!version || !head)
        return Nuts2Status::NotApplicable;
    std::string country = head->GetCountryOfOrigin();
    if (country.empty())
        country = HeadGuid("CountryOrigin");
    std::string countryText = Trim(version->MapCellByGuid("Country", country, 0));
    if (countryText.empty() || SameText(countryText, "-") || SameText(countryText, "Unknown") ||
        SameText(countryText, "U/K"))
        return Nuts2Status::NotApplicable;
    TDefMap* countries = version->Maps().FindOrAddMap("Country");
    if (Trim(countries->CellByGuid(country, "Nuts2Code", "")).empty())
        return Nuts2Status::NotApplicable;
    TDefMap* regions = version->Maps().FindOrAddMap("NUTS2Region");
    std::string code = Trim(regions->CellByGuid(HeadGuid("NUTS2Region"), "Code", ""));
    if (code.empty() || SameText(code, "U/K"))
        return Nuts2Status::Unknown;
    return Nuts2Status::Known;
}

bool TElemCropProduction::NUTS2Lookups(long double& impact, long double& yield) const {
    impact = yield = 0;
    TDefVersion* version = GetDefaultsVersion();
    if (!version)
        return false;
    std::vector<std::string> names = {"FeedstockType", "NUTS2Region"};
    std::vector<std::string> guids = {HeadGuid("FeedstockType"), HeadGuid("NUTS2Region")};
    TDefLookups& lookups = version->Lookups();
    return lookups.FindOrAddLookup("NUTS2CultImpact")
               ->LookupFloat(version->Maps(), names, guids, impact) &&
           lookups.FindOrAddLookup("NUTS2CropYield")
               ->LookupFloat(version->Maps(), names, guids, yield);
}

bool TElemCropProduction::RegionalValues(long double& impact, long double& yield) const {
    impact = yield = 0;
    switch (CultImpactCalcType()) {
    case 1:
        if (NUTS2Status() == Nuts2Status::NotApplicable) {
            impact = nuts2CultImpact->Value();
            yield = nuts2CropYield->Value();
            return true;
        }
        return NUTS2Lookups(impact, yield);
    case 2:
        impact = regionalAverageCultImpact->Value();
        yield = regionalAverageCropYield->Value();
        return true;
    default:
        return false;
    }
}

long double TElemCropProduction::YieldInUse() const {
    long double impact, yield;
    return RegionalValues(impact, yield) ? yield : CropYield();
}

long double TElemCropProduction::GetModuleEmissions() {
    long double impact, yield;
    if (!RegionalValues(impact, yield))
        return CultivationTotal();
    long double perHa = 0;
    m_landUse->LandUseChangePerHa(perHa);
    return impact + (yield == 0 ? 0 : perHa / yield);
}

long double TElemCropProduction::DefaultN2OEmissionsRate() const {
    if (n2oEmissionsRate->HasDefault() && (MethodologyPeriod() < 2 || fertilisers->IsDefault)) {
        std::string text = n2oEmissionsRate->LastDefaultText();
        long double fromFile;
        if (TryParseFloat(Trim(text.substr(0, text.find('|'))), fromFile))
            return fromFile;
    }
    long double rate = 0;
    for (int i = 0; i < fertilisers->Count(); ++i)
        if (auto* row = dynamic_cast<const FertiliserRow*>(fertilisers->Row(i)))
            rate += row->NitrogenPerHectare() * kN2OPerNitrogen;
    if (SameText(HeadGuid("FeedstockType"), kSoyFeedstock))
        rate += kSoyN2OPerHectare + CropYield() * kSoyN2OPerTonne;
    return rate;
}

std::vector<const TVYRArray*> TElemCropProduction::AccuracyTables() const {
    return {fertilisers, fuels};
}

bool TElemCropProduction::IsAllDefault() const {
    if (MethodologyPeriod() > 2)
        return true;
    if (!cropYield->IsDefault() || !n2oEmissionsRate->IsDefault() ||
        !nuts2CultImpactCalcType->IsDefault())
        return false;
    for (const TVYRArray* table : AccuracyTables())
        if (!table->IsDefault)
            return false;
    return true;
}

int TElemCropProduction::GetAccuracyLevel() const {
    if (IsAllDefault())
        return 0;
    return moduleAccuracyLevel->Value();
}

int TElemCropProduction::GetWarningState() {
    if (TElement::GetWarningState() == 1)
        return 1;
    long double impact, yield;
    if (CultImpactCalcType() == 1 && NUTS2Status() != Nuts2Status::NotApplicable &&
        !NUTS2Lookups(impact, yield))
        return 1;
    long double perHa;
    return m_landUse->LandUseChangePerHa(perHa) ? 0 : 1;
}

std::string TElemCropProduction::LandUseFailure() const {
    long double perHa;
    std::string why;
    if (m_landUse->LandUseChangePerHa(perHa, &why))
        return {};
    return why.empty() ? std::string("the carbon stocks cannot be computed") : why;
}

TVYRProperty* TElemCropProduction::WarnIfAllDefaultProperty() const {
    return warnIfAllDefault ? warnIfAllDefault : TElement::WarnIfAllDefaultProperty();
}

std::vector<std::string> TElemCropProduction::GetWarnings() {
    std::vector<std::string> warnings = TElement::GetWarnings();
    long double impact, yield;
    if (CultImpactCalcType() == 1 && NUTS2Status() != Nuts2Status::NotApplicable &&
        !NUTS2Lookups(impact, yield))
        warnings.push_back(
            "the defaults hold no NUTS 2 cultivation values for the feedstock and region");
    std::string landUse = LandUseFailure();
    if (!landUse.empty())
        warnings.push_back("the land-use change cannot be computed (" + landUse +
                           "): it counts as 0 and the chain meets neither the GHG nor the RED "
                           "criterion");
    return warnings;
}

std::string TElemCropProduction::GetInfoHtml() const {
    std::string html =
        "<b>" + GetModuleTitle() + "</b><br>" + EscapeHtml(CaptionProperty().Text()) + "<br><br>";
    if (TElement* head = Head()) {
        if (TVYRProperty* feedstock = head->FindProperty("FeedstockType"))
            html += feedstock->Caption() + ": <b>" +
                    EscapeHtml(feedstock->GetDisplayText(false, {})) + "</b><br>";
    }
    html += cropYield->Caption() + ": <b>" +
            TVYRfloat::FormatRounded(VariantToFloat(cropYield->GetDisplayValue()),
                                     cropYield->Precision(), {}) +
            " " + cropYield->Unit().DisplayUnitName(false) + " </b><br>";
    return html + "<i>" + EscapeHtml(DescriptionProperty().Text()) + "</i><br>";
}

std::string TElemCropProduction::GetPropertyText(std::string_view name, bool shortName,
                                                 const NumberFormat& format) const {
    char sep = format.decimalSeparator;
    long double impact = 0, yield = 0;
    bool regional = RegionalValues(impact, yield);
    int type = regional ? CultImpactCalcType() : 0;
    if (name == "CultImpactCalcType")
        return std::to_string(CultImpactCalcType());
    if (name == "CultImpactText")
        return type == 1   ? "NUTS2 cultivation impact"
               : type == 2 ? "Regional average cultivation impact"
                           : "";
    if (name == "NUTS2CultImpact")
        return WithUnit(regional ? impact : 0, *regionalAverageCultImpact, sep);
    if (name == "calcCropYield")
        return WithUnit(regional ? yield : CropYield(), *cropYield, sep);
    if (name == "CropYieldText")
        return type == 1   ? "NUTS2 Crop yield"
               : type == 2 ? "Regional average Crop yield"
                           : "Crop yield";
    const std::pair<const char*, long double (TElemCropProduction::*)() const> components[] = {
        {"EmissionsLandUseChangeImpact", &TElemCropProduction::LandUseEmissions},
        {"EmissionsFertilisers", &TElemCropProduction::FertiliserEmissions},
        {"EmissionsFuelperhectare", &TElemCropProduction::FuelEmissions},
        {"EmissionsOtherInputs", &TElemCropProduction::OtherInputEmissions},
        {"EmissionsPesticide", &TElemCropProduction::PesticideEmissions},
        {"EmissionsN2O", &TElemCropProduction::N2OEmissions}};
    for (const auto& [key, component] : components)
        if (name == key)
            return ThreeDigits((this->*component)(), "0", sep);
    std::string text;
    if (m_landUse->ReportValue(name, text))
        return text;
    return TElement::GetPropertyText(name, shortName, format);
}

// ---- Cereal

void TElemCropProduction1::CreateProperties() {
    productMV = Add<TVYRfloat>("", "ProductMV", 3);
    residues = AddArray("Residues", *FindRowClass(TvyrResidue::kElementName));
    TElemCropProduction::CreateProperties();
}

bool TElemCropProduction1::CanLinkTo(const TElement* other) const {
    return other &&
           Contains({ElementKind::DryingStorage, ElementKind::FeedstockTrans,
                     ElementKind::Conversion1, ElementKind::Generic},
                    other->GetKind()) &&
           TElement::CanLinkTo(other);
}

long double TElemCropProduction1::ResidueEmissions() const {
    return SumRowsAs<ResidueRow>(residues);
}

long double TElemCropProduction1::ResidueAllocationFactor() const {
    long double product = productMV->Value();
    if (product == 0)
        product = 1;
    long double residueValue = 0;
    for (int i = 0; i < residues->Count(); ++i)
        if (auto* row = dynamic_cast<const ResidueRow*>(residues->Row(i)))
            residueValue += row->MarketValuePerHectare();
    long double whole = product + residueValue;
    return whole == 0 ? 1 : product / whole;
}

long double TElemCropProduction1::CultivationTotal() const {
    return (CalculatedTotal() + ResidueEmissions()) * ResidueAllocationFactor();
}

std::vector<const TVYRArray*> TElemCropProduction1::AccuracyTables() const {
    return {fertilisers, fuels, residues};
}

std::string TElemCropProduction1::GetPropertyText(std::string_view name, bool shortName,
                                                  const NumberFormat& format) const {
    if (name == "EmissionsResidues")
        return ThreeDigits(ResidueEmissions(), "0", format.decimalSeparator);
    if (name == "ResidueAllocationFactor")
        return ThreeDigits(ResidueAllocationFactor(), "0", format.decimalSeparator);
    return TElemCropProduction::GetPropertyText(name, shortName, format);
}

// ---- Sugarcane

void TElemCropProduction2::CreateProperties() {
    areaBurnt =
        Add<TVYRfloat>("Area of cane burnt during harvest (percent)", "AreaBurnt", 3, "%30");
    burningEF = Add<TVYRfloatWithUnit>("Emissions factor for burnt cane", "BurningEF", 3, "%0",
                                       "2:(CO2e)?(residue)", UnitOf<TVYRUnitMassPerMass>());
    trashYield = Add<TVYRfloatWithUnit>("Trash yield", "TrashYield", 3, "%30", "2:(Trash)?(cane)",
                                        UnitOf<TVYRUnitMassPerMass>());
    TElemCropProduction::CreateProperties();
}

bool TElemCropProduction2::CanLinkTo(const TElement* other) const {
    return other &&
           Contains({ElementKind::FeedstockTrans, ElementKind::Generic}, other->GetKind()) &&
           TElement::CanLinkTo(other);
}

long double TElemCropProduction2::BurningEmissions() const {
    // The trash yield is kept in kg per tonne of cane and the factor is per tonne of trash burnt:
    // the trash goes into the product in tonnes.
    return areaBurnt->Value() * burningEF->Value() * trashYield->Value() / 1000;
}

long double TElemCropProduction2::CultivationTotal() const {
    return CalculatedTotal() + BurningEmissions();
}

std::string TElemCropProduction2::GetPropertyText(std::string_view name, bool shortName,
                                                  const NumberFormat& format) const {
    if (name == "AreaBurnt")
        return TVYRfloat::FormatRounded(areaBurnt->Value() * 100, areaBurnt->Precision(), format) +
               " %";
    return TElemCropProduction::GetPropertyText(name, shortName, format);
}

void RegisterCropModuleClasses() {
    RegisterCropRowClasses();
    RegisterElementClass(ElementKind::CropProduction,
                         [] { return std::make_unique<TElemCropProduction>(); });
    RegisterElementClass(ElementKind::CropProduction1,
                         [] { return std::make_unique<TElemCropProduction1>(); });
    RegisterElementClass(ElementKind::CropProduction2,
                         [] { return std::make_unique<TElemCropProduction2>(); });
}

} // namespace quillon
