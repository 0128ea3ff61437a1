#include "reports/AnnualReport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillon {
namespace {

// A chain of the given fuel type and feedstock, volume and intensity; everything else unknown.
AnnualChainFigures Chain(const std::string& fuel, const std::string& feedstock, long double volume,
                         long double intensity = 0) {
    AnnualChainFigures c;
    c.FuelType = fuel;
    c.FeedstockType = feedstock;
    c.Volume = volume;
    c.CarbonIntensity = intensity;
    c.Origin = "France";
    c.Standard = "-";
    c.LandUse = "Cropland";
    return c;
}

struct Filled {
    std::vector<AnnualTable1Row> table1;
    std::vector<AnnualTable2Row> table2;
};

Filled Fill(const std::vector<AnnualChainFigures>& chains) {
    TAnnualReport summary;
    for (const auto& c : chains)
        AddChainToSummary(summary, c);
    Filled f;
    FillSummaryTables(&f.table1, &f.table2, summary);
    return f;
}

TEST(AnnualSummary, VolumesWeightTheAveragesAndShares) {
    auto a = Chain("Biodiesel", "Rapeseed", 300, 20);
    a.GhgSaving = 0.5L;
    a.ReportedFraction = 1;
    a.EnvLevel = 1;
    a.VoluntaryScheme = true;
    auto b = Chain("Biodiesel", "Rapeseed", 100, 40);
    b.GhgSaving = 0.7L;
    b.ReportedFraction = 0.25L;
    b.SocialLevel = 2;
    const Filled f = Fill({a, b});

    ASSERT_EQ(f.table1.size(), 1u);
    const AnnualTable1Row& r = f.table1[0];
    EXPECT_EQ(r.FuelType, "Biodiesel");
    EXPECT_EQ(r.FeedstockType, "Rapeseed");
    EXPECT_DOUBLE_EQ(double(r.QtyPercent), 100);
    EXPECT_DOUBLE_EQ(double(r.AvgCarbonIntensity), 25);
    EXPECT_DOUBLE_EQ(double(r.AvgGHGSaving), 55);
    EXPECT_DOUBLE_EQ(double(r.DataReportedPercent), 81.3); // 81.25 rounded away from zero
    EXPECT_DOUBLE_EQ(double(r.MeetingStandardsPercent), 75);
    EXPECT_DOUBLE_EQ(double(r.MeetingSocStdPercent), 25);
    EXPECT_DOUBLE_EQ(double(r.MeetingVScPercent), 75);
    EXPECT_DOUBLE_EQ(double(r.OverallVolumePercentage), 1);

    // Different levels and schemes are different lines of the feedstock.
    ASSERT_EQ(f.table2.size(), 2u);
    EXPECT_EQ(f.table2[0].EnvLevel, "QS");
    EXPECT_EQ(f.table2[0].SocLevel, "");
    EXPECT_EQ(f.table2[0].VScLevel, "yes");
    EXPECT_DOUBLE_EQ(double(f.table2[0].QtyPercent), 75);
    EXPECT_DOUBLE_EQ(double(f.table2[0].CarbonIntensity), 20);
    EXPECT_DOUBLE_EQ(double(f.table2[0].GHGSaving), 50);
    EXPECT_EQ(f.table2[1].EnvLevel, "");
    EXPECT_EQ(f.table2[1].SocLevel, "ZOLT");
    EXPECT_EQ(f.table2[1].VScLevel, "no");
    EXPECT_DOUBLE_EQ(double(f.table2[1].QtyPercent), 25);
}

TEST(AnnualSummary, SharesAcrossFuelTypesAndFeedstocks) {
    const Filled f =
        Fill({Chain("Bioethanol", "Wheat", 100, 30), Chain("Biodiesel", "Rapeseed", 200),
              Chain("Bioethanol", "Sugarcane", 100), Chain("Biodiesel", "Wheat", 600)});
    struct Expected {
        const char* fuel;
        const char* feedstock;
        double qty;
        double overall;
    };
    const std::vector<Expected> expected = {{"Bioethanol", "Wheat", 50, 0.1},
                                            {"Bioethanol", "Sugarcane", 50, 0.1},
                                            {"Biodiesel", "Rapeseed", 25, 0.2},
                                            {"Biodiesel", "Wheat", 75, 0.6}};
    ASSERT_EQ(f.table1.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(f.table1[i].FuelType, expected[i].fuel);
        EXPECT_EQ(f.table1[i].FeedstockType, expected[i].feedstock);
        EXPECT_DOUBLE_EQ(double(f.table1[i].QtyPercent), expected[i].qty);
        EXPECT_DOUBLE_EQ(double(f.table1[i].OverallVolumePercentage), expected[i].overall);
    }
    // Table 2 groups by feedstock in first-seen order: wheat of both fuels together.
    ASSERT_EQ(f.table2.size(), 3u);
    EXPECT_EQ(f.table2[0].FeedstockType, "Wheat");
    EXPECT_DOUBLE_EQ(double(f.table2[0].QtyPercent), 100);
    EXPECT_DOUBLE_EQ(double(f.table2[0].CarbonIntensity), 4.3); // 3000 / 700
    EXPECT_EQ(f.table2[1].FeedstockType, "Rapeseed");
    EXPECT_EQ(f.table2[2].FeedstockType, "Sugarcane");
}

TEST(AnnualSummary, ZeroVolumesGiveNoRows) {
    struct Case {
        const char* name;
        std::vector<AnnualChainFigures> chains;
        std::size_t rows1;
        std::size_t rows2;
    };
    const std::vector<Case> cases = {
        {"fuel type with only empty chains",
         {Chain("Biogas", "Manure", 0, 10), Chain("Biodiesel", "Rapeseed", 50, 30)},
         1,
         1},
        {"empty feedstock line beside a full one",
         {Chain("Biodiesel", "Rapeseed", 50), Chain("Biodiesel", "Tallow", 0)},
         1,
         1},
        {"empty attribute line of a feedstock",
         {Chain("Biodiesel", "Rapeseed", 50),
          [] {
              auto c = Chain("Biodiesel", "Rapeseed", 0);
              c.Origin = "Brazil";
              return c;
          }()},
         1,
         1},
        {"nothing but empty chains", {Chain("Biodiesel", "Rapeseed", 0)}, 0, 0},
        {"no chains", {}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Filled f = Fill(c.chains);
        EXPECT_EQ(f.table1.size(), c.rows1);
        EXPECT_EQ(f.table2.size(), c.rows2);
        for (const auto& row : f.table1)
            EXPECT_EQ(row.FeedstockType, "Rapeseed");
        for (const auto& row : f.table2)
            EXPECT_EQ(row.Country, "France");
    }
}

TEST(AnnualSummary, NamesDifferingInCaseAreOneEntryWithTheFirstSpelling) {
    auto a = Chain("Biodiesel", "Rapeseed", 100);
    auto b = Chain("BIODIESEL", "rapeseed", 100);
    b.Origin = "FRANCE";
    b.LandUse = "cropland";
    const Filled f = Fill({a, b});
    ASSERT_EQ(f.table1.size(), 1u);
    EXPECT_EQ(f.table1[0].FuelType, "Biodiesel");
    EXPECT_EQ(f.table1[0].FeedstockType, "Rapeseed");
    ASSERT_EQ(f.table2.size(), 1u);
    EXPECT_EQ(f.table2[0].FeedstockType, "Rapeseed");
    EXPECT_EQ(f.table2[0].Country, "France");
    EXPECT_EQ(f.table2[0].LandUse, "Cropland");
    EXPECT_DOUBLE_EQ(double(f.table2[0].QtyPercent), 100);
}

TEST(AnnualSummary, FillingEmptiesTheSummaryAndReplacesTheTables) {
    TAnnualReport summary;
    AddChainToSummary(summary, Chain("Biodiesel", "Rapeseed", 100));
    EXPECT_DOUBLE_EQ(double(summary.TotalVolume), 100);

    std::vector<AnnualTable1Row> table1(3);
    FillSummaryTables(&table1, nullptr, summary);
    EXPECT_EQ(table1.size(), 1u);
    EXPECT_TRUE(summary.Report1.empty());
    EXPECT_TRUE(summary.Report2.empty());
    EXPECT_EQ(summary.TotalVolume, 0);

    // A second overview starts from nothing.
    AddChainToSummary(summary, Chain("Bioethanol", "Wheat", 10));
    std::vector<AnnualTable2Row> table2;
    FillSummaryTables(nullptr, &table2, summary);
    ASSERT_EQ(table2.size(), 1u);
    EXPECT_EQ(table2[0].FeedstockType, "Wheat");
    EXPECT_DOUBLE_EQ(double(table2[0].QtyPercent), 100);
}

} // namespace
} // namespace quillon
