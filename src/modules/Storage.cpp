#include "modules/Storage.h"

#include "model/elements/ElementKinds.h"
#include "model/elements/TVYRArray.h"
#include "model/properties/TVYRBoolean.h"
#include "model/properties/TVYRInteger.h"
#include "model/properties/TVYRList.h"
#include "model/properties/TVYRString.h"
#include "model/properties/TVYRfloatWithUnit.h"
#include "modules/ConversionRows.h"
#include "modules/ModuleSupport.h"
#include "util/Numbers.h"
#include "util/Html.h"

#include <set>

namespace quillon {

void TElemDryingStorage::CreateProperties() {
    AddCountryOfOrigin("Drying and storage country of origin");
    m_efficiency =
        Add<TVYRfloatWithUnit>("Module efficiency", "Efficiency", 3, "", "1:(output)?(input)",
                               &TVYRUnit::Create<TVYRUnitMassPerMass>);
    m_electricityEF = AddElectricityFactor();
    m_electricityUsed = AddElectricityUsed(ElectricityPer::Feedstock);
    m_fuelpertfeedstocks =
        AddArray("Fuelpertfeedstocks", *FindRowClass(TvyrFuelpertfeedstock::kElementName));
    AddIntroductionText();
    AddAccuracyLevel();
    m_moistureRemoved = Add<TVYRfloat>("Moisture removed", "MoistureRemoved", 3);
    AddWarnIfAllDefault();
}

void TElemDryingStorage::LinkProperties() {
    LinkCountryOfOrigin();
    BindColumnDefault(*m_electricityEF, *m_countryOrigin, "ElectricityEF");
    BindElectricityWarning(*m_electricityEF);
}

bool TElemDryingStorage::CanLinkTo(const TElement* other) const {
    static const std::set<ElementKind> kinds{ElementKind::FeedstockTrans, ElementKind::Conversion1,
                                             ElementKind::Conversion2,    ElementKind::Conversion3,
                                             ElementKind::ConversionETBE, ElementKind::Generic};
    return TElement::CanLinkTo(other) && kinds.count(other->GetKind()) > 0;
}

long double TElemDryingStorage::GetYield() {
    return m_efficiency->Value();
}

long double TElemDryingStorage::DryingFuelEmissions() {
    static const std::set<ElementKind> kinds{ElementKind::DryingStorage, ElementKind::Conversion1,
                                             ElementKind::Conversion2};
    if (!kinds.count(GetKind()))
        return 0;
    long double sum = 0;
    for (int i = 0; i < m_fuelpertfeedstocks->Count(); ++i)
        if (auto* row = dynamic_cast<FuelPerTFeedstockRow*>(m_fuelpertfeedstocks->Row(i)))
            sum += row->Emission();
    return sum;
}

long double TElemDryingStorage::ElectricityEmissions() {
    return m_electricityEF->Value() * m_electricityUsed->Value();
}

long double TElemDryingStorage::GetModuleEmissions() {
    return RoundHalfAway(DryingFuelEmissions() + ElectricityEmissions(), 2);
}

bool TElemDryingStorage::IsAllDefault() const {
    int period = MethodologyPeriodOf(*this);
    if (period >= 3)
        return true;
    bool all = m_fuelpertfeedstocks->IsDefault;
    if (period == 2)
        all = all && m_efficiency->IsDefault() && m_electricityUsed->IsDefault();
    return all;
}

std::string TElemDryingStorage::GetInfoHtml() const {
    return HtmlHeading(*this) + HtmlLine(m_countryOrigin->Caption(), m_countryOrigin->ValueText()) +
           HtmlLine(m_electricityUsed->Caption(), m_electricityUsed->GetDisplayText(false, {})) +
           "<i>" + EscapeHtml(DescriptionProperty().Text()) + "</i><br>";
}

std::string TElemDryingStorage::GetResultsHtml(const NumberFormat& format) {
    return OutputResultsHtml(*this, format);
}

std::string TElemDryingStorage::GetPropertyText(std::string_view name, bool shortName,
                                                const NumberFormat& format) const {
    auto* self = const_cast<TElemDryingStorage*>(this);
    if (name == "EmissionsFuelpertfeedstocks")
        return SignificantText(self->DryingFuelEmissions(), 3);
    if (name == "EmissionsElectricity")
        return SignificantText(self->ElectricityEmissions(), 3);
    return TElement::GetPropertyText(name, shortName, format);
}

// ---- Fuel rows

void FuelPerTFeedstockRow::CreateProperties() {
    FuelEF = Add<TVYRfloatWithUnit>("Fuel emissions factor", "FuelEF", 3, "%50", "0:(CO2e)",
                                    &TVYRUnit::Create<TVYRUnitMassPerEnergy>);
    FuelType = Add<TvyrFueltype>("Type of fuel used", "FuelType");
    FuelUseMJpertfeedstock =
        Add<TVYRfloatWithUnit>("Fuel used", "FuelUseMJpertfeedstock", 3, "%50",
                               "0:(fuel)?(feedstock)", &TVYRUnit::Create<TVYRUnitEnergyPerMass>);
    rowDesc = Add<TVYRString>("Description", "rowDesc");
}

void FuelPerTFeedstockRow::LinkProperties() {
    BindFuelFactor(*FuelEF, *FuelType);
}

long double FuelPerTFeedstockRow::Emission() const {
    return RoundHalfAway(FuelEF->Value() * FuelUseMJpertfeedstock->Value(), 2);
}

void RegisterStorageClasses() {
    RowClassInfo* info = FindRowClass(TvyrFuelpertfeedstock::kElementName);
    info->create = [info](TVYRElement* owner) -> std::unique_ptr<TArrayElement> {
        return std::make_unique<FuelPerTFeedstockRow>(*info, owner);
    };
    RegisterElementClass(ElementKind::DryingStorage,
                         [] { return std::make_unique<TElemDryingStorage>(); });
}

} // namespace quillon
