#include "defaults/Defaults.h"
#include "util/DateTime.h"
#include "util/Files.h"
#include "util/Xml.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

using namespace quillon;

namespace {

const std::string kSmall = std::string(QUILLON_TEST_DATA) + "/defaults/small.xml";

class DefaultsFile : public ::testing::Test {
protected:
    void SetUp() override { defaults.LoadFromFile(); }
    TDefDefaults defaults{kSmall};
};

} // namespace

TEST_F(DefaultsFile, VersionsAreNewestFirstWithTheirPeriods) {
    const TDefVersions& v = defaults.Versions();
    ASSERT_EQ(v.Count(), 3);
    struct Case {
        const char* ident;
        int period;
    } cases[] = {{"20130101000000", 4}, {"20111215000000", 3}, {"20080415000000", 0}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(v.VersionByIndex(i)->Ident(), cases[i].ident);
        EXPECT_EQ(v.VersionByIndex(i)->MethodologyPeriod(), cases[i].period);
    }
    EXPECT_EQ(v.Lastmodification, "20130201120000");
    EXPECT_EQ(v.UpgradeURL, "http://127.0.0.1/upgrades/");
    EXPECT_EQ(v.LastModified(), EncodeDate(2013, 2, 1) + 0.5);
    EXPECT_EQ(v.VersionByIndex(0)->DocumentLastModified(), v.LastModified());
}

TEST_F(DefaultsFile, VersionForDateAndByIdent) {
    const TDefVersions& v = defaults.Versions();
    struct Case {
        TDateTime date;
        const char* ident;
    } cases[] = {
        {EncodeDate(2012, 3, 10), "20111215000000"},
        {EncodeDate(2005, 6, 1), "20080415000000"},
        {0, "20130101000000"},
        {EncodeDate(2013, 1, 1), "20130101000000"},
        {EncodeDate(2011, 12, 14), "20080415000000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ident);
        EXPECT_EQ(v.VersionForDate(c.date)->Ident(), c.ident);
    }
    EXPECT_EQ(v.VersionByIdent("")->Ident(), "20130101000000");
    EXPECT_EQ(v.VersionByIdent("20080415000000")->MinAppVersionMinor, 2);
    EXPECT_EQ(v.VersionByIdent("19990101000000"), nullptr);
    EXPECT_TRUE(defaults.RequiresNewerApp(2, 4));
    EXPECT_FALSE(defaults.RequiresNewerApp(2, 5));
    EXPECT_FALSE(TDefVersions().VersionForDate(1000));
}

TEST(Defaults, MethodologyPeriodOfIdents) {
    struct Case {
        const char* ident;
        int period;
    } cases[] = {
        {"20111215", 3},       {"20111214000000", 2}, {"20100415000000", 1}, {"20090101000000", 0},
        {"20180101000000", 4}, {"20210101000000", 5}, {"abcd", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ident);
        TDefVersion v;
        v.SetIdent(c.ident);
        EXPECT_EQ(v.MethodologyPeriod(), c.period);
    }
    TDefVersion v;
    v.SetIdent("20111215");
    EXPECT_EQ(v.VersionDate(), 0);
}

TEST_F(DefaultsFile, CodeListCells) {
    TDefMap* map = defaults.Versions().VersionByIndex(0)->Maps().FindOrAddMap("feedstocktype");
    ASSERT_EQ(map->Count(), 3);
    int row = map->RowOfGuid("abc");
    ASSERT_EQ(row, 0);
    EXPECT_EQ(map->Cell(row, -1), "ABC");
    EXPECT_EQ(map->Cell(row, 0), "Wheat");
    EXPECT_EQ(map->Cell(row, 2), "0");
    EXPECT_EQ(map->Cell(row, 3), "");
    EXPECT_EQ(map->Cell(9, 0), "");
    EXPECT_EQ(map->ColumnIndex("item"), 0);
    EXPECT_EQ(map->ColumnIndex("guid"), -1);
    EXPECT_EQ(map->ColumnIndex("eunion"), 2);
    EXPECT_EQ(map->ColumnIndex("nothing"), -2);
    EXPECT_EQ(map->Cell(2, 0), "R\xC3\xA9sidue | mixed"); // fields are unescaped once more
    EXPECT_EQ(map->RowOfItemText("  sugar BEET\t"), 1);
    EXPECT_EQ(map->RowOfItemText("  "), -1);
    EXPECT_EQ(map->RowWhereColumnEquals("code", "2"), 1);
    EXPECT_EQ(map->RowWhereColumnEquals("nothing", "2"), -1);
    EXPECT_EQ(map->CellByGuid("DEF", "EUnion", "x"), "1");
    EXPECT_EQ(map->CellByGuid("ZZZ", "EUnion", "x"), "x");
    EXPECT_EQ(map->CellByRow(0, "unknown", "fb"), "fb");
    EXPECT_EQ(map->SubColumnsText(), "code,EUnion");
}

// Numbers are read once per cell: new lines must be read again.
TEST(CodeList, CellsReadAsNumbersFollowTheRows) {
    TDefMap map;
    map.SubColumns = {"Factor"};
    map.Rows = {"A==Apple| 1.5\t", "B==Bean|n/a", "C==Corn|"};
    struct Case {
        int row;
        int column;
        long double number;
    };
    const Case cases[] = {{0, 1, 1.5L}, {1, 1, 0}, {2, 1, 0}, {0, 0, 0}, {0, 2, 0},
                          {3, 1, 0},    {-1, 1, 0}, {0, -2, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.row) + "," + std::to_string(c.column));
        EXPECT_EQ(c.number, map.NumberCell(c.row, c.column));
    }
    map.Rows = {"A==Apple|2.25", "B==Bean|7"};
    EXPECT_EQ(2.25L, map.NumberCell(0, 1));
    EXPECT_EQ(7, map.NumberCell(1, 1));
}

TEST_F(DefaultsFile, FindOrAddListsNeverFail) {
    TDefVersion* v = defaults.Versions().VersionByIndex(0);
    EXPECT_EQ(v->ReferenceText(1), "C\xC3\xB4te <note>");
    EXPECT_EQ(v->ReferenceText(2), "");
    int maps = v->Maps().Count();
    TDefMap* missing = v->Maps().FindOrAddMap("NoSuchList");
    EXPECT_EQ(missing->Count(), 0);
    EXPECT_EQ(v->Maps().Count(), maps + 1);
    EXPECT_EQ(v->Maps().FindOrAddMap("nosuchlist"), missing);

    TDefLookup* lookup = v->Lookups().FindOrAddLookup("nuts2cropyield");
    EXPECT_EQ(lookup->FilterLists, (std::vector<std::string>{"Country", "FeedstockType"}));
    EXPECT_EQ(lookup->Lines.size(), 2u);

    TDefModule* crop = v->Modules().FindOrAddModule("cropproduction1");
    TDefValues* first = crop->ValuesByNumber(1, false);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(crop->ValuesByNumber(2, false), nullptr);
    EXPECT_EQ(crop->ValuesByNumber(2, true)->Ident(), "2");
    TDefProperty* fert = first->FindOrAddProperty("fertilisers");
    EXPECT_TRUE(fert->HasColumns);
    EXPECT_EQ(fert->Columns.size(), 2u);
    EXPECT_FALSE(first->FindOrAddProperty("CropYield")->HasColumns);
    EXPECT_EQ(first->FindOrAddProperty("new value.x")->Ident(), "newValue_x");
    EXPECT_EQ(v->Modules().FindOrAddModule("feedstock trans")->Ident(), "feedstockTrans");
}

TEST_F(DefaultsFile, WritingRoundTripsAndStampsTheTime) {
    auto dir = std::filesystem::temp_directory_path() / "quillon_defaults";
    std::filesystem::create_directories(dir);
    std::string path = (dir / "out.xml").string();
    TDateTime before = Now();
    defaults.SaveToFile(path);
    TDefDefaults back(path);
    back.LoadFromFile();
    EXPECT_GE(back.Versions().LastModified(), before - 1.0 / 86400);
    EXPECT_NE(back.Versions().Lastmodification, "20130201120000");
    ASSERT_EQ(back.Versions().Count(), 3);
    const TDefVersion* v = back.Versions().VersionByIndex(0);
    EXPECT_EQ(v->References, defaults.Versions().VersionByIndex(0)->References);
    EXPECT_EQ(v->Maps().Count(), 2);
    EXPECT_EQ(v->Chains().Lines.size(), 4u);
    EXPECT_EQ(v->Chains().ModuleNames.size(), 3u);
    EXPECT_EQ(v->MinAppVersionMajor, 2);
    EXPECT_TRUE(back.IsNewerThan(&defaults));
    EXPECT_FALSE(defaults.IsNewerThan(&back));
    EXPECT_TRUE(defaults.IsNewerThan(nullptr));
}

TEST(Defaults, MissingFileOrOtherRootGivesNoVersions) {
    TDefDefaults missing("no-such-defaults.xml");
    missing.LoadFromFile();
    EXPECT_EQ(missing.Versions().Count(), 0);
    TDefDefaults other("x.xml");
    other.LoadFromXmlText("<vyrx><versions><version ident='20130101000000'/></versions></vyrx>");
    EXPECT_EQ(other.Versions().Count(), 0);
}

namespace {

// The versions of a document read from a file, and those of the same file read at once from its
// root element (a node read from an element of the caller's reads all of it).
struct ReadBothWays {
    explicit ReadBothWays(const std::string& text) {
        lazy.LoadFromXmlText(text);
        ParseXmlBytes(text, source);
        eager.ReadFromXml(source.document_element());
    }
    TDefDefaults lazy{"lazy.xml"};
    TDefDefaults eager{"eager.xml"};
    pugi::xml_document source;
};

// A version as written back, the parts read on first use included.
std::string VersionXml(TDefVersion& version) {
    pugi::xml_document doc;
    version.WriteToXml(doc);
    std::ostringstream out;
    doc.save(out);
    return out.str();
}

} // namespace

// What a calculation needs is answered from a version's element before its content is read, as
// the read content answers it: lists of rows or none, letter case, escapes, several lists of
// one ident, chains or none.
TEST(DefaultsReading, CalculationCheckAnswersAsTheReadContent) {
    const std::string kLists = R"(<map ident="FuelTypeProduced">A=|Fuel</map>
        <map ident="FeedstockType">B=|Feed</map><map ident="Country">C=|Land</map>
        <map ident="processType">D=|Process</map><map ident="LandUse301105">E=|Use</map>
        <map ident="NUTS2Region">F=|Region</map><map ident="PlantInOp">G=|Plant</map>)";
    struct Case {
        const char* name;
        std::string content;
    };
    const Case cases[] = {
        {"complete without chains",
         "<maps>" + kLists + R"(<map ident="Standard">H=|S</map></maps>)"},
        {"an empty list", "<maps>" + kLists + R"(<map ident="Standard"></map></maps>)"},
        {"a list of escapes only",
         "<maps>" + kLists + R"(<map ident="Standard">\x41</map></maps>)"},
        {"letter case of idents and tags",
         "<MAPS>" + kLists + R"(<MAP ident="STANDARD">H</MAP></MAPS>)"},
        {"one ident twice, the empty one first",
         "<maps>" + kLists + R"(<map ident="standard"></map><map ident="Standard">H</map></maps>)"},
        {"one ident twice, the filled one first",
         "<maps>" + kLists + R"(<map ident="Standard">H</map><map ident="standard"></map></maps>)"},
        {"no lists", ""},
        {"chains without the module lists and tables",
         "<maps>" + kLists + R"(<map ident="Standard">H</map></maps><chains>1=0</chains>)"},
        {"chains with some tables",
         "<maps>" + kLists + R"(<map ident="Standard">H</map><map ident="Mode">M</map></maps>
          <lookups><lookup ident="socst">1=2</lookup><lookup ident="CVEG"/></lookups>
          <chains>1=0</chains>)"},
        {"empty chains", "<maps>" + kLists + R"(</maps><chains></chains>)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReadBothWays read("<VYR><versions><version ident=\"20130101000000\">" + c.content +
                          "</version></versions></VYR>");
        ASSERT_EQ(read.lazy.Versions().Count(), 1);
        TDefVersion& lazy = *read.lazy.Versions().VersionByIndex(0);
        const std::vector<std::string> unread = MissingForCalculation(lazy);
        EXPECT_EQ(unread, MissingForCalculation(*read.eager.Versions().VersionByIndex(0)));
        lazy.Maps();
        EXPECT_EQ(unread, MissingForCalculation(lazy));
    }
}

// The content of every version of the shipped files, read on first use, is the content read at
// once, and the calculation check gives the same answer before and after it is read.
TEST(DefaultsReading, ShippedVersionsReadOnFirstUseAsAtOnce) {
    for (const char* file : {"defaults.xml", "defaults.irish.xml"}) {
        SCOPED_TRACE(file);
        ReadBothWays read(ReadFileBytes(std::string(QUILLON_DATA_DIR) + "/" + file));
        ASSERT_GT(read.lazy.Versions().Count(), 1);
        ASSERT_EQ(read.lazy.Versions().Count(), read.eager.Versions().Count());
        EXPECT_NO_THROW(CheckDefaultsForCalculation(read.lazy));
        for (int i = 0; i < read.lazy.Versions().Count(); ++i) {
            TDefVersion& lazy = *read.lazy.Versions().VersionByIndex(i);
            TDefVersion& eager = *read.eager.Versions().VersionByIndex(i);
            SCOPED_TRACE(lazy.Ident());
            EXPECT_EQ(MissingForCalculation(lazy), MissingForCalculation(eager));
            EXPECT_EQ(VersionXml(lazy), VersionXml(eager));
        }
    }
}
