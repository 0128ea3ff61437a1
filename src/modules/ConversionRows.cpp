#include "modules/ConversionRows.h"

#include "model/properties/TVYRList.h"
#include "model/properties/TVYRString.h"
#include "model/properties/TVYRfloatWithUnit.h"
#include "modules/ModuleSupport.h"
#include "util/Numbers.h"

namespace quillon {
namespace {

template <class Row> void PlugRow(const char* name) {
    RowClassInfo* info = FindRowClass(name);
    info->create = [info](TVYRElement* owner) -> std::unique_ptr<TArrayElement> {
        return std::make_unique<Row>(*info, owner);
    };
}

// The lookup of a co-product value keyed by the row's type (and use).
long double CoproductLookup(const CoproductRow& row, const char* lookup, bool withUse) {
    // The names of the lists are made once, not for every lookup of every row.
    static const std::vector<std::string> typeAndUse = {"CoproductType", "CoproductUse"};
    static const std::vector<std::string> typeOnly = {"CoproductType"};
    auto& owner = const_cast<CoproductRow&>(row);
    if (withUse)
        return LookupNumber(owner, lookup, typeAndUse,
                            {row.CoproductType->ValidValue(), row.CoproductUse->ValidValue()});
    return LookupNumber(owner, lookup, typeOnly, {row.CoproductType->ValidValue()});
}

std::string ListCell(const TVYRList& list) {
    return list.ValueText();
}

} // namespace

void BindFuelFactor(TVYRfloatWithUnit& factor, TVYRList& fuelType) {
    BindColumnDefault(factor, fuelType, "FuelEF");
}

std::string UnitCellText(const TVYRfloatWithUnit& value) {
    return value.Unit().DisplayUnitName(true);
}

// ---- Chemicals

void ChemicalRow::CreateProperties() {
    ChemicalEF =
        Add<TVYRfloatWithUnit>("Chemical emissions factor", "ChemicalEF", 3, "%30",
                               "0:(CO2e)?(chemical)", &TVYRUnit::Create<TVYRUnitMassPerMass>);
    ChemicalType = Add<TvyrChemicalType>("Type of chemical used", "ChemicalType");
    ChemicalUsed =
        Add<TVYRfloatWithUnit>("Rate of chemical usage", "ChemicalUsed", 3, "%50",
                               "2:(chemical)?(output)", &TVYRUnit::Create<TVYRUnitMassPerMass>);
    rowDesc = Add<TVYRString>("Description", "rowDesc");
}

void ChemicalRow::LinkProperties() {
    BindColumnDefault(*ChemicalEF, *ChemicalType, "ChemicalEF");
}

long double ChemicalRow::Emission() const {
    return ChemicalEF->Value() * ChemicalUsed->Value();
}

std::vector<TArrayElement::GridColumn> ChemicalRow::GridColumns() const {
    return {{"Type", ChemicalType, false},
            {"Description", rowDesc, false},
            {"Use", ChemicalUsed, false},
            {"Unit", ChemicalUsed, true},
            {"Emissions factor", ChemicalEF, false},
            {"Unit", ChemicalEF, true},
            {"Total emissions", nullptr, false}};
}

// Columns: "Type", "Description", "Use", "Unit", "Emissions factor", "Unit", "Total emissions".
std::string ChemicalRow::GetCellText(int column) const {
    switch (column) {
    case 0:
        return ListCell(*ChemicalType);
    case 1:
        return rowDesc->Text();
    case 2:
        return ChemicalUsed->GetDisplayText(true, {});
    case 3:
        return UnitCellText(*ChemicalUsed);
    case 4:
        return ChemicalEF->GetDisplayText(true, {});
    case 5:
        return UnitCellText(*ChemicalEF);
    case 6:
        return SignificantText(Emission(), 3);
    default:
        return {};
    }
}

std::string ChemicalRow::GetPropertyText(std::string_view name, bool shortName,
                                         const NumberFormat& format) const {
    if (name == "Emissions")
        return SignificantText(Emission(), 3);
    return TvyrChemical::GetPropertyText(name, shortName, format);
}

// ---- Fuels per biofuel

void FuelPerBiofuelRow::CreateProperties() {
    FuelEF = Add<TVYRfloatWithUnit>("Fuel emissions factor", "FuelEF", 3, "%50", "0:(CO2e)",
                                    &TVYRUnit::Create<TVYRUnitMassPerEnergy>);
    FuelType = Add<TvyrFueltype>("Type of fuel used", "FuelType");
    FuelUseMJperbiofuel =
        Add<TVYRfloatWithUnit>("Fuel used", "FuelUseMJperbiofuel", 3, "%50", "0:(fuel)",
                               &TVYRUnit::Create<TVYRUnitEnergyPerBiofuel>);
    rowDesc = Add<TVYRString>("Description", "rowDesc");
}

void FuelPerBiofuelRow::LinkProperties() {
    BindFuelFactor(*FuelEF, *FuelType);
}

long double FuelPerBiofuelRow::Emission() const {
    return FuelEF->Value() * FuelUseMJperbiofuel->Value();
}

// ---- Co-products

void CoproductRow::CreateProperties() {
    CoproductCredit = Add<TVYRfloatWithUnit>("Credit or debit for coproduct use", "CoproductCredit",
                                             3, "%0", "2:(CO2e)?(coproduct)",
                                             &TVYRUnit::Create<TVYRUnitMassPerMassForCoproducts2>);
    CoproductEnergyContent =
        Add<TVYRfloatWithUnit>("Energy Content", "CoproductEnergyContent", 3, "",
                               "1.1:?(coproduct)", &TVYRUnit::Create<TVYRUnitEnergyPerMass>);
    CoproductMV = Add<TVYRfloatWithUnit>("Coproduct Market Value", "CoproductMV", 3, "%0",
                                         "0:(coproduct)", &TVYRUnit::Create<TVYRUnitMoneyPerMass>);
    CoproductType = Add<TvyrCoproductType>("Coproduct name", "CoproductType");
    CoproductUse = Add<TvyrCoproductUse>("Coproduct use", "CoproductUse");
    CoproductYield = Add<TVYRfloatWithUnit>("Coproduct yield", "CoproductYield", 3, "%30",
                                            "1:(coproduct)?(output)",
                                            &TVYRUnit::Create<TVYRUnitMassPerMassForCoproducts>);
    rowDesc = Add<TVYRString>("Description", "rowDesc");
}

void CoproductRow::LinkProperties() {
    CoproductCredit->SetOnCalcDefault([](const TVYRProperty& p) -> Variant {
        return CoproductLookup(OwnerAs<CoproductRow>(p), "CoproductCredit", true);
    });
    CoproductMV->SetOnCalcDefault([](const TVYRProperty& p) -> Variant {
        return CoproductLookup(OwnerAs<CoproductRow>(p), "CoproductMV", true);
    });
    // A co-product that earns a substitution credit is not allocated by its energy.
    CoproductEnergyContent->SetOnCalcDefault([](const TVYRProperty& p) -> Variant {
        CoproductRow& row = OwnerAs<CoproductRow>(p);
        if (row.CoproductCredit->Value() != 0)
            return 0.0L;
        return CoproductLookup(row, "CoproductEnergyContent", false);
    });
    for (TVYRList* list :
         {static_cast<TVYRList*>(CoproductType), static_cast<TVYRList*>(CoproductUse)}) {
        list->AddDependant(CoproductCredit);
        list->AddDependant(CoproductEnergyContent);
        list->AddDependant(CoproductMV);
    }
    CoproductCredit->AddDependant(CoproductEnergyContent);
}

long double CoproductRow::Credit() const {
    return CoproductYield->Value() * CoproductCredit->Value();
}

long double CoproductRow::ValueTerm() const {
    return CoproductMV->Value() * CoproductYield->Value();
}

long double CoproductRow::EnergyTerm() const {
    if (CoproductCredit->Value() != 0)
        return 0;
    return CoproductYield->Value() * CoproductEnergyContent->Value();
}

std::vector<TArrayElement::GridColumn> CoproductRow::GridColumns() const {
    return {
        {"Name", CoproductType, false},         {"Use", CoproductUse, false},
        {"Description", rowDesc, false},        {"Yield", CoproductYield, false},
        {"Unit", CoproductYield, true},         {"Coproduct Credit", CoproductCredit, false},
        {"Unit", CoproductCredit, true},        {"Energy Content", CoproductEnergyContent, false},
        {"Unit", CoproductEnergyContent, true}, {"Total credit", nullptr, false}};
}

// Columns: "Name", "Use", "Description", "Yield", "Unit", "Coproduct Credit", "Unit",
// "Energy Content", "Unit", "Total credit".
std::string CoproductRow::GetCellText(int column) const {
    switch (column) {
    case 0:
        return ListCell(*CoproductType);
    case 1:
        return ListCell(*CoproductUse);
    case 2:
        return rowDesc->Text();
    case 3:
        return CoproductYield->GetDisplayText(true, {});
    case 4:
        return UnitCellText(*CoproductYield);
    case 5:
        return CoproductCredit->GetDisplayText(true, {});
    case 6:
        return UnitCellText(*CoproductCredit);
    case 7:
        return CoproductEnergyContent->GetDisplayText(true, {});
    case 8:
        return UnitCellText(*CoproductEnergyContent);
    case 9:
        return SignificantText(Credit(), 3);
    default:
        return {};
    }
}

std::string CoproductRow::GetPropertyText(std::string_view name, bool shortName,
                                          const NumberFormat& format) const {
    if (name == "Credit")
        return SignificantText(Credit(), 2);
    if (name == "CoproductValue") {
        long double mv = CoproductMV->Value();
        return FormatGeneral(mv != 0 ? mv : CoproductEnergyContent->Value());
    }
    return TvyrCoproduct::GetPropertyText(name, shortName, format);
}

void RegisterConversionRows() {
    PlugRow<ChemicalRow>(TvyrChemical::kElementName);
    PlugRow<FuelPerBiofuelRow>(TvyrFuelperbiofuel::kElementName);
    PlugRow<CoproductRow>(TvyrCoproduct::kElementName);
}

} // namespace quillon
