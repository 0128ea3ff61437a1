#include "FuelChainFixture.h"
#include "util/Xml.h"

#include <pugixml.hpp>

using namespace quillon;
using namespace quillon::testing;

namespace {

constexpr const char* kLh2 = "6431970E-35A6-4F45-AE42-09192C141CCF";

std::vector<std::string> Texts(const ChoiceList& list) {
    std::vector<std::string> texts;
    for (const ChoiceItem& item : list)
        texts.push_back(item.text);
    return texts;
}

} // namespace

TEST_F(FuelChainTest, FuelTypesOfferedByHeadAndCompanyType) {
    struct Case {
        const char* trace;
        bool gas;
        int companyType;
        std::vector<std::string> offered;
    } cases[] = {
        {"liquid head",
         false,
         0,
         {"Biodiesel", "Bioethanol", "Liquid Hydrogen - RFNBO", "Liquid without heating value"}},
        {"gas head",
         true,
         0,
         {"Biomethane (gaseous)", "Compressed hydrogen - RFNBO", "Gas without heating value"}},
        {"liquid head for electricity generation",
         false,
         2,
         {"Biodiesel", "Bioethanol", "Liquid Hydrogen - RFNBO", "Liquid without heating value",
          "Other (liquid)"}},
        {"gas head for electricity generation", true, 2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.trace);
        project->companyType = c.companyType;
        TElemFuelChain* head =
            c.gas ? static_cast<TElemFuelChain*>(MakeHead<TElemFuelChain2>(nullptr))
                  : MakeHead(nullptr);
        ChoiceList list;
        head->FuelTypeProduced().FillItems(list);
        EXPECT_EQ(Texts(list), c.offered);
    }
}

TEST_F(FuelChainTest, FuelTypeAndCountryDefaultToTheProjects) {
    project->fuelType->SetValueAsString("FT-FAME", {});
    project->country->SetValueAsString("C-FR", {});
    auto* liquid = MakeHead(nullptr);
    EXPECT_EQ(liquid->FuelTypeProduced().Text(), "FT-FAME");
    EXPECT_EQ(liquid->CountryOrigin().Text(), "C-FR");
    EXPECT_EQ(liquid->GetCountryOfOrigin(), "C-FR");
    // The project's fuel is not a gas: the gas head takes its first gas.
    auto* gas = MakeHead<TElemFuelChain2>(nullptr);
    EXPECT_EQ(gas->FuelTypeProduced().Text(), "FT-CBM");

    liquid->CountryOrigin().SetValueAsString("C-GB", {});
    EXPECT_EQ(liquid->GetCountryOfOrigin(), "C-GB");
    liquid->CountryOrigin().SetValueAsString("NO-SUCH-GUID", {});
    EXPECT_EQ(liquid->GetCountryOfOrigin(), "C-FR");
}

TEST_F(FuelChainTest, DefaultsFollowTheChainFilterAndKeepEnteredChoices) {
    auto* head = MakeHead(nullptr);
    head->FuelTypeProduced().SetValueAsString("FT-ETH", {});
    head->CountryOrigin().SetValueAsString("C-GB", {});
    head->FeedstockType().SetValueAsString("FS-RAPE", {});
    head->Standard().SetValueAsString("S-QS", {});
    head->ApplyDefaults(true);

    // The rapeseed lines of the defaults apply; entered fuel type and country survive.
    EXPECT_EQ(head->FuelTypeProduced().Text(), "FT-ETH");
    EXPECT_FALSE(head->FuelTypeProduced().IsDefault());
    EXPECT_EQ(head->CountryOrigin().Text(), "C-GB");
    EXPECT_DOUBLE_EQ(static_cast<double>(head->TotalContributionMJWhenAlone().Value()), 46.0);
    EXPECT_EQ(head->PlantInOp().Text(), "74C872DD-ECF0-4832-B927-2552CC5CB497");
    EXPECT_EQ(head->LandUse301105().Text(), "LU-CROP");
    // A forced application makes the standard default again: its levels follow it.
    EXPECT_EQ(head->Standard().Text(), "S-UNK");
    head->Standard().SetValueAsString("S-QS", {});
    EXPECT_EQ(head->EnvLevel().Value(), 1);
    EXPECT_EQ(head->SocialLevel().Value(), 2);
    EXPECT_EQ(head->GetPropertyText("SocialLevel", false), "ZOLT Meta-Standard");

    // A feedstock left on its default is the first feedstock offered.
    auto* fresh = MakeHead("FT-ETH");
    fresh->ApplyDefaults(true);
    EXPECT_EQ(fresh->FeedstockType().Text(), "FS-UNK");
    TFilterGUID filter = fresh->GetFilterGuids();
    EXPECT_EQ(filter.FeedstockType, "FS-UNK");
    EXPECT_EQ(filter.FuelTypeProduced, "FT-ETH");
    EXPECT_EQ(filter.ConvProduct, "");
}

TEST_F(FuelChainTest, RenewableFuelsOfNonBiologicalOriginFromTwentyEighteen) {
    struct Case {
        const char* trace;
        int scheme;
        int year;
        const char* fuel;
        const char* landUse;
        int soil;
    } cases[] = {
        {"UK 2018", 0, 2018, kLh2, "287F1CEB-E15C-47FD-A535-FB69CCC23098", 3},
        {"Irish 2018", 1, 2018, kLh2, "CBF98B3B-B3E5-4AAC-8300-A7A1D2554940", 3},
        {"UK 2017", 0, 2017, kLh2, "LU-CROP", 1},
        {"not an RFNBO", 0, 2018, "FT-ETH", "LU-CROP", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.trace);
        project->scheme = c.scheme;
        SetMonth(c.year, 6, 1, c.year, 6, 30, c.year);
        auto* head = MakeHead(c.fuel);
        head->ApplyDefaults(false);
        EXPECT_EQ(head->LandUse301105().Text(), c.landUse);
        EXPECT_EQ(head->SoilCarbonAccumulation().Value(), c.soil);
    }
    // Changing the fuel type back brings the ordinary defaults back.
    project->scheme = 0;
    SetMonth(2018, 6, 1, 2018, 6, 30, 2018);
    auto* head = MakeHead(kLh2);
    head->ApplyDefaults(false);
    head->FuelTypeProduced().SetValueAsString("FT-ETH", {});
    EXPECT_EQ(head->LandUse301105().Text(), "LU-CROP");
}

TEST_F(FuelChainTest, FirstModulesAHeadMayLinkTo) {
    struct Case {
        const char* trace;
        bool gas;
        const char* fuel;
        ElementKind kind;
        bool allowed;
    } cases[] = {
        {"liquid to crop", false, "FT-ETH", ElementKind::CropProduction1, true},
        {"liquid to sugarcane", false, "FT-ETH", ElementKind::CropProduction2, true},
        {"liquid to feedstock transport", false, "FT-ETH", ElementKind::FeedstockTrans, true},
        {"liquid to conversion 1", false, "FT-ETH", ElementKind::Conversion1, true},
        {"liquid to generic", false, "FT-ETH", ElementKind::Generic, true},
        {"liquid to liquid fuel transport", false, "FT-ETH", ElementKind::LiquidFuelTrans, false},
        {"liquid ethanol to gas plant", false, "FT-ETH", ElementKind::Conversion3, false},
        {"liquid hydrogen to gas plant", false, kLh2, ElementKind::Conversion3, true},
        {"liquid without fuel type to gas plant", false, nullptr, ElementKind::Conversion3, true},
        {"gas to conversion 1", true, "FT-CBM", ElementKind::Conversion1, false},
        {"biomethane to gas plant", true, "FT-CBM", ElementKind::Conversion3, false},
        {"compressed hydrogen to gas plant", true, "FT-CH2", ElementKind::Conversion3, true},
        {"gas to crop", true, "FT-CBM", ElementKind::CropProduction1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.trace);
        TElemFuelChain* head =
            c.gas ? static_cast<TElemFuelChain*>(MakeHead<TElemFuelChain2>(nullptr))
                  : MakeHead(nullptr);
        if (c.fuel)
            head->FuelTypeProduced().SetValueAsString(c.fuel, {});
        else
            head->FuelTypeProduced().SetValueAsString("", {});
        auto* m = TElement::CreateIn<StandInModule>(*month, DefaultsMode::None);
        m->kind = c.kind;
        EXPECT_EQ(head->Link(m), c.allowed);
    }
}

TEST_F(FuelChainTest, OlderFilesPlantAnswerBecomesThePlantDate) {
    struct Case {
        const char* attributes;
        const char* plant;
    } cases[] = {
        {R"(PlantInOp2008="0")", "74C872DD-ECF0-4832-B927-2552CC5CB497"},
        {R"(PlantInOp2008="1")", "2B6BA6A0-6F59-4A7B-BBD7-F1DEE0587EDA"},
        {R"(PlantInOp2008="2")", "DCFCF8F2-6282-46DB-98D7-1AD85233DAE1"},
        {R"(PlantInOp2008="2" PlantInOp="PL-4")", "PL-4"},
        // Names are matched without regard to case, wherever they stand.
        {R"(Caption="c" plantinop2008="1")", "2B6BA6A0-6F59-4A7B-BBD7-F1DEE0587EDA"},
        {R"(plantInOp="PL-5" Caption="c" PLANTINOP2008="1")", "PL-5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        pugi::xml_document doc;
        std::string xml = std::string("<FuelChain1 UID=\"X\" ") + c.attributes + "/>";
        ASSERT_TRUE(doc.load_string(xml.c_str()));
        auto* head = MakeHead(nullptr);
        head->LoadFromXml(doc.first_child(), 0, nullptr);
        EXPECT_EQ(head->PlantInOp().Text(), c.plant);
    }
}

TEST_F(FuelChainTest, ClipboardCopyLeavesOutTheConsignmentNumber) {
    auto* head = MakeHead("FT-ETH");
    head->AdmConsigmntNo().SetValueAsString("ADM-42", {});
    head->InternalBatch().SetValueAsString("B7", {});

    std::string clip = head->CopyToClipboard();
    EXPECT_EQ(clip.find("ADM-42"), std::string::npos);
    EXPECT_NE(clip.find("AdmConsigmntNo=\"\""), std::string::npos);
    EXPECT_NE(clip.find("B7"), std::string::npos);
    EXPECT_EQ(head->AdmConsigmntNo().Text(), "ADM-42");

    pugi::xml_document doc;
    std::vector<std::string> links;
    head->SaveToXml(doc.append_child("Month"), 0, &links);
    EXPECT_STREQ(doc.child("Month").child("FuelChain1").attribute("AdmConsigmntNo").value(), "");

    // A project file keeps it, and reads it back into a head made from the registry.
    pugi::xml_document file;
    pugi::xml_node node = head->SaveToXml(file.append_child("Month"), 0, nullptr);
    EXPECT_STREQ(node.attribute("AdmConsigmntNo").value(), "ADM-42");
    TElement* loaded = TElement::CreateByName("FuelChain1", *month, DefaultsMode::None);
    ASSERT_NE(dynamic_cast<TElemFuelChain1*>(loaded), nullptr);
    loaded->LoadFromXml(node, 0, nullptr);
    auto* copy = static_cast<TElemFuelChain1*>(loaded);
    EXPECT_EQ(copy->AdmConsigmntNo().Text(), "ADM-42");
    EXPECT_EQ(copy->FuelTypeProduced().Text(), "FT-ETH");
}

TEST_F(FuelChainTest, ReportValues) {
    UseVersion("20110415000000"); // period 2
    auto* head = MakeHead("FT-ETH");
    head->FeedstockType().SetValueAsString("FS-WHEAT", {});
    head->CountryOrigin().SetValueAsString("C-GB", {});
    head->NUTS2Region().SetValueAsString("R-UKC2", {});
    LinkModule(*head, 1234.5);
    struct Case {
        const char* name;
        const char* text;
    } cases[] = {
        {"LandUse301105Text", "Land use on 01 Jan 2008"},
        {"NUTS2CompliantCode", "No"},
        {"NUTS2Compliancy", "1"},
        {"EnvLevel", "None"},
        {"TotalContribution", "1230"},   // 1234.5 to 3 significant digits
        {"TotalContributionMJ", "45.7"}, // 1234.5 / 27 = 45.72
        {"OtherFuel", "0"},
        {"ModuleTitle", "Fuel chain Liquid"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(head->GetPropertyText(c.name, false), c.text);
    }
    auto* alone = MakeHead("FT-ETH");
    EXPECT_EQ(alone->GetPropertyText("TotalContributionMJ", false), "0");
    UseVersion("20090415000000");
    EXPECT_EQ(head->GetPropertyText("LandUse301105Text", false), "Land use on 30 Nov 2005");
    EXPECT_EQ(head->GetPropertyText("NUTS2Compliancy", false), "0");
}

TEST_F(FuelChainTest, ResultsAndDescriptionHtml) {
    auto* head = MakeHead("FT-ETH");
    LinkModule(*head, 1000);
    // 1000 kg/t; 37.037 g/MJ; (83.8 - 37.037) / 83.8 = 55.8 %.
    EXPECT_EQ(head->GetResultsHtml(),
              "Fuel chain carbon intensity: <b>1000</b> kg(CO2e)/t(biofuel) <br>"
              "Carbon intensity: <b>37</b> grams(CO2e)/MJ <br>"
              "GHG Saving: <b>55.8</b> % <br>");
    auto* hydrogen = MakeHead(kLh2);
    // Standalone at 30 g/MJ: 12 with the powertrain factor, saving (94 - 12) / 94 = 87.2 %.
    hydrogen->TotalContributionMJWhenAlone().SetValueAsFloat(30);
    EXPECT_EQ(hydrogen->GetResultsHtml(),
              "Fuel chain carbon intensity: <b>---</b> kg(CO2e)/t(biofuel) <br>"
              "Carbon intensity: <b>30</b> grams(CO2e)/MJ <br>"
              "Carbon intensity (inc. powertrain efficiency factor): <b>12</b> grams(CO2e)/MJ <br>"
              "GHG Saving: <b>87.2</b> % <br>");

    head->CaptionProperty().SetValueAsString("Batch A", {});
    head->InternalBatch().SetValueAsString("B7", {});
    std::string info = head->GetInfoHtml();
    EXPECT_EQ(info.rfind("<b>Fuel chain Liquid</b><br>Batch A<br><br>"
                         "Internal reference n\xC2\xB0: <b>B7</b><br>"
                         "Biofuel type: <b>Bioethanol</b><br>",
                         0),
              0u)
        << info;
    EXPECT_NE(info.find(" / Reported: <b>"), std::string::npos);
}

TEST_F(FuelChainTest, Warnings) {
    auto* head = MakeHead("FT-ETH");
    head->PlantInOp().SetValueAsString("74C872DD-ECF0-4832-B927-2552CC5CB497", {});
    EXPECT_EQ(head->PlantInOp().GetWarningText(),
              "Please select date at which plant was in operation");
    head->LandUse301105().SetValueAsString("LU-HBG", {});
    EXPECT_EQ(head->LandUse301105().GetWarningText(), "Highly Biodiverse Grassland");

    EXPECT_EQ(head->SoilCarbonAccumulation().GetWarningText(),
              "You have not supplied information as to whether there has been Soil Carbon "
              "Accumulation.\r\n\r\nAlthough this is not required for UK applications, it is a "
              "legal requirement for this\r\ninformation to be verified annually.\r\n\r\nIf you "
              "do not provide this information here, you will have to verify it separately at "
              "the\r\nend of the reporting year.");
    head->SoilCarbonAccumulation().SetValueAsInteger(2);
    EXPECT_FALSE(head->SoilCarbonAccumulation().HasWarning());

    EXPECT_NE(head->VoluntaryScheme(0).GetWarningText().find(
                  "Although this is not required for UK applications"),
              std::string::npos);
    project->scheme = 1;
    EXPECT_EQ(head->VoluntaryScheme(0).GetWarningText(),
              "Please ensure you have reported the voluntary schemes, if any, the biofuel has "
              "been certified by.");
    head->VoluntaryScheme(2).SetValueAsString("S-NONE", {});
    EXPECT_FALSE(head->VoluntaryScheme(0).HasWarning());
    EXPECT_FALSE(head->HasVoluntaryScheme()) << "\"None\" is no scheme";
    head->VoluntaryScheme(2).SetValueAsString("S-QS", {});
    EXPECT_TRUE(head->HasVoluntaryScheme());
}

TEST_F(FuelChainTest, DefaultIntensityOutsideACompliantRegionWarnsInTheIrishScheme) {
    project->scheme = 1;
    SetMonth(2017, 5, 1, 2017, 5, 31, 2017);
    auto* head = MakeHead("FT-FAME");
    head->FeedstockType().SetValueAsString("FS-WHEAT", {});
    head->CountryOrigin().SetValueAsString("C-GB", {});
    head->NUTS2Region().SetValueAsString("R-UKC2", {}); // not compliant
    head->TotalContributionMJWhenAlone().SetValueAsFloat(46);
    EXPECT_TRUE(head->DefaultIntensityWarning());
    EXPECT_EQ(head->TotalContributionMJWhenAlone().GetWarningText(),
              "You cannot use a default value for carbon intensity without selecting a compliant "
              "NUTS2 region.");
    head->NUTS2Region().SetValueAsString("R-UKC1", {}); // compliant
    EXPECT_FALSE(head->DefaultIntensityWarning());
    head->NUTS2Region().SetValueAsString("R-UKC2", {});
    SetMonth(2018, 5, 1, 2018, 5, 31, 2018); // NUTS rules no longer apply
    EXPECT_FALSE(head->DefaultIntensityWarning());
    SetMonth(2017, 5, 1, 2017, 5, 31, 2017);
    project->scheme = 0;
    EXPECT_FALSE(head->DefaultIntensityWarning());
}

TEST(AccuracyLevelText, TextsByPeriod) {
    EXPECT_EQ(TElemFuelChain::AccuracyLevelText(0, 5), "5: Actual data");
    EXPECT_EQ(TElemFuelChain::AccuracyLevelText(1, 4),
              "4: Selected defaults - Industry defined or NUTS 2 data");
    EXPECT_EQ(TElemFuelChain::AccuracyLevelText(2, 6), "6: Actual \"collected\" cultivation data");
    EXPECT_EQ(TElemFuelChain::AccuracyLevelText(0, 6), "");
    EXPECT_EQ(TElemFuelChain::AccuracyLevelText(3, 1), "");
}
