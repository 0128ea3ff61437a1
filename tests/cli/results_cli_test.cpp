// The results, convert, new and defaults listing commands, run in-process.
#include "RunCli.h"
#include "util/Files.h"
#include "util/Xml.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <vector>

using namespace quillon;
using quillon::test::Result;
using quillon::test::RunCli;
namespace fs = std::filesystem;

namespace {

// A folder with a UK project of two months (every ready-made chain in month 1, chain 0 in month
// 2) written by the new command.
class ResultsCli : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ::unsetenv("QUILLON_PASSWORD");
        ::unsetenv("QUILLON_NEW_PASSWORD");
        folder = fs::temp_directory_path() / ("quillon-results-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        Result made = RunCli({"new", Path("uk.ulx"), "--year", "20230", "--month", "1", "--country",
                              "United Kingdom"});
        ASSERT_EQ(made.code, 0) << made.err;
        Result second = RunCli({"new", Path("one.ulx"), "--year", "20230", "--month", "2",
                                "--chain", "0", "--country", "United Kingdom"});
        ASSERT_EQ(second.code, 0) << second.err;
    }
    static void TearDownTestSuite() { fs::remove_all(folder); }
    static std::string Path(const std::string& name) { return (folder / name).string(); }

    static fs::path folder;
};

fs::path ResultsCli::folder;

const std::string kSmall = std::string(QUILLON_TEST_DATA) + "/defaults/small.xml";

} // namespace

TEST_F(ResultsCli, JsonCarriesEveryChainWithItsModulesAndTerms) {
    Result r = RunCli({"results", Path("uk.ulx"), Path("one.ulx"), "--json"});
    ASSERT_EQ(r.code, 0) << r.err;
    auto doc = nlohmann::json::parse(r.out);
    ASSERT_EQ(doc["projects"].size(), 2u);
    EXPECT_EQ(doc["projects"][0]["file"], Path("uk.ulx"));
    const auto& chains = doc["projects"][0]["chains"];
    ASSERT_GE(chains.size(), 10u);
    for (const auto& c : chains) {
        SCOPED_TRACE(c["caption"].get<std::string>());
        for (const char* key : {"year_code",      "month_code",
                                "caption",        "path",
                                "fuel_type",      "feedstock",
                                "country",        "process",
                                "quantity",       "quantity_output",
                                "chain_total",    "carbon_intensity",
                                "ghg_saving",     "max_carbon_intensity",
                                "accuracy_level", "methodology_period",
                                "ghg_ready",      "biodiversity_ready",
                                "cstock_ready",   "red_ready",
                                "terms",          "warnings",
                                "modules"})
            EXPECT_TRUE(c.contains(key)) << key;
        EXPECT_EQ(c["year_code"], 20230);
        EXPECT_EQ(c["month_code"], 1);
        double sum = 0;
        for (const char* term : {"eec", "el", "ep", "etd", "generic"})
            sum += c["terms"][term].get<double>();
        EXPECT_NEAR(sum, c["carbon_intensity"].get<double>(), 1e-9);
        ASSERT_FALSE(c["modules"].empty());
        // The last module's running total is the chain total.
        EXPECT_NEAR(c["modules"].back()["total_up_to_here"].get<double>(),
                    c["chain_total"].get<double>(), 1e-6);
        for (const auto& m : c["modules"])
            for (const char* key :
                 {"element_type", "title", "caption", "own_emissions", "contribution",
                  "percent_of_chain", "total_up_to_here", "yield", "allocation_factor",
                  "warnings"})
                EXPECT_TRUE(m.contains(key)) << key;
    }
    EXPECT_EQ(doc["projects"][1]["chains"].size(), 1u);
    EXPECT_EQ(doc["projects"][1]["chains"][0]["month_code"], 2);

    Result filtered =
        RunCli({"results", Path("uk.ulx"), Path("one.ulx"), "--json", "--month", "2"});
    auto only = nlohmann::json::parse(filtered.out);
    EXPECT_TRUE(only["projects"][0]["chains"].empty());
    EXPECT_EQ(only["projects"][1]["chains"].size(), 1u);
}

TEST_F(ResultsCli, TextTableAndOutputFile) {
    Result r = RunCli({"results", Path("one.ulx")});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("carbon intensity"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Terms (g CO2e/MJ): eec "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Crop production"), std::string::npos) << r.out;
    Result toFile = RunCli({"results", Path("one.ulx"), "-o", Path("out.txt")});
    ASSERT_EQ(toFile.code, 0);
    EXPECT_TRUE(toFile.out.empty());
    EXPECT_EQ(ReadFileBytes(Path("out.txt")), r.out);
    // The output may not be one of the projects read: the project would become report text.
    std::string project = ReadFileBytes(Path("one.ulx"));
    Result over = RunCli({"results", Path("one.ulx"), "-o", Path("one.ulx")});
    EXPECT_NE(over.code, 0);
    EXPECT_NE(over.err.find("is the input"), std::string::npos) << over.err;
    EXPECT_EQ(ReadFileBytes(Path("one.ulx")), project);
    // The JSON written to a file is that of the standard output; an output that fails on a later
    // project leaves the file as it was, and no temporary file beside it.
    Result json = RunCli({"results", Path("one.ulx"), "--json"});
    ASSERT_EQ(RunCli({"results", Path("one.ulx"), "--json", "-o", Path("out.json")}).code, 0);
    EXPECT_EQ(ReadFileBytes(Path("out.json")), json.out);
    const std::vector<std::vector<std::string>> failing = {
        {Path("missing.ulx")},
        {Path("missing.ulx"), Path("one.ulx")},
        {Path("one.ulx"), Path("missing.ulx")},
    };
    for (const std::vector<std::string>& files : failing) {
        SCOPED_TRACE(testing::PrintToString(files));
        std::vector<std::string> args = {"results", "--json", "-o", Path("out.json")};
        args.insert(args.end(), files.begin(), files.end());
        Result failed = RunCli(args);
        EXPECT_NE(failed.code, 0);
        EXPECT_TRUE(failed.out.empty());
        EXPECT_EQ(ReadFileBytes(Path("out.json")), json.out);
    }
    for (const auto& entry : fs::directory_iterator(folder))
        EXPECT_EQ(entry.path().filename().string().find("out.json.tmp"), std::string::npos);
}

TEST_F(ResultsCli, NewTakesActualValues) {
    // A higher crop yield in chain 0 lowers its cultivation term; the other chain drawn beside it
    // keeps its value, and ticking the plant's actual-data box removes its conservative factor.
    Result made =
        RunCli({"new", Path("actual.ulx"), "--year", "20230", "--chain", "0", "--chain", "1",
                "--country", "United Kingdom", "--actual", "0:CropProduction1.CropYield=20",
                "--actual", "0:Conversion1.AllReportedDataActual=1"});
    ASSERT_EQ(made.code, 0) << made.err;
    auto base = nlohmann::json::parse(RunCli({"results", Path("uk.ulx"), "--json"}).out);
    auto changed = nlohmann::json::parse(RunCli({"results", Path("actual.ulx"), "--json"}).out);
    const auto& before = base["projects"][0]["chains"];
    const auto& after = changed["projects"][0]["chains"];
    ASSERT_EQ(after.size(), 2u);
    EXPECT_LT(after[0]["terms"]["eec"].get<double>(), before[0]["terms"]["eec"].get<double>());
    EXPECT_LT(after[0]["terms"]["ep"].get<double>(), before[0]["terms"]["ep"].get<double>());
    EXPECT_DOUBLE_EQ(after[1]["carbon_intensity"].get<double>(),
                     before[1]["carbon_intensity"].get<double>());

    struct Case {
        const char* actual;
        const char* message;
    } cases[] = {
        {"0:CropProduction1.CropYield", "is not of the form"},
        {"x:CropProduction1.CropYield=1", "is not of the form"},
        {"0:Generic.Anything=1", "has no module Generic"},
        {"0:Conversion1#2.PlantYield=1", "has no module Conversion1 #2"},
        {"0:CropProduction1.NoSuchInput=1", "has no property NoSuchInput"},
        {"0:CropProduction1.CropYield=abc", "not a valid"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.actual);
        Result r = RunCli(
            {"new", Path("bad.ulx"), "--year", "20230", "--chain", "0", "--actual", c.actual});
        EXPECT_EQ(r.code, 2);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_FALSE(FileExists(Path("bad.ulx")));
    }
}

TEST_F(ResultsCli, FailedLandUseChangeIsShownAndMeetsNoCriterion) {
    // Sugar beet ethanol from a plant of before October 2015 meets the GHG criterion of 2023.
    // Forest in January 2008 turned into cropland cannot be computed for a chain whose land in
    // 2008 was cropland: the land-use term is unknown, counts as 0, and the chain meets no
    // criterion that depends on it.
    std::vector<std::string> common = {"--year", "20230", "--chain", "1", "--country",
                                       "United Kingdom", "--actual",
                                       "1:FuelChain1.PlantInOp=In operation on or before 5 "
                                       "October 2015"};
    std::vector<std::string> base = {"new", Path("beet.ulx")};
    base.insert(base.end(), common.begin(), common.end());
    ASSERT_EQ(RunCli(base).code, 0);
    std::vector<std::string> forest = {"new", Path("forest.ulx")};
    forest.insert(forest.end(), common.begin(), common.end());
    for (const char* actual :
         {"1:CropProduction1.R09LUCalcType=2",
          "1:CropProduction1.R09LULandUseRef=forest land (canopy cover over 30%)",
          "1:CropProduction1.R09LULandUseAct=Cropland (annual crops)"}) {
        forest.push_back("--actual");
        forest.push_back(actual);
    }
    Result made = RunCli(forest);
    ASSERT_EQ(made.code, 0) << made.err;
    auto beet = nlohmann::json::parse(RunCli({"results", Path("beet.ulx"), "--json"}).out);
    const auto& before = beet["projects"][0]["chains"][0];
    ASSERT_TRUE(before["ghg_ready"].get<bool>());
    for (const auto& m : before["modules"])
        EXPECT_TRUE(m["warnings"].empty()) << m["warnings"];

    Result json = RunCli({"results", Path("forest.ulx"), "--json"});
    ASSERT_EQ(json.code, 0) << json.err;
    auto forestDoc = nlohmann::json::parse(json.out);
    const auto& chain = forestDoc["projects"][0]["chains"][0];
    EXPECT_EQ(chain["terms"]["el"].get<double>(), 0);
    EXPECT_FALSE(chain["ghg_ready"].get<bool>());
    EXPECT_FALSE(chain["red_ready"].get<bool>());
    std::string cropWarnings;
    for (const auto& m : chain["modules"])
        if (m["element_type"] == "CropProduction1")
            for (const auto& w : m["warnings"])
                cropWarnings += w.get<std::string>() + "\n";
    EXPECT_NE(cropWarnings.find("land-use change cannot be computed"), std::string::npos)
        << cropWarnings;

    Result text = RunCli({"results", Path("forest.ulx")});
    EXPECT_NE(text.out.find("Warning, Crop production"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("GHG no"), std::string::npos) << text.out;
}

TEST_F(ResultsCli, NewChecksEveryArgument) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {"negative year", {"--year", "-1"}, "--year -1 is not a reporting year"},
        {"month 13", {"--year", "20230", "--month", "13"}, "--month 13 is not a month"},
        {"company type 99", {"--year", "20230", "--company-type", "99"}, "--company-type 99"},
        {"infinite quantity", {"--year", "20230", "--quantity", "inf"}, "is not a quantity"},
        {"negative quantity", {"--year", "20230", "--quantity", "-5"}, "is not a quantity"},
        {"negative reported quantity",
         {"--year", "20230", "--reported-quantity", "-1"},
         "--reported-quantity"},
        {"negative yield",
         {"--year", "20230", "--chain", "0", "--actual", "0:CropProduction1.CropYield=-8"},
         "cannot be negative"},
        {"NaN yield",
         {"--year", "20230", "--chain", "0", "--actual", "0:CropProduction1.CropYield=NaN"},
         "0:CropProduction1.CropYield: 'NaN' is not a valid"},
        {"decimal comma",
         {"--year", "20230", "--chain", "0", "--actual", "0:CropProduction1.CropYield=1,5"},
         "'1,5' is not a valid"},
        {"a line not drawn",
         {"--year", "20230", "--chain", "0", "--actual", "1:CropProduction1.CropYield=8"},
         "chain line 1 is not drawn"},
        {"an item with a typo",
         {"--year", "20230", "--chain", "0", "--actual",
          "0:CropProduction1.R09LULandUseAct=Croplnd"},
         "\"Croplnd\" is not an item of the list; the items are"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = {"new", Path("checked.ulx"), "--country", "United Kingdom"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        Result r = RunCli(args);
        EXPECT_EQ(r.code, 2);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_FALSE(FileExists(Path("checked.ulx")));
    }
    // A list item by its text in any case, or by its GUID, is stored as the item's GUID.
    Result made = RunCli({"new", Path("items.ulx"), "--year", "20230", "--chain", "0", "--actual",
                          "0:CropProduction1.R09LULandUseAct=CROPLAND (annual crops)",
                          "--quantity", "1000", "--reported-quantity", "900"});
    ASSERT_EQ(made.code, 0) << made.err;
    auto doc = nlohmann::json::parse(RunCli({"results", Path("items.ulx"), "--json"}).out);
    const auto& chain = doc["projects"][0]["chains"][0];
    EXPECT_EQ(chain["quantity"].get<double>(), 1000);
    EXPECT_EQ(chain["quantity_output"].get<double>(), 900);
    EXPECT_EQ(ReadFileBytes(Path("items.ulx")).find("CROPLAND"), std::string::npos);
}

TEST_F(ResultsCli, OutputsOfAProtectedProjectArePrivate) {
    ASSERT_EQ(
        RunCli({"convert", Path("one.ulx"), "-o", Path("secret.ulx"), "--new-password", "pw"}).code,
        0);
    auto mode = [](const std::string& path) {
        return fs::status(path).permissions() & fs::perms::all;
    };
    const fs::perms ownerOnly = fs::perms::owner_read | fs::perms::owner_write;
    EXPECT_EQ(mode(Path("secret.ulx")), ownerOnly);
    ASSERT_EQ(RunCli({"convert", Path("secret.ulx"), "--password", "pw", "-o", Path("open.ulx"),
                      "--no-password"})
                  .code,
              0);
    EXPECT_EQ(mode(Path("open.ulx")), ownerOnly);
    ASSERT_EQ(
        RunCli({"results", Path("secret.ulx"), "--password", "pw", "-o", Path("secret.txt")}).code,
        0);
    EXPECT_EQ(mode(Path("secret.txt")), ownerOnly);
}

TEST_F(ResultsCli, BadInputGivesOneLineAndAnExitCode) {
    WriteFileAtomic(Path("other.ulx"), "<?xml version=\"1.0\"?><notaproject/>");
    WriteFileAtomic(Path("broken.ulx"), "<vyr><Project");
    WriteFileAtomic(Path("damaged.ulx"),
                    "<?xml version=\"1.0\"?><vyrcrypt date=\"x\" appversion=\"1\">@@@</vyrcrypt>");
    ASSERT_EQ(
        RunCli({"convert", Path("one.ulx"), "-o", Path("locked.ulx"), "--new-password", "right"})
            .code,
        0);
    struct Case {
        const char* name;
        std::vector<std::string> args;
    } cases[] = {
        {"missing file", {"results", Path("missing.ulx")}},
        {"another kind of file", {"results", Path("other.ulx")}},
        {"malformed XML", {"results", Path("broken.ulx")}},
        {"damaged protected file", {"results", Path("damaged.ulx"), "--password", "x"}},
        {"wrong password", {"results", Path("locked.ulx"), "--password", "wrong"}},
        {"no password", {"results", Path("locked.ulx")}},
        {"missing defaults", {"results", Path("one.ulx"), "--defaults", Path("nothing.xml")}},
        // The small file's versions lack the code lists a chain reads (one has nothing at all).
        {"defaults without code lists", {"results", Path("one.ulx"), "--defaults", kSmall}},
        {"new on defaults without code lists",
         {"new", Path("x.ulx"), "--year", "20230", "--defaults", kSmall}},
        {"convert of a missing file", {"convert", Path("missing.ulx"), "-o", Path("x.ulx")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Result r = RunCli(c.args);
        EXPECT_NE(r.code, 0);
        if (c.args.back() == kSmall) {
            EXPECT_NE(r.err.find("lacks code list FuelTypeProduced"), std::string::npos) << r.err;
        }
        EXPECT_TRUE(r.out.empty()) << r.out;
        ASSERT_FALSE(r.err.empty());
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
        EXPECT_EQ(r.err.rfind("quillon-cli: ", 0), 0u) << r.err;
    }
    EXPECT_FALSE(FileExists(Path("x.ulx")));
}

TEST_F(ResultsCli, ConvertChangesProtectionAndKeepsResults) {
    Result plain = RunCli({"results", Path("one.ulx"), "--json"});
    ASSERT_EQ(
        RunCli({"convert", Path("one.ulx"), "-o", Path("p.ulx"), "--new-password", "pw"}).code, 0);
    EXPECT_NE(ReadFileBytes(Path("p.ulx")).find("<vyrcrypt"), std::string::npos);
    ::setenv("QUILLON_PASSWORD", "pw", 1);
    Result viaEnvironment = RunCli({"results", Path("p.ulx"), "--json"});
    ::unsetenv("QUILLON_PASSWORD");
    ASSERT_EQ(viaEnvironment.code, 0) << viaEnvironment.err;
    auto a = nlohmann::json::parse(plain.out)["projects"][0]["chains"];
    auto b = nlohmann::json::parse(viaEnvironment.out)["projects"][0]["chains"];
    EXPECT_EQ(a, b);

    ASSERT_EQ(
        RunCli({"convert", Path("p.ulx"), "--password", "pw", "-o", Path("q.ulx"), "--no-password"})
            .code,
        0);
    EXPECT_EQ(ReadFileBytes(Path("q.ulx")).find("<vyrcrypt"), std::string::npos);

    // A failed conversion over its own input leaves the input as it was.
    std::string before = ReadFileBytes(Path("p.ulx"));
    Result refused = RunCli({"convert", Path("p.ulx"), "--password", "bad", "-o", Path("p.ulx")});
    EXPECT_NE(refused.code, 0);
    EXPECT_EQ(ReadFileBytes(Path("p.ulx")), before);
    Result both = RunCli(
        {"convert", Path("p.ulx"), "-o", Path("r.ulx"), "--no-password", "--new-password", "x"});
    EXPECT_NE(both.code, 0);
}

// Every element of a project file with the defaults version it names, in file order.
std::vector<std::pair<std::string, std::string>> DefaultsVersions(const std::string& file) {
    pugi::xml_document doc;
    ParseXmlBytes(ReadFileBytes(file), doc);
    std::vector<std::pair<std::string, std::string>> found;
    for (pugi::xpath_node n : doc.select_nodes("//*[@defaultversion]"))
        found.emplace_back(n.node().attribute("UID").value(),
                           n.node().attribute("defaultversion").value());
    return found;
}

TEST_F(ResultsCli, ConvertKeepsTheDefaultsVersionOfEveryElement) {
    // The 2012 example has months governed by an older version than its project; the plain and
    // the protected round trip both keep each element's version.
    const std::string example = std::string(QUILLON_DATA_DIR) + "/examples/uk-2012.ulx";
    auto original = DefaultsVersions(example);
    ASSERT_GT(original.size(), 3u);
    ASSERT_NE(original.front().second, original.back().second);
    ASSERT_EQ(RunCli({"convert", example, "-o", Path("v1.ulx"), "--new-password", "pw"}).code, 0);
    Result back =
        RunCli({"convert", Path("v1.ulx"), "--password", "pw", "-o", Path("v2.ulx"), "--no-password"});
    ASSERT_EQ(back.code, 0) << back.err;
    EXPECT_EQ(DefaultsVersions(Path("v2.ulx")), original);
}

TEST(DefaultsLists, CodeListAndChains) {
    Result list = RunCli({"defaults", "list", "Country"});
    ASSERT_EQ(list.code, 0) << list.err;
    EXPECT_NE(list.out.find("United Kingdom"), std::string::npos);
    EXPECT_NE(list.out.find("GUID"), std::string::npos);
    Result chains = RunCli({"defaults", "chains", "--scheme", "irish"});
    ASSERT_EQ(chains.code, 0) << chains.err;
    EXPECT_NE(chains.out.find("FuelChain1"), std::string::npos);
    Result unknown = RunCli({"defaults", "list", "NoSuchList"});
    EXPECT_NE(unknown.code, 0);
    EXPECT_NE(unknown.err.find("NoSuchList"), std::string::npos);
}
