#include "modules/Conversion.h"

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

template <class Row, class F> long double SumRows(const TVYRArray* array, F value) {
    long double sum = 0;
    for (int i = 0; array && i < array->Count(); ++i)
        if (auto* row = dynamic_cast<const Row*>(array->Row(i)))
            sum += value(*row);
    return sum;
}

} // namespace

// ---- Shared

void TElemConversion::CreateProperties() {
    CreateClassProperties();
    m_allReportedDataActual = Add<TVYRBoolean>("All data reported in this module are actual data",
                                               "AllReportedDataActual", false);
    m_carbonCapture = Add<TVYRfloat>("Carbon capture & Replacement / Storage", "CarbonCapture", 3);
    m_chemicals = AddArray("Chemicals", *FindRowClass(TvyrChemical::kElementName));
    m_convConservativeFactor = Add<TVYRfloat>("", "ConvConservativeFactor", 3);
    m_convProduct = Add<TvyrConvProduct>("Product produced by this module", "ConvProduct");
    m_coproducts = AddArray("Coproducts", *FindRowClass(TvyrCoproduct::kElementName));
    AddCountryOfOrigin("Conversion country of origin");
    m_defaultAccuracyLevel =
        Add<TVYRInteger>("default module accuracy level", "DefaultAccuracyLevel");
    m_electricityEF = AddElectricityFactor();
    m_electricityUsed = AddElectricityUsed(ElectricityPer::Output);
    m_fuelperbiofuels =
        AddArray("Fuelperbiofuels", *FindRowClass(TvyrFuelperbiofuel::kElementName));
    AddIntroductionText();
    AddAccuracyLevel();
    if (!m_plantYield)
        m_plantYield =
            Add<TVYRfloatWithUnit>("Plant yield", "PlantYield", 3, "%30", "1:(output)?(input)",
                                   &TVYRUnit::Create<TVYRUnitMassPerMass>);
    m_productMV = Add<TVYRfloat>("", "ProductMV", 3);
    AddWarnIfAllDefault();
}

void TElemConversion::LinkProperties() {
    LinkCountryOfOrigin();
    BindColumnDefault(*m_electricityEF, *m_countryOrigin, "ElectricityEF");
    // A plant of hydrogen from renewable electricity counts its electricity as renewable.
    BindElectricityWarning(*m_electricityEF, true);
    m_electricityUsed->AddRelatedInput(m_fuelperbiofuels, "Fuel per biofuels");
    YieldPairProperty()->AddRelatedInput(m_coproducts, "Coproducts yield");
}

TVYRProperty* TElemConversion::YieldPairProperty() const {
    return m_plantYield;
}

TFilterGUID TElemConversion::GetFilterGuids() {
    TFilterGUID filter = TElement::GetFilterGuids();
    filter.ConvProduct = m_convProduct->GetValueAsString({});
    return filter;
}

bool TElemConversion::CanLinkTo(const TElement* other) const {
    return TElement::CanLinkTo(other) && NextKinds().count(other->GetKind()) > 0;
}

long double TElemConversion::ElectricityEmissions() {
    return m_electricityEF->Value() * m_electricityUsed->Value();
}

long double TElemConversion::ChemicalEmissions() {
    return SumRows<ChemicalRow>(m_chemicals, [](const ChemicalRow& r) { return r.Emission(); });
}

long double TElemConversion::ProcessFuelEmissions() {
    return SumRows<FuelPerBiofuelRow>(m_fuelperbiofuels,
                                      [](const FuelPerBiofuelRow& r) { return r.Emission(); });
}

long double TElemConversion::CoproductCredits() {
    return SumRows<CoproductRow>(m_coproducts, [](const CoproductRow& r) { return r.Credit(); });
}

long double TElemConversion::ComponentSum() {
    return ElectricityEmissions() + ChemicalEmissions() + ProcessFuelEmissions() +
           CoproductCredits();
}

long double TElemConversion::GetAllocationFactor() {
    long double m = m_productMV->Value();
    if (m == 0)
        m = 1;
    long double e = NumberOrZero(m_convProduct->ColumnOfValue("EnergyContent"));
    long double v =
        SumRows<CoproductRow>(m_coproducts, [](const CoproductRow& r) { return r.ValueTerm(); });
    long double n =
        SumRows<CoproductRow>(m_coproducts, [](const CoproductRow& r) { return r.EnergyTerm(); });
    if (e == 0)
        return n != 0 ? 0.0L : 1.0L;
    // Entered negative values can cancel a denominator; that share then allocates nothing
    // rather than making every result of the chain undefined.
    long double byValue = m + v != 0 ? m / (m + v) : 1.0L;
    long double byEnergy = e + n != 0 ? e / (e + n) : 1.0L;
    return byValue * byEnergy;
}

long double TElemConversion::ConservativeFactor() {
    bool applies =
        MethodologyPeriodOf(*this) >= 2 ? !m_allReportedDataActual->Value() : IsAllDefault();
    if (!applies)
        return 1;
    long double factor = m_convConservativeFactor->Value();
    return factor > 0 ? factor : 1.0L;
}

long double TElemConversion::GetYield() {
    return m_plantYield->Value();
}

bool TElemConversion::ChainFuelIsValid() {
    TVYRList* fuel = ChainFuelType(*this);
    TDefVersion* version = GetDefaultsVersion();
    if (!fuel || !version)
        return false;
    int row = fuel->RowOfValue();
    return row >= 0 && !version->Maps().FindOrAddMap("FuelTypeProduced")->Cell(row, 1).empty();
}

long double TElemConversion::GetModuleEmissions() {
    return 0;
}

bool TElemConversion::IsAllDefault() const {
    if (MethodologyPeriodOf(*this) >= 3)
        return true;
    return m_electricityUsed->IsDefault() && YieldPairProperty()->IsDefault() &&
           m_coproducts->IsDefault && m_fuelperbiofuels->IsDefault &&
           (!ChemicalsCountForDefault() || m_chemicals->IsDefault) && ClassInputsDefault();
}

int TElemConversion::GetAccuracyLevel() const {
    if (!IsAllDefault())
        return m_moduleAccuracyLevel->Value();
    return MethodologyPeriodOf(*this) >= 2 ? m_defaultAccuracyLevel->Value() : 0;
}

std::string TElemConversion::GetInfoHtml() const {
    return HtmlHeading(*this) + HtmlLine(m_countryOrigin->Caption(), m_countryOrigin->ValueText()) +
           ClassInfoLines() + "<i>" + EscapeHtml(DescriptionProperty().Text()) + "</i><br>";
}

std::string TElemConversion::GetResultsHtml(const NumberFormat& format) {
    return OutputResultsHtml(*this, format);
}

std::string TElemConversion::GetPropertyText(std::string_view name, bool shortName,
                                             const NumberFormat& format) const {
    auto* self = const_cast<TElemConversion*>(this);
    if (name == "EmissionsElectricity")
        return SignificantText(self->ElectricityEmissions(), 3);
    if (name == "EmissionsChemicals")
        return SignificantText(self->ChemicalEmissions(), 3);
    if (name == "EmissionsFuelperbiofuels")
        return SignificantText(self->ProcessFuelEmissions(), 3);
    if (name == "CoproductCredit")
        return SignificantText(self->CoproductCredits(), 3);
    if (name == "CoproductAllocationFactor")
        return SignificantText(self->GetAllocationFactor() * 100, 3) + "%";
    if (name == "ConservativeFactor")
        return SignificantText(self->ConservativeFactor(), 2);
    return TElement::GetPropertyText(name, shortName, format);
}

// ---- Class 1

void TElemConversion1::CreateClassProperties() {
    m_losses = Add<TVYRfloatWithUnit>("Methane losses", "Losses", 3, "%50", "0.1:(CO2e)?(biofuel)",
                                      &TVYRUnit::Create<TVYRUnitMassPerEnergy>);
    m_lossesEF = Add<TVYRfloatWithUnit>("Methane losses emissions factor", "LossesEF", 3, "0%",
                                        "0:(CO2e)?(CH4)", &TVYRUnit::Create<TVYRUnitMassPerMass>);
}

void TElemConversion1::LinkProperties() {
    TElemConversion::LinkProperties();
    m_electricityEF->SetOnInfoPart([](const TVYRProperty& p, int part, std::string& text) {
        if (part == 5 &&
            ChainFuelTypeText(OwnerAs<TElemConversion1>(p)) == "Liquid Hydrogen - RFNBO")
            text += "<br>Assume renewable electricity used for liquefaction as occuring onsite";
    });
}

long double TElemConversion1::MethaneLosses() {
    if (ChainFuelTypeText(*this) != "Biomethane (liquid)")
        return 0;
    long double losses = m_losses->Value() * m_lossesEF->Value();
    if (MethodologyPeriodOf(*this) >= 2) {
        long double lhv = ChainHead(true) ? HeadFuelLHV(*this) : 1.0L;
        losses *= lhv * 1000;
    }
    return losses;
}

long double TElemConversion1::GetModuleEmissions() {
    if (!ChainFuelIsValid())
        return 0;
    return GetAllocationFactor() * (ComponentSum() + MethaneLosses()) * ConservativeFactor() -
           m_carbonCapture->Value();
}

std::string TElemConversion1::ClassInfoLines() const {
    return HtmlLine(m_convProduct->Caption(), m_convProduct->ValueText()) +
           HtmlLine(m_plantYield->Caption(), m_plantYield->GetDisplayText(false, {}));
}

// ---- Class 2

void TElemConversion2::CreateClassProperties() {
    m_creditAWM = Add<TVYRfloatWithUnit>("Credit for alternative waste management", "CreditAWM", 3,
                                         "", "0:(CO2e)", &TVYRUnit::Create<TVYRUnitMassPerBiofuel>);
}

bool TElemConversion2::ClassInputsDefault() const {
    return m_creditAWM->IsDefault();
}

long double TElemConversion2::GetModuleEmissions() {
    if (!ChainFuelIsValid())
        return 0;
    return (m_creditAWM->Value() + ComponentSum()) * GetAllocationFactor() * ConservativeFactor() -
           m_carbonCapture->Value();
}

std::string TElemConversion2::ClassInfoLines() const {
    return HtmlLine(m_convProduct->Caption(), m_convProduct->ValueText()) +
           HtmlLine(m_plantYield->Caption(), m_plantYield->GetDisplayText(false, {}));
}

// ---- Class 3

void TElemConversion3::CreateClassProperties() {
    m_losses = Add<TVYRfloatWithUnit>("Methane losses", "Losses", 3, "%50", "0.1:(CO2e)?(biofuel)",
                                      &TVYRUnit::Create<TVYRUnitMassPerEnergy>);
    m_lossesEF = Add<TVYRfloatWithUnit>("Methane losses emissions factor", "LossesEF", 3, "0%",
                                        "0:(CO2e)?(CH4)", &TVYRUnit::Create<TVYRUnitMassPerMass>);
    m_manureCredit =
        Add<TVYRfloatWithUnit>("Manure credit", "ManureCredit", 3, "", "0.1:(CO2e)?(dry input)",
                               &TVYRUnit::Create<TVYRUnitMassPerEnergy>);
    m_plantYield =
        Add<TVYRfloatWithUnit>("Plant yield", "PlantYield", 3, "%30", "0.1:(output)?(input)",
                               &TVYRUnit::Create<TVYRUnitGazMassPerMass>);
}

void TElemConversion3::LinkProperties() {
    TElemConversion::LinkProperties();
    m_manureCredit->SetOnCalcDefault([](const TVYRProperty& p) -> Variant {
        TElemConversion3& module = OwnerAs<TElemConversion3>(p);
        if (!module.ChainHead(true) || module.m_allReportedDataActual->Value())
            return 0.0L;
        return p.GetStoredDefault();
    });
    m_allReportedDataActual->AddDependant(m_manureCredit);
}

bool TElemConversion3::CanLinkTo(const TElement* other) const {
    if (other && other->GetKind() == ElementKind::FillingStation) {
        auto* self = const_cast<TElemConversion3*>(this);
        std::string fuel = ChainFuelTypeText(*self);
        bool allowed =
            !self->ChainHead(true) || fuel.empty() || fuel == "Compressed hydrogen - RFNBO";
        return allowed && TElement::CanLinkTo(other);
    }
    return TElemConversion::CanLinkTo(other);
}

long double TElemConversion3::GetConversionFactor(int kind, long double fallback) {
    if (kind == 1)
        return HeadFuelLHV(*this);
    if (kind == 3)
        return NumberOrZero(m_convProduct->ColumnOfValue("EnergyContent"));
    return TElemConversion::GetConversionFactor(kind, fallback);
}

long double TElemConversion3::MethaneLosses() {
    long double losses = m_losses->Value() * m_lossesEF->Value();
    if (MethodologyPeriodOf(*this) >= 2)
        losses *=
            ItemColumnByText(*this, "convproduct", m_convProduct->ValueText(), "EnergyContent") *
            1000;
    return losses;
}

bool TElemConversion3::ManureCreditConditions(bool anyCase) {
    auto same = [anyCase](const std::string& a, std::string_view b) {
        return anyCase ? SameText(a, b) : a == b;
    };
    if (GetScheme() != SchemeCode::Uk || HeadReportingBand(*this) < 6)
        return false;
    if (!same(HeadListText(*this, "FeedstockType"), "Wet manure"))
        return false;
    std::string fuel = ChainFuelTypeText(*this);
    if (!same(fuel, "Biomethane (liquid)") && !same(fuel, "Biomethane (gaseous)"))
        return false;
    return FindKind(ElementKind::Conversion3, false, false, true) == nullptr;
}

long double TElemConversion3::ManureCreditAmount() {
    if (!ManureCreditConditions(false))
        return 0;
    long double yield = m_plantYield->Value();
    if (!(yield > 0))
        return 0;
    return m_manureCredit->Value() * 0.1L / yield * 12 * 1000;
}

long double TElemConversion3::GetModuleEmissions() {
    if (!ChainFuelIsValid())
        return 0;
    long double k = MethodologyPeriodOf(*this) >= 2 ? 1.0L : HeadFuelLHV(*this) * 1000;
    return ConservativeFactor() * (k * GetAllocationFactor() * (MethaneLosses() + ComponentSum())) -
           m_carbonCapture->Value() - ManureCreditAmount();
}

std::string TElemConversion3::GetPropertyText(std::string_view name, bool shortName,
                                              const NumberFormat& format) const {
    auto* self = const_cast<TElemConversion3*>(this);
    if (name == "EmissionsLosses")
        return SignificantText(self->MethaneLosses(), 3);
    if (name == "convproduct")
        return "Biomethane";
    return TElemConversion::GetPropertyText(name, shortName, format);
}

std::string TElemConversion3::ClassInfoLines() const {
    return HtmlLine(m_plantYield->Caption(), m_plantYield->GetDisplayText(false, {}));
}

// ---- ETBE

void TElemConversionETBE::CreateClassProperties() {
    m_etbeCredit = Add<TVYRfloatWithUnit>("Credit for displacing methanol", "ETBECredit", 3, "%0",
                                          "0:(CO2e)", &TVYRUnit::Create<TVYRUnitMassPerBiofuel>);
    m_etbeDebit =
        Add<TVYRfloatWithUnit>("Debit for fossil carbon content of isobutene", "ETBEDebit", 3, "%0",
                               "0:(CO2e)", &TVYRUnit::Create<TVYRUnitMassPerBiofuel>);
    m_ethanolInput =
        Add<TVYRfloatWithUnit>("Bioethanol used", "EthanolInput", 3, "%30", "1:(ethanol)?(ETBE)",
                               &TVYRUnit::Create<TVYRUnitMassPerMass>);
}

TVYRProperty* TElemConversionETBE::YieldPairProperty() const {
    return m_ethanolInput;
}

bool TElemConversionETBE::ClassInputsDefault() const {
    return true;
}

long double TElemConversionETBE::GetSecondFactor() {
    return m_ethanolInput->Value();
}

long double TElemConversionETBE::GetModuleEmissions() {
    // The ETBE plant counts a thousandth of the captured carbon.
    return (m_etbeCredit->Value() + ComponentSum() + m_etbeDebit->Value()) * GetAllocationFactor() *
               ConservativeFactor() -
           m_carbonCapture->Value() / 1000;
}

std::string TElemConversionETBE::GetPropertyText(std::string_view name, bool shortName,
                                                 const NumberFormat& format) const {
    if (name == "EthanolAllocationFactor")
        return FormatGeneral(m_ethanolInput->Value());
    return TElemConversion::GetPropertyText(name, shortName, format);
}

std::string TElemConversionETBE::ClassInfoLines() const {
    return HtmlLine(m_convProduct->Caption(), m_convProduct->ValueText()) +
           HtmlLine(m_ethanolInput->Caption(), m_ethanolInput->GetDisplayText(false, {}));
}

void RegisterConversionClasses() {
    RegisterConversionRows();
    RegisterElementClass(ElementKind::Conversion,
                         [] { return std::make_unique<TElemConversion>(); });
    RegisterElementClass(ElementKind::Conversion1,
                         [] { return std::make_unique<TElemConversion1>(); });
    RegisterElementClass(ElementKind::Conversion2,
                         [] { return std::make_unique<TElemConversion2>(); });
    RegisterElementClass(ElementKind::Conversion3,
                         [] { return std::make_unique<TElemConversion3>(); });
    RegisterElementClass(ElementKind::ConversionETBE,
                         [] { return std::make_unique<TElemConversionETBE>(); });
}

} // namespace quillon
