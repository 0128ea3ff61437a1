#pragma once

#include <vector>

namespace quillon {

class TElement;

// The figures of one module on the path a chain's calculation follows (kg CO2e per tonne).
struct ChainModuleFigures {
    TElement* module = nullptr;
    // What the module adds to the chain per tonne of fuel.
    long double contribution = 0;
    // The emissions up to and including the module, per tonne of its output.
    long double totalUpToHere = 0;
    // What the module answered when the calculation asked it: its own emissions and its
    // factors as it gives them (a zero not yet read as absent).
    long double own = 0;
    long double allocationFactor = 0;
    long double secondFactor = 0;
    long double yield = 0;
};

// The figures of a chain, computed in one pass along its path: from the head, each module's
// first downstream module.
struct ChainFigures {
    long double total = 0;
    std::vector<ChainModuleFigures> modules;
};

// The chain's figures from head in time linear in its length: each module's emissions and
// factors are asked once. The values are those of the modules' ContributionToChain and
// TotalUpToHere (up to the last digits of a long double, summed in another order).
ChainFigures CalculateChain(TElement& head);

// While one lives, the figures of each chain are remembered on this thread once they are
// computed, so that the many questions a computation asks of one chain (its total, intensity,
// saving, the modules' shares) walk it once. Any counted change to a model (see
// ModelChangeCount) forgets them. Passes nest; the outermost one remembers.
class ChainCalculationPass {
public:
    ChainCalculationPass();
    ~ChainCalculationPass();
    ChainCalculationPass(const ChainCalculationPass&) = delete;
    ChainCalculationPass& operator=(const ChainCalculationPass&) = delete;

private:
    bool m_outermost;
};

// The figures of the chain from head as the pass in force remembers them (computed now when
// not yet); null outside a pass. Valid until the next call or the end of the pass.
const ChainFigures* RememberedChainFigures(TElement& head);

} // namespace quillon
