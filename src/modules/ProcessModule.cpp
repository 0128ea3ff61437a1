#include "modules/ProcessModule.h"

#include "model/properties/TVYRBoolean.h"
#include "model/properties/TVYRInteger.h"
#include "model/properties/TVYRList.h"
#include "model/properties/TVYRString.h"
#include "model/properties/TVYRfloat.h"
#include "model/properties/TVYRfloatWithUnit.h"
#include "modules/ModuleSupport.h"

namespace quillon {

std::string ProcessModule::GetCountryOfOrigin() {
    std::string own = EnteredCountry(*m_countryOrigin);
    return own.empty() ? TElement::GetCountryOfOrigin() : own;
}

int ProcessModule::GetAccuracyLevel() const {
    return IsAllDefault() ? 0 : m_moduleAccuracyLevel->Value();
}

void ProcessModule::AddCountryOfOrigin(NameText caption) {
    m_countryOrigin = Add<TvyrCountry>(caption, "CountryOrigin");
}

void ProcessModule::AddIntroductionText() {
    m_introductionText = Add<TVYRString>("Module Introduction", "IntroductionText");
}

void ProcessModule::AddAccuracyLevel() {
    m_moduleAccuracyLevel = Add<TVYRInteger>("Accuracy level", "ModuleAccuracyLevel");
}

TVYRProperty* ProcessModule::WarnIfAllDefaultProperty() const {
    return m_warnIfAllDefault ? m_warnIfAllDefault : TElement::WarnIfAllDefaultProperty();
}

void ProcessModule::AddWarnIfAllDefault() {
    m_warnIfAllDefault =
        Add<TVYRBoolean>("If true, User must fill all values.", "WarnIfAllDefault", false);
}

TVYRfloatWithUnit* ProcessModule::AddElectricityFactor() {
    return Add<TVYRfloatWithUnit>("Electricity emissions factor", "ElectricityEF", 3, "%15",
                                  "0:(CO2e)?(electricity)",
                                  &TVYRUnit::Create<TVYRUnitMassPerEnergy>);
}

TVYRfloatWithUnit* ProcessModule::AddElectricityUsed(ElectricityPer per) {
    return Add<TVYRfloatWithUnit>("Amount of electricity used", "ElectricityUsed", 3, "%30",
                                  per == ElectricityPer::Feedstock
                                      ? "0:(Electricity)?(Feedstock)"
                                      : "0:(Electricity)?(output)",
                                  &TVYRUnit::Create<TVYRUnitEnergyPerMass>);
}

void ProcessModule::LinkCountryOfOrigin() {
    BindPassedDownCountry(*m_countryOrigin);
}

namespace {

// The warning of a missing electricity emissions factor of a module; fuels made from renewable
// electricity may be exempt.
bool ElectricityFactorWarning(const TVYRProperty& p, bool exemptHydrogen, std::string& text) {
    if (p.GetValueAsFloat() != 0 ||
        (exemptHydrogen && IsHydrogenFromElectricity(ChainFuelTypeText(OwnerAs<ProcessModule>(p)))))
        return false;
    text = "Please include the electricity emissions factor";
    return true;
}

} // namespace

void ProcessModule::BindElectricityWarning(TVYRfloat& factor, bool exemptHydrogen) {
    if (exemptHydrogen)
        factor.SetOnWarning([](const TVYRProperty& p, std::string& text) {
            return ElectricityFactorWarning(p, true, text);
        });
    else
        factor.SetOnWarning([](const TVYRProperty& p, std::string& text) {
            return ElectricityFactorWarning(p, false, text);
        });
}

} // namespace quillon
