#include "modules/LandUseChange.h"

#include "modules/CropLookups.h"
#include "modules/CropProduction.h"
#include "util/Numbers.h"
#include "util/Text.h"

#include <initializer_list>

namespace quillon {
namespace {

// The land uses and climate regions, fixed by GUID, that decide which parameters a side needs.
constexpr const char* kDomainLandUse = "7D8C22ED-3CAE-4042-BEF8-938BBC6485A0";
constexpr const char* kZoneLandUses[] = {"979D6FD9-C9B7-4CC5-BACC-9B6BC0FB3E87",
                                         "3D347289-E494-4B31-AFB5-4AB9ACAB930F",
                                         "E55A5679-33CF-4BD6-8B55-13403D281070"};
constexpr const char* kContinentLandUses[] = {"2CCF3758-925A-4800-AE55-4B7F219D477C",
                                              "CE943211-E010-449A-9CBE-1DC5A1BD18F4"};
constexpr const char* kTypeClimates[] = {"EDA7CC2C-FE63-451E-84CF-ED661BBC9B6F",
                                         "DC6C8BCB-D944-448C-9555-85F140164748"};

// Carbon to carbon dioxide, and the years over which a stock change is spread.
constexpr long double kCarbonToCO2 = 3.664L;
constexpr long double kAnnualisationYears = 20;

template <std::size_t N> bool IsOneOf(const std::string& guid, const char* const (&guids)[N]) {
    for (const char* g : guids)
        if (SameText(guid, g))
            return true;
    return false;
}

// The row of the item a list holds, or -1 when it holds none, an unknown GUID or the unknown
// item ("-", "Unknown", "U/K").
int ItemRow(const TVYRList* list) {
    if (!list || !list->HasValidValue() || list->IsNoneValue())
        return -1;
    return list->RowOfValue();
}

int KeyOf(int row) {
    return row >= 0 ? row : kOpenKeyOnly;
}

// FLU, FMG and FI from a "FluFmgFI" value: a missing or unreadable factor counts as 1.
void ParseFactors(const std::string& text, long double factors[3]) {
    std::vector<std::string> parts = Split(text, ';');
    for (std::size_t i = 0; i < 3; ++i)
        factors[i] = i < parts.size() ? ParseFloatOr(Trim(parts[i]), 1) : 1;
}

const std::vector<std::string> kSocNames = {"R09LUClimateRegion", "R09LUSoilType"};
const std::vector<std::string> kFactorNames = {"R09LULandUse", "R09LULandUseType",
                                               "R09LUCropManagement", "R09LUCropInput",
                                               "R09LUClimateRegion"};
const std::vector<std::string> kVegetationNames = {
    "R09LULandUse", "R09LUDomain", "R09LUEcologicalZone", "R09LUContinent", "R09LUClimateRegion"};
const std::vector<std::string> kContinentNames = {"R09LULandUse", "R09LUDomain",
                                                  "R09LUEcologicalZone"};

} // namespace

// One side resolved: which parameters it needs, their rows and the keys passed to the tables.
struct LandUseChange::Side {
    bool needDomain = false;
    bool needZone = false;
    bool needManagement = false;
    bool needContinent = false;
    bool needType = false;
    LandUseParameters rows; // -1 where not needed or not valid
    LandUseParameters keys; // what the value tables receive
    int vegetationClimate = -1;
};

void LandUseChange::CreateProperties() {
    TElemCropProduction& m = m_module;
    calcType = m.Add<TVYRInteger>("Land use calculation type", "R09LUCalcType");
    climateRegion = m.Add<TvyrR09LUClimateRegion>("Climate Region", "R09LUClimateRegion");
    continentAct = m.Add<TvyrR09LUContinent>("Actual Continent", "R09LUContinentAct");
    continentRef = m.Add<TvyrR09LUContinent>("Reference Continent", "R09LUContinentRef");
    inputAct = m.Add<TvyrR09LUCropInput>("Actual Input to land", "R09LUCropInputAct");
    inputRef = m.Add<TvyrR09LUCropInput>("Reference Input to land", "R09LUCropInputRef");
    managementAct =
        m.Add<TvyrR09LUCropManagement>("Actual Land management practice", "R09LUCropManagementAct");
    managementRef = m.Add<TvyrR09LUCropManagement>("Reference Land management practice",
                                                   "R09LUCropManagementRef");
    domain = m.Add<TvyrR09LUDomain>("Domain", "R09LUDomain");
    zoneAct = m.Add<TvyrR09LUEcologicalZone>("Actual Ecological zone", "R09LUEcologicalZoneAct");
    zoneRef = m.Add<TvyrR09LUEcologicalZone>("Reference Ecological zone", "R09LUEcologicalZoneRef");
    landUseAct =
        m.Add<TvyrR09LULandUse>("Additional information on actual land use", "R09LULandUseAct");
    landUseRef = m.Add<TvyrR09LULandUse>("Additional information on land use in January 2008",
                                         "R09LULandUseRef");
    landUseTypeAct = m.Add<TvyrR09LULandUseType>("", "R09LULandUseTypeAct");
    landUseTypeRef = m.Add<TvyrR09LULandUseType>("", "R09LULandUseTypeRef");
    soilType = m.Add<TvyrR09LUSoilType>("Soil type", "R09LUSoilType");
}

int LandUseChange::LandUseCalcType() const {
    if (m_module.MethodologyPeriod() < 2)
        return 1;
    int type = calcType->Value();
    return type >= 0 && type <= 2 ? type : 0;
}

bool LandUseChange::LandUseChangePerHa(long double& value, std::string* why) const {
    value = 0;
    switch (LandUseCalcType()) {
    case 0:
        return true;
    case 1:
        value = m_module.landUseChangeImpact->Value();
        return true;
    default:
        break;
    }
    long double reference, current;
    if (!CarbonStocks(reference, current, why))
        return false;
    value = (reference - current) / kAnnualisationYears;
    return true;
}

LandUseChange::Side LandUseChange::Resolve(TDefVersion& version, LandUseSide side) const {
    bool ref = side == LandUseSide::Reference;
    Side s;
    const TVYRList* landUse = ref ? landUseRef : landUseAct;
    s.rows.landUse = ItemRow(landUse);
    std::string l = s.rows.landUse >= 0 ? landUse->ValidValue() : std::string();
    std::string c = ItemRow(climateRegion) >= 0 ? climateRegion->ValidValue() : std::string();
    bool zone = IsOneOf(l, kZoneLandUses);
    s.needDomain = SameText(l, kDomainLandUse);
    s.needZone = zone;
    s.needManagement = !zone;
    s.needContinent = zone || s.needDomain || IsOneOf(l, kContinentLandUses);
    s.needType = zone && IsOneOf(c, kTypeClimates);

    auto needed = [](bool need, const TVYRList* list) { return need ? ItemRow(list) : -1; };
    s.rows.landUseType = needed(s.needType, ref ? landUseTypeRef : landUseTypeAct);
    s.rows.management = needed(s.needManagement, ref ? managementRef : managementAct);
    s.rows.input = needed(s.needManagement, ref ? inputRef : inputAct);
    s.rows.climate = ItemRow(climateRegion);
    s.rows.soil = ItemRow(soilType);
    s.rows.domain = needed(s.needDomain, domain);
    s.rows.zone = needed(s.needZone, ref ? zoneRef : zoneAct);
    s.rows.continent = needed(s.needContinent, ref ? continentRef : continentAct);

    s.keys = {KeyOf(s.rows.landUse), KeyOf(s.rows.landUseType), KeyOf(s.rows.management),
              KeyOf(s.rows.input),   KeyOf(s.rows.climate),     KeyOf(s.rows.soil),
              KeyOf(s.rows.domain),  KeyOf(s.rows.zone),        KeyOf(s.rows.continent)};
    // The vegetation table is the one place where an unset climate region matches any line.
    s.vegetationClimate = s.rows.climate;
    (void)version;
    return s;
}

bool LandUseChange::LandUseAllowed(TDefVersion& version, LandUseSide side, int landUse) const {
    if (side == LandUseSide::Reference) {
        // Bioliquids for electricity generation are not bound to the land use in 2008.
        if (m_module.GetCompanyType() == CompanyTypeCode::ElectricityFromBioliquids)
            return landUse >= 0;
        int key = KeyRow(version, "LandUse301105", m_module.HeadGuid("LandUse301105"));
        return Allows(version, "LU3011052R09LU", "R09LULandUse", {"LandUse301105"}, {key}, landUse);
    }
    int key = KeyRow(version, "FeedstockType", m_module.HeadGuid("FeedstockType"));
    return Allows(version, "Feedsk2R09LU", "R09LULandUse", {"FeedstockType"}, {key}, landUse);
}

bool LandUseChange::SideStock(TDefVersion& version, LandUseSide side, long double& stock,
                              std::string* why) const {
    const bool ref = side == LandUseSide::Reference;
    auto fail = [&](const std::string& text) {
        if (why)
            *why = text;
        return false;
    };
    const std::string which = ref ? "the land use in January 2008" : "the actual land use";
    Side s = Resolve(version, side);
    const LandUseParameters& k = s.keys;
    if (s.rows.landUse < 0)
        return fail(which + " is not set");
    if (!LandUseAllowed(version, side, s.rows.landUse))
        return fail(ref ? which + " is not allowed for the chain's land use in 2008"
                        : which + " is not allowed for the feedstock");
    if (s.needManagement && (!Allows(version, "R09LU2R09CropManagement", "R09LUCropManagement",
                                     {"R09LULandUse"}, {k.landUse}, s.rows.management) ||
                             !Allows(version, "R09CropManagement2R09CropInput", "R09LUCropInput",
                                     {"R09LUCropManagement"}, {k.management}, s.rows.input)))
        return fail("the management practice or input of " + which +
                    " is missing or not allowed for it");
    if (s.needZone && !Allows(version, "R09LU2R09EcoZone", "R09LUEcologicalZone", {"R09LULandUse"},
                              {k.landUse}, s.rows.zone))
        return fail("the ecological zone of " + which + " is missing or not allowed for it");
    if (s.needContinent && !Allows(version, "R09LU2R09Continent", "R09LUContinent", kContinentNames,
                                   {k.landUse, k.domain, k.zone}, s.rows.continent))
        return fail("the continent of " + which + " is missing or not allowed for it");

    long double soc, vegetation;
    std::string factorText;
    if (!MatchNumber(version, "SOCST", kSocNames, {k.climate, k.soil}, soc))
        return fail("no soil carbon value (SOCST) for the climate region and soil type");
    if (!MatchLine(version, "FluFmgFI", kFactorNames,
                   {k.landUse, k.landUseType, k.management, k.input, k.climate}, factorText))
        return fail("no land-use factors (FluFmgFI) for " + which);
    if (!MatchNumber(version, "CVEG", kVegetationNames,
                     {k.landUse, k.domain, k.zone, k.continent, s.vegetationClimate}, vegetation))
        return fail("no vegetation carbon value (CVEG) for " + which);
    long double f[3];
    ParseFactors(factorText, f);
    stock = (soc * f[0] * f[1] * f[2] + vegetation) * kCarbonToCO2 * 1000;
    return true;
}

bool LandUseChange::CarbonStocks(long double& reference, long double& current,
                                 std::string* why) const {
    reference = current = 0;
    auto fail = [&](const char* text) {
        if (why)
            *why = text;
        return false;
    };
    TDefVersion* version = m_module.GetDefaultsVersion();
    if (!version || m_module.MethodologyPeriod() < 2)
        return fail("the defaults version does not compute carbon stocks");
    if (!m_module.Head())
        return fail("the module is not part of a fuel chain");
    if (version->Maps().FindOrAddMap("R09LULandUse")->Count() == 0 ||
        version->Maps().FindOrAddMap("R09LUClimateRegion")->Count() == 0)
        return fail("the defaults version has no land-use code lists");
    long double r, c;
    if (!SideStock(*version, LandUseSide::Reference, r, why) ||
        !SideStock(*version, LandUseSide::Current, c, why))
        return false;
    reference = r;
    current = c;
    return true;
}

int LandUseChange::NeedMask(LandUseSide side) const {
    TDefVersion* version = m_module.GetDefaultsVersion();
    if (!version)
        return 0;
    Side s = Resolve(*version, side);
    const LandUseParameters& r = s.rows;
    int mask = 0;
    for (int row : {r.continent, r.zone, r.domain, r.climate, r.soil, r.input, r.management,
                    r.landUseType, r.landUse})
        mask = (mask << 1) | (row >= 0 ? 1 : 0);
    return mask;
}

LandUseNeeds LandUseChange::Needs(LandUseSide side) const {
    TDefVersion* version = m_module.GetDefaultsVersion();
    if (!version)
        return {};
    Side s = Resolve(*version, side);
    LandUseNeeds needs;
    needs.landUseType = s.needType;
    needs.management = s.needManagement;
    needs.zone = s.needZone;
    needs.continent = s.needContinent;
    needs.domain = s.needDomain;
    return needs;
}

std::vector<int> LandUseChange::AllowedLandUses(LandUseSide side) const {
    TDefVersion* version = m_module.GetDefaultsVersion();
    if (!version)
        return {};
    if (side == LandUseSide::Reference) {
        if (m_module.GetCompanyType() == CompanyTypeCode::ElectricityFromBioliquids) {
            std::vector<int> all;
            for (int r = 0; r < version->Maps().FindOrAddMap("R09LULandUse")->Count(); ++r)
                all.push_back(r);
            return all;
        }
        int key = KeyRow(*version, "LandUse301105", m_module.HeadGuid("LandUse301105"));
        return AllowedRows(*version, "LU3011052R09LU", "R09LULandUse", {"LandUse301105"}, {key});
    }
    int key = KeyRow(*version, "FeedstockType", m_module.HeadGuid("FeedstockType"));
    return AllowedRows(*version, "Feedsk2R09LU", "R09LULandUse", {"FeedstockType"}, {key});
}

namespace {

// The key of a choice for the lists that depend on it: its row when allowed, else a key that
// matches only lines leaving it open.
int ChoiceKey(int row, const std::vector<int>& allowed) {
    for (int a : allowed)
        if (a == row && row >= 0)
            return row;
    return kOpenKeyOnly;
}

} // namespace

std::vector<int> LandUseChange::AllowedManagements(LandUseSide side) const {
    TDefVersion* version = m_module.GetDefaultsVersion();
    if (!version)
        return {};
    bool ref = side == LandUseSide::Reference;
    int landUse = ChoiceKey(ItemRow(ref ? landUseRef : landUseAct), AllowedLandUses(side));
    return AllowedRows(*version, "R09LU2R09CropManagement", "R09LUCropManagement", {"R09LULandUse"},
                       {landUse});
}

std::vector<int> LandUseChange::AllowedInputs(LandUseSide side) const {
    TDefVersion* version = m_module.GetDefaultsVersion();
    if (!version)
        return {};
    bool ref = side == LandUseSide::Reference;
    int management =
        ChoiceKey(ItemRow(ref ? managementRef : managementAct), AllowedManagements(side));
    return AllowedRows(*version, "R09CropManagement2R09CropInput", "R09LUCropInput",
                       {"R09LUCropManagement"}, {management});
}

std::vector<int> LandUseChange::AllowedZones(LandUseSide side) const {
    TDefVersion* version = m_module.GetDefaultsVersion();
    if (!version)
        return {};
    bool ref = side == LandUseSide::Reference;
    int landUse = ChoiceKey(ItemRow(ref ? landUseRef : landUseAct), AllowedLandUses(side));
    return AllowedRows(*version, "R09LU2R09EcoZone", "R09LUEcologicalZone", {"R09LULandUse"},
                       {landUse});
}

std::vector<int> LandUseChange::AllowedContinents(LandUseSide side) const {
    TDefVersion* version = m_module.GetDefaultsVersion();
    if (!version)
        return {};
    bool ref = side == LandUseSide::Reference;
    int landUse = ChoiceKey(ItemRow(ref ? landUseRef : landUseAct), AllowedLandUses(side));
    int zone = ChoiceKey(ItemRow(ref ? zoneRef : zoneAct), AllowedZones(side));
    return AllowedRows(*version, "R09LU2R09Continent", "R09LUContinent", kContinentNames,
                       {landUse, KeyOf(ItemRow(domain)), zone});
}

std::string LandUseChange::ItemText(const std::string& mapIdent, int row) const {
    TDefVersion* version = m_module.GetDefaultsVersion();
    if (!version)
        return {};
    std::string text = version->Maps().FindOrAddMap(mapIdent)->Cell(row, 0);
    if (m_module.MethodologyPeriod() >= 3)
        for (const char* unknown : {"-", "Unknown", "U/K"})
            if (SameText(text, unknown))
                return "-";
    return text;
}

bool LandUseChange::ReportValue(std::string_view name, std::string& text) const {
    const TVYRfloatWithUnit& impact = *m_module.landUseChangeImpact;
    if (name == "LandUseCalcType") {
        text = std::to_string(LandUseCalcType());
    } else if (name == "calcLandUseChangeImpact") {
        long double perHa;
        LandUseChangePerHa(perHa);
        text = ThreeDigits(impact.Unit().FromStorage(-1, perHa), "0") + " " +
               impact.Unit().DisplayUnitName(false);
    } else if (name == "LandUseChangeImpactText") {
        int type = LandUseCalcType();
        text = type == 0   ? "No change in land use or land carbon stock"
               : type == 2 ? "Default methodology to calculate emissions from land use change"
                           : "Emissions from land use";
    } else if (name == "CarbonStockRef" || name == "CarbonStockAct") {
        long double reference, current;
        CarbonStocks(reference, current);
        long double tonnes =
            RoundHalfAway((name == "CarbonStockRef" ? reference : current) / 1000, 2);
        // The tonnes-per-hectare unit of the land-use change, with its label.
        text = (tonnes == 0 ? std::string("---") : FormatGeneral(tonnes)) + " " +
               impact.Unit().UnitName(1, false);
    } else if (name == "LandUseNeedRef") {
        text = std::to_string(NeedMask(LandUseSide::Reference));
    } else if (name == "LandUseNeedAct") {
        text = std::to_string(NeedMask(LandUseSide::Current));
    } else {
        return false;
    }
    return true;
}

} // namespace quillon
