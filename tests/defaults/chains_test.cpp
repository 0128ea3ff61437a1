#include "defaults/Defaults.h"

#include <gtest/gtest.h>

using namespace quillon;

namespace {

void MakeChains(TDefChains& chains) {
    chains.ModuleNames = {"FuelChain1", "CropProduction1", "Feedstock Transport"};
    chains.Lines = {
        "3,-1,7,*=0:2,5,9",   // only index 2 exists; flag clear
        "1,0,0,1=1:0,1,2",    // full chain, flag set
        "1,1,0,1=0,1",        // no ":" means set
        "2,*,1,1=1:0,1,2",    // same modules as line 1
        "1,2,0,1= 1 :x,-1,0", // flag set (trimmed), bad indexes skipped
    };
}

} // namespace

TEST(Chains, LinesAndDetails) {
    TDefChains chains;
    MakeChains(chains);
    struct Case {
        int line;
        bool flag;
        const char* names;
    } cases[] = {
        {0, false, "Feedstock Transport"},
        {1, true, "FuelChain1;CropProduction1;Feedstock Transport"},
        {2, true, "FuelChain1;CropProduction1"},
        {4, true, "FuelChain1"},
        {9, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        auto [flag, names] = chains.ChainLine(c.line, ";");
        EXPECT_EQ(flag, c.flag);
        EXPECT_EQ(names, c.names);
    }
    std::array<int, 4> keys;
    chains.ChainLineDetail(0, keys);
    EXPECT_EQ(keys, (std::array<int, 4>{3, -1, 7, -1}));
    chains.ChainLineDetail(-1, keys);
    EXPECT_EQ(keys, (std::array<int, 4>{0, 0, 0, 0}));
}

TEST(Chains, ListChainKeyValues) {
    TDefChains chains;
    MakeChains(chains);
    TDefMap fuels;
    fuels.Rows = {"F0=|Petrol", "F1=|Ethanol", "F2=|Biodiesel", "F3=|Biogas"};
    std::vector<ChainKeyItem> out;
    // Fuel types of chains with feedstock 7: only line 0.
    EXPECT_EQ(chains.ListChainKeyValues(0, -1, -1, 7, -1, false, fuels, out), 1);
    EXPECT_EQ(out[0].Text, "Biogas");
    EXPECT_EQ(out[0].Row, 3);
    EXPECT_EQ(chains.ListChainKeyValues(0, -1, -1, 7, -1, true, fuels, out), 0);
    // Every fuel type, each row once.
    EXPECT_EQ(chains.ListChainKeyValues(0, 99, -1, -1, -1, false, fuels, out), 3);
    // With a receiver rows repeat and the receiver gets the module names.
    std::vector<ChainKeyItem> receiver{{"stale", 0}};
    EXPECT_EQ(chains.ListChainKeyValues(0, -1, -1, 0, 1, false, fuels, out, &receiver), 3);
    ASSERT_EQ(receiver.size(), 3u);
    EXPECT_EQ(receiver[1].Text, "FuelChain1,CropProduction1");
    EXPECT_EQ(receiver[1].Row, 1);
    EXPECT_EQ(chains.ListChainKeyValues(4, -1, -1, -1, -1, false, fuels, out), 0);
    EXPECT_TRUE(out.empty());
}

TEST(Chains, FindChainsSkipsEmptyAndRepeatedModuleLists) {
    TDefChains chains;
    MakeChains(chains);
    auto found = chains.FindChains(-1, -1, -1, -1);
    ASSERT_EQ(found.size(), 4u); // line 3 repeats line 1
    EXPECT_EQ(found[1].LineIndex, 1);
    EXPECT_EQ(found[2].Modules, "FuelChain1,CropProduction1");
    EXPECT_TRUE(found[2].Flag);
    EXPECT_EQ(found[3].LineIndex, 4);
    auto uk = chains.FindChains(1, 0, 0, 1);
    ASSERT_EQ(uk.size(), 1u);
    EXPECT_EQ(uk[0].Keys, (std::array<int, 4>{1, 0, 0, 1}));
}
