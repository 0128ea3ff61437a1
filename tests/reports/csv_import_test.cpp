#include "CsvFixture.h"
#include "reports/ChainImport.h"
#include "reports/MonthlyCSV.h"
#include "reports/MonthlyCSVReader.h"

#include <limits>

namespace quillon::testing {
namespace {

std::string Joined(const Tflds& layout) {
    std::string text;
    for (TMonthlyCSVField f : layout)
        text += (text.empty() ? "" : " ") + std::to_string(int(f));
    return text;
}

TEST(MonthlyCSVReader, FirstLineIsAHeaderOnlyWhenEveryFieldIsALabel) {
    struct Case {
        const char* line;
        bool header;
        const char* columns;
    };
    for (const Case& c : {
             Case{"internal batch no,FUEL TYPE", true, "1 2"},
             Case{"Fuel type,Quantity of fuel (litres)", true, "2 3"},
             Case{" \"Fuel type\" , Country ,,", true, "2 6"},
             Case{"Country of origin,Internal reference no.", true, "6 1"},
             Case{"Fuel type,Colour", false, ""},
             Case{"1000,FAME,RAPE", false, ""},
             Case{",,", false, ""},
         }) {
        SCOPED_TRACE(c.line);
        Tflds layout;
        EXPECT_EQ(ParseMonthlyCSVHeader(c.line, layout), c.header);
        if (c.header) {
            EXPECT_EQ(Joined(layout), c.columns);
        }
    }
    // The header lines this report writes name exactly their layouts.
    for (int period : {2, 4}) {
        Tflds layout;
        ASSERT_TRUE(ParseMonthlyCSVHeader(MonthlyCSVHeader(period), layout));
        EXPECT_EQ(layout, MonthlyCSVLayout(period));
    }
}

TEST(MonthlyCSVReader, SplittingDataLines) {
    const Tflds three = {mcsvFInternalBatch, mcsvFFuelTypeProducedCode, mcsvFQuantityFuel};
    struct Case {
        const char* line;
        const char* batch;
        const char* fuel;
        const char* quantity;
    };
    for (const Case& c : {
             // A comma ends a field also inside quotes.
             Case{"\"a, b\",c", "a", "b\"", "c"},
             Case{"\"say \"\"hi\"\"\" ,x,1.5", "say \"hi\"", "x", "1.5"},
             Case{"  a  ,\tb\t, 7 ", "a", "b", "7"},
             Case{"a", "a", "", ""},
             Case{"a,b,c,d,e", "a", "b", "c"},
             Case{",,3", "", "", "3"},
         }) {
        SCOPED_TRACE(c.line);
        MonthlyCSVRow row = SplitMonthlyCSVLine(c.line, three);
        EXPECT_EQ(row[mcsvFInternalBatch], c.batch);
        EXPECT_EQ(row[mcsvFFuelTypeProducedCode], c.fuel);
        EXPECT_EQ(row[mcsvFQuantityFuel], c.quantity);
    }
}

TEST(MonthlyCSVReader, LinesKeepTheirNumbersInTheFile) {
    MonthlyCSVFile file =
        ReadMonthlyCSVText("\r\n \t \r\n Fuel type,Quantity of fuel (litres)\r\nFAME,10\r\n\r\n"
                           "ETH , 20\t\r\n");
    EXPECT_TRUE(file.hasHeader);
    ASSERT_EQ(file.lines.size(), 2u);
    EXPECT_EQ(file.lines[0].lineNumber, 3);
    EXPECT_EQ(file.lines[1].lineNumber, 5);
    EXPECT_EQ(file.lines[1].values[mcsvFFuelTypeProducedCode], "ETH");
    EXPECT_EQ(file.lines[1].values[mcsvFQuantityFuel], "20");

    // Without a header the first line is data in the eleven columns of the oldest layout.
    file = ReadMonthlyCSVText("12.5,FAME,RAPE,FR,QS,CROP,33.1,2,QS,,B-9");
    EXPECT_FALSE(file.hasHeader);
    EXPECT_EQ(file.layout, MonthlyCSVLayout(0));
    ASSERT_EQ(file.lines.size(), 1u);
    EXPECT_EQ(file.lines[0].lineNumber, 0);
    EXPECT_EQ(file.lines[0].values[mcsvFInternalBatch], "B-9");
    EXPECT_EQ(file.lines[0].values[mcsvFCarbonIntensity], "33.1");
}

using ChainImportTest = CsvTest;

TEST_F(ChainImportTest, AFileWrittenHereComesBackAsTheSameChains) {
    auto source = MakeProject();
    TElemMonth* month = FillMay2019(*source);
    // The reader trims every field, so the consignment number is given without blanks here.
    static_cast<TElemFuelChain*>(month->FuelChain(0))
        ->AdmConsigmntNo()
        .SetValueAsString("ADM-\xC3\xA9", {});
    MonthlyCSVReport report({0, 0});
    report.AddOpenProject("source.ulx", *source);
    report.SetPeriod(20190, 5);
    report.Build();
    std::string text = report.FileText();

    auto target = MakeProject();
    TElemMonth* empty = AddMonth(*target, 20190, 5);
    EXPECT_TRUE(ImportChainsFromCSV(*empty, text).empty());
    ASSERT_EQ(empty->FuelChainCount(), 2);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        auto* before = static_cast<TElemFuelChain*>(month->FuelChain(i));
        auto* after = dynamic_cast<TElemFuelChain1*>(empty->FuelChain(i));
        ASSERT_NE(after, nullptr);
        EXPECT_EQ(after->FuelTypeProduced().Text(), before->FuelTypeProduced().Text());
        EXPECT_EQ(after->CountryOrigin().Text(), before->CountryOrigin().Text());
        EXPECT_EQ(after->FeedstockType().Text(), before->FeedstockType().Text());
        EXPECT_EQ(after->FuelQuantity().GetValueAsFloat(),
                  before->FuelQuantity().GetValueAsFloat());
        EXPECT_EQ(after->FuelQuantityOutput().GetValueAsFloat(),
                  before->FuelQuantity().GetValueAsFloat());
        EXPECT_EQ(after->AdmConsigmntNo().Text(), before->AdmConsigmntNo().Text());
    }

    MonthlyCSVReport again({0, 0});
    again.AddOpenProject("target.ulx", *target);
    again.SetPeriod(20190, 5);
    again.Build();
    EXPECT_EQ(again.FileText(), text);
}

TEST_F(ChainImportTest, FailingLinesAreReportedAndTheOthersImported) {
    auto project = MakeProject();
    TElemMonth* month = AddMonth(*project, 20190, 5);
    std::string text = "100,FAME,WHEAT,GB,QS,CROPLAND,30,1,QS,ZOLT,B-1\r\n"
                       "200,XYZ,WHEAT,GB,,,30,1,,,B-2\r\n"
                       "\r\n"
                       "300,CBM,UCO,FR,,,12.5,0,,,B-3\r\n"
                       "400,OLD,,,,,,,,,B-4\r\n"
                       "500,,,,,,,,,,B-5\r\n";
    std::vector<ChainImportError> errors = ImportChainsFromCSV(*month, text);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].lineNumber, 1);
    EXPECT_EQ(ChainImportErrorText(errors[0]),
              "Error while reading CSV file at line 1\r\nUnknown biofuel type code (XYZ)");
    EXPECT_EQ(errors[1].lineNumber, 5);
    EXPECT_EQ(errors[1].message, "Unknown biofuel type code ()");

    ASSERT_EQ(month->FuelChainCount(), 3);
    auto* first = dynamic_cast<TElemFuelChain1*>(month->FuelChain(0));
    auto* gas = dynamic_cast<TElemFuelChain2*>(month->FuelChain(1));
    auto* old = dynamic_cast<TElemFuelChain1*>(month->FuelChain(2));
    ASSERT_TRUE(first && gas && old);
    EXPECT_EQ(first->InternalBatch().Text(), "B-1");
    EXPECT_EQ(first->Standard().Text(), "S-QS");
    EXPECT_EQ(first->EnvLevel().Value(), 1);
    EXPECT_EQ(first->SocialLevel().Value(), 2);
    EXPECT_EQ(first->ModuleAccuracyLevel().Value(), 1);
    EXPECT_EQ(first->TotalContributionMJWhenAlone().GetValueAsFloat(), 30);
    EXPECT_EQ(gas->FuelTypeProduced().Text(), "FT-CBM");
    EXPECT_EQ(gas->CountryOrigin().Text(), "C-FR");
    // A fuel type that only an older version knows is still found.
    EXPECT_EQ(old->FuelTypeProduced().Text(), "FT-OLD");
    // Empty codes choose the "-" or "U/K" item of their lists.
    EXPECT_EQ(old->FeedstockType().Text(), "FS-UNK");
    EXPECT_EQ(old->ProcessType().Text(), "P-UNK");
    // One row per line of the file, from one grid step at the top left of an empty month.
    EXPECT_EQ(first->XPos().Value(), 25);
    EXPECT_EQ(first->YPos().Value(), 25);
    EXPECT_EQ(gas->YPos().Value(), 25 + 3 * kImportRowHeight);
    EXPECT_EQ(old->YPos().Value(), 25 + 4 * kImportRowHeight);

    // A second import starts one row below the lowest module, aligned with the leftmost, and
    // its data line is the file's second.
    first->XPos().SetValueAsInteger(60);
    ImportChainsFromCSV(*month, "Fuel type,Internal reference no.\r\nETH,B-6\r\n");
    ASSERT_EQ(month->FuelChainCount(), 4);
    EXPECT_EQ(month->FuelChain(3)->XPos().Value(), 25);
    EXPECT_EQ(month->FuelChain(3)->YPos().Value(), old->YPos().Value() + 2 * kImportRowHeight);
}

TEST_F(ChainImportTest, NumbersThatAreNoneAreReportedWithTheirField) {
    auto project = MakeProject();
    TElemMonth* month = AddMonth(*project, 20190, 5);
    struct Case {
        const char* line;
        const char* text;
    } cases[] = {
        {"ETH,NaN,", "'NaN' is not a valid number"},
        {"ETH,one,", "'one' is not a valid number"},
        {"ETH,0x10,", "'0x10' is not a valid number"},
        {"ETH,1e400,", "'1e400' is not a valid number"},
        {"ETH,10,inf", "'inf' is not a valid number"},
        {"ETH,10,,x", "'x' is not a valid whole number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::vector<ChainImportError> errors = ImportChainsFromCSV(
            *month, std::string("Fuel type,Quantity of fuel (litres),Carbon intensity g CO2e/MJ,"
                                "Accuracy level\r\n") +
                        c.line + "\r\n");
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].message.find(c.text), std::string::npos) << errors[0].message;
        EXPECT_EQ(month->FuelChainCount(), 0);
    }
}

TEST_F(ChainImportTest, LinesPastTwentyMillionStayOnTheSheet) {
    // 100 pixels a line: line 22,000,000 lies beyond the largest position, where it stays.
    auto project = MakeProject();
    TElemMonth* month = AddMonth(*project, 20190, 5);
    std::string text = "Fuel type,Internal reference no.\r\n" + std::string(22000000, '\n') +
                       "ETH,B-1\r\n";
    ASSERT_TRUE(ImportChainsFromCSV(*month, text).empty());
    ASSERT_EQ(month->FuelChainCount(), 1);
    EXPECT_EQ(month->FuelChain(0)->YPos().Value(), std::numeric_limits<int>::max());
}

TEST_F(ChainImportTest, Nuts2FieldAndPlantInOperation) {
    struct Case {
        const char* field;
        int compliant;
        const char* region;
    };
    for (const Case& c : {Case{"", 2, "R-UNK"}, Case{"na", 2, "R-UNK"}, Case{"N/A", 2, "R-UNK"},
                          Case{"no", 0, "R-UNK"}, Case{"YES", 1, "R-UNK"}, Case{"u/k", 2, "R-UNK"},
                          Case{"FR10", 7, "R-FR10"}}) {
        SCOPED_TRACE(c.field);
        auto project = MakeProject();
        TElemMonth* month = AddMonth(*project, 20190, 5);
        ImportChainsFromCSV(*month, std::string("Fuel type,NUTS 2 compliant region\r\nETH,") +
                                        c.field + "\r\n");
        ASSERT_EQ(month->FuelChainCount(), 1);
        auto* chain = static_cast<TElemFuelChain*>(month->FuelChain(0));
        if (c.compliant != 7) {
            EXPECT_EQ(chain->NUTS2Compliant().Value(), c.compliant);
        }
        EXPECT_EQ(chain->NUTS2Region().Text(), c.region);
    }
}

TEST_F(ChainImportTest, PlantInOperationAnswersKeepTheirMeaningInEveryBand) {
    // One month of each reporting band, monthly periods.
    const std::pair<int, int> months[8] = {{20090, 5}, {20120, 5}, {20140, 5},  {20170, 5},
                                           {20180, 2}, {20190, 5}, {20220, 5}, {20980, 12}};
    for (int scheme : {0, 1}) {
        for (int band = 0; band < 8; ++band) {
            SCOPED_TRACE("scheme " + std::to_string(scheme) + ", band " + std::to_string(band));
            auto project = MakeProject(scheme, 3);
            TElemMonth* month = AddMonth(*project, months[band].first, months[band].second);
            ImportChainsFromCSV(*month,
                                "Fuel type,Plant in operation at relevant plant age threshold?\r\n"
                                "ETH,Yes\r\nETH,no\r\nETH,5\r\nETH,-\r\n");
            ASSERT_EQ(month->FuelChainCount(), 4);
            auto chain = [&](int i) { return static_cast<TElemFuelChain*>(month->FuelChain(i)); };
            ASSERT_EQ(chain(0)->ReportingBand(), band);
            std::string yes = chain(0)->PlantInOp().ValueText();
            std::string no = chain(1)->PlantInOp().ValueText();
            // "Yes" never becomes a plant that was not running, "No" never one that was.
            EXPECT_TRUE(yes == "-" || yes.rfind("In operation", 0) == 0) << yes;
            EXPECT_EQ(no.find("In operation"), std::string::npos) << no;
            EXPECT_EQ(yes == "-", no == "-");
            EXPECT_TRUE(chain(0)->PlantInOperationOn080123().Value());
            EXPECT_FALSE(chain(1)->PlantInOperationOn080123().Value());
            // A number is the code itself; any other text chooses nothing.
            EXPECT_EQ(chain(2)->PlantInOp().Text(), "PL-5");
            EXPECT_EQ(chain(3)->PlantInOp().Text(), "PL-0");
            // Where the band has a threshold to answer for, the return writes the answer back.
            if (yes != "-") {
                for (int i : {0, 1})
                    EXPECT_EQ(MonthlyCSVRowOf(*chain(i), 4, {scheme, 3})[mcsvFPlantInOperation],
                              i == 0 ? "Yes" : "No");
            }
            // Bands 0 to 2 choose nothing; from band 3 on every band answers for its threshold.
            EXPECT_EQ(yes == "-", band <= 2);
        }
    }
}

TEST_F(ChainImportTest, EndUseCodesGiveTheFuelTypeAndTheEndUse) {
    struct Case {
        int scheme;
        const char* code;
        const char* fuel;
        const char* endUse;
    };
    for (const Case& c : {
             Case{1, "HVO-HEAT", "FT-HVO", "E-HEAT"},
             Case{0, "hvo-heat", "FT-HVO", "E-HEAT"},
             // A fuel type code leaves the end use as it was.
             Case{1, "HVO", "FT-HVO", ""},
             Case{0, "HVO", "FT-HVO", ""},
         }) {
        SCOPED_TRACE(c.code);
        auto project = MakeProject(c.scheme, 3);
        TElemMonth* month = AddMonth(*project, 20190, 5);
        ASSERT_TRUE(
            ImportChainsFromCSV(*month, std::string("Fuel type\r\n") + c.code + "\r\n").empty());
        ASSERT_EQ(month->FuelChainCount(), 1);
        auto* chain = dynamic_cast<TElemFuelChain1*>(month->FuelChain(0));
        ASSERT_NE(chain, nullptr);
        EXPECT_EQ(chain->FuelTypeProduced().Text(), c.fuel);
        EXPECT_EQ(chain->EndUse().Text(), c.endUse);
    }

    // An Irish return with an end-use code reads back into the same chain.
    auto source = MakeProject(1, 3);
    TElemMonth* month = AddMonth(*source, 20190, 5);
    TElemFuelChain* hvo = AddChain(*month, "FT-HVO", 20);
    Select(hvo->EndUse(), "E-HEAT");
    MonthlyCSVReport report({1, 3});
    report.AddOpenProject("irish.ulx", *source);
    report.SetPeriod(20190, 5);
    report.Build();
    ASSERT_EQ(report.Rows()[0][mcsvFFuelTypeProducedCode], "HVO-HEAT");
    auto target = MakeProject(1, 3);
    TElemMonth* back = AddMonth(*target, 20190, 5);
    ASSERT_TRUE(ImportChainsFromCSV(*back, report.FileText()).empty());
    auto* chain = static_cast<TElemFuelChain*>(back->FuelChain(0));
    EXPECT_EQ(chain->FuelTypeProduced().Text(), "FT-HVO");
    EXPECT_EQ(chain->EndUse().Text(), "E-HEAT");
    MonthlyCSVReport again({1, 3});
    again.AddOpenProject("target.ulx", *target);
    again.SetPeriod(20190, 5);
    again.Build();
    EXPECT_EQ(again.Rows()[0][mcsvFFuelTypeProducedCode], "HVO-HEAT");
}

} // namespace
} // namespace quillon::testing
