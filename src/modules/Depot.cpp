#include "modules/Depot.h"

#include "model/elements/ElementKinds.h"
#include "model/elements/TVYRArray.h"
#include "model/properties/TVYRBoolean.h"
#include "model/properties/TVYRInteger.h"
#include "model/properties/TVYRList.h"
#include "model/properties/TVYRString.h"
#include "model/properties/TVYRfloatWithUnit.h"
#include "modules/ConversionRows.h"
#include "modules/ModuleSupport.h"
#include "util/Html.h"
#include "util/Numbers.h"

namespace quillon {
namespace {

const std::vector<std::string> kCompressionLists{"FuelTypeProduced", "ProcessType",
                                                 "H2compression"};

} // namespace

void TElemDepots::CreateProperties() {
    CreateClassProperties();
    AddCountryOfOrigin("Country of origin");
    m_electricityEF = AddElectricityFactor();
    m_electricityUsed = AddElectricityUsed(ElectricityPer::Output);
    m_fuelperbiofuels =
        AddArray("Fuelperbiofuels", *FindRowClass(TvyrFuelperbiofuel::kElementName));
    AddIntroductionText();
    AddAccuracyLevel();
    AddWarnIfAllDefault();
}

void TElemDepots::LinkProperties() {
    // A depot whose defaults say "as previous module in the chain" takes the country passed
    // down, like every module without a country of its own.
    LinkCountryOfOrigin();
    BindColumnDefault(*m_electricityEF, *m_countryOrigin, "ElectricityEF");
    BindElectricityWarning(*m_electricityEF);
}

long double TElemDepots::DepotFuelEmissions() {
    long double sum = 0;
    for (int i = 0; i < m_fuelperbiofuels->Count(); ++i)
        if (auto* row = dynamic_cast<FuelPerBiofuelRow*>(m_fuelperbiofuels->Row(i)))
            sum += row->Emission();
    return sum;
}

long double TElemDepots::ElectricityEmissions() {
    return m_electricityEF->Value() * m_electricityUsed->Value();
}

long double TElemDepots::GetModuleEmissions() {
    return RoundHalfAway(DepotFuelEmissions() + ElectricityEmissions() + HydrogenLeakage(), 2);
}

bool TElemDepots::IsAllDefault() const {
    if (MethodologyPeriodOf(*this) >= 3)
        return true;
    return m_electricityUsed->IsDefault() && m_fuelperbiofuels->IsDefault;
}

std::string TElemDepots::GetInfoHtml() const {
    return HtmlHeading(*this) + HtmlLine(m_countryOrigin->Caption(), m_countryOrigin->ValueText()) +
           HtmlLine(m_electricityUsed->Caption(), m_electricityUsed->GetDisplayText(false, {})) +
           "<i>" + EscapeHtml(DescriptionProperty().Text()) + "</i><br>";
}

std::string TElemDepots::GetResultsHtml(const NumberFormat& format) {
    return OutputResultsHtml(*this, format, true);
}

std::string TElemDepots::GetPropertyText(std::string_view name, bool shortName,
                                         const NumberFormat& format) const {
    auto* self = const_cast<TElemDepots*>(this);
    if (name == "EmissionsElectricity")
        return SignificantText(self->ElectricityEmissions(), 3);
    if (name == "EmissionsFuelperbiofuels")
        return SignificantText(self->DepotFuelEmissions(), 3);
    return TElement::GetPropertyText(name, shortName, format);
}

// ---- Filling station

void TElemFillingStation::CreateClassProperties() {
    m_h2compression = Add<TvyrH2Compression>("H2 compression", "H2compression");
    m_h2emissions =
        Add<TVYRfloatWithUnit>("Hydrogen emissions", "H2emissions", 3, "", "0.0:(H2)?(biofuel)",
                               &TVYRUnit::Create<TVYRUnitEnergyPerEnergy>);
}

std::vector<std::string> TElemFillingStation::CompressionKey() {
    TVYRList* fuel = ChainFuelType(*this);
    TElement* head = ChainHead(true);
    auto* process = head ? dynamic_cast<TVYRList*>(head->FindProperty("ProcessType")) : nullptr;
    return {fuel ? fuel->ValidValue() : std::string(),
            process ? process->ValidValue() : std::string(), m_h2compression->ValidValue()};
}

void TElemFillingStation::LinkProperties() {
    TElemDepots::LinkProperties();
    m_electricityUsed->SetOnCalcDefault([](const TVYRProperty& p) -> Variant {
        TElemFillingStation& station = OwnerAs<TElemFillingStation>(p);
        if (ChainFuelTypeText(station) != "Compressed hydrogen - RFNBO")
            return p.GetStoredDefault();
        return LookupNumber(station, "H2ElecCompression", kCompressionLists,
                            station.CompressionKey());
    });
    m_h2compression->AddDependant(m_electricityUsed);
    m_electricityUsed->SetOnInfoPart([](const TVYRProperty& p, int part, std::string& text) {
        if (part != 5)
            return;
        TElemFillingStation& station = OwnerAs<TElemFillingStation>(p);
        std::string fuel = ChainFuelTypeText(station);
        if (fuel == "Compressed hydrogen - RFNBO")
            text += "<br>" + LookupText(station, "H2ElecCompressionDesc", kCompressionLists,
                                        station.CompressionKey());
        else if (fuel == "Liquid Hydrogen - RFNBO")
            text += "<br>Liquified hydrogen pumped into vehicle tank and compressed at a maximum "
                    "of 35 Mpa";
    });
    m_electricityEF->SetOnInfoPart([](const TVYRProperty& p, int part, std::string& text) {
        TElemFillingStation& station = OwnerAs<TElemFillingStation>(p);
        if (part == 5 && ChainFuelTypeText(station) == "Compressed hydrogen - RFNBO" &&
            HeadListText(station, "ProcessType") == "w/ c production on retail site")
            text += "<br>Assume renewable electricity used for compression as occuring onsite";
    });
}

long double TElemFillingStation::HydrogenLeakage() {
    std::string fuel = ChainFuelTypeText(*this);
    if (fuel != "Liquid Hydrogen - RFNBO" && fuel != "Compressed hydrogen - RFNBO")
        return 0;
    long double hydrogenEF = ItemColumnByText(*this, "Fueltype", "Hydrogen", "FuelEF");
    long double lhv = NumberOrZero(ChainFuelType(*this)->ColumnOfValue("FuelLHVperkg"));
    return lhv * hydrogenEF * m_h2emissions->Value() * 1000;
}

void RegisterDepotClasses() {
    RegisterElementClass(ElementKind::Depots, [] { return std::make_unique<TElemDepots>(); });
    RegisterElementClass(ElementKind::BlendingDepot,
                         [] { return std::make_unique<TElemBlendingDepot>(); });
    RegisterElementClass(ElementKind::FillingStation,
                         [] { return std::make_unique<TElemFillingStation>(); });
}

} // namespace quillon
