#include "modules/CropRows.h"

#include "modules/CropLookups.h"
#include "modules/CropProduction.h"
#include "util/Numbers.h"
#include "util/SharedText.h"
#include "util/Text.h"

namespace quillon {
namespace {

// The number in a column of the chosen item of a list; 0 when there is no item or no number.
long double ItemColumn(const TVYRList* list, std::string_view column) {
    return list ? list->NumberOfValue(column) : 0;
}

// Makes target's default the number in a column of the item chosen in list (0 without one).
void BindItemColumn(TVYRProperty& target, TVYRList& list, std::string_view column) {
    target.SetHookInputs(&list, column);
    target.SetOnCalcDefault([](const TVYRProperty& p) -> Variant {
        return ItemColumn(static_cast<const TVYRList*>(p.HookSource()), p.HookText());
    });
}

// Makes target's default the number of a residue table keyed by the chain's feedstock and the
// row's residue use (the list use); 0 when the table has no line for them.
void BindResidueDefault(TVYRProperty& target, TVYRList& use, std::string_view table) {
    target.SetHookInputs(&use, table);
    target.SetOnCalcDefault([](const TVYRProperty& p) -> Variant {
        TVYRElement& row = OwnerAs<TVYRElement>(p);
        TDefVersion* version = row.GetDefaultsVersion();
        if (!version)
            return 0.0L;
        std::string feedstock = ValidGuid(ChainHeadOf(&row), "FeedstockType");
        long double number = 0;
        const auto* residueUse = static_cast<const TVYRList*>(p.HookSource());
        if (!MatchNumber(*version, p.HookText().c_str(), {"FeedstockType", "ResidueUse"},
                         {KeyRow(*version, "FeedstockType", feedstock),
                          KeyRow(*version, "ResidueUse", residueUse->ValidValue())},
                         number))
            return 0.0L;
        return number;
    });
}

template <class U> TVYRUnitClass UnitOf() {
    return &TVYRUnit::Create<U>;
}

} // namespace

long double CropYieldOfRow(const TVYRElement& row) {
    auto* module = dynamic_cast<const TElemCropProduction*>(row.Parent());
    return module ? module->CropYield() : 0;
}

long double RowEmission(long double perHectare, long double yield) {
    if (yield == 0)
        return 0;
    return RoundHalfAway(perHectare / yield, 2);
}

std::string CropCellText(const TVYRProperty* property, bool unit, long double emission) {
    if (!property)
        return ThreeDigits(emission, "0");
    if (auto* f = dynamic_cast<const TVYRfloatWithUnit*>(property)) {
        if (unit)
            return f->Unit().DisplayUnitName(false);
        return TVYRfloat::FormatRounded(VariantToFloat(f->GetDisplayValue()), f->Precision(), {});
    }
    return unit ? std::string() : property->GetDisplayText(true, {});
}

// ---- Fertilisers

void FertiliserRow::CreateProperties() {
    emissionFactor = Add<TVYRfloatWithUnit>("Fertiliser emissions factor", "FertEF", 3, "%100",
                                            "0:(CO2e)?(nutrient)", UnitOf<TVYRUnitMassPerMass>());
    nitrogenContent =
        Add<TVYRfloatWithUnit>("Nitrogen content of the fertiliser applied", "FertNcontent", 3,
                               "%15", "0:(N)?(product)", UnitOf<TVYRUnitMassPerMass>());
    rate = Add<TVYRfloatWithUnit>("Fertiliser application rate", "FertRate", 3, "%50",
                                  "0:(nutrient)", UnitOf<TVYRUnitMassPerArea>());
    type = Add<TvyrFertType>("Fertiliser type", "FertType");
    description = Add<TVYRString>("Description", "rowDesc");
}

void FertiliserRow::LinkProperties() {
    BindItemColumn(*emissionFactor, *type, "FertEF");
    BindItemColumn(*nitrogenContent, *type, "FertNContent");
    type->AddDependant(emissionFactor);
    type->AddDependant(nitrogenContent);
}

std::vector<FertiliserRow::Column> FertiliserRow::Columns() const {
    return {{"Type", type, false},
            {"Description", description, false},
            {"Application rate", rate, false},
            {"Unit", rate, true},
            {"Emissions factor", emissionFactor, false},
            {"Unit", emissionFactor, true},
            {"Nitrogen content", nitrogenContent, false},
            {"Unit", nitrogenContent, true},
            {"Total emissions", nullptr, false}};
}

long double FertiliserRow::PerHectare() const {
    return emissionFactor->Value() * rate->Value();
}

long double FertiliserRow::NitrogenPerHectare() const {
    return nitrogenContent->Value() * rate->Value();
}

// ---- Fuels per hectare

void FuelPerHectareRow::CreateProperties() {
    emissionFactor = Add<TVYRfloatWithUnit>("Fuel emissions factor", "FuelEF", 3, "%50", "0:(CO2e)",
                                            UnitOf<TVYRUnitMassPerEnergy>());
    type = Add<TvyrFueltype>("Type of fuel used", "FuelType");
    use = Add<TVYRfloatWithUnit>("Fuel used", "FuelUseMJperha", 3, "%50", "0.2:(fuel)",
                                 UnitOf<TVYRUnitFuelPerArea>());
    description = Add<TVYRString>("Description", "rowDesc");
}

void FuelPerHectareRow::LinkProperties() {
    BindItemColumn(*emissionFactor, *type, "FuelEF");
    type->AddDependant(emissionFactor);
}

long double FuelPerHectareRow::GetConversionFactor(int kind, long double fallback) {
    if (kind == 2) {
        long double perLitre = ItemColumn(type, "FuelLHVperLitre");
        if (perLitre != 0)
            return perLitre;
    }
    return TvyrFuelperhectare::GetConversionFactor(kind, fallback);
}

std::vector<FuelPerHectareRow::Column> FuelPerHectareRow::Columns() const {
    return {{"Type", type, false},
            {"Description", description, false},
            {"Use", use, false},
            {"Unit", use, true},
            {"Emissions factor", emissionFactor, false},
            {"Unit", emissionFactor, true},
            {"Total emissions", nullptr, false}};
}

long double FuelPerHectareRow::PerHectare() const {
    return emissionFactor->Value() * use->Value();
}

// ---- Other inputs

void OtherInputRow::CreateProperties() {
    emissionFactor = Add<TVYRfloatWithUnit>("Emissions factor", "EmissionFactor", 3, "",
                                            "0:(CO2e)?(product)", UnitOf<TVYRUnitMassPerMass>());
    type = Add<TvyrOtherType>("Type", "OtherType");
    used = Add<TVYRfloatWithUnit>("Application rate", "OtherUsed", 3, "", "0:(product)",
                                  UnitOf<TVYRUnitMassPerArea>());
    description = Add<TVYRString>("Description", "rowDesc");
}

void OtherInputRow::LinkProperties() {
    BindItemColumn(*emissionFactor, *type, "EmissionFactor");
    type->AddDependant(emissionFactor);
}

std::vector<OtherInputRow::Column> OtherInputRow::Columns() const {
    return {{"Type", type, false},
            {"Description", description, false},
            {"Use", used, false},
            {"Unit", used, true},
            {"Emissions factor", emissionFactor, false},
            {"Unit", emissionFactor, true},
            {"Total emissions", nullptr, false}};
}

long double OtherInputRow::PerHectare() const {
    return emissionFactor->Value() * used->Value();
}

// ---- Residues

void ResidueRow::CreateProperties() {
    credit = Add<TVYRfloatWithUnit>("Credit or debit from residue use", "ResidueCredit", 3, "",
                                    "2:(CO2e)?(residue)", UnitOf<TVYRUnitMassPerMass>());
    marketValue = Add<TVYRfloatWithUnit>("Residue Market Value", "ResidueMV", 3, "%0",
                                         "0:(residue)", UnitOf<TVYRUnitMoneyPerMass>());
    use = Add<TvyrResidueUse>("Residue use", "ResidueUse");
    yield = Add<TVYRfloatWithUnit>("Residue yield", "ResidueYield", 3, "", "1:(crop residue)",
                                   UnitOf<TVYRUnitMassPerArea>());
    description = Add<TVYRString>("Description", "rowDesc");
}

void ResidueRow::LinkProperties() {
    BindResidueDefault(*credit, *use, "ResidueCredit");
    BindResidueDefault(*marketValue, *use, "ResidueMV");
    use->AddDependant(credit);
    use->AddDependant(marketValue);
}

std::vector<ResidueRow::Column> ResidueRow::Columns() const {
    return {{"Residue Use", use, false},
            {"Description", description, false},
            {"Yield", yield, false},
            {"Unit", yield, true},
            {"Total emissions", nullptr, false}};
}

long double ResidueRow::PerHectare() const {
    return yield->Value() * credit->Value();
}

long double ResidueRow::MarketValuePerHectare() const {
    return marketValue->Value() * yield->Value();
}

void RegisterCropRowClasses() {
    auto plug = [](const char* name, auto make) {
        RowClassInfo* info = FindRowClass(name);
        info->create = [info, make](TVYRElement* owner) -> std::unique_ptr<TArrayElement> {
            return make(*info, owner);
        };
    };
    plug(TvyrFertiliser::kElementName, [](const RowClassInfo& i, TVYRElement* o) {
        return std::make_unique<FertiliserRow>(i, o);
    });
    plug(TvyrFuelperhectare::kElementName, [](const RowClassInfo& i, TVYRElement* o) {
        return std::make_unique<FuelPerHectareRow>(i, o);
    });
    plug(TvyrOtherInput::kElementName, [](const RowClassInfo& i, TVYRElement* o) {
        return std::make_unique<OtherInputRow>(i, o);
    });
    plug(TvyrResidue::kElementName,
         [](const RowClassInfo& i, TVYRElement* o) { return std::make_unique<ResidueRow>(i, o); });
}

} // namespace quillon
