#include "reports/AnnualWorkbook.h"
#include "util/Numbers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace quillon;

namespace {

// A worksheet as text, one entry per row: cells separated by " | ", numbers as "#value", spans
// as "{n}" after the cell.
std::vector<std::string> Grid(const TExcel2003Worksheet& sheet) {
    std::vector<std::string> rows;
    for (const auto& row : sheet.Rows()) {
        std::string line;
        bool first = true;
        for (const auto& cell : row->Cells()) {
            if (!first)
                line += " | ";
            first = false;
            if (auto* text = dynamic_cast<const TExcel2003CellString*>(cell.get()))
                line += text->Text();
            else if (auto* number = dynamic_cast<const TExcel2003CellFloat*>(cell.get()))
                line += "#" + FormatGeneral(number->Value());
            if (cell->Span() > 1)
                line += "{" + std::to_string(cell->Span()) + "}";
        }
        rows.push_back(line);
    }
    return rows;
}

AnnualTables TwoFuels(int yearCode) {
    AnnualTables t;
    t.YearCode = yearCode;
    // Ethanol: wheat 75 % of all fuel, sugar beet 5 %; the second spelling of the fuel type
    // belongs to the same group.
    t.Table1.push_back({"Ethanol", "Wheat", 93.75L, 100, 50, 25, 10, 20, 60, 0.75L});
    t.Table1.push_back({"ETHANOL", "Sugar beet", 6.25L, 75, 0, 0, 100, 40, 40, 0.05L});
    t.Table1.push_back({"Biodiesel", "Rapeseed", 100, 50, 100, 100, 0, 45.55L, 35, 0.2L});
    t.Table2.push_back({"Wheat", 80, "UK", "None", "QS", "", "yes", "Cropland", 20, 60});
    t.Table2.push_back({"wheat", 20, "France", "None", "", "ZOLT", "no", "Grassland", 30, 50});
    t.Table2.push_back({"Rapeseed", 100, "Germany", "RTRS", "", "", "no", "Cropland", 45.6L, 35});
    return t;
}

const std::string kB = "Fontstyle:bold;borders:Continuous";
const std::string kD = "borders:Continuous";

} // namespace

TEST(AnnualWorkbook, HelpersFollowTheYear) {
    EXPECT_EQ(LandUseLabel(0), "Land use on 30 Nov 2005");
    EXPECT_EQ(LandUseLabel(1), "Land use on 01 Jan 2008");
    EXPECT_EQ(LandUseLabel(4), "Land use on 01 Jan 2008");
    EXPECT_EQ(AnnualTargetText(20090), "Target (2009/2010)");
    EXPECT_EQ(AnnualTargetText(20100), "Target (2010/2011)");
    EXPECT_EQ(AnnualTargetText(20115), "");
    EXPECT_EQ(AnnualTargetText(20110), "");
    EXPECT_EQ(ReportRound(24.25L), 24.3L);
    EXPECT_EQ(ReportRound(-24.25L), -24.3L);
    EXPECT_EQ(ReportRound(0.15L), 0.2L);
}

TEST(AnnualWorkbook, Table1BeforePeriod3HasStandardColumnsAndTargetRows) {
    auto book = BuildAnnualWorkbook(TwoFuels(20090));
    ASSERT_EQ(book->Worksheets().size(), 2u);
    const TExcel2003Worksheet& sheet = *book->Worksheets()[0];
    EXPECT_EQ(sheet.Name(), "Table 1");
    EXPECT_EQ(sheet.Columns().size(), 7u);
    EXPECT_EQ(sheet.DefaultColumnWidth(), 100);

    // Weighted row: 0.75 x 100 + 0.05 x 75 + 0.2 x 50 = 88.75 -> 88.8 (reported);
    // 0.75 x 20 + 0.05 x 40 + 0.2 x 45.55 = 26.11 -> 26.1 (intensity).
    std::vector<std::string> expected = {
        "Feedstock | General{2} | Environmental | Social | Carbon{2}",
        " | % Fuel supplied by feedstock type (by volume) | "
        "% Data reported on biofuel characteristics | "
        "% Meeting\r\nQualifying and/or ZOLT\r\nstandard | "
        "% Meeting\r\nQualifying and/or ZOLT\r\nstandard | "
        "Average carbon intensity\r\ng CO2e / MJ | Average % GHG\r\nsaving",
        "Ethanol |  |  |  |  |  | ",
        "Wheat | #93.8 | #100 | #50 | #25 | #20 | #60",
        "Sugar beet | #6.3 | #75 | #0 | #0 | #40 | #40",
        "Biodiesel |  |  |  |  |  | ",
        "Rapeseed | #100 | #50 | #100 | #100 | #45.6 | #35",
        "Weighted average (all fuels) |  | #88.8 | #57.5 | #38.8 | #26.1 | #54",
        "Target (2009/2010) |  | * | * | * |  | *",
        "* Please add relevant information on targets for the reporting year",
    };
    EXPECT_EQ(Grid(sheet), expected);

    const auto& rows = sheet.Rows();
    EXPECT_EQ(rows[0]->Cells()[0]->Style(),
              "Fontstyle:bold;borders:Continuous;HAlign:Center;borders.bottom:Continuous,-1");
    EXPECT_EQ(rows[1]->Cells()[0]->Style(), "Fontstyle:bold;borders:Continuous;HAlign:Center;"
                                            "WrapText;VAlign:Top;borders.top:Continuous,-1");
    EXPECT_EQ(rows[2]->Cells()[0]->Style(), kB + ";borders.right:Continuous,-1");
    EXPECT_EQ(rows[2]->Cells()[1]->Style(),
              kB + ";borders.left:Continuous,-1;borders.right:Continuous,-1");
    EXPECT_EQ(rows[2]->Cells()[6]->Style(), kB + ";borders.left:Continuous,-1");
    for (const auto& cell : rows[3]->Cells())
        EXPECT_EQ(cell->Style(), kD);
    EXPECT_EQ(rows[7]->Cells()[0]->Style(), kB + ";wraptext");
    EXPECT_EQ(rows[7]->Cells()[1]->Style(), kB);
    EXPECT_EQ(rows[8]->Cells()[0]->Style(), kB + ";wraptext");
    EXPECT_EQ(rows[8]->Cells()[2]->Style(), kD);
    EXPECT_EQ(rows[9]->Cells()[0]->Style(), "");
    for (const auto& row : rows)
        EXPECT_LT(row->Height(), 0);
}

TEST(AnnualWorkbook, Table1FromPeriod3HasVoluntarySchemeAndDisclaimer) {
    auto book = BuildAnnualWorkbook(TwoFuels(20120));
    const TExcel2003Worksheet& sheet = *book->Worksheets()[0];
    EXPECT_EQ(sheet.Columns().size(), 7u);
    std::vector<std::string> grid = Grid(sheet);
    ASSERT_EQ(grid.size(), 9u);
    EXPECT_EQ(grid[0], "Feedstock | General{2} | voluntary scheme | Carbon{2}");
    EXPECT_EQ(grid[1], " | % Fuel supplied by feedstock type (by volume) | "
                       "% Data reported on biofuel characteristics | "
                       "% Meeting a\r\nvoluntary scheme | "
                       "Average carbon intensity\r\ng CO2e / MJ | Average % GHG\r\nsaving");
    EXPECT_EQ(grid[2], "Ethanol |  |  |  |  | ");
    EXPECT_EQ(grid[3], "Wheat | #93.8 | #100 | #10 | #20 | #60");
    EXPECT_EQ(grid[4], "Sugar beet | #6.3 | #75 | #100 | #40 | #40");
    // Voluntary: 0.75 x 10 + 0.05 x 100 + 0.2 x 0 = 12.5.
    EXPECT_EQ(grid[7], "Weighted average (all fuels) |  | #88.8 | #12.5 | #26.1 | #54");
    EXPECT_EQ(grid[8],
              "Disclaimer: these reports are accurate and complete only insofar as the data "
              "entered is accurate and complete.\r\nIn particular, the volumes used to calculated "
              "the data in this report must be manually verified between the ZOLT Operating "
              "System and the Quillon.{7}");
    const TExcel2003Row& disclaimer = *sheet.Rows()[8];
    EXPECT_EQ(disclaimer.Height(), 45);
    EXPECT_EQ(disclaimer.Cells()[0]->Style(), "fontstyle:bold;wraptext;HAlign:Left;VAlign:Top");
}

TEST(AnnualWorkbook, Table1WithoutRowsKeepsHeadingsAndZeroAverages) {
    // The last rows: the target row and footnote up to 2010, the disclaimer from period 3.
    struct Case {
        int yearCode;
        std::size_t cells;
        std::size_t rows;
    } cases[] = {{20090, 7, 5}, {20110, 7, 3}, {20115, 6, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.yearCode);
        AnnualTables t;
        t.YearCode = c.yearCode;
        auto book = BuildAnnualWorkbook(t);
        const TExcel2003Worksheet& sheet = *book->Worksheets()[0];
        ASSERT_EQ(sheet.Rows().size(), c.rows);
        std::string weighted = "Weighted average (all fuels) | ";
        for (std::size_t i = 2; i < c.cells; ++i)
            weighted += " | #0";
        EXPECT_EQ(Grid(sheet)[2], weighted);
        EXPECT_EQ(Grid(*book->Worksheets()[1]).size(), 2u);
    }
}

TEST(AnnualWorkbook, Table2ColumnsFollowThePeriod) {
    struct Case {
        int yearCode;
        std::size_t columns;
        std::vector<std::string> grid;
    } cases[] = {
        {20090,
         7,
         {"General information{2} | Sustainability information{3} | "
          "Average carbon information{3}",
          "% of total feedstocktype | Feedstock origin | Standard | Env Level | Social Level | "
          "Land use on 30 Nov 2005 | Carbon intensity incl LUC (g CO2e / MJ) | GHG saving (%)",
          "Wheat |  |  |  |  |  |  | ", "#80 | UK | None | QS |  | Cropland | #20 | #60",
          "#20 | France | None |  | ZOLT | Grassland | #30 | #50", "Rapeseed |  |  |  |  |  |  | ",
          "#100 | Germany | RTRS |  |  | Cropland | #45.6 | #35"}},
        {20100,
         7,
         {"General information{2} | Sustainability information{3} | "
          "Average carbon information{3}",
          "% of total feedstocktype | Feedstock origin | Standard | Env Level | Social Level | "
          "Land use on 01 Jan 2008 | Carbon intensity incl LUC (g CO2e / MJ) | GHG saving (%)",
          "Wheat |  |  |  |  |  |  | ", "#80 | UK | None | QS |  | Cropland | #20 | #60",
          "#20 | France | None |  | ZOLT | Grassland | #30 | #50", "Rapeseed |  |  |  |  |  |  | ",
          "#100 | Germany | RTRS |  |  | Cropland | #45.6 | #35"}},
        {20130,
         5,
         {"General information{2} | Sustainability information | Average carbon information{3}",
          "% of total feedstocktype | Feedstock origin | Voluntary scheme | "
          "Land use on 01 Jan 2008 | Carbon intensity incl LUC (g CO2e / MJ) | GHG saving (%)",
          "Wheat |  |  |  |  | ", "#80 | UK | yes | Cropland | #20 | #60",
          "#20 | France | no | Grassland | #30 | #50", "Rapeseed |  |  |  |  | ",
          "#100 | Germany | no | Cropland | #45.6 | #35"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.yearCode);
        auto book = BuildAnnualWorkbook(TwoFuels(c.yearCode));
        const TExcel2003Worksheet& sheet = *book->Worksheets()[1];
        EXPECT_EQ(sheet.Name(), "Table 2");
        EXPECT_EQ(sheet.Columns().size(), c.columns);
        EXPECT_EQ(Grid(sheet), c.grid);
        const auto& group = sheet.Rows()[2]->Cells();
        EXPECT_EQ(group.front()->Style(), kB + ";borders.right:Continuous,-1");
        EXPECT_EQ(group.back()->Style(), kB + ";borders.left:Continuous,-1");
        for (const auto& cell : sheet.Rows()[3]->Cells())
            EXPECT_EQ(cell->Style(), kD);
    }
}

TEST(AnnualWorkbook, SharesStylesAcrossBothSheets) {
    auto book = BuildAnnualWorkbook(TwoFuels(20090));
    std::string text = book->DocumentText();
    // H, H without bottom, H2 without top, H2, B without right, B without sides, B without left,
    // D, B with wrap text, B.
    EXPECT_EQ(book->Styles().size(), 10u);
    EXPECT_EQ(book->StyleId("borders:continuous"), "s28");
    EXPECT_NE(text.find("<Cell ss:StyleID=\"s28\"><Data ss:Type=\"Number\">93.8</Data></Cell>"),
              std::string::npos);
}

TEST(AnnualTables, TextShowsTheColumnsOfThePeriod) {
    AnnualTables t;
    t.Table1.push_back({"Ethanol", "Wheat", 100, 75, 50, 25, 10, 20, 60, 0.75L});
    t.Table2.push_back({"Wheat", 80, "UK", "None", "QS", "", "yes", "Cropland", 20, 60});
    struct Case {
        int yearCode;
        const char* text;
    } cases[] = {
        {20090, "Annual Report table 1\n"
                "Fuel\tFeedstock\t% fuel by feedstock\t% data reported\t"
                "Env standard, % qualifying \tSocial standard, % qualifying\t"
                "Carbon intensity (per MJ)\tGHG saving (%)\tOverallVolumePercentage\n"
                "Ethanol\tWheat\t100\t75\t50\t25\t20\t60\t0.75\n"
                "\n"
                "Annual Report table 2\n"
                "Feedstock\t% of total fuel for feedstock\tOrigin\tStandard\tEnv level\t"
                "Social level\tLand use on 30 Nov 2005\tCarbon intensity (per MJ)\t"
                "GHG saving (%)\n"
                "Wheat\t80\tUK\tNone\tQS\t\tCropland\t20\t60\n"},
        {20130, "Annual Report table 1\n"
                "Fuel\tFeedstock\t% fuel by feedstock\t% data reported\t"
                "% meeting a voluntary scheme\t"
                "Carbon intensity (per MJ)\tGHG saving (%)\tOverallVolumePercentage\n"
                "Ethanol\tWheat\t100\t75\t10\t20\t60\t0.75\n"
                "\n"
                "Annual Report table 2\n"
                "Feedstock\t% of total fuel for feedstock\tOrigin\tvoluntary sch.\t"
                "Land use on 01 Jan 2008\tCarbon intensity (per MJ)\tGHG saving (%)\n"
                "Wheat\t80\tUK\tyes\tCropland\t20\t60\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.yearCode);
        t.YearCode = c.yearCode;
        EXPECT_EQ(AnnualTablesText(t), c.text);
    }
}
