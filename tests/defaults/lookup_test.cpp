#include "defaults/Defaults.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

using namespace quillon;

namespace {

// A version with a few code lists, two value tables and the defaults of two module kinds.
const char* kVersion = R"(<?xml version="1.0" encoding="UTF-8"?>
<VYR><versions><version ident="20130101000000">
<maps>
<map ident="Crops">W=|Wheat
O=|Other
B=|barley
U=|U/K
E=|\xC9peautre
C=|corn</map>
<map ident="Marks">A=|Unknown
B=|zeta
C=|-
D=|alpha</map>
<map ident="Ties">p=|Pea
o1=|OTHER
o2=|other
k1=|u/k
k2=|U/K
m=|Oat</map>
<map ident="Country">GB=|United Kingdom
FR=|France
DE=|Germany</map>
<map ident="FuelTypeProduced">ETH=|Ethanol
BD=|Biodiesel
HVO=|HVO
BM=|Biomethane</map>
<map ident="FeedstockType">f0=|Wheat
f1=|Barley
f2=|Maize
f3=|Rape
f4=|Sugar beet</map>
<map ident="NUTS2Region">n0=|r0
n1=|r1
n2=|r2</map>
<map ident="convproduct">cp0=|Oil</map>
<map ident="processType">p0=|Natural gas CHP
p1=|Lignite</map>
<map ident="Levels">L0=|low
L1=|mid
L2=|high</map>
</maps>
<lookups>
<lookup ident="CropYield" FilterLists="FeedstockType,NUTS2Region">*,1=9.9
4,0;4,2=  7.25	|3|Fine \x3Csoil\x3E
3,1=n/a
0,0=</lookup>
<lookup ident="Level" FilterLists="Country,FeedstockType">0,*=mid
*,2=High
1,2;2,3=low
0,1=none</lookup>
<lookup ident="Wide" FilterLists="Crops,Marks,Ties,Country,FuelTypeProduced,FeedstockType,NUTS2Region,convproduct,processType,Levels">1,2,3,0,1,4,2,0,1,2=wide
1,2,3,0,1,4,2,0,1,1=narrow</lookup>
</lookups>
<modules>
<module ident="Transport"><values ident="1"><prop ident="Distance">*,*,*=100</prop></values>
<values ident="2"><prop ident="Distance">*,*,*=200</prop></values></module>
<module ident="CropProduction1"><values ident="1">
<prop ident="CropYield">*,3=3.3|T|2|for HVO
0,1,2;1,*,4=7.5|C|0|UK \x3Cwheat\x3E
2=6|||
*,*,*,*,1=9|C|x|</prop>
<prop ident="Fertilisers" cols="FertType,FertAmount">*,*,*=1|C|-1|N,180|T|4|kg \x7C ha;2,40||1|</prop>
</values></module>
</modules>
</version></versions></VYR>)";

class Lookup : public ::testing::Test {
protected:
    void SetUp() override {
        doc.LoadFromXmlText(kVersion);
        version = doc.Versions().VersionByIndex(0);
        ASSERT_NE(version, nullptr);
    }
    TDefLookup& Table(const char* ident) { return *version->Lookups().FindOrAddLookup(ident); }
    TDefProperty& Prop(const char* ident) {
        return *version->FindModuleValues("CropProduction1", 1)->FindOrAddProperty(ident);
    }

    TDefDefaults doc;
    TDefVersion* version = nullptr;
};

std::vector<std::string> Texts(const std::vector<MapItem>& items) {
    std::vector<std::string> out;
    for (const auto& i : items)
        out.push_back(i.text);
    return out;
}

} // namespace

TEST_F(Lookup, ChoiceListsPutTheUnknownEntryFirstAndOtherLast) {
    std::vector<MapItem> list;
    EXPECT_EQ(version->FillMapItems("Crops", 0, {}, list), 6);
    // Accented letters sort beside their base letter, case does not count.
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"U/K", "barley", "corn", "\xC3\x89peautre",
                                                     "Wheat", "Other"}));
    EXPECT_EQ(list[1].row, 2);

    // "-" wins over "Unknown", which keeps its alphabetical place.
    version->FillMapItems("marks", 0, {}, list);
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"-", "alpha", "Unknown", "zeta"}));

    // Without an unknown entry the alphabetically first accepted item leads.
    auto noUnknown = [](const TDefMap&, int, const std::string& text) {
        return text != "U/K" && text != "barley";
    };
    version->FillMapItems("Crops", 0, noUnknown, list);
    EXPECT_EQ(list.front().text, "corn");
    EXPECT_EQ(list.back().text, "Other");
    EXPECT_EQ(version->DefaultMapItemGuid("Crops", 0, noUnknown), "C");
    EXPECT_EQ(version->DefaultMapItemGuid("Crops", 0, {}), "U");
    EXPECT_EQ(version->DefaultMapItemGuid("NoSuchList", 0, {}), "");
    EXPECT_EQ(version->FillMapItems("NoSuchList", 0, {}, list), 0);
}

TEST_F(Lookup, TheDefaultEntryIsTheFirstOfTheChoiceList) {
    auto only = [](std::vector<std::string> rows) {
        return [rows](const TDefMap& map, int row, const std::string&) {
            return std::find(rows.begin(), rows.end(), map.Cell(row, -1)) != rows.end();
        };
    };
    struct Case {
        const char* list;
        MapItemAccept accept;
        const char* guid;
    };
    const Case cases[] = {
        {"Ties", {}, "k1"},                          // equal unknown texts: the first row
        {"Ties", only({"p", "o1", "o2", "m"}), "m"}, // Oat sorts before OTHER
        {"Ties", only({"p", "o1", "o2"}), "o2"},     // the first Other goes last, the next leads
        {"Ties", only({"o1"}), "o1"},                // a lone Other stays
        {"Ties", only({"o2", "p"}), "p"},
        {"Marks", {}, "C"},                    // "-" before "Unknown"
        {"Marks", only({"A", "B", "D"}), "A"}, // "Unknown" before "alpha"
        {"Crops", only({"W", "O", "E"}), "E"}, // accented letters beside their base
        {"Crops", only({}), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.list) + " " + c.guid);
        std::vector<MapItem> list;
        std::string first;
        if (version->FillMapItems(c.list, 0, c.accept, list) > 0)
            first = version->MapRowGuid(c.list, list.front().row);
        EXPECT_EQ(first, c.guid);
        EXPECT_EQ(version->DefaultMapItemGuid(c.list, 0, c.accept), c.guid);
    }
}

TEST_F(Lookup, GuidRowsAndTheDefaultEntryFollowChangedRows) {
    TDefMap& crops = *version->Maps().FindOrAddMap("Crops");
    EXPECT_EQ(version->DefaultMapItemGuid("Crops", 0, {}), "U");
    EXPECT_EQ(crops.RowOfGuid("w"), 0);
    EXPECT_EQ(crops.RowOfGuid("N"), -1);
    crops.Rows.push_back("N=|Nuts");
    crops.Rows.push_back("w=|Wheat again");
    EXPECT_EQ(crops.RowOfGuid("n"), 6);
    EXPECT_EQ(crops.RowOfGuid("W"), 0); // the first of equal GUIDs
    crops.Rows.AssignText("X=|Rye\nW=|Wheat");
    EXPECT_EQ(crops.RowOfGuid("w"), 1);
    EXPECT_EQ(crops.RowOfGuid("n"), -1);
    EXPECT_EQ(version->DefaultMapItemGuid("Crops", 0, {}), "X");
    TextLines taken = std::move(crops.Rows);
    EXPECT_EQ(crops.RowOfGuid("x"), -1);
    crops.Rows = taken;
    EXPECT_EQ(crops.RowOfGuid("x"), 0);
}

TEST_F(Lookup, ChoiceListOfRowsAndGuidHelpers) {
    std::vector<MapItem> list{{"stale", 9}};
    EXPECT_EQ(version->FillMapItemsOfRows("Crops", 0, {0, 1, 5, 17, -1}, list), 3);
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"corn", "Wheat", "Other"}));
    EXPECT_EQ(version->FillMapItemsOfRows("Crops", 0, {}, list), 0);
    EXPECT_TRUE(list.empty());

    EXPECT_EQ(version->MapRowGuid("Crops", 2), "B");
    EXPECT_EQ(version->MapRowGuid("Crops", -1), "");
    EXPECT_EQ(version->MapRowOfGuid("Crops", "b"), 2);
    EXPECT_EQ(version->MapRowOfGuid("Crops", ""), -1);
    EXPECT_EQ(version->MapCellByGuid("Crops", "w", 0), "Wheat");
    EXPECT_EQ(version->MapCellByGuid("Crops", "nope", 0), "");
    EXPECT_EQ(version->Maps().RowOfGuidIn("Country", "de"), 2);
}

TEST_F(Lookup, LookupTextMatchesExactRowsWithNamesInEitherOrder) {
    TDefMaps& maps = version->Maps();
    TDefLookup& yield = Table("CropYield");
    struct Case {
        const char* trace;
        std::vector<std::string> names;
        std::vector<std::string> guids;
        const char* expected;
    } cases[] = {
        {"list order", {"FeedstockType", "NUTS2Region"}, {"f4", "n2"}, "  7.25\t"},
        {"reversed", {"nuts2region", "feedstocktype"}, {"N2", "F4"}, "  7.25\t"},
        {"first alternative", {"FeedstockType", "NUTS2Region"}, {"f4", "n0"}, "  7.25\t"},
        {"wildcard lines never match", {"FeedstockType", "NUTS2Region"}, {"f0", "n1"}, ""},
        {"not in FilterLists", {"FeedstockType", "Country"}, {"f4", "GB"}, ""},
        {"name given twice", {"FeedstockType", "FeedstockType"}, {"f4", "f4"}, ""},
        {"unknown guid", {"FeedstockType", "NUTS2Region"}, {"f4", "zz"}, ""},
        {"too few names", {"FeedstockType"}, {"f4"}, ""},
        {"no line", {"FeedstockType", "NUTS2Region"}, {"f1", "n1"}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.trace);
        EXPECT_EQ(yield.LookupText(maps, c.names, c.guids), c.expected);
    }

    long double number = -1;
    std::vector<std::string> names{"FeedstockType", "NUTS2Region"};
    EXPECT_TRUE(yield.LookupFloat(maps, names, {"f4", "n2"}, number));
    EXPECT_EQ(number, 7.25L);
    EXPECT_FALSE(yield.LookupFloat(maps, names, {"f3", "n1"}, number)); // "n/a"
    EXPECT_FALSE(yield.LookupFloat(maps, names, {"f0", "n0"}, number)); // empty value
    EXPECT_FALSE(Table("NoSuchTable").LookupFloat(maps, names, {"f4", "n2"}, number));

    // A table keyed by more code lists than are held in place answers alike.
    std::vector<std::string> wideNames{"Crops",       "Marks",        "Ties",       "Country",
                                       "FuelTypeProduced", "FeedstockType", "NUTS2Region",
                                       "convproduct", "processType",  "Levels"};
    std::vector<std::string> wideGuids{"O", "C", "k1", "GB", "BD", "f4", "n2", "cp0", "p1", "L2"};
    EXPECT_EQ(Table("Wide").LookupText(maps, wideNames, wideGuids), "wide");
    std::reverse(wideNames.begin(), wideNames.end());
    std::reverse(wideGuids.begin(), wideGuids.end());
    wideGuids.front() = "L1";
    EXPECT_EQ(Table("Wide").LookupText(maps, wideNames, wideGuids), "narrow");
    wideGuids.back() = "W";
    EXPECT_EQ(Table("Wide").LookupText(maps, wideNames, wideGuids), "");

    // Answers already given follow changed lines.
    yield.Lines.AssignText("4,2=8\n1,1=2");
    EXPECT_EQ(yield.LookupText(maps, names, {"f4", "n2"}), "8");
    EXPECT_EQ(yield.LookupText(maps, names, {"f1", "n1"}), "2");
}

TEST_F(Lookup, LineValueSplitsValueReferenceAndDetail) {
    auto v = TDefLookup::LineValue("4,0;4,2=7.25|3|Fine \\x3Csoil\\x3E | more");
    EXPECT_EQ(v.value, "7.25");
    EXPECT_EQ(v.reference, 3);
    EXPECT_EQ(v.detail, "Fine <soil> | more");
    v = TDefLookup::LineValue("1=x\\x7Cy|ref");
    EXPECT_EQ(v.value, "x|y");
    EXPECT_EQ(v.reference, -1);
    EXPECT_EQ(TDefLookup::LineKey("4,0;4,2=7"), "4,0;4,2");
}

TEST_F(Lookup, IndexQueriesByRowNumbers) {
    TDefMaps& maps = version->Maps();
    TDefLookup& level = Table("Level");
    // The caller's order of names decides the key columns: feedstock first here.
    std::vector<std::string> names{"FeedstockType", "Country"};
    level.BuildIndex(maps, "Levels", names);
    // "none" is not an item of the value list: its line adds no row; "High" matches "high".
    ASSERT_EQ(level.Index.size(), 4u);
    EXPECT_EQ(level.Index[0], (std::vector<int>{1, -1, 0}));
    EXPECT_EQ(level.Index[1], (std::vector<int>{2, 2, -1}));
    EXPECT_EQ(level.Index[3], (std::vector<int>{0, 3, 2}));

    struct Case {
        std::vector<int> values;
        std::vector<int> distinct;
        int first;
    } cases[] = {
        {{2, 1}, {2, 0}, 1}, {{2, 0}, {1, 2}, 0}, {{-1, -1}, {1, 2, 0}, 0},
        {{4, 2}, {}, -1},    {{2}, {}, -1}, // a key of the wrong width matches nothing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.values));
        EXPECT_EQ(level.DistinctValues(maps, "Levels", c.values, names), c.distinct);
        int value = 99;
        EXPECT_EQ(level.FirstMatch(maps, "Levels", c.values, names, value), c.first);
        EXPECT_EQ(value, c.first < 0 ? -1 : level.Index[c.first][0]);
    }
    EXPECT_EQ(level.IndexRowOfValue(maps, "Levels", 0, {2, 1}, names), 2);
    EXPECT_EQ(level.IndexRowOfValue(maps, "Levels", 1, {2, 1}, names), -1);
    EXPECT_FALSE(level.RowMatches(17, {2, 1}));
}

TEST_F(Lookup, IndexIsBuiltOnceAndStaysEmptyForWrongNames) {
    TDefMaps& maps = version->Maps();
    TDefLookup& level = Table("Level");
    std::vector<int> distinct =
        level.DistinctValues(maps, "", {-1, -1}, {"Country", "FeedstockType"});
    // Without a value list column 0 is the line number.
    EXPECT_EQ(distinct, (std::vector<int>{0, 1, 2, 3}));
    // A later caller with another order reuses the index as built.
    auto before = level.Index;
    level.DistinctValues(maps, "Levels", {-1, -1}, {"FeedstockType", "Country"});
    EXPECT_EQ(level.Index, before);

    TDefLookup& yield = Table("CropYield");
    for (const std::vector<std::string>& names : std::vector<std::vector<std::string>>{
             {"FeedstockType"}, {"FeedstockType", "Country"}, {"FeedstockType", "FeedstockType"}}) {
        SCOPED_TRACE(::testing::PrintToString(names));
        int value = 5;
        EXPECT_EQ(yield.FirstMatch(maps, "", {-1, -1}, names, value), -1);
        EXPECT_TRUE(yield.Index.empty());
    }
}

TEST_F(Lookup, FilterKeys) {
    struct Case {
        FilterRows rows;
        const char* key;
    } cases[] = {
        {{2, 5, -1, -1, -1}, "2,5,*"},
        {{2, 5, -1, -1, 7}, "2,5,*,*,7"},
        {{-1, -1, -1, 4, -1}, "*,*,*,4"},
        {{0, 1, 2, 3, 4}, "0,1,2,3,4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(TDefProperty::FilterKey(c.rows), c.key);
    }
}

TEST_F(Lookup, LookupDefaultFindsTheFirstMatchingLine) {
    TDefProperty& yield = Prop("CropYield");
    struct Case {
        const char* trace;
        FilterRows rows;
        DefaultText expected;
    } cases[] = {
        {"fuel row 3, any country", {1, 3, 0, -1, -1}, {"3.3", "T", "2", "for HVO"}},
        {"fuel row 3 with a process", {2, 3, 4, 0, 1}, {"3.3", "T", "2", "for HVO"}},
        {"second alternative", {1, 0, 4, -1, -1}, {"7.5", "C", "0", "UK <wheat>"}},
        {"short alternative", {2, 1, 1, -1, -1}, {"6", "", "-1", ""}},
        {"process only", {0, 0, 0, -1, 1}, {"9", "C", "-1", ""}},
        {"alternative tokens beyond the key are ignored", {0, 0, 0, -1, -1}, {"9", "C", "-1", ""}},
        {"no line", {0, 0, 0, -1, 0}, {"", "", "", ""}},
        {"unknown rows match *", {-1, -1, -1, -1, -1}, {"3.3", "T", "2", "for HVO"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.trace);
        DefaultText d = yield.LookupDefault("CropYield", c.rows, 0);
        EXPECT_EQ(d.value, c.expected.value);
        EXPECT_EQ(d.magnitude, c.expected.magnitude);
        EXPECT_EQ(d.reference, c.expected.reference);
        EXPECT_EQ(d.detail, c.expected.detail);
    }
    EXPECT_EQ(yield.LookupDefault("", {1, 3, 0, -1, -1}, 0).value, "3.3");
    EXPECT_EQ(yield.LookupDefault("", {1, 3, 0, -1, -1}, 1).value, "");
}

TEST(FoundDefaults, ReadTheReferenceNumberAndTheValueRowOfTheirTexts) {
    struct Case {
        const char* value;
        const char* reference;
        int referenceIndex;
        bool isRow;
        long long row;
        bool isNumber;
        long double number;
    } cases[] = {
        {"3", "2", 2, true, 3, true, 3},       {" 12 ", "-1", -1, true, 12, true, 12},
        {"3.5", "", -1, false, 0, true, 3.5L}, {"", "x", -1, false, 0, false, 0},
        {"-1", "40", 40, true, -1, true, -1},  {"1e3", "7", 7, false, 0, true, 1000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        FoundDefault found(DefaultText{c.value, "T", c.reference, "d"});
        EXPECT_EQ(found.value, c.value);
        EXPECT_EQ(found.referenceIndex, c.referenceIndex);
        EXPECT_EQ(found.valueIsRow, c.isRow);
        if (c.isRow) {
            EXPECT_EQ(found.valueRow, c.row);
        }
        EXPECT_EQ(found.valueIsNumber, c.isNumber);
        if (c.isNumber) {
            EXPECT_EQ(found.number, c.number);
        }
    }
}

TEST_F(Lookup, LookupDefaultOfColumnsAndTables) {
    TDefProperty& fert = Prop("Fertilisers");
    FilterRows rows{0, 0, 0, -1, -1};
    EXPECT_EQ(fert.LookupDefault("fertamount", rows, 0).value, "180");
    DefaultText cell = fert.LookupDefault("FertAmount", rows, 0);
    EXPECT_EQ(cell.reference, "4");
    EXPECT_EQ(cell.detail, "kg | ha");
    EXPECT_EQ(fert.LookupDefault("FertType", rows, 1).value, "2");
    EXPECT_EQ(fert.LookupDefault("FertRate", rows, 0).value, "");   // not a column
    EXPECT_EQ(fert.LookupDefault("", rows, 0).value, "");           // columns need a name
    EXPECT_EQ(fert.LookupDefault("FertAmount", rows, 2).value, ""); // no such value row

    DefaultText table = fert.LookupDefault("", rows, -1);
    EXPECT_EQ(table.value, "FertType,FertAmount|1,180;2,40");
    EXPECT_EQ(table.magnitude, "C,T;,");
    EXPECT_EQ(table.reference, "-1,4;-1,1");
    EXPECT_EQ(table.detail, "N\xC2\xA6kg | ha|\xC2\xA6");

    EXPECT_EQ(fert.LineKey(0), "*,*,*");
    EXPECT_EQ(fert.LineValue(0).value, "1|C|-1|N,180|T|4|kg \\x7C ha;2,40||1|");
    EXPECT_EQ(Prop("CropYield").LineValue(1).detail, "UK <wheat>");
    EXPECT_EQ(fert.LineKey(5), "");
}

TEST_F(Lookup, AFoundDefaultFollowsTheLinesAndColumns) {
    // Found defaults are kept by the property; each change below must be seen by the next look-up.
    TDefProperty& fert = Prop("Fertilisers");
    FilterRows rows{0, 0, 0, -1, -1};
    auto amount = [&] { return fert.LookupDefault("FertAmount", rows, 0).value; };
    auto table = [&] { return fert.LookupDefault("", rows, -1).value; };
    ASSERT_EQ(amount(), "180");
    ASSERT_EQ(table(), "FertType,FertAmount|1,180;2,40");

    struct Case {
        const char* trace;
        std::function<void()> change;
        const char* amount;
        const char* table;
    } cases[] = {
        {"lines replaced",
         [&] { fert.Lines.AssignText("0,*,*=3,75\n*,*,*=1,180"); },
         "75", "FertType,FertAmount|3,75"},
        {"line added before the match is found",
         [&] { fert.Lines.AssignText("1,*,*=4,60"); fert.Lines.push_back("*,*,*=5,65"); },
         "65", "FertType,FertAmount|5,65"},
        {"columns swapped", [&] { fert.Columns = {"FertAmount", "FertType"}; }, "5",
         "FertAmount,FertType|5,65"},
        {"column renamed", [&] { fert.Columns = {"FertRate", "FertType"}; }, "",
         "FertRate,FertType|5,65"},
        {"no columns any more", [&] { fert.HasColumns = false; }, "5,65",
         "FertRate,FertType|5,65"},
        {"lines cleared", [&] { fert.Lines.clear(); }, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.trace);
        c.change();
        EXPECT_EQ(amount(), c.amount);
        EXPECT_EQ(table(), c.table);
    }
}

TEST_F(Lookup, ModuleValuesByOccurrence) {
    struct Case {
        int occurrence;
        const char* distance;
    } cases[] = {{1, "100"}, {2, "200"}, {3, "100"}, {0, "100"}, {-4, "100"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.occurrence);
        TDefValues* values = version->FindModuleValues("transport", c.occurrence);
        ASSERT_NE(values, nullptr);
        EXPECT_EQ(values->FindOrAddProperty("Distance")->LookupDefault("", {}, 0).value,
                  c.distance);
    }
    EXPECT_EQ(version->FindModuleValues("Generic", 1), nullptr);
}

TEST_F(Lookup, ResolveFilterRowsStopsAtTheFirstUnknownGuid) {
    FilterRows rows;
    EXPECT_TRUE(version->ResolveFilterRows({"fr", "", "F3", "", "p1"}, rows));
    EXPECT_EQ(rows, (FilterRows{1, -1, 3, -1, 1}));
    EXPECT_FALSE(version->ResolveFilterRows({"DE", "INV", "f1", "", ""}, rows));
    EXPECT_EQ(rows, (FilterRows{2, -1, -1, -1, -1}));
    EXPECT_TRUE(version->ResolveFilterRows({}, rows));
    EXPECT_EQ(rows, (FilterRows{-1, -1, -1, -1, -1}));
}

TEST_F(Lookup, FilterRowsFollowCodeListsReplacedOrAdded) {
    FilterRows rows;
    ASSERT_TRUE(version->ResolveFilterRows({"fr", "", "", "", "p1"}, rows));
    EXPECT_EQ(rows, (FilterRows{1, -1, -1, -1, 1}));
    // Another Country list in place of the first (kept alive, so that reading it would show),
    // read through the same version.
    TDefMaps& maps = version->Maps();
    std::unique_ptr<TBaseElem> first = maps.Extract(maps.IndexOf(maps.FindOrAddMap("Country")));
    ASSERT_NE(first, nullptr);
    maps.FindOrAddMap("Country")->Rows = {"FR=|France"};
    ASSERT_TRUE(version->ResolveFilterRows({"fr", "", "", "", "p1"}, rows));
    EXPECT_EQ(rows, (FilterRows{0, -1, -1, -1, 1}));
    // A list the version lacks is added empty when asked, and read once it has rows.
    ASSERT_TRUE(maps.Remove(maps.FindOrAddMap("convproduct")));
    EXPECT_FALSE(version->ResolveFilterRows({"", "", "", "cp1", ""}, rows));
    maps.FindOrAddMap("ConvProduct")->Rows = {"cp0=|Oil", "cp1=|Meal"};
    ASSERT_TRUE(version->ResolveFilterRows({"fr", "", "", "cp1", "p0"}, rows));
    EXPECT_EQ(rows, (FilterRows{0, -1, -1, 1, 0}));
}

TEST(CodeListCells, CellsAndColumnsFollowEveryChangeOfRowsOrSubColumns) {
    TDefMap map;
    map.SubColumns = {"code", "Factor"};
    map.Rows = {"A==Apple|a|1.5", "B==Bean|b|2"};
    // Each step changes the list after its cells and columns were read; what is read next must
    // be what the changed list holds.
    struct Step {
        const char* change;
        std::function<void(TDefMap&)> apply;
        int factorColumn;
        std::string factorOfRow1;
        std::string itemOfRow0;
    };
    const Step steps[] = {
        {"as read", [](TDefMap&) {}, 2, "2", "Apple"},
        {"rows replaced", [](TDefMap& m) { m.Rows.AssignText("B==Bean|b|7\nA==Apple|a|1.5"); }, 2,
         "1.5", "Bean"},
        {"row added", [](TDefMap& m) { m.Rows.push_back("C==Corn|c|3"); }, 2, "1.5", "Bean"},
        {"sub-columns reordered", [](TDefMap& m) { m.SubColumns = {"Factor", "code"}; }, 1, "a",
         "Bean"},
        {"sub-columns cleared", [](TDefMap& m) { m.SubColumns.clear(); }, -2, "none", "Bean"},
        {"sub-columns set from text", [](TDefMap& m) { m.SetSubColumnsText("x,y,factor"); }, 3,
         "", "Bean"},
        {"sub-columns copied from another list",
         [](TDefMap& m) {
             TDefMap other;
             other.SubColumns = {"factor"};
             m.SubColumns = other.SubColumns;
         },
         1, "a", "Bean"},
    };
    for (const Step& step : steps) {
        step.apply(map);
        EXPECT_EQ(map.ColumnIndex("factor"), step.factorColumn) << step.change;
        EXPECT_EQ(map.CellByRow(1, "factor", "none"), step.factorOfRow1) << step.change;
        EXPECT_EQ(map.Cell(0, 0), step.itemOfRow0) << step.change;
        EXPECT_EQ(map.Cell(2, 0), map.Count() > 2 ? "Corn" : "") << step.change;
    }
}
