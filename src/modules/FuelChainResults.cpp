#include "modules/CropProduction.h"
#include "modules/FuelChain.h"
#include "modules/FuelChainCodes.h"
#include "util/Numbers.h"

#include <algorithm>
#include <cmath>

namespace quillon {
namespace {

// A column of the item a list holds, read as a whole number; fallback when missing.
int IntColumn(const TVYRList& list, std::string_view column, int fallback = 0) {
    long long value;
    if (!TryParseInt(TrimmedView(list.ColumnOfValue(column)), value))
        return fallback;
    return static_cast<int>(value);
}

// True when the item's column holds exactly the text "1".
bool ColumnIsOne(const TVYRList& list, std::string_view column) {
    return TrimmedView(list.ColumnOfValue(column)) == "1";
}

// The reporting band of a period of the scheme; 0 without a period.
int BandOf(SchemeCode scheme, const ReportingPeriodInfo* period) {
    return period ? ReportingBandOf(scheme, period->firstDay, period->lastDay) : 0;
}

// True for a period from 2018 on (UK: obligation year above 10; Irish: calendar year above
// 2017); false without a period.
bool FromYear2018(SchemeCode scheme, const ReportingPeriodInfo* period) {
    if (!period)
        return false;
    if (scheme == SchemeCode::Irish)
        return DecodeDateTime(period->firstDay).year > 2017;
    // Obligation years are counted from 2008, the first.
    return period->yearValue - 2007 > 10;
}

} // namespace

// ---- Fuel

long double TElemFuelChain::FuelColumn(std::string_view column) const {
    return m_fuelTypeProduced->NumberOfValue(column);
}

bool TElemFuelChain::IsOtherFuel() const {
    return (IntColumn(*m_fuelTypeProduced, "FuelTypeType") & 2) != 0;
}

long double TElemFuelChain::FuelLHV() const {
    return IsOtherFuel() ? m_otherFuelLHV->Value() / 1000 : FuelColumn("FuelLHVperkg");
}

long double TElemFuelChain::FuelDensity() const {
    return IsOtherFuel() ? m_otherFuelDensity->Value() / 1000 : FuelColumn("FuelProdTonnesPerm3");
}

// ---- Chain results

int TElemFuelChain::MethodologyPeriod() const {
    TDefVersion* version = GetDefaultsVersion();
    return version ? version->MethodologyPeriod() : 0;
}

long double TElemFuelChain::ChainTotal() const {
    return const_cast<TElemFuelChain*>(this)->TElement::ChainTotal();
}

long double TElemFuelChain1::CarbonIntensity() const {
    long double ci;
    if (StandsAlone()) {
        ci = TotalContributionMJWhenAlone().Value();
    } else {
        long double lhv = FuelLHV();
        ci = std::fabs(lhv) < 1e-12L ? 0.0L : ChainTotal() / lhv;
    }
    std::string spare;
    if (SameText(FuelTypeProduced().TextView(spare), kPowertrainFuelGuid))
        ci *= kPowertrainFactor;
    return ci;
}

long double TElemFuelChain2::CarbonIntensity() const {
    long double ci;
    if (StandsAlone()) {
        ci = TotalContributionMJWhenAlone().Value();
    } else {
        // Without a heating value the gas head reports the chain total as it is.
        long double lhv = FuelLHV();
        ci = lhv != 0 ? ChainTotal() / lhv : ChainTotal();
    }
    if (FuelTypeProduced().ValueText() == "Liquid Hydrogen - RFNBO")
        ci *= kPowertrainFactor;
    return ci;
}

long double TElemFuelChain::FossilComparator() const {
    return GetCompanyType() == CompanyTypeCode::ElectricityFromBioliquids
               ? FuelColumn("BioliqComparator")
               : FuelColumn("FossilCarbonIntensity");
}

long double TElemFuelChain::SavingAgainst(long double comparator, long double carbonIntensity) {
    if (std::fabs(comparator) < 1e-12L)
        return 0;
    // The powertrain factor is already part of the carbon intensity.
    return (comparator - carbonIntensity) / comparator;
}

long double TElemFuelChain::GhgSaving() const {
    long double comparator = FossilComparator();
    return std::fabs(comparator) < 1e-12L ? 0 : SavingAgainst(comparator, CarbonIntensity());
}

const ReportingPeriodInfo* TElemFuelChain::MonthPeriod(ReportingPeriodInfo& info) const {
    TElement* month = ParentNode();
    if (!month || month->GetKind() != ElementKind::Month || !ReadReportingPeriod(*month, info))
        return nullptr;
    return &info;
}

int TElemFuelChain::ReportingBand() const {
    ReportingPeriodInfo info;
    return BandOf(GetScheme(), MonthPeriod(info));
}

bool TElemFuelChain::IsFromYear2018() const {
    ReportingPeriodInfo info;
    return FromYear2018(GetScheme(), MonthPeriod(info));
}

int TElemFuelChain::PlantCode() const {
    return IntColumn(*m_plantInOp, "code", 0);
}

std::vector<int> TElemFuelChain::AllowedPlantCodes() const {
    return AllowedPlantCodesOf(GetScheme(), ReportingBand());
}

long double TElemFuelChain::MaxCarbonIntensity() const {
    return MaxCarbonIntensityIn(ReportingBand());
}

long double TElemFuelChain::MaxCarbonIntensityIn(int band) const {
    long double comparator =
        band >= 6 ? FuelColumn("FossilCarbonIntensity") : FuelColumn("BiofuelCIMax") / 0.65L;
    long double saving;
    std::string fuel = m_fuelTypeProduced->ValueText();
    if (band >= 6 && (fuel == "Compressed hydrogen - RFNBO" || fuel == "Liquid Hydrogen - RFNBO"))
        saving = 0.65L;
    else
        saving = RequiredSaving(GetScheme(), band, PlantCode());
    return comparator * (1 - saving);
}

bool TElemFuelChain::HasDefaultChain() const {
    TDefVersion* version = GetDefaultsVersion();
    if (!version)
        return false;
    TDefLookup* lookup = version->Lookups().FindOrAddLookup("RED09Chain");
    static const std::vector<std::string> kKeys = {"FeedstockType", "FuelTypeProduced",
                                                   "ProcessType"};
    // A list without a valid item passes a GUID that matches no row, never a wildcard.
    const std::string& text =
        lookup->LookupText(version->Maps(), kKeys,
                           {m_feedstockType->ValidValue(), m_fuelTypeProduced->ValidValue(),
                            m_processType->ValidValue()});
    return TrimmedView(text) == "1";
}

Nuts2Result TElemFuelChain::Nuts2Status() const {
    Nuts2Result r;
    TDefVersion* version = GetDefaultsVersion();
    if (!version)
        return r;
    if (m_countryOrigin->IsNoneValue()) {
        r.compliant = 2;
        return r;
    }
    r.countryCode = Trim(m_countryOrigin->ColumnOfValue("Nuts2Code"));
    if (r.countryCode.empty())
        return r;
    std::string region = Trim(m_nuts2Region->ColumnOfValue("Code"));
    if (region.empty() || SameText(region, "U/K")) {
        r.status = 1;
        r.compliant = m_nuts2Compliant->Value();
        r.regionCode = region;
        return r;
    }
    r.status = 0;
    r.regionCode = region;
    std::string value =
        version->Lookups()
            .FindOrAddLookup("NUTS2Compliant")
            ->LookupText(version->Maps(), {"FeedstockType", "NUTS2Region"},
                         {m_feedstockType->ValidValue(), m_nuts2Region->ValidValue()});
    r.compliant = static_cast<int>(ParseIntOr(Trim(value), 0));
    return r;
}

bool TElemFuelChain::LandUseFailed() const {
    if (StandsAlone())
        return false;
    std::vector<TElement*> chain;
    const_cast<TElemFuelChain*>(this)->CollectDownstream(chain, true);
    return LandUseFailedIn(chain);
}

bool TElemFuelChain::LandUseFailedIn(const std::vector<TElement*>& chain) const {
    if (StandsAlone())
        return false;
    for (TElement* module : chain) {
        ElementKind kind = module->GetKind();
        if (kind < ElementKind::CropProduction || kind > ElementKind::CropProduction2)
            continue;
        if (auto* crop = dynamic_cast<const TElemCropProduction*>(module))
            if (!crop->LandUseFailure().empty())
                return true;
    }
    return false;
}

TREDResults TElemFuelChain::CalcREDResults(int period) const {
    // The accuracy and the land-use check both look through the modules behind the head.
    std::vector<TElement*> chain;
    if (!StandsAlone())
        const_cast<TElemFuelChain*>(this)->CollectDownstream(chain, true);
    // The month's period is read once for the threshold and the year rules.
    ReportingPeriodInfo info;
    return CalcREDResults(period, chain, MonthPeriod(info));
}

TREDResults TElemFuelChain::CalcREDResults(int period, const std::vector<TElement*>& chain,
                                           const ReportingPeriodInfo* reporting) const {
    TREDResults r;
    r.CarbonIntensity = CarbonIntensity();
    r.MaxCarbonIntensity = MaxCarbonIntensityIn(BandOf(GetScheme(), reporting));
    r.ByProduct = IntColumn(*m_feedstockType, "ByProduct");
    r.AccuracyLevel = AccuracyLevelOf(chain);
    r.MethodologyPeriod = static_cast<std::uint8_t>(std::clamp(period, 0, 255));
    // No saving can be shown against a threshold of 0 (no plant date or no comparator), nor by a
    // chain whose land-use change could not be computed: its intensity is not known.
    const bool landUseFailed = LandUseFailedIn(chain);
    const bool underThreshold =
        !landUseFailed && r.MaxCarbonIntensity > 0 && r.CarbonIntensity <= r.MaxCarbonIntensity;
    const int landBiodiv = IntColumn(*m_landUse, "REDbiodiv");
    const int landCstock = IntColumn(*m_landUse, "REDCstock");

    Nuts2Result nuts;
    int d;
    if (period < 3) {
        if (period < 2 || r.ByProduct != 0) {
            nuts.compliant = 2;
        } else {
            nuts = Nuts2Status();
        }
        d = nuts.status == 2 ? 255 : nuts.compliant;
    } else {
        if (FromYear2018(GetScheme(), reporting) || period < 2 || r.ByProduct != 0) {
            nuts.compliant = 2;
            d = 255;
        } else {
            nuts = Nuts2Status();
            d = nuts.status == 2 && nuts.compliant != 2 ? 255 : nuts.compliant;
        }
    }
    r.NUTS2Status = nuts.status;
    r.NUTS2Compliant = nuts.compliant;
    r.NutsCountryCode = nuts.countryCode.empty() ? Trim(m_countryOrigin->ColumnOfValue("Nuts2Code"))
                                                 : nuts.countryCode;
    r.NutsRegionCode = nuts.status == 2 ? "N/A" : nuts.regionCode;

    const bool nutsOk = d == 1 || d == 255;
    const bool published = HasDefaultChain();
    if (period < 3) {
        const bool trading = m_equivalenceTrading->Value();
        const bool exempt = period < 4 && m_plantInOperationOn080123->Value();
        const int acc = r.AccuracyLevel;
        if (trading)
            r.GHGReady = false;
        else if (exempt)
            r.GHGReady = true;
        else
            r.GHGReady =
                underThreshold && IsKnownItem(*m_countryOrigin) &&
                ((published && (nutsOk || (acc >= 5 && acc <= 7))) || (!published && acc == 7));
        r.BiodiversityReady =
            !trading && (landBiodiv == 1 || IntColumn(*m_standard, "REDbiodiv") == 1);
        r.CstockReady = !trading && (landCstock == 1 || IntColumn(*m_standard, "REDCstock") == 1 ||
                                     (underThreshold && landCstock == 2));
    } else {
        int g = IntColumn(*m_ghgDataType, "SchemeGHG");
        if (g < 0 || g > 2)
            g = 0;
        bool schemeGhg = false, schemeBiodiv = false, schemeCstock = false;
        for (const TvyrStandard* scheme : m_voluntarySchemes) {
            schemeGhg = schemeGhg || ColumnIsOne(*scheme, "SchemeGHG");
            schemeBiodiv = schemeBiodiv || ColumnIsOne(*scheme, "redbioDiv");
            schemeCstock = schemeCstock || ColumnIsOne(*scheme, "REDCstock");
        }
        const bool actualCovered = schemeGhg || g == 2;
        if (period < 4 && PlantCode() == 2)
            r.GHGReady = true;
        else
            r.GHGReady = underThreshold &&
                         ((nutsOk && published) || (nutsOk && !published && actualCovered) ||
                          (!nutsOk && !published && actualCovered) ||
                          (!nutsOk && published && (schemeGhg || g == 1 || g == 2)));
        r.BiodiversityReady = schemeBiodiv || landBiodiv == 1;
        r.CstockReady = landCstock == 1 || schemeCstock || (underThreshold && landCstock == 2);
    }
    if (landUseFailed)
        r.GHGReady = false;
    r.REDReady = r.GHGReady && r.BiodiversityReady && r.CstockReady;
    return r;
}

// ---- Accuracy

int TElemFuelChain::DefaultAccuracyLevel() const {
    if (MethodologyPeriod() == 0) {
        int level = 0;
        if (IsKnownItem(*m_feedstockType)) {
            ++level;
            if (IsKnownItem(*m_countryOrigin))
                ++level;
        }
        return level;
    }
    int level = m_defaultAccuracyAlone->Value();
    if (level == 0 && IsKnownItem(*m_feedstockType))
        level = 1;
    if (level == 1 && IsKnownItem(*m_processType) &&
        !SameText(Trim(m_processType->ColumnOfValue("code")), "N/A") &&
        !SameText(Trim(m_processType->ValueText()), "N/A"))
        level = 2;
    return level;
}

int TElemFuelChain::GetAccuracyLevel() const {
    if (StandsAlone())
        return m_moduleAccuracy->Value();
    std::vector<TElement*> chain;
    const_cast<TElemFuelChain*>(this)->CollectDownstream(chain, true);
    return AccuracyLevelOf(chain);
}

int TElemFuelChain::AccuracyLevelOf(const std::vector<TElement*>& chain) const {
    if (StandsAlone())
        return m_moduleAccuracy->Value();
    int level = DefaultAccuracyLevel();
    bool allActual = m_allDataActual->Value();
    for (TElement* module : chain) {
        if (module == this)
            continue;
        int own = module->GetAccuracyLevel();
        level = std::max(level, own);
        if (own < 3)
            allActual = false;
        if (module->GetKind() == ElementKind::Generic) {
            // A stand-in module that cannot say how its replaced modules were reported does not
            // vouch for actual data.
            auto* replacing = dynamic_cast<const ReplacingModule*>(module);
            if (!replacing || replacing->ReplacedDataNotActual())
                allActual = false;
        }
    }
    return allActual ? 7 : level;
}

// ---- Warnings and special cases

TVYRProperty* TElemFuelChain::WarnIfAllDefaultProperty() const {
    return m_warnIfAllDefault ? m_warnIfAllDefault : TElement::WarnIfAllDefaultProperty();
}

bool TElemFuelChain::HasVoluntaryScheme() const {
    for (const TvyrStandard* scheme : m_voluntarySchemes)
        if (scheme->HasValidValue() && !scheme->IsNoneValue() &&
            !IsNoSchemeCode(Trim(scheme->ColumnOfValue("Code"))))
            return true;
    return false;
}

bool TElemFuelChain::DefaultIntensityWarning() const {
    if (GetScheme() != SchemeCode::Irish)
        return false;
    // The NUTS rules of period 3 on: not applicable from 2018 and for by-products.
    if (IsFromYear2018() || IntColumn(*m_feedstockType, "ByProduct") != 0)
        return false;
    Nuts2Result nuts = Nuts2Status();
    long double alone = m_totalMJWhenAlone->Value();
    if (nuts.status == 2 || nuts.compliant == 1 || !(alone > 0))
        return false;
    long double ci = CarbonIntensity();
    long double chainDefault = m_defaultChainCI->Value();
    if (chainDefault > 0 && RoundHalfAway(chainDefault, 2) == RoundHalfAway(ci, 2))
        return true;
    return RoundHalfAway(alone, 1) == RoundHalfAway(ci, 1);
}

bool TElemFuelChain::IsRfnboDefaultCase() const {
    // The fuel's column settles most chains without reading the month's reporting period.
    return ColumnIsOne(*m_fuelTypeProduced, "RFNBO") && IsFromYear2018();
}

} // namespace quillon
