#include "app/ChainResults.h"

#include "model/elements/ChainFigures.h"
#include "model/elements/TElemMonth.h"
#include "model/elements/TElemProject.h"
#include "model/elements/TElemYear.h"
#include "model/properties/RememberedDefaults.h"
#include "modules/CropProduction.h"
#include "modules/FuelChain.h"

#include <cmath>
#include <utility>

namespace quillon {
namespace {

// The part of a crop module's own emissions that comes from land-use change, per tonne of crop.
long double LandUseShare(TElemCropProduction& crop) {
    long double impact = 0, yield = 0;
    if (crop.RegionalValues(impact, yield)) {
        long double perHa = 0;
        crop.LandUse().LandUseChangePerHa(perHa);
        return yield == 0 ? 0 : perHa / yield;
    }
    // Residues share the cereal's emissions with the crop, land-use change included.
    if (auto* cereal = dynamic_cast<TElemCropProduction1*>(&crop))
        return crop.LandUseEmissions() * cereal->ResidueAllocationFactor();
    return crop.LandUseEmissions();
}

void AddToTerms(TElement& module, long double own, long double gPerMJ, ChainTerms& terms) {
    ElementKind kind = module.GetKind();
    if (kind >= ElementKind::CropProduction && kind <= ElementKind::CropProduction2) {
        auto* crop = dynamic_cast<TElemCropProduction*>(&module);
        long double landUse = crop && own != 0 ? LandUseShare(*crop) / own : 0;
        terms.el += gPerMJ * landUse;
        terms.eec += gPerMJ * (1 - landUse);
    } else if (kind == ElementKind::DryingStorage ||
               (kind >= ElementKind::Conversion && kind <= ElementKind::ConversionETBE)) {
        terms.ep += gPerMJ;
    } else if ((kind >= ElementKind::Transport && kind <= ElementKind::GaseousFuelTrans) ||
               (kind >= ElementKind::Depots && kind <= ElementKind::FillingStation)) {
        terms.etd += gPerMJ;
    } else {
        terms.generic += gPerMJ;
    }
}

// What the chains of one month share, asked of the month once for all of them.
struct MonthFacts {
    int yearCode = 0;
    int monthCode = 0;
    std::string path;
    // The reporting period, null when the month gives none.
    const ReportingPeriodInfo* period = nullptr;
};

// The results of head, whose month's facts are given when known and asked of its parents
// otherwise.
ChainResult ResultOfChainIn(TElemFuelChain& head, const MonthFacts* month) {
    // The many questions below (total, intensity, compliance, the modules' shares) walk the
    // chain once, also for a caller outside a pass (a pathway, an editor, a chart); and the
    // calculated defaults they read are computed once. Those are forgotten after each chain, so
    // that a year of chains holds no more than one chain's.
    ChainCalculationPass pass;
    RememberedDefaultsScope defaults;
    ChainResult r;
    if (month) {
        r.monthCode = month->monthCode;
        r.yearCode = month->yearCode;
    } else if (auto* parent = dynamic_cast<TElemMonth*>(head.ParentNode())) {
        r.monthCode = parent->MonthCode();
        if (auto* year = dynamic_cast<TElemYear*>(parent->ParentNode()))
            r.yearCode = year->YearCode();
    }
    r.caption = head.CaptionProperty().Text();
    // A head's path is its parent's and its caption.
    r.path = month ? month->path + "\\" + r.caption : head.GetPath();
    r.fuelType = head.FuelTypeProduced().ValueText();
    r.feedstock = head.FeedstockType().ValueText();
    r.country = head.CountryOrigin().ValueText();
    r.process = head.ProcessType().ValueText();
    r.quantity = head.FuelQuantity().Value();
    r.quantityOutput = head.FuelQuantityOutput().Value();
    r.chainTotal = head.ChainTotal();
    r.methodologyPeriod = head.MethodologyPeriod();
    // The chain behind the head, listed once for the compliance and the modules' results.
    std::vector<TElement*> chain;
    head.CollectDownstream(chain, true);
    ReportingPeriodInfo period;
    TREDResults red = head.CalcREDResults(r.methodologyPeriod, chain,
                                          month ? month->period : head.MonthPeriod(period));
    // The intensity and the threshold are those the compliance was judged by.
    r.carbonIntensity = red.CarbonIntensity;
    r.maxCarbonIntensity = red.MaxCarbonIntensity;
    r.fossilComparator = head.FossilComparator();
    r.ghgSaving = TElemFuelChain::SavingAgainst(r.fossilComparator, r.carbonIntensity);
    r.accuracyLevel = red.AccuracyLevel;
    r.ghgReady = red.GHGReady;
    r.biodiversityReady = red.BiodiversityReady;
    r.cstockReady = red.CstockReady;
    r.redReady = red.REDReady;
    r.warnings = head.GetWarnings();

    // The path of the calculation in one pass, whose modules have answered already; a module
    // off that path (a branch) asks itself. The path comes first in the chain's order, from the
    // head's first downstream module on.
    const ChainFigures figures = *RememberedChainFigures(head);
    std::size_t next = 0;
    // The terms are the contributions in the intensity's own scale, so that they add up to it
    // whatever the head does to the total (heating value, powertrain factor).
    long double scale = r.chainTotal != 0 ? r.carbonIntensity / r.chainTotal : 0;
    ChainTerms terms;
    r.modules.reserve(chain.size());
    for (TElement* module : chain) {
        if (module == &head)
            continue;
        ModuleResult m;
        m.elementType = module->GetElementType();
        m.title = module->GetModuleTitle();
        m.caption = module->CaptionProperty().Text();
        const ChainModuleFigures* onPath = nullptr;
        if (next < figures.modules.size() && figures.modules[next].module == module)
            onPath = &figures.modules[next++];
        if (onPath) {
            m.ownEmissions = onPath->own;
            m.contribution = onPath->contribution;
            m.totalUpToHere = onPath->totalUpToHere;
            m.yield = onPath->yield;
            m.allocationFactor = onPath->allocationFactor;
        } else {
            m.ownEmissions = module->GetModuleEmissions();
            m.contribution = module->ContributionToChain();
            m.totalUpToHere = module->TotalUpToHere();
            m.yield = module->GetYield();
            m.allocationFactor = module->GetAllocationFactor();
        }
        // The module's share as the model defines it (none of a total that is not positive),
        // without walking the whole chain again for every module.
        m.percentOfChain = r.chainTotal > 0 ? m.contribution / r.chainTotal * 100 : 0;
        m.warnings = module->GetWarnings();
        AddToTerms(*module, m.ownEmissions, m.contribution * scale, terms);
        r.modules.push_back(std::move(m));
    }
    if (!r.modules.empty())
        r.terms = terms;
    return r;
}

} // namespace

ChainResult ResultOfChain(TElemFuelChain& head) {
    return ResultOfChainIn(head, nullptr);
}

void ForEachChainResult(const TElemProject& project, std::optional<int> yearCode,
                        std::optional<int> monthCode,
                        const std::function<void(ChainResult&)>& use) {
    // Each chain's figures are computed once for all its questions, in its own pass: what one
    // chain remembers is let go before the next, so a year costs no more memory than a chain.
    for (int y = 0; y < project.ChildCount(); ++y) {
        auto* year = dynamic_cast<TElemYear*>(project.Child(y));
        if (!year || (yearCode && year->YearCode() != *yearCode))
            continue;
        const int thisYear = year->YearCode();
        for (int m = 0; m < year->ChildCount(); ++m) {
            auto* month = dynamic_cast<TElemMonth*>(year->Child(m));
            if (!month || (monthCode && month->MonthCode() != *monthCode))
                continue;
            // Collecting results changes nothing that decides the month's version.
            const TElemMonth::VersionScope version(*month);
            std::vector<TElement*> heads;
            month->CollectFuelChains(heads);
            ReportingPeriodInfo period;
            const MonthFacts facts{thisYear, month->MonthCode(), month->GetPath(),
                                   month->GetKind() == ElementKind::Month &&
                                           ReadReportingPeriod(*month, period)
                                       ? &period
                                       : nullptr};
            for (TElement* head : heads) {
                if (auto* fuelChain = dynamic_cast<TElemFuelChain*>(head)) {
                    ChainResult r = ResultOfChainIn(*fuelChain, &facts);
                    use(r);
                }
            }
        }
    }
}

std::vector<ChainResult> CollectChainResults(const TElemProject& project,
                                             std::optional<int> yearCode,
                                             std::optional<int> monthCode) {
    std::vector<ChainResult> results;
    ForEachChainResult(project, yearCode, monthCode,
                       [&results](ChainResult& r) { results.push_back(std::move(r)); });
    return results;
}

} // namespace quillon
