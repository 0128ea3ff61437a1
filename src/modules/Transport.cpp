#include "modules/Transport.h"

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
#include "util/Text.h"

namespace quillon {
namespace {

// The fuel row used when a mode names no fuel.
constexpr int kDefaultModeFuelRow = 5;

} // namespace

// ---- Transport

void TElemTransport::CreateProperties() {
    CreateClassProperties();
    AddCountryOfOrigin("Transport country of origin");
    m_distance = Add<TVYRfloatWithUnit>("Distance transported", "Distance", 3, "",
                                        "0:", &TVYRUnit::Create<TVYRUnitDistance>);
    m_efficiency =
        Add<TVYRfloatWithUnit>("Module efficiency", "Efficiency", 3, "", "1:(output)?(input)",
                               &TVYRUnit::Create<TVYRUnitMassPerMass>);
    m_energyIntensity =
        Add<TVYRfloatWithUnit>("Energy intensity of transport", "EnergyIntensity", 3, "%30",
                               "0:(Fuel)?t-", &TVYRUnit::Create<TVYRUnitEnergyPerDistance>);
    AddIntroductionText();
    m_mode = Add<TvyrMode>("Transport mode", "Mode");
    AddAccuracyLevel();
    m_transportFuels = AddArray("TransportFuels", *FindRowClass(TvyrTransportFuel::kElementName));
    AddWarnIfAllDefault();
}

void TElemTransport::LinkProperties() {
    LinkCountryOfOrigin();
    BindColumnDefault(*m_energyIntensity, *m_mode, "EnergyIntensity");
    m_distance->AddDependantArray(m_transportFuels);
    m_energyIntensity->AddDependantArray(m_transportFuels);
    m_mode->AddDependantArray(m_transportFuels);
}

bool TElemTransport::CanLinkTo(const TElement* other) const {
    const std::set<ElementKind>& kinds = NextKinds();
    return TElement::CanLinkTo(other) && (kinds.empty() || kinds.count(other->GetKind()) > 0);
}

long double TElemTransport::GetYield() {
    return m_efficiency->Value();
}

std::string TElemTransport::ModeFuelGuid() {
    TDefVersion* version = GetDefaultsVersion();
    if (!version || m_mode->RowOfValue() < 0)
        return {};
    long long row = kDefaultModeFuelRow;
    std::string column = Trim(m_mode->ColumnOfValue("FuelTypeType"));
    if (!column.empty() && !TryParseInt(column, row))
        row = kDefaultModeFuelRow;
    return version->MapRowGuid("Fueltype", static_cast<int>(row));
}

long double TElemTransport::ComputedFuelUse() {
    return m_distance->Value() * m_energyIntensity->Value();
}

long double TElemTransport::TransportFuelEmissions() {
    long double sum = 0;
    for (int i = 0; i < m_transportFuels->Count(); ++i)
        if (auto* row = dynamic_cast<TransportFuelRow*>(m_transportFuels->Row(i)))
            sum += row->Emission();
    return sum;
}

long double TElemTransport::GetModuleEmissions() {
    return TransportFuelEmissions();
}

bool TElemTransport::DefaultBeforePeriod3(int period) const {
    bool base = m_distance->IsDefault() && m_energyIntensity->IsDefault() && m_mode->IsDefault();
    if (period == 2)
        base = base && m_efficiency->IsDefault() && m_transportFuels->IsDefault;
    return base;
}

bool TElemTransport::IsAllDefault() const {
    int period = MethodologyPeriodOf(*this);
    return period >= 3 || DefaultBeforePeriod3(period);
}

std::string TElemTransport::GetInfoHtml() const {
    return HtmlHeading(*this) + HtmlLine(m_countryOrigin->Caption(), m_countryOrigin->ValueText()) +
           HtmlLine(m_distance->Caption(), m_distance->GetDisplayText(false, {})) +
           HtmlLine(m_mode->Caption(), m_mode->ValueText()) + "<i>" +
           EscapeHtml(DescriptionProperty().Text()) + "</i><br>";
}

std::string TElemTransport::GetResultsHtml(const NumberFormat& format) {
    return OutputResultsHtml(*this, format);
}

std::string TElemTransport::GetPropertyText(std::string_view name, bool shortName,
                                            const NumberFormat& format) const {
    if (name == "EmissionsTransportFuel")
        return SignificantText(const_cast<TElemTransport*>(this)->TransportFuelEmissions(), 3);
    return TElement::GetPropertyText(name, shortName, format);
}

// ---- Liquid fuel transport

void TElemLiquidFuelTrans::CreateClassProperties() {
    m_h2emissions =
        Add<TVYRfloatWithUnit>("Hydrogen emissions", "H2emissions", 3, "", "0.0:(H2)?(biofuel)",
                               &TVYRUnit::Create<TVYRUnitEnergyPerEnergy>);
    m_losses = Add<TVYRfloatWithUnit>("Methane losses", "Losses", 3, "%50", "0.1:(CO2e)?(biofuel)",
                                      &TVYRUnit::Create<TVYRUnitMassPerEnergy>);
}

long double TElemLiquidFuelTrans::HydrogenLeakage() {
    if (ChainFuelTypeText(*this) != "Liquid Hydrogen - RFNBO")
        return 0;
    long double hydrogenEF = ItemColumnByText(*this, "Fueltype", "Hydrogen", "FuelEF");
    long double lhv =
        ItemColumnByText(*this, "FuelTypeProduced", "Liquid Hydrogen - RFNBO", "FuelLHVperkg");
    return lhv * hydrogenEF * m_h2emissions->Value() * 1000;
}

long double TElemLiquidFuelTrans::GetModuleEmissions() {
    return TransportFuelEmissions() + HydrogenLeakage();
}

// ---- Gaseous fuel transport

void TElemGaseousFuelTrans::CreateClassProperties() {
    m_transportFuelUsed =
        Add<TVYRfloatWithUnit>("Transport fuel used", "TransportFuelUsed", 3, "", "0:(Fuel)",
                               &TVYRUnit::Create<TVYRUnitEnergyPerVolume>);
}

bool TElemGaseousFuelTrans::KeepsDefaultsFuel() {
    std::string fuel = ChainFuelTypeText(*this);
    return fuel == "Biohydrogen" || fuel == "Compressed hydrogen - RFNBO";
}

bool TElemGaseousFuelTrans::DefaultBeforePeriod3(int period) const {
    return period < 2 || TElemTransport::DefaultBeforePeriod3(period);
}

// ---- Transport fuel rows

TElemTransport* TransportFuelRow::Module() const {
    return dynamic_cast<TElemTransport*>(Parent());
}

void TransportFuelRow::CreateProperties() {
    FuelEF = Add<TVYRfloatWithUnit>("Fuel emissions factor", "FuelEF", 3, "%50", "0:(CO2e)",
                                    &TVYRUnit::Create<TVYRUnitMassPerEnergy>);
    FuelType = Add<TvyrFueltype>("Type of fuel used", "FuelType");
    FuelUsed = Add<TVYRfloatWithUnit>("Fuel used", "FuelUsed", 3, "", "0:(Fuel)",
                                      &TVYRUnit::Create<TVYRUnitEnergyPerMass>);
    rowDesc = Add<TVYRString>("Description", "rowDesc");
}

void TransportFuelRow::LinkProperties() {
    BindFuelFactor(*FuelEF, *FuelType);
    // The providers ask the module each time, so a row follows its module's mode, distance and
    // chain whatever module it is attached to.
    FuelType->SetOnCalcDefault([](const TVYRProperty& p) -> Variant {
        TElemTransport* module = OwnerAs<TransportFuelRow>(p).Module();
        if (!module || module->KeepsDefaultsFuel())
            return p.GetStoredDefault();
        return module->ModeFuelGuid();
    });
    FuelUsed->SetOnCalcDefault([](const TVYRProperty& p) -> Variant {
        const TransportFuelRow& row = OwnerAs<TransportFuelRow>(p);
        TElemTransport* module = row.Module();
        if (!module)
            return p.GetStoredDefault();
        if (module->KeepsDefaultsFuel() &&
            !SameText(row.FuelType->CurrentDefault(), module->ModeFuelGuid()))
            return p.GetStoredDefault();
        return module->ComputedFuelUse();
    });
    FuelType->AddDependant(FuelUsed);
}

void TransportFuelRow::AfterLinks(const UidList& uids) {
    FuelEF->RefreshStoredDefault();
    FuelUsed->RefreshStoredDefault();
    TvyrTransportFuel::AfterLinks(uids);
}

long double TransportFuelRow::Emission() const {
    return RoundHalfAway(FuelEF->Value() * FuelUsed->Value(), 2);
}

void RegisterTransportClasses() {
    RowClassInfo* info = FindRowClass(TvyrTransportFuel::kElementName);
    info->create = [info](TVYRElement* owner) -> std::unique_ptr<TArrayElement> {
        return std::make_unique<TransportFuelRow>(*info, owner);
    };
    RegisterElementClass(ElementKind::Transport, [] { return std::make_unique<TElemTransport>(); });
    RegisterElementClass(ElementKind::FeedstockTrans,
                         [] { return std::make_unique<TElemFeedstockTrans>(); });
    RegisterElementClass(ElementKind::LiquidFuelTrans,
                         [] { return std::make_unique<TElemLiquidFuelTrans>(); });
    RegisterElementClass(ElementKind::GaseousFuelTrans,
                         [] { return std::make_unique<TElemGaseousFuelTrans>(); });
}

} // namespace quillon
