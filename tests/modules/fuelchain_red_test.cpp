#include "FuelChainFixture.h"

#include <functional>

using namespace quillon;
using namespace quillon::testing;

namespace {

// The expected four flags.
struct Flags {
    bool ghg;
    bool biodiv;
    bool cstock;
};

void ExpectFlags(const TREDResults& r, Flags f) {
    EXPECT_EQ(r.GHGReady, f.ghg);
    EXPECT_EQ(r.BiodiversityReady, f.biodiv);
    EXPECT_EQ(r.CstockReady, f.cstock);
    EXPECT_EQ(r.REDReady, f.ghg && f.biodiv && f.cstock);
}

// A change of the standard chain of a case.
using Change = std::function<void(TElemFuelChain&, StandInModule&)>;

} // namespace

// Period 2, a UK month of 2011 (band 1): wheat ethanol from a UKC1 farm, natural gas boiler (a
// published default chain), plant in operation on 23 January 2008 (required saving 35 %, so the
// threshold is 83.8 x 0.65 = 54.47 g/MJ), cropland; the chain's 1000 kg/t give 37.04 g/MJ.
TEST_F(FuelChainTest, ComplianceFlagsBeforePeriodThree) {
    UseVersion("20110415000000");
    SetMonth(2011, 5, 1, 2011, 5, 31, 2011);
    struct Case {
        const char* trace;
        Change change;
        Flags flags;
    } cases[] = {
        {"all criteria met", [](TElemFuelChain&, StandInModule&) {}, {true, true, true}},
        {"equivalence trading fails everything",
         [](TElemFuelChain& h, StandInModule&) { h.EquivalenceTrading().SetValueAsInteger(1); },
         {false, false, false}},
        {"no plant date: threshold 0",
         [](TElemFuelChain& h, StandInModule&) {
             h.PlantInOp().SetValueAsString("74C872DD-ECF0-4832-B927-2552CC5CB497", {});
         },
         {false, true, true}},
        {"no plant date but the 2008 exemption",
         [](TElemFuelChain& h, StandInModule&) {
             h.PlantInOp().SetValueAsString("74C872DD-ECF0-4832-B927-2552CC5CB497", {});
             h.PlantInOperationOn080123().SetValueAsInteger(1);
         },
         {true, true, true}},
        {"region not compliant",
         [](TElemFuelChain& h, StandInModule&) { h.NUTS2Region().SetValueAsString("R-UKC2", {}); },
         {false, true, true}},
        {"region not compliant, actual data",
         [](TElemFuelChain& h, StandInModule& m) {
             h.NUTS2Region().SetValueAsString("R-UKC2", {});
             m.accuracy = 5;
         },
         {true, true, true}},
        {"no published default chain",
         [](TElemFuelChain& h, StandInModule&) { h.ProcessType().SetValueAsString("P-NA", {}); },
         {false, true, true}},
        {"no published default chain, actual data throughout",
         [](TElemFuelChain& h, StandInModule& m) {
             h.ProcessType().SetValueAsString("P-NA", {});
             m.accuracy = 7;
         },
         {true, true, true}},
        {"unknown country",
         [](TElemFuelChain& h, StandInModule&) { h.CountryOrigin().SetValueAsString("C-UNK", {}); },
         {false, true, true}},
        {"forest land: carbon stock by the threshold, biodiversity by the standard",
         [](TElemFuelChain& h, StandInModule&) {
             h.LandUse301105().SetValueAsString("LU-FOR10", {});
             h.Standard().SetValueAsString("S-QS", {});
         },
         {true, true, true}},
        {"forest land over the threshold",
         [](TElemFuelChain& h, StandInModule& m) {
             h.LandUse301105().SetValueAsString("LU-FOR10", {});
             m.emissions = 2000; // 74.07 g/MJ
         },
         {false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.trace);
        auto* head = MakeHead("FT-ETH");
        head->FeedstockType().SetValueAsString("FS-WHEAT", {});
        head->CountryOrigin().SetValueAsString("C-GB", {});
        head->NUTS2Region().SetValueAsString("R-UKC1", {});
        head->ProcessType().SetValueAsString("P-NG", {});
        head->PlantInOp().SetValueAsString("DCFCF8F2-6282-46DB-98D7-1AD85233DAE1", {});
        head->LandUse301105().SetValueAsString("LU-CROP", {});
        StandInModule* module = LinkModule(*head, 1000);
        c.change(*head, *module);
        TREDResults r = head->CalcREDResults(2);
        ExpectFlags(r, c.flags);
        EXPECT_EQ(r.MethodologyPeriod, 2);
        bool noDate = head->PlantInOp().Text() == "74C872DD-ECF0-4832-B927-2552CC5CB497";
        EXPECT_NEAR(static_cast<double>(r.MaxCarbonIntensity), noDate ? 0 : 54.47, 1e-9);
    }
}

TEST_F(FuelChainTest, NutsFieldsOfTheResults) {
    UseVersion("20110415000000");
    auto* head = MakeHead("FT-ETH");
    head->FeedstockType().SetValueAsString("FS-WHEAT", {});
    head->CountryOrigin().SetValueAsString("C-GB", {});
    head->NUTS2Region().SetValueAsString("R-UKC1", {});
    TREDResults r = head->CalcREDResults(2);
    EXPECT_EQ(r.NUTS2Status, 0);
    EXPECT_EQ(r.NUTS2Compliant, 1);
    EXPECT_EQ(r.NutsCountryCode, "UK");
    EXPECT_EQ(r.NutsRegionCode, "UKC1");
    EXPECT_EQ(r.ByProduct, 0);

    // Before period 2 and for by-products the NUTS rules do not apply.
    r = head->CalcREDResults(1);
    EXPECT_EQ(r.NUTS2Status, 2);
    EXPECT_EQ(r.NUTS2Compliant, 2);
    EXPECT_EQ(r.NutsRegionCode, "N/A");
    head->FeedstockType().SetValueAsString("FS-UCO", {});
    r = head->CalcREDResults(2);
    EXPECT_EQ(r.ByProduct, 1);
    EXPECT_EQ(r.NUTS2Status, 2);
}

// Period 4 (from 2013). In a 2018 UK month (band 5, plant started after 2015: threshold
// 83.8 x 0.4 = 33.52 g/MJ) NUTS does not apply; in 2016 (band 2, plant code 1: threshold
// 54.47 g/MJ) a UKC2 farm is not compliant. The chain's 500 kg/t give 18.52 g/MJ.
TEST_F(FuelChainTest, ComplianceFlagsFromPeriodThree) {
    struct Case {
        const char* trace;
        int year;
        const char* region;
        const char* process; // P-NG: published default chain, P-NA: none
        const char* ghgData;
        const char* scheme;
        bool ghg;
    } cases[] = {
        {"NUTS not applicable, published default", 2018, "R-UKC2", "P-NG", "G-DEF", "S-UNK", true},
        {"NUTS not applicable, no default, no actual data", 2018, "R-UKC2", "P-NA", "G-DEF",
         "S-UNK", false},
        {"NUTS not applicable, no default, verified data", 2018, "R-UKC2", "P-NA", "G-VER", "S-UNK",
         true},
        {"NUTS not applicable, no default, voluntary scheme", 2018, "R-UKC2", "P-NA", "G-DEF",
         "S-QS", true},
        {"not compliant, published default, scheme data", 2016, "R-UKC2", "P-NG", "G-SCH", "S-UNK",
         true},
        {"not compliant, published default, default data", 2016, "R-UKC2", "P-NG", "G-DEF", "S-UNK",
         false},
        {"not compliant, no default, scheme data", 2016, "R-UKC2", "P-NA", "G-SCH", "S-UNK", false},
        {"not compliant, no default, verified data", 2016, "R-UKC2", "P-NA", "G-VER", "S-UNK",
         true},
        {"compliant, published default", 2016, "R-UKC1", "P-NG", "G-DEF", "S-UNK", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.trace);
        SetMonth(c.year, 5, 1, c.year, 5, 31, c.year);
        auto* head = MakeHead("FT-ETH");
        head->FeedstockType().SetValueAsString("FS-WHEAT", {});
        head->CountryOrigin().SetValueAsString("C-GB", {});
        head->NUTS2Region().SetValueAsString(c.region, {});
        head->ProcessType().SetValueAsString(c.process, {});
        head->GHGdataType().SetValueAsString(c.ghgData, {});
        head->VoluntaryScheme(1).SetValueAsString(c.scheme, {});
        head->PlantInOp().SetValueAsString(
            c.year == 2018 ? "PL-5" : "2B6BA6A0-6F59-4A7B-BBD7-F1DEE0587EDA", {});
        head->LandUse301105().SetValueAsString("LU-CROP", {});
        LinkModule(*head, 500);
        TREDResults r = head->CalcREDResults(4);
        EXPECT_EQ(r.GHGReady, c.ghg);
        EXPECT_TRUE(r.BiodiversityReady);
        EXPECT_TRUE(r.CstockReady);
    }
}

TEST_F(FuelChainTest, EquivalenceTradingAndPlantCodeFromPeriodThree) {
    UseVersion("20120415000000"); // period 3
    SetMonth(2012, 5, 1, 2012, 5, 31, 2012);
    auto* head = MakeHead("FT-ETH");
    head->LandUse301105().SetValueAsString("LU-FOR10", {}); // biodiversity 0, carbon stock 2
    head->PlantInOp().SetValueAsString("DCFCF8F2-6282-46DB-98D7-1AD85233DAE1", {}); // code 2
    head->EquivalenceTrading().SetValueAsInteger(1);
    LinkModule(*head, 5000); // 185 g/MJ, far over any threshold
    TREDResults r = head->CalcREDResults(3);
    EXPECT_TRUE(r.GHGReady) << "plant code 2 before period 4";
    EXPECT_FALSE(r.BiodiversityReady);
    EXPECT_FALSE(r.CstockReady) << "carbon stock 2 needs the threshold";

    head->VoluntaryScheme(2).SetValueAsString("S-QS", {});
    r = head->CalcREDResults(4);
    EXPECT_FALSE(r.GHGReady) << "no plant exemption from period 4";
    EXPECT_TRUE(r.BiodiversityReady) << "the voluntary scheme covers biodiversity";
    EXPECT_TRUE(r.CstockReady) << "and carbon stock; equivalence trading changes nothing";
}
