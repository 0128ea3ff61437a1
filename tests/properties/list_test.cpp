#include "FakeOwner.h"
#include "model/properties/TVYRList.h"

#include <gtest/gtest.h>

#include <memory>

using namespace quillon;
using quillon::testing::FakeOwner;

namespace {

const NumberFormat kDot;

// A module whose defaults version has a small "Country" code list.
class ListTest : public ::testing::Test {
protected:
    ListTest() {
        TDefMap* map = version.Maps().FindOrAddMap("Country");
        map->SubColumns = {"Code"};
        // A row reads as GUID, "==", shown text, then the column values after "|"; the last one
        // gives G-FR, France and the Code FR.
        map->Rows = {"G-UK==United Kingdom|GB", "G-UNK==Unknown|U/K", "G-FR==France|FR"};
        owner.version = &version;
    }
    TDefVersion version;
    FakeOwner owner;
    // Declared last because it takes the owner's address, so it is also destroyed first. It is
    // built before the constructor body sets owner.version, so the list must be looked up on
    // demand.
    TvyrCountry country{&owner, "Country of origin", "CountryOrigin"};
};

TEST_F(ListTest, NamesItsCodeListAfterTheClass) {
    EXPECT_EQ("Country", country.GetMapIdent());
    EXPECT_EQ("FertType", TvyrFertType(nullptr, "C", "F").GetMapIdent());
    EXPECT_EQ("R09LUSoilType", TvyrR09LUSoilType(nullptr, "C", "S").GetMapIdent());
}

// GUIDs and column names match in either case, yet the text is kept as it was written. The G-UNK
// row counts as no value and shows a dash.
TEST_F(ListTest, ReadsTheRowOfItsGuid) {
    country.SetValueAsString("g-fr", kDot);
    EXPECT_EQ(2, country.RowOfValue());
    EXPECT_EQ("France", country.ValueText());
    EXPECT_EQ("France", country.GetDisplayText(false, kDot));
    EXPECT_EQ("FR", country.ColumnOfValue("code"));
    EXPECT_EQ("g-fr", country.ValidValue());

    country.SetValueByRow(1);
    EXPECT_EQ("G-UNK", country.Text());
    EXPECT_TRUE(country.IsNoneValue());
    EXPECT_EQ("-", country.GetDisplayText(false, kDot));

    country.SetValueAsString("G-GONE", kDot);
    EXPECT_EQ(-1, country.RowOfValue());
    EXPECT_EQ("", country.ValidValue());
    EXPECT_EQ("", country.ColumnOfValue("Code"));
}

TEST_F(ListTest, EachListReadsTheCodeListOfItsOwnVersionAsItStands) {
    country.SetValueAsString("G-FR", kDot);
    ASSERT_EQ("FR", country.ColumnOfValue("Code"));

    // Another list of the class on another version, then one made after the version's code
    // list was replaced, and the first list again.
    TDefVersion other;
    TDefMap* otherMap = other.Maps().FindOrAddMap("Country");
    otherMap->SubColumns = {"Code"};
    otherMap->Rows = {"G-FR==Frankreich|F"};
    FakeOwner otherOwner;
    otherOwner.version = &other;
    TvyrCountry elsewhere{&otherOwner, "Country of origin", "CountryOrigin"};
    elsewhere.SetValueAsString("G-FR", kDot);
    EXPECT_EQ("F", elsewhere.ColumnOfValue("Code"));
    EXPECT_EQ("FR", country.ColumnOfValue("Code"));

    // The first list is kept alive, so that reading it would show.
    TDefMaps& maps = version.Maps();
    std::unique_ptr<TBaseElem> first = maps.Extract(maps.IndexOf(maps.FindOrAddMap("Country")));
    ASSERT_NE(first, nullptr);
    TDefMap* replaced = maps.FindOrAddMap("Country");
    replaced->SubColumns = {"Code"};
    replaced->Rows = {"G-FR==France|FRA"};
    TvyrCountry later{&owner, "Country of origin", "CountryOrigin"};
    later.SetValueAsString("G-FR", kDot);
    EXPECT_EQ("FRA", later.ColumnOfValue("Code"));
    EXPECT_EQ("FRA", country.ColumnOfValue("Code"));
    EXPECT_EQ(replaced, &country.CodeListIn(version));
    EXPECT_EQ(otherMap, &elsewhere.CodeListIn(other));
}

TEST_F(ListTest, RowWhereTakesUnknownForADash) {
    EXPECT_EQ(0, country.RowWhere("Code", "gb"));
    // The dash finds row 1 although that row's code is "U/K".
    EXPECT_EQ(1, country.RowWhere("Code", "-"));
    EXPECT_EQ(-1, country.RowWhere("Code", "DE"));
    EXPECT_EQ(-1, country.RowWhere("Nope", "GB"));
}

TEST_F(ListTest, RowDefaultsAreRowNumbersOfTheCodeList) {
    struct Case {
        const char* text;
        const char* guid;
    };
    const Case cases[] = {{"2", "G-FR"}, {"0", "G-UK"}, {"7", ""}, {"-1", ""}, {"France", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Starts each case from a valid default, so an empty GUID afterwards proves that the bad
        // row text cleared it.
        country.ApplyDefaultValue("2", "", true, -1, "");
        country.ApplyDefaultValue(c.text, "T", true, 3, "from the table");
        EXPECT_TRUE(country.IsDefault());
        EXPECT_EQ(c.guid, country.Text());
        EXPECT_EQ("T", country.Magnitude());
        EXPECT_EQ(3, country.ReferenceIndex());
    }
    country.ApplyDefaultValue("2", "", false, -1, "");
    EXPECT_EQ("France", country.GetDefaultValueAsString(kDot));
}

TEST_F(ListTest, FillsAndSelectsThroughTheOwner) {
    owner.choices = {{"Unknown", 1}, {"France", 2}};
    ChoiceList list;
    EXPECT_EQ(2, country.FillItems(list));
    EXPECT_EQ("Country", owner.lastMapIdent);
    // The first choice offered is row 1, so the result is G-UNK and not the list's row 0.
    // Selecting makes the value actual.
    country.SelectFirstItem();
    EXPECT_EQ("G-UNK", country.Text());
    EXPECT_FALSE(country.IsDefault());
}

TEST_F(ListTest, WithoutDefaultsVersionEverythingIsEmpty) {
    owner.version = nullptr;
    owner.choices = {{"Unknown", 1}};
    country.SetValueAsString("G-FR", kDot);
    // A stale entry shows that filling empties the list even when there is nothing to offer.
    ChoiceList list{{"stale", 0}};
    EXPECT_EQ(0, country.FillItems(list));
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(-1, country.RowOfValue());
    EXPECT_EQ("", country.ValueText());
    EXPECT_EQ("", country.ValidValue());
    EXPECT_EQ(-1, country.RowWhere("Code", "-"));
    EXPECT_EQ("", country.GetDefaultValueAsString(kDot));
    // With no row to take a GUID from, the call leaves the old value in place.
    country.SetValueByRow(0);
    EXPECT_EQ("G-FR", country.Text());
}

} // namespace

// The row of the value is remembered between questions: a new value, new lines of the code list
// or another defaults version must each be looked up again.
TEST_F(ListTest, TheRememberedRowFollowsTheValueTheCodeListAndTheVersion) {
    country.SetValueAsString("G-FR", kDot);
    ASSERT_EQ(2, country.RowOfValue());
    ASSERT_EQ("FR", country.ColumnOfValue("Code"));

    country.SetValueAsString("G-UK", kDot);
    EXPECT_EQ(0, country.RowOfValue());
    EXPECT_EQ("GB", country.ColumnOfValue("Code"));

    TDefMap* map = version.Maps().FindOrAddMap("Country");
    map->Rows = {"G-FR==France|FR", "G-UK==United Kingdom|UK"};
    EXPECT_EQ(1, country.RowOfValue());
    EXPECT_EQ("UK", country.ColumnOfValue("Code"));

    TDefVersion other;
    TDefMap* otherMap = other.Maps().FindOrAddMap("Country");
    otherMap->SubColumns = {"Code"};
    otherMap->Rows = {"G-DE==Germany|DE"};
    owner.version = &other;
    EXPECT_EQ(-1, country.RowOfValue());
    EXPECT_EQ("", country.ValueText());
    otherMap->Rows.push_back("G-UK==Britain|XK");
    EXPECT_EQ(1, country.RowOfValue());
    EXPECT_EQ("Britain", country.ValueText());
    EXPECT_EQ("XK", country.ColumnOfValue("Code"));
}

// A default value is read where it is held, or from the hook that computes it; either way a
// changed default finds its own row.
TEST_F(ListTest, TheRememberedRowFollowsTheStoredDefaultAndTheHook) {
    country.ApplyDefaultValue("2", "", true, -1, "");
    EXPECT_EQ(2, country.RowOfValue());
    country.ApplyDefaultValue("0", "", true, -1, "");
    EXPECT_EQ(0, country.RowOfValue());
    EXPECT_EQ("G-UK", std::get<std::string>(country.GetStoredDefault()));
    TDefMap& map = *version.Maps().FindOrAddMap("Country");
    const TextLines rows = map.Rows;
    map.Rows = {"G-FR==France|FR", "G-UK==United Kingdom|GB"};
    EXPECT_EQ(1, country.RowOfValue());
    EXPECT_EQ("GB", country.ColumnOfValue("Code"));
    map.Rows = rows;

    // The hook answers its fixed text, which the test changes.
    country.SetHookInputs(nullptr, "G-UNK");
    country.SetOnCalcDefault([](const TVYRProperty& p) { return Variant(p.HookText()); });
    EXPECT_EQ(1, country.RowOfValue());
    country.SetHookInputs(nullptr, "G-FR");
    EXPECT_EQ(2, country.RowOfValue());
    country.SetHookInputs(nullptr, "");
    EXPECT_EQ(-1, country.RowOfValue());
    country.SetHookInputs(nullptr, "G-FR");
    EXPECT_EQ("France", country.ValueText());
}

// The number in a column of the value's row is read once per cell of the code list, so it must
// follow a new value, new lines or columns of the code list, and the version of the owner.
TEST_F(ListTest, TheNumberOfTheValueFollowsTheValueTheCodeListAndTheVersion) {
    TDefMap* map = version.Maps().FindOrAddMap("Country");
    map->SubColumns = {"Code", "Factor"};
    map->Rows = {"G-UK==United Kingdom|GB| 1.25 ", "G-UNK==Unknown|U/K|n/a", "G-FR==France|FR|2.5"};
    struct Case {
        const char* guid;
        const char* column;
        long double number;
    };
    const Case cases[] = {{"G-FR", "Factor", 2.5L}, {"G-FR", "FACTOR", 2.5L},
                          {"G-FR", "Code", 0},      {"G-FR", "Nope", 0},
                          {"G-UK", "factor", 1.25L}, {"G-UNK", "Factor", 0},
                          {"G-GONE", "Factor", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.guid) + " " + c.column);
        country.SetValueAsString(c.guid, kDot);
        EXPECT_EQ(c.number, country.NumberOfValue(c.column));
    }

    country.SetValueAsString("G-FR", kDot);
    ASSERT_EQ(2.5L, country.NumberOfValue("Factor"));
    map->Rows = {"G-UK==United Kingdom|GB|1", "G-UNK==Unknown|U/K|0", "G-FR==France|FR|4"};
    EXPECT_EQ(4, country.NumberOfValue("Factor"));
    map->SubColumns = {"Factor", "Code"};
    EXPECT_EQ(0, country.NumberOfValue("Factor"));
    EXPECT_EQ(4, country.NumberOfValue("Code"));

    TDefVersion other;
    TDefMap* otherMap = other.Maps().FindOrAddMap("Country");
    otherMap->SubColumns = {"Factor", "Code"};
    otherMap->Rows = {"G-FR==France|-3e2|FR"};
    owner.version = &other;
    EXPECT_EQ(-300, country.NumberOfValue("Factor"));
    owner.version = &version;
    EXPECT_EQ(4, country.NumberOfValue("Code"));
}

// The valid value is the very text of the value (its case kept), from where it is held or from
// the hook, and what was handed out stays readable after the value changes.
TEST_F(ListTest, TheValidValueIsTheValuesOwnTextAndOutlivesIt) {
    country.SetValueAsString("g-fr", kDot);
    const std::string& before = country.ValidValue();
    country.SetValueAsString("G-UK", kDot);
    EXPECT_EQ("g-fr", before);
    EXPECT_EQ("G-UK", country.ValidValue());

    country.ResetToDefault();
    country.SetHookInputs(nullptr, "g-unk");
    country.SetOnCalcDefault([](const TVYRProperty& p) { return Variant(p.HookText()); });
    EXPECT_EQ("g-unk", country.ValidValue());
    country.SetHookInputs(nullptr, "G-GONE");
    EXPECT_EQ("", country.ValidValue());
}

// The list's own filter is used when none is given, and can be replaced and removed.
TEST_F(ListTest, OwnItemFilterIsUsedWhenNoneIsGiven) {
    ChoiceList list;
    TDefMap& map = *version.Maps().FindOrAddMap("Country");
    country.FillItems(list);
    EXPECT_FALSE(owner.lastItemFilter);
    EXPECT_FALSE(country.GetItemFilter());

    country.SetItemFilter([](const TDefMap&, int row, const std::string&) { return row == 1; });
    country.FillItems(list);
    ASSERT_TRUE(owner.lastItemFilter);
    EXPECT_TRUE(owner.lastItemFilter(map, 1, ""));
    EXPECT_FALSE(owner.lastItemFilter(map, 2, ""));

    country.FillItems(list, [](const TDefMap&, int row, const std::string&) { return row == 2; });
    EXPECT_TRUE(owner.lastItemFilter(map, 2, ""));

    country.SetItemFilter([](const TDefMap&, int row, const std::string&) { return row == 0; });
    country.FillItems(list);
    EXPECT_TRUE(owner.lastItemFilter(map, 0, ""));
    EXPECT_FALSE(owner.lastItemFilter(map, 1, ""));

    country.SetItemFilter({});
    country.FillItems(list);
    EXPECT_FALSE(owner.lastItemFilter);
}

// Filters are held apart from their lists: a list gone takes its filter with it, so a list made
// later in the same place starts without one, and each list keeps its own.
TEST_F(ListTest, AnItemFilterLeavesWithItsList) {
    auto filtered = std::make_unique<TvyrCountry>(&owner, "Country", "Country2");
    filtered->SetItemFilter([](const TDefMap&, int row, const std::string&) { return row == 1; });
    const void* place = filtered.get();
    EXPECT_TRUE(filtered->GetItemFilter());
    EXPECT_FALSE(country.GetItemFilter());
    filtered.reset();
    std::vector<std::unique_ptr<TvyrCountry>> later;
    bool samePlace = false;
    for (int i = 0; i < 64 && !samePlace; ++i) {
        later.push_back(std::make_unique<TvyrCountry>(&owner, "Country", "Country3"));
        samePlace = later.back().get() == place;
        EXPECT_FALSE(later.back()->GetItemFilter());
    }
}
