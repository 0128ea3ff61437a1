#include "reports/AnnualReport.h"

#include "model/elements/TElemMonth.h"
#include "model/elements/TElemProject.h"
#include "model/elements/TElemYear.h"
#include "modules/FuelChain.h"
#include "modules/FuelChainCodes.h"
#include "util/Text.h"

#include <algorithm>

namespace quillon {

namespace {

// The company type whose volumes are the fuel put into generation rather than the fuel produced.

// The first item that matches, or a new one made by make and appended.
template <class List, class Match, class Make>
auto& FindOrAppend(List& list, Match match, Make make) {
    auto it = std::find_if(list.begin(), list.end(), match);
    if (it != list.end())
        return *it;
    return list.emplace_back(make());
}

bool SameKey(const TAnnualReport2Line& line, const TAnnualReport2Line& key) {
    return SameText(line.Country, key.Country) && SameText(line.Standard, key.Standard) &&
           SameText(line.LandUse, key.LandUse) && SameText(line.EnvLevel, key.EnvLevel) &&
           SameText(line.SocLevel, key.SocLevel) && SameText(line.VScLevel, key.VScLevel);
}

// A choice counts as reported when its code is known; a standard must also be more than "None".
bool CodeKnown(const TVYRList& list, bool noneIsUnknown) {
    if (!list.HasValidValue())
        return false;
    const std::string code = Trim(list.ColumnOfValue("code"));
    if (code.empty() || IsUnknownCode(code))
        return false;
    return !(noneIsUnknown && SameText(code, "None"));
}

std::string Display(const TVYRList& list) {
    return list.GetDisplayText(false, {});
}

// A quotient that is 0 rather than undefined when the divisor is 0.
long double Share(long double part, long double whole) {
    return whole == 0 ? 0 : part / whole;
}

} // namespace

void TAnnualReport::Clear() {
    Report1.clear();
    Report2.clear();
    TotalVolume = 0;
}

std::string AnnualLevelText(int level) {
    switch (level) {
    case 1:
        return "QS";
    case 2:
        return "ZOLT";
    default:
        return "";
    }
}

void AddChainToSummary(TAnnualReport& summary, const AnnualChainFigures& chain) {
    const long double v = chain.Volume;
    summary.TotalVolume += v;

    auto& fuel = FindOrAppend(
        summary.Report1,
        [&](const TFuelTypeVolume& e) { return SameText(e.FuelType, chain.FuelType); },
        [&] {
            return TFuelTypeVolume{chain.FuelType, 0, {}};
        });
    fuel.Volume += v;
    auto& line1 = FindOrAppend(
        fuel.Lines,
        [&](const TAnnualReport1Line& l) { return SameText(l.FeedstockType, chain.FeedstockType); },
        [&] { return TAnnualReport1Line{chain.FeedstockType}; });
    line1.Volume += v;
    line1.ReportedVolume += v * chain.ReportedFraction;
    if (chain.EnvLevel > 0)
        line1.EnvironmentalVolume += v;
    if (chain.SocialLevel > 0)
        line1.SocialVolume += v;
    if (chain.VoluntaryScheme)
        line1.VoluntaryVolume += v;
    line1.IntensityVolume += v * chain.CarbonIntensity;
    line1.SavingVolume += v * chain.GhgSaving;

    auto& feedstock = FindOrAppend(
        summary.Report2,
        [&](const TFeedStockVolume& e) { return SameText(e.FeedstockType, chain.FeedstockType); },
        [&] {
            return TFeedStockVolume{chain.FeedstockType, 0, {}};
        });
    feedstock.Volume += v;
    TAnnualReport2Line key;
    key.Country = chain.Origin;
    key.Standard = chain.Standard;
    key.LandUse = chain.LandUse;
    key.EnvLevel = AnnualLevelText(chain.EnvLevel);
    key.SocLevel = AnnualLevelText(chain.SocialLevel);
    key.VScLevel = chain.VoluntaryScheme ? "yes" : "no";
    auto& line2 = FindOrAppend(
        feedstock.Lines, [&](const TAnnualReport2Line& l) { return SameKey(l, key); },
        [&] { return key; });
    line2.Volume += v;
    line2.IntensityVolume += v * chain.CarbonIntensity;
    line2.SavingVolume += v * chain.GhgSaving;
}

AnnualChainFigures ChainFiguresOf(const TElemFuelChain& chain, CompanyTypeCode companyType) {
    AnnualChainFigures figures;
    figures.Volume = companyType == CompanyTypeCode::ElectricityFromBioliquids
                         ? chain.FuelQuantity().Value()
                         : chain.FuelQuantityOutput().Value();
    figures.FuelType = Display(chain.FuelTypeProduced());
    figures.FeedstockType = Display(chain.FeedstockType());
    figures.Origin = Display(chain.CountryOrigin());
    figures.Standard = Display(chain.Standard());
    figures.LandUse = Display(chain.LandUse301105());
    figures.EnvLevel = chain.EnvLevel().Value();
    figures.SocialLevel = chain.SocialLevel().Value();
    const int known = int(CodeKnown(chain.FeedstockType(), false)) +
                      int(CodeKnown(chain.CountryOrigin(), false)) +
                      int(CodeKnown(chain.Standard(), true)) +
                      int(CodeKnown(chain.LandUse301105(), false));
    figures.ReportedFraction = known / 4.0L;
    figures.CarbonIntensity = chain.CarbonIntensity();
    figures.GhgSaving = chain.GhgSaving();
    figures.VoluntaryScheme = chain.HasVoluntaryScheme();
    return figures;
}

void AddMonthToSummary(const TElemMonth& month, TAnnualReport& summary) {
    std::vector<TElement*> chains;
    month.CollectFuelChains(chains);
    const CompanyTypeCode companyType = month.GetCompanyType();
    for (auto it = chains.begin(); it != chains.end(); ++it) {
        // A module listed twice is still one chain.
        TElement* element = *it;
        if (std::find(chains.begin(), it, element) != it)
            continue;
        if (auto* chain = dynamic_cast<const TElemFuelChain*>(element))
            AddChainToSummary(summary, ChainFiguresOf(*chain, companyType));
    }
}

void AddYearToSummary(const TElemYear& year, TAnnualReport& summary) {
    for (int i = 0; i < year.ChildCount(); ++i)
        if (auto* month = year.Month(i))
            AddMonthToSummary(*month, summary);
}

void FillSummaryTables(std::vector<AnnualTable1Row>* table1, std::vector<AnnualTable2Row>* table2,
                       TAnnualReport& summary) {
    // The accumulator starts empty for the next overview whatever happens here.
    struct ClearOnExit {
        TAnnualReport& summary;
        ~ClearOnExit() { summary.Clear(); }
    } clear{summary};

    if (table1) {
        table1->clear();
        long double total = 0;
        for (const auto& fuel : summary.Report1)
            total += fuel.Volume;
        for (const auto& fuel : summary.Report1) {
            if (!(fuel.Volume > 0))
                continue;
            for (const auto& line : fuel.Lines) {
                const long double v = line.Volume;
                if (v == 0)
                    continue;
                AnnualTable1Row row;
                row.FuelType = fuel.FuelType;
                row.FeedstockType = line.FeedstockType;
                row.QtyPercent = ReportRound(v / fuel.Volume * 100);
                row.DataReportedPercent = ReportRound(line.ReportedVolume / v * 100);
                row.MeetingStandardsPercent = ReportRound(line.EnvironmentalVolume / v * 100);
                row.MeetingSocStdPercent = ReportRound(line.SocialVolume / v * 100);
                row.MeetingVScPercent = ReportRound(line.VoluntaryVolume / v * 100);
                row.AvgCarbonIntensity = ReportRound(line.IntensityVolume / v);
                row.AvgGHGSaving = ReportRound(line.SavingVolume / v * 100);
                row.OverallVolumePercentage = Share(v, total);
                table1->push_back(std::move(row));
            }
        }
    }
    if (table2) {
        table2->clear();
        for (const auto& feedstock : summary.Report2) {
            if (!(feedstock.Volume > 0))
                continue;
            for (const auto& line : feedstock.Lines) {
                const long double v = line.Volume;
                if (v == 0)
                    continue;
                AnnualTable2Row row;
                row.FeedstockType = feedstock.FeedstockType;
                row.QtyPercent = ReportRound(v / feedstock.Volume * 100);
                row.Country = line.Country;
                row.Standard = line.Standard;
                row.EnvLevel = line.EnvLevel;
                row.SocLevel = line.SocLevel;
                row.VScLevel = line.VScLevel;
                row.LandUse = line.LandUse;
                row.CarbonIntensity = ReportRound(line.IntensityVolume / v);
                row.GHGSaving = ReportRound(line.SavingVolume / v * 100);
                table2->push_back(std::move(row));
            }
        }
    }
}

AnnualTables BuildAnnualTables(const std::vector<const TElemProject*>& projects, int yearCode) {
    AnnualTables tables;
    tables.YearCode = yearCode;
    TAnnualReport summary;
    for (const TElemProject* project : projects)
        if (const TElemYear* year = project ? project->FindYear(yearCode) : nullptr)
            AddYearToSummary(*year, summary);
    FillSummaryTables(&tables.Table1, &tables.Table2, summary);
    return tables;
}

} // namespace quillon
