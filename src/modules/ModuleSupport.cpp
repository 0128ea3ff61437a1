#include "modules/ModuleSupport.h"

#include "model/properties/TVYRList.h"
#include "model/properties/TVYRfloat.h"
#include "modules/FuelChain.h"
#include "util/Html.h"
#include "util/Numbers.h"
#include "util/SharedText.h"
#include "util/Text.h"

namespace quillon {
namespace {

TVYRList* HeadList(TElement& element, std::string_view ident) {
    TElement* head = element.ChainHead(true);
    return head ? dynamic_cast<TVYRList*>(head->FindProperty(ident)) : nullptr;
}

} // namespace

long double NumberOrZero(std::string_view text) {
    return ParseFloatOr(TrimmedView(text), 0.0L);
}

int MethodologyPeriodOf(const TElement& element) {
    TDefVersion* version = element.GetDefaultsVersion();
    return version ? version->MethodologyPeriod() : 0;
}

TVYRList* ChainFuelType(TElement& element) {
    if (!element.ChainHead(true))
        return nullptr;
    return dynamic_cast<TVYRList*>(element.GetFuelTypeProperty());
}

std::string ChainFuelTypeText(TElement& element) {
    TVYRList* fuel = ChainFuelType(element);
    return fuel ? fuel->ValueText() : std::string();
}

std::string HeadListText(TElement& element, std::string_view ident) {
    TVYRList* list = HeadList(element, ident);
    return list ? list->ValueText() : std::string();
}

long double HeadFuelLHV(TElement& element) {
    auto* head = dynamic_cast<TElemFuelChain*>(element.ChainHead(true));
    return head ? head->FuelLHV() : 0.0L;
}

int HeadReportingBand(TElement& element) {
    auto* head = dynamic_cast<TElemFuelChain*>(element.ChainHead(true));
    return head ? head->ReportingBand() : 0;
}

std::string CountryPassedDown(TElement& module) {
    std::string country = module.TElement::GetCountryOfOrigin();
    if (!country.empty())
        return country;
    for (TElement* node = module.ParentNode(); node; node = node->ParentNode())
        if (TVYRProperty* p = node->FindProperty("CountryOrigin"))
            return p->GetValueAsString({});
    return {};
}

std::string EnteredCountry(const TVYRList& country) {
    if (country.IsDefault())
        return {};
    return country.ValidValue();
}

void BindPassedDownCountry(TVYRList& country) {
    country.SetOnCalcDefault([](const TVYRProperty& p) -> Variant {
        TElement& module = OwnerAs<TElement>(p);
        std::string stored = VariantToString(p.GetStoredDefault());
        TDefVersion* version = module.GetDefaultsVersion();
        if (!stored.empty() && !SameText(stored, kChainCountryGuid) && version &&
            version->MapRowOfGuid("Country", stored) >= 0)
            return stored;
        return CountryPassedDown(module);
    });
}

void BindColumnDefault(TVYRfloat& target, TVYRList& source, std::string_view column) {
    target.SetHookInputs(&source, column);
    target.SetOnCalcDefault([](const TVYRProperty& p) -> Variant {
        return static_cast<const TVYRList*>(p.HookSource())->NumberOfValue(p.HookText());
    });
    source.AddDependant(&target);
}

bool IsHydrogenFromElectricity(const std::string& fuel) {
    return fuel == "Compressed hydrogen - RFNBO" || fuel == "Liquid Hydrogen - RFNBO";
}

namespace {

// The text of a value table where the table holds it; empty without a defaults version.
std::string_view HeldLookupText(PropertyOwner& element, std::string_view lookup,
                                const std::vector<std::string>& lists,
                                const std::vector<std::string>& guids) {
    TDefVersion* version = element.GetDefaultsVersion();
    if (!version)
        return {};
    return version->Lookups().FindOrAddLookup(lookup)->LookupText(version->Maps(), lists, guids);
}

} // namespace

long double LookupNumber(PropertyOwner& element, std::string_view lookup,
                         const std::vector<std::string>& lists,
                         const std::vector<std::string>& guids) {
    return NumberOrZero(HeldLookupText(element, lookup, lists, guids));
}

std::string LookupText(PropertyOwner& element, std::string_view lookup,
                       const std::vector<std::string>& lists,
                       const std::vector<std::string>& guids) {
    return std::string(HeldLookupText(element, lookup, lists, guids));
}

std::string ItemGuidByText(PropertyOwner& element, std::string_view list, std::string_view text) {
    TDefVersion* version = element.GetDefaultsVersion();
    if (!version)
        return {};
    TDefMap* map = version->Maps().FindOrAddMap(list);
    return map->Cell(map->RowOfItemText(text), -1);
}

long double ItemColumnByText(PropertyOwner& element, std::string_view list, std::string_view text,
                             std::string_view column) {
    TDefVersion* version = element.GetDefaultsVersion();
    if (!version)
        return 0;
    TDefMap* map = version->Maps().FindOrAddMap(list);
    return NumberOrZero(map->CellByColumnName(map->RowOfItemText(text), column));
}

std::string HtmlLine(const std::string& caption, const std::string& value) {
    return caption + ": <b>" + EscapeHtml(value) + "</b><br>";
}

std::string HtmlHeading(const TElement& element) {
    return "<b>" + element.GetModuleTitle() + "</b><br>" +
           EscapeHtml(element.CaptionProperty().Text()) + "<br><br>";
}

std::string SignificantText(long double value, int digits, const char* zeroText) {
    if (value == 0)
        return zeroText;
    return FormatGeneral(RoundSignificant(value, digits));
}

std::string OutputResultsHtml(TElement& element, const NumberFormat& format, bool depotSpelling) {
    auto amount = [&format](long double value) -> std::string {
        if (value == 0)
            return "---";
        return FormatNumber(RoundSignificant(value, 3), format);
    };
    long double percent = RoundHalfAway(element.PercentOfChain() * 100, 0);
    return "Total for this module: <b>" + amount(element.GetModuleEmissions()) +
           "</b> kg(CO2e)/t(output) <br>" + "Contribution of this module to fuel chain: <b>" +
           amount(element.ContributionToChain()) + "</b> kg(CO2e)/t(biofuel) <br>" +
           "Percentage contribution to chain: <b>" + FormatNumber(percent, format) + "</b> % <br>" +
           (depotSpelling ? "Total emmissions up to this module: <b>"
                          : "Total emissions up to this module: <b>") +
           amount(element.TotalUpToHere()) + "</b> kg(CO2e)/t(output) <br>";
}

} // namespace quillon
