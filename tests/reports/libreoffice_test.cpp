// Opens a workbook written here with LibreOffice Calc (headless, converted to CSV) and checks
// that every cell reads back with the value the workbook holds.
#include "reports/AnnualWorkbook.h"
#include "util/Files.h"
#include "util/Numbers.h"
#include "util/Text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace quillon;
namespace fs = std::filesystem;

namespace {

using Grid = std::vector<std::vector<std::string>>;

std::string FindOnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    if (!path)
        return {};
    for (const std::string& dir : Split(path, ':')) {
        fs::path candidate = fs::path(dir.empty() ? "." : dir) / program;
        std::error_code ec;
        if (fs::is_regular_file(candidate, ec))
            return candidate.string();
    }
    return {};
}

// Reads CSV text: fields separated by ",", quoted fields may hold commas, quotes and line breaks.
Grid ParseCsv(std::string_view text) {
    Grid grid;
    std::vector<std::string> row;
    std::string field;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            row.push_back(std::move(field));
            field.clear();
        } else if (c == '\n') {
            row.push_back(std::move(field));
            field.clear();
            grid.push_back(std::move(row));
            row.clear();
        } else if (c != '\r') {
            field += c;
        }
    }
    if (!field.empty() || !row.empty()) {
        row.push_back(std::move(field));
        grid.push_back(std::move(row));
    }
    return grid;
}

// What a worksheet should read back as: texts with single LF line breaks, numbers as numbers;
// spanned cells leave the columns they cover empty.
Grid Expected(const TExcel2003Worksheet& sheet) {
    Grid grid;
    for (const auto& row : sheet.Rows()) {
        std::vector<std::string> cells;
        for (const auto& cell : row->Cells()) {
            if (auto* text = dynamic_cast<const TExcel2003CellString*>(cell.get()))
                cells.push_back(ReplaceAll(ReplaceAll(text->Text(), "\r\n", "\n"), "\r", "\n"));
            else if (auto* number = dynamic_cast<const TExcel2003CellFloat*>(cell.get()))
                cells.push_back(FormatGeneral(number->Value()));
            else
                cells.emplace_back();
            for (int i = 1; i < cell->Span(); ++i)
                cells.emplace_back();
        }
        grid.push_back(cells);
    }
    return grid;
}

void ExpectSameCells(const Grid& expected, const Grid& actual) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t r = 0; r < expected.size(); ++r) {
        for (std::size_t c = 0; c < std::max(expected[r].size(), actual[r].size()); ++c) {
            SCOPED_TRACE("row " + std::to_string(r + 1) + ", column " + std::to_string(c + 1));
            std::string want = c < expected[r].size() ? expected[r][c] : "";
            std::string got = c < actual[r].size() ? actual[r][c] : "";
            long double a, b;
            if (TryParseFloat(want, a) && TryParseFloat(got, b))
                EXPECT_NEAR(static_cast<double>(b), static_cast<double>(a), 1e-9);
            else
                EXPECT_EQ(got, want);
        }
    }
}

} // namespace

TEST(LibreOffice, ReadsTheYearOverviewWithTheSameValues) {
    std::string soffice = FindOnPath("soffice");
    if (soffice.empty())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed";

    fs::path dir =
        fs::temp_directory_path() /
        ("quillon-lo-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
         std::to_string(std::rand()));
    fs::remove_all(dir);
    fs::create_directories(dir / "out");

    AnnualTables tables;
    tables.YearCode = 20090;
    tables.Table1.push_back({"Ethanol", "Wheat & <rye>", 100, 75, 50, 25, 0, 25, 60.4L, 0.8L});
    tables.Table1.push_back({"Biodiesel", "Rapeseed", 100, 50, 100, 100, 0, 45.55L, 35, 0.2L});
    tables.Table2.push_back({"Wheat", 80, "UK", "None", "QS", "", "yes", "Crop\r\nland", 20, 60});
    // LibreOffice 7.4 reads each character outside ASCII of a UTF-16 spreadsheet document as a
    // wrong one (U+FFxx), so the texts here keep to ASCII; the writer tests check the encoding.
    tables.Table2.push_back(
        {"Rapeseed", 100, "Cafe; 'EUR'", "RTRS", "", "ZOLT", "no", "\"Grass\", land", 45.6L, 35});
    auto book = BuildAnnualWorkbook(tables);
    TExcel2003Row* row = book->AddWorksheet("")->AddRow();
    row->AddFloat("NumberFormat:'0.0';fontFamilly:Swiss", 1.0L / 3);
    row->AddFloat("", -1234567.125L);
    row->AddFloat("fontstyle:italic,UnderlineDouble;borders.DiagonalLeft:Dot,2", 1e-7L);
    std::string file = (dir / "book.xls").string();
    book->SaveToFile(file);

    std::string command = "\"" + soffice + "\" -env:UserInstallation=file://" +
                          (dir / "profile").string() +
                          " --headless --convert-to 'csv:Text - txt - csv (StarCalc):"
                          "44,34,76,1,,0,false,true,false,false,false,-1' --outdir \"" +
                          (dir / "out").string() + "\" \"" + file + "\" > /dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    const char* sheets[] = {"Table 1", "Table 2", "Sheet3"};
    for (std::size_t i = 0; i < std::size(sheets); ++i) {
        SCOPED_TRACE(sheets[i]);
        fs::path csv = dir / "out" / (std::string("book-") + sheets[i] + ".csv");
        ASSERT_TRUE(fs::exists(csv));
        Grid actual = ParseCsv(ReadFileBytes(csv.string()));
        ExpectSameCells(Expected(*book->Worksheets()[i]), actual);
        if (i == 0) {
            // The weighted row: 0.8 x 25 + 0.2 x 45.55 = 29.11, written rounded.
            ASSERT_GE(actual.size(), 7u);
            EXPECT_EQ(actual[6][0], "Weighted average (all fuels)");
            EXPECT_EQ(actual[6][5], "29.1");
        }
    }
    fs::remove_all(dir);
}
