/*
 * Checks how default values reach the properties and fertiliser rows of a module. A small XML
 * document with maps and value sets is loaded, a head carrying country, fuel type and feedstock is
 * linked to a module, and applying defaults looks up the line that fits this chain. Unforced
 * application leaves values marked actual alone, while forced application and reset bring the
 * defaults back. Many tests apply defaults, then change the value set, the chain, the texts or the
 * row class, and apply again, so that a result remembered from the first round would show.
 */
#include "TestModules.h"
#include "model/properties/TVYRfloatWithUnit.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using namespace quillon;
using namespace quillon::testing;

namespace {

// Defaults for crop production: a yield by feedstock, a fuel (list) by fuel type, fertiliser
// rows, and a second value set for the second crop module of a chain.
const char* kDefaults = R"(<VYR><versions><version ident="20130101000000">
<maps>
<map ident="Country">GB=|United Kingdom
FR=|France</map>
<map ident="FuelTypeProduced">ETH=|Ethanol
BD=|Biodiesel</map>
<map ident="FeedstockType">WH=|Wheat
RA=|Rape</map>
<map ident="Fueltype">DI=|Diesel
U=|Unknown
NG=|Natural gas</map>
</maps>
<modules><module ident="CropProduction1">
<values ident="1">
<prop ident="CropYield">*,*,0=7.5|T|0|UK wheat
*,*,1=3.1</prop>
<prop ident="Fuel">*,1=2</prop>
<prop ident="Fertilisers" cols="FertType,FertAmount">*=N|C|1|,180;P,40||2|</prop>
</values>
<values ident="2"><prop ident="CropYield">*=99</prop></values>
</module></modules>
</version></versions></VYR>)";

// The root keeps a pointer to the document, so defaults is declared before root: members are
// destroyed in reverse order and the document outlives the elements that use it. The raw pointers
// head and crop refer to elements created in root.
class Defaults : public ::testing::Test {
protected:
    // The order matters: the classes are registered before elements are made, the document is set
    // on the root before modules ask for it, and the head has its three codes before crop is
    // linked behind it.
    void SetUp() override {
        RegisterTestClasses();
        defaults.LoadFromXmlText(kDefaults);
        root = TElement::CreateRoot<TElement>(DefaultsMode::None);
        root->SetDefaultsDocument(&defaults);
        head = TElement::CreateIn<TestHead>(*root, DefaultsMode::None);
        SetChain("GB", "ETH", "WH");
        // Created without defaults, so that each test decides when they are first applied.
        crop = TElement::CreateIn<TestModule>(*root, DefaultsMode::None);
        ASSERT_TRUE(head->Link(crop));
    }
    // The codes must stand in the maps of kDefaults to pick a line. Their rows count from 0: GB,
    // ETH and WH are row 0 of their maps, FR, BD and RA are row 1.
    void SetChain(const char* country, const char* fuel, const char* feedstock) {
        head->FindProperty("CountryOrigin")->SetValueAsString(country, {});
        head->FindProperty("FuelTypeProduced")->SetValueAsString(fuel, {});
        head->FindProperty("FeedstockType")->SetValueAsString(feedstock, {});
    }

    TDefDefaults defaults;
    std::unique_ptr<TElement> root;
    TestHead* head = nullptr;
    TestModule* crop = nullptr;
};

} // namespace

TEST_F(Defaults, ModuleTakesListPlainAndTableDefaultsForItsChain) {
    // The module has no feedstock of its own; the filter gets it from the head it is linked to.
    EXPECT_EQ(crop->GetFilterGuids().FeedstockType, "WH");
    crop->ApplyDefaults(false);
    // WH is row 0, so the line "*,*,0=7.5|T|0|UK wheat" fits. Its right side splits at the bars
    // into value 7.5, magnitude T, reference 0 and detail "UK wheat".
    EXPECT_EQ(crop->yield->GetValueAsFloat(), 7.5L);
    EXPECT_EQ(crop->yield->Magnitude(), "T");
    EXPECT_EQ(crop->yield->ReferenceIndex(), 0);
    EXPECT_EQ(crop->yield->DefaultDetail(), "UK wheat");
    // No line for fuel type row 0: the list takes its first choice, the unknown entry.
    EXPECT_EQ(crop->fuel->GetValueAsString({}), "U");
    // In the table line a semicolon ends a row and a comma ends a cell, and each cell may carry
    // the same bar-separated parts as a plain value. "N|C|1|,180;P,40||2|" thus gives two rows: N
    // with magnitude C and 180, then P and 40 with reference 2.
    ASSERT_EQ(crop->fertilisers->Count(), 2);
    EXPECT_TRUE(crop->fertilisers->IsDefault);
    EXPECT_EQ(crop->fertilisers->GetCellText(1, "FertType", true), "P");
    EXPECT_EQ(crop->fertilisers->Row(0)->FindProperty("FertAmount")->GetValueAsFloat(), 180);
    EXPECT_EQ(crop->fertilisers->Row(0)->FindProperty("FertType")->Magnitude(), "C");
    EXPECT_EQ(crop->fertilisers->Row(1)->FindProperty("FertAmount")->ReferenceIndex(), 2);

    // Another chain: the row number of the fuel default becomes that row's GUID.
    SetChain("FR", "BD", "RA");
    // The value set has no entry for the note, and this makes it an actual value, which the
    // unforced application below must leave in place.
    crop->note->SetValueAsString("mine", {});
    crop->ApplyDefaults(false);
    // RA is row 1 of the feedstock map, which selects "*,*,1=3.1". The yield was still a default,
    // so an unforced application may replace it.
    EXPECT_EQ(crop->yield->GetValueAsFloat(), 3.1L);
    // BD is row 1 of the fuel types, so "*,1=2" fits, and 2 is the row of NG in the Fueltype map
    // (DI 0, U 1, NG 2).
    EXPECT_EQ(crop->fuel->GetValueAsString({}), "NG");
    EXPECT_EQ(crop->note->GetValueAsString({}), "mine");

    // Forced: user values go back to default; the caption is layout and stays.
    crop->yield->SetValueAsFloat(5);
    crop->CaptionProperty().SetValueAsString("Field 1", {});
    EXPECT_TRUE(crop->ApplyDefaults(true));
    EXPECT_TRUE(crop->yield->IsDefault());
    EXPECT_TRUE(crop->note->IsDefault());
    EXPECT_EQ(crop->GetNodeText(), "Field 1");
}

TEST_F(Defaults, AppliedDefaultsFollowEveryChangeOfTheirValueSet) {
    // What a value set gave for a chain is remembered: each change below must be seen when the
    // module applies its defaults again for the same chain.
    TDefValues& set = *defaults.Versions()
                           .VersionByIndex(0)
                           ->Modules()
                           .FindOrAddModule("CropProduction1")
                           ->ValuesByNumber(1, false);
    crop->ApplyDefaults(false);
    ASSERT_EQ(crop->yield->GetValueAsFloat(), 7.5L);
    // Keeps an extracted entry alive to the end of the test, so that a module still reading it
    // would answer with the old value 6 instead of touching freed memory.
    std::vector<std::unique_ptr<TBaseElem>> replaced;
    // The cases build on each other: each starts from the set as the previous one left it, so the
    // expected values include earlier edits. The yield of 8 from the first case is still expected
    // in the next two. Reordering cases changes what they must expect.
    struct Case {
        const char* trace;
        std::function<void()> change;
        long double yield;
        const char* magnitude;
        const char* fuel;
        const char* firstType;
    } cases[] = {
        {"yield line edited",
         [&] { set.FindOrAddProperty("CropYield")->Lines.AssignText("*,*,0=8|C|1|edited"); }, 8,
         "C", "U", "N"},
        {"fuel line edited", [&] { set.FindOrAddProperty("Fuel")->Lines.AssignText("*,0=0"); }, 8,
         "C", "DI", "N"},
        {"table line edited",
         [&] { set.FindOrAddProperty("Fertilisers")->Lines.AssignText("*=K|C|1|,10"); }, 8, "C",
         "DI", "K"},
        {"yield columns given",
         [&] {
             // With columns given, a plain property takes the cell under its own name. In
             // "*=1,6|T" the first cell, 1, belongs to Other and the second gives CropYield the
             // value 6 and magnitude T.
             TDefProperty& yield = *set.FindOrAddProperty("CropYield");
             yield.HasColumns = true;
             yield.Columns = {"Other", "CropYield"};
             yield.Lines.AssignText("*=1,6|T");
         },
         6, "T", "DI", "K"},
        {"yield entry replaced by another of its name",
         [&] {
             replaced.push_back(set.Extract(set.IndexOf(set.FindOrAddProperty("CropYield"))));
             // The old entry is out of the set, so this adds a new one under the same name. It has
             // no column list, and the line names no magnitude, hence the empty text expected
             // below.
             set.FindOrAddProperty("CropYield")->Lines.AssignText("*=9");
         },
         9, "", "DI", "K"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.trace);
        c.change();
        // Unforced is enough here, because the properties of crop still hold defaults and are free
        // to take new ones.
        crop->ApplyDefaults(false);
        EXPECT_EQ(crop->yield->GetValueAsFloat(), c.yield);
        EXPECT_EQ(crop->yield->Magnitude(), c.magnitude);
        EXPECT_EQ(crop->fuel->GetValueAsString({}), c.fuel);
        EXPECT_EQ(crop->fertilisers->GetCellText(0, "FertType", true), c.firstType);
    }
}

TEST_F(Defaults, UnknownChainGuidLeavesValuesAlone) {
    // An actual value does not stop the default from being stored: applying defaults records 7.5
    // behind the 4, and ResetToDefault then brings it forward.
    crop->yield->SetValueAsFloat(4);
    crop->ApplyDefaults(false);
    SetChain("GB", "ETH", "NOT-IN-LIST");
    crop->yield->ResetToDefault();
    crop->ApplyDefaults(false);
    // The default found for the known chain stays in place.
    EXPECT_EQ(crop->yield->GetValueAsFloat(), 7.5L);
    // Without a chain head the filter holds "INV", which no code list has.
    auto* loose = TElement::CreateIn<TestModule>(*root, DefaultsMode::Forced);
    EXPECT_EQ(loose->GetFilterGuids().Country, "INV");
    // Even forced defaults give nothing here. The table line starts with "*" and would fit a known
    // chain, yet an unknown code leaves the table without rows.
    EXPECT_EQ(loose->yield->GetValueAsFloat(), 0);
    EXPECT_EQ(loose->fertilisers->Count(), 0);
}

TEST_F(Defaults, SecondModuleOfAKindUsesTheSecondValueSet) {
    auto* second = TElement::CreateIn<TestModule>(*root, DefaultsMode::None);
    auto* third = TElement::CreateIn<TestModule>(*root, DefaultsMode::None);
    ASSERT_TRUE(crop->Link(second));
    ASSERT_TRUE(second->Link(third));
    // Called on the root, this reaches the three modules in it. The number of the value set comes
    // from a module's place among those of its kind in the chain, so they must be linked first.
    root->ApplyDefaults(false);
    EXPECT_EQ(crop->yield->GetValueAsFloat(), 7.5L);
    EXPECT_EQ(second->yield->GetValueAsFloat(), 99);
    EXPECT_EQ(third->yield->GetValueAsFloat(), 7.5L); // no set "3": set "1"
}

// The same properties registered in another order: positions found in one class are not
// those of the other.
class ReorderedModule : public TestModule {
public:
    // Assigns the pointers inherited from TestModule, so tests can read both classes through a
    // TestModule pointer although their properties stand at other positions.
    void CreateProperties() override {
        note = Add<TVYRString>("Note", "Note");
        fuel = Add<TvyrFueltype>("Fuel", "Fuel");
        yield = Add<TVYRfloat>("Yield", "CropYield", 3);
        fertilisers = AddArray("Fertilisers", *FindRowClass("Fertiliser"));
    }
};

TEST_F(Defaults, EachEntryReachesItsPropertyWhateverWasAppliedBefore) {
    TDefValues& set = *defaults.Versions().VersionByIndex(0)->FindModuleValues("CropProduction1", 1);
    // Applied to crop first, so that positions found for its class are there to be wrongly reused
    // by the modules below.
    crop->ApplyDefaults(false);
    ASSERT_EQ(crop->yield->GetValueAsFloat(), 7.5L);

    // A class with other positions, one whose element made a property more, and a set whose
    // entry was renamed after modules applied it: each entry still reaches its property.
    auto* reordered = TElement::CreateIn<ReorderedModule>(*root, DefaultsMode::None);
    // Same class as crop, but the property added next is made after construction, so the number of
    // properties differs between two elements of one class.
    auto* extended = TElement::CreateIn<TestModule>(*root, DefaultsMode::None);
    auto* extra = extended->Add<TVYRString>("Extra", "Extra");
    for (TestModule* m : {static_cast<TestModule*>(reordered), extended}) {
        // The head may have several modules directly behind it; each of them gets its chain codes
        // through this link.
        ASSERT_TRUE(head->Link(m));
        m->ApplyDefaults(false);
        EXPECT_EQ(m->yield->GetValueAsFloat(), 7.5L);
        EXPECT_EQ(m->note->GetValueAsString({}), "");
    }
    TDefProperty& entry = *set.FindOrAddProperty("CropYield");
    // The entry name "note" differs in case from the property's "Note" and still has to match.
    entry.SetIdent("note");
    entry.Lines.AssignText("*=from the set");
    for (TestModule* m : {crop, static_cast<TestModule*>(reordered), extended}) {
        m->ApplyDefaults(false);
        EXPECT_EQ(m->note->GetValueAsString({}), "from the set");
        // The set no longer has an entry for the yield, and a property without an entry keeps the
        // default it already had.
        EXPECT_EQ(m->yield->GetValueAsFloat(), 7.5L);
    }
    EXPECT_EQ(extra->GetValueAsString({}), "");
}

TEST_F(Defaults, ModulesReadTheValueSetsOfTheirKindAsTheVersionHoldsThem) {
    crop->ApplyDefaults(false);
    ASSERT_EQ(crop->yield->GetValueAsFloat(), 7.5L);
    // The kind's sets replaced by one other set (the first kept alive, so that reading it would
    // show), then a second module of the kind in the chain, which takes the new set too.
    TDefModules& modules = defaults.Versions().VersionByIndex(0)->Modules();
    // Extract hands over ownership, so the old sets stay alive in first while the version no
    // longer lists them.
    std::unique_ptr<TBaseElem> first =
        modules.Extract(modules.IndexOf(modules.FindOrAddModule("CropProduction1")));
    ASSERT_NE(first, nullptr);
    TDefValues& set = *modules.FindOrAddModule("CropProduction1")->ValuesByNumber(1, true);
    set.FindOrAddProperty("CropYield")->Lines.AssignText("*=42");
    auto* second = TElement::CreateIn<TestModule>(*root, DefaultsMode::None);
    ASSERT_TRUE(crop->Link(second));
    // The new entry has just set 1, so second, although the second of its kind, falls back to it
    // and also gets 42.
    for (TestModule* m : {crop, second}) {
        m->ApplyDefaults(false);
        EXPECT_EQ(m->yield->GetValueAsFloat(), 42);
    }
    // A second set: the second module of the chain takes it.
    modules.FindOrAddModule("CropProduction1")
        ->ValuesByNumber(2, true)
        ->FindOrAddProperty("CropYield")
        ->Lines.AssignText("*=43");
    // This module has already applied set 1; adding set 2 must change its choice on the next
    // application.
    second->ApplyDefaults(false);
    EXPECT_EQ(second->yield->GetValueAsFloat(), 43);
}

TEST_F(Defaults, ActualRowsSurviveDefaultsUnlessForcedAndResetRebuildsThem) {
    crop->ApplyDefaults(false);
    TVYRArray& rows = *crop->fertilisers;
    // Marks the table as actual. Deleting a row and changing a cell below then give it a state
    // that differs from its defaults in both row count and value.
    rows.IsDefault = false;
    rows.DeleteRow(1);
    rows.Row(0)->FindProperty("FertAmount")->SetValueAsFloat(150);
    // Clears the flag so that the check after the reset shows that the reset itself marks the
    // module as modified.
    root->ClearModified();

    // Not forced: the actual table keeps its rows, no row is added; the actual cell stays.
    EXPECT_TRUE(rows.ApplyDefaultRows("FertType,FertAmount|K,10;S,20", false, "", "", ""));
    // The remaining row's type was still a default cell and changes from N to K, while its amount
    // of 150 is actual and stays. The text's second row, S, is not added.
    ASSERT_EQ(rows.Count(), 1);
    EXPECT_EQ(rows.GetCellText(0, "FertType", true), "K");
    EXPECT_EQ(rows.Row(0)->FindProperty("FertAmount")->GetValueAsFloat(), 150);
    EXPECT_FALSE(rows.IsDefault);

    // The reset uses the texts from the last application, even though that one could not replace
    // the rows: K,10 and S,20 come back as two rows.
    EXPECT_TRUE(rows.ResetToDefault());
    EXPECT_TRUE(crop->Modified());
    ASSERT_EQ(rows.Count(), 2);
    EXPECT_EQ(rows.Row(0)->FindProperty("FertAmount")->GetValueAsFloat(), 10);
    EXPECT_TRUE(rows.IsDefault);
    // Already at its defaults, so there is nothing to reset and the answer is false.
    EXPECT_FALSE(rows.ResetToDefault());
    // A row past the end or an unknown column yields an empty text instead of an error.
    EXPECT_EQ(rows.GetCellText(5, "FertType", true), "");
    EXPECT_EQ(rows.GetCellText(0, "NoSuchColumn", true), "");
}

TEST_F(Defaults, ResetRebuildsEachCellWithItsReferenceDetailAndMagnitude) {
    TVYRArray& rows = *crop->fertilisers;
    // The extra texts run parallel to the rows: references, then details, then magnitudes. Details
    // part their cells with a broken bar, the UTF-8 bytes C2 A6, and their rows with "|". A hex
    // escape takes every hex digit that follows, so a detail starting with a digit or a letter
    // from a to f would need the literal split after A6.
    rows.ApplyDefaultRows("FertType,FertAmount|K,10;S,20", true, "0,1;2,3",
                          "k type\xC2\xA6k amount|s type\xC2\xA6s amount", "A,B;C,D");
    rows.IsDefault = false;
    // Removes the row with references 0 and 1, so the reset has to build it again from the texts
    // along with its extras.
    rows.DeleteRow(0);
    ASSERT_TRUE(rows.ResetToDefault());
    ASSERT_EQ(rows.Count(), 2);
    struct Cell {
        int row;
        const char* ident;
        int reference;
        const char* detail;
        const char* magnitude;
    } cells[] = {
        {0, "FertType", 0, "k type", "A"},
        {0, "FertAmount", 1, "k amount", "B"},
        {1, "FertType", 2, "s type", "C"},
        {1, "FertAmount", 3, "s amount", "D"},
    };
    for (const Cell& c : cells) {
        SCOPED_TRACE(std::to_string(c.row) + " " + c.ident);
        TVYRProperty* p = rows.Row(c.row)->FindProperty(c.ident);
        EXPECT_EQ(p->ReferenceIndex(), c.reference);
        EXPECT_EQ(p->DefaultDetail(), c.detail);
        EXPECT_EQ(p->Magnitude(), c.magnitude);
    }
    EXPECT_EQ(rows.GetCellText(1, "FertAmount", true), "20");
}

TEST_F(Defaults, TableWarnsWhenRelatedInputsAreActual) {
    TVYRArray& rows = *crop->fertilisers;
    crop->yield->AddRelatedInput(&rows, "Fertilisers");
    crop->note->AddRelatedInput(&rows, "Fertilisers");
    EXPECT_FALSE(rows.HasWarning());
    crop->yield->SetValueAsFloat(8);
    // One actual related input is enough, and the text then names both by caption in the order
    // they were added, although the note is still a default.
    EXPECT_EQ(rows.GetWarningText(), "please also provide actual data for \"Yield, Note\"");
    rows.IsDefault = false;
    EXPECT_FALSE(rows.HasWarning());
    // The table is actual here, which gave no warning a moment ago; the callback's answer decides
    // instead.
    rows.SetOnCheckRelated([](const TVYRArray&) { return true; });
    EXPECT_TRUE(rows.HasWarning());
}

TEST_F(Defaults, TablesGivenEqualTextsKeepTheirOwnRowsAndResetToTheirOwnTexts) {
    auto* second = TElement::CreateIn<TestModule>(*root, DefaultsMode::None);
    TVYRArray& mine = *crop->fertilisers;
    TVYRArray& other = *second->fertilisers;
    const char* rowsText = "FertType,FertAmount|K,10;S,20";
    // The same rows with other references: a table must not take the first table's references.
    mine.ApplyDefaultRows(rowsText, true, "0,1;2,3", "", "A,B;C,D");
    other.ApplyDefaultRows(rowsText, true, "4,5;6,7", "", "A,B;C,D");

    mine.IsDefault = false;
    mine.Row(0)->FindProperty("FertAmount")->SetValueAsFloat(99);
    // The two tables were given equal row texts, but an edit in one must not show in the other, so
    // their cells have to be separate objects.
    EXPECT_EQ(other.Row(0)->FindProperty("FertAmount")->GetValueAsFloat(), 10);
    ASSERT_TRUE(mine.ResetToDefault());
    EXPECT_EQ(mine.Row(0)->FindProperty("FertAmount")->GetValueAsFloat(), 10);

    struct Case {
        TVYRArray* table;
        int row;
        const char* ident;
        int reference;
    } cases[] = {
        {&mine, 0, "FertType", 0},  {&mine, 1, "FertAmount", 3},
        {&other, 0, "FertType", 4}, {&other, 1, "FertAmount", 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.row) + " " + c.ident);
        EXPECT_EQ(c.table->Row(c.row)->FindProperty(c.ident)->ReferenceIndex(), c.reference);
    }

    // Later texts replace earlier ones for the reset as well.
    other.ApplyDefaultRows("FertType,FertAmount|P,5", true, "", "", "");
    other.IsDefault = false;
    ASSERT_TRUE(other.ResetToDefault());
    ASSERT_EQ(other.Count(), 1);
    EXPECT_EQ(other.GetCellText(0, "FertType", true), "P");
    EXPECT_EQ(mine.Count(), 2);
}

namespace {

// A fertiliser row with the properties of the test row the other way round, and a note.
class ReorderedFertiliser : public TvyrFertiliser {
public:
    ReorderedFertiliser(const RowClassInfo& info, TVYRElement* owner)
        : TvyrFertiliser(info, owner) {}
    void CreateProperties() override {
        Add<TVYRString>("Note", "FertNote");
        Add<TVYRfloat>("Amount", "FertAmount", 3);
        Add<TVYRString>("Type", "FertType");
    }
};

} // namespace

TEST_F(Defaults, RowsOfAnotherShapeTakeTheSameTextsByTheirOwnProperties) {
    const char* rowsText = "FertType,FertAmount,FertNote|K,10,first;S,20,second";
    crop->fertilisers->ApplyDefaultRows(rowsText, true, "", "", "");
    RowClassInfo& info = *FindRowClass("Fertiliser");
    // The row class entry is shared, so its creator is saved here and put back as soon as the
    // second table has its rows. The first table's rows were made before the swap and keep their
    // own shape.
    auto testRows = info.create;
    // Captures nothing and looks the entry up again when called, so it does not depend on locals
    // of this test.
    info.create = [](TVYRElement* owner) {
        return std::make_unique<ReorderedFertiliser>(*FindRowClass("Fertiliser"), owner);
    };
    auto* second = TElement::CreateIn<TestModule>(*root, DefaultsMode::None);
    second->fertilisers->ApplyDefaultRows(rowsText, true, "", "", "");
    info.create = testRows;

    struct Case {
        TVYRArray* table;
        int row;
        const char* ident;
        const char* text;
    } cases[] = {
        {crop->fertilisers, 1, "FertType", "S"},  {crop->fertilisers, 1, "FertAmount", "20"},
        {second->fertilisers, 0, "FertNote", "first"}, {second->fertilisers, 1, "FertType", "S"},
        {second->fertilisers, 1, "FertAmount", "20"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.row) + " " + c.ident);
        EXPECT_EQ(c.table->GetCellText(c.row, c.ident, true), c.text);
    }
}

namespace {

// A fertiliser row with a fuel quantity in mass units, which the Irish scheme extends.
class MassFertiliser : public TvyrFertiliser {
public:
    MassFertiliser(const RowClassInfo& info, TVYRElement* owner) : TvyrFertiliser(info, owner) {}
    void CreateProperties() override {
        Add<TVYRfloatWithUnit>("Quantity", "FuelQuantity", 3, "", "0:",
                               &TVYRUnit::Create<TVYRUnitMass>);
    }
};

// A fertiliser row that names its amount by a switch and binds a default to it.
class SwitchedFertiliser : public TvyrFertiliser {
public:
    SwitchedFertiliser(const RowClassInfo& info, TVYRElement* owner)
        : TvyrFertiliser(info, owner) {}
    void CreateProperties() override {
        // The same class can make differently named properties depending on the switch, so the
        // class alone does not tell whether an existing row can serve as a model.
        amount = Add<TVYRfloat>(inTonnes ? "Amount in tonnes" : "Amount", "FertAmount", 3);
        Add<TVYRString>("Type", "FertType");
    }
    // Binds the default to the property of this very row; the test reads 42 to see that a new row
    // has its hook.
    void LinkProperties() override {
        amount->SetOnCalcDefault([](const TVYRProperty&) -> Variant { return 42.0L; });
    }

    static inline bool inTonnes = false;
    TVYRfloat* amount = nullptr;
};

// A root whose modules belong to the Irish scheme.
class IrishRoot : public TElement {
public:
    ElementKind GetKind() const override { return ElementKind::Month; }
    SchemeCode GetScheme() const override { return SchemeCode::Irish; }
};

// Puts Row in place of the fertiliser rows while it lives.
template <class Row> struct FertiliserRowsOf {
    // Saves the present creator before installing one for Row; the destructor puts it back, also
    // when a failed assertion leaves the test early.
    FertiliserRowsOf() : info(*FindRowClass("Fertiliser")), before(info.create) {
        info.create = [](TVYRElement* owner) {
            return std::make_unique<Row>(*FindRowClass("Fertiliser"), owner);
        };
    }
    ~FertiliserRowsOf() { info.create = before; }
    // Must stay declared ahead of the member before, whose initialiser reads info.create: members
    // are initialised in declaration order.
    RowClassInfo& info;
    decltype(RowClassInfo::create) before;
};

} // namespace

TEST_F(Defaults, RowsUnderAnotherSchemeTakeThatSchemesUnits) {
    FertiliserRowsOf<MassFertiliser> rows;
    auto irishRoot = TElement::CreateRoot<IrishRoot>(DefaultsMode::None);
    auto* irish = TElement::CreateIn<TestModule>(*irishRoot, DefaultsMode::None);
    // The cast is to a reference, so a row of another class would throw instead of giving an empty
    // list.
    auto unitNames = [](TArrayElement* row) {
        return dynamic_cast<TVYRfloatWithUnit&>(*row->FindProperty("FuelQuantity"))
            .Unit()
            .UnitNames();
    };
    // The UK row first: the Irish one may not copy it.
    std::vector<std::string> uk = unitNames(crop->fertilisers->AddRow());
    std::vector<std::string> copied = unitNames(irish->fertilisers->AddRow());
    // With copying off, the next row is built from scratch and serves as the measure for the one
    // made before. The switch is not tied to one table, so it is turned on again before the
    // checks.
    TArrayElement::SetCopyingModelRows(false);
    std::vector<std::string> anew = unitNames(irish->fertilisers->AddRow());
    TArrayElement::SetCopyingModelRows(true);
    EXPECT_EQ(copied, anew);
    // The Irish list has one unit name more than the UK one, so a row copied across schemes would
    // be noticed.
    EXPECT_EQ(anew.size(), uk.size() + 1);
}

TEST_F(Defaults, RowsOfAClassThatMakesOtherPropertiesAreMadeAnew) {
    FertiliserRowsOf<SwitchedFertiliser> rows;
    auto amountOf = [&]() {
        return dynamic_cast<SwitchedFertiliser&>(*crop->fertilisers->AddRow()).amount;
    };
    SwitchedFertiliser::inTonnes = false;
    EXPECT_EQ(amountOf()->Caption(), "Amount");
    SwitchedFertiliser::inTonnes = true;
    // Two rounds: the first row after the switch follows rows of the other shape, the second
    // follows one of its own shape. Both must have the new caption and the default of 42.
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        TVYRfloat* amount = amountOf();
        EXPECT_EQ(amount->Caption(), "Amount in tonnes");
        EXPECT_EQ(amount->Value(), 42.0L);
    }
    SwitchedFertiliser::inTonnes = false;
}

TEST_F(Defaults, TextsChangedInPlaceGiveTheirNewRows) {
    auto* second = TElement::CreateIn<TestModule>(*root, DefaultsMode::None);
    // The same buffer with another text of the same length, as a defaults file read again.
    std::string rowsText = "FertType,FertAmount|K,10;S,20";
    crop->fertilisers->ApplyDefaultRows(rowsText, true, "", "", "");
    // Both texts have 29 characters, so the string can keep its buffer. A result remembered by
    // address and length alone would give the second table K and S instead of P and N.
    rowsText = "FertType,FertAmount|P,30;N,40";
    second->fertilisers->ApplyDefaultRows(rowsText, true, "", "", "");
    EXPECT_EQ(crop->fertilisers->GetCellText(0, "FertType", true), "K");
    EXPECT_EQ(second->fertilisers->GetCellText(0, "FertType", true), "P");
    EXPECT_EQ(second->fertilisers->GetCellText(1, "FertAmount", true), "40");
}

namespace {

// A fertiliser row whose note defaults to its type and amount, counting the hook's calls.
class NotedFertiliser : public TvyrFertiliser {
public:
    NotedFertiliser(const RowClassInfo& info, TVYRElement* owner) : TvyrFertiliser(info, owner) {}
    void CreateProperties() override {
        type = Add<TVYRString>("Type", "FertType");
        amount = Add<TVYRfloat>("Amount", "FertAmount", 3);
        note = Add<TVYRString>("Note", "FertNote");
    }
    void LinkProperties() override {
        // Takes the row from the property it is called for instead of capturing one, so the hook
        // reads the type and amount that stand beside that note.
        note->SetOnCalcDefault([](const TVYRProperty& p) -> Variant {
            ++calls;
            const auto& row = OwnerAs<NotedFertiliser>(p);
            return row.type->Text() + " " + row.amount->GetXmlText();
        });
        // Without these two links a change of type or amount would not refresh the note.
        type->AddDependant(note);
        amount->AddDependant(note);
    }
    // Shared by the rows of this class, so it counts hook calls over a whole table; the test sets
    // it to 0 before applying defaults.
    static inline int calls = 0;
    TVYRString* type = nullptr;
    TVYRfloat* amount = nullptr;
    TVYRString* note = nullptr;
};

} // namespace

TEST_F(Defaults, DependantsTakeTheDefaultsOfAllTheirInputsOnceEach) {
    // The module's note reads its fuel (a list) and its yield (a plain property): applied one
    // after the other, the note is refreshed once, after both.
    static int moduleCalls = 0;
    crop->note->SetOnCalcDefault([](const TVYRProperty& p) -> Variant {
        ++moduleCalls;
        auto& module = OwnerAs<TestModule>(p);
        return module.fuel->GetValueAsString({}) + " " + module.yield->GetXmlText();
    });
    // The note depends on two inputs that come from separate entries of the value set, which is
    // what makes a double refresh possible.
    crop->fuel->AddDependant(crop->note);
    crop->yield->AddDependant(crop->note);
    RowClassInfo& info = *FindRowClass("Fertiliser");
    auto testRows = info.create;
    info.create = [](TVYRElement* owner) {
        return std::make_unique<NotedFertiliser>(*FindRowClass("Fertiliser"), owner);
    };
    NotedFertiliser::calls = 0;
    crop->ApplyDefaults(false);
    info.create = testRows;

    EXPECT_EQ(VariantToString(crop->note->GetStoredDefault()), "U 7.5");
    // Refreshing after each input would give two calls here, and the first could have seen a fuel
    // without its yield.
    EXPECT_EQ(moduleCalls, 1);
    ASSERT_EQ(crop->fertilisers->Count(), 2);
    auto& row = static_cast<NotedFertiliser&>(*crop->fertilisers->Row(1));
    EXPECT_EQ(VariantToString(row.note->GetStoredDefault()), "P 40");
    // Two rows with one refresh each. A refresh per input would make four.
    EXPECT_EQ(NotedFertiliser::calls, 2);

    // An edit outside the application of defaults refreshes at once.
    crop->yield->SetValueAsFloat(8);
    EXPECT_EQ(VariantToString(crop->note->GetStoredDefault()), "U 8");
    // The same holds inside a row: one edited cell updates the note beside it straight away, from
    // "P 40" to "P 41".
    row.amount->SetValueAsFloat(41);
    EXPECT_EQ(VariantToString(row.note->GetStoredDefault()), "P 41");
    crop->note->SetOnCalcDefault(nullptr);
}

TEST(RowClasses, AreFoundByElementNameWithoutRegardToCase) {
    RowClassInfo* fertiliser = FindRowClass("Fertiliser");
    ASSERT_NE(fertiliser, nullptr);
    EXPECT_EQ(fertiliser->elementName, "Fertiliser");
    // Compares pointers, so both spellings must lead to the same entry and not to an equal copy.
    EXPECT_EQ(FindRowClass("FERTILISER"), fertiliser);
    EXPECT_EQ(FindRowClass("coproduct"), FindRowClass("CoProduct"));
    // "Fertilisers" is the name of the module's table, not of its row class; a name that merely
    // begins like a known one is not found.
    EXPECT_EQ(FindRowClass("Fertilisers"), nullptr);
    EXPECT_EQ(FindRowClass(""), nullptr);
}
