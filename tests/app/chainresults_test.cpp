// Ready-made chains drawn on the shipped defaults and their results, split into the Directive's
// terms.
#include "app/ChainBuilder.h"
#include "app/ChainResults.h"
#include "defaults/Defaults.h"
#include "model/elements/TElemMonth.h"
#include "model/elements/TElemProject.h"
#include "model/elements/TElemYear.h"
#include "modules/CropProduction.h"
#include "modules/FuelChain.h"
#include "modules/Modules.h"
#include "util/Error.h"

#include <gtest/gtest.h>

using namespace quillon;

namespace {

// A UK project of 2023 with one month on the shipped defaults.
class ReadyMadeChains : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterCoreClasses();
        defaults.LoadFromFile(std::string(QUILLON_DATA_DIR) + "/defaults.xml");
        project = TElement::CreateRoot<TElemProject>(DefaultsMode::None);
        project->SetDefaultsDocument(&defaults);
        auto* year = TElement::CreateIn<TElemYear>(*project, DefaultsMode::None);
        year->SetYearCode(20230);
        month = TElement::CreateIn<TElemMonth>(*year, DefaultsMode::None);
        month->CaptionProperty().SetValueAsString("3", {});
        ASSERT_NE(month->GetDefaultsVersion(), nullptr);
    }

    TDefDefaults defaults;
    std::unique_ptr<TElemProject> project;
    TElemMonth* month = nullptr;
};

} // namespace

TEST_F(ReadyMadeChains, EveryChainBuildsAndItsTermsAddUpToItsIntensity) {
    std::vector<ReadyMadeChain> chains = ListReadyMadeChains(*month->GetDefaultsVersion());
    ASSERT_GE(chains.size(), 10u);
    for (const ReadyMadeChain& chain : chains) {
        SCOPED_TRACE(chain.line);
        TElemFuelChain& head = BuildReadyMadeChain(*month, chain.line, "United Kingdom");
        EXPECT_EQ(head.FuelTypeProduced().ValueText(), chain.fuelType);
        if (!chain.feedstock.empty()) {
            EXPECT_EQ(head.FeedstockType().ValueText(), chain.feedstock);
        }
        ChainResult r = ResultOfChain(head);
        EXPECT_EQ(r.yearCode, 20230);
        EXPECT_EQ(r.monthCode, 3);
        ASSERT_EQ(r.modules.size() + 1, chain.modules.size());
        // The manure credit takes the closed-digestate manure chains below zero.
        EXPECT_NE(r.carbonIntensity, 0);
        ASSERT_TRUE(r.terms.has_value());
        const ChainTerms& t = *r.terms;
        EXPECT_NEAR(t.eec + t.el + t.ep + t.etd + t.generic, r.carbonIntensity, 1e-9);
        // Each module lands in its term: plants and drying in ep, legs and depots in etd.
        long double ep = 0, etd = 0, crop = 0;
        for (size_t i = 0; i < r.modules.size(); ++i) {
            const std::string& name = chain.modules[i + 1];
            long double g = r.modules[i].contribution * r.carbonIntensity / r.chainTotal;
            if (name.rfind("Conversion", 0) == 0 || name == "DryingStorage")
                ep += g;
            else if (name.rfind("CropProduction", 0) == 0)
                crop += g;
            else
                etd += g;
        }
        EXPECT_NEAR(t.ep, ep, 1e-9);
        EXPECT_NEAR(t.etd, etd, 1e-9);
        EXPECT_NEAR(t.eec + t.el, crop, 1e-9);
        EXPECT_EQ(t.generic, 0);
    }
    EXPECT_EQ(CollectChainResults(*project).size(), chains.size());
    EXPECT_EQ(CollectChainResults(*project, 20230, 3).size(), chains.size());
    EXPECT_TRUE(CollectChainResults(*project, 20230, 4).empty());
    EXPECT_TRUE(CollectChainResults(*project, 20220).empty());
}

TEST_F(ReadyMadeChains, LandUseChangeGoesToItsOwnTerm) {
    TElemFuelChain& head = BuildReadyMadeChain(*month, 0, "United Kingdom");
    auto* crop = dynamic_cast<TElemCropProduction*>(head.Downstream().at(0));
    ASSERT_NE(crop, nullptr);
    ChainResult before = ResultOfChain(head);
    EXPECT_EQ(before.terms->el, 0);
    // Emissions from land use entered directly, kg CO2e per hectare and year.
    crop->LandUse().calcType->SetValueAsInteger(1);
    crop->landUseChangeImpact->SetValueAsFloat(2000);
    long double luc = crop->LandUseEmissions();
    ASSERT_GT(luc, 0) << "the land-use change impact should reach the crop's emissions";
    ChainResult after = ResultOfChain(head);
    // Only the crop changed: the cultivation term stays, the difference is land-use change.
    EXPECT_NEAR(after.terms->eec, before.terms->eec, 1e-9);
    EXPECT_NEAR(after.terms->el, after.carbonIntensity - before.carbonIntensity, 1e-9);
    EXPECT_GT(after.terms->el, 0);
}

TEST_F(ReadyMadeChains, ABadLineIsRefused) {
    EXPECT_THROW(BuildReadyMadeChain(*month, 999), Error);
    EXPECT_THROW(BuildReadyMadeChain(*month, -1), Error);
    EXPECT_EQ(month->ChildCount(), 0);
}

// Collected month by month, with the month's codes, path and reporting period read once for all
// its chains, each chain's results are those it gives when asked alone.
TEST_F(ReadyMadeChains, ResultsCollectedByMonthAreEachChainsOwn) {
    std::vector<ReadyMadeChain> chains = ListReadyMadeChains(*month->GetDefaultsVersion());
    ASSERT_GE(chains.size(), 3u);
    // A plant date, without which there is no threshold to meet.
    TDefMap* plants = month->GetDefaultsVersion()->Maps().FindOrAddMap("PlantInOp");
    const int plant = plants->RowWhereColumnEquals("code", "5");
    ASSERT_GE(plant, 0);
    std::vector<TElemFuelChain*> heads;
    for (std::size_t i = 0; i < 3; ++i) {
        heads.push_back(&BuildReadyMadeChain(*month, chains[i].line, "United Kingdom"));
        heads.back()->PlantInOp().SetValueAsString(plants->Cell(plant, -1), {});
    }
    const std::vector<ChainResult> collected = CollectChainResults(*project);
    ASSERT_EQ(collected.size(), heads.size());
    for (std::size_t i = 0; i < heads.size(); ++i) {
        SCOPED_TRACE(chains[i].line);
        const ChainResult alone = ResultOfChain(*heads[i]);
        const ChainResult& c = collected[i];
        EXPECT_EQ(c.yearCode, 20230);
        EXPECT_EQ(c.monthCode, alone.monthCode);
        EXPECT_EQ(c.path, alone.path);
        EXPECT_GT(alone.maxCarbonIntensity, 0);
        EXPECT_EQ(c.maxCarbonIntensity, alone.maxCarbonIntensity);
        EXPECT_EQ(c.carbonIntensity, alone.carbonIntensity);
        EXPECT_EQ(c.ghgReady, alone.ghgReady);
        EXPECT_EQ(c.redReady, alone.redReady);
        EXPECT_EQ(c.accuracyLevel, alone.accuracyLevel);
        EXPECT_EQ(c.warnings, alone.warnings);
        EXPECT_EQ(c.modules.size(), alone.modules.size());
    }
}
