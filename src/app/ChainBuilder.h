#pragma once

#include <string>
#include <vector>

namespace quillon {

class TDefVersion;
class TElemFuelChain;
class TElemMonth;

// A ready-made chain of a defaults version as a user chooses it: its line, its module names from
// the head on, and the item texts of its keys (empty where the line takes any item).
struct ReadyMadeChain {
    int line = -1;
    bool flag = false;
    std::vector<std::string> modules;
    std::string fuelType;
    std::string country;
    std::string feedstock;
    std::string process;
};

// The ready-made chains of a version in the order of its lines.
std::vector<ReadyMadeChain> ListReadyMadeChains(TDefVersion& version);

// Draws ready-made chain line of the month's defaults version into month: the head with the
// line's fuel type, feedstock, country and process (the country given when the line takes any,
// left to its default when that is empty too), then each module linked behind the one before,
// each with its defaults. The modules belong to month. Throws Error when the month has no
// defaults version, the line does not exist or names a module the program does not know.
TElemFuelChain& BuildReadyMadeChain(TElemMonth& month, int line, const std::string& country = {});

} // namespace quillon
