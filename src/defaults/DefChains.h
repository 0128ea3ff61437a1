#pragma once

#include "defaults/BaseElem.h"
#include "util/TextLines.h"

#include <array>
#include <string>
#include <vector>

namespace quillon {

class TDefMap;

// A ready-made chain found by FindChains.
struct TChainInfo {
    int LineIndex = -1;
    std::string Modules; // module names joined by ","
    bool Flag = false;
    std::array<int, 4> Keys{}; // fuel type produced, country, feedstock, process rows
};

// An entry of a chain key list: an item text of a code list and its row (or module names).
struct ChainKeyItem {
    std::string Text;
    int Row = -1;
};

// The ready-made default chains of a version: lines "fuel,country,feedstock,process=[flag:]i,j,k".
class TDefChains : public TBaseElem {
public:
    using TBaseElem::TBaseElem;
    static constexpr const char* kTag = "chains";
    std::string GetTagName() const override { return kTag; }
    std::string ClassName() const override { return "TDefChains"; }
    void Reset() override;
    bool ReadFromXml(const pugi::xml_node& element) override;
    pugi::xml_node WriteToXml(pugi::xml_node parent) override;

    // Parses a line's value: the flag and the module names joined by ",".
    std::pair<bool, std::string> ChainModules(std::string_view value) const;
    // Line i's flag and module names joined by separator; empty names out of range.
    std::pair<bool, std::string> ChainLine(int i, std::string_view separator = ",") const;
    // ChainLine with the four key integers of the line (-1 where not an integer; zeros out of
    // range).
    std::pair<bool, std::string> ChainLineDetail(int i, std::array<int, 4>& keys,
                                                 std::string_view separator = ",") const;

    // Lists the rows of one key kind (0 fuel types, 1 countries, 2 feedstocks, 3 processes) over
    // the lines matching the other keys (-1 = any), with the Item texts of codeList; returns the
    // number of entries. With a receiver, rows are not de-duplicated and the receiver gets each
    // line's module names with the row.
    int ListChainKeyValues(int kind, int fuelType, int country, int feedstock, int process,
                           bool flagOnly, const TDefMap& codeList, std::vector<ChainKeyItem>& out,
                           std::vector<ChainKeyItem>* receiver = nullptr) const;

    // The distinct chains whose key matches the four values (-1 = any).
    std::vector<TChainInfo> FindChains(int fuelType, int country, int feedstock, int process) const;

    TextLines Lines;
    std::vector<std::string> ModuleNames;

private:
    // Splits line i into its four key integers and its value.
    std::string_view ParseLine(int i, std::array<int, 4>& keys) const;
};

} // namespace quillon
