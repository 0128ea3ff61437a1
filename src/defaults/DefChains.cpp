#include "defaults/DefChains.h"

#include "defaults/Defaults.h"
#include "util/Text.h"
#include "util/Xml.h"

#include <algorithm>

namespace quillon {

void TDefChains::Reset() {
    TBaseElem::Reset();
    Lines.clear();
    ModuleNames.clear();
}

bool TDefChains::ReadFromXml(const pugi::xml_node& element) {
    if (!TBaseElem::ReadFromXml(element))
        return false;
    Lines.AssignText(NodeText(element));
    ModuleNames = FromCommaText(AttrText(element, "modules"));
    return true;
}

pugi::xml_node TDefChains::WriteToXml(pugi::xml_node parent) {
    pugi::xml_node self = TBaseElem::WriteToXml(parent);
    if (!Lines.empty()) {
        std::string text;
        for (auto line : Lines) {
            text += line;
            text += "\r\n";
        }
        self.text().set(text.c_str());
        self.append_attribute("modules") = ToCommaText(ModuleNames).c_str();
    }
    return self;
}

std::pair<bool, std::string> TDefChains::ChainModules(std::string_view value) const {
    bool flag = true;
    auto colon = value.find(':');
    if (colon != std::string_view::npos) {
        flag = Trim(value.substr(0, colon)) == "1";
        value = value.substr(colon + 1);
    }
    std::vector<std::string> names;
    for (const auto& part : Split(value, ',')) {
        long long index;
        if (TryParseInt(Trim(part), index) && index >= 0 &&
            index < static_cast<long long>(ModuleNames.size()))
            names.push_back(ModuleNames[static_cast<std::size_t>(index)]);
    }
    return {flag, Join(names, ",")};
}

std::string_view TDefChains::ParseLine(int i, std::array<int, 4>& keys) const {
    keys = {-1, -1, -1, -1};
    std::string_view line = Lines[static_cast<std::size_t>(i)];
    auto eq = line.find('=');
    std::string_view key = line.substr(0, eq);
    std::string_view value =
        eq == std::string_view::npos ? std::string_view{} : line.substr(eq + 1);
    auto parts = Split(key, ',');
    for (std::size_t k = 0; k < 4 && k < parts.size(); ++k)
        keys[k] = static_cast<int>(ParseIntOr(Trim(parts[k]), -1));
    return value;
}

std::pair<bool, std::string> TDefChains::ChainLine(int i, std::string_view separator) const {
    std::array<int, 4> keys;
    return ChainLineDetail(i, keys, separator);
}

std::pair<bool, std::string> TDefChains::ChainLineDetail(int i, std::array<int, 4>& keys,
                                                         std::string_view separator) const {
    if (i < 0 || i >= static_cast<int>(Lines.size())) {
        keys = {0, 0, 0, 0};
        return {false, {}};
    }
    auto result = ChainModules(ParseLine(i, keys));
    if (separator != ",")
        result.second = ReplaceAll(result.second, ",", separator);
    return result;
}

namespace {

bool KeysMatch(const std::array<int, 4>& keys, const std::array<int, 4>& wanted) {
    for (std::size_t k = 0; k < 4; ++k)
        if (keys[k] != -1 && wanted[k] != -1 && keys[k] != wanted[k])
            return false;
    return true;
}

} // namespace

int TDefChains::ListChainKeyValues(int kind, int fuelType, int country, int feedstock, int process,
                                   bool flagOnly, const TDefMap& codeList,
                                   std::vector<ChainKeyItem>& out,
                                   std::vector<ChainKeyItem>* receiver) const {
    out.clear();
    if (receiver)
        receiver->clear();
    if (kind < 0 || kind > 3)
        return 0;
    std::array<int, 4> wanted{fuelType, country, feedstock, process};
    wanted[static_cast<std::size_t>(kind)] = -1;
    for (int i = 0; i < static_cast<int>(Lines.size()); ++i) {
        std::array<int, 4> keys;
        auto [flag, names] = ChainModules(ParseLine(i, keys));
        if (flagOnly && !flag)
            continue;
        if (!KeysMatch(keys, wanted))
            continue;
        int row = keys[static_cast<std::size_t>(kind)];
        if (row < 0) // a key of "any" names no row of the list
            continue;
        bool seen = std::any_of(out.begin(), out.end(),
                                [row](const ChainKeyItem& item) { return item.Row == row; });
        if (!receiver && seen)
            continue;
        out.push_back({codeList.Cell(row, 0), row});
        if (receiver)
            receiver->push_back({names, row});
    }
    return static_cast<int>(out.size());
}

std::vector<TChainInfo> TDefChains::FindChains(int fuelType, int country, int feedstock,
                                               int process) const {
    std::vector<TChainInfo> result;
    std::array<int, 4> wanted{fuelType, country, feedstock, process};
    for (int i = 0; i < static_cast<int>(Lines.size()); ++i) {
        std::array<int, 4> keys;
        auto chain = ChainModules(ParseLine(i, keys));
        const std::string& names = chain.second;
        if (!KeysMatch(keys, wanted) || names.empty())
            continue;
        bool duplicate = std::any_of(result.begin(), result.end(),
                                     [&](const TChainInfo& c) { return c.Modules == names; });
        if (duplicate)
            continue;
        result.push_back({i, names, chain.first, keys});
    }
    return result;
}

} // namespace quillon
