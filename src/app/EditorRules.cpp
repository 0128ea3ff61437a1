#include "app/EditorRules.h"

#include "app/DataModule.h"
#include "defaults/DefChains.h"
#include "defaults/Defaults.h"
#include "model/elements/ElementKinds.h"
#include "model/elements/ElementViews.h"
#include "model/elements/TElement.h"
#include "model/elements/TVYRArray.h"
#include "model/properties/TVYRList.h"
#include "modules/Conversion.h"
#include "modules/CropProduction.h"
#include "modules/FuelChain.h"
#include "modules/ModuleSupport.h"
#include "util/DateTime.h"
#include "util/Html.h"
#include "util/Numbers.h"
#include "util/Text.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace quillon {

namespace {

// The identifier after a role prefix, or nothing when text does not start with prefix.
bool TakePrefix(std::string_view text, std::string_view prefix, std::string& rest) {
    if (!StartsWithText(text, prefix))
        return false;
    rest = std::string(text.substr(prefix.size()));
    return true;
}

std::string WithSeparator(std::string text, const NumberFormat& format) {
    if (format.decimalSeparator != '.')
        for (char& c : text)
            if (c == '.')
                c = format.decimalSeparator;
    return text;
}

} // namespace

BindingName ParseBindingName(std::string_view controlName, ControlKind kind) {
    std::string_view text = controlName.size() > 2 ? controlName.substr(2) : std::string_view();
    if (std::size_t first = text.find("__"); first != std::string_view::npos) {
        text = text.substr(first + 2);
        if (std::size_t next = text.find("__"); next != std::string_view::npos)
            text = text.substr(0, next);
    }
    BindingName name;
    if (TakePrefix(text, "unit", name.ident)) {
        name.role = BindRole::UnitSelector;
        return name;
    }
    if (kind == ControlKind::Image && TakePrefix(text, "warn", name.ident)) {
        name.role = BindRole::WarningIcon;
        return name;
    }
    if (kind == ControlKind::ImageButton) {
        if (TakePrefix(text, "add", name.ident)) {
            name.role = BindRole::AddButton;
            return name;
        }
        if (TakePrefix(text, "del", name.ident)) {
            name.role = BindRole::DeleteButton;
            return name;
        }
        if (TakePrefix(text, "reset", name.ident)) {
            name.role = BindRole::ResetButton;
            return name;
        }
    }
    name.ident = std::string(text);
    if (kind == ControlKind::Label)
        name.role = BindRole::HelpLabel;
    else if (kind == ControlKind::Grid)
        name.role = BindRole::Grid;
    else
        name.role = BindRole::Value;
    return name;
}

BindingTarget ResolveBinding(const TVYRElement& element, const BindingName& name) {
    BindingTarget target;
    if (name.ident.empty())
        return target;
    switch (name.role) {
    case BindRole::Value:
    case BindRole::UnitSelector:
        target.property = element.FindProperty(name.ident);
        break;
    case BindRole::WarningIcon:
    case BindRole::HelpLabel:
        target.property = element.FindProperty(name.ident);
        if (!target.property)
            target.array = element.FindArray(name.ident);
        break;
    case BindRole::Grid:
    case BindRole::AddButton:
    case BindRole::DeleteButton:
    case BindRole::ResetButton:
        target.array = element.FindArray(name.ident);
        break;
    }
    return target;
}

std::string HintHtml(std::string_view hint) {
    if (Trim(hint).empty())
        return {};
    return "<br><i>" + EscapeHtml(hint) + "</i>";
}

std::string InformationHtml(std::string_view caption, std::string_view defaultInfo,
                            std::string_view hint) {
    return "<b>" + EscapeHtml(caption) + ":</b><br>" + std::string(defaultInfo) + HintHtml(hint);
}

std::string PropertyInformationHtml(const TVYRProperty& property, std::string_view hint,
                                    const NumberFormat& format) {
    return InformationHtml(property.Caption(), property.GetDefaultInfo(format), hint);
}

bool IsBlankHtml(std::string_view html) {
    std::string text = ReplaceAll(ReplaceAll(html, "<br>", ""), "&nbsp;", "");
    return Trim(text).empty();
}

std::string SubtotalText(long double value, int decimals, const NumberFormat& format) {
    if (!(std::fabs(value) >= 1e-12L))
        return "---";
    return WithSeparator(FormatFixed(RoundHalfAway(value, decimals), decimals), format);
}

std::string ConservativeFactorText(long double factor, const NumberFormat& format) {
    if (factor == 1)
        return "---";
    return SubtotalText(factor, 1, format);
}

std::string AllocationFactorText(long double factor, const NumberFormat& format) {
    return WithSeparator(FormatFixed(RoundHalfAway(factor * 100, 2), 2), format) + "%";
}

std::vector<AccuracyChoice> AccuracyChoices(int period, ElementKind moduleKind) {
    bool head = IsChainHeadKind(moduleKind);
    bool crop =
        moduleKind == ElementKind::CropProduction1 || moduleKind == ElementKind::CropProduction2;
    bool conversion =
        moduleKind >= ElementKind::Conversion1 && moduleKind <= ElementKind::ConversionETBE;
    std::vector<AccuracyChoice> choices;
    for (int tag = 3; tag <= 6; ++tag) {
        AccuracyChoice c;
        c.tag = tag;
        c.caption = TElemFuelChain::AccuracyLevelText(period, tag);
        c.visible = !head && !c.caption.empty();
        if (period < 2)
            c.enabled = true;
        else if (tag == 3)
            c.enabled = !crop && !conversion;
        else if (tag == 4)
            c.enabled = conversion;
        else
            c.enabled = crop;
        choices.push_back(std::move(c));
    }
    return choices;
}

bool AccuracyAreaVisible(CompanyTypeCode companyType, bool allDefault) {
    return companyType != CompanyTypeCode::ElectricityFromBioliquids && !allDefault;
}

std::vector<std::string> DefaultsStatusTexts(TDefVersion* version) {
    std::string versionDate, updated;
    if (version) {
        if (version->VersionDate() != 0)
            versionDate = FormatDateTime("yyyy.mm.dd", version->VersionDate());
        if (version->DocumentLastModified() != 0)
            updated = FormatDateTime("yyyy.mm.dd", version->DocumentLastModified());
    }
    return {"Module data defaults version", versionDate, "Defaults updated", updated};
}

TransportEditorView TransportView(TElement& module) {
    TransportEditorView view;
    std::string fuel = ChainFuelTypeText(module);
    view.methaneLosses = fuel == "Biomethane (liquid)";
    view.hydrogen = fuel == "Liquid Hydrogen - RFNBO";
    if (module.GetKind() == ElementKind::GaseousFuelTrans) {
        TVYRList* headFuel = ChainFuelType(module);
        if (headFuel && SameText(headFuel->GetXmlText(), kCompressedHydrogenGuid) &&
            module.KindCount(ElementKind::GaseousFuelTrans) == 2)
            view.infoText = "This module covers compression to 500 bar and transport of hydrogen";
    }
    return view;
}

DepotEditorView DepotView(TElement& module) {
    DepotEditorView view;
    std::string fuel = ChainFuelTypeText(module);
    view.hydrogen = fuel == "Liquid Hydrogen - RFNBO" || fuel == "Compressed hydrogen - RFNBO";
    view.compression = fuel == "Compressed hydrogen - RFNBO";
    if (module.GetKind() == ElementKind::FillingStation && fuel == "Biohydrogen")
        view.infoText = "Refuelling at 350 bar";
    return view;
}

ConversionEditorView ConversionView(TElement& module) {
    ConversionEditorView view;
    ElementKind kind = module.GetKind();
    std::string fuel = ChainFuelTypeText(module);
    int period = MethodologyPeriodOf(module);
    view.plantYield = kind >= ElementKind::Conversion1 && kind <= ElementKind::Conversion3;
    view.plantYieldEnabled =
        !(fuel == "Compressed hydrogen - RFNBO" ||
          (fuel == "Liquid Hydrogen - RFNBO" && kind == ElementKind::Conversion3));
    view.ethanolInput = kind == ElementKind::ConversionETBE;
    view.losses = kind == ElementKind::Conversion3 ||
                  (kind == ElementKind::Conversion1 && fuel == "Biomethane (liquid)");
    view.fuelHeading =
        view.losses ? "Fuel used per MJ of output:" : "Fuel used per tonne of output:";
    view.creditsHeading = kind == ElementKind::Conversion2 || kind == ElementKind::ConversionETBE;
    view.etbe = kind == ElementKind::ConversionETBE;
    view.creditAWM = kind == ElementKind::Conversion2;
    if (auto* gas = dynamic_cast<TElemConversion3*>(&module))
        view.manure = gas->ManureCreditConditions(true);
    view.allReportedActual = period >= 2;
    view.conservativeFactor = period >= 1;
    if (kind == ElementKind::Conversion1 && fuel == "Pyrolysis oil (biogenic)")
        view.infoText = "This processing module covers shredding of tyres and conversion into "
                        "pyrolysis oil.";
    else if (kind == ElementKind::Conversion1 && fuel == "Biomethane (liquid)")
        view.infoText = "This module covers liquefaction of biomethane";
    return view;
}

namespace {

// A land-use list of a crop module with its side (1 reference, 2 current) and level.
struct LandUseListPlace {
    TVYRList* list;
    int side;
    int level;
};

std::vector<LandUseListPlace> LandUseLists(const LandUseChange& lu) {
    return {
        {lu.landUseRef, 1, 0},       {lu.landUseAct, 2, 0},     {lu.managementRef, 1, 1},
        {lu.managementAct, 2, 1},    {lu.inputRef, 1, 2},       {lu.inputAct, 2, 2},
        {lu.landUseTypeRef, 1, 3},   {lu.landUseTypeAct, 2, 3},
        {lu.zoneRef, 1, 4},          {lu.zoneAct, 2, 4},        {lu.continentRef, 1, 5},
        {lu.continentAct, 2, 5},
    };
}

bool IsUnknownItem(const std::string& text) {
    return SameText(Trim(text), "-") || SameText(Trim(text), "Unknown") || SameText(Trim(text), "U/K");
}

std::string StockText(long double kgPerHa, const std::string& unit, const NumberFormat& format) {
    return SubtotalText(kgPerHa / 1000, 2, format) + " " + unit;
}

} // namespace

ChoiceList CropListItems(TElemCropProduction& crop, const TVYRList& list) {
    ChoiceList items;
    list.FillItems(items);
    int period = crop.MethodologyPeriod();
    const LandUseChange& lu = crop.LandUse();
    if (period >= 2) {
        // The land-use parameters whose choice the chosen land use and its feedstock bound.
        using Allowed = std::vector<int> (LandUseChange::*)(LandUseSide) const;
        const struct {
            const TVYRList* ref;
            const TVYRList* act;
            Allowed allowed;
        } bound[] = {
            {lu.landUseRef, lu.landUseAct, &LandUseChange::AllowedLandUses},
            {lu.managementRef, lu.managementAct, &LandUseChange::AllowedManagements},
            {lu.inputRef, lu.inputAct, &LandUseChange::AllowedInputs},
            {lu.zoneRef, lu.zoneAct, &LandUseChange::AllowedZones},
            {lu.continentRef, lu.continentAct, &LandUseChange::AllowedContinents},
        };
        for (const auto& b : bound) {
            if (&list != b.ref && &list != b.act)
                continue;
            std::vector<int> allowed = (lu.*b.allowed)(&list == b.ref ? LandUseSide::Reference
                                                                       : LandUseSide::Current);
            std::erase_if(items, [&](const ChoiceItem& item) {
                return std::find(allowed.begin(), allowed.end(), item.object) == allowed.end();
            });
        }
    }
    if (period >= 3)
        std::erase_if(items, [](const ChoiceItem& item) { return IsUnknownItem(item.text); });
    return items;
}

int LandUseListTag(const TElemCropProduction& crop, const TVYRList& list) {
    const LandUseChange& lu = crop.LandUse();
    // A list's tag names the level from which the lists that depend on it are refilled.
    const std::pair<const TVYRList*, int> tags[] = {
        {lu.landUseRef, 101},    {lu.landUseAct, 201},     {lu.managementRef, 102},
        {lu.managementAct, 202}, {lu.inputRef, 103},       {lu.inputAct, 203},
        {lu.zoneRef, 105},       {lu.zoneAct, 205},        {lu.landUseTypeRef, 105},
        {lu.landUseTypeAct, 205}, {lu.domain, 4},
    };
    for (const auto& [l, tag] : tags)
        if (l == &list)
            return tag;
    return 0;
}

std::vector<TVYRList*> LandUseListsToRefill(TElemCropProduction& crop, int tag) {
    int side = 0, level = tag;
    if (tag > 200) {
        side = 2;
        level = tag - 200;
    } else if (tag > 100) {
        side = 1;
        level = tag - 100;
    }
    std::vector<TVYRList*> lists;
    if (tag <= 0)
        return lists;
    for (int l = level; l <= 5; ++l)
        for (const LandUseListPlace& p : LandUseLists(crop.LandUse()))
            if (p.level == l && (side == 0 || p.side == side) && p.list)
                lists.push_back(p.list);
    return lists;
}

CropEditorView CropView(TElemCropProduction& crop, const NumberFormat& format) {
    CropEditorView v;
    int period = crop.MethodologyPeriod();
    auto* cane = dynamic_cast<TElemCropProduction2*>(&crop);
    v.sugarcane = cane != nullptr;
    v.firstRegionalChoice = crop.GetScheme() == SchemeCode::Irish
                                ? "Use the RED cultivation GHG emission calculations"
                                : "Use actual data for cultivation";
    v.landAreas = period >= 2;
    v.regionalType = crop.CultImpactCalcType();
    v.farmingInputs = v.regionalType == 0;
    v.nuts2Subtotal = v.regionalType == 1;
    v.regionalSubtotal = v.regionalType == 2;
    v.nuts2Editable = !crop.Head() || crop.NUTS2Status() == Nuts2Status::NotApplicable;
    v.nuts2LookupsFound = crop.NUTS2Lookups(v.nuts2LookupImpact, v.nuts2LookupYield);
    v.nuts2ChoiceEnabled = v.nuts2Editable || v.nuts2LookupsFound;
    const LandUseChange& lu = crop.LandUse();
    int calc = lu.LandUseCalcType();
    v.additionalLandUse = calc == 2;
    v.landUseImpact = calc == 1;
    v.reference = lu.Needs(LandUseSide::Reference);
    v.current = lu.Needs(LandUseSide::Current);
    long double ref = 0, act = 0;
    lu.CarbonStocks(ref, act);
    std::string unit = crop.landUseChangeImpact->Unit().UnitName(1, false);
    v.carbonStockReference = StockText(ref, unit, format);
    v.carbonStockCurrent = StockText(act, unit, format);
    v.fertilisers = SubtotalText(crop.FertiliserEmissions(), 3, format);
    v.fuel = SubtotalText(crop.FuelEmissions(), 3, format);
    v.pesticides = SubtotalText(crop.PesticideEmissions(), 3, format);
    v.otherInputs = SubtotalText(crop.OtherInputEmissions(), 3, format);
    v.landUse = SubtotalText(crop.LandUseEmissions(), 3, format);
    v.n2o = SubtotalText(crop.N2OEmissions(), 3, format);
    v.burning = cane ? SubtotalText(cane->BurningEmissions(), 2, format) : std::string("---");
    long double impact = v.nuts2Editable ? crop.nuts2CultImpact->GetValueAsFloat() : v.nuts2LookupImpact;
    v.nuts2 = SubtotalText(impact, 3, format);
    v.regional = SubtotalText(crop.regionalAverageCultImpact->GetValueAsFloat(), 3, format);
    return v;
}

std::vector<int> EndUseCodes(std::string_view fuelType) {
    if (fuelType == "Biodiesel HVO" || fuelType == "CHVO (renewable portion)")
        return {0, 2};
    if (fuelType == "Bio-gasoil")
        return {1, 2};
    return {};
}

ChoiceList FuelChainListItems(TElemFuelChain& head, const TVYRList& list) {
    ChoiceList items;
    list.FillItems(items);
    TDefVersion* version = head.GetDefaultsVersion();
    TDefMap* map = version ? version->Maps().FindOrAddMap(list.GetMapIdent()) : nullptr;
    auto keepCodes = [&](const std::vector<int>& codes) {
        std::erase_if(items, [&](const ChoiceItem& item) {
            long long code = 0;
            if (!map || !TryParseInt(Trim(map->CellByColumnName(item.object, "Code")), code))
                code = 0;
            return std::find(codes.begin(), codes.end(), static_cast<int>(code)) == codes.end();
        });
    };
    int period = head.MethodologyPeriod();
    bool country = &list == &head.CountryOrigin();
    if (&list == &head.PlantInOp()) {
        keepCodes(head.AllowedPlantCodes());
    } else if (&list == &head.EndUse()) {
        keepCodes(EndUseCodes(head.FuelTypeProduced().ValueText()));
    } else if (period >= 2 && (country || &list == &head.ProcessType()) &&
               !head.Downstream().empty()) {
        // The countries and processes of the default chains of the fuel type and feedstock; a
        // chain open to any of them restricts nothing.
        std::set<int> allowed;
        bool any = false;
        if (version)
            for (const TChainInfo& chain : version->Chains().FindChains(
                     head.FuelTypeProduced().RowOfValue(), -1, head.FeedstockType().RowOfValue(), -1)) {
                int key = chain.Keys[country ? 1 : 3];
                any = any || key < 0;
                allowed.insert(key);
            }
        std::string current = list.ValueText();
        if (!any)
            std::erase_if(items, [&](const ChoiceItem& item) {
                return !allowed.count(item.object) && !SameText(item.text, current);
            });
    }
    if (period >= 3)
        std::erase_if(items, [](const ChoiceItem& item) { return Trim(item.text) == "-"; });
    return items;
}

FuelChainEditorView FuelChainView(TElemFuelChain& head) {
    FuelChainEditorView v;
    int period = head.MethodologyPeriod();
    CompanyTypeCode company = head.GetCompanyType();
    bool irish = head.GetScheme() == SchemeCode::Irish;
    bool linked = !head.Downstream().empty();
    v.period = period;
    v.otherInformation = company != CompanyTypeCode::ElectricityFromBioliquids && period >= 2;
    v.plantOn2008 = period == 2;
    v.plantCodes = period >= 3;
    v.compliance = company != CompanyTypeCode::ElectricityFromBioliquids && period >= 2;
    v.sustainability = company != CompanyTypeCode::ElectricityFromBioliquids;
    v.standards = period <= 2;
    v.voluntarySchemes = period >= 3;
    TSchemeData scheme = SchemeData(head.GetScheme());
    v.schemesNote = "Note:  you should only enter a scheme above if you have used a version "
                    "approved by the commission.<br>\r\nTo check, see the <a href=\"" +
                    EscapeHtml(scheme.pageAddress) + "\">" + EscapeHtml(scheme.pageLabel) + "</a>";
    v.fuelQuantityOutput = company != CompanyTypeCode::ElectricityFromBioliquids;
    v.consignment = period > 2;
    v.overallLabel = period <= 2 ? "  RED-Ready" : "  RED compliant (indicative)";
    v.internalBatchLabel = period <= 2 ? "Internal batch number (optional):"
                                       : "Internal reference n\xC2\xB0 (optional)";
    v.sustainabilityWarnings = period > 2;
    v.countryLabel = irish ? "Country of origin:" : "Country:";
    v.irish = irish;
    v.supportInfoEnabled = head.SupportConsignment().GetValueAsInteger() == 2;
    v.rfnboLocked = head.IsFromYear2018() &&
                    Trim(head.FuelTypeProduced().ColumnOfValue("RFNBO")) == "1";
    v.keysEnabled = !linked;
    v.countryEnabled = !linked || period >= 2;
    v.process = period >= 2;
    v.otherFuel = head.IsOtherFuel();
    Nuts2Result nuts2 = head.Nuts2Status();
    v.nuts2 = nuts2.status != 2;
    v.nuts2ChoiceEnabled = nuts2.status == 1;
    v.nuts2Compliant = nuts2.compliant;
    v.accuracyArea = period <= 2;
    v.ghgDataType = period >= 3;
    for (int level = 0; level <= 6; ++level) {
        std::string text = TElemFuelChain::AccuracyLevelText(period, level);
        if (!text.empty())
            v.levels.emplace_back(level, text);
    }
    v.accuracyLevel = head.GetAccuracyLevel();
    v.accuracyListEnabled = !linked;
    v.accuracyListBold = v.accuracyListEnabled && !head.ModuleAccuracyLevel().IsDefault() &&
                         !head.ModuleAccuracyLevel().IsCalcDefault();
    std::string fuel = head.FuelTypeProduced().ValueText();
    v.endUse = irish && (fuel == "Biodiesel HVO" || fuel == "CHVO (renewable portion)" ||
                         fuel == "Bio-gasoil");
    if (SameText(head.FuelQuantityOutput().Unit().DisplayUnitName(false), "Nm\xC2\xB3"))
        v.infoText = "Nm\xC2\xB3 refers to a m3 of gas at 20 degrees C and 1 atm";
    return v;
}

bool StoreRfnboAnswers(TElemFuelChain& head) {
    if (!head.IsFromYear2018() || Trim(head.FuelTypeProduced().ColumnOfValue("RFNBO")) != "1")
        return false;
    TVYRProperty* land = head.FindProperty("LandUse301105");
    TVYRProperty* soil = head.FindProperty("SoilCarbonAccumulation");
    if (!land || !soil)
        return false;
    land->SetValueAsString(head.GetScheme() == SchemeCode::Irish
                               ? "CBF98B3B-B3E5-4AAC-8300-A7A1D2554940"
                               : "287F1CEB-E15C-47FD-A535-FB69CCC23098",
                           {});
    land->SetCalcDefault(false);
    soil->SetValueAsInteger(3);
    soil->SetCalcDefault(false);
    head.SetModified();
    return true;
}

void RefreshChainEditors(TElement& module) {
    std::vector<TElement*> chain;
    module.CollectChain(chain, true);
    for (TElement* e : chain)
        if (e != &module)
            e->RefreshEditor();
}

void EditorClosed(TElement& module) {
    module.SetEditorForm(nullptr);
    std::vector<TElement*> chain;
    module.CollectChain(chain, true);
    bool changed = false;
    for (TElement* e : chain)
        changed = e->ApplyDefaults(false) || changed;
    if (changed)
        RefreshChainEditors(module);
}

} // namespace quillon
