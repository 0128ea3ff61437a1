#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quillon {

class TElemProject;
class TElemFuelChain;

// One module of a chain as the results list it: what it emits itself per tonne of its output and
// what it adds to the chain per tonne of fuel.
struct ModuleResult {
    std::string elementType;
    std::string title;
    std::string caption;
    long double ownEmissions = 0;
    long double contribution = 0;
    // The share of the chain total in per cent (0 to 100).
    long double percentOfChain = 0;
    long double totalUpToHere = 0;
    long double yield = 1;
    long double allocationFactor = 1;
    // What the module warns about, one sentence each (its diagram block shows the mark).
    std::vector<std::string> warnings;
};

// A chain's carbon intensity split into the Directive's terms, g CO2e/MJ: cultivation without
// land-use change, land-use change, processing (drying and plants), transport and distribution
// (legs and depots), and generic modules. The terms add up to the chain's carbon intensity.
struct ChainTerms {
    long double eec = 0;
    long double el = 0;
    long double ep = 0;
    long double etd = 0;
    long double generic = 0;
};

// The results of one fuel chain: the batch that heads it, its totals and compliance, and its
// modules in chain order from the head.
struct ChainResult {
    int yearCode = 0;
    int monthCode = 0;
    std::string caption;
    std::string path;
    std::string fuelType;
    std::string feedstock;
    std::string country;
    std::string process;
    long double quantity = 0;
    long double quantityOutput = 0;
    long double chainTotal = 0;
    long double carbonIntensity = 0;
    long double ghgSaving = 0;
    long double maxCarbonIntensity = 0;
    // The fossil comparator the saving is measured against, g CO2e/MJ; 0 when unknown.
    long double fossilComparator = 0;
    int accuracyLevel = 0;
    int methodologyPeriod = 0;
    bool ghgReady = false;
    bool biodiversityReady = false;
    bool cstockReady = false;
    bool redReady = false;
    // What the head warns about, one sentence each.
    std::vector<std::string> warnings;
    std::vector<ModuleResult> modules;
    // None for a head that stands alone: its entered intensity has no modules to split.
    std::optional<ChainTerms> terms;
};

// The results of one chain head.
ChainResult ResultOfChain(TElemFuelChain& head);

// The results of every fuel chain of the project, year by year and month by month in the
// project's order; only the year (and month) with the given codes when they are set.
std::vector<ChainResult> CollectChainResults(const TElemProject& project,
                                             std::optional<int> yearCode = std::nullopt,
                                             std::optional<int> monthCode = std::nullopt);

// The same results handed to use one at a time, in the same order (use may take them), so that
// no more than one chain's results need be held at once.
void ForEachChainResult(const TElemProject& project, std::optional<int> yearCode,
                        std::optional<int> monthCode,
                        const std::function<void(ChainResult&)>& use);

} // namespace quillon
