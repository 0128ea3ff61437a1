#include "ChainFixture.h"
#include "model/properties/TVYRString.h"
#include "modules/Conversion.h"
#include "modules/Depot.h"
#include "modules/Generic.h"
#include "modules/Storage.h"
#include "modules/Transport.h"

using namespace quillon;
using namespace quillon::testing;

namespace {

using Logistics = ChainTest;

TransportFuelRow* FirstFuelRow(TElemTransport& transport) {
    return static_cast<TransportFuelRow*>(transport.FindArray("TransportFuels")->Row(0));
}

} // namespace

TEST_F(Logistics, TransportFuelFollowsModeAndDistance) {
    MakeHead(true, 0);
    auto* leg = Append<TElemFeedstockTrans>();
    TransportFuelRow* row = FirstFuelRow(*leg);
    ASSERT_NE(row, nullptr);
    struct Case {
        int mode;
        const char* fuel;
        long double fuelUsed;
        long double emission;
    };
    // Truck: 123 km x 1 MJ/t-km of diesel (0.08): 9.84. Tanker: 123 x 0.1 = 12.3 MJ of heavy
    // fuel oil (0.09): 1.107, rounded to 1.11. A mode without a fuel column burns row 5,
    // diesel: 123 x 0.5 = 61.5 MJ, 4.92.
    const Case cases[] = {{0, "Diesel", 123, 9.84L},
                          {1, "Heavy fuel oil", 12.3L, 1.11L},
                          {2, "Diesel", 61.5L, 4.92L}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fuel);
        SetRow(*leg, "Mode", c.mode);
        EXPECT_EQ(row->FuelType->ValueText(), c.fuel);
        EXPECT_NEAR(row->FuelUsed->Value(), c.fuelUsed, 1e-12);
        EXPECT_NEAR(row->Emission(), c.emission, 1e-12);
        EXPECT_NEAR(leg->GetModuleEmissions(), c.emission, 1e-12);
    }
    // An entered intensity moves the default fuel use with it; an entered use stays.
    Set(*leg, "EnergyIntensity", 2);
    EXPECT_NEAR(row->FuelUsed->Value(), 246, 1e-12);
    row->FuelUsed->SetValueAsFloat(100);
    Set(*leg, "Distance", 10);
    EXPECT_NEAR(row->Emission(), 8, 1e-12);
    EXPECT_EQ(leg->GetPropertyText("EmissionsTransportFuel", true), "8");
}

TEST_F(Logistics, TransportRowsAreRoundedOneByOne) {
    MakeHead(true, 0);
    auto* leg = Append<TElemFeedstockTrans>();
    TVYRArray* rows = leg->FindArray("TransportFuels");
    rows->IsDefault = false;
    auto* second = static_cast<TransportFuelRow*>(rows->AddRow());
    // Both rows: 0.08 x 0.0625 = 0.005, rounded up to 0.01 each; the sum of the unrounded
    // rows would round to 0.01.
    FirstFuelRow(*leg)->FuelUsed->SetValueAsFloat(0.0625);
    second->FuelUsed->SetValueAsFloat(0.0625);
    EXPECT_NEAR(leg->TransportFuelEmissions(), 0.02, 1e-12);
}

TEST_F(Logistics, TransportWithoutRowsPassesUpstreamThroughEfficiency) {
    MakeHead(true, 0);
    auto* crop = Append<TestCrop>();
    crop->emissions = 100;
    auto* leg = Append<TElemFeedstockTrans>();
    leg->FindArray("TransportFuels")->Clear();
    leg->FindArray("TransportFuels")->IsDefault = false;
    Set(*leg, "Efficiency", 0.8);
    EXPECT_EQ(leg->GetModuleEmissions(), 0);
    // 100 / 0.8.
    EXPECT_NEAR(leg->TotalUpToHere(), 125, 1e-12);
    EXPECT_NEAR(crop->ContributionToChain(), 125, 1e-12);
}

TEST_F(Logistics, GasTransportOfHydrogenKeepsTheDefaultsFuel) {
    struct Case {
        const char* name;
        int fuel;
        const char* rowFuel;
        long double fuelUsed;
    };
    // The gas grid burns natural gas at 0 MJ/t-km. For hydrogen the defaults' fuel (hydrogen)
    // stays, and with it the defaults' 40 MJ/t because it is not the mode's fuel.
    const Case cases[] = {{"biomethane", 2, "Natural gas", 0},
                          {"compressed hydrogen", 3, "Hydrogen", 40},
                          {"biohydrogen", 5, "Hydrogen", 40}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        month = TElement::CreateRoot<TestMonth>(DefaultsMode::None);
        UsePeriod(5);
        MakeHead(false, c.fuel);
        Append<TElemFeedstockTrans>();
        Append<TElemConversion3>();
        auto* leg = Append<TElemGaseousFuelTrans>();
        TransportFuelRow* row = FirstFuelRow(*leg);
        EXPECT_EQ(row->FuelType->ValueText(), c.rowFuel);
        EXPECT_NEAR(row->FuelUsed->Value(), c.fuelUsed, 1e-12);
    }
}

TEST_F(Logistics, HydrogenLeakageOnlyForHydrogenOfNonBiologicalOrigin) {
    struct Case {
        const char* name;
        int fuel;
        long double liquidLeg;
        long double station;
    };
    // Hydrogen 0.1 kg CO2e/MJ x 120 MJ/kg x 1000: liquid leg x 0.01 = 120, filling station
    // x 0.02 = 240.
    const Case cases[] = {{"biodiesel", 0, 0, 0},
                          {"liquid hydrogen", 4, 120, 240},
                          {"compressed hydrogen", 3, 0, 240},
                          {"biohydrogen", 5, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        month = TElement::CreateRoot<TestMonth>(DefaultsMode::None);
        UsePeriod(5);
        MakeHead(true, c.fuel);
        Append<TElemConversion1>();
        auto* leg = Append<TElemLiquidFuelTrans>();
        auto* station = Append<TElemFillingStation>();
        EXPECT_NEAR(leg->HydrogenLeakage(), c.liquidLeg, 1e-9);
        EXPECT_NEAR(station->HydrogenLeakage(), c.station, 1e-9);
        EXPECT_NEAR(leg->GetModuleEmissions(), leg->TransportFuelEmissions() + c.liquidLeg, 1e-9);
    }
}

TEST_F(Logistics, DryingTotalIsWholeHundredths) {
    MakeHead(true, 0);
    Append<TestCrop>();
    auto* drying = Append<TElemDryingStorage>();
    // Natural gas 0.06 x 123.456 = 7.40736, row rounded to 7.41; electricity 0.1 x 12.345 =
    // 1.2345; 8.6445 rounds to 8.64.
    EXPECT_NEAR(drying->DryingFuelEmissions(), 7.41, 1e-12);
    EXPECT_NEAR(drying->ElectricityEmissions(), 1.2345, 1e-12);
    EXPECT_NEAR(drying->GetModuleEmissions(), 8.64, 1e-12);
    EXPECT_NEAR(drying->GetYield(), 0.98, 1e-15);
}

// Drying and storage and the depots warn of an electricity factor of 0 whatever the chain's
// fuel; only a plant of hydrogen from renewable electricity is exempt (see the conversion tests).
TEST_F(Logistics, AnElectricityFactorOfZeroIsWarnedOf) {
    MakeHead(true, 0);
    Append<TestCrop>();
    TElement* modules[] = {Append<TElemDryingStorage>(), Append<TElemFeedstockTrans>(),
                           Append<TElemConversion1>(), Append<TElemLiquidFuelTrans>(),
                           Append<TElemBlendingDepot>()};
    for (int fuelRow : {0, 4}) // the fixture's first fuel and its liquid hydrogen
        for (TElement* module : {modules[0], modules[4]}) {
            SCOPED_TRACE(module->GetElementType() + " " + std::to_string(fuelRow));
            SetRow(*head, "FuelTypeProduced", fuelRow);
            TVYRProperty* factor = module->FindProperty("ElectricityEF");
            Set(*module, "ElectricityEF", 0.1L);
            EXPECT_FALSE(factor->HasWarning());
            Set(*module, "ElectricityEF", 0);
            EXPECT_EQ(factor->GetWarningText(), "Please include the electricity emissions factor");
        }
}

// A module whose user is asked to fill every input warns while all its inputs are default, once
// it asks for it.
TEST_F(Logistics, AModuleThatMustBeFilledWarnsWhileAllItsInputsAreDefault) {
    TElement* chainHead = MakeHead(true, 0);
    Append<TestCrop>();
    TElement* modules[] = {chainHead,
                           Append<TElemDryingStorage>(),
                           Append<TElemFeedstockTrans>(),
                           Append<TElemConversion1>(),
                           Append<TElemLiquidFuelTrans>(),
                           Append<TElemBlendingDepot>()};
    // Before period 3, where every module counts as all default whatever it holds.
    UsePeriod(2);
    const std::string allDefault = "all inputs hold default values: please provide actual data";
    for (TElement* module : modules) {
        SCOPED_TRACE(module->GetElementType());
        ASSERT_TRUE(module->IsAllDefault());
        auto warns = [module, &allDefault] {
            std::vector<std::string> warnings = module->GetWarnings();
            return std::find(warnings.begin(), warnings.end(), allDefault) != warnings.end();
        };
        EXPECT_FALSE(warns());
        Set(*module, "WarnIfAllDefault", 1);
        EXPECT_TRUE(warns());
        EXPECT_EQ(module->GetWarningState(), 1);
    }
}

TEST_F(Logistics, AllDefaultRulesByPeriod) {
    MakeHead(true, 0);
    Append<TestCrop>();
    auto* drying = Append<TElemDryingStorage>();
    auto* leg = Append<TElemFeedstockTrans>();
    struct Case {
        const char* name;
        TElement* module;
        const char* ident;
        int period;
        bool allDefault;
    };
    // Before period 3 only the named inputs count; efficiency counts from period 2.
    const Case cases[] = {
        {"drying efficiency, period 1", drying, "Efficiency", 1, true},
        {"drying efficiency, period 2", drying, "Efficiency", 2, false},
        {"drying efficiency, period 3", drying, "Efficiency", 3, true},
        {"transport distance, period 1", leg, "Distance", 1, false},
        {"transport efficiency, period 1", leg, "Efficiency", 1, true},
        {"transport efficiency, period 2", leg, "Efficiency", 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UsePeriod(c.period);
        Set(*c.module, "ModuleAccuracyLevel", 3);
        Set(*c.module, c.ident, Value(*c.module, c.ident) + 0.01);
        EXPECT_EQ(c.module->IsAllDefault(), c.allDefault);
        EXPECT_EQ(c.module->GetAccuracyLevel(), c.allDefault ? 0 : 3);
        c.module->FindProperty(c.ident)->ResetToDefault();
    }
}

TEST_F(Logistics, DepotTakesTheChainCountryAndRoundsItsTotal) {
    MakeHead(true, 0);
    auto* plant = Append<TElemConversion1>();
    auto* leg = Append<TElemLiquidFuelTrans>();
    auto* depot = Append<TElemBlendingDepot>();
    // The defaults say "as previous module": the head's country with its factor.
    EXPECT_EQ(depot->FindProperty("CountryOrigin")->GetValueAsString({}), "GB");
    // 0.1 x 20 = 2 plus a process fuel row 0.06 x 0.1234 = 0.007404: 2.01.
    TVYRArray* fuels = depot->FindArray("Fuelperbiofuels");
    fuels->IsDefault = false;
    auto* row = fuels->AddRow();
    SetRow(*row, "FuelType", 1);
    Set(*row, "FuelUseMJperbiofuel", 0.1234);
    EXPECT_NEAR(depot->GetModuleEmissions(), 2.01, 1e-12);
    // Entered fuel rows count before period 3 only.
    EXPECT_TRUE(depot->IsAllDefault());
    UsePeriod(2);
    EXPECT_FALSE(depot->IsAllDefault());
    UsePeriod(5);
    // A country entered upstream travels on to the depot.
    SetRow(*leg, "CountryOrigin", 1);
    EXPECT_EQ(depot->FindProperty("CountryOrigin")->GetValueAsString({}), "FR");
    EXPECT_NEAR(Value(*depot, "ElectricityEF"), 0.05, 1e-15);
    EXPECT_NE(depot->GetResultsHtml().find("Total emmissions up to this module: <b>"),
              std::string::npos);
    EXPECT_NE(plant->GetResultsHtml().find("Total emissions up to this module: <b>"),
              std::string::npos);
}

TEST_F(Logistics, FillingStationCompressionElectricity) {
    MakeHead(false, 3, 0, 0); // compressed hydrogen made on the retail site
    Append<TElemFeedstockTrans>();
    Append<TElemConversion3>();
    auto* station = Append<TElemFillingStation>();
    TVYRProperty* used = station->FindProperty("ElectricityUsed");
    EXPECT_NEAR(used->GetValueAsFloat(), 7200, 1e-12);
    EXPECT_NE(used->GetDefaultInfo({}).find("<br>Compressed on site to 350 bar"),
              std::string::npos);
    EXPECT_NE(station->FindProperty("ElectricityEF")
                  ->GetDefaultInfo({})
                  .find("<br>Assume renewable electricity used for compression as occuring onsite"),
              std::string::npos);
    // No line for 700 bar: 0. Central production: no on-site text.
    SetRow(*station, "H2compression", 1);
    EXPECT_EQ(used->GetValueAsFloat(), 0);
    SetRow(*head, "ProcessType", 1);
    EXPECT_EQ(station->FindProperty("ElectricityEF")->GetDefaultInfo({}).find("onsite"),
              std::string::npos);
}

TEST_F(Logistics, GenericModuleCarriesItsShare) {
    MakeHead(true, 0);
    auto* crop = Append<TestCrop>();
    crop->emissions = 100;
    auto* generic = Append<TElemGeneric>();
    Set(*generic, "TotalEmissions", 50);
    Set(*generic, "Efficiency", 0.5);
    Set(*generic, "ShareOfEmissions", 0.6);
    // Own 0.6 x 50 = 30; the crop's 100 / 0.5 x 0.6 = 120.
    EXPECT_NEAR(generic->GetModuleEmissions(), 30, 1e-12);
    EXPECT_NEAR(crop->ContributionToChain(), 120, 1e-12);
    EXPECT_EQ(generic->GetPropertyText("CoproductAllocationFactor", true), "60%");
    EXPECT_FALSE(generic->IsAllDefault());
    // A share of 0: no own emissions, and the upstream passes unallocated.
    Set(*generic, "ShareOfEmissions", 0);
    EXPECT_EQ(generic->GetModuleEmissions(), 0);
    EXPECT_NEAR(crop->ContributionToChain(), 200, 1e-12);
}

TEST_F(Logistics, GenericAccuracyAndReplacedData) {
    MakeHead(true, 0);
    auto* generic = Append<TElemGeneric>();
    struct Case {
        const char* name;
        bool crop, conv, other;
        int cropAnswer, convAnswer, otherAnswer;
        int level;
        bool notActual;
    };
    const Case cases[] = {
        {"replaces nothing", false, false, false, 1, 1, 1, 0, false},
        {"crop, regional estimates", true, false, false, 1, 0, 0, 5, false},
        {"crop, actual data", true, false, false, 2, 0, 0, 6, false},
        {"crop, defaults", true, false, false, 0, 0, 0, 0, true},
        {"conversion, actual", false, true, false, 0, 1, 0, 4, false},
        {"conversion, some actual", false, true, false, 0, 2, 0, 4, true},
        {"other, actual", false, false, true, 0, 0, 1, 3, false},
        {"other, defaults", false, false, true, 0, 0, 0, 0, true},
        {"crop defaults, conversion actual", true, true, false, 0, 1, 0, 4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Set(*generic, "genReplaceCrop", c.crop);
        Set(*generic, "genReplaceConv", c.conv);
        Set(*generic, "genReplaceOther", c.other);
        Set(*generic, "genCropAccLev", c.cropAnswer);
        Set(*generic, "genConvAccLev", c.convAnswer);
        Set(*generic, "genOtherAccLev", c.otherAnswer);
        EXPECT_EQ(generic->GetAccuracyLevel(), c.level);
        EXPECT_EQ(generic->ReplacedDataNotActual(), c.notActual);
    }
}

TEST_F(Logistics, GenericModuleDecidesTheChainLevelSeven) {
    MakeHead(true, 0);
    auto* generic = Append<TElemGeneric>();
    Set(*head, "accLallDataInAllModulActual", 1);
    Set(*generic, "genReplaceCrop", 1);
    Set(*generic, "genCropAccLev", 1);
    UsePeriod(2);
    // Regional crop estimates still allow level 7; conversion data for only some modules not.
    EXPECT_EQ(head->GetAccuracyLevel(), 7);
    Set(*generic, "genReplaceConv", 1);
    Set(*generic, "genConvAccLev", 2);
    EXPECT_LT(head->GetAccuracyLevel(), 7);
}

TEST_F(Logistics, SummaryTexts) {
    MakeHead(true, 0);
    auto* leg = Append<TElemFeedstockTrans>();
    leg->CaptionProperty().SetValueAsString("Farm to mill", {});
    EXPECT_EQ(leg->GetInfoHtml(),
              "<b>Feedstock transport</b><br>Farm to mill<br><br>"
              "Transport country of origin: <b>United Kingdom</b><br>"
              "Distance transported: <b>123 km</b><br>Transport mode: <b>Truck</b><br><i></i><br>");
    auto* generic = Append<TElemGeneric>();
    Set(*generic, "ShareOfEmissions", 0.25);
    EXPECT_NE(generic->GetInfoHtml().find("Share of emissions allocated to output: <b>25%</b><br>"),
              std::string::npos);
}
